/*
** adkept.cpp -- the kept graph (adgraph.h): the graph a set-up built kept
** for the next one, and the update that brings it up to date.
**
** A step of the optimizer changes a few trees of a large design between
** two set-ups; the next set-up finds what changed by a walk of the ports'
** own fields (or from the change notes), makes the arcs again only of the
** nets and blocks whose ports changed, and works out again which arcs
** survive the pruning only where a change can reach: the pruning's
** backward walk goes on from a port that reaches a stop point, so only
** ports that lead to a changed one without passing a start point may
** change there; its forward walk likewise, from those and forward to the
** stop points.  Only the trail lists of ports and nets whose surviving
** arcs changed are linked again, in the order a whole build gives them
** (a port's arcs of its block, newest first, then those of its net).  A
** loop cut depends on the order of the whole walk, so a set-up that cut
** one, or whose changes reach a combinational loop, makes the whole graph
** again; so does a change that touches most ports.  The results are those
** of the whole build; check mode compares them with the record-by-record
** build every time.
**
** The update's phases (adUpdateKeptGraph):
**   adKeptFindChanges   the ports changed or gone, their nets and blocks;
**   adKeptRemakeArcs    the arcs of those nets and blocks made again;
**   adKeptMeetsLoop     whether a loop the whole walk would cut is reached;
**   adKeptRewalk        the pruning's two walks where a change can reach;
**   adKeptSettleArcs    trails made and dropped, the lists that changed;
**   adKeptRelinkLists   those lists linked again, the trails dropped freed.
*/
#include "ad/adgraph.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "ad/adinit.h"

/* A kept arc: from is AD_NONE once the arc is gone. */
struct adKeptArc {
    uint32_t from, to; /* ports */
    uint32_t owner;    /* its net or block */
    uint32_t pos;      /* its place among the owner's arcs, in the order made */
    uint32_t trail;    /* the trail of an arc that survives, else AD_NONE */
    float delay;
    bool byNet;
};

/* What a port's arcs and flags follow from, with its trail lists' heads as
   the set-up left them (a port destroyed since has taken its trails). */
struct adPortSig {
    bool valid = false;
    uint8_t flags = 0;
    uint16_t mport = AD_NONE16, cell = AD_NONE16;
    uint16_t unused = 0; /* no padding: two signatures compare byte by byte */
    uint32_t block = AD_NONE, net = AD_NONE, dbnet = AD_NONE, nextInNet = AD_NONE, nextInBlock = AD_NONE;
    uint32_t preHead = AD_NONE, postHead = AD_NONE, blockType = 0, direction = 0;
    float netDelay = 0.0f; /* by its bits: a delay whose bits change counts as changed */
    bool operator==(const adPortSig &o) const { return memcmp(this, &o, sizeof o) == 0; }
};
static_assert(sizeof(adPortSig) == 48, "adPortSig has padding");

/* Every vector given at least n long (new entries their type's zero). */
template <class... V> static void adGrowAll(size_t n, V &...v)
{
    ((v.size() < n ? v.resize(n) : void()), ...);
}

/*
** Kept arc ids by id (of a port, a net or a block).  A keep lays every
** list out in one array: those of x at list[start[x]] .. list[start[x] +
** len[x] - 1] (an id beyond them has none); an update that adds to or
** takes from a list copies it out to one of its own first (own[x] - 1 its
** index in owned), so the keep allocates nothing per list.
*/
struct adKeptLists {
    adIdArray start, len, list; /* written whole when laid out */
    std::vector<uint32_t> own;
    std::vector<std::vector<uint32_t>> owned;
};

static std::span<const uint32_t> adKeptOf(const adKeptLists &L, uint32_t x)
{
    if (x < L.own.size() && L.own[x] != 0) return L.owned[L.own[x] - 1];
    if (x < L.len.size()) return {L.list.data() + L.start[x], L.len[x]};
    return {};
}

/* The list of x, its own from now on, to be changed (the reference holds
   until the next list is copied out). */
static std::vector<uint32_t> &adKeptEdit(adKeptLists &L, uint32_t x)
{
    if (L.own.size() <= x) L.own.resize((size_t)x + 1, 0);
    if (L.own[x] == 0) {
        std::span<const uint32_t> base = adKeptOf(L, x);
        L.owned.emplace_back(base.begin(), base.end());
        L.own[x] = (uint32_t)L.owned.size();
    }
    return L.owned[L.own[x] - 1];
}

static void adKeptClear(adKeptLists &L, uint32_t x)
{
    if (x < L.own.size() && L.own[x] != 0) L.owned[L.own[x] - 1].clear();
    else if (x < L.len.size()) L.len[x] = 0;
}

/* The lists laid out anew for ids below n: arc i (in order) in the list
   of key(i) when it has one (key gives AD_NONE for none). */
