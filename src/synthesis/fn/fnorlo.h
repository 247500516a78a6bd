/*
** fnorlo.h -- the fragment netlisters of the later device families: the
** bidirectional cell with its registers and multiplexers, the arithmetic
** block, the clock, PLL, I/O control and hard-block cells, and the pre-
** and post-packing runs.
**
** The runs follow those of the first families (fnprepk.h, fnpostpk.h)
** with their own recovery points (fn/fnprepkorlo, fn/fnpostpkorlo) and
** top block, the later families' pad cells (BIDIR, CLOCK, IOCONTROL,
** PLLOUTPAD, PLLRSTPAD, HWCLOCK, PLLINPAD) and builders.  Before packing a
** used PLLMUX gate raises "Bad gate type in netlist." and ends the run;
** after packing it is a FRAG_PLL_MUX mini-mux.
*/
#ifndef FN_FNORLO_H
#define FN_FNORLO_H

#include <cstdint>

int fnRunPrePackNetlisterOrlo(bool showProgress);
int fnRunPostPackNetlisterOrlo(uint8_t delayMode, bool computeDelays, bool showProgress);

/*
** The bidirectional cell: the reset OR of IQR and GRST, the clock select,
** the output path (register, output mux, enable register and mux, the
** slew driver onto the pad) when the output is used, the input path (pad
** or reference buffer, input mux, IZ buffer, input register) when the
** input is used.
*/
void buildFragBidirOrlo(uint16_t gate);
uint32_t buildFragEnReg(uint16_t gate, uint32_t inType, uint32_t enableType, uint32_t dataType, uint32_t resetType,
                        uint32_t clockType, uint32_t outType, uint32_t regMfragType, uint32_t muxMfragType,
                        uint32_t inNLNet, uint32_t resetNLNet, uint32_t clockNLNet);
uint32_t buildFragOutReg(uint16_t gate, uint32_t regMfragType, uint32_t clockNLNet, uint32_t dataNLNet,
                         uint32_t resetNLNet, uint32_t dataType, uint32_t setType, uint32_t outType);
bool fnBidirOutputUsedOrlo(uint16_t gate);
bool fnBidirInputUsedOrlo(uint16_t gate);

/* The arithmetic block: decoder, multiplier, adder, per-bit buffers,
   operand muxes, accumulator flip-flops and output muxes. */
void buildFragMulvane(uint16_t gate);

/* Hard blocks after packing: SERDES (its "_hwclksel" control inputs
   joined as the clock they choose) and the processor blocks. */
void buildFragSerdes(uint16_t cell, uint32_t mfragType);
void buildFragMips(uint16_t cell, uint32_t mfragType);
void buildFragPllMux(uint16_t cell);

#endif /* FN_FNORLO_H */
