/*
** adgraph.cpp -- the timing graph from plain arcs (adgraph.h), the build
** every set-up from nothing runs, in its phases:
**   adListGraphArcs      every net arc, then every block arc, as values;
**   adCutGraphLoops      the loop walk over them, cutting;
**   adPruneGraphArcs     backward from the stop points, then forward from
**                        the start points: the arcs on no start-to-stop
**                        path dropped;
**   adMakeSurvivingTrails  a trail for each arc that survives.
** Most arcs of an optimizer's design lie on no start-to-stop path; making
** each a trail record only to destroy it was most of a set-up's work.
** The arcs are made in the order the trails of the record-by-record build
** would be, each port's arcs kept in the order of its trail lists (newest
** first), loops cut and the arcs pruned as the record walks do: every
** trail list holds what the record-by-record build leaves in it, in the
** same order, and loops are cut at the same ports.  The trails' ids may
** differ; nothing reads them.
*/
#include "ad/adgraph.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "ad/adinit.h"
#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbtrails.h"
#include "dd/ddsite.h"
#include "dd/ddstore.h"

uint32_t adLoopCuts = 0;

static bool adDebugOn(void)
{
    return (adDebug & 1) != 0;
}

bool adIsSupplyNet(uint32_t dbnet)
{
    return dbtNetExists(dbnet) && (dbnet == adVccNet() || dbnet == adGndNet());
}

/* Average of a chip-database trail's maximum rising and falling delays. */
static float adTrailDelay(uint32_t trail)
{
    if (!dbtTrailExists(trail)) return 0.0f;
    return dbAvgDelay((float)dbgTrailMaxDelay(trail, true), (float)dbgTrailMaxDelay(trail, false));
}

/* Value of a mode port of a cell-less block: 1 on VCC, 0 on GND, 2 else. */
static uint32_t adModePortValue(uint32_t block, uint32_t mportType)
{
    uint32_t dbnet = adGetBlockMportNet(block, mportType);
    utAssertTrue(dbtNetExists(dbnet));
    if (dbnet == adVccNet()) return 1;
    if (dbnet == adGndNet()) return 0;
    return 2;
}

uint32_t adGetBlockModeGrp(uint32_t block)
{
    uint32_t type = adgADBlockType(block), vector;
    if (type == DB_MCELL_BIDIR) {
        vector = adModePortValue(block, DB_MPORT_BIDIR_SLEWRATE) + 2 * adModePortValue(block, DB_MPORT_BIDIR_ESEL) +
                 4 * adModePortValue(block, DB_MPORT_BIDIR_OSEL) + 8 * adModePortValue(block, DB_MPORT_BIDIR_ISEL);
    } else if (type == DB_MCELL_RAM) {
        vector = adModePortValue(block, DB_MPORT_RAM_ASYNCRD);
    } else if (type == DB_MCELL_MULVANE) {
        uint32_t s1 = adModePortValue(block, DB_MPORT_MULVANE_S1), s2 = adModePortValue(block, DB_MPORT_MULVANE_S2),
                 s3 = adModePortValue(block, DB_MPORT_MULVANE_S3);
        vector = (s1 == 2 || s2 == 2 || s3 == 2) ? 8 : s3 + 2 * s2 + 4 * s1;
    } else {
        return AD_NONE;
    }
    for (uint16_t m = dbMainBlock.McellFirst; m != AD_NONE16; m = dbnMcell_(m))
        if (dbgMcellType(m) == type) return dbqModeGrpMcellVectorVal(m, (uint8_t)vector);
    return AD_NONE;
}