template <class Key> static void adKeptLayOut(adKeptLists &L, size_t n, size_t arcs, Key key)
{
    L.own.assign(n, 0);
    L.owned.clear();
    L.len.assign(n, 0);
    L.start.resize(n); /* written whole below */
    size_t total = 0;
    for (size_t i = 0; i < arcs; i++) {
        uint32_t x = key(i);
        if (x != AD_NONE) L.len[x]++, total++;
    }
    uint32_t at = 0;
    for (size_t x = 0; x < n; x++) {
        L.start[x] = at;
        at += L.len[x];
    }
    L.list.resize(total);
    adIdArray fill(L.start);
    for (size_t i = 0; i < arcs; i++) {
        uint32_t x = key(i);
        if (x != AD_NONE) L.list[fill[x]++] = (uint32_t)i;
    }
}

/* The lists of the ports below n taken over from a whole build's. */
static void adKeptTakeOver(adKeptLists &L, size_t n, adArcLists &&l)
{
    L.own.assign(n, 0);
    L.owned.clear();
    const size_t m = std::min(n, l.at.empty() ? 0 : l.at.size() - 1);
    L.start.assign(l.at.begin(), l.at.begin() + (ptrdiff_t)m);
    L.start.resize(n, 0);
    L.len.resize(n);
    const uint32_t *at = l.at.data();
    uint32_t *len = L.len.data();
    for (size_t x = 0; x < m; x++) len[x] = at[x + 1] - at[x];
    std::fill(L.len.begin() + (ptrdiff_t)m, L.len.end(), 0);
    L.list = std::move(l.list);
}

/* One owner's arc met in the layout of the owners' lists as runs; false
   once its arcs are not one run. */
static bool adKeptRunOf(adKeptLists &L, uint32_t x, uint32_t i)
{
    uint32_t &len = L.len[x];
    if (len == 0) L.start[x] = i;
    else if (L.start[x] + len != i) return false;
    len++;
    return true;
}

/* The nets' and blocks' lists (ids below nets and blocks): a whole build
   makes each owner's arcs one after another, so each list is a run of arc
   ids (laid out in full when they are not). */
static void adKeptLayOutOwners(adKeptLists &N, size_t nets, adKeptLists &B, size_t blocks,
                               const std::vector<adKeptArc, adUnsetAlloc<adKeptArc>> &arcs)
{
    for (auto [L, n] : {std::pair{&N, nets}, std::pair{&B, blocks}}) {
        L->own.assign(n, 0);
        L->owned.clear();
        L->start.assign(n, 0);
        L->len.assign(n, 0);
    }
    bool runs = true;
    for (size_t i = 0; i < arcs.size() && runs; i++)
        runs = adKeptRunOf(arcs[i].byNet ? N : B, arcs[i].owner, (uint32_t)i);
    const adKeptArc *a = arcs.data();
    if (!runs) {
        adKeptLayOut(N, nets, arcs.size(), [a](size_t i) { return a[i].byNet ? a[i].owner : AD_NONE; });
        adKeptLayOut(B, blocks, arcs.size(), [a](size_t i) { return a[i].byNet ? AD_NONE : a[i].owner; });
        return;
    }
    N.list.resize(arcs.size());
    for (size_t i = 0; i < arcs.size(); i++) N.list[i] = (uint32_t)i;
    B.list = N.list;
}

static void adKeptGrow(adKeptLists &L, size_t n)
{
    if (L.own.size() < n) L.own.resize(n, 0);
}

/* By port id, always of one length (adKeptSizePorts).  The marks are
   valid while they hold the set-up's stamp. */
struct adKeptPorts {
    adKeptLists in, out; /* kept arcs entering and leaving */
    std::vector<adPortSig> sigs;
    std::vector<uint8_t> back, fore; /* the pruning's backward and forward walks go on from it */
    std::vector<uint32_t> changedMark, backMark, foreMark, preMark, postMark;
};

/* By net id and by block id, likewise (adKeptSizeOwners). */
struct adKeptNets {
    adKeptLists arcs; /* in the order made */
    std::vector<uint32_t> mark, linkMark;
    std::vector<uint8_t> loopState; /* 1 on the loop walk's path, 2 done */
};
struct adKeptBlocks {
    adKeptLists arcs;
    std::vector<uint32_t> mark;
};

/* The change notes, by port id and of one length (adNoteSize): the ports
   standing and their count, and the ports noted since the last set-up. */
struct adKeptNotes {
    bool tracking = false;
    std::vector<uint8_t> alive, mark;
    uint32_t alivePorts = 0;
    std::vector<uint32_t> noted;
};

