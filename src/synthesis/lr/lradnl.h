/*
** lradnl.h -- the optimizer network's mirror in the arrival/departure
** timing analysis: a timing net for each optimizer net (on the net's
** chip-database net), a timing block with its timing ports for each block,
** and two tables leading back from timing nets and timing ports to the
** optimizer's (Net AdNet, Port AdPort the other way, none when unset).
**
** The mirror lives between lrBuildAdNetlist and lrFreeAdNetlist, inside one
** run of the timing analysis (adInit before, adClose after).  Between them
** single logic trees are removed and rebuilt as they are covered again.
*/
#ifndef LR_LRADNL_H
#define LR_LRADNL_H

#include <cstdint>

#include "db/dbmports.h" /* DB_MPORT_BIDIR_IP, the pad port of a bidirectional pad block */

#define LR_NF_CRITICAL_CHOSEN 0x200u /* Net Flags: already chosen as critical root */
#define LR_AD_NO_SLACK_START 1000.0f /* start of the lowest slack of lrWorstSlack */

/* Tables from timing ids to optimizer ids (hash-table ids, none 65535). */
extern uint16_t lrAdNetTable;
extern uint16_t lrAdPortTable;

/*
** The worst port of a timing run: its Ignore flag (set when no constraint
** reaches it) and its slack.
*/
struct lrCritSlack {
    uint8_t flag;
    float slack;
};

/*
** The mirror.
**   lrBuildAdNetlist: both tables, a timing net for every net, then a
**     timing block for every block.
**   lrFreeAdNetlist: the whole timing graph freed, both tables destroyed,
**     every AdNet and AdPort none.
**   lrBuildAdNet: the net's timing net made on its chip-database net and
**     entered.
**   lrBuildAdBlock: the block's timing block (no cell, the block's Type)
**     with a timing port for each port (inputs direction 1, outputs 2),
**     attached to the port's net's timing net; a pad port (IP) on both
**     lists gets one timing port of direction 3.  Returns the block.
**   lrqNetAdNet / lrqPortAdPort: the optimizer net or port of a timing id,
**     none when it is not in its table.
**   lrFreeAdTree / lrBuildAdTree: the timing records of one logic tree (its
**     root's and inner nets' driver blocks, its inner nets' timing nets)
**     removed or rebuilt; the root's and leaves' timing nets stay.
*/
void lrBuildAdNetlist(void);
void lrFreeAdNetlist(void);
void lrBuildAdNet(uint32_t net);
uint32_t lrBuildAdBlock(uint32_t block);
uint32_t lrqNetAdNet(uint32_t adNet);
uint32_t lrqPortAdPort(uint32_t adPort);
void lrFreeAdTree(uint32_t rNet);
void lrBuildAdTree(uint32_t rNet);

/*
** lrDropAdTree: lrFreeAdTree for a tree that covering has changed, whose
** new blocks and nets have no timing records yet: those are passed over.
** The blocks a cover realisation destroys lose their timing blocks this
** way first, so that no timing port of a destroyed block stays on a timing
** net or in the port table.
*/
void lrDropAdTree(uint32_t rNet);

/*
** Timing runs.
**   lrSetAdNetDelays: every load port's timing port gets its net's wire
**     delay (0 with zero set, else the estimate) as NetDelay; then the
**     constraints and arrival/departure data are built again.  A port
**     without timing port is skipped.
**   lrCompareSlack: -1, 0 or 1; equal flags compare the slacks, else the
**     one without the flag (a constrained port) ranks first.
**   lrFindCriticalRootNet: runs the analysis with the estimated delays and
**     returns the most critical root net that may be re-mapped and was not
**     chosen before (marked chosen unless it is a constant net), or none;
**     the record holds its worst port's flag and slack (0, 0.0 for none).
**   lrWorstSlack: runs the analysis without wire delays; the lowest slack
**     of all ports (from 1000.0).
**   lrAdnlNop: does nothing; ends every timing run here.
*/
void lrSetAdNetDelays(bool zero);
int lrCompareSlack(uint8_t flagA, float slackA, uint8_t flagB, float slackB);
uint32_t lrFindCriticalRootNet(lrCritSlack *crit);
float lrWorstSlack(void);
void lrAdnlNop(void);

#endif /* LR_LRADNL_H */
