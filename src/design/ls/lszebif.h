/*
** lszebif.h -- the interfaces of a firm embedded block after a load: the
** chip file records nets on the block's own ports, the silicon reaches
** them through interface buffer cells beside the block and, for its pad
** ports, straight from the pads.  The load rewrites the netlist to match.
**
** Master-cell types: 11 ZEBXIN, 12 ZEBXOUT, 20 ZEBXCLKIN (buffers), 13 the
** block.  Master ports of the block: ZEBIN, ZEBOUT and ZEBXCLKOUT on the
** fabric side; ZEBOUTPUT, ZEBINPUT and ZEBBIPUT on the pad side
** (DB_MPORT_ZEB_* of db/dbmports.h).  Each ZebInterface record pairs a block port with the
** buffer port at the same place.
*/
#ifndef LS_LSZEBIF_H
#define LS_LSZEBIF_H

#include <cstdint>

/*
** After the parse, on a part that can carry a firm block.
**   laBuildZebBufferMgates: the buffer gate types "MGATEZEBXIN",
**     "MGATEZEBXOUT", "MGATEZEBXCLKIN" on their master cells.
**   laConnectZebInterfaces: every net on a fabric-side block port goes
**     through a buffer gate (attachNetToIFBuf), every pad-side one
**     bypasses its pad gate (laBypassPadGate).  A block port without an
**     interface, a buffer cell of the wrong kind and an unknown block port
**     end the program.
**   lsConnectZebInterfaces: both, when the buffer gate types are not there
**     yet.
*/
void laBuildZebBufferMgates(void);
void laConnectZebInterfaces(void);
void attachNetToIFBuf(uint16_t mport, uint32_t net, uint32_t term, uint32_t bufferPort);
void laBypassPadGate(uint32_t net, uint32_t blockTerm);
void lsConnectZebInterfaces(void);

/*
** Pad gates, as the bypass and the PLL pad merge know them.
**   lsTermSuggestsPadMport: the term's terminal suggests a pad-cell master
**     port of the part's family (the family-1 list or the others' list).
**   lsPadGateOutsideTerm: the first term of the pad gate, other than its
**     pad-side term, on a net not named "VCC" or "GND"; none when none is.
*/
bool lsTermSuggestsPadMport(uint32_t term);
uint32_t lsPadGateOutsideTerm(uint16_t pad, uint32_t padTerm);

/*
** At the end of the user design's logical section: block nets no user net
** took over, which nothing drives, tied to GND.
*/
void laTieUnusedZebInputs(void);

#endif /* LS_LSZEBIF_H */
