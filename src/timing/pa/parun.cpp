/*
** parun.cpp -- the path-analyzer run and the trail graph build (parun.h).
*/
#include "pa/parun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "db/dbcellcfg.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddmem.h"
#include "dd/ddstore.h"
#include "dd/ddrutil.h"
#include "dmfn/dmfn.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/pamarks.h"

paNetlistDelaysFnType paNetlistDelaysFn = paKeepNetlistDelays;

bool paValidTrailOf(uint32_t inPort, uint32_t outPort, uint32_t *checkedOut);

void paKeepNetlistDelays(uint16_t, uint8_t) {}

namespace {

const uint32_t paNoModeGrp = 0xFFFFFFFFu; /* no mode group */
const uint16_t paNoMNLPort = 0xFFFFu;     /* no master netlist port of a type */

/* Indexed master netlist ports of the run, by netlist type. */
uint16_t *paIndexedMNLPorts = nullptr;
uint32_t paIndexedMNLPortCount = 0;

/* The netlist walked and its constant nets. */
uint16_t paNetlist = 0xFFFFu;
uint32_t paNLGnd = 0xFFFFFFFFu, paNLVcc = 0xFFFFFFFFu;

/* Accumulator order: first letter the edge at the net walked (or at the
   input), second the edge at the walk's design net. */
constexpr int paRR = 0, paRF = 1, paFR = 2, paFF = 3;

uint32_t paDesignVcc(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
}

uint32_t paDesignGnd(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
}

bool paFamily1(void)
{
    return dbgPartFamilyType(dbPart) == 1;
}

uint16_t paMNLPortOfType(uint32_t type)
{
    if (paIndexedMNLPorts == nullptr || type >= paIndexedMNLPortCount) return paNoMNLPort;
    return paIndexedMNLPorts[type];
}

/* While the walk's steps are made the netlist stays as it is, so the nets
   of one instance's ports by netlist type come from one pass over its port
   list instead of one search of the list per type asked. */
const uint32_t paInstNetTypes = 32;  /* types the instance cache holds */
bool paInstNetsOn = false;           /* the cache in use (paMakeSteps) */
uint32_t paInstNetsInst = 0xFFFFFFFFu; /* the instance it holds; none */
uint32_t paInstNets[paInstNetTypes];   /* the net per type found */
uint32_t paInstNetsFound = 0;          /* the types found, one bit each */
int8_t paInstGateOpen = -1;            /* paGateOpen of the instance; -1 until asked */

/* The cache filled for the instance: the first port of each indexed master
   netlist port, as the search by type would find it. */
__attribute__((noinline)) void paFillInstNets(uint32_t inst)
{
    uint32_t found = 0;
    for (uint32_t p = dbfNLInstNLPort(inst); p != db0NLPort; p = dbnNLInstNLPort(p)) {
        uint16_t mnl = dboMNLPortNLPort(p);
        if (!dbtMNLPortExists(mnl)) continue;
        uint32_t t = dbgMNLPortType(mnl);
        if (t >= paInstNetTypes || (found & (1u << t)) || paMNLPortOfType(t) != mnl) continue;
        found |= 1u << t;
        paInstNets[t] = dboNLNetNLPort(p);
    }
    paInstNetsFound = found;
    paInstNetsInst = inst;
    paInstGateOpen = -1;
}

uint32_t paInstTypeNetSearched(uint32_t inst, uint32_t type)
{
    uint16_t mnl = paMNLPortOfType(type);
    if (mnl == paNoMNLPort) return db0NLNet;
    uint32_t port = dbqNLPortNLInstMNLPort(inst, mnl);
    return port == db0NLPort ? db0NLNet : dboNLNetNLPort(port);
}

/* The netlist net of the instance's port for the indexed master netlist
   port of the type; none without such a port. */
inline uint32_t paInstTypeNet(uint32_t inst, uint32_t type)
{
    if (paInstNetsOn && type < paInstNetTypes) {
        if (inst != paInstNetsInst) paFillInstNets(inst);
        return (paInstNetsFound & (1u << type)) ? paInstNets[type] : db0NLNet;
    }
    return paInstTypeNetSearched(inst, type);
}

bool paIsGnd(uint32_t inst, uint32_t type)
{
    uint32_t net = paInstTypeNet(inst, type);
    return net != db0NLNet && net == paNLGnd;
}

bool paIsVcc(uint32_t inst, uint32_t type)
{
    uint32_t net = paInstTypeNet(inst, type);
    return net != db0NLNet && net == paNLVcc;
}

/* A gate passes its inputs on unless a port of types 1 to 6 is tied to the
   constant that shuts it: GND on the odd types, VCC on the even. */
bool paGateOpen(uint32_t inst)
{
    return !(paIsGnd(inst, 1) || paIsVcc(inst, 2) || paIsGnd(inst, 3) || paIsVcc(inst, 4) || paIsGnd(inst, 5) ||
             paIsVcc(inst, 6));
}

/* Constant value of a netlist port's net: 1 VCC, 0 GND, 2 a signal. */
int paInstTypeValue(uint32_t inst, uint32_t type)
{
    if (paIsVcc(inst, type)) return 1;
    if (paIsGnd(inst, type)) return 0;
    return 2;
}

uint32_t paMportTypeOf(uint16_t mport)
{
    return dbtMportExists(mport) ? dbgMportType(mport) : 0;
}

uint32_t paNLPortMportType(uint32_t nlPort)
{
    return paMportTypeOf(dbgNLPortMport(nlPort));
}

bool paMNLPortDirection(uint32_t nlPort, uint32_t direction)
{
    uint16_t mnl = dboMNLPortNLPort(nlPort);
    return dbtMNLPortExists(mnl) && dbgMNLPortDirection(mnl) == direction;
}

/* Bias of a two-data-input select: the rule shared by types 20 and 13. */
uint32_t paSelectBias(uint32_t inst, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    if (paIsGnd(inst, a) || paIsVcc(inst, b) || (paIsVcc(inst, c) && paIsGnd(inst, d))) return PA_BIAS_POSITIVE;
    if ((paIsVcc(inst, a) && paIsGnd(inst, b)) || paIsGnd(inst, c) || paIsVcc(inst, d)) return PA_BIAS_NEGATIVE;
    return PA_BIAS_BOTH;
}

/* Constant value of an arithmetic cell's select input of the type: 1 VCC,
   0 GND or unconnected, 2 a signal; an absent port takes its tie-off. */
int paMulvaneSelectValue(uint16_t cell, uint32_t type)
{
    uint16_t mport = (type <= DB_MAX_MPORT_TYPE && dbIndexedMports) ? dbIndexedMports[type] : db0Mport;
    uint32_t port = dbtMportExists(mport) ? dbqCellMportPort(cell, mport) : db0Port;
    uint32_t net = port == db0Port ? dbqUNetSelectMportType((int32_t)type) : dboNetPort(port);
    if (!dbtNetExists(net)) return 0;
    if (net == paDesignVcc()) return 1;
    if (net == paDesignGnd()) return 0;
    return 2;
}

/* The four decoded select values of the arithmetic cell. */
void paMulvaneDecode(uint16_t cell, int k[4])
{
    static const int table[8][4] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1, 0}, {1, 0, 0, 1},
                                    {0, 0, 1, 0}, {0, 0, 1, 0}, {0, 1, 1, 0}, {1, 0, 1, 0}};
    int s1 = paMulvaneSelectValue(cell, DB_MPORT_MULVANE_S1);
    int s2 = paMulvaneSelectValue(cell, DB_MPORT_MULVANE_S2);
    int s3 = paMulvaneSelectValue(cell, DB_MPORT_MULVANE_S3);
    if (s1 == 2 || s2 == 2 || s3 == 2) {
        for (int i = 0; i < 4; i++) k[i] = 2;
        return;
    }
    int mode = s3 + 2 * s2 + 4 * s1;
    for (int i = 0; i < 4; i++) k[i] = table[mode][i];
}

