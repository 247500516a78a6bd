/*
** lssave.h -- the chip-file writer: the design held in the chip database
** saved as a chip file (header, VRIX line, part and package, then the
** sections a bit mask selects), and the predicates the block-saving
** support asks of the same rules.
**
** Three situations decide what each section leaves out: an ordinary
** design; user mode with a firm embedded block (dbIsUserFirmZeb), whose own
** gates, nets and routes came from the block's IP file and are not written
** again (its internal routes may go into a "detail zeb" route section); and
** a design-mode firm block saved as a block (savingDesignFirmZebAsZeb),
** where only what lies outside the blank zone is written.  The output goes
** through the file layer's replacing writer: a failed save leaves an
** earlier file whole.
*/
#ifndef LS_LSSAVE_H
#define LS_LSSAVE_H

#include <cstdint>

/*
** Section bits of lsSaveFile; they stay in step with the chip-file
** grammar's section order, which the writer follows.
*/
#define LS_SAVE_TOOLS 0x800      /* tools and their design options */
#define LS_SAVE_LIBRARY 0x004    /* library of gate types */
#define LS_SAVE_ROUTE 0x040      /* routes; in user mode also the "detail zeb" routes */
#define LS_SAVE_LOGICAL 0x008    /* logical netlist */
#define LS_SAVE_PLACE 0x020      /* placement */
#define LS_SAVE_LINK 0x080       /* links to program (only after the sequencer ran) */
#define LS_SAVE_DELAY 0x100      /* port delays */
#define LS_SAVE_CONSTRAINT 0x200 /* path constraints */
#define LS_SAVE_TEST 0x400       /* test vectors */
#define LS_SAVE_ALL 0xFEC        /* every section */

/* Results of lsSaveFile. */
#define LS_SAVE_OK 0
#define LS_SAVE_NO_FILE -1      /* the file cannot be opened */
#define LS_SAVE_CLOSE_FAILED -3 /* closing (replacing) the file failed */

/* The version text of the header's first line. */
#define LS_SAVE_TOOL_VERSION "Torbel 9.4 Release Build1"

/*
** The whole file.  lsSaveFile clears the saving flag, reads the option
** VRIX3SaveFormat of section System (the "VRIX 3" form: no route net
** headers, no "ports none " and no extra cell-port lines), writes the file
** and gives one of the results above.  When the sequencer has run it stores
** the design's link checksum and writes both checksum comments.  Every
** line is written whole; a name (or quoted text, or comment) longer than
** the 1,023 characters the chip-file scanner takes fails the save with an
** error that quotes the start of its line, the earlier file left whole.
*/
int16_t lsSaveFile(const char *fileName, uint16_t sections);

/*
** Saving a firm block as a block.  The IP-file save sets the flag (and may
** name the block's top module, which heads the logical section in place of
** the design's name); lsSaveFile clears both.
**   savingDesignFirmZebAsZeb: the flag is set and the design is a
**     design-mode firm-block design.
*/
void lsSetSavingZeb(bool saving, const char *topModule);
bool savingDesignFirmZebAsZeb(void);

/*
** The section writers, for a caller that writes its own file around them
** (the embedded-block IP file).  saBegin takes the open file and allocates
** the port and route marks (a failed allocation exits with allocExit);
** saFreeAll releases them.  saveHeaderComments writes the creation line and
** the two date-stamp comments that open every file.  The route section's
** detail flag is 1 for the ordinary routes and 0 for the "detail zeb" ones.
*/
void saBegin(uint16_t file, const char *allocExit = "savePlacement: saAllocPorts");
void saFreeAll(void);
void saveHeaderComments(void);
void saveTools(void);
void saveLibrary(void);
void saveLogical(void);
void savePlacement(void);
void saveRoute(uint8_t detail);
void saveLinks(void);
void saveDelays(void);
void saveConstraints(void);
void saveTests(void);

/*
** Predicates of the block-saving support, on the current design.
**   lsIsCellUsed: the cell counts as used for saving (the place section's rule).
**   lsFindZebNet: the ZebNet whose original net is the net, or -1.
**   lsNetOutsideBlankZone: no port of the net lies on a blank-zone cell.
**   lsNetLeavesBlankZone: some port of the net lies on a cell outside it.
**   lsCountCellZebNets: the cell's ports whose net has a ZebNet.
**   lsCountOutsideLoads: over the cell's connected ports, the ports of their
**     nets on other cells outside the blank zone.
**   lsPortInBlock: the port's cell belongs to the block (user mode: in the
**     blank zone; saving a block: outside it).
**   lsRemoveStaleZebAreas: the area that begins at an unused logic cell
**     outside the blank zone is unmarked and destroyed.
*/
bool lsIsCellUsed(uint16_t cell);
int64_t lsFindZebNet(uint32_t net);
bool lsNetOutsideBlankZone(uint32_t net);
bool lsNetLeavesBlankZone(uint32_t net);
uint32_t lsCountCellZebNets(uint16_t cell);
uint32_t lsCountOutsideLoads(uint16_t cell);
bool lsPortInBlock(uint32_t port);
void lsRemoveStaleZebAreas(void);

#endif /* LS_LSSAVE_H */
