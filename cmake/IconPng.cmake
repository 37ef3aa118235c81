# Renders the game's icon into OUT, SIZE pixels square, from the one drawing
# that every system's icons come from.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
function(quarnex_icon_png out size)
  get_filename_component(dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${out}
            ${PROJECT_SOURCE_DIR}/data/org.quarnex.Quarnex.svg
    DEPENDS ${PROJECT_SOURCE_DIR}/data/org.quarnex.Quarnex.svg
    VERBATIM)
endfunction()
