/*
** lszeb.h -- loading a part that carries a firm embedded block.
**
** A user design on such a part names the user part; the loader loads the
** base part's device file and then reads the block's own netlist from its
** IP file (INSTALL/PART/ZEB/VERSION/PACKAGE.zeb, stored enciphered) before
** the user design.  While the block is read its areas, interface terms and
** attributes are built; a user net that reaches a terminal of the block
** instance takes over the block's net (a buffer put in where needed); at
** the end of the block everything read so far is marked as the block's, and
** at the end of the chip file the pad gates the user design placed in front
** of block pads are removed.
**
** INSTALL is the folder of fenx.ini, PART the user part name as the chip
** file gives it, DESIGN the chip file's name without folder and extension.
** The design ini (DESIGN.ini in the current folder) records which block and
** version a design uses; the part ini (INSTALL/PART/PART.ini) names the
** part's newest block and the blocks designs may instantiate; the block ini
** (INSTALL/PART/ZEB/ZEB.ini) the newest version for each package.
*/
#ifndef LS_LSZEB_H
#define LS_LSZEB_H

#include <cstddef>
#include <cstdint>

/*
** Area kinds of "set_zeb_area": master-cell types of the cells an area
** holds.  Kinds 3 and 6 take pins as kind 2 does.
*/
#define LS_ZEB_AREA_LOGIC 1 /* logic cells, by cell name */
#define LS_ZEB_AREA_BIDIR 2 /* IO cells of the pins named */
#define LS_ZEB_AREA_INPUT 3 /* as BIDIR */
#define LS_ZEB_AREA_CLOCK 6 /* as BIDIR */
#define LS_ZEB_AREA_RAM 10  /* RAM cells, parts with RAM only */
#define LS_ZEB_AREA_PLL 22  /* PLL clock pads of the pins named */
#define LS_ZEB_AREA_VMB 27  /* arithmetic cells, parts with them only */
#define LS_ZEB_AREA_PLL2 36 /* as PLL */

/* The exit every refusal of an area or a term ends in. */
#define LS_ZEB_CORRUPTED "Your Torbel files are corrupted. Call Halvorn for the update."

/*
** File names.
**   lsDesignIniPath: DESIGN.ini of the chip file being loaded.
**   lsZebFileName: the block's IP file of the user part and package.  The
**     version passed in (the chip file's "version zeb", or empty) is
**     replaced by a non-empty ZEBVersion of the design ini, else, when
**     empty, by the block ini's Latest of the package; the block is the
**     design ini's ZEBName, else the part ini's Latest.  A block name or
**     version holding "/", "\" or ".." would leave the installation: it is
**     the error "lsSwitchInputFile: Cannot open file %s" (the path).
*/
void lsDesignIniPath(char *path, size_t size);
void lsZebFileName(const char *userPart, const char *package, char *version, size_t versionSize, char *path,
                   size_t pathSize);

/*
** Statements of the block design document (String arguments are
** released by the caller).
**   lsSetPartZebName, lsSetPartZebVersion: ZebName and ZebVer of the part.
**   lsSetZebArea: one "set_zeb_area" line (kind LS_ZEB_AREA_*, corner
**     names); the ZebArea id (-1 for a duplicate).  Allowed in user mode
**     only; every refusal is a warning and the exit LS_ZEB_CORRUPTED.
**   lsBuildZebTerm: one interface term of the block: without a port (and
**     net) an unconnected block net, else the block net of the port's net
**     (or unconnected without a net) and the block port on the port.
**   lsEndZebDesign: "end zeb design": the stream's deciphered bytes
**     released, everything read so far marked as the block's, and the
**     speed grades the block does not name removed when it names any.
*/
void lsSetPartZebName(const char *name);
void lsSetPartZebVersion(const char *version);
int32_t lsSetZebArea(uint32_t areaType, const char *beginName, const char *endName);
void lsBuildZebTerm(uint32_t firmZeb, uint32_t port, uint32_t net, const char *termName);
void lsEndZebDesign(void);

/*
** The user design's side.
**   lsConnectZebTerm: a net line's "gate" block-instance "term" name: the
**     block net of that term merges into the user net (a buffer put in
**     first when the user net already reaches the block elsewhere); true.
**     A term the block lacks is a warning and the library error.
**   lsInsertZebBuffer: the SZEBBUFF gate "%s_buf%d" put between the user
**     net and a new net of the same form; the new net.  noDriver: the
**     block reads the net (input on the user net).
**   lsFinishZebDesign: the end of the chip file in user mode: pad gates in
**     front of block pads merged away, unnamed instances named
**     "unusedZeb%d", the first tool not run handed to the undo step.
*/
bool lsConnectZebTerm(uint32_t net, uint32_t firmZeb, const char *termName);
uint32_t lsInsertZebBuffer(uint32_t net, bool noDriver);
void lsFinishZebDesign(void);

/*
** A gate whose master names a block the design has not read yet.
**   lsPartHasZebSymbol: the part ini's Symbols holds the name (lower case,
**     as a substring).
**   lsDesignIniNamesZeb: the design ini's ZEBName is the name (any case).
**   lsWriteDesignIni: records the block (and its Latest version for the
**     design's package) in the design ini, the simulation files empty.
**   lsRestartLoad: asks for the whole load again and unwinds.  A load that
**     was restarted once already is not restarted again (the design ini
**     could not be written, or names a block the part cannot give): the
**     error "lsRestartLoad: the design ini %s does not name a block the
**     part can load; the load is not restarted again" ends it.
**   lsLogicalGateZebMaster: the gate statement's handling of such a gate.
*/
bool lsPartHasZebSymbol(const char *partName, const char *name);
bool lsDesignIniNamesZeb(const char *name);
void lsWriteDesignIni(const char *blockName);
[[noreturn]] void lsRestartLoad(void);
void lsLogicalGateZebMaster(const char *gateName, const char *masterName);

/*
** Records a rewrite of the netlist removes: the gate (with its terms, which
** must be off their nets) or the net destroyed, and its name no longer
** finding it (the gate-name table, the name's symbol).
*/
void lsZebDestroyGate(uint16_t gate);
void lsZebDestroyNet(uint32_t net);

/*
** The library error of a block that does not match the design: "Your
** library may have been corrupted.\nPlease contact Halvorn Technical
** Hotline for assistance.\n" and the support telephone and e-mail in
** brackets (system options SupportPhone and SupportEmail).
*/
[[noreturn]] void lsZebLibraryCorrupted(void);

/*
** Design mode: the block's cells become the free ones and the rest the
** kept ones.  BlankZone of every LOGIC, INPUT, CLOCK, RAM, PLL, PLL pad,
** arithmetic, HWCLOCK and PLL2 cell, and of each BIDIR cell with a pin, is
** inverted (0 becomes 1, anything else 0).
*/
void fwInvertBlankZones(void);

#endif /* LS_LSZEB_H */