bool adGetBidirPadDelay(uint32_t inPort, uint32_t padPort, uint32_t modeGrp, float *delay)
{
    uint16_t stopMport = adgADPortoMport(padPort);
    /* the assertion keeps the name of the pad IP type */
    const uint32_t MPBIP = DB_MPORT_BIDIR_IP;
    utAssertTrue(dbgMportType(stopMport) == MPBIP);
    uint32_t block = adoADBlockADPort(padPort), inType = adPortType(inPort);
    uint16_t from = adgADPortoMport(inPort);
    bool applies = false;
    float best = 0.0f;
    auto candidate = [&](uint32_t toType) {
        uint16_t mcell = dboMcellMport(stopMport), to = AD_NONE16;
        for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
            if (dbgMportType(m) == toType) to = m;
        float d = to == AD_NONE16 ? 0.0f : adTrailDelay(dbqTrailMportsModeGrp(from, to, AD_NONE16, modeGrp));
        if (!applies || d > best) best = d;
        applies = true;
    };
    if (adIsOselGrounded(block) &&
        (inType == DB_MPORT_BIDIR_HWCLK || inType == DB_MPORT_BIDIR_IQC || inType == DB_MPORT_BIDIR_OQI))
        candidate(DB_MPORT_BIDIR_OUTFFZ);
    if (adIsEselGrounded(block) && (inType == DB_MPORT_BIDIR_EQE || inType == DB_MPORT_BIDIR_HWCLK ||
                                    inType == DB_MPORT_BIDIR_IE || inType == DB_MPORT_BIDIR_IQC))
        candidate(DB_MPORT_BIDIR_OEFFZ);
    *delay = best;
    return applies;
}

/*
** The chip database's trail between two master ports (of a cell, in a
** mode group) and its delay, remembered while every block's arcs are
** listed (adListGraphArcs): most blocks are of a few master cells, and
** the database does not change during the listing.  A direct-mapped
** table; an entry is valid while it holds the listing's stamp.
*/
struct adTrailMemo {
    uint16_t from, to, cell;
    uint32_t modeGrp, trail;
    float delay;
    uint32_t stamp;
};
static const uint32_t AD_TRAIL_MEMOS = 4096; /* a power of two */
static std::vector<adTrailMemo> adTrailMemos;
static uint32_t adTrailMemoStamp = 0;
static bool adTrailMemoOn = false; /* within a listing */

/* The memo on for one listing (off again however the listing ends). */
struct adTrailMemoScope {
    adTrailMemoScope()
    {
        if (adTrailMemos.empty()) adTrailMemos.assign(AD_TRAIL_MEMOS, adTrailMemo{});
        if (++adTrailMemoStamp == 0) {
            std::fill(adTrailMemos.begin(), adTrailMemos.end(), adTrailMemo{});
            adTrailMemoStamp = 1;
        }
        adTrailMemoOn = true;
    }
    ~adTrailMemoScope() { adTrailMemoOn = false; }
    adTrailMemoScope(const adTrailMemoScope &) = delete;
    adTrailMemoScope &operator=(const adTrailMemoScope &) = delete;
};

/* The trail of a block arc between the master ports, and its delay.  A
   cell with no trails of its own takes the master ports' trail, as a
   block of no cell does: it is remembered as of no cell. */
static uint32_t adBlockArcTrail(uint16_t from, uint16_t to, uint16_t cell, uint32_t modeGrp, bool family1,
                                float *delay)
{
    adTrailMemo *m = nullptr;
    if (dbtCellExists(cell) && dbfCellTrail(cell) == db0Trail) cell = db0Cell;
    if (adTrailMemoOn) {
        uint32_t h = ((uint32_t)from * 0x9E3779B1u) ^ ((uint32_t)to * 0x85EBCA77u) ^ cell;
        m = &adTrailMemos[(h ^ (h >> 15)) & (AD_TRAIL_MEMOS - 1)];
        if (m->stamp == adTrailMemoStamp && m->from == from && m->to == to && m->cell == cell &&
            m->modeGrp == modeGrp) {
            *delay = m->delay;
            return m->trail;
        }
    }
    uint32_t dbtrail = family1 ? dbqTrailMportsModeGrp(from, to, cell, modeGrp) : dbqTrailMports(from, to, cell);
    *delay = dbtTrailExists(dbtrail) ? adTrailDelay(dbtrail) : 0.0f;
    if (m) *m = {from, to, cell, modeGrp, dbtrail, *delay, adTrailMemoStamp};
    return dbtrail;
}