struct adKeptState {
    bool valid = false;
    std::vector<adKeptArc, adUnsetAlloc<adKeptArc>> arcs; /* grown unset: a keep writes every arc */
    std::vector<uint32_t> freeArcs;
    adKeptPorts ports;
    adKeptNets nets;
    adKeptBlocks blocks;
    uint32_t stamp = 0;
};
static adKeptState adKept;
static adKeptNotes adNotes;

static void adKeptSizePorts(size_t n)
{
    adKeptPorts &P = adKept.ports;
    adKeptGrow(P.in, n);
    adKeptGrow(P.out, n);
    adGrowAll(n, P.sigs, P.back, P.fore, P.changedMark, P.backMark, P.foreMark, P.preMark, P.postMark);
}

static void adKeptSizeOwners(size_t nets, size_t blocks)
{
    adKeptNets &N = adKept.nets;
    adKeptGrow(N.arcs, nets);
    adGrowAll(nets, N.mark, N.linkMark, N.loopState);
    adKeptGrow(adKept.blocks.arcs, blocks);
    adGrowAll(blocks, adKept.blocks.mark);
}

static void adNoteSize(size_t n)
{
    adGrowAll(n, adNotes.alive, adNotes.mark);
}

/* ---- the notes ---- */

void adForgetKeptGraph(void)
{
    adKept.valid = false;
}

void adResetKeptGraph(void)
{
    adKept = adKeptState{};
    adNotes = adKeptNotes{};
}

bool adKeptGraphValid(void)
{
    return adKept.valid;
}

void adTrackChanges(bool on)
{
    adNotes.tracking = on;
}

bool adKeptTracking(void)
{
    return adNotes.tracking;
}

bool adKeptPortAlive(uint32_t port)
{
    return port < adNotes.alive.size() && adNotes.alive[port];
}

void adNotePortChanged(uint32_t port)
{
    adNoteSize((size_t)port + 1);
    if (adNotes.mark[port]) return;
    adNotes.mark[port] = 1;
    adNotes.noted.push_back(port);
}

void adNotePortMade(uint32_t port)
{
    adNoteSize((size_t)port + 1);
    if (!adNotes.alive[port]) adNotes.alivePorts++;
    adNotes.alive[port] = 1;
    adNotePortChanged(port);
}

void adNotePortGone(uint32_t port)
{
    adNoteSize((size_t)port + 1);
    if (adNotes.alive[port]) adNotes.alivePorts--;
    adNotes.alive[port] = 0;
    adNotePortChanged(port);
}

void adSetNotedPointFlags(void)
{
    for (uint32_t p : adNotes.noted)
        if (adKeptPortAlive(p)) adSetPointFlagsKept(p);
    adSetLoosePointFlags();
}

void adClearNotes(void)
{
    for (uint32_t p : adNotes.noted) adNotes.mark[p] = 0;
    adNotes.noted.clear();
}

static adPortSig adSigOf(uint32_t p)
{
    adPortSig s;
    s.valid = true;
    s.flags = (uint8_t)((adgADPortIsStartPoint(p) ? 1 : 0) | (adgADPortIsStopPoint(p) ? 2 : 0));
    s.mport = adgADPortoMport(p);
    s.block = adoADBlockADPort(p);
    if (adtADBlockExists(s.block)) {
        s.cell = adgADBlockoCell(s.block);
        s.blockType = adgADBlockType(s.block);
    }
    s.net = adoADNetADPort(p);
    if (adtADNetExists(s.net)) s.dbnet = adgADNetoNet(s.net);
    s.nextInNet = adnADNetADPort(p);
    s.nextInBlock = adnADBlockADPort(p);
    s.preHead = adfADPortPreTrail(p);
    s.postHead = adfADPortPostTrail(p);
    s.direction = adgADPortDirection(p);
    s.netDelay = adgADPortNetDelay(p);
    return s;
}

/* ---- the graph kept ---- */

static uint32_t adKeptNewArc(const adKeptArc &a)
{
    adKeptState &K = adKept;
    uint32_t id;
    if (!K.freeArcs.empty()) {
        id = K.freeArcs.back();
        K.freeArcs.pop_back();
        K.arcs[id] = a;
    } else {
        id = (uint32_t)K.arcs.size();
        K.arcs.push_back(a);
    }
    adKeptEdit(K.ports.in, a.to).push_back(id);
    adKeptEdit(K.ports.out, a.from).push_back(id);
    adKeptEdit(a.byNet ? K.nets.arcs : K.blocks.arcs, a.owner).push_back(id);
    return id;
}

/* The graph's arcs kept as they were made, arc i as kept arc i, with the
   ports' lists of them the build made and the nets' and blocks' laid out. */
