# The page: quarnex.html (installed as index.html) loads quarnex.js, which
# loads quarnex.wasm and quarnex.data (the faces, at /fonts in the program's
# file system). The page is the game's own (data/web/shell.html): no output
# box, no controls. 3.1.6's HTML minifier call is broken, hence MINIFY_HTML=0.
set(QUARNEX_SHELL ${CMAKE_CURRENT_SOURCE_DIR}/data/web/shell.html)
set_target_properties(quarnex PROPERTIES SUFFIX .html LINK_DEPENDS "${QUARNEX_SHELL}")
target_link_options(quarnex PRIVATE "SHELL:--shell-file ${QUARNEX_SHELL}" -sMINIFY_HTML=0
  -sENVIRONMENT=web)
quarnex_web_fonts(quarnex --preload-file)
