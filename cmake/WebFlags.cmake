# Compiler and linker settings of every program built for the browser: the
# game, its tests and its benchmarks.

# The game throws and catches C++ exceptions (a missing font, a failed
# window); Emscripten would otherwise abort at the first throw.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# WebAssembly's 128-bit SIMD, which every current browser and Node have: the
# compiler does the frame's fills, copies and blends, and its conversion for
# the canvas, four pixels at a time, which takes a third off a frame's time.
add_compile_options(-msimd128)
add_link_options(-msimd128)
# The heap grows as needed rather than being fixed at start-up.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
# SDL's audio asks for two of Emscripten's JavaScript helpers that 3.1.6 does
# not include by itself: without them start-up dies with "autoResumeAudioContext
# is not defined". A "$" does not survive CMake's quoting, so the setting goes
# through a response file.
set(QUARNEX_WEB_RSP ${CMAKE_BINARY_DIR}/web-library.rsp)
file(WRITE ${QUARNEX_WEB_RSP}
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=[\"$autoResumeAudioContext\",\"$dynCall\"]\n")
add_link_options("@${QUARNEX_WEB_RSP}")

# The two faces the game asks for, as Debian's fontconfig gives them for
# Courier New and Arial (kit/web/bundled_fonts.h): the page loads them, the
# tests carry them.
set(QUARNEX_WEB_FONTS)
foreach(face LiberationMono-Bold LiberationSans-Bold)
  find_file(QUARNEX_FONT_${face} ${face}.ttf PATHS /usr/share/fonts/truetype/liberation
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  list(APPEND QUARNEX_WEB_FONTS ${QUARNEX_FONT_${face}})
endforeach()
find_file(QUARNEX_FONTS_COPYRIGHT copyright PATHS /usr/share/doc/fonts-liberation
  NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

# quarnex_web_files(TARGET HOW): the faces put into TARGET's file system at
# /fonts, HOW being --preload-file (a file the page loads beside the program)
# or --embed-file (inside it, for Node).
function(quarnex_web_fonts target how)
  foreach(font ${QUARNEX_WEB_FONTS})
    get_filename_component(name ${font} NAME)
    target_link_options(${target} PRIVATE "SHELL:${how} ${font}@/fonts/${name}")
  endforeach()
endfunction()

# quarnex_web_test(TARGET): a test program run under Node: its exit status is
# the program's, it sees the test runner's environment, and it carries the
# faces the game asks for.
function(quarnex_web_test target)
  target_link_options(${target} PRIVATE -sEXIT_RUNTIME=1 -sENVIRONMENT=node
    "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tests/web/node_env.js")
  set_target_properties(${target} PROPERTIES LINK_DEPENDS ${PROJECT_SOURCE_DIR}/tests/web/node_env.js)
  quarnex_web_fonts(${target} --embed-file)
endfunction()