bool paIsMulvaneCin(uint32_t type)
{
    return type != 0 && type == dbqMportTypeMcellTypeName(DB_MCELL_MULVANE, "CIN");
}

bool paSensitizedMux(uint32_t inst, uint32_t q, uint32_t t)
{
    uint32_t mt = paNLPortMportType(q);
    bool multBuf = dbtIsMulvaneMultBufMportType((int32_t)mt);
    bool aGroup = dbtIsMulvaneAMportType((int32_t)mt);
    bool arith = multBuf || aGroup || paIsMulvaneCin(mt) || dbtIsMulvaneInMportType((int32_t)mt) ||
                 dbtIsMulvaneFFZMportType((int32_t)mt);
    int v;
    if (arith) {
        int k[4];
        paMulvaneDecode(dbgNLInstCell(inst), k);
        v = (multBuf || aGroup) ? k[0] : k[1];
    } else {
        v = paInstTypeValue(inst, 20);
    }
    if (v == 1 && (t == 16 || t == 17)) return false;
    if (v == 0 && (t == 18 || t == 19)) return false;
    if ((paIsGnd(inst, 16) || paIsVcc(inst, 17)) && (paIsGnd(inst, 18) || paIsVcc(inst, 19))) return false;
    if (!paIsVcc(inst, 16) || !paIsGnd(inst, 17) || !paIsVcc(inst, 18) || !paIsGnd(inst, 19)) return true;
    return false;
}

bool paSensitizedLogicMux(uint32_t inst, uint32_t q, uint32_t t)
{
    uint32_t mt = paNLPortMportType(q);
    bool arith = dbtIsMulvaneMultBufMportType((int32_t)mt) || dbtIsMulvaneFFZMportType((int32_t)mt) ||
                 dbtIsMulvaneAddBufMportType((int32_t)mt);
    int k3, k4;
    if (arith) {
        int k[4];
        paMulvaneDecode(dbgNLInstCell(inst), k);
        k3 = k[2];
        k4 = k[3];
    } else {
        k3 = paInstTypeValue(inst, 14);
        k4 = paInstTypeValue(inst, 13);
    }
    if (k3 == 1 && t != 12) return false;
    if (k3 == 0 && t == 12) return false;
    if (k4 == 1 && (t == 8 || t == 9)) return false;
    if (k4 == 0 && (t == 10 || t == 11)) return false;
    if ((paIsGnd(inst, 8) || paIsVcc(inst, 9)) && (paIsGnd(inst, 10) || paIsVcc(inst, 11)) &&
        (paIsGnd(inst, 12) || t == 13))
        return false;
    if (!paIsVcc(inst, 8) || !paIsGnd(inst, 9) || !paIsVcc(inst, 10) || !paIsGnd(inst, 11)) return true;
    if (paIsVcc(inst, 12)) return false;
    return t != 13;
}

/* Four accumulators side by side, in accumulator order, and a lane mask
   (every bit of a lane set where a comparison holds). */
typedef float paAcc4 __attribute__((vector_size(16)));
typedef int32_t paMask4 __attribute__((vector_size(16)));
const paAcc4 paUndef4 = {PAUNDEF, PAUNDEF, PAUNDEF, PAUNDEF};

inline paAcc4 paLoadAcc(const float a[4])
{
    paAcc4 v;
    memcpy(&v, a, sizeof v);
    return v;
}

