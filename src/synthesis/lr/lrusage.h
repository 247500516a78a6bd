/*
** lrusage.h -- fragment usages of the optimizer's ports, blocks and cells.
**
** The usage of a logic block's output port is the set of fragments its
** signal passes through: AZ the A gate, FZ the F gate, NZ the N mux and
** the F gate when the N mux's equation reads FZ, OZ the O mux and the
** fragments of AZ, FZ and NZ that its equation reads, QZ the flip-flop and,
** when it is clocked by a real net, the O usage; Q2Z likewise on the first
** family's second flip-flop.  The equations are taken with the block's own
** AZ, FZ, NZ and OZ outputs as literals of their nets (temporary ports and
** nets stand in for the outputs the block lacks, and are gone afterwards).
** A block's usage is the OR of its ports' fragments; its inputs of unused
** fragments are removed; a cell's usage is the OR of its blocks'.  The
** moves of AND gates between the A and F gates and of ports between blocks
** are those of lrbuild.h.
*/
#ifndef LR_LRUSAGE_H
#define LR_LRUSAGE_H

#include <cstdint>

/* The block's AZ, FZ, NZ, OZ and Q2Z output ports (none where the block
   has none and none was made), and the temporaries made for the rest. */
struct lrTempOutputs {
    uint32_t az = 0xFFFFFFFFu;
    uint32_t fz = 0xFFFFFFFFu;
    uint32_t nz = 0xFFFFFFFFu;
    uint32_t oz = 0xFFFFFFFFu;
    uint32_t q2z = 0xFFFFFFFFu;
    uint32_t temps[5] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}; /* made here */
    int numTemps = 0;
};

/* The most temporary outputs a block gets: AZ, FZ, NZ, OZ and Q2Z. */
#define LR_MAX_TEMP_OUTPUTS 5

/* How a kind of temporary output port is made: the port's terminal and
   the flags set and cleared on it, its net's chip-database net, suffix
   kind and the net flags cleared. */
struct lrTempKind {
    uint32_t dbTerm = 0xFFFFFFFFu;
    uint32_t dbNet = 0xFFFFFFFFu;
    uint32_t suffix = 1;
    uint8_t portFlagsOn = 0;
    uint8_t portFlagsOff = 0;
    uint16_t netFlagsOff = 0;
};

/*
** Usages.
**   buildTempOutputs: the block's output ports by type (Port Flags 0x80 on
**     the real ones, Net Flags 0x400 on their nets), with a temporary port
**     on a new net with a symbol for each of AZ, FZ, NZ, OZ (and Q2Z on
**     family type 1) it lacks; an output port of another type than these
**     and QZ ends the program.
**   lrSetLogicOutPortUsages / lrSetOrlendLogicOutPortUsages: the usages of
**     a logic block's output ports (other families / family type 1).
**   lrSetBlockUsage: the block's usage from its ports; inputs of fragments
**     it does not use removed (flip-flop controls kept while a flip-flop or
**     pad register is used).
**   lrSetBlockPortUsages: the output-port usages of a logic block, then
**     lrSetBlockUsage of any block.
**   lrUpdateUsages: lrSetBlockPortUsages of every block, then every cell's
**     usage from its blocks.  A block whose ports, their nets and symbols
**     and its usages are as its last working-out left them keeps its
**     usages without its equations being built again.
**   lrForgetUsages: no block taken as worked out (a run starts or ends).
**   lrCycleTempOutputs: the records that making temporary output ports
**     of the types (in that order) on a block, each on a new net with a
**     symbol, and destroying them again (each port, then its net) take
**     and give back, without the lists they pass through on the way: each
**     port, net and symbol is made with the fields it gets there and
**     released in the same order, so the free ids, the fields the records
**     are left with and the running symbol Id end as they would.
**   lrHoldTempRecords: from now on cycles only note what they take and
**     leave; lrReleaseTempRecords writes that into the store (nothing
**     while none is held).  Between the two no record of the port, net or
**     symbol class may be made or released other than by a cycle;
**     lrTempRecordsHeld holds for its scope.
*/
lrTempOutputs buildTempOutputs(uint32_t block);
void lrSetLogicOutPortUsages(uint32_t block);
void lrSetOrlendLogicOutPortUsages(uint32_t block);
void lrSetBlockUsage(uint32_t block);
void lrSetBlockPortUsages(uint32_t block);
void lrUpdateUsages(void);
void lrForgetUsages(void);
void lrCycleTempOutputs(const uint32_t *types, int count, const lrTempKind &kind);
void lrHoldTempRecords(void);
void lrReleaseTempRecords(void);
struct lrTempRecordsHeld {
    lrTempRecordsHeld() { lrHoldTempRecords(); }
    ~lrTempRecordsHeld() { lrReleaseTempRecords(); }
    lrTempRecordsHeld(const lrTempRecordsHeld &) = delete;
    lrTempRecordsHeld &operator=(const lrTempRecordsHeld &) = delete;
};

#endif /* LR_LRUSAGE_H */