static void adKeptReserve(const std::vector<adArc> &arcs, const std::vector<uint32_t> &trails, adArcLists &&in,
                          adArcLists &&out)
{
    adKeptState &K = adKept;
    const size_t n = arcs.size();
    K.arcs.resize(n);
    for (size_t i = 0; i < n; i++)
        K.arcs[i] = {arcs[i].from, arcs[i].to, arcs[i].owner, arcs[i].pos, trails[i], arcs[i].delay,
                     arcs[i].net != AD_NONE};
    adKeptTakeOver(K.ports.in, K.ports.sigs.size(), std::move(in));
    adKeptTakeOver(K.ports.out, K.ports.sigs.size(), std::move(out));
    adKeptLayOutOwners(K.nets.arcs, K.nets.mark.size(), K.blocks.arcs, K.blocks.mark.size(), K.arcs);
}

void adKeepGraph(const std::vector<adArc> &arcs, const std::vector<uint32_t> &trails,
                 const std::vector<uint8_t> &backReached, const std::vector<uint8_t> &foreReached, adArcLists &&in,
                 adArcLists &&out)
{
    adKeptState &K = adKept;
    const uint32_t used = adArrivalDepartureBlock.ADPortUsed;
    K.arcs.clear();
    K.freeArcs.clear();
    adKeptSizePorts(used);
    adKeptSizeOwners(adArrivalDepartureBlock.ADNetUsed, adArrivalDepartureBlock.ADBlockUsed);
    adKeptReserve(arcs, trails, std::move(in), std::move(out));
    std::copy(backReached.begin(), backReached.end(), K.ports.back.begin());
    std::copy(foreReached.begin(), foreReached.end(), K.ports.fore.begin());
    std::fill(K.ports.back.begin() + (ptrdiff_t)backReached.size(), K.ports.back.end(), 0);
    std::fill(K.ports.fore.begin() + (ptrdiff_t)foreReached.size(), K.ports.fore.end(), 0);
    adNoteSize(used);
    std::fill(adNotes.alive.begin(), adNotes.alive.end(), 0);
    adNotes.alivePorts = 0;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        K.ports.sigs[p] = adSigOf(p);
        adNotes.alive[p] = 1;
        adNotes.alivePorts++;
    }
    /* every other port's signature none (each is written once) */
    const uint8_t *alive = adNotes.alive.data();
    const size_t known = adNotes.alive.size();
    for (size_t p = 0; p < K.ports.sigs.size(); p++)
        if (p >= known || !alive[p]) K.ports.sigs[p] = adPortSig{};
    K.valid = true;
}

/* The trails of the arcs given, linked as the list from its head (newest
   first: the block's arcs, then the net's, each by place, last first). */
static void adOrderKept(std::vector<uint32_t> &list)
{
    std::sort(list.begin(), list.end(), [](uint32_t a, uint32_t b) {
        const adKeptArc &x = adKept.arcs[a], &y = adKept.arcs[b];
        if (x.byNet != y.byNet) return !x.byNet;
        return x.pos > y.pos;
    });
}

static void adLinkKept(std::span<const uint32_t> arcIds, uint32_t *head, uint32_t *next, uint32_t *owner,
                       uint32_t ownerId)
{
    std::vector<uint32_t> list;
    for (uint32_t a : arcIds)
        if (adKept.arcs[a].trail != AD_NONE) list.push_back(a);
    adOrderKept(list);
    *head = AD_NONE;
    for (size_t k = list.size(); k-- > 0;) {
        uint32_t t = adKept.arcs[list[k]].trail;
        next[t] = *head;
        owner[t] = ownerId;
        *head = t;
    }
}

/* A net or block's first port is its own: a destroyed net or block has
   none (or one that has left it). */
static bool adKeptNetLive(uint32_t n)
{
    if (!adtADNetExists(n)) return false;
    uint32_t h = adfADNetADPort(n);
    return h != AD_NONE && adtADPortExists(h) && adKeptPortAlive(h) && adoADNetADPort(h) == n;
}

static bool adKeptBlockLive(uint32_t b)
{
    if (!adtADBlockExists(b)) return false;
    uint32_t h = adfADBlockADPort(b);
    return h != AD_NONE && adtADPortExists(h) && adKeptPortAlive(h) && adoADBlockADPort(h) == b;
}

/* ---- the update ---- */

/* What one update works on: the lists its phases hand on. */
struct adKeptUpdate {
    uint32_t stamp = 0, used = 0;
    std::vector<uint32_t> changed, nets, blocks; /* ports changed, their nets and blocks (before and now) */
    std::vector<uint32_t> *gone = nullptr;       /* ports destroyed since */
    std::vector<uint32_t> goneTrails;            /* trails to free once the lists are linked without them */
    std::vector<uint32_t> flipped, foreFlipped;  /* ports whose backward, forward walk flag changed */
    std::vector<uint32_t> relinkPre, relinkPost, relinkNets;
};

/* The id listed once per set-up: its mark takes the set-up's stamp. */
static void adListOnce(std::vector<uint32_t> &marks, uint32_t id, uint32_t stamp, std::vector<uint32_t> &list)
{
    if (marks[id] == stamp) return;
    marks[id] = stamp;
    list.push_back(id);
}

