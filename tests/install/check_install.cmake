# cmake -DBUILD=<build dir> -DPREFIX=<empty prefix> -DPROGRAM=<built brelvox> -DVERSION=<x.y.z>
#       -P check_install.cmake
unset(ENV{DESTDIR})
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${out}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${PREFIX} ${PREFIX}/*)
if(NOT installed STREQUAL "bin/brelvox")
  list(JOIN installed "\n  " listing)
  message(FATAL_ERROR "the prefix should hold bin/brelvox alone; it holds:\n  ${listing}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${PROGRAM} ${PREFIX}/bin/brelvox
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${PREFIX}/bin/brelvox is not the program built as ${PROGRAM}")
endif()
# Installed with its execute bits, it runs from there.
execute_process(COMMAND ${PREFIX}/bin/brelvox -v RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out STREQUAL "${VERSION}\n")
  message(FATAL_ERROR "${PREFIX}/bin/brelvox -v gave status ${status} and '${out}', not '${VERSION}'")
endif()
message(STATUS "installed: bin/brelvox (version ${VERSION})")
