# The Debian package (`make deb`, scripts/make-deb.sh): what only the .deb installs, and CPack's
# DEB generator. Included by the root CMakeLists.txt with FARRUN_DEBIAN_LAYOUT.

# Debian wants the manual page and the changelog compressed with gzip -9, without the name and
# time stamp that would make every build's bytes differ.
set(FARRUN_DOC_DIR ${CMAKE_BINARY_DIR}/doc)
set(FARRUN_MANPAGE_SOURCE ${PROJECT_SOURCE_DIR}/dist/farrun.6)
set(docs_built ${FARRUN_DOC_DIR}/changelog.gz)
# The manual page may arrive after the build was configured: configure again when it does.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dist)
function(farrun_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${FARRUN_DOC_DIR}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" farrun_gzip ${source} ${target}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
farrun_gzip(${PROJECT_SOURCE_DIR}/dist/changelog ${FARRUN_DOC_DIR}/changelog.gz)
if(EXISTS ${FARRUN_MANPAGE_SOURCE})
  farrun_gzip(${FARRUN_MANPAGE_SOURCE} ${FARRUN_DOC_DIR}/farrun.6.gz)
  list(APPEND docs_built ${FARRUN_DOC_DIR}/farrun.6.gz)
  install(FILES ${FARRUN_DOC_DIR}/farrun.6.gz DESTINATION share/man/man6)
else()
  message(WARNING "dist/farrun.6 is missing: the package has no manual page")
endif()
add_custom_target(farrun_docs ALL DEPENDS ${docs_built})
install(FILES dist/copyright ${FARRUN_DOC_DIR}/changelog.gz DESTINATION share/doc/farrun)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME farrun)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # farrun_VERSION_ARCH.deb
set(CPACK_PACKAGE_CONTACT "Farrun maintainers <maintainers@users.noreply.c-seed-1928e08c.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling runner")
# CPack puts the summary first; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The runner keeps to one column of the screen while the world scrolls past:
walk, charge a jump, jump again in mid-air and dash, while shots fly in from
the right. The score is the distance run in a stage of 64 seconds.")
# Depends comes from what the game links, worked out by scripts/make-deb.sh with dpkg-shlibdeps
# and handed to cpack as CPACK_DEBIAN_PACKAGE_DEPENDS.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
