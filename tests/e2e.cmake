# Real-window tests: the built game under Xvfb, driven by xdotool, read back from screenshots.
# Each test starts its own X server on a free display and ends its own processes, so they run
# side by side. The driver is tests/e2e/window-tests.sh; its helpers are built here.
find_package(X11 REQUIRED)

set(FARRUN_E2E_TOOLS ${CMAKE_CURRENT_BINARY_DIR}/e2e)

add_executable(catchwindow e2e/catchwindow.cpp)
add_executable(wmclose e2e/wmclose.cpp)
target_link_libraries(catchwindow PRIVATE X11::X11 X11::Xdamage)
target_link_libraries(wmclose PRIVATE X11::X11)
add_executable(watchwindow e2e/watchwindow.cpp)
target_link_libraries(watchwindow PRIVATE X11::X11 X11::Xdamage)
add_executable(readscreen e2e/readscreen.cpp)
target_link_libraries(readscreen PRIVATE PkgConfig::SDL)
set_target_properties(catchwindow wmclose watchwindow readscreen PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${FARRUN_E2E_TOOLS})
# Preloaded into the game: another library's thread drawing from the C library's rand().
add_library(foreignrand SHARED e2e/foreignrand.cpp)
target_link_libraries(foreignrand PRIVATE pthread)
set_target_properties(foreignrand PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${FARRUN_E2E_TOOLS} PREFIX "")

# The game must not be told to use SDL's dummy video driver here; a failing run keeps its
# screenshots under e2e-failures/ in the build tree. Sound goes to SDL's dummy audio driver: a
# test machine has no sound card, and without one the game would add "no sound: ..." to the
# output these tests read.
# Any further arguments go to the case.
function(farrun_window_test name case timeout)
  add_test(NAME Window.${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/window-tests.sh ${case} ${ARGN})
  set_tests_properties(Window.${name} PROPERTIES
    TIMEOUT ${timeout}
    LABELS window
    ENVIRONMENT "SDL_AUDIODRIVER=dummy;FARRUN_BINARY=$<TARGET_FILE:farrun>;FARRUN_DATA_DIR=${FARRUN_DATA_DIR};FARRUN_E2E_TOOLS=${FARRUN_E2E_TOOLS};FARRUN_E2E_KEEP=${CMAKE_BINARY_DIR}/e2e-failures/${name}")
endfunction()

farrun_window_test(Start start 90)
farrun_window_test(Title title 120)
farrun_window_test(TitleMute titlemute 120)
farrun_window_test(Play play 120)
farrun_window_test(Pause pause 120)
# Two whole stages of about 64 s each: the game paces itself to 16 ms a frame.
farrun_window_test(Stage stage 320)
# A stage recorded by keys with the sound on and another thread drawing from rand(), then played
# back and timed: two stages of about 64 s on --classic, one in the default game.
farrun_window_test(Demo demo 320)
farrun_window_test(DemoDefault demo 200 default)
farrun_window_test(LostDisplay lostdisplay 120)
farrun_window_test(NoDisplay nodisplay 60)
farrun_window_test(TallIcon tallicon 90)
farrun_window_test(Scale3 scale3 90)
farrun_window_test(DefaultScale defaultscale 60)
farrun_window_test(Fullscreen fullscreen 120)
farrun_window_test(SmallScreen smallscreen 90)
farrun_window_test(HeldRightAcrossF11 heldf11 120)
farrun_window_test(Centred centred 120)
farrun_window_test(CentredUnderWindowManager centred 120 wm)
farrun_window_test(NoticeBlanks notice 150)
farrun_window_test(RetryInPlace retry 200)

# The installed layout (root CMakeLists.txt): installed into a scratch prefix, moved, and started
# through its launcher from another directory.
add_test(NAME Install.LauncherRunsMovedPrefix COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/install-test.sh)
set_tests_properties(Install.LauncherRunsMovedPrefix PROPERTIES
  TIMEOUT 120
  LABELS window
  ENVIRONMENT "FARRUN_BUILD_DIR=${CMAKE_BINARY_DIR};FARRUN_CMAKE=${CMAKE_COMMAND};FARRUN_E2E_TOOLS=${FARRUN_E2E_TOOLS};FARRUN_E2E_KEEP=${CMAKE_BINARY_DIR}/e2e-failures/Install")

# A new build directory with only the default target built and no test libraries installs too.
add_test(NAME Install.FreshDefaultBuild COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/fresh-install-test.sh)
set_tests_properties(Install.FreshDefaultBuild PROPERTIES
  TIMEOUT 400
  LABELS "window;fresh-build"
  ENVIRONMENT "FARRUN_SOURCE_DIR=${PROJECT_SOURCE_DIR};FARRUN_CMAKE=${CMAKE_COMMAND};FARRUN_E2E_TOOLS=${FARRUN_E2E_TOOLS};FARRUN_E2E_KEEP=${CMAKE_BINARY_DIR}/e2e-failures/FreshInstall")
