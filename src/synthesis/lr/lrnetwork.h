/*
** lrnetwork.h -- the optimizer network's module words and its first
** constructors.
**
** The module words hold for one run, from the optimizer's start (lrInit) to
** its end (lrClose): the debug mask, the table from chip-database nets to
** optimizer nets, the placement grid of cells by column and row, the buffer
** of the net-name builder and the converter's work arrays.  The
** constructors take a record from the store (free list first) and set the
** fields they are about.
*/
#ifndef LR_LRNETWORK_H
#define LR_LRNETWORK_H

#include <cstdint>
#include <vector>

#include "lr/lrstore.h"

/* Module words of a run. */
#define LR_GRID_NONE 0xFFFFu                 /* grid position without a logic cell */
extern uint32_t lrDebugMask;                /* debug bits, 0 unless set at the start */
extern uint16_t lrNetLookup;                /* table: chip-database net id -> optimizer net */
extern std::vector<uint16_t> lrGrid;        /* cell per (column, row), row-major */
extern uint16_t lrGridLastRow;              /* last row of the grid */
extern uint16_t lrGridLastCol;              /* last column of the grid */
extern std::vector<char> lrNameBuf;         /* buffer of the net-name builder */

/* Converter work arrays: term and literal nodes, 42 entries at the start,
   growing by half their size when full. */
#define LR_CONV_START 42 /* entries of each work array after lrInitConv */
extern std::vector<uint32_t> lrConvTerms;   /* term nodes of sortTerms */
extern std::vector<uint32_t> lrConvLits;    /* literal nodes of simplifyTerm */

/*
** Converter start and end.
**   lrInitConv: allocate both work arrays with 42 entries.
**   lrCloseConv: release them.
*/
void lrInitConv(void);
void lrCloseConv(void);

/* Net suffix kinds (Net Suffix). */
#define LR_SUFFIX_INV 0  /* "INV" */
#define LR_SUFFIX_NONE 1 /* no suffix text */
#define LR_SUFFIX_OPT 2  /* "OPT" */
#define LR_SUFFIX_DUP 3  /* "DUP" */
#define LR_SUFFIX_BUF 4  /* "BUF" */

/*
** Constructors.
**   lrNewNet: a net of the chip-database net (may be none), its own basis
**     when basisFrom is none, else the basis of basisFrom; the suffix kind as
**     given, priority 0, no timing net, no hash entry, flag 8 clear, fanout
**     limit the constraint file's (cfGlobalFanoutLimit).
**   lrNewSym: a symbol with the next running Id, bound to the net (the
**     net's symbol) unless the net is none.
**   lrSetNewNetFields: the fields lrNewNet sets, on a net whose fields
**     are its defaults.
*/
uint32_t lrNewNet(uint32_t dbNet, uint32_t basisFrom, uint32_t suffix);
uint32_t lrNewSym(uint32_t net);
void lrSetNewNetFields(uint32_t net, uint32_t dbNet, uint32_t basisFrom, uint32_t suffix);

/* The symbol class's create under the name the equation code knows it by:
   the same record store operation as lrCreateSym. */
inline uint32_t lrZizuvaZad(void) { return lrCreateSym(); }

/*
** Operators and equations.  Operator types: 0 literal, 1 OR, 2 XOR, 3 AND.
**   lrNewOp: an operator of the type and inversion, no children, no owner.
**   lrNewLitOp: a literal operator on the symbol (a symbol of none ends the
**     program through the assertion report "lrtSymExists(sym)").
**   lrNewEqu: the equation of the symbol over the tree op: one literal per
**     distinct symbol (the first occurrence's inversion), NumOps the nodes,
**     NumLits the literals on symbols other than the two constants.
**   lrRecollectEquLits: release the literals and collect them again.
**   lrAppendOpOp: put a child last among the operator's children.
*/
#define LR_OP_LIT 0 /* literal: refers to a symbol */
#define LR_OP_OR 1  /* OR of the children */
#define LR_OP_XOR 2 /* XOR of the children */
#define LR_OP_AND 3 /* AND of the children */
uint32_t lrNewOp(uint32_t type, uint8_t inv);
uint32_t lrNewLitOp(uint32_t sym, uint8_t inv);
uint32_t lrNewEqu(uint32_t sym, uint32_t op);
void lrRecollectEquLits(uint32_t equ);
void lrAppendOpOp(uint32_t op, uint32_t child);

