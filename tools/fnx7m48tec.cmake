# fnx7m48tec.cmake -- writes data/FNX7M48.tec and data/FNX7M48.vrz, the
# technology file and the timing of the fictional part FNX7M48, from
# FNX7M04's, and those of FNX7M37 the same way:
#
#   cmake -P tools/fnx7m48tec.cmake
#   cmake -DPART=FNX7M37 -DN=192 -DTYPE=7 -P tools/fnx7m48tec.cmake
#
# FNX7M48 is FNX7M04 grown to 128 x 128 logic cells, for the mapping and
# packing benchmark, and FNX7M37 grown to 192 x 192 (36,864 cells), the
# benchmark's largest size (a design of about the most gates a design
# holds): the master cells are FNX7M04's, copied line for line;
# the cells, pads, package and channel lengths are written here; the
# timing is FNX7M04's.  The written files are committed; run this again
# after a change to FNX7M04's master cells or timing so that both parts
# keep them alike.
#
# Layout (FNX7M04's, with the same pitch of 20):
#   logic cell (r, c), r and c from 0, is L<r * 128 + c + 1> at
#     x 20 * (c + 1), y 20 * (r + 1);
#   bidirectional pads IO1 to IO75 on the left (x 0), IO76 to IO150 on the
#     right (x 2590), one per row from the first; IO149 and IO150 have no
#     package pin;
#   input pads IN1, IN2 and clock pads CK1, CK2 at the bottom (y 0),
#     the clock-buffer pad CKB1, the high-speed clock cell HS1 and the RAM
#     block R1 at the top (y 2590);
#   package CF160: P1 to P148 on IO1 to IO148, P149 to P153 on IN1, IN2,
#     CK1, CK2, CKB1, P154 to P157 VCC, P158 to P160 GND;
#   one channel each way over the whole die (preliminary: no bundles).

cmake_minimum_required(VERSION 3.20)

