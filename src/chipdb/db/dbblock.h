/*
** dbblock.h -- questions about the hard blocks beside the logic array: the
** serial-link block (SERDES, master-cell type 29), the processor blocks
** (MIPS, MIPS2), the PLLs and their pads, and the embedded blocks with their
** interface cells and embedded pads.
**
** The port names of these blocks carry meaning ("_txclk", "_hwclk",
** "pad_Ch3_n"), so several tests work on names; the substring tests are
** case-sensitive, the pad-cell names compare without regard to case.
** Master-port types 1 (zebxxclkpad) and 8 (zebxxbidir) are the pad ports of
** the SERDES and processor blocks, 6 their clock output, 7 their clock
** input.
*/
#ifndef DB_DBBLOCK_H
#define DB_DBBLOCK_H

#include <cstdint>

/* Pad master ports of the SERDES and processor blocks and their names.
   The master-port results are none (0xFFFF) when there is none. */
uint16_t dbqSerdesPadMport(int32_t cell);
uint16_t dbqPadMportMips(uint16_t cell);
uint16_t dbqPadMportCell(uint16_t cell);
/* Names: a static text, empty when there is none. */
const char *dbgSerdesPadName(uint16_t cell);
const char *dbgMipsPadName(uint16_t cell);
/* Channel of a SERDES master port by its name: "Ch0".."Ch7" 0..7, "ClkA" 8,
   "ClkB" 9; 65535 when none occurs.  The first argument is not used. */
uint16_t dbgSerdesMportChannel(uint32_t unused, uint16_t mport);

/* Name tests. */
bool dbtNameIsTxClk(const char *name);
bool dbtNameIsHwClk(const char *name);
bool dbtNameIsHwClkSel(const char *name);
bool dbtNameIsOtherClk(const char *name);
bool dbtTermIsTxClk(uint32_t term);
bool dbtTermIsHwClk(uint32_t term);

/* Master-port tests. */
bool dbtMportIsSerdesIn(uint16_t mport);
bool dbtMportIsSerdesOut(uint16_t mport);
bool dbtMportIsMipsOut(uint16_t mport);
bool dbtMportIsMipsClkIn(uint16_t mport);
bool dbtMportIsMipsPllLock(uint16_t mport);
bool dbtMportIsMipsPadOrClk(uint16_t mport);
bool dbtMportIsMipsPLLCfg(uint16_t mport);
bool dbtMportIsPLLCfg(uint16_t mport);
bool dbtMportIsZebXInOutput(uint16_t mport);
bool dbtMportIsZebXOutInput(uint16_t mport);
bool dbtMportIsZebxxInInput(uint16_t mport);
bool dbtMportIsZebxxOutOutput(uint16_t mport);
bool dbtMportIsHardBlockMport(uint16_t mport);
bool dbtPortIsHardBlockPort(uint32_t port);

/* Cell tests; false for none. */
bool dbtCellIsZebPad(uint16_t cell);
bool dbtCellIsZeb(uint16_t cell);
bool dbtCellIsZebxxPad(uint16_t cell);
bool dbtCellIsSerdesOrZebxx(uint16_t cell);

/* Block clock nets and terminals. */
uint32_t dbqUNetSerdesPortName(const char *portName);
bool dbtNetIsSerdesTxClk(uint32_t net);
bool dbtNetIsHwClk(uint32_t net);
bool dbtNetDrivenBySerdesClkOut(uint32_t net);
bool dbtNetHasMipsClkOutTerm(uint32_t net);
uint32_t dbqTermThroughZebxxPad(uint32_t term);
uint32_t dbqZebxxPadTermOfNet(uint32_t term);
bool dbtTermIsMipsClkIn(uint32_t term);

/* PLLs and their pads; gate results are none (65535) when there is none. */
uint16_t dbqPLLGateInputGate(uint16_t gate);
uint16_t dbqPLLGateRstPadGate(uint16_t gate);
uint16_t dbqPLLGateOutPadGate(uint16_t gate);
uint16_t dbqPadGatePLLGate(uint16_t gate);
bool dbtPadGateFeedsPLL(uint16_t gate);
/* Master-cell type of the pads that feed the PLLs: CLOCK, BIDIR or PLLINPAD. */
uint32_t dbGetPllClkMcellType(void);

/* Net name shown for a cell: a static text, empty when there is none. */
const char *dbgCellNetName(uint16_t cell);
const char *dbgCellVmapPortName(uint16_t cell);
const char *findPhysicalCellNetName(uint16_t cell);
const char *findFixedGateCellNetName(uint16_t cell);

#endif /* DB_DBBLOCK_H */
