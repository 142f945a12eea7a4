# The browser build's tests: headless Chromium plays the page of make web (build-web/ beside this
# build by default). Label `web`; skipped with a message when the page is not built. make test
# builds the page first (the Makefile's web target).
set(FARRUN_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The page make web built")
set(web_env "FARRUN_WEB_SITE=${FARRUN_WEB_SITE};FARRUN_BINARY=$<TARGET_FILE:farrun>;FARRUN_DATA_DIR=${FARRUN_DATA_DIR}")

# Recorded runs replay to the desktop game's lines: the designed rules' run (stage.demo) on the
# default program and the designed one, and a run of the default game's rules (default.demo: its
# course, its eased fire and bursts, the hit's own numbers).
foreach(replay "default;stage.demo" "classic;stage.demo" "default-rules;default.demo")
  list(GET replay 0 variant)
  list(GET replay 1 demo)
  add_test(NAME Web.Replay.${variant}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/replay-test.sh ${CMAKE_CURRENT_SOURCE_DIR}/data/${demo} ${variant})
  set_tests_properties(Web.Replay.${variant} PROPERTIES
    LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "${web_env}")
endforeach()

# A screenshot of the page in play equals the desktop game's picture at the same flip of the same
# run, enlarged three times: the default game's recorded run at flip 1100 (the runner dashing,
# its blended afterimages behind it, on the course's steps) and the designed one's at flip 1500
# (shots in the air).
add_executable(web_frame web/frame.cpp)
target_link_libraries(web_frame PRIVATE farrun_testsupport)
add_dependencies(web_frame farrun)
if(TARGET gamedata)
  add_dependencies(web_frame gamedata)
endif()
foreach(shot "default;default.demo;1100" "classic;stage.demo;1500")
  list(GET shot 0 variant)
  list(GET shot 1 demo)
  list(GET shot 2 flip)
  add_test(NAME Web.Screenshot.${variant}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/shot-test.sh ${CMAKE_CURRENT_SOURCE_DIR}/data/${demo} ${flip} ${variant})
  set_tests_properties(Web.Screenshot.${variant} PROPERTIES
    LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77
    ENVIRONMENT "${web_env};FARRUN_WEB_FRAME=$<TARGET_FILE:web_frame>")
endforeach()

# Sound starts with the first key press (the sounds the page rendered from their text are the
# desktop build's, byte for byte); real key presses move the runner (the terrain scrolls in
# the canvas); a whole stage is played and its best score is still in the browser's storage after
# a reload.
add_test(NAME Web.Play COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py play ${FARRUN_WEB_SITE} --data ${FARRUN_DATA_DIR})
set_tests_properties(Web.Play PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)

# A gamepad (a stand-in for the browser's Gamepad API, in the standard layout) moves the runner
# with its left stick and its d-pad.
add_test(NAME Web.Gamepad COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py pad ${FARRUN_WEB_SITE})
set_tests_properties(Web.Gamepad PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)

# What the page shows: the game's output only in the log, shown with ?log; lines for the player on
# one line under the canvas.
add_test(NAME Web.Lines COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py lines ${FARRUN_WEB_SITE})
set_tests_properties(Web.Lines PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)

# The browser's storage at its worst: none at all, a damaged stored file, another tab writing the
# same files, and storage that throws.
add_test(NAME Web.Storage COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py storage ${FARRUN_WEB_SITE})
set_tests_properties(Web.Storage PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)

# The address's parameters by the page's rules: switches on and off, recorded runs only from the
# page's folder, anything else named to the player.
add_test(NAME Web.Address COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py address ${FARRUN_WEB_SITE}
         ${CMAKE_CURRENT_SOURCE_DIR}/data/stage.demo)
set_tests_properties(Web.Address PROPERTIES LABELS web TIMEOUT 600 SKIP_RETURN_CODE 77)