get_filename_component(root "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
if(NOT DEFINED PART)
  set(PART FNX7M48)
endif()
if(NOT DEFINED N)
  set(N 128)
endif()
if(NOT DEFINED TYPE)
  set(TYPE 6)
endif()
set(source "${root}/data/FNX7M04.tec")
set(target "${root}/data/${PART}.tec")

set(n ${N})
math(EXPR lastCell "${n} * ${n}")
set(bidirs 150)
set(leftBidirs 75)
set(bondedBidirs 148)
math(EXPR edge "20 * (${n} + 1) + 10")
math(EXPR ios "${bidirs} + 5")

file(STRINGS "${source}" lines)
# FNX7M04's master cells: from the "mcells" line to the "end" before "cells"
set(mcells "")
set(inside FALSE)
foreach(line IN LISTS lines)
  if(line STREQUAL "mcells")
    set(inside TRUE)
  elseif(line STREQUAL "cells")
    break()
  endif()
  if(inside)
    string(APPEND mcells "${line}\n")
  endif()
endforeach()
if(mcells STREQUAL "")
  message(FATAL_ERROR "no master cells in ${source}")
endif()

set(t "")
string(APPEND t "# ${PART} -- the device of the fictional part ${PART} (part type ${TYPE}, family 7,\n")
string(APPEND t "# the first Tarrox generation), the size of the mapping and packing\n")
string(APPEND t "# benchmark.  Written by tools/fnx7m48tec.cmake from data/FNX7M04.tec: its\n")
string(APPEND t "# master cells unchanged, ${n} x ${n} logic cells L1 to L${lastCell}, 150\n")
string(APPEND t "# bidirectional pads IO1 to IO150 (IO149 and IO150 without a pin), two input\n")
string(APPEND t "# pads IN1, IN2, two clock pads CK1, CK2, one clock-buffer pad CKB1, the\n")
string(APPEND t "# high-speed clock cell HS1 and the RAM block R1 in package CF160.\n")
string(APPEND t "# Preliminary, as FNX7M04: one channel each way, no bundles.\n")
string(APPEND t "version 1 preliminary\n")
string(APPEND t "device \"${PART}\"\n")
string(APPEND t "rows ${n} cols ${n} ios ${ios}\n")
string(APPEND t "ram cols 1 top rows 1 bottom rows 0\n")
string(APPEND t "packages\n")
string(APPEND t "  package \"CF160\"\n")
foreach(i RANGE 1 ${bondedBidirs})
  string(APPEND t "    pin \"P${i}\" cell \"IO${i}\"\n")
endforeach()
set(pin ${bondedBidirs})
foreach(pad IN ITEMS IN1 IN2 CK1 CK2 CKB1)
  math(EXPR pin "${pin} + 1")
  string(APPEND t "    pin \"P${pin}\" cell \"${pad}\"\n")
endforeach()
foreach(supply IN ITEMS vcc vcc vcc vcc gnd gnd gnd)
  math(EXPR pin "${pin} + 1")
  string(APPEND t "    pin \"P${pin}\" ${supply}\n")
endforeach()
string(APPEND t "  end\n")
string(APPEND t "end\n")
string(APPEND t "${mcells}")
string(APPEND t "cells\n")
math(EXPR last "${n} - 1")
set(id 0)
foreach(r RANGE 0 ${last})
  math(EXPR y "20 * (${r} + 1)")
  set(row "")
  foreach(c RANGE 0 ${last})
    math(EXPR id "${id} + 1")
    math(EXPR x "20 * (${c} + 1)")
    string(APPEND row "  cell \"L${id}\" mcell \"LOGIC\" view 0 x ${x} y ${y} rotate 0 end\n")
  endforeach()
  string(APPEND t "${row}")
endforeach()
foreach(i RANGE 1 ${bidirs})
  if(i LESS_EQUAL leftBidirs)
    set(x 0)
    math(EXPR y "20 * ${i}")
  else()
    set(x ${edge})
    math(EXPR y "20 * (${i} - ${leftBidirs})")
  endif()
  string(APPEND t "  cell \"IO${i}\" io ${i} mcell \"BIDIR\" view 0 x ${x} y ${y} rotate 0 end\n")
endforeach()
set(io ${bidirs})
set(x 0)
foreach(pad IN ITEMS "IN1;INPUT" "IN2;INPUT" "CK1;CLOCK" "CK2;CLOCK")
  list(GET pad 0 name)
  list(GET pad 1 mcell)
  math(EXPR io "${io} + 1")
  math(EXPR x "${x} + 20")
  string(APPEND t "  cell \"${name}\" io ${io} mcell \"${mcell}\" view 0 x ${x} y 0 rotate 0 end\n")
endforeach()
math(EXPR io "${io} + 1")
string(APPEND t "  cell \"CKB1\" io ${io} mcell \"CLOCKB\" view 0 x 20 y ${edge} rotate 0 end\n")
string(APPEND t "  cell \"HS1\" mcell \"HSCK\" view 0 x 60 y ${edge} rotate 0 end\n")
string(APPEND t "  cell \"R1\" mcell \"RAM\" view 0 x 100 y ${edge} rotate 0 end\n")
string(APPEND t "end\n")
string(APPEND t "channels\n")
string(APPEND t "  channel 0 horz x 0 y 10 length ${edge}\n")
string(APPEND t "  channel 0 vert x 10 y 0 length ${edge}\n")
string(APPEND t "end\n")
string(APPEND t "mbunds\n")
string(APPEND t "end\n")
string(APPEND t "bundles\n")
string(APPEND t "end\n")
string(APPEND t "adjacencies\n")
string(APPEND t "end\n")
file(WRITE "${target}" "${t}")

# The timing (data/<part>.vrz): FNX7M04's grades and trails, under the new
# part's name.
file(STRINGS "${root}/data/FNX7M04.vrz" vlines)
set(v "")
string(APPEND v "# ${PART} -- the timing of the fictional part ${PART} (data/${PART}.tec):\n")
string(APPEND v "# FNX7M04's grades and trails, written by tools/fnx7m48tec.cmake from\n")
string(APPEND v "# data/FNX7M04.vrz.\n")
set(found FALSE)
foreach(line IN LISTS vlines)
  if(line MATCHES "^#")
    continue()
  elseif(line STREQUAL "file FNX7M04")
    set(line "file ${PART}")
    set(found TRUE)
  endif()
  string(APPEND v "${line}\n")
endforeach()
if(NOT found)
  message(FATAL_ERROR "no file line in ${root}/data/FNX7M04.vrz")
endif()
file(WRITE "${root}/data/${PART}.vrz" "${v}")
