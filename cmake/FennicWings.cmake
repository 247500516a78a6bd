# The wings of src/ and tests/, bottom up: each wing folder holds subsystem
# folders and is the include root of its libraries, so that a source names
# another subsystem's header as "db/dblookup.h" whatever wing it lies in.
# tools/include_layering.cmake checks that no wing includes a higher one.
set(FENNIC_WINGS base chipdb programmer design timing synthesis station)

# The include roots of every wing, in the source tree and in the build tree
# (where the generated records, scanners and parsers of a wing's libraries
# lie), for the programs outside src/ that build or read those sources.
set(FENNIC_SOURCE_ROOTS)
set(FENNIC_GENERATED_ROOTS)
foreach(wing ${FENNIC_WINGS})
  list(APPEND FENNIC_SOURCE_ROOTS ${CMAKE_SOURCE_DIR}/src/${wing})
  list(APPEND FENNIC_GENERATED_ROOTS ${CMAKE_BINARY_DIR}/src/${wing})
endforeach()

# A source's site name below src/ (UT_FILE: its path below src/) leaves the
# wing out, so that messages, leak reports and error frames name
# src/chipdb/db/dblookup.cpp "db\dblookup" as they name every file of a
# subsystem folder; __FILE__ of a source in src/ keeps the subsystem's path
# likewise.  The tests keep their real paths (a failure, an assertion or a
# leak report of a test names tests/programmer/df/..., a file that exists).
# A source comes to the compiler by its path from the build folder (Ninja
# runs every command there, or the compiler cache's base dir made it
# relative), a header by its include root's full path.
file(RELATIVE_PATH fennic_source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
if(fennic_source_from_build)
  string(REGEX REPLACE "/+$" "" fennic_source_from_build "${fennic_source_from_build}")
  string(APPEND fennic_source_from_build "/")
endif()
foreach(wing ${FENNIC_WINGS})
  foreach(root ${CMAKE_SOURCE_DIR}/ ${CMAKE_BINARY_DIR}/)
    add_compile_options(-fmacro-prefix-map=${root}src/${wing}/=${root}src/)
  endforeach()
  add_compile_options(-fmacro-prefix-map=${fennic_source_from_build}src/${wing}/=${fennic_source_from_build}src/
                      -fmacro-prefix-map=src/${wing}/=src/)
endforeach()