/* The delay of the block arc from input i to output o over the chip
   database's trail (of the delay given): the registered pad's where it
   applies. */
static float adBlockArcDelay(uint32_t block, uint32_t i, uint32_t o, float delay, uint32_t modeGrp)
{
    if (adPortType(o) != DB_MPORT_BIDIR_IP || !adIsOselGrounded(block)) return delay;
    float padDelay = 0.0f;
    if (!adGetBidirPadDelay(i, o, modeGrp, &padDelay)) return delay;
    if (adDebug != 0)
        utStatus("Adjusted Delay between Net %s and %s %f %f", adNetName(adGetPortNet(i)), adNetName(adGetPortNet(o)),
                 (double)delay, (double)padDelay);
    return padDelay;
}

void adEachBlockArc(uint32_t block, void (*emit)(void *, uint32_t, uint32_t, float), void *ctx)
{
    bool family1 = dbgCurrentFamilyType() == 1;
    uint32_t type = adgADBlockType(block);
    uint16_t cell = adgADBlockoCell(block);
    uint32_t modeGrp = AD_NONE;
    if (family1 && (type == DB_MCELL_MULVANE || type == DB_MCELL_BIDIR || type == DB_MCELL_RAM))
        modeGrp = dbtCellExists(cell) ? dbqCellModeGrp(cell) : adGetBlockModeGrp(block);
    const uint32_t vcc = adVccNet(), gnd = adGndNet();
    for (uint32_t o = adfADBlockADPort(block); o != AD_NONE; o = adnADBlockADPort(o)) {
        if (adgADPortDirection(o) != AD_DIR_OUT && adgADPortDirection(o) != AD_DIR_BOTH) continue;
        for (uint32_t i = adfADBlockADPort(block); i != AD_NONE; i = adnADBlockADPort(i)) {
            if (adgADPortDirection(i) != AD_DIR_IN && adgADPortDirection(i) != AD_DIR_BOTH) continue;
            uint32_t inNet = adGetPortNet(i);
            if (dbtNetExists(inNet) && (inNet == vcc || inNet == gnd)) continue; /* adIsSupplyNet */
            float delay;
            uint32_t dbtrail = adBlockArcTrail(adgADPortoMport(i), adgADPortoMport(o), cell, modeGrp, family1, &delay);
            if (!dbtTrailExists(dbtrail)) continue;
            emit(ctx, i, o, adBlockArcDelay(block, i, o, delay, modeGrp));
        }
    }
}

void adNetArcs(uint32_t n, std::vector<adArc> &arcs)
{
    if (adIsSupplyNet(adgADNetoNet(n))) return;
    uint32_t pos = 0;
    adEachNetArc(n, [&](uint32_t d, uint32_t l, float delay) {
        utAssertTrue(delay >= 0.0f);
        arcs.push_back({d, l, n, delay, n, pos++});
    });
}

void adBlockArcs(uint32_t b, std::vector<adArc> &arcs)
{
    uint32_t pos = 0;
    adEachBlockArcOf(b, [&](uint32_t i, uint32_t o, float delay) {
        utAssertTrue(delay >= 0.0f);
        arcs.push_back({i, o, AD_NONE, delay, b, pos++});
    });
}