/*
** Further constructors and lookups.
**   lrNewCell: a cell of the master-cell type, not fixed, no unbonded site,
**     usage 0, no chip-database cell, no blocks.
**   lrNewNode: a Node record with no buffer port.
**   lrFreeOpTree: release an operator tree, children first.
**   lrqPortBlockType: the block's first input port of the type, else its
**     first output port of it, else none.
**   lrqLitEquSym: the equation's first literal on the symbol, else none.
**   lrqSelEquSym: the equation's first select term with a literal on the
**     symbol, else none.
*/
uint16_t lrNewCell(uint32_t type);
uint32_t lrNewNode(void);
void lrFreeOpTree(uint32_t op);
uint32_t lrqPortBlockType(uint32_t block, uint32_t type);
uint32_t lrqLitEquSym(uint32_t equ, uint32_t sym);
uint32_t lrqSelEquSym(uint32_t equ, uint32_t sym);

/*
** The net a port is on, as a load or as a driver (one field serves both
** lists).
*/
inline uint32_t lroNetPort(uint32_t port) { return lroNetInPort(port); }

/*
** Blocks and ports.
**   lrNewBlock: a block of the master-cell type with the usage; no
**     chip-database block, flag 8 clear, don't-touch bits 0, no register
**     blocks of a pad.
**   lrNewPort: a port of the master-port type on the block for the
**     chip-database terminal (may be none); no chip-database or timing
**     port, arrival and departure 0, on no net.  Its master port's
**     direction makes it an input (Flags 0x02, front of the block's input
**     ports), an output (0x04, front of the output ports) or both; a
**     two-way pad port takes the direction its pad gate is used in (IE, the
**     input side's loads and registers, by family), and may be neither.
**   lrNewUnlinkedPort: the same port with the same fields and flags, on
**     no block's lists.
**   lrSetNewPortFields: the fields and flags lrNewPort sets, on a port
**     whose fields are its defaults.
**   lrqPortMport: the chip-database master port of a port: for the generic
**     hard-block types (the serial-link block's, ZEBXCLKIN..ZEBIN and
**     ZEBOUTPUT..ZEBBIPUT of the embedded block) the one suggested
**     by its terminal's master terminal, else the indexed master port of
**     its type.
**   lrqPortCellType: the first port of the type over the cell's blocks in
**     list order (lrqPortBlockType), else none.
*/
uint32_t lrNewBlock(uint32_t type, uint16_t usage);
uint32_t lrNewPort(uint32_t block, uint32_t type, uint32_t dbTerm);
uint32_t lrNewUnlinkedPort(uint32_t type, uint32_t dbTerm);
void lrSetNewPortFields(uint32_t port, uint32_t type, uint32_t dbTerm);
uint16_t lrqPortMport(uint32_t port);
uint32_t lrqPortCellType(uint16_t cell, uint32_t type);

/*
** Timing trails, merge maps and covers.
**   lrNewTrail: an arc from fromPort to toPort with the delay (not below
**     0), in front of fromPort's post trails and toPort's pre trails.
**   lrqMapBlocksType: the first of toBlock's input maps of the type that
**     comes from fromBlock, else none.
**   lrNewMap: that map when there is one, else a new one in front of
**     fromBlock's output maps and toBlock's input maps with the source and
**     destination ports, which must be on one net.
**   lrNewCover: a cover of the usage, time cost -1.0, no block links.
**   lrNewCPort: a cover port of the master-port type on the net with the
**     inversion: the cover's output port when the type's master port is an
**     output, else in front of its input ports.
**   lrNewCobl: a link of the block and the cover, in front of both lists;
**     the cover's NumCobls counts it.
*/
uint32_t lrNewTrail(uint32_t fromPort, uint32_t toPort, float delay);
uint32_t lrqMapBlocksType(uint32_t fromBlock, uint32_t toBlock, uint32_t type);
uint32_t lrNewMap(uint32_t type, uint32_t fromBlock, uint32_t toBlock, uint32_t sourcePort, uint32_t destPort);
uint32_t lrNewCover(uint16_t usage);
uint32_t lrNewCPort(uint32_t cover, uint32_t net, uint32_t type, uint8_t inv);
uint32_t lrNewCobl(uint32_t block, uint32_t cover);

/* Running number of the next symbol, over the whole process. */
extern uint32_t lrSymCounter;

#endif /* LR_LRNETWORK_H */