inline bool paAnyLane(paMask4 m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

/* The trail's current-mode fields improved by the arc's accumulators: a
   field takes the arc's value where it holds none or a worse one. */
template <bool Max>
uint32_t paImproveTrailOfMode(uint32_t trail, const float acc[4], float netRise, float netFall)
{
    const paAcc4 current = {Max ? pagTrailMaxRiseRise(trail) : pagTrailMinRiseRise(trail),
                            Max ? pagTrailMaxRiseFall(trail) : pagTrailMinRiseFall(trail),
                            Max ? pagTrailMaxFallRise(trail) : pagTrailMinFallRise(trail),
                            Max ? pagTrailMaxFallFall(trail) : pagTrailMinFallFall(trail)};
    const paAcc4 a = paLoadAcc(acc);
    const paMask4 better = (a != paUndef4) & ((current == paUndef4) | (Max ? a > current : a < current));
    if (!paAnyLane(better)) return trail;
    const paAcc4 v = better ? a : current;
    if (Max) {
        pasTrailMaxRiseRise(trail, v[paRR]);
        pasTrailMaxRiseFall(trail, v[paRF]);
        pasTrailMaxFallRise(trail, v[paFR]);
        pasTrailMaxFallFall(trail, v[paFF]);
    } else {
        pasTrailMinRiseRise(trail, v[paRR]);
        pasTrailMinRiseFall(trail, v[paRF]);
        pasTrailMinFallRise(trail, v[paFR]);
        pasTrailMinFallFall(trail, v[paFF]);
    }
    if (better[paRR] | better[paRF]) pasTrailNetRise(trail, netRise);
    if (better[paFR] | better[paFF]) pasTrailNetFall(trail, netFall);
    return trail;
}

/* Records the arc pre -> post of the mode, or improves the trail already
   there (same pre net, same block flag); the other mode's fields of a new
   trail hold no value. */
template <bool Max>
uint32_t paRecordTrail(uint32_t pre, uint32_t post, const float acc[4], float netRise, float netFall, uint8_t isSzeb)
{
    if (pre == post) return PA_NONE;
    uint32_t trail = PA_NONE;
    uint32_t steps = 0;
    for (uint32_t t = pafNetPreTrail(post); t != PA_NONE && steps++ <= paPathAnalyzerBlock.TrailUsed;
         t = panNetPreTrail(t)) {
        if (paoPreNetPostTrail(t) == pre && pagTrailIsSzeb(t) == isSzeb) {
            trail = t;
            break;
        }
    }
    if (trail == PA_NONE) {
        trail = pacTrail();
        pasTrailIsSzeb(trail, isSzeb);
        const paAcc4 a = paLoadAcc(acc), lo = Max ? paUndef4 : a, hi = Max ? a : paUndef4;
        pasTrailMaxRiseRise(trail, hi[paRR]);
        pasTrailMinRiseRise(trail, lo[paRR]);
        pasTrailMaxRiseFall(trail, hi[paRF]);
        pasTrailMinRiseFall(trail, lo[paRF]);
        pasTrailMaxFallRise(trail, hi[paFR]);
        pasTrailMinFallRise(trail, lo[paFR]);
        pasTrailMaxFallFall(trail, hi[paFF]);
        pasTrailMinFallFall(trail, lo[paFF]);
        pasTrailNetRise(trail, netRise);
        pasTrailNetFall(trail, netFall);
        paiNetPostTrail(pre, trail);
        paiNetPreTrail(post, trail);
        return trail;
    }
    return paImproveTrailOfMode<Max>(trail, acc, netRise, netFall);
}

/*
** The walk of a build as steps, in the order the walk meets them: every
** input of a primitive followed back from a design net's drivers, through
** the netlist's internal nets, to the inputs whose nets are design nets.
** Which inputs the walk meets follows the netlist and its tie-offs, not the
** delays, so the steps are made once and each pass only carries its
** accumulators along them (a step is skipped when the step it continues
** carried nothing in this pass, as the walk would not have gone on there).
** The tests that end the run on a bad netlist (findBias, paIsValidTrail)
** are asked at the step the walk asks them, once.
*/
enum : uint8_t {
    paStepDead = 0,    /* an input that carries nothing on: shut out, or its net a constant */
    paStepThrough = 1, /* an input on an internal net: the walk goes on from its drivers */
    paStepEnd = 2      /* an input on a design net: a trail from that net */
};

struct paWalkStep {
    uint32_t q;      /* the input followed */
    uint32_t parent; /* the through step whose net it is on; PA_NONE on the walk's design net */
    uint32_t driver; /* the driver the walk started at */
    uint32_t post;   /* the walk's design net */
    uint32_t pre;    /* an end's design net */
    uint32_t trail;  /* an end's trail once found or made; PA_NONE before */
    uint8_t kind;    /* paStep* */
    uint8_t isSzeb;  /* an end's block flag */
    uint8_t async;   /* an end whose trail is an asynchronous RAM read */
    int8_t bias;     /* findBias of the input; -1 until asked */
    int8_t valid;    /* paIsValidTrail of the input and driver; -1 until asked */
};

std::vector<paWalkStep> paSteps;
std::unique_ptr<float[]> paStepAcc; /* four accumulators per step, of the pass (written before read) */
std::vector<uint8_t> paStepLive; /* whether the step carried a value on in the pass */
bool paStepsFirmZeb = false;     /* dbIsUserFirmZeb while the steps are made */
uint32_t paStepsVcc = 0xFFFFFFFFu, paStepsGnd = 0xFFFFFFFFu; /* the design's constant nets then */

void paStepsOfNLNet(uint32_t nlNet, uint32_t parent, uint32_t driver, uint32_t post, bool atStart);

bool paPrimitiveSensitized(uint32_t inst, uint16_t block, uint32_t nlPort);

/* The step of one input of a primitive instance: q on the net y, of the
   master-port type qType. */
void paStepOfInput(uint32_t q, uint32_t qType, uint32_t inst, uint16_t block, uint32_t y, uint32_t parent,
                   uint32_t driver, uint32_t post)
{
    paWalkStep &s = paSteps.emplace_back(paWalkStep{q, parent, driver, post, PA_NONE, PA_NONE, paStepDead, 0, 0, -1, -1});
    if (!paPrimitiveSensitized(inst, block, q)) return;
    uint32_t m = dbqNetNLNet(y);
    if (!dbtNetExists(m)) {
        s.kind = paStepThrough;
        paStepsOfNLNet(y, (uint32_t)paSteps.size() - 1, driver, post, false);
        return;
    }
    if (m == paStepsVcc || m == paStepsGnd) return;
    uint16_t cell = dbgNLInstCell(inst);
    s.kind = paStepEnd;
    s.pre = m;
    s.isSzeb = (paStepsFirmZeb && dbtCellExists(cell)) ? (dbgCellBlankZone(cell) ? 1 : 0) : 0;
    s.async = pagNetIsOnRamOrFF(post) == PA_KIND_RAM && dbtCellExists(cell) && dbtRamCellAsyncRead(cell) &&
              (dbtIsRamRaMportType((int32_t)qType) || qType == DB_MPORT_RAM_RE);
}

/* A driver's instance expanded: every input of a primitive stepped; the
   mark keeps the walk off a loop of internal nets. */
void paStepsOfDriver(uint32_t p, uint32_t parent, uint32_t driver, uint32_t post)
{
    uint32_t inst = dboNLInstNLPort(p);
    if (!dbtNLInstExists(inst)) return;
    uint16_t block = dboDefNLBlockNLInst(inst);
    if (!dbtNLBlockExists(block) || dbgNLBlockType(block) != 1 || pagNLPortMark(p)) return;
    pasNLPortMark(p, 1);
    uint32_t pType = paNLPortMportType(p);
    uint32_t steps = 0;
    for (uint32_t q = dbfNLInstNLPort(inst); q != db0NLPort && steps++ <= dbMainBlock.NLPortUsed;
         q = dbnNLInstNLPort(q)) {
        uint32_t y = dboNLNetNLPort(q);
        if (q == p || !paMNLPortDirection(q, 1) || y == db0NLNet) continue;
        uint32_t qType = paNLPortMportType(q);
        if (pType != 0 && qType != 0 && dbtIsMulvaneFFZMportType((int32_t)qType) &&
            !dbtIsMulvaneOutMportType((int32_t)pType))
            continue;
        paStepOfInput(q, qType, inst, block, y, parent, driver, post);
    }
    pasNLPortMark(p, 0);
}

void paStepsOfNLNet(uint32_t nlNet, uint32_t parent, uint32_t driver, uint32_t post, bool atStart)
{
    uint32_t steps = 0;
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort && steps++ <= dbMainBlock.NLPortUsed;
         p = dbnNLNetNLPort(p)) {
        if (!paMNLPortDirection(p, 2)) continue;
        paStepsOfDriver(p, parent, atStart ? p : driver, post);
    }
}

