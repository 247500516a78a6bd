/*
** adgraph.h -- inside the module: the timing graph's arcs and the phases
** that build it, shared by the three files that make a graph:
**   adgraph.cpp      the graph from plain arcs, in named phases (the build
**                    every set-up from nothing runs);
**   adkept.cpp       the kept graph and its update (a set-up after one that
**                    cut no loop), with the ports' change notes;
**   adreference.cpp  the record-by-record build and the check mode that
**                    compares a set-up with it.
** adinit.cpp runs them (adInitConstraints) and holds the start and stop
** points.
*/
#ifndef AD_ADGRAPH_H
#define AD_ADGRAPH_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ad/adddr.h"
#include "ad/admisc.h"
#include "dd/ddrutil.h"

/*
** One arc as a plain value: made in the order the trails of a whole build
** would be (net arcs by net, then block arcs by block).
*/
struct adArc {
    uint32_t from, to; /* ports */
    uint32_t net;      /* net of a net arc, AD_NONE for a block arc */
    float delay;       /* the trail's delay */
    uint32_t owner;    /* its net or block */
    uint32_t pos;      /* its place among the owner's arcs, in the order made */
};

/* An allocator that leaves the elements a vector grows by unset: an id
   array written whole before it is read is not zeroed first (zeroing a
   large one touched every page twice). */
template <class T> struct adUnsetAlloc : std::allocator<T> {
    template <class U> struct rebind {
        using other = adUnsetAlloc<U>;
    };
    adUnsetAlloc() = default;
    template <class U> adUnsetAlloc(const adUnsetAlloc<U> &) noexcept {}
    template <class U> void construct(U *p) noexcept { ::new ((void *)p) U; }
    template <class U, class... A> void construct(U *p, A &&...a) { ::new ((void *)p) U(std::forward<A>(a)...); }
};
using adIdArray = std::vector<uint32_t, adUnsetAlloc<uint32_t>>; /* grown unset */

/* Each port's arcs: those of port p at list[at[p]] .. list[at[p + 1] - 1],
   in the order made. */
struct adArcLists {
    std::vector<uint32_t> at;
    adIdArray list;
};

/* A supply net (VCC or GND): no arc starts or ends on it. */
bool adIsSupplyNet(uint32_t dbnet);

/* Each net arc of the net in the order the trails are made: every driver
   (direction 2 or 3) to every other load (direction 1 or 3), with the
   load's NetDelay. */
template <class Emit> void adEachNetArc(uint32_t net, Emit emit)
{
    for (uint32_t d = adfADNetADPort(net); d != AD_NONE; d = adnADNetADPort(d)) {
        if (adgADPortDirection(d) != AD_DIR_OUT && adgADPortDirection(d) != AD_DIR_BOTH) continue;
        for (uint32_t l = adfADNetADPort(net); l != AD_NONE; l = adnADNetADPort(l)) {
            if (l == d || (adgADPortDirection(l) != AD_DIR_IN && adgADPortDirection(l) != AD_DIR_BOTH)) continue;
            emit(d, l, adgADPortNetDelay(l));
        }
    }
}

/* Each block arc of the block in the order the trails are made (adarcs in
   adgraph.cpp): every output from every input not on a supply net that the
   chip database has a timing trail for, with that trail's delay. */
void adEachBlockArc(uint32_t block, void (*emit)(void *, uint32_t, uint32_t, float), void *ctx);
template <class Emit> void adEachBlockArcOf(uint32_t block, Emit emit)
{
    adEachBlockArc(
        block, [](void *c, uint32_t i, uint32_t o, float d) { (*static_cast<Emit *>(c))(i, o, d); }, &emit);
}

/* The arcs of one net, or of one block, appended as plain values. */
void adNetArcs(uint32_t n, std::vector<adArc> &arcs);
void adBlockArcs(uint32_t b, std::vector<adArc> &arcs);

/* The debug lines of a trail made for a net or a block arc. */
void adDebugNetTrail(uint32_t t, uint32_t net);
void adDebugBlockTrail(uint32_t t, uint32_t block);

/*
** Loop walk backward from a port: every arc entering it leads to a port
** S; a non-start S on a net of the current walk path closes a loop there,
** else S's net is walked once.  Cutting makes S a start and stop point;
** reporting writes the net instead.  The arcs entering a port are given
** by the graph (sources(port, visit) calls visit with each arc's source,
** in the order of the port's PreTrail list).  adLoopCuts counts the ports
** cut.
*/
extern uint32_t adLoopCuts;

