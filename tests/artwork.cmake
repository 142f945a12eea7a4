# The artwork checks run the art build themselves to see that it is deterministic.
if(TARGET test_artwork AND TARGET makeart)
  target_compile_definitions(test_artwork PRIVATE FARRUN_MAKEART="$<TARGET_FILE:makeart>")
  add_dependencies(test_artwork makeart)
endif()