void adDebugNetTrail(uint32_t t, uint32_t net)
{
    if (!adDebugOn()) return;
    uint32_t l = adoPostADPortPreTrail(t), d = adoPreADPortPostTrail(t);
    utStatus("Built ADNet trail %d between iPort = %d (mporttype = %d) and oPort = %d (mport type = %d) \n"
             "   delay = %f iADNet = %s(%d), oADNet = %s\n \n",
             (int)t, (int)l, (int)adPortType(l), (int)d, (int)adPortType(d), (double)adgTrailDelay(t),
             adNetName(adGetPortNet(l)), (int)net, adNetName(adGetPortNet(d)));
}

void adDebugBlockTrail(uint32_t t, uint32_t block)
{
    if (!adDebugOn()) return;
    uint32_t i = adoPreADPortPostTrail(t), o = adoPostADPortPreTrail(t);
    utStatus("Block %d: trail %d between iPort = %d(mporttype = %d)and oPort = %d (mport type = %d) \n"
             " delay = %f iNet = %s(%d), oNet = %s(%d)\n \n",
             (int)block, (int)t, (int)i, (int)adPortType(i), (int)o, (int)adPortType(o), (double)adgTrailDelay(t),
             adNetName(adGetPortNet(i)), (int)adoADNetADPort(i), adNetName(adGetPortNet(o)), (int)adoADNetADPort(o));
}

/* Every port's start and stop flags as an array by id (bit 0 start, bit 1
   stop), read once by the walks. */
static std::vector<uint8_t> adPointFlagArray(void)
{
    std::vector<uint8_t> flags(adArrivalDepartureBlock.ADPortUsed, 0);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        flags[p] = (uint8_t)((adgADPortIsStartPoint(p) ? 1 : 0) | (adgADPortIsStopPoint(p) ? 2 : 0));
    return flags;
}

/* The arcs entering (by = to) or leaving (by = from) each port, in the
   order made (a trail list holds them the other way round, newest
   first). */
static adArcLists adListArcs(const std::vector<adArc> &arcs, uint32_t adArc::*by)
{
    adArcLists l;
    const size_t used = adArrivalDepartureBlock.ADPortUsed;
    l.at.assign(used + 1, 0);
    uint32_t *at = l.at.data();
    for (const adArc &a : arcs) at[a.*by]++;
    /* at[p] the end of p's arcs; filled from the last arc back, each
       port's arcs come in the order made and at[p] ends at their start */
    for (size_t p = 1; p < used; p++) at[p] += at[p - 1];
    at[used] = used > 0 ? at[used - 1] : 0;
    l.list.resize(arcs.size());
    uint32_t *list = l.list.data();
    for (size_t i = arcs.size(); i-- > 0;) list[--at[arcs[i].*by]] = (uint32_t)i;
    return l;
}

/* At least as many arcs as the graph has: each net's drivers times its
   loads, each block's outputs times its inputs (the arcs' array made
   once; growing it copied every arc again and again). */
static size_t adArcBound(void)
{
    size_t bound = 0;
    auto ends = [&bound](uint32_t first, const uint32_t *next) {
        size_t outs = 0, ins = 0;
        for (uint32_t p = first; p != AD_NONE; p = next[p]) {
            uint32_t dir = adgADPortDirection(p);
            outs += dir == AD_DIR_OUT || dir == AD_DIR_BOTH;
            ins += dir == AD_DIR_IN || dir == AD_DIR_BOTH;
        }
        bound += outs * ins;
    };
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n))
        ends(adfADNetADPort(n), adADPort_nADNetADPort);
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b))
        ends(adfADBlockADPort(b), adADPort_nADBlockADPort);
    return bound;
}

/* Phase 1: the net arcs by net, then the block arcs by block. */
static std::vector<adArc> adListGraphArcs(void)
{
    std::vector<adArc> arcs;
    arcs.reserve(adArcBound());
    adTrailMemoScope memo;
    for (uint32_t n = adArrivalDepartureBlock.ADNetFirst; n != AD_NONE; n = adnADNet_(n)) adNetArcs(n, arcs);
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b)) adBlockArcs(b, arcs);
    return arcs;
}

