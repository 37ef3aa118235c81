# Installing and packaging: the executable, a desktop entry and AppStream
# metadata, so that menus and software centres list the game like any other.
include(GNUInstallDirs)

set(QUARNEX_APP_ID org.quarnex.Quarnex)

install(TARGETS quarnex RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/${QUARNEX_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/data/${QUARNEX_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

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

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends is written out rather than computed, because the fonts are looked up
# by name at run time and no tool can find them in the binary. The floors are
# what dpkg-shlibdeps derives from the symbols the game uses, and
# scripts/check-package.sh fails when the binary needs a library or a higher
# floor that this list lacks. libc6, libstdc++6 and libgcc-s1 are listed too:
# the binary links them and none of them is Essential.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libc6 (>= 2.34), libstdc++6 (>= 11), libgcc-s1 (>= 3.0), \
libsdl2-2.0-0 (>= 2.0.12), libsdl2-mixer-2.0-0 (>= 2.6.0), \
libsdl2-ttf-2.0-0 (>= 2.0.15), libfontconfig1 (>= 2.12.6), \
fonts-liberation, fonts-dejavu-core")

include(CPack)