static void adKeptMarkNet(adKeptUpdate &U, uint32_t n)
{
    if (n != AD_NONE) adListOnce(adKept.nets.mark, n, U.stamp, U.nets);
}

static void adKeptMarkBlock(adKeptUpdate &U, uint32_t b)
{
    if (b != AD_NONE) adListOnce(adKept.blocks.mark, b, U.stamp, U.blocks);
}

static void adKeptMarkChanged(adKeptUpdate &U, uint32_t p)
{
    if (p < U.used && adKeptPortAlive(p) && adKept.ports.changedMark[p] != U.stamp) {
        adKept.ports.changedMark[p] = U.stamp;
        U.changed.push_back(p);
    }
}

/* A standing port looked at: changed when its fields differ (the
   rewalks work its flags out again: every changed port is a seed). */
static void adKeptLook(adKeptUpdate &U, uint32_t p)
{
    adKeptPorts &P = adKept.ports;
    adPortSig s = adSigOf(p);
    adPortSig &old = P.sigs[p];
    if (old == s) return;
    if (old.valid) {
        adKeptMarkNet(U, old.net);
        adKeptMarkBlock(U, old.block);
    }
    adKeptMarkNet(U, s.net);
    adKeptMarkBlock(U, s.block);
    adKeptMarkChanged(U, p);
    old = s;
}

/* A port destroyed since: its nets and blocks looked at again. */
static void adKeptGone(adKeptUpdate &U, uint32_t p)
{
    adKeptPorts &P = adKept.ports;
    if (p >= P.sigs.size() || !P.sigs[p].valid) return;
    U.gone->push_back(p);
    adKeptMarkNet(U, P.sigs[p].net);
    adKeptMarkBlock(U, P.sigs[p].block);
    P.sigs[p].valid = false;
    adKeptClear(P.in, p);
    adKeptClear(P.out, p);
}

/* Check mode with change notes: every port whose fields changed since the
   set-up before was noted, and the ports standing are those the notes
   say; a change made without a note is counted and logged (and ends the
   program with FENNIC_AD_CHECK_SETUP set). */
static bool adKeptNotesComplete(void)
{
    adKeptPorts &P = adKept.ports;
    bool complete = true;
    std::vector<uint8_t> seen(adArrivalDepartureBlock.ADPortUsed, 0);
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        seen[p] = 1;
        if (!adKeptPortAlive(p)) {
            complete = false;
            continue;
        }
        if ((p < adNotes.mark.size() && adNotes.mark[p]) || adIsLoosePoint(p) || p >= P.sigs.size()) continue;
        adPortSig now = adSigOf(p);
        /* a list a noted port joined or left changes its neighbours' links
           and the trail lists at the other ends of its trails: that list's
           net or block is looked at again whole */
        now.preHead = P.sigs[p].preHead;
        now.postHead = P.sigs[p].postHead;
        now.nextInNet = P.sigs[p].nextInNet;
        now.nextInBlock = P.sigs[p].nextInBlock;
        if (!(now == P.sigs[p])) complete = false;
    }
    for (uint32_t p = 0; p < adNotes.alive.size(); p++)
        if (adNotes.alive[p] && (p >= seen.size() || !seen[p])) complete = false;
    if (complete) return true;
    adSetupMismatches++;
    utLogDebug("adInitConstraints: a port changed without a change note");
    if (adCheckSetupAbort) {
        fprintf(stderr, "adInitConstraints: a port changed without a change note\n");
        abort();
    }
    return false;
}

/* Phase 1: what changed: ports whose fields differ, and their nets and
   blocks (before and now); with change notes only the ports noted and
   those whose flags are not fixed are looked at, else every port.  False
   when the notes missed a change (check mode) or most of the graph
   changed (every net delay, say: the whole build is cheaper). */
static bool adKeptFindChanges(adKeptUpdate &U)
{
    if (adNotes.tracking) {
        if (adCheckSetup && !adKeptNotesComplete()) return false;
        for (uint32_t p : adNotes.noted) {
            if (p < U.used && adKeptPortAlive(p)) adKeptLook(U, p);
            else adKeptGone(U, p);
        }
        for (uint32_t p : adLoosePointList()) adKeptLook(U, p);
    } else {
        adNoteSize(U.used);
        std::fill(adNotes.alive.begin(), adNotes.alive.end(), 0);
        adNotes.alivePorts = 0;
        for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
            adNotes.alive[p] = 1;
            adNotes.alivePorts++;
            adKeptLook(U, p);
        }
        for (uint32_t p = 0; p < adKept.ports.sigs.size(); p++)
            if (p >= U.used || !adNotes.alive[p]) adKeptGone(U, p);
    }
    return U.changed.size() * 2 <= adNotes.alivePorts;
}