template <class Sources> void adLoopWalk(uint32_t port, bool cut, const Sources &sources)
{
    sources(port, [&](uint32_t s) {
        if (adgADPortIsStartPoint(s)) return;
        uint32_t n = adoADNetADPort(s);
        if (!adtADNetExists(n)) return;
        if (adgADNetMarked(n)) {
            if (cut) {
                adsADPortIsStartPoint(s, 1);
                adsADPortIsStopPoint(s, 1);
                adLoopCuts++;
            } else {
                utLogDebug("Loop detected at Net %s", adNetName(adgADNetoNet(n)));
            }
        } else if (!adgADNetVisited(n)) {
            adsADNetVisited(n, 1);
            adsADNetMarked(n, 1);
            for (uint32_t d = adfADNetADPort(n); d != AD_NONE; d = adnADNetADPort(d))
                if (adgADPortDirection(d) == AD_DIR_OUT && !adgADPortIsStartPoint(d)) adLoopWalk(d, cut, sources);
            adsADNetMarked(n, 0);
        }
    });
}

template <class Sources> void adLoopWalks(bool cut, const Sources &sources)
{
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        uint32_t dir = adgADPortDirection(p);
        if (adgADPortIsStopPoint(p) && (dir == AD_DIR_OUT || dir == AD_DIR_BOTH)) adLoopWalk(p, cut, sources);
    }
}

/* The graph from plain arcs (adgraph.cpp): made whole, the surviving arcs
   trails, and kept for the next set-up when it cut no loop. */
void adBuildGraph(void);

/*
** The kept graph (adkept.cpp).
**   adKeepGraph: the graph just built kept (its arcs, the trails of those
**     that survive, which ports the pruning's walks went on from, the arcs
**     entering and leaving each port, taken over).
**   adForgetKeptGraph / adResetKeptGraph: nothing kept (the second also
**     forgets the change notes).
**   adKeptGraphValid: a kept graph stands for the next set-up.
**   adKeptTracking: change notes are on.
**   adSetNotedPointFlags: with notes, the flags of the ports noted and of
**     those whose flags are not fixed.
**   adUpdateKeptGraph: the kept graph brought up to the ports as they
**     stand; false when the whole graph must be made again (nothing of the
**     records changed then).  touched: the ports changed or whose trail
**     lists were linked again; gone: those destroyed since.
**   adClearNotes: the notes taken.
**   adKeptTakeRecordTrails: after check mode left the record-by-record
**     build, each kept arc takes the trail that stands for it.
*/
void adKeepGraph(const std::vector<adArc> &arcs, const std::vector<uint32_t> &trails,
                 const std::vector<uint8_t> &backReached, const std::vector<uint8_t> &foreReached, adArcLists &&in,
                 adArcLists &&out);
void adForgetKeptGraph(void);
void adResetKeptGraph(void);
bool adKeptGraphValid(void);
bool adKeptTracking(void);
bool adKeptPortAlive(uint32_t port);
bool adUpdateKeptGraph(std::vector<uint32_t> &touched, std::vector<uint32_t> &gone);
void adClearNotes(void);
void adSetNotedPointFlags(void);
void adKeptTakeRecordTrails(void);

/*
** Start and stop points (adinit.cpp).
**   adSetStartStopPointsKept: adSetStartStopPoints, each port's flags that
**     follow from its master and netlist ports alone taken from the memo
**     when those are unchanged.
**   adSetPointFlagsKept: one port's, likewise.
**   adSetLoosePointFlags: the flags of the ports whose flags do not follow
**     from those alone (every set-up with notes looks at them).
**   adIsLoosePoint: such a port.
**   adEachLoosePoint: each of them.
*/
void adSetStartStopPointsKept(void);
void adSetPointFlagsKept(uint32_t p);
void adSetLoosePointFlags(void);
bool adIsLoosePoint(uint32_t p);
const std::vector<uint32_t> &adLoosePointList(void);

/*
** The reference build (adreference.cpp).
**   adBuildGraphByRecords: every arc a trail, loops cut and the trails on
**     no start-to-stop path destroyed.
**   adDropSetup: the previous set-up's time objects, paths and clocks
**     dropped, its trails unless kept, its time objects unless kept.
**   adSavePointFlags: every port's start and stop flags, by id.
**   adCheckAgainstRecords: check mode (see there).
*/
void adBuildGraphByRecords(void);
void adDropSetup(bool trailsToo = true, bool timesToo = true);
std::vector<uint8_t> adSavePointFlags(void);
void adCheckAgainstRecords(const std::vector<uint8_t> &flags);
extern bool adCheckSetupAbort; /* FENNIC_AD_CHECK_SETUP set: a difference ends the program */

#endif /* AD_ADGRAPH_H */
