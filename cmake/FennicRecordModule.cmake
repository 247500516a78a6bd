# FennicRecordModule.cmake -- the build of one record module from its schema.
#
#   fennic_record_module(<Module> SCHEMA <file> OUTPUT_DIR <dir> [STAMP <n>]
#                        [SOURCES <var>] [DICTIONARY <name>])
#
# Runs the record-code generator (dbgen) on the module's schema, writing
# <prefix><module>.h and .cpp into OUTPUT_DIR (the generated files name the
# schema relative to the source tree).  STAMP is the stamp the build
# expects: a schema that carries another fails the generation.  SOURCES
# names a variable that receives the two generated files.  The schema joins
# the dictionary file named by DICTIONARY (default dbddr, the program's
# dbddr.bin): fennic_dictionary_file(<name> <out>) writes one file from
# every schema that joined it, in the order they joined.  An unregistered
# module (a transient store) joins none.
function(fennic_record_module module)
  cmake_parse_arguments(RM "" "SCHEMA;OUTPUT_DIR;STAMP;SOURCES;DICTIONARY" "" ${ARGN})
  if(NOT RM_SCHEMA OR NOT RM_OUTPUT_DIR)
    message(FATAL_ERROR "fennic_record_module(${module}): SCHEMA and OUTPUT_DIR are needed")
  endif()
  if(NOT RM_DICTIONARY)
    set(RM_DICTIONARY dbddr)
  endif()
  # The prefix is the schema's to give: read it from the module statement.
  file(STRINGS ${RM_SCHEMA} module_line REGEX "^[ \t]*module[ \t]")
  if(NOT module_line MATCHES "module[ \t]+${module}[ \t].*prefix[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
    message(FATAL_ERROR "fennic_record_module(${module}): ${RM_SCHEMA} has no \"module ${module} prefix <p>\"")
  endif()
  string(TOLOWER "${CMAKE_MATCH_1}${module}" base)
  set(stamp_args)
  if(RM_STAMP)
    set(stamp_args --stamp ${RM_STAMP})
  endif()
  set(outputs ${RM_OUTPUT_DIR}/${base}.h ${RM_OUTPUT_DIR}/${base}.cpp)
  file(MAKE_DIRECTORY ${RM_OUTPUT_DIR})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${RM_SCHEMA})
  add_custom_command(
    OUTPUT ${outputs}
    COMMAND dbgen ${RM_SCHEMA} ${RM_OUTPUT_DIR} --source-root ${CMAKE_SOURCE_DIR} ${stamp_args}
    DEPENDS dbgen ${RM_SCHEMA}
    COMMENT "Generating the records of module ${module}"
    VERBATIM)
  # a transient store ("module <Name> prefix <p> unregistered") stays out of every dictionary
  if(NOT module_line MATCHES "[ \t]unregistered([ \t#]|$)")
    set_property(GLOBAL APPEND PROPERTY FENNIC_DICTIONARY_${RM_DICTIONARY} ${RM_SCHEMA})
  endif()
  if(RM_SOURCES)
    set(${RM_SOURCES} ${outputs} PARENT_SCOPE)
  endif()
endfunction()

# fennic_dictionary_file(<name> <out> [TARGET <target>]): writes the
# dictionary file <out> (dbddr) from the schemas that joined <name>; TARGET
# names a target that builds it with ALL.
function(fennic_dictionary_file name out)
  cmake_parse_arguments(DF "" "TARGET" "" ${ARGN})
  get_property(schemas GLOBAL PROPERTY FENNIC_DICTIONARY_${name})
  if(NOT schemas)
    message(FATAL_ERROR "fennic_dictionary_file(${name}): no record module joined it")
  endif()
  add_custom_command(
    OUTPUT ${out}
    COMMAND dbddr ${out} ${schemas}
    DEPENDS dbddr ${schemas}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Writing the dictionary file ${out}"
    VERBATIM)
  if(DF_TARGET)
    add_custom_target(${DF_TARGET} ALL DEPENDS ${out})
  endif()
endfunction()