/* The steps of the walk from every design net of the netlist; the trail
   store made large enough for a trail per end (no build makes more). */
void paMakeSteps(void)
{
    paSteps.clear();
    /* a step per input met: about one per netlist port, so one allocation */
    paSteps.reserve(dbMainBlock.NLPortUsed);
    struct InstNetsInUse {
        InstNetsInUse() { paInstNetsOn = true, paInstNetsInst = 0xFFFFFFFFu; }
        ~InstNetsInUse() { paInstNetsOn = false, paInstNetsInst = 0xFFFFFFFFu; }
    } inUse;
    paStepsFirmZeb = dbIsUserFirmZeb();
    paStepsVcc = paDesignVcc();
    paStepsGnd = paDesignGnd();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (!dbtSignalExists(dboSignalNet(n))) continue;
        uint32_t s = dbqNLNetNetlistNet(paNetlist, n);
        if (s == db0NLNet) continue;
        paStepsOfNLNet(s, PA_NONE, PA_NONE, n, true);
    }
    uint32_t ends = 0;
    for (const paWalkStep &s : paSteps) ends += s.kind == paStepEnd;
    uint64_t wanted = (uint64_t)paPathAnalyzerBlock.TrailUsed + ends;
    if (ends > 0 && wanted < PA_NONE) ddStoreReserve(&paClassTrail, (uint32_t)wanted, UT_HERE);
    paStepAcc.reset(new float[paSteps.size() * 4]);
    paStepLive.assign(paSteps.size(), 0);
}

void paFreeSteps(void)
{
    std::vector<paWalkStep>().swap(paSteps);
    paStepAcc.reset();
    std::vector<uint8_t>().swap(paStepLive);
}

/* The steps released when the builds end, an exit of a bad netlist too. */
struct paStepsHeld {
    ~paStepsHeld() { paFreeSteps(); }
};

/* The accumulators after one input: a[] carried through the cell arc of
   the input's bias and then its net delays; false when nothing is carried.
   Max tells the pass: of two values the larger kept, else the smaller
   (PAUNDEF is no value).  A null a[] is the walk's start at its design
   net, 0 on the rise-rise and fall-fall accumulators and nothing on the
   others: each accumulator then has its own arc alone. */
