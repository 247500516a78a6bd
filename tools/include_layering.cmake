# Include layering of the wings of src/:
#   cmake -DSRC_DIR=<source>/src -P include_layering.cmake
# Every #include "..." in a wing's sources and headers is resolved to the
# wing that owns the header, and that wing must be the same wing or a lower
# one in the order below; an include of a higher wing fails, naming the
# file, its line and both wings.  A header is resolved:
#   - "folder/name.h": by its subsystem folder (db/, df/ ...);
#   - a bare name: the file of that name beside the including file, else a
#     record header a wing generates into its build folder (dbmain.h,
#     sqsequencer.h ...: the schema of each fennic_record_module of the
#     wing's CMakeLists.txt names its prefix and module);
# an include that resolves to no wing's header fails too, so that none goes
# unseen.  src/ holds nothing but the wings and its CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)

set(wings base chipdb programmer design timing synthesis station)

# Includes that run against the order, allowed by name: "file|header|reason"
# (the file below src/, the include's text).  None at present.
set(exceptions)

if(NOT SRC_DIR)
  message(FATAL_ERROR "include_layering: SRC_DIR not given")
endif()
get_filename_component(source_root ${SRC_DIR}/.. ABSOLUTE)

set(failures)
file(GLOB entries RELATIVE ${SRC_DIR} ${SRC_DIR}/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "CMakeLists.txt" AND NOT entry IN_LIST wings)
    list(APPEND failures "src/${entry} lies in no wing")
  endif()
endforeach()

# The level and wing of every subsystem folder, and of every generated
# record header (<prefix><module>.h, lower case, as the record module's
# build names it).
set(level 0)
foreach(wing ${wings})
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC_DIR}/${wing} ${SRC_DIR}/${wing}/*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${SRC_DIR}/${wing}/${folder})
      set(level_of_${folder} ${level})
      set(wing_of_${folder} ${wing})
    endif()
  endforeach()
  file(GLOB_RECURSE lists ${SRC_DIR}/${wing}/CMakeLists.txt)
  foreach(list_file ${lists})
    file(READ ${list_file} text)
    string(REGEX MATCHALL "fennic_record_module\\([ \t\r\n]*[A-Za-z0-9_]+[ \t\r\n]+SCHEMA[ \t\r\n]+[^ \t\r\n)]+"
           modules "${text}")
    foreach(call ${modules})
      string(REGEX REPLACE "^fennic_record_module\\([ \t\r\n]*([A-Za-z0-9_]+)[ \t\r\n]+SCHEMA[ \t\r\n]+([^ \t\r\n)]+)$"
             "\\1;\\2" parts "${call}")
      list(GET parts 0 module)
      list(GET parts 1 schema)
      string(REPLACE "\${CMAKE_SOURCE_DIR}" "${source_root}" schema "${schema}")
      if(NOT EXISTS ${schema})
        list(APPEND failures "${list_file}: the schema ${schema} of module ${module} is missing")
        continue()
      endif()
      file(STRINGS ${schema} module_line REGEX "^[ \t]*module[ \t]")
      if(NOT module_line MATCHES "module[ \t]+${module}[ \t].*prefix[ \t]+([A-Za-z_][A-Za-z0-9_]*)")
        list(APPEND failures "${schema}: no \"module ${module} prefix <p>\"")
        continue()
      endif()
      string(TOLOWER "${CMAKE_MATCH_1}${module}.h" generated)
      set(level_of_header_${generated} ${level})
      set(wing_of_header_${generated} ${wing})
    endforeach()
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(level 0)
foreach(wing ${wings})
  file(GLOB_RECURSE sources ${SRC_DIR}/${wing}/*.h ${SRC_DIR}/${wing}/*.cpp ${SRC_DIR}/${wing}/*.l
       ${SRC_DIR}/${wing}/*.y)
  foreach(source ${sources})
    file(RELATIVE_PATH name ${SRC_DIR} ${source})
    get_filename_component(here ${source} DIRECTORY)
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      string(STRIP "${line}" line)
      set(owner)
      if(header MATCHES "^([A-Za-z0-9_]+)/")
        set(folder ${CMAKE_MATCH_1})
        if(DEFINED level_of_${folder})
          set(owner_level ${level_of_${folder}})
          set(owner ${wing_of_${folder}})
          set(what "${folder}/")
        endif()
      elseif(NOT header MATCHES "/")
        if(EXISTS ${here}/${header})
          set(owner_level ${level})
          set(owner ${wing})
        elseif(DEFINED level_of_header_${header})
          set(owner_level ${level_of_header_${header}})
          set(owner ${wing_of_header_${header}})
          set(what "the generated ${header}")
        endif()
      endif()
      if(NOT owner)
        list(APPEND failures "src/${name}: ${line}: the header lies in no wing")
        continue()
      endif()
      if(owner_level GREATER level)
        set(allowed FALSE)
        foreach(exception ${exceptions})
          string(FIND "${exception}" "${name}|${header}|" at)
          if(at EQUAL 0)
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          list(APPEND failures "src/${name}: ${line}: wing ${wing} includes ${what} of the higher wing ${owner}")
        endif()
      endif()
    endforeach()
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  list(JOIN wings " " order)
  message(FATAL_ERROR "include_layering: includes against the wing order (${order}):\n  ${text}")
endif()
