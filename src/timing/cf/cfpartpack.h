/*
** cfpartpack.h -- the part and package lines of a design's constraint file
** and the other sources of a design's part and package.
**
** The constraint file is named by the chip database's rule
** (cfConstraintFileName, db/cfnames.h), which also reads its lines
** (cfReadPartPackName).  This module rewrites them, derives a design's part
** and package from the best source there is (constraint file, interchange
** netlist, EDIF file, settings) and keeps the shared constraint-file date
** text: the file date of the constraint file after the program last wrote
** it, which the changed-file check (fputil.h) compares with the file's
** current date.  Part and package buffers hold UT_TEXT_SIZE bytes.
*/
#ifndef CF_CFPARTPACK_H
#define CF_CFPARTPACK_H

#include <cstddef>
#include <cstdint>

#include "dd/ddrutil.h"

/* Lines the rewrite writes (each section line has an empty line before it). */
#define CF_PART_SECTION "\n#[Part Name]\n"
#define CF_PACK_SECTION "\n#[Package Name]\n"
#define CF_PART_LINE "partname %s\n"
#define CF_PACK_LINE "packname %s\n"

/* Settings of the default part: section, key naming the part's key, package key. */
#define CF_SETTINGS_SECTION "database"
#define CF_DEFAULT_PART_KEY "DefaultPart"
#define CF_DEFAULT_PART_VALUE "part1"
#define CF_DEFAULT_PACKAGE_KEY "DefaultPackage"

/*
** The shared constraint-file date text (fwFileDate form), set by every
** write of the constraint file.
*/
extern char cfConstraintFileDate[UT_TEXT_SIZE];

/*
** The constraint file of the current design: "<design name>.zcf" through
** the naming rule.
*/
void cfDesignConstraintFileName(char *out, size_t size);

/*
** Part and package.
**   cfWritePartPackName: 0 at once when part or package is empty; a new
**     file (header, part and package sections) when none can be read, else
**     the file rewritten with its first part and package lines replaced and
**     missing ones appended.  The file is replaced whole (the old one stays
**     as it was when the write fails: 0).  Returns the length of the date
**     text stored.
**   cfGetDesignPartPackName: the constraint file, else a .vrz netlist or an
**     EDIF file (.edf, .edif), then for a missing part the settings' default
**     part and package; true when both are non-empty.
*/
int cfWritePartPackName(const char *designFile, const char *part, const char *package);
bool cfGetDesignPartPackName(const char *designFile, char *part, char *package);

/*
** Readers of outside files, bounded: lines are taken in pieces of at most
** CF_LINE_PIECE characters.
**   cfNextDataLine: the next line holding data (not empty, not white space
**     only, not "#" first), from its first non-blank; false at the end.
**   cfNetlistPartPackName: the words after "file" and "package" (or the
**     first word of the data line after them) in an interchange netlist.
**   cfEdifPartPackName: the string values of the first "device_type" and
**     "package_type" properties of an EDIF file.
**   cfDefaultPartName: the file name, cut at its first full stop, of the
**     path in key `key` of the settings section (default "").
**   cfSplitPath: the path after its last ':', '\' or '/' is the file name,
**     the rest (separator included) the folder.
**   cfCutExtension: the name ended at its first full stop.
*/
#define CF_LINE_PIECE 510
bool cfNextDataLine(char *buffer, uint16_t file);
bool cfNetlistPartPackName(const char *fileName, char *part, char *package);
bool cfEdifPartPackName(const char *fileName, char *part, char *package);
void cfDefaultPartName(const char *key, char *part);
void cfSplitPath(char *folder, char *fileName, const char *path);
void cfCutExtension(char *name);

/*
** One piece of a line of the file into buffer (at most max characters);
** *ended tells whether the piece ended at its newline.  False at the end
** of the file with nothing read.
*/
bool cfReadLinePiece(uint16_t file, char *buffer, size_t max, bool *ended);

#endif /* CF_CFPARTPACK_H */