template <bool Max>
bool paCarryInput(uint32_t q, uint32_t bias, const float a[4], float n[4], float *netRise, float *netFall)
{
    uint32_t delay = dbfNLPortDelay(q);
    bool hasDelay = dbtDelayExists(delay);
    paAcc4 cell = {0.0f, 0.0f, 0.0f, 0.0f};
    if (hasDelay)
        cell = paAcc4{dbgDelayRRCellDelay(delay), dbgDelayRFCellDelay(delay), dbgDelayFRCellDelay(delay),
                      dbgDelayFFCellDelay(delay)};
    /* the combinations the bias lets through, by accumulator order; a
       negative (or no) cell delay lets nothing through */
    static const paMask4 byBias[3] = {{-1, 0, 0, -1}, {0, -1, -1, 0}, {-1, -1, -1, -1}};
    const paMask4 allowed = (bias <= PA_BIAS_BOTH ? byBias[bias] : byBias[PA_BIAS_NEGATIVE]) & (cell >= 0.0f);
    paAcc4 r;
    if (a == nullptr) {
        r = allowed ? 0.0f + cell : paUndef4;
    } else {
        /* each lane the better of two terms: the input's edge through the
           cell to the internal net rising (x) or falling (y), carried on by
           that edge's accumulator */
        const paAcc4 av = paLoadAcc(a);
        const paAcc4 ax = {av[paRR], av[paRF], av[paRR], av[paRF]}, ay = {av[paFR], av[paFF], av[paFR], av[paFF]};
        const paAcc4 cx = {cell[paRR], cell[paRR], cell[paFR], cell[paFR]};
        const paAcc4 cy = {cell[paRF], cell[paRF], cell[paFF], cell[paFF]};
        const paMask4 mx = {allowed[paRR], allowed[paRR], allowed[paFR], allowed[paFR]};
        const paMask4 my = {allowed[paRF], allowed[paRF], allowed[paFF], allowed[paFF]};
        const paAcc4 tx = ((ax != paUndef4) & mx) ? ax + cx : paUndef4;
        const paAcc4 ty = ((ay != paUndef4) & my) ? ay + cy : paUndef4;
        const paAcc4 both = Max ? (ty > tx ? ty : tx) : (ty < tx ? ty : tx);
        r = tx == paUndef4 ? ty : (ty == paUndef4 ? tx : both);
    }
    const paMask4 some = r != paUndef4;
    if (!paAnyLane(some)) return false;
    *netRise = hasDelay ? dbgDelayRiseNetDelay(delay) : 0.0f;
    *netFall = hasDelay ? dbgDelayFallNetDelay(delay) : 0.0f;
    r = some ? r + paAcc4{*netRise, *netRise, *netFall, *netFall} : r;
    memcpy(n, &r, sizeof r);
    return true;
}

/* One pass of the mode along the steps: each end's arc recorded. */
template <bool Max>
void paCarryStepsOfMode(void)
{
    uint32_t checkedDriver = PA_NONE;
    for (uint32_t i = 0; i < (uint32_t)paSteps.size(); i++) {
        paWalkStep &s = paSteps[i];
        paStepLive[i] = 0;
        if (s.parent != PA_NONE && !paStepLive[s.parent]) continue;
        const float *a = s.parent == PA_NONE ? nullptr : &paStepAcc[(size_t)s.parent * 4];
        if (s.bias < 0) s.bias = (int8_t)findBias(s.q);
        if (s.kind == paStepDead) continue;
        float *n = &paStepAcc[(size_t)i * 4], netRise = 0.0f, netFall = 0.0f;
        if (!paCarryInput<Max>(s.q, (uint32_t)s.bias, a, n, &netRise, &netFall)) continue;
        if (s.kind == paStepThrough) {
            paStepLive[i] = 1;
            continue;
        }
        if (s.valid < 0) s.valid = paValidTrailOf(s.q, s.driver, &checkedDriver) ? 1 : 0;
        if (!s.valid) continue;
        uint32_t trail = s.trail != PA_NONE ? paImproveTrailOfMode<Max>(s.trail, n, netRise, netFall)
                                            : paRecordTrail<Max>(s.pre, s.post, n, netRise, netFall, s.isSzeb);
        if (trail == PA_NONE) continue;
        s.trail = trail;
        if (s.async) pasTrailIsAsync(trail, 1);
    }
}

void paCarrySteps(void)
{
    if (paRunMode == PA_MODE_MAX) paCarryStepsOfMode<true>();
    else paCarryStepsOfMode<false>();
}

void paSetFlags(uint32_t net, uint16_t flags)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) | flags));
}

/* What a port of a master-port type marks on its net: a kind (PA_KIND_FF
   or PA_KIND_RAM, 0 for none) and boundary flags; byNet where that hangs
   on the net's end type or the port's cell as well (paMarkByNet). */
struct paPortMark {
    uint8_t kind = 0;
    uint16_t flags = 0;
    bool byNet = false;
};

paPortMark paMarkOfType(uint32_t t)
{
    const uint16_t both = PA_NET_START_BOUND | PA_NET_STOP_BOUND;
    paPortMark m;
    switch (t) {
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_BIDIR_ENABLEFF:
    case DB_MPORT_BIDIR_OUTFF:
    case DB_MPORT_BIDIR_IQQ:
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ:
    case DB_MPORT_BIDIR_OQQ: m.kind = PA_KIND_FF, m.flags = both; return m;
    case DB_MPORT_BIDIR_IP:
    case DB_MPORT_INPUT_IP:
    case DB_MPORT_CLOCK_IP: m.flags = both; return m;
    case DB_MPORT_SERDES_ZEBXXCLKOUT: m.kind = PA_KIND_FF, m.flags = PA_NET_START_BOUND; return m;
    case DB_MPORT_SERDES_ZEBXXCLKIN: m.flags = PA_NET_STOP_BOUND; return m;
    case DB_MPORT_SERDES_ZEBXXDATAOUT:
    case DB_MPORT_SERDES_ZEBXXCTRLOUT:
    case DB_MPORT_SERDES_ZEBXXDATAIN:
    case DB_MPORT_SERDES_ZEBXXCTRLIN:
    case DB_MPORT_SERDES_ZEBXXBIDIR: m.byNet = true; return m;
    default: break;
    }
    if (dbtIsRamRdMportType((int32_t)t)) m.kind = PA_KIND_RAM, m.flags = both;
    else if (dbtIsMulvaneOutMportType((int32_t)t)) m.byNet = true;
    return m;
}