/* Phase 2: the loop walk over the arcs entering each port (newest first,
   as its PreTrail list would hold them), cutting; the ports it cut. */
static uint32_t adCutGraphLoops(const std::vector<adArc> &arcs, const adArcLists &pre)
{
    adClearADNetVisited();
    uint32_t cuts = adLoopCuts;
    adLoopWalks(true, [&](uint32_t port, auto &&visit) {
        for (uint32_t k = pre.at[port + 1]; k-- > pre.at[port];) visit(arcs[pre.list[k]].from);
    });
    return adLoopCuts - cuts;
}

/* One pruning walk from every end (a stop point backward, a start point
   forward) along the lists, up to the other ends, over the arcs allowed
   (all when none given): the arcs it reaches, and in on the ports it goes
   on from.  What it reaches does not depend on the order it goes in. */
template <bool Backward>
static std::vector<uint8_t> adWalkArcs(const std::vector<adArc> &arcs, const adArcLists &lists,
                                       const std::vector<uint8_t> &points, std::vector<uint8_t> &on,
                                       const std::vector<uint8_t> *allowed)
{
    const uint8_t begins = Backward ? 2 : 1, ends = Backward ? 1 : 2;
    const uint32_t used = adArrivalDepartureBlock.ADPortUsed;
    std::vector<uint8_t> reached(arcs.size(), 0);
    on.assign(used, 0);
    /* a port is gone on from once (its arcs are all reached then), so the
       stack never holds more than every port */
    std::unique_ptr<uint32_t[]> stack(new uint32_t[used + 1]);
    const uint32_t *at = lists.at.data(), *list = lists.list.data();
    const uint8_t *pts = points.data(), *ok = allowed ? allowed->data() : nullptr;
    const adArc *a = arcs.data();
    uint8_t *seen = on.data(), *got = reached.data();
    for (uint32_t p = 0; p < used; p++) {
        if (!(pts[p] & begins) || seen[p]) continue;
        size_t top = 0;
        stack[top++] = p;
        seen[p] = 1;
        while (top > 0) {
            uint32_t q = stack[--top];
            for (uint32_t k = at[q], e = at[q + 1]; k < e; k++) {
                uint32_t i = list[k];
                if (ok && !ok[i]) continue;
                got[i] = 1;
                uint32_t next = Backward ? a[i].from : a[i].to;
                if (!seen[next] && !(pts[next] & ends)) {
                    stack[top++] = next;
                    seen[next] = 1;
                }
            }
        }
    }
    return reached;
}

/* Phase 3: backward from the stop points over every arc, then forward
   from the start points over the arcs the first walk reached.  The arcs
   kept; the ports each walk goes on from, for the kept graph. */
static std::vector<uint8_t> adPruneGraphArcs(const std::vector<adArc> &arcs, const adArcLists &pre,
                                             const adArcLists &post, std::vector<uint8_t> &backOn,
                                             std::vector<uint8_t> &foreOn)
{
    std::vector<uint8_t> points = adPointFlagArray();
    std::vector<uint8_t> back = adWalkArcs<true>(arcs, pre, points, backOn, nullptr);
    return adWalkArcs<false>(arcs, post, points, foreOn, &back);
}

/* Room in the trail records for n more, made once: the free ids first
   (new trails take them first), then the rest beyond Used (growing the
   records step by step copied every field array again and again).
   Whether the n fit now (not when the free list is damaged: the record
   constructor reports that). */
static bool adReserveTrails(size_t n)
{
    const uint32_t used = adArrivalDepartureBlock.TrailUsed;
    size_t free = 0;
    for (uint32_t t = adArrivalDepartureBlock.TrailFree; t != AD_NONE && free < n; t = adnTrail_(t)) {
        if (t >= used) return false;
        free++;
    }
    size_t want = (size_t)used + (n - free);
    if (n > free && want > adArrivalDepartureBlock.TrailAllocated && want < AD_NONE)
        ddStoreReserve(&adClassTrail, (uint32_t)want, UT_HERE);
    return n <= free || want <= adArrivalDepartureBlock.TrailAllocated;
}