/* The kept arcs of one net or block dropped: both their ends changed, the
   trails of those still standing (a destroyed port took its own) to be
   freed. */
static void adKeptDropArcs(adKeptUpdate &U, adKeptLists &lists, uint32_t owner)
{
    for (uint32_t a : adKeptOf(lists, owner)) {
        adKeptArc &x = adKept.arcs[a];
        adKeptMarkChanged(U, x.from);
        adKeptMarkChanged(U, x.to);
        uint32_t t = x.trail;
        if (t != AD_NONE && adtTrailExists(t) && adTrail_oPreADPort[t] == x.from && adTrail_oPostADPort[t] == x.to)
            U.goneTrails.push_back(t);
        x.from = x.to = AD_NONE;
        x.trail = AD_NONE;
        adKept.freeArcs.push_back(a);
    }
    adKeptClear(lists, owner);
}

/* Phase 2: the arcs of the nets and blocks changed made again. */
static void adKeptRemakeArcs(adKeptUpdate &U)
{
    adKeptState &K = adKept;
    for (uint32_t n : U.nets) adKeptDropArcs(U, K.nets.arcs, n);
    for (uint32_t b : U.blocks) adKeptDropArcs(U, K.blocks.arcs, b);
    auto dropped = [](uint32_t a) { return adKept.arcs[a].from == AD_NONE; };
    for (uint32_t p : U.changed)
        for (adKeptLists *lists : {&K.ports.in, &K.ports.out}) {
            std::span<const uint32_t> l = adKeptOf(*lists, p);
            if (std::none_of(l.begin(), l.end(), dropped)) continue;
            std::vector<uint32_t> &own = adKeptEdit(*lists, p);
            own.erase(std::remove_if(own.begin(), own.end(), dropped), own.end());
        }
    std::vector<adArc> made;
    for (uint32_t n : U.nets)
        if (adKeptNetLive(n)) adNetArcs(n, made);
    for (uint32_t b : U.blocks)
        if (adKeptBlockLive(b)) adBlockArcs(b, made);
    for (const adArc &a : made) {
        adKeptNewArc({a.from, a.to, a.owner, a.pos, AD_NONE, a.delay, a.net != AD_NONE});
        adKeptMarkChanged(U, a.from);
        adKeptMarkChanged(U, a.to);
    }
}

/* Whether the loop walk could meet a loop from the net: its own steps (a
   net, its drivers that are no start point, the sources of their arcs that
   are no start point, their nets), every net walked once. */
static bool adKeptLoopFrom(uint32_t n, std::vector<uint32_t> &walked)
{
    adKeptState &K = adKept;
    if (!adtADNetExists(n)) return false;
    uint8_t &state = K.nets.loopState[n];
    if (state == 2) return false;
    if (state == 1) return true;
    state = 1;
    walked.push_back(n);
    for (uint32_t d = adfADNetADPort(n); d != AD_NONE; d = adnADNetADPort(d)) {
        if (adgADPortDirection(d) != AD_DIR_OUT || adgADPortIsStartPoint(d)) continue;
        for (uint32_t a : adKeptOf(K.ports.in, d)) {
            uint32_t s = K.arcs[a].from;
            if (adgADPortIsStartPoint(s)) continue;
            if (adKeptLoopFrom(adoADNetADPort(s), walked)) return true;
        }
    }
    K.nets.loopState[n] = 2;
    return false;
}

/* Phase 3: a loop the whole walk would cut is reached from a changed port
   (the graph before had none the walk could reach): from its net, and from
   the nets of its arcs' sources (a stop point on no net is a root of the
   walk); both ends of an arc made again are changed ports. */
static bool adKeptMeetsLoop(const adKeptUpdate &U)
{
    adKeptState &K = adKept;
    std::vector<uint32_t> walked;
    bool loop = false;
    for (size_t k = 0; k < U.changed.size() && !loop; k++) {
        uint32_t q = U.changed[k];
        loop = adKeptLoopFrom(adoADNetADPort(q), walked);
        for (uint32_t a : adKeptOf(K.ports.in, q))
            if (!loop && !adgADPortIsStartPoint(K.arcs[a].from))
                loop = adKeptLoopFrom(adoADNetADPort(K.arcs[a].from), walked);
    }
    for (uint32_t n : walked) K.nets.loopState[n] = 0;
    return loop;
}

