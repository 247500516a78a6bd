/*
** vrhwclock.h -- clock pad and hardwired-clock transforms.
**
** A pad gate's gate type must belong to the master cell of the cell it is
** placed on: a CLOCK pad gate placed on a ZEB-only clock pad (CLOCKB) is
** rebuilt on a "CLK2CLKB" gate type of that cell.  On the first Orlend
** generation a clock reaches its loads through the global clock network
** or through a hardwired clock, each with its own inputs: the moves here
** shift a clock net's loads between the regular and the hardwired clock
** inputs and set the select input that chooses between them, retyping a
** CLOCK pad to a HWCLOCK gate type ("CLK2HWCLK") or back ("CLOCK").
*/
#ifndef VR_VRHWCLOCK_H
#define VR_VRHWCLOCK_H

#include <cstdint>

/*
** Clock input pairs of the load cells: the regular input, the hardwired
** input and the select input with the select value of each (the tie net
** of the input's type).  The SERDES cell's pairs go by channel name
** ("Ch0".."Ch7", "ClkA", "ClkB") with "_txclk", "_hwclk", "_hwclksel".
*/
struct vrClockPairRow {
    uint32_t mcellType;    /* DB_MCELL_* of the load */
    uint32_t regularType;  /* master-port type of the regular clock input */
    const char *regular;   /* its name */
    uint32_t hwType;       /* master-port type of the hardwired clock input */
    const char *hw;        /* its name */
    const char *select;    /* select input */
};
extern const vrClockPairRow vrClockPairRows[4];
/* The channel name of a SERDES channel number (0..9); null beyond. */
const char *vrSerdesChannelName(uint16_t channel);

/*
** vrConvertClockbPads: vrConvertToClockbPad for every used gate placed on
**   a CLOCKB cell.
** vrConvertToClockbPad: a CLOCK pad gate's clock loads leave its hi-drive
**   net (warning "NWarning: Clock inputs moved from hi-drive net .%s to
**   clock net .%s"); a new fixed gate of the same name on a "CLK2CLKB" type
**   takes its connections and its place on the cell ("INote: Gate .%s
**   converted from regular clock pad to ZEB-only clock pad").  A pad whose
**   hi-drive output still has loads raises the error "Gate %s is using the
**   hi-drive network which is notavailable from the pin %s ..." (unwinds).
** vrBuildClockbMterms: the CLOCKB terminals of the gate's IC and IP.
** vrNewGateNamed: a used gate of the name and type without terminals.
*/
void vrConvertClockbPads(void);
bool vrConvertToClockbPad(uint16_t gate);
bool vrBuildClockbMterms(uint16_t mgate, uint16_t gate);
uint16_t vrNewGateNamed(const char *name, uint16_t mgate);

/*
** vrMoveToHwClock: the net's regular clock loads move to their hardwired
**   inputs (the regular input to its unconnected-input net, the select to
**   the hardwired value); a CLOCK driver takes a matching HWCLOCK gate type
**   (or a new "CLK2HWCLK" copy of its own), its placement block following.
** vrMoveFromHwClock: the reverse: hardwired loads are destroyed for their
**   regular inputs; a HWCLOCK driver takes a CLOCK gate type ("CLOCK").
** vrRetypeBlock: the block takes the gate's master cell, its block ports
**   the same-named master ports of it.
** vrMgatesMatch: the same number of terminals, each of the first found by
**   name in the second.
** vrFixHwClockSelects (family type 1): for every clock, hardwired clock and
**   PLL clock pad cell, the pad's and its PLL's clock nets moved to or from
**   the hardwired clock as the cell and the loads need; then
**   vrFixPll2Cells: the same for the PLLCK and PLLCK2 nets of each PLL2.
*/
void vrMoveToHwClock(uint16_t driver, uint32_t net);
void vrMoveFromHwClock(uint16_t driver, uint32_t net);
void vrRetypeBlock(uint16_t gate, uint16_t block);
bool vrMgatesMatch(uint16_t a, uint16_t b);
void vrFixHwClockSelects(void);
void vrFixPll2Cells(void);
void vrFixPll2Clocks(uint16_t gate, uint16_t cell);

#endif /* VR_VRHWCLOCK_H */
