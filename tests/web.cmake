# The browser build's tests: headless Chromium plays the page of make web (build-web/ beside this
# build by default). Label `web`; skipped with a message when the page is not built. make test
# builds the page first (the Makefile's web target).
set(FARRUN_WEB_SITE ${CMAKE_SOURCE_DIR}/build-web CACHE PATH "The page make web built")
set(web_env "FARRUN_WEB_SITE=${FARRUN_WEB_SITE};FARRUN_BINARY=$<TARGET_FILE:farrun>;FARRUN_DATA_DIR=${FARRUN_DATA_DIR}")

# The recorded stage replays to the desktop game's lines, on the default game and the designed one.
foreach(variant default classic)
  add_test(NAME Web.Replay.${variant}
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/web/replay-test.sh ${CMAKE_CURRENT_SOURCE_DIR}/data/stage.demo ${variant})
  set_tests_properties(Web.Replay.${variant} PROPERTIES
    LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77 ENVIRONMENT "${web_env}")
endforeach()

# Sound starts with the first key press; real key presses move the runner (the terrain scrolls in
# the canvas); a whole stage is played and its best score is still in the browser's storage after
# a reload.
add_test(NAME Web.Play COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/web/pagetest.py play ${FARRUN_WEB_SITE})
set_tests_properties(Web.Play PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)
