/*
** lspart.h -- the part statement of a chip file: the part name mapped to
** its catalogue name, the part refused when unknown or not supported, the
** chip database replaced by the part's device file, the indexes the load
** needs, and the part's fields, options, voltages and speed grades set.
*/
#ifndef LS_LSPART_H
#define LS_LSPART_H

#include <cstddef>
#include <cstdint>

/*
** The slot through which the part statement reads the technology file of
** a part that can carry a firm embedded block; empty until the technology
** file reader installs itself (the load then ends with "laLoad: no
** technology-file reader").
*/
typedef void (*laReadTechFileFunc)(const char *path);
extern laReadTechFileFunc laReadTechFileFn;

/*
** Part statement.
**   laWrittenPartName: the part name as the chip file wrote it when it
**     differs from the catalogue name (the writer writes it back), else "".
**   laLoad: the whole part statement; every refusal is an error.
**   laDeviceFilePath: the device file of the catalogue name: the
**     "DevFileName" of parts.dat, else the name, else its "%sBase" part.
**   laPartIsVirtual: parts.dat's "IsVirtual", else the fixed list.
**   fixSpeedGrades: applies the "SpeedGrades" text of parts.dat.
**   laBuildRoutingIndexes: fills the LoadSave index arrays of the loaded
**     device: tracks of each channel by index, wires of each track by
**     position, bundles of each corridor by start.
*/
extern char laWrittenPartName[512];
void laLoad(const char *partName, bool buildIndexes);
char *laDeviceFilePath(char *path, const char *mappedName);
bool laPartIsVirtual(const char *mappedName);
void fixSpeedGrades(void);
void laBuildRoutingIndexes(void);

/*
** Firm embedded blocks.
**   lsInUserMode: key DesignFirmZeb of section "system" of the torbel.ini
**     beside fenx.ini reads "FALSE" (also when absent).
*/
bool lsInUserMode(void);

#endif /* LS_LSPART_H */
