# The page: quarnex.html (installed as index.html) loads quarnex.js, which
# loads quarnex.wasm and quarnex.data (the faces, at /fonts in the program's
# file system). The page is the game's own (data/web/shell.html): no output
# box, no controls. 3.1.6's HTML minifier call is broken, hence MINIFY_HTML=0.
set(QUARNEX_SHELL ${CMAKE_CURRENT_SOURCE_DIR}/data/web/shell.html)
set_target_properties(quarnex PROPERTIES SUFFIX .html LINK_DEPENDS "${QUARNEX_SHELL}")
target_link_options(quarnex PRIVATE "SHELL:--shell-file ${QUARNEX_SHELL}" -sMINIFY_HTML=0
  -sENVIRONMENT=web)
# The faces the page loads are cut down to printable ASCII, every character
# the game draws, with their hinting, kerning and names kept: a quarter of
# their bytes, and each glyph drawn as before (the page's checks compare its
# title's pixels with the Linux build's, drawn from the whole faces). The
# tests under Node carry the whole faces.
find_program(QUARNEX_PYFTSUBSET pyftsubset REQUIRED)
set(QUARNEX_PAGE_FONTS)
foreach(font ${QUARNEX_WEB_FONTS})
  get_filename_component(name ${font} NAME)
  set(cut ${CMAKE_BINARY_DIR}/page-fonts/${name})
  add_custom_command(OUTPUT ${cut}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/page-fonts
    COMMAND ${QUARNEX_PYFTSUBSET} ${font} --unicodes=U+0020-007E --legacy-kern
      --drop-tables=FFTM --name-IDs=* --name-languages=* --name-legacy --layout-features=*
      --notdef-outline --output-file=${cut}
    DEPENDS ${font} VERBATIM)
  list(APPEND QUARNEX_PAGE_FONTS ${cut})
  target_link_options(quarnex PRIVATE "SHELL:--preload-file ${cut}@/fonts/${name}")
endforeach()
add_custom_target(quarnex_page_fonts DEPENDS ${QUARNEX_PAGE_FONTS})
add_dependencies(quarnex quarnex_page_fonts)
set_property(TARGET quarnex APPEND PROPERTY LINK_DEPENDS ${QUARNEX_PAGE_FONTS})

# What a phone's "Add to Home Screen" takes: the web app manifest and the
# game's icon at the sizes phones ask for (Android's 192 and 512, the 180 of
# an iPhone's home screen, 32 for a browser's tab), rendered from the same
# drawing as the desktop icons.
include(${CMAKE_CURRENT_LIST_DIR}/IconPng.cmake)
set(QUARNEX_WEB_ICONS)
foreach(icon icon-32:32 apple-touch-icon:180 icon-192:192 icon-512:512)
  string(REPLACE ":" ";" icon ${icon})
  list(GET icon 0 name)
  list(GET icon 1 size)
  set(png ${CMAKE_BINARY_DIR}/web/${name}.png)
  quarnex_icon_png(${png} ${size})
  list(APPEND QUARNEX_WEB_ICONS ${png})
endforeach()
add_custom_target(quarnex_web_icons ALL DEPENDS ${QUARNEX_WEB_ICONS})
