/*
** tm.h -- the technology mapper: the pre-packing fragment netlist of a
** first-family design mapped by the mapping library onto logic and pad
** cells, written back into the chip database as placement blocks.
**
** The mapper's netlist (tminit.cpp): one library symbol per netlist net
** (its DbNet the design net of the net's signal), one AND, N, O or M
** fragment per logic primitive, one flip-flop fragment per P_FF instance,
** and one pad fragment per used pad gate, whose instances are grouped by
** gate through NLInst.NextTm.  The don't-touch mark given to logic
** fragments is the instance's unless the optimizer's IgnorePack option is
** set.
**
** The write-back (tmwrite.cpp): every library cell becomes one or two
** blocks of its master cell (usage 107 a whole logic cell, 99 without the
** flip-flop, 66 the F gate with the N stage, 1 the A gate, 2 the F gate,
** 128 a pad), with a block port for every cell port on a symbol other than
** the constant its master port is tied to anyway; fixed cells go into the
** device cell of their gate; pad and flip-flop blocks join the terminal of
** their gate; nets whose gate was mapped in negative phase are marked
** Inverted.
**
** The driver (tm.cpp): tmTechMap maps under its own error frame and
** reports only through utAbortFlag; tmRestore undoes a mapping; the
** install call puts both into the optimizer's flow slots.
*/
#ifndef TM_TM_H
#define TM_TM_H

#include <cstdint>

#include "wt/wtobj.h"

/* The mapper's netlist. */
void tmBuildLogic(uint16_t netlist);
void tmBuildFFsAndPads(uint16_t netlist);
wtSym *tmNetSym(uint32_t nlNet, uint16_t netlist);
void buildAnd(uint32_t portZ);
void buildNz(uint32_t portZ);
void buildOzEqu(uint32_t portZ);
void buildFF(uint32_t inst);

/* The write-back. */
bool tmWriteBack(void);
void tmWriteCell(wtCell *cell, uint16_t dbCell);
void tmWriteLogicCell(wtCell *cell, uint16_t dbCell);
uint16_t tmBuildBlock(wtCell *cell, uint32_t mcellType, uint16_t usage, uint16_t dbCell);
uint32_t wtPortTypeToDbPortType(uint32_t type);
uint16_t getUsage(uint32_t mportType);
void assignBlockGate(uint16_t block, uint16_t gate);
void buildICellBlock(wtCell *cell, uint16_t dbCell);
void writeNetInversions(void);

/* The driver. */
void tmTechMap(void);
void tmRestore(void);
bool tmProgress(uint16_t percent);

/* Puts tmTechMap, tmRestore, the re-optimizer's l1Reoptimize and the packer's
   pkMain and pkRestore into the optimizer's flow slots, and the speed pass into the re-optimizer's. */
void tmInstallMapper(void);

#endif /* TM_TM_H */