/*
** One of the pruning's walks worked out again where the seeds can change
** it.  The backward walk goes on from a port that is a stop point, or no
** start point with an arc to a port it goes on from; the forward walk from
** a start point, or a port the backward walk goes on from that is no stop
** point with an arc from a port it goes on from.  The region is the seeds
** and the ports met from them against the walk through ports the walk
** passes (no start point backward, no stop point forward); each port's
** flag there is worked out again from the ports outside it, whose flags
** no seed can change.  The ports whose flag changed.
*/
static std::vector<uint32_t> adRewalk(bool backward, const std::vector<uint32_t> &seeds)
{
    adKeptState &K = adKept;
    adKeptPorts &P = K.ports;
    std::vector<uint32_t> region;
    std::vector<uint8_t> &flag = backward ? P.back : P.fore;
    std::vector<uint32_t> &mark = backward ? P.backMark : P.foreMark;
    const adKeptLists &against = backward ? P.in : P.out, &along = backward ? P.out : P.in;
    auto other = [backward](const adKeptArc &x) { return backward ? x.from : x.to; };  /* against the walk */
    auto ahead = [backward](const adKeptArc &x) { return backward ? x.to : x.from; };  /* along it */
    auto ends = [backward](uint32_t p) { return (backward ? adgADPortIsStopPoint(p) : adgADPortIsStartPoint(p)) != 0; };
    auto passes = [backward](uint32_t p) {
        return !(backward ? adgADPortIsStartPoint(p) : adgADPortIsStopPoint(p));
    };
    auto may = [&](uint32_t p) { return passes(p) && (backward || P.back[p]); };
    const uint32_t stamp = K.stamp;
    auto add = [&](uint32_t p) {
        if (mark[p] != stamp) {
            mark[p] = stamp;
            region.push_back(p);
        }
    };
    for (uint32_t p : seeds) add(p);
    for (size_t k = 0; k < region.size(); k++)
        for (uint32_t a : adKeptOf(against, region[k]))
            if (passes(other(K.arcs[a]))) add(other(K.arcs[a]));
    std::vector<uint8_t> before(region.size());
    for (size_t k = 0; k < region.size(); k++) {
        before[k] = flag[region[k]];
        flag[region[k]] = 0;
    }
    std::vector<uint32_t> work;
    auto set = [&](uint32_t p) {
        flag[p] = 1;
        work.push_back(p);
    };
    for (uint32_t p : region) {
        if (ends(p)) {
            set(p);
            continue;
        }
        if (!may(p)) continue;
        for (uint32_t a : adKeptOf(along, p)) {
            uint32_t q = ahead(K.arcs[a]);
            if (mark[q] != stamp && flag[q]) {
                set(p);
                break;
            }
        }
    }
    while (!work.empty()) {
        uint32_t q = work.back();
        work.pop_back();
        for (uint32_t a : adKeptOf(against, q)) {
            uint32_t x = other(K.arcs[a]);
            if (mark[x] == stamp && may(x) && !flag[x]) set(x);
        }
    }
    std::vector<uint32_t> changed;
    for (size_t k = 0; k < region.size(); k++)
        if (flag[region[k]] != before[k]) changed.push_back(region[k]);
    return changed;
}

/* Phase 4: the backward walk from the changed ports, then the forward
   walk from those and the ports whose backward flag changed. */
static void adKeptRewalk(adKeptUpdate &U)
{
    U.flipped = adRewalk(true, U.changed);
    std::vector<uint32_t> seeds = U.changed;
    seeds.insert(seeds.end(), U.flipped.begin(), U.flipped.end());
    U.foreFlipped = adRewalk(false, seeds);
}

/* An arc survives when the backward walk goes on from its target and the
   forward one from its source: its trail made or dropped, and the lists
   that change marked. */
static void adKeptSettle(adKeptUpdate &U, uint32_t a)
{
    adKeptState &K = adKept;
    adKeptArc &x = K.arcs[a];
    bool want = K.ports.back[x.to] && K.ports.fore[x.from];
    if (want == (x.trail != AD_NONE)) return;
    if (want) {
        x.trail = adNewTrail(x.from, x.to, x.delay);
        adsTrailVisited(x.trail, 1); /* as the forward walk leaves it */
        if (x.byNet) adAttachADNetTrail(x.owner, x.trail);
        if (x.byNet) adDebugNetTrail(x.trail, x.owner);
        else adDebugBlockTrail(x.trail, x.owner);
    } else {
        U.goneTrails.push_back(x.trail);
        x.trail = AD_NONE;
    }
    adListOnce(K.ports.preMark, x.to, U.stamp, U.relinkPre);
    adListOnce(K.ports.postMark, x.from, U.stamp, U.relinkPost);
    if (x.byNet) adListOnce(K.nets.linkMark, x.owner, U.stamp, U.relinkNets);
}

/* Phase 5: every arc at a changed port, those entering a port whose
   backward flag changed and those leaving one whose forward flag changed,
   settled; a changed port's lists and a changed net's list linked again. */