/* The marks of the types whose marks hang on the net's end type (the
   embedded-block ports) or the port's cell (a multiplier output marks as
   a register in select mode 1). */
void paMarkByNet(uint32_t net, uint32_t port, uint32_t t)
{
    uint32_t endType = dbgNetEndType(net);
    const uint16_t both = PA_NET_START_BOUND | PA_NET_STOP_BOUND;
    switch (t) {
    case DB_MPORT_SERDES_ZEBXXDATAOUT:
    case DB_MPORT_SERDES_ZEBXXCTRLOUT:
        if (endType & 0x80000) {
            pasNetIsOnRamOrFF(net, PA_KIND_FF);
            paSetFlags(net, PA_NET_START_BOUND);
        }
        return;
    case DB_MPORT_SERDES_ZEBXXDATAIN:
    case DB_MPORT_SERDES_ZEBXXCTRLIN:
        if (endType & 0x40000) paSetFlags(net, PA_NET_STOP_BOUND);
        return;
    case DB_MPORT_SERDES_ZEBXXBIDIR:
        if (endType & 0x400000) paSetFlags(net, PA_NET_STOP_BOUND);
        if (endType & 0x200000) paSetFlags(net, PA_NET_START_BOUND);
        return;
    default: break;
    }
    if (dbtMulvaneCellSelMode1(dboCellPort(port))) {
        pasNetIsOnRamOrFF(net, PA_KIND_FF);
        paSetFlags(net, both);
    }
}

/* Net kind and boundary flags given by one port's master-port type. */
void paMarkNetPort(uint32_t net, uint32_t port, const paPortMark &m, uint32_t t)
{
    if (m.byNet) {
        paMarkByNet(net, port, t);
        return;
    }
    if (m.kind) pasNetIsOnRamOrFF(net, m.kind);
    if (m.flags) paSetFlags(net, m.flags);
}

/* The design nets whose flags the run's Debug bit 2 clears. */
void paDropRegisterBoundaries(void)
{
    uint32_t vcc = paDesignVcc(), gnd = paDesignGnd();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (n == vcc || n == gnd) continue;
        uint32_t kind = pagNetIsOnRamOrFF(n);
        if (kind != PA_KIND_FF && kind != PA_KIND_RAM) continue;
        pasNetFlags(n, (uint16_t)(pagNetFlags(n) & ~(PA_NET_START_BOUND | PA_NET_STOP_BOUND)));
        if (kind == PA_KIND_RAM) pasNetIsOnRamOrFF(n, PA_KIND_OTHER);
    }
}

/* The added fields of every chip-database record at their defaults. */
void paDefaultExtensions(void)
{
    ddStoreDefaultsRange(&paClassNet, 0, std::min<uint32_t>(dbMainBlock.NetUsed, paPathAnalyzerBlock.NetAllocated));
    ddStoreDefaultsRange(&paClassCell, 0, std::min<uint32_t>(dbMainBlock.CellUsed, paPathAnalyzerBlock.CellAllocated));
    ddStoreDefaultsRange(&paClassZebNet, 0, std::min<uint32_t>(dbMainBlock.ZebNetUsed, paPathAnalyzerBlock.ZebNetAllocated));
    ddStoreDefaultsRange(&paClassNLPort, 0, std::min<uint32_t>(dbMainBlock.NLPortUsed, paPathAnalyzerBlock.NLPortAllocated));
}

} // namespace

void paBuildIndexedMNLPorts(void)
{
    paFreeIndexedMNLPorts();
    uint32_t largest = 0;
    for (uint16_t b = dbfNetlistNLBlock(paNetlist); b != db0NLBlock; b = dbnNetlistNLBlock(b)) {
        if (dbgNLBlockType(b) != 1) continue;
        for (uint16_t m = dbfNLBlockMNLPort(b); m != db0MNLPort; m = dbnNLBlockMNLPort(m))
            if (dbgMNLPortType(m) > largest) largest = dbgMNLPortType(m);
    }
    paIndexedMNLPorts = (uint16_t *)utCalloc(largest + 1, sizeof(uint16_t), UT_HERE);
    if (paIndexedMNLPorts == nullptr) utExit("PA1021: utCalloc failed");
    paIndexedMNLPortCount = largest + 1;
    for (uint32_t t = 0; t <= largest; t++) {
        uint16_t m = dbqMNLPortNetlistType(paNetlist, t);
        bool primitive = dbtMNLPortExists(m) && dbtNLBlockExists(dboNLBlockMNLPort(m)) &&
                         dbgNLBlockType(dboNLBlockMNLPort(m)) == 1;
        paIndexedMNLPorts[t] = primitive ? m : paNoMNLPort;
    }
}

void paFreeIndexedMNLPorts(void)
{
    if (paIndexedMNLPorts == nullptr) return;
    if (!utFree(paIndexedMNLPorts, UT_HERE)) utExit("PA1022: could not free indexedMNLPorts.");
    paIndexedMNLPorts = nullptr;
    paIndexedMNLPortCount = 0;
}