/* A new trail record, as adNewTrailFreeFirst makes it (a released id
   first, else Used; appended to the list of all trails), when the
   records have room and no extension: the caller sets every field. */
static uint32_t adTakeTrailRecord(void)
{
    adArrivalDepartureBlockType &B = adArrivalDepartureBlock;
    uint32_t t = B.TrailFree;
    if (t != AD_NONE) B.TrailFree = adTrail_nTrail_[t];
    else t = B.TrailUsed;
    adTrail_pTrail_[t] = B.TrailLast;
    if (B.TrailLast == AD_NONE) B.TrailFirst = t;
    else adTrail_nTrail_[B.TrailLast] = t;
    B.TrailLast = t;
    adTrail_nTrail_[t] = AD_NONE;
    if (t == B.TrailUsed) B.TrailUsed++;
    return t;
}

/* Phase 4: a trail for each arc kept, in the order made; by arc, the
   trail (AD_NONE for an arc dropped).  The records are made in one pass
   over the arrays, each trail at the head of its ports' and its net's
   lists as adNewTrail and adAttachADNetTrail link it (through the record
   constructor when the records cannot take them all at once). */
static std::vector<uint32_t> adMakeSurvivingTrails(const std::vector<adArc> &arcs, const std::vector<uint8_t> &keep)
{
    std::vector<uint32_t> trails(arcs.size(), AD_NONE);
    size_t kept = 0;
    for (uint8_t k : keep) kept += k;
    const bool direct = adReserveTrails(kept) && adClassTrail.extensions == nullptr;
    const bool debug = adDebugOn();
    for (size_t i = 0; i < arcs.size(); i++) {
        if (!keep[i]) continue;
        const adArc &a = arcs[i];
        utAssertTrue(a.delay >= 0.0f);
        uint32_t t = direct ? adTakeTrailRecord() : adNewTrailFreeFirst();
        adTrail_nADPortPostTrail[t] = adADPort_fPostTrail[a.from];
        adADPort_fPostTrail[a.from] = t;
        adTrail_oPreADPort[t] = a.from;
        adTrail_nADPortPreTrail[t] = adADPort_fPreTrail[a.to];
        adADPort_fPreTrail[a.to] = t;
        adTrail_oPostADPort[t] = a.to;
        adTrail_nADNetTrail[t] = a.net != AD_NONE ? adADNet_fTrail[a.net] : AD_NONE;
        adTrail_oADNet[t] = a.net;
        if (a.net != AD_NONE) adADNet_fTrail[a.net] = t;
        adTrail_Delay[t] = a.delay;
        adTrail_Visited[t] = 1; /* as the forward walk leaves it */
        if (debug) {
            if (a.net != AD_NONE) adDebugNetTrail(t, a.net);
            else adDebugBlockTrail(t, a.owner);
        }
        trails[i] = t;
    }
    return trails;
}

void adBuildGraph(void)
{
    std::vector<adArc> arcs = adListGraphArcs();
    adArcLists pre = adListArcs(arcs, &adArc::to), post = adListArcs(arcs, &adArc::from);
    uint32_t cuts = adCutGraphLoops(arcs, pre);
    std::vector<uint8_t> backOn, foreOn;
    std::vector<uint8_t> keep = adPruneGraphArcs(arcs, pre, post, backOn, foreOn);
    std::vector<uint32_t> trails = adMakeSurvivingTrails(arcs, keep);
    /* a cut depends on the order of the whole walk: the next set-up makes
       the whole graph again (this one's cuts stay as flags) */
    if (cuts == 0) adKeepGraph(arcs, trails, backOn, foreOn, std::move(pre), std::move(post));
    else adForgetKeptGraph();
}
