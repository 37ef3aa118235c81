# What a web host serves, as one folder: the page as index.html, the files it
# loads beside it, a readme and the licence texts of everything in it
# (scripts/package-web.sh puts it together with `cmake --install`).
install(FILES ${CMAKE_BINARY_DIR}/quarnex.html DESTINATION . RENAME index.html)
install(FILES ${CMAKE_BINARY_DIR}/quarnex.js ${CMAKE_BINARY_DIR}/quarnex.wasm
  ${CMAKE_BINARY_DIR}/quarnex.data DESTINATION .)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/web/README.txt.in
  ${CMAKE_BINARY_DIR}/web/README.txt @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/web/README.txt DESTINATION .)
install(PROGRAMS ${CMAKE_CURRENT_SOURCE_DIR}/data/web/serve.py DESTINATION .)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/web/manifest.webmanifest ${QUARNEX_WEB_ICONS}
  DESTINATION .)

install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/copyright DESTINATION licenses/quarnex)
# The four libraries' own texts and Debian's copyright files, which
# scripts/lib/web-libs.sh keeps beside them.
# SDL2's CMake package lies in PREFIX/lib/cmake/SDL2.
get_filename_component(libs_prefix "${SDL2_DIR}/../../.." ABSOLUTE)
include(${CMAKE_CURRENT_LIST_DIR}/LibraryLicences.cmake)
foreach(library SDL2 SDL2_mixer SDL2_ttf freetype)
  quarnex_library_licences(${libs_prefix} ${library} texts)
  install(FILES ${texts} DESTINATION licenses/${library})
endforeach()
# The faces' licence (the SIL Open Font License, in Debian's copyright file),
# and Emscripten's, whose C and C++ libraries and JavaScript are built in
# (its copyright file names LLVM's libc++, libc++abi and musl among them).
install(FILES ${QUARNEX_FONTS_COPYRIGHT} DESTINATION licenses/fonts-liberation)
find_file(QUARNEX_EMSCRIPTEN_COPYRIGHT copyright PATHS /usr/share/doc/emscripten
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
install(FILES ${QUARNEX_EMSCRIPTEN_COPYRIGHT} DESTINATION licenses/emscripten)
