# The two files every Debian package carries in its documentation directory:
# copyright, in the machine-readable form, with the licence of LICENSE; and
# changelog.gz, made from NEWS. `cmake --install` lays them out too.

# The licence text from its "Permission" paragraph on, as a copyright
# file's License paragraph holds it: every line indented, empty lines as ".".
file(STRINGS ${CMAKE_SOURCE_DIR}/LICENSE licence_lines)
set(MERVO_LICENSE_BODY "")
set(in_body FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Permission ")
    set(in_body TRUE)
  endif()
  if(in_body)
    if(line STREQUAL "")
      set(line ".")
    endif()
    string(APPEND MERVO_LICENSE_BODY " ${line}\n")
  endif()
endforeach()
string(REGEX REPLACE "\n$" "" MERVO_LICENSE_BODY "${MERVO_LICENSE_BODY}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/LICENSE)
configure_file(${CMAKE_SOURCE_DIR}/cmake/copyright.in ${CMAKE_BINARY_DIR}/debian/copyright @ONLY)

set(changelog ${CMAKE_BINARY_DIR}/debian/changelog.gz)
add_custom_command(
  OUTPUT ${changelog}
  COMMAND ${CMAKE_COMMAND} -DNEWS=${CMAKE_SOURCE_DIR}/NEWS -DOUT=${changelog}
          -DVERSION=${PROJECT_VERSION} "-DMAINTAINER=${MERVO_MAINTAINER}"
          -P ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/NEWS ${CMAKE_SOURCE_DIR}/cmake/debian_changelog.cmake
  COMMENT "Debian changelog from NEWS"
  VERBATIM)
add_custom_target(debian_changelog ALL DEPENDS ${changelog})

install(FILES ${CMAKE_BINARY_DIR}/debian/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DOCDIR})
