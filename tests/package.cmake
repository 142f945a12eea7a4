# The Debian package (scripts/make-deb.sh): built once, then linted and validated, then
# installed, started and removed (as root; skipped otherwise). Left out of the sdl12-compat and
# sanitizer passes (label package): the package is built its own way and installs system-wide.
set(package_env
  "FARRUN_SOURCE_DIR=${PROJECT_SOURCE_DIR};FARRUN_BUILD_DIR=${CMAKE_BINARY_DIR};FARRUN_VERSION=${PROJECT_VERSION};FARRUN_E2E_TOOLS=${FARRUN_E2E_TOOLS}")
foreach(step build lint install)
  add_test(NAME Package.${step} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/e2e/package-test.sh ${step})
  set_tests_properties(Package.${step} PROPERTIES
    LABELS "window;package"
    SKIP_RETURN_CODE 77
    ENVIRONMENT "${package_env};FARRUN_E2E_KEEP=${CMAKE_BINARY_DIR}/e2e-failures/Package-${step}")
endforeach()
# A whole build of its own on a shared machine.
set_tests_properties(Package.build PROPERTIES TIMEOUT 900 FIXTURES_SETUP farrun_deb)
set_tests_properties(Package.lint PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED farrun_deb)
set_tests_properties(Package.install PROPERTIES TIMEOUT 300 FIXTURES_REQUIRED farrun_deb RESOURCE_LOCK farrun_system_package)
