# Tests of the commands around the game (the Makefile), run as shell scripts.
add_test(NAME Makefile.PlayStatus COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/make-play-status.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(Makefile.PlayStatus PROPERTIES TIMEOUT 60 LABELS fast)
