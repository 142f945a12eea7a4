# Tests of the commands around the game (the Makefile), run as shell scripts.
add_test(NAME Makefile.PlayStatus COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/make-play-status.sh ${PROJECT_SOURCE_DIR})
set_tests_properties(Makefile.PlayStatus PROPERTIES TIMEOUT 60 LABELS fast)

# The menu icons drawn by the art build.
add_test(NAME Artwork.MenuIconsAreTheWindowIconUnblurred
  COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/icons.sh ${FARRUN_ICON_DIR} ${FARRUN_DATA_DIR})
set_tests_properties(Artwork.MenuIconsAreTheWindowIconUnblurred PROPERTIES TIMEOUT 60 LABELS fast)

# The layers of src/: the build refuses an include that crosses one the wrong way.
add_test(NAME Layers.IncludesFollowTheLayers COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/shell/layers.sh ${PROJECT_SOURCE_DIR}/src)
set_tests_properties(Layers.IncludesFollowTheLayers PROPERTIES TIMEOUT 60 LABELS fast)

# The AppStream metadata as built: software centres read it, and a warning is as good as a
# rejection there. Needs appstreamcli (Debian's appstream; scripts/setup-deps.sh).
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  add_test(NAME Packaging.AppStreamValidatesWithoutWarnings
    COMMAND sh -c "\"$0\" validate --no-net --pedantic \"$1\"/*.metainfo.xml" ${APPSTREAMCLI} ${CMAKE_BINARY_DIR})
  set_tests_properties(Packaging.AppStreamValidatesWithoutWarnings PROPERTIES TIMEOUT 60 LABELS fast
    FAIL_REGULAR_EXPRESSION "^[EW]:|warning|error")
endif()
