# The built game run as a process of its own. These need no window: with a video driver that does
# not exist, SDL cannot start, and the game must say so and end with status 255 (-1).
add_test(NAME Binary.CanNotInitWithoutVideo
  COMMAND ${CMAKE_COMMAND}
    -DFARRUN=$<TARGET_FILE:farrun>
    -DWORKDIR=${CMAKE_CURRENT_BINARY_DIR}/binary-can-not-init
    -P ${CMAKE_CURRENT_SOURCE_DIR}/binary/can_not_init.cmake)
set_tests_properties(Binary.CanNotInitWithoutVideo PROPERTIES
  ENVIRONMENT "SDL_VIDEODRIVER=no-such-driver;XDG_DATA_HOME=${CMAKE_CURRENT_BINARY_DIR}/binary-data;XDG_CONFIG_HOME=${CMAKE_CURRENT_BINARY_DIR}/binary-config"
  LABELS fast
  TIMEOUT 60)
