# The build's step that writes the station's settings file (the script the
# target fennic_station_settings runs), run in a scratch folder:
#   cmake -DSCRIPT=<cmake/FennicStationSettings.cmake> -DWORK=<folder> -P station_settings_test.cmake
# A data folder without fenx.ini gets the installation's; one the station has
# written to keeps its COM ports, recent files and last folder through every
# later run, also when the installation's file changed after it.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/source")
set(source "${WORK}/source/fenx.ini")
set(dest "${WORK}/data/fenx.ini")
file(WRITE "${source}" "[programmer]\r\nComport=1\r\n")

function(run_step)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE=${source} -DDEST=${dest} -P ${SCRIPT}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the settings step failed: ${rc}")
  endif()
endfunction()

# byte for byte (file(READ) would drop the CRs)
function(expect_dest text why)
  file(WRITE "${WORK}/expected.ini" "${text}")
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/expected.ini" "${dest}" RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    file(READ "${dest}" got)
    message(FATAL_ERROR "${why}: fenx.ini holds\n${got}")
  endif()
endfunction()

# a fresh data folder: the installation's settings
run_step()
expect_dest("[programmer]\r\nComport=1\r\n" "a fresh data folder")

# the station's own settings, then a newer installation file and two more runs
set(station "[programmer]\r\nComport=2\r\n[Ports]\r\nCOM2=/dev/ttyUSB0\r\n[Recent File List]\r\nFile1=/srv/a.lof\r\n[system]\r\nlast_dir=/srv\r\n")
file(WRITE "${dest}" "${station}")
file(WRITE "${source}" "[programmer]\r\nComport=1\r\nSaveLog=TRUE\r\n")
run_step()
run_step()
expect_dest("${station}" "a rebuild after the installation's file changed")

# removed by the station: written again from the installation's file
file(REMOVE "${dest}")
run_step()
expect_dest("[programmer]\r\nComport=1\r\nSaveLog=TRUE\r\n" "a data folder whose settings were removed")
