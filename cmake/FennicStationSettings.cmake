# Writes a station's settings file from the installation's source only when
# the station has none yet:
#   cmake -DSOURCE=<data/fenx.ini> -DDEST=<build/data/fenx.ini> -P FennicStationSettings.cmake
# The program writes its COM ports, recent files, last folder and window
# placement into that file, so a rebuild never replaces one that exists,
# however the source changed since.
if(NOT DEFINED SOURCE OR NOT DEFINED DEST)
  message(FATAL_ERROR "FennicStationSettings: SOURCE and DEST must be given")
endif()
if(NOT EXISTS "${DEST}")
  get_filename_component(dest_dir "${DEST}" DIRECTORY)
  file(MAKE_DIRECTORY "${dest_dir}")
  file(COPY_FILE "${SOURCE}" "${DEST}")
  message(STATUS "Installing the settings file ${DEST}")
endif()
