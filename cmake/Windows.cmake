# The Windows program: a GUI program (Explorer opens no console for it) that
# starts at SDL's entry point, carries the game's icon as its first icon
# resource (which SDL gives its window), and needs no DLL but SDL's and the
# system's: the compiler's runtime is linked in.
set_target_properties(quarnex PROPERTIES WIN32_EXECUTABLE ON)
target_link_libraries(quarnex PRIVATE SDL2::SDL2main)
