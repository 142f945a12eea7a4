# The AppStream metadata (dist/farrun.metainfo.xml.in): the release is the project's version,
# dated by the newest entry of dist/changelog, which must be for that version.
# The project has no public home yet, so the metadata names no homepage and no screenshots (both
# must be web addresses); AppStream still needs a component id in reverse-domain form, and this
# one is a placeholder until there is a real domain.
set(FARRUN_APPSTREAM_ID "org.example.farrun" CACHE STRING
  "The AppStream component id, the reverse of the homepage's domain")

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^farrun \\(([^)]+)\\)")
  message(FATAL_ERROR "dist/changelog: the first line is not a Debian changelog entry")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "dist/changelog: the newest entry is ${CMAKE_MATCH_1}, the project is "
    "${PROJECT_VERSION}: add an entry for ${PROJECT_VERSION}")
endif()

file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_trailer REGEX "^ -- " LIMIT_COUNT 1)
set(month_numbers Jan 01 Feb 02 Mar 03 Apr 04 May 05 Jun 06 Jul 07 Aug 08 Sep 09 Oct 10 Nov 11 Dec 12)
if(NOT changelog_trailer MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "dist/changelog: the newest entry has no date")
endif()
set(day ${CMAKE_MATCH_1})
set(year ${CMAKE_MATCH_3})
list(FIND month_numbers ${CMAKE_MATCH_2} month_at)
math(EXPR month_at "${month_at} + 1")
list(GET month_numbers ${month_at} month)
if(day LESS 10)
  set(day 0${day})
endif()
set(FARRUN_RELEASE_DATE ${year}-${month}-${day})

set(FARRUN_METAINFO ${CMAKE_BINARY_DIR}/${FARRUN_APPSTREAM_ID}.metainfo.xml)
configure_file(${CMAKE_CURRENT_LIST_DIR}/farrun.metainfo.xml.in ${FARRUN_METAINFO} @ONLY)