static void adKeptSettleArcs(adKeptUpdate &U)
{
    adKeptState &K = adKept;
    for (uint32_t p : U.changed) {
        adListOnce(K.ports.preMark, p, U.stamp, U.relinkPre);
        adListOnce(K.ports.postMark, p, U.stamp, U.relinkPost);
        for (uint32_t a : adKeptOf(K.ports.in, p)) adKeptSettle(U, a);
        for (uint32_t a : adKeptOf(K.ports.out, p)) adKeptSettle(U, a);
    }
    for (uint32_t p : U.flipped)
        for (uint32_t a : adKeptOf(K.ports.in, p)) adKeptSettle(U, a);
    for (uint32_t p : U.foreFlipped)
        for (uint32_t a : adKeptOf(K.ports.out, p)) adKeptSettle(U, a);
    for (uint32_t n : U.nets)
        if (adKeptNetLive(n)) adListOnce(K.nets.linkMark, n, U.stamp, U.relinkNets);
}

/* Phase 6: the lists marked linked again in the whole build's order, a net
   left without ports given none, the trails dropped freed, and the heads
   the ports' signatures hold brought up to date. */
static void adKeptRelinkLists(adKeptUpdate &U)
{
    adKeptState &K = adKept;
    for (uint32_t p : U.relinkPre)
        adLinkKept(adKeptOf(K.ports.in, p), &adADPort_fPreTrail[p], adTrail_nADPortPreTrail, adTrail_oPostADPort, p);
    for (uint32_t p : U.relinkPost)
        adLinkKept(adKeptOf(K.ports.out, p), &adADPort_fPostTrail[p], adTrail_nADPortPostTrail, adTrail_oPreADPort, p);
    for (uint32_t n : U.relinkNets)
        if (adKeptNetLive(n)) adLinkKept(adKeptOf(K.nets.arcs, n), &adADNet_fTrail[n], adTrail_nADNetTrail, adTrail_oADNet, n);
    /* a net left without ports has no trails (one destroyed has no list) */
    for (uint32_t n : U.nets)
        if (adtADNetExists(n) && !adKeptNetLive(n)) adADNet_fTrail[n] = AD_NONE;
    for (uint32_t t : U.goneTrails) {
        adTrail_oPreADPort[t] = adTrail_oPostADPort[t] = adTrail_oADNet[t] = AD_NONE;
        adTrail_nADPortPreTrail[t] = adTrail_nADPortPostTrail[t] = adTrail_nADNetTrail[t] = AD_NONE;
        adFreeTrail(t);
    }
    for (uint32_t p : U.relinkPre) K.ports.sigs[p].preHead = adfADPortPreTrail(p);
    for (uint32_t p : U.relinkPost) K.ports.sigs[p].postHead = adfADPortPostTrail(p);
}

bool adUpdateKeptGraph(std::vector<uint32_t> &touched, std::vector<uint32_t> &gone)
{
    adKeptUpdate U;
    U.used = adArrivalDepartureBlock.ADPortUsed;
    U.stamp = ++adKept.stamp;
    U.gone = &gone;
    gone.clear();
    touched.clear();
    adKeptSizePorts(U.used);
    adKeptSizeOwners(adArrivalDepartureBlock.ADNetUsed, adArrivalDepartureBlock.ADBlockUsed);
    if (!adKeptFindChanges(U)) {
        adForgetKeptGraph();
        return false;
    }
    adKeptRemakeArcs(U);
    if (adKeptMeetsLoop(U)) {
        adForgetKeptGraph();
        return false;
    }
    adKeptRewalk(U);
    adKeptSettleArcs(U);
    adKeptRelinkLists(U);
    touched = U.changed;
    touched.insert(touched.end(), U.relinkPre.begin(), U.relinkPre.end());
    touched.insert(touched.end(), U.relinkPost.begin(), U.relinkPost.end());
    return true;
}

void adKeptTakeRecordTrails(void)
{
    adKeptState &K = adKept;
    if (!K.valid) return;
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p)) {
        if (p >= K.ports.sigs.size()) {
            if (adfADPortPreTrail(p) != AD_NONE) K.valid = false;
            continue;
        }
        std::vector<uint32_t> list;
        for (uint32_t a : adKeptOf(K.ports.in, p))
            if (K.arcs[a].trail != AD_NONE) list.push_back(a);
        adOrderKept(list);
        uint32_t t = adfADPortPreTrail(p);
        for (uint32_t a : list) {
            if (t == AD_NONE || adoPreADPortPostTrail(t) != K.arcs[a].from) {
                K.valid = false;
                return;
            }
            K.arcs[a].trail = t;
            t = adnADPortPreTrail(t);
        }
        if (t != AD_NONE) K.valid = false;
    }
    for (uint32_t p = adArrivalDepartureBlock.ADPortFirst; p != AD_NONE; p = adnADPort_(p))
        if (p < K.ports.sigs.size()) K.ports.sigs[p] = adSigOf(p);
}
