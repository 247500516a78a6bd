/*
** dfpartnames.h -- part names and cell lookups that the engine, the LOF
** writer and the chip-file loader share: the catalogue name a part name
** maps to, the base part of a user part with a firm embedded block, and a
** cell's master port and port by name.
**
** The mapping reads section "database" of fenx.ini: key "file <name>"
** renames a part (default: the name itself), "<name>LowPower" marks its
** low-power variant, "<catalogue name>IsSzeb" marks a user part and
** "<catalogue name>Base" names its base part.  Older part names then map
** by a fixed table.
*/
#ifndef DF_DFPARTNAMES_H
#define DF_DFPARTNAMES_H

#include <cstddef>
#include <cstdint>

/*
** Sizes of the texts the mapping writes.
*/
#define LS_PART_NAME_SIZE 512 /* buffers of laMapPartName and lsGetBasePart */

/*
** Part names.
**   laMapPartName: writes the catalogue name of the part (the "file %s"
**     key, lower-cased, older names renamed); returns the "%sLowPower" flag.
**   lsPartIsSzeb: the part's "%sIsSzeb" key reads "true", "yes" or "1" in
**     any case.
**   lsGetBasePart: for a marked user part writes its base part ("%sBase",
**     default the catalogue name) and returns true; otherwise false, the
**     buffer left alone.
*/
bool laMapPartName(const char *partName, char *mapped, size_t size);
bool lsPartIsSzeb(const char *partName);
bool lsGetBasePart(const char *partName, char *base, size_t size);

/*
** Cell lookups.
**   lsCellMportByName: the master port of the cell's master cell with that
**     name, 65535 when none.
**   lsCellPortOfMport: the cell's port of that master port, none
**     (0xFFFFFFFF) when absent.
*/
uint16_t lsCellMportByName(uint16_t cell, const char *name);
uint32_t lsCellPortOfMport(uint16_t cell, uint16_t mport);

#endif /* DF_DFPARTNAMES_H */
