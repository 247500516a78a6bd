/*
** adinit.h -- the arrival/departure module for its caller: its settings,
** opening and closing, and the timing graph built from the caller's nets,
** blocks and ports (start and stop points, net and block arcs with their
** delays from the chip database's timing trails, loop cutting, pruning).
**
** Calling order of the logic optimizer: adInit; adBuildNet per net;
** adNewADBlock, adNewADPort and adAttachADNetADPort per block; per pass
** NetDelay of every load port, adInitConstraints, the calculation; at the
** end adFreeGraph and adClose.
*/
#ifndef AD_ADINIT_H
#define AD_ADINIT_H

#include <cstdint>

/* Settings of the module (reset by adInit). */
extern uint16_t adDebug;                  /* debug flags; bit 0 the debug and status lines */
extern bool adPlacerMode;                 /* placer mode: quiet calculation, multiple clocks, multi-cycle */
extern bool adIgnoreTimeConstraints;      /* option "IgnoreTimeConstraints" of tool 15 */
extern uint16_t adVirtualClock;           /* clock the module made for an unconstrained design */
extern bool adHasUserClocks;              /* some clock of the design is user-defined */
extern bool adHasConstraints;             /* some user clock or pin-to-pin constraint exists */
extern bool adMultiCycleEnabled;          /* ini key "MultiCycle" of "placer" */
extern bool adCheckSetup;                 /* check mode: each set-up made again record by record and compared
                                             (set too by adInit when FENNIC_AD_CHECK_SETUP is set) */
extern uint32_t adSetupMismatches;        /* set-ups that differed in check mode */
extern uint32_t adKeptSetups;             /* set-ups that brought the one before up to date */
extern uint32_t adKeptTimesSetups;        /* those that brought its time objects up to date too */

#define AD_TOOL_SYSTEM 15 /* tool type holding "IgnoreTimeConstraints" */

/*
** Module life for the caller.
**   adInit: the settings stored, the module started and its chip-database
**     fields sized and cleared.
**   adBuildNet: a new ADNet standing for the net (none allowed).
**   adInitConstraints: the previous arcs, time objects and paths dropped,
**     the graph rebuilt from the ports as they stand.  The arcs are made,
**     cut and pruned as plain values and only those that survive become
**     trails, in the order and with the cuts the record-by-record steps
**     below would give (adgraph.cpp); a port whose start and stop flags
**     follow from its master and netlist ports alone takes them from the
**     set-up before when those are unchanged.  After a set-up that cut no
**     loop the next brings the kept graph up to date instead (adkept.cpp):
**     the arcs of the nets and blocks whose ports changed are made again,
**     and which arcs survive is worked out again only where a change can
**     reach; a change that reaches a combinational loop, or that touches
**     most ports, makes the whole graph again.  The time objects likewise
**     where the design has one user clock and nothing that makes the clock
**     walks depend on their order (adclock.cpp), else they are set up
**     again whole.  The debug lines (adDebug bit 0) name the trails the
**     build that runs makes.
**   adFreeGraph: every block, net and path destroyed; the module stays open.
**   adClose: "AD Close...", the module stopped.
*/
void adInit(uint16_t debugFlags, bool placerMode);
/*
** Change notes.  adTrackChanges(true): the caller notes every port whose
** fields it sets or whose net it changes between two set-ups
** (adNotePortChanged); the module's own constructors and destroys note
** theirs (adNotePortMade, adNotePortGone).  adInitConstraints then looks
** only at the ports noted instead of every port (check mode also checks
** that no change went without a note).  Off after adInit.
*/
void adTrackChanges(bool on);
void adNotePortChanged(uint32_t port);
void adNotePortMade(uint32_t port);
void adNotePortGone(uint32_t port);
uint32_t adBuildNet(uint32_t dbnet);
void adInitConstraints(void);
void adFreeGraph(void);
void adClose(void);

/*
** Graph steps (adInitConstraints runs them in this order).
**   adSetStartStopPoints: flags set by mport type, never cleared.
**   adBuildTrails: net arcs of every ADNet not on VCC or GND, then block
**     arcs of every ADBlock.
**   adBreakLoops: a combinational loop cut at the first port met again.
**   adPruneTrails: every arc on no start-to-stop path destroyed.
**   adReportLoops: "Loop detected at Net %s" where adBreakLoops would cut.
*/
void adSetStartStopPoints(void);
void adBuildTrails(void);
void adBuildNetTrails(uint32_t net);
void adBuildBlockTrails(uint32_t block);
void adBreakLoops(void);
void adReportLoops(void);
void adPruneTrails(void);

/*
** Further steps.
**   adGetBlockModeGrp: the mode group a cell-less block's own ports choose.
**   adGetBidirPadDelay: whether the registered-pad delay applies between
**     the input port and the pad port, and that delay.
**   adSetNetTrailDelays: every arc of the net takes NetDelay of its load.
**   adSetPortDirections: directions from the master ports (the pad's
**     from its IE net).
*/
uint32_t adGetBlockModeGrp(uint32_t block);
bool adGetBidirPadDelay(uint32_t inPort, uint32_t padPort, uint32_t modeGrp, float *delay);
void adSetNetTrailDelays(uint32_t net);
void adSetPortDirections(void);
void adClearADNetVisited(void);
void adClearADPortVisited(void);
void adClearTrailVisited(void);

#endif /* AD_ADINIT_H */