uint32_t findBias(uint32_t nlPort)
{
    uint16_t mnl = dboMNLPortNLPort(nlPort);
    uint32_t unate = dbgMNLPortUnate(mnl);
    if (unate == 1) return PA_BIAS_NEGATIVE;
    if (unate == 2) return PA_BIAS_POSITIVE;
    if (unate != 0) utExit("PA1023: findBias");
    uint32_t inst = dboNLInstNLPort(nlPort);
    auto gnd = [&](uint32_t t) { return paIsGnd(inst, t); };
    auto vcc = [&](uint32_t t) { return paIsVcc(inst, t); };
    if (mnl == paMNLPortOfType(20)) return paSelectBias(inst, 16, 17, 18, 19);
    if (mnl == paMNLPortOfType(13)) return paSelectBias(inst, 8, 9, 10, 11);
    if (mnl == paMNLPortOfType(14)) {
        if (vcc(12)) return PA_BIAS_POSITIVE;
        if (gnd(12)) return PA_BIAS_NEGATIVE;
        if (gnd(13)) {
            if (gnd(8) || vcc(9)) return PA_BIAS_POSITIVE;
            if (vcc(8) && gnd(9)) return PA_BIAS_NEGATIVE;
            return PA_BIAS_BOTH;
        }
        if (vcc(13)) {
            if (gnd(10) || vcc(11)) return PA_BIAS_POSITIVE;
            if (vcc(10) && gnd(11)) return PA_BIAS_NEGATIVE;
            return PA_BIAS_BOTH;
        }
        if (vcc(8) && gnd(9) && vcc(10) && gnd(11)) return PA_BIAS_NEGATIVE;
        if (!gnd(8) && !vcc(9)) return PA_BIAS_BOTH;
        if (gnd(10) || vcc(11)) return PA_BIAS_POSITIVE;
        return PA_BIAS_BOTH;
    }
    if (mnl == paMNLPortOfType(23)) {
        if (vcc(22)) return PA_BIAS_POSITIVE;
        if (gnd(22)) return PA_BIAS_NEGATIVE;
        return PA_BIAS_BOTH;
    }
    return PA_BIAS_BOTH;
}

bool paIsSensitized(uint32_t nlPort)
{
    uint32_t inst = dboNLInstNLPort(nlPort);
    uint16_t block = dboDefNLBlockNLInst(inst);
    if (!dbtNLBlockExists(block) || dbgNLBlockType(block) != 1) return true;
    return paPrimitiveSensitized(inst, block, nlPort);
}

namespace {

/* paIsSensitized of an input of the instance of a primitive block. */
bool paPrimitiveSensitized(uint32_t inst, uint16_t block, uint32_t nlPort)
{
    uint32_t prim = dbgNLBlockPrimType(block);
    uint32_t t = dbgMNLPortType(dboMNLPortNLPort(nlPort));
    switch (prim) {
    case PA_PRIM_GATE:
        /* the same for every input: asked once an instance while the cache holds it */
        if (!paInstNetsOn) return paGateOpen(inst);
        if (inst != paInstNetsInst) paFillInstNets(inst);
        if (paInstGateOpen < 0) paInstGateOpen = paGateOpen(inst) ? 1 : 0;
        return paInstGateOpen != 0;
    case PA_PRIM_LOGIC_MUX: return paSensitizedLogicMux(inst, nlPort, t);
    case PA_PRIM_MUX: return paSensitizedMux(inst, nlPort, t);
    default: return true;
    }
}

} // namespace

bool paIsValidTrail(uint32_t inPort, uint32_t outPort)
{
    return paValidTrailOf(inPort, outPort, nullptr);
}

/* paIsValidTrail; with checkedOut, the output port's design port is looked
   for only when it is not the port *checkedOut names (found before), and
   *checkedOut names it once found. */
bool paValidTrailOf(uint32_t inPort, uint32_t outPort, uint32_t *checkedOut)
{
    uint16_t inMport = dbgNLPortMport(inPort), outMport = dbgNLPortMport(outPort);
    if (!dbtMportExists(inMport) || !dbtMportExists(outMport)) return false;
    uint16_t cell = dbgNLInstCell(dboNLInstNLPort(inPort));
    uint16_t outCell = dbgNLInstCell(dboNLInstNLPort(outPort));
    /* An instance of the pre-packing netlist has no cell: its arc is the
       generic trail of the two master ports, without mode group or cell rules. */
    if (!dbtCellExists(cell) && !dbtCellExists(outCell))
        return dbtTrailExists(dbqTrailMports(inMport, outMport, db0Cell));
    utAssertTrue(dbtCellExists(cell));
    utAssertTrue(dbtCellExists(outCell));
    /* each port stands for a port of its cell (dbqPortNLPort), the cell's
       master-cell type looked up once */
    uint32_t mcellType = dbqCellMcellType(cell);
    uint32_t dbport = dbqCellTypeMportPort(cell, mcellType, inMport);
    utAssertTrue(dbtPortExists(dbport));
    if (checkedOut == nullptr || *checkedOut != outPort) {
        dbport = dbqCellTypeMportPort(outCell, outCell == cell ? mcellType : dbqCellMcellType(outCell), outMport);
        utAssertTrue(dbtPortExists(dbport));
        if (checkedOut) *checkedOut = outPort;
    }
    if (cell != outCell) utExit("PA1026: inPort and outPort from different cells");

    bool family1 = paFamily1();
    uint32_t grp = paNoModeGrp;
    if (family1 || mcellType == DB_MCELL_RAM) grp = dbqCellModeGrp(cell);
    uint32_t inType = paMportTypeOf(inMport), outType = paMportTypeOf(outMport);
    if (mcellType == DB_MCELL_RAM && dbtRamCellAsyncRead(cell) &&
        (inType == DB_MPORT_RAM_HWRCLK || inType == DB_MPORT_RAM_RCLK))
        return false;
    if (!dbtTrailExists(dbqTrailMportsModeGrp(inMport, outMport, cell, grp))) return false;
    if (family1 && mcellType == DB_MCELL_BIDIR && outType == DB_MPORT_BIDIR_IP) {
        if ((inType == DB_MPORT_BIDIR_EQE || inType == DB_MPORT_BIDIR_IE) && dbtBidirEselIsGnd(cell)) return false;
        if ((inType == DB_MPORT_BIDIR_HWCLK || inType == DB_MPORT_BIDIR_IQC) && dbtBidirOutputDisabled(cell))
            return false;
        if (inType == DB_MPORT_BIDIR_OQI && dbtBidirOselIsGnd(cell)) return false;
    }
    return true;
}

