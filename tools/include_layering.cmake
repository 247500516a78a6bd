# Include layering of the wings of src/:
#   cmake -DSRC_DIR=<source>/src -P include_layering.cmake
# Every #include "x/..." in a wing's sources and headers must name a
# subsystem folder of the same wing or of a lower one in the order below;
# an include of a higher wing fails, naming the file, its line and both
# wings.  src/ holds nothing but the wings and its CMakeLists.txt.
cmake_minimum_required(VERSION 3.25)

set(wings base chipdb programmer design timing synthesis station)

# Includes that run against the order, allowed by name: "file|folder|reason"
# (the file below src/, the included folder).  None at present.
set(exceptions)

if(NOT SRC_DIR)
  message(FATAL_ERROR "include_layering: SRC_DIR not given")
endif()

set(failures)
file(GLOB entries RELATIVE ${SRC_DIR} ${SRC_DIR}/*)
foreach(entry ${entries})
  if(NOT entry STREQUAL "CMakeLists.txt" AND NOT entry IN_LIST wings)
    list(APPEND failures "src/${entry} lies in no wing")
  endif()
endforeach()

# The level of every subsystem folder: the index of its wing.
set(level 0)
foreach(wing ${wings})
  file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SRC_DIR}/${wing} ${SRC_DIR}/${wing}/*)
  foreach(folder ${folders})
    if(IS_DIRECTORY ${SRC_DIR}/${wing}/${folder})
      set(level_of_${folder} ${level})
      set(wing_of_${folder} ${wing})
    endif()
  endforeach()
  math(EXPR level "${level} + 1")
endforeach()

set(level 0)
foreach(wing ${wings})
  file(GLOB_RECURSE sources ${SRC_DIR}/${wing}/*.h ${SRC_DIR}/${wing}/*.cpp ${SRC_DIR}/${wing}/*.l
       ${SRC_DIR}/${wing}/*.y)
  foreach(source ${sources})
    file(RELATIVE_PATH name ${SRC_DIR} ${source})
    file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[A-Za-z0-9_]+/")
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([A-Za-z0-9_]+)/.*$" "\\1" folder "${line}")
      if(NOT DEFINED level_of_${folder})
        continue()
      endif()
      if(level_of_${folder} GREATER level)
        set(allowed FALSE)
        foreach(exception ${exceptions})
          if(exception MATCHES "^${name}\\|${folder}\\|")
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          string(STRIP "${line}" line)
          list(APPEND failures
               "src/${name}: ${line}: wing ${wing} includes ${folder}/ of the higher wing ${wing_of_${folder}}")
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
