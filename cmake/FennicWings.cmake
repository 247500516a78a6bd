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

# A source's site name (UT_FILE: its path below src/, or from tests/) leaves
# the wing out, so that messages, leak reports and error frames name
# src/chipdb/db/dblookup.cpp "db\dblookup" as they name every file of a
# subsystem folder; __FILE__ elsewhere keeps the subsystem's path likewise.
# A source comes to the compiler by its path from the build folder (Ninja
# runs every command there), a header by its include root's full path.
file(RELATIVE_PATH fennic_source_from_build ${CMAKE_BINARY_DIR} ${CMAKE_SOURCE_DIR})
if(fennic_source_from_build)
  string(REGEX REPLACE "/+$" "" fennic_source_from_build "${fennic_source_from_build}")
  string(APPEND fennic_source_from_build "/")
endif()
foreach(wing ${FENNIC_WINGS})
  foreach(top src tests)
    foreach(root ${CMAKE_SOURCE_DIR}/ ${CMAKE_BINARY_DIR}/)
      add_compile_options(-fmacro-prefix-map=${root}${top}/${wing}/=${root}${top}/)
    endforeach()
    add_compile_options(-fmacro-prefix-map=${fennic_source_from_build}${top}/${wing}/=${fennic_source_from_build}${top}/
                        -fmacro-prefix-map=${top}/${wing}/=${top}/)
  endforeach()
endforeach()