void paMarkNets(void)
{
    /* kinds and flags (not on the constant nets) and the cell of the last
       output port are fields apart: one pass over each net's ports sets
       both, each port's marks looked up by its master port */
    struct MportMarks {
        paPortMark mark;
        uint32_t type = 0;
        bool output = false;
    };
    std::vector<MportMarks> byMport(dbMainBlock.MportUsed);
    for (uint32_t m = 0; m < dbMainBlock.MportUsed; m++) {
        byMport[m].type = paMportTypeOf((uint16_t)m);
        byMport[m].mark = paMarkOfType(byMport[m].type);
        byMport[m].output = dbgMportDirection((uint16_t)m) == 2;
    }
    uint32_t vcc = paDesignVcc(), gnd = paDesignGnd();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        bool marked = n != vcc && n != gnd;
        uint32_t steps = 0;
        for (uint32_t p = dbfNetPort(n); p != db0Port && steps++ <= dbMainBlock.PortUsed; p = dbnNetPort(p)) {
            uint16_t mport = dboMportPort(p);
            if (!dbtMportExists(mport)) continue; /* no type to mark by, no direction */
            const MportMarks &e = byMport[mport];
            if (marked) paMarkNetPort(n, p, e.mark, e.type);
            if (e.output) pasNetoCell(n, dboCellPort(p));
        }
    }
}

void paBuildTrails(void)
{
    if (!dbtNetlistExists(paNetlist)) return;
    paStepsHeld held;
    paMakeSteps();
    paCarrySteps();
}

void paDumpTrails(void)
{
    for (uint32_t t = paPathAnalyzerBlock.TrailFirst; t != PA_NONE; t = panTrail_(t)) {
        uint32_t pre = paoPreNetPostTrail(t), post = paoPostNetPreTrail(t);
        utLogDebug("Trail %u %s -> %s:", (unsigned)t, dbtNetExists(pre) ? dbSymText(dbgNetNameSym(pre)) : "",
                   dbtNetExists(post) ? dbSymText(dbgNetNameSym(post)) : "");
        utLogDebug("\tmaxRR %1.2f, maxRF %1.2f", (double)pagTrailMaxRiseRise(t), (double)pagTrailMaxRiseFall(t));
        utLogDebug("\tmaxFR %1.2f, maxFF %1.2f", (double)pagTrailMaxFallRise(t), (double)pagTrailMaxFallFall(t));
        utLogDebug("\tminRR %1.2f, minRF %1.2f", (double)pagTrailMinRiseRise(t), (double)pagTrailMinRiseFall(t));
        utLogDebug("\tminFR %1.2f, minFF %1.2f", (double)pagTrailMinFallRise(t), (double)pagTrailMinFallFall(t));
        utLogDebug("\tnetR %1.2f, netF %1.2f", (double)pagTrailNetRise(t), (double)pagTrailNetFall(t));
    }
}

void paRun(void)
{
    if (paIsOpen()) paClose();
    fwRunPostPackFN(0, 1, 0);
    paNetlist = dbFragPrePackNetlist;
    bool haveNetlist = dbtNetlistExists(paNetlist);
    paNLGnd = haveNetlist ? dbgNetlistNetGnd(paNetlist) : db0NLNet;
    paNLVcc = haveNetlist ? dbgNetlistNetVcc(paNetlist) : db0NLNet;
    paStart();
    paDefaultExtensions();
    if (haveNetlist) paBuildIndexedMNLPorts();
    if (dbIsUserFirmZeb()) {
        for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z)) {
            uint32_t net = dboNetZebNet(z);
            if (!dbtNetExists(net)) continue;
            uint16_t flags = pagNetFlags(net);
            if (paNetDrivenFromBlankZone(net)) flags |= PA_NET_BLANK_ZONE;
            else flags &= (uint16_t)~PA_NET_BLANK_ZONE;
            pasNetFlags(net, flags);
        }
    }
    paCurrentPathList = PA_NONE;
    paVisitedNets = PA_NONE;
    paAssignedNets = PA_NONE;
    paMarkNets();
    if (haveNetlist) {
        /* one walk's steps for both passes: the delays do not change them */
        paRunMode = PA_MODE_MIN;
        paNetlistDelaysFn(paNetlist, PA_MODE_MIN);
        paStepsHeld held;
        paMakeSteps();
        paCarrySteps();
        paRunMode = PA_MODE_MAX;
        paNetlistDelaysFn(paNetlist, PA_MODE_MAX);
        paCarrySteps();
    }
    paRunMode = PA_MODE_MAX;
    int32_t debug = dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "Debug");
    if (debug & PA_DEBUG_DUMP_TRAILS) paDumpTrails();
    paFreeIndexedMNLPorts();
    if (debug & PA_DEBUG_NO_REGISTERS) paDropRegisterBoundaries();
}
