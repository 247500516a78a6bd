/*
** vrclocksel.h -- design preparation of the first Orlend generation:
** clock-select ties, unused hardware clock terminals and the dummy
** flip-flop nets of bidirectional pads.
**
** The cells of that family choose their clock source through a select
** input beside each clock input, and their bidirectional pads hold output
** and enable flip-flops that need a net even when the selects bypass them.
** The verifier run calls the three steps in the order dummy flip-flop
** nets, clock selects, (the clock-pad transform), unused clock terminals.
*/
#ifndef VR_VRCLOCKSEL_H
#define VR_VRCLOCKSEL_H

#include <cstdint>

/*
** vrSetClockSelects: on every net with one driver that is a clock buffer
**   output or a clock pad's clock output (NumOuts 1, NumClockbufIZs or
**   NumClockICs 1), every used gate's clock input gets its select input
**   (vrClockSelectName; made when missing) on the select net: the tie-off
**   net of the clock port's name on a SERDES cell, else that of the clock
**   port's type.  A select without a net after the logic optimizer is the
**   error "Clock select input not set in tech. mapped design."; one on
**   another net the error "Clock select input already set." (both unwind).
** vrTieUnusedClockTerms: every terminal without a net whose suggestion is
**   a hardware or dedicated clock (HWRCLK, HWWCLK, DCLK, HWCLK, or a name
**   with "_hwclk" but not "_hwclksel") is tied to GND and destroyed, so
**   the gate keeps no terminal for that input.
** vrAddDummyFlipFlopNets: a BIDIR gate (not a firm block gate of a user
**   firm design) whose OSEL is on GND gets its OUTFF terminal on a new net
**   "<IP net>_dummyOutFF", one whose ESEL is on GND its ENABLEFF on
**   "<IP net>_dummyEnableFF"; a pad without an IP net lends its gate's
**   name.
*/
void vrSetClockSelects(void);
void vrTieUnusedClockTerms(void);
void vrAddDummyFlipFlopNets(void);

/*
** The select input of a clock port on a master cell type, by the port's
** type (and, on a SERDES cell, its channel: "<channel>_hwclksel", held
** until the next call); null when the combination has none.
*/
const char *vrClockSelectName(uint32_t mcellType, uint16_t clockMport);

#endif /* VR_VRCLOCKSEL_H */
