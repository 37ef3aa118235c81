# Installing and packaging: the program where Debian puts games, a desktop
# entry, AppStream metadata, the icon at the usual sizes, a manual page, the
# copyright file and the changelog, so that menus, software centres and Debian's
# checker find what they expect.
include(GNUInstallDirs)

set(QUARNEX_APP_ID org.quarnex.Quarnex)
set(QUARNEX_INSTALL_BINDIR games CACHE STRING
  "Where the program is installed, relative to the prefix (Debian puts games in games/)")
set(QUARNEX_ICON_SIZES 48 64 128 256)
set(QUARNEX_DATA_DIR ${CMAKE_CURRENT_SOURCE_DIR}/data)
set(QUARNEX_GENERATED_DIR ${CMAKE_CURRENT_BINARY_DIR}/data)

install(TARGETS quarnex RUNTIME DESTINATION ${QUARNEX_INSTALL_BINDIR})
# A stripped install (cpack, cmake --install --strip) also drops the .comment
# and .note sections, which name the compiler and which plain strip keeps; so
# does Debian's dh_strip.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${QUARNEX_INSTALL_BINDIR}/quarnex\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")
install(FILES ${QUARNEX_DATA_DIR}/${QUARNEX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUARNEX_DATA_DIR}/${QUARNEX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${QUARNEX_DATA_DIR}/${QUARNEX_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${QUARNEX_DATA_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog are compressed the way Debian wants them:
# best compression, and no name or time stamp in the header, so that the same
# source gives the same bytes.
function(quarnex_gzip source name)
  add_custom_command(
    OUTPUT ${QUARNEX_GENERATED_DIR}/${name}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${QUARNEX_GENERATED_DIR}/${name}
    COMMAND gzip -9nf ${QUARNEX_GENERATED_DIR}/${name}
    DEPENDS ${source}
    VERBATIM)
endfunction()
quarnex_gzip(${QUARNEX_DATA_DIR}/quarnex.6 quarnex.6)
quarnex_gzip(${QUARNEX_DATA_DIR}/changelog changelog)
set(QUARNEX_GENERATED_FILES ${QUARNEX_GENERATED_DIR}/quarnex.6.gz ${QUARNEX_GENERATED_DIR}/changelog.gz)
install(FILES ${QUARNEX_GENERATED_DIR}/quarnex.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${QUARNEX_GENERATED_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The PNG icons are rendered from the SVG, so the sizes can never drift apart.
# Without rsvg-convert (librsvg2-bin) only the scalable icon is installed.
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
  foreach(size IN LISTS QUARNEX_ICON_SIZES)
    set(png ${QUARNEX_GENERATED_DIR}/icons/${size}x${size}/${QUARNEX_APP_ID}.png)
    add_custom_command(
      OUTPUT ${png}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARNEX_GENERATED_DIR}/icons/${size}x${size}
      COMMAND ${RSVG_CONVERT} --width ${size} --height ${size}
              --output ${png} ${QUARNEX_DATA_DIR}/${QUARNEX_APP_ID}.svg
      DEPENDS ${QUARNEX_DATA_DIR}/${QUARNEX_APP_ID}.svg
      VERBATIM)
    list(APPEND QUARNEX_GENERATED_FILES ${png})
    install(FILES ${png}
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
else()
  message(STATUS "rsvg-convert not found: only the scalable icon will be installed")
endif()
add_custom_target(quarnex_data ALL DEPENDS ${QUARNEX_GENERATED_FILES})

# ---------------------------------------------------------------------------
# The Debian package. scripts/package-debian.sh builds it, the same bytes from
# the same source: CPack dates every member and entry by SOURCE_DATE_EPOCH,
# which that script takes from data/changelog, makes root the owner and sorts
# the entries. scripts/check-debian-package.sh and
# scripts/check-debian-reproducible.sh check it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarnex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quarnex developers <developers@quarnex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade shooter against a marching alien formation")
set(CPACK_PACKAGE_DESCRIPTION
  "Slide a cannon along the bottom of the screen and shoot down a formation of
55 aliens before it marches down to you. Aliens shoot back, bunkers soak up
shots, a mystery ship crosses the top now and then, and capsules give a shield
or a spread shot. Every picture and sound is made by the game itself.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Directories the install creates get the usual modes under a lax umask; a
# strict one still narrows them, so package-debian.sh sets its own.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The architecture the compiler builds for, so that a cross build is labelled
# for the machine it runs on (cpack would name the build machine's).
find_program(DPKG_ARCHITECTURE dpkg-architecture)
if(DPKG_ARCHITECTURE AND CMAKE_LIBRARY_ARCHITECTURE)
  execute_process(
    COMMAND ${DPKG_ARCHITECTURE} -t${CMAKE_LIBRARY_ARCHITECTURE} -qDEB_HOST_ARCH
    OUTPUT_VARIABLE deb_arch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  if(status EQUAL 0 AND deb_arch)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_arch})
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is written out rather than computed, because the fonts are looked up
# by name at run time and no tool can find them in the binary. The floors are
# what dpkg-shlibdeps derives from the symbols the game uses, and
# scripts/check-debian-package.sh fails when the binary needs a library or a
# higher floor that this list lacks. libc6, libstdc++6 and libgcc-s1 are listed too:
# the binary links them and none of them is Essential.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1 (>= 3.0), \
libsdl2-2.0-0 (>= 2.0.18), libsdl2-mixer-2.0-0 (>= 2.6.0), \
libsdl2-ttf-2.0-0 (>= 2.0.15), libfontconfig1 (>= 2.12.6), \
fonts-liberation, fonts-dejavu-core")

include(CPack)
