# What a Windows player gets, as one folder: the program, the libraries' DLLs
# beside it, a readme and the licence texts of everything in it. The zip holds
# this folder and the installer installs it (scripts/package-windows.sh puts it
# together with `cmake --install --strip`).
install(TARGETS quarnex RUNTIME DESTINATION .)
install(FILES ${QUARNEX_WINDOWS_DLLS} DESTINATION .)

# Notepad and every other Windows editor read CRLF lines.
set(QUARNEX_README ${QUARNEX_WINDOWS_DATA}/README.txt)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/windows/README.txt.in ${QUARNEX_README}
  @ONLY NEWLINE_STYLE CRLF)
install(FILES ${QUARNEX_README} DESTINATION .)

# The licence files keep their words and lines; the ones with no extension get
# .txt, which Windows opens with a double click.
function(quarnex_install_licence library file)
  get_filename_component(name ${file} NAME)
  get_filename_component(extension ${file} EXT)
  if(NOT extension)
    set(name ${name}.txt)
  endif()
  install(FILES ${file} DESTINATION licenses/${library} RENAME ${name})
endfunction()

quarnex_install_licence(quarnex ${CMAKE_CURRENT_SOURCE_DIR}/data/copyright)
# The four libraries' own texts and Debian's copyright files, which
# scripts/lib/windows-libs.sh keeps beside them.
get_filename_component(libs_prefix ${QUARNEX_WINDOWS_DLL_DIR} DIRECTORY)
foreach(library SDL2 SDL2_mixer SDL2_ttf freetype)
  file(GLOB texts ${libs_prefix}/share/licenses/${library}/*)
  if(NOT texts)
    message(FATAL_ERROR "no licence texts of ${library} in ${libs_prefix}/share/licenses")
  endif()
  list(SORT texts)
  foreach(text IN LISTS texts)
    quarnex_install_licence(${library} ${text})
  endforeach()
endforeach()
# Linked into the program: mingw-w64's start-up code and winpthreads (their
# Debian copyright file), and GCC's libstdc++ and libgcc, under the GPL with
# the GCC Runtime Library Exception (Debian's copyright file of the cross
# compilers, which carries the exception, and the GPL it refers to).
find_file(QUARNEX_MINGW_COPYRIGHT copyright PATHS /usr/share/doc/mingw-w64-x86-64-dev
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(QUARNEX_GCC_COPYRIGHT copyright PATHS /usr/share/doc/gcc-mingw-w64-base
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_file(QUARNEX_GPL3 GPL-3 PATHS /usr/share/common-licenses
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
quarnex_install_licence(mingw-w64 ${QUARNEX_MINGW_COPYRIGHT})
quarnex_install_licence(gcc ${QUARNEX_GCC_COPYRIGHT})
quarnex_install_licence(gcc ${QUARNEX_GPL3})
