/*
** lrkxr.h -- high-fanout reduction on the first family: logic replication
** into the spare outputs of a logic cell, the merge of copies that the
** chip database already holds, and the bookkeeping both share with the
** AND_BUFF fanout buffers (lrandbuf.h).
**
** A copied gate is named "<gate>_KXRGate<k>", a copied net
** "<net>_<suffix><k>", k the smallest number from 1 whose name is free.
** Each copy of a net is paired with its source in a replicated-net record
** of the chip database (RNet); each input terminal of a copied gate is
** paired with the matching terminal of the source in an LRT record, so
** that a load and its copy move between nets together.  When the step
** fails, every copy is folded back into its source and the buffers are
** removed.
**
** Terms used below.  An excluded block is fixed, has a don't-touch bit,
** belongs to a firm embedded block or is no logic block; a special net has
** a Flags bit of 0x955 (copies carry 0x800); a clock-class net has a
** chip-database net of clock class 1 to 5.  The twins of a cell: NZ and OZ
** (the two muxes), QZ and Q2Z (the two flip-flops).
*/
#ifndef LR_LRKXR_H
#define LR_LRKXR_H

#include <cstdint>

#define LR_NF_COPY 0x800u    /* Net Flags: a copy made by the reduction */
#define LR_NF_SPECIAL 0x955u /* Net Flags: never reduced */

/* The replication report file: closed by a failed step when open. */
extern uint16_t lrKxrReportFile;

/*
** The step.  lrReduceHighFanout: on family type 1 when "LogicReplication"
** or "InsertAND_BUFF2_3" (section "logic optimizer") is set: the old RNet
** records dropped, the merge and replication passes ("LogicReplication"
** 1), the AND_BUFF insertion (goal "Speed" and "InsertAND_BUFF2_3" 1), the
** totals logged and the pre-pack netlister run when anything was made or
** "RunFragSim" (section "Debug") is set.  An error inside folds the copies
** back, removes the buffers and reports "High FanOut Reduction
** aborted....".
*/
void lrReduceHighFanout(void);

/*
** Copies.
**   lrNewReplicaGate: a copy of the terminal's gate (its marks, cell and
**     firm block copied), a terminal per terminal of the source, the inputs
**     on the source's nets with an LRT record each; returns the copy's
**     output terminal, on no net.
**   lrNewReplicaNet: an optimizer net of a new chip-database net copying
**     the net's (flags, fanout limit, priority, heap entry, timing net),
**     Flags 0x800 set; entered in the net lookup, with a symbol.
**   splitNetFanOuts: the first n / divisor load terminals of from's
**     chip-database net (n the loads that are not copy terminals), each with
**     its partner, move to to's chip-database net with their load ports.
**   lrqReplicaPort: the driver port of the first copy of the block's gate
**     when it computes the same (same usage, the block's input nets among
**     its own); none otherwise, with a warning when a second copy exists.
**   lrMergeReplicaPairs: every RNet pair whose copy shares its source's
**     block folded back (loads and terminals to the source net, the copy
**     gate, port and nets destroyed); the number folded.
*/
uint32_t lrNewReplicaGate(uint32_t term);
uint32_t lrNewReplicaNet(uint32_t net, const char *suffix);
void splitNetFanOuts(uint32_t from, uint32_t to, uint16_t divisor);
uint32_t lrqReplicaPort(uint32_t block);
uint16_t lrMergeReplicaPairs(void);

/*
** Terminal pairs (LRT records, searched from the first record, OrigTerm
** before RepTerm in each; the first record naming the terminal decides).
**   lrqTermPartner: the other terminal of that record, none without one.
**   lrtTermIsReplica: that record names the terminal as its RepTerm.
*/
uint32_t lrqTermPartner(uint32_t term);
bool lrtTermIsReplica(uint32_t term);

/*
** Tests shared with the buffers.
**   lrtBlockExcluded, lrtNetSpecial, lrtNetClockClass: see above.
**   lrNumBlockOutputs: the block's Q2Z, QZ, OZ, AZ, FZ and NZ outputs; any
**     other output is warned about (" lrBlock have %s outPort") and not
**     counted; a block with none ends the program ("count").
*/
bool lrtBlockExcluded(uint32_t block);
bool lrtNetSpecial(uint32_t net);
bool lrtNetClockClass(uint32_t net);
uint16_t lrNumBlockOutputs(uint32_t block);

/*
** Replication into spare cell resources.
**   lrMergeReplicas: each block whose gate has a copy computing the same in
**     another block takes the copy onto its free twin output (tried NZ into
**     OZ, OZ into NZ, QZ into Q2Z, Q2Z into QZ); each AND_BUFF block draws
**     in the logic driving its F1 input.  The number of folds.
**   lrReplicateHighFanoutNets: each net at or above its fanout limit whose
**     driver has a free twin (tried Q2Z into QZ, QZ into Q2Z, NZ into OZ, OZ
**     into NZ) gets a copy of its driving gate there, half of its loads
**     moving to the copy's net.  The number of copies.
**   lrDrawInFfData: the logic feeding the flip-flop block's D1 or E1 input
**     from a block of one output drawn onto the block's N mux.
*/
uint16_t lrMergeReplicas(void);
uint16_t lrReplicateHighFanoutNets(void);
void lrDrawInFfData(uint32_t block);

/*
** Debug and lookups no step uses.
**   lrDumpNetEqus: "Net %d ::Block %d\n" and the equation, for every net
**     with an equation.
**   lrqMtermSuggMportName: the master port of the master terminal's first
**     suggestion of that name, none without one.
*/
void lrDumpNetEqus(void);
uint16_t lrqMtermSuggMportName(uint16_t mterm, const char *name);

#endif /* LR_LRKXR_H */
