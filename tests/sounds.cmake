# The sound checks read the synthesiser's code directly and run the sound build themselves to see
# that it is deterministic.
if(TARGET test_synth AND TARGET makesound)
  target_link_libraries(test_synth PRIVATE soundsynth)
  target_compile_definitions(test_synth PRIVATE FARRUN_MAKESOUND="$<TARGET_FILE:makesound>")
  add_dependencies(test_synth makesound)
endif()
