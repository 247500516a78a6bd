/*
** fnprepk.h -- the pre-packing fragment netlister of the first device
** families: the placed design, before packing, as a fragment netlist.
**
** A run fills the current fragment netlist (fnNetlist, which the caller
** makes current and sets up with fnInitNetlist): one top block named after
** the design (the netlist's root, the parent of every instance), one top
** master port per pad gate whose pad terminal carries a real net, one
** netlist net per design net (NetVcc and NetGnd those of design VCC and
** GND), and the fragment instances of every used gate by its master cell.
** A second run into the same netlist adds to what is there.
**
** Builders by master-cell type: LOGIC buildFragLogic, BIDIR
** buildFragBidir, INPUT buildFragInput, CLOCK buildFragClock, RAM
** buildFragRam, ZEBXIN and ZEBXOUT buildFragXin, ZEB buildFragZeb, and a
** single buffer for HSCK (FRAG_HS), CLOCKB (FRAG_IC) and ZEBXCLKIN
** (FRAG_EXCLKIN) when its output carries a real net; other cells none.
** The I/O builders follow the logic cell's split wiring (fnSplitLogicCell):
** on a split cell the pad drives the internal node IZI, buffered to IZ
** only when IZ is used, and feeds the input register.
*/
#ifndef FN_FNPREPK_H
#define FN_FNPREPK_H

#include <cstdint>

/* The run sets fnTopBlock (fnfrag.h) to the top block it makes. */

/*
** The whole run: status "Fragment-Level Netlister begin...", then, under a
** recovery point (fn/fnprepk), the top block and ports, the nets and the
** gates (progress 1, 2, ... after each used gate when asked); with the
** abort flag clear the dump when bit 2 of the netlister's Debug option is
** set and "Fragment-Level Netlister complete", else "Fragment-Level
** Netlister aborted!".  Returns 0 after a normal run, 1 when an error
** unwound to the recovery point (no closing status then).
*/
int fnRunPrePackNetlister(bool showProgress);

/* The debug dump of the fragment instances under the netlist's root. */
void fnDumpFragNetlist(void);

/* Block builders (each of a used gate). */
void buildFragBidir(uint16_t gate);
void buildFragInput(uint16_t gate);
void buildFragClock(uint16_t gate);
uint32_t buildFragPadIn(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType,
                        uint32_t internalType, uint32_t regOutType);
uint32_t buildFragInReg(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType,
                        uint32_t resetType, uint32_t clockType, uint32_t outType, uint32_t inNLNet);
bool bidirOutputUsed(uint16_t gate);
void buildFragXin(uint16_t gate, uint32_t mfragType, uint32_t inType, uint32_t outType);
void buildFragZeb(uint16_t gate);

#endif /* FN_FNPREPK_H */
