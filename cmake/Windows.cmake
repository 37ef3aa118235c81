# The Windows program: a GUI program (Explorer opens no console for it) that
# starts at SDL's entry point and carries the game's icon as its first icon
# resource, which Explorer, the taskbar and SDL's window all take. It needs no
# DLL but SDL's and the system's: the compiler's runtime is linked in.
set_target_properties(quarnex PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quarnex PRIVATE SDL2::SDL2main)

# The icon, from the same drawing as the Linux icons, at the sizes Windows
# shows: 16 and 32 in lists and title bars, 48 and 256 in Explorer.
include(${CMAKE_CURRENT_LIST_DIR}/IconPng.cmake)
find_program(ICOTOOL icotool REQUIRED)
set(QUARNEX_WINDOWS_DATA ${CMAKE_CURRENT_BINARY_DIR}/windows)
set(QUARNEX_ICON ${QUARNEX_WINDOWS_DATA}/quarnex.ico)
set(icon_pngs)
foreach(size 16 32 48 256)
  set(png ${QUARNEX_WINDOWS_DATA}/icon-${size}.png)
  quarnex_icon_png(${png} ${size})
  list(APPEND icon_pngs ${png})
endforeach()
# The largest size is stored as PNG, as Windows expects of 256-pixel icons.
list(POP_BACK icon_pngs icon_png_256)
add_custom_command(
  OUTPUT ${QUARNEX_ICON}
  COMMAND ${ICOTOOL} --create --output=${QUARNEX_ICON} ${icon_pngs} --raw=${icon_png_256}
  DEPENDS ${icon_pngs} ${icon_png_256}
  VERBATIM)
set(icon_rc ${QUARNEX_WINDOWS_DATA}/icon.rc)
file(WRITE ${icon_rc}.in "1 ICON \"@QUARNEX_ICON@\"\n")
configure_file(${icon_rc}.in ${icon_rc} @ONLY)
set_source_files_properties(${icon_rc} PROPERTIES OBJECT_DEPENDS ${QUARNEX_ICON})
target_sources(quarnex PRIVATE ${icon_rc})

# Every program of the build, the game and the tests, lands in one folder
# beside the libraries' DLLs, as in the zip, so each finds them where Windows
# looks first.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set_target_properties(quarnex PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
get_target_property(sdl_dll SDL2::SDL2 LOCATION)
get_filename_component(QUARNEX_WINDOWS_DLL_DIR ${sdl_dll} DIRECTORY)
file(GLOB QUARNEX_WINDOWS_DLLS ${QUARNEX_WINDOWS_DLL_DIR}/*.dll)
file(COPY ${QUARNEX_WINDOWS_DLLS} DESTINATION ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})

# Built here, the programs run under Wine, in a prefix of the build's own,
# whose server stays up between ctest's programs rather than ending and
# starting again between two of them.
if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_CURRENT_SOURCE_DIR}/scripts/lib/wine-run.sh --prefix ${CMAKE_BINARY_DIR}/wine --linger 60)
endif()
