/*
** parun.cpp -- the path-analyzer run and the trail graph build (parun.h).
*/
#include "pa/parun.h"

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

/* The walk from one design net: its net and the driver it started at. */
uint32_t paWalkPostNet = 0xFFFFFFFFu;
uint32_t paStartDriver = 0xFFFFFFFFu;

/* Accumulator order: first letter the edge at the net walked (or at the
   input), second the edge at the walk's design net. */
enum { paRR = 0, paRF = 1, paFR = 2, paFF = 3 };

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

/* The netlist net of the instance's port for the indexed master netlist
   port of the type; none without such a port. */
uint32_t paInstTypeNet(uint32_t inst, uint32_t type)
{
    uint16_t mnl = paMNLPortOfType(type);
    if (mnl == paNoMNLPort) return db0NLNet;
    uint32_t port = dbqNLPortNLInstMNLPort(inst, mnl);
    return port == db0NLPort ? db0NLNet : dboNLNetNLPort(port);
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

/* The worse of two accumulated values in the build's mode; PAUNDEF is no
   value. */
float paPick(float a, float b)
{
    if (a == PAUNDEF) return b;
    if (b == PAUNDEF) return a;
    if (paRunMode == PA_MODE_MAX) return b > a ? b : a;
    return b < a ? b : a;
}

bool paBetterValue(float candidate, float current)
{
    if (candidate == PAUNDEF) return false;
    if (current == PAUNDEF) return true;
    return paRunMode == PA_MODE_MAX ? candidate > current : candidate < current;
}

/* The four current-mode fields of a trail, in accumulator order. */
float paTrailField(uint32_t trail, int combo)
{
    bool max = paRunMode == PA_MODE_MAX;
    switch (combo) {
    case paRR: return max ? pagTrailMaxRiseRise(trail) : pagTrailMinRiseRise(trail);
    case paRF: return max ? pagTrailMaxRiseFall(trail) : pagTrailMinRiseFall(trail);
    case paFR: return max ? pagTrailMaxFallRise(trail) : pagTrailMinFallRise(trail);
    default: return max ? pagTrailMaxFallFall(trail) : pagTrailMinFallFall(trail);
    }
}

void paSetTrailField(uint32_t trail, int combo, float value, bool max)
{
    switch (combo) {
    case paRR: max ? pasTrailMaxRiseRise(trail, value) : pasTrailMinRiseRise(trail, value); break;
    case paRF: max ? pasTrailMaxRiseFall(trail, value) : pasTrailMinRiseFall(trail, value); break;
    case paFR: max ? pasTrailMaxFallRise(trail, value) : pasTrailMinFallRise(trail, value); break;
    default: max ? pasTrailMaxFallFall(trail, value) : pasTrailMinFallFall(trail, value); break;
    }
}

/* Records the arc pre -> post of the current mode, or improves the trail
   already there (same pre net, same block flag). */
uint32_t paRecordTrail(uint32_t pre, uint32_t post, const float acc[4], float netRise, float netFall, uint8_t isSzeb)
{
    if (pre == post) return PA_NONE;
    bool max = paRunMode == PA_MODE_MAX;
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
        for (int c = 0; c < 4; c++) {
            paSetTrailField(trail, c, acc[c], max);
            paSetTrailField(trail, c, PAUNDEF, !max);
        }
        pasTrailNetRise(trail, netRise);
        pasTrailNetFall(trail, netFall);
        paiNetPostTrail(pre, trail);
        paiNetPreTrail(post, trail);
        return trail;
    }
    for (int c = 0; c < 4; c++) {
        if (!paBetterValue(acc[c], paTrailField(trail, c))) continue;
        paSetTrailField(trail, c, acc[c], max);
        if (c == paRR || c == paRF) pasTrailNetRise(trail, netRise);
        else pasTrailNetFall(trail, netFall);
    }
    return trail;
}

void paWalkNLNet(uint32_t nlNet, const float acc[4], bool atStart);

/* One input of a primitive: the accumulator carried through the cell arc
   and the input's net delays, then on to the input's netlist net. */
void paFollowInput(uint32_t q, const float a[4])
{
    uint32_t bias = findBias(q);
    float n[4] = {PAUNDEF, PAUNDEF, PAUNDEF, PAUNDEF};
    uint32_t delay = dbfNLPortDelay(q);
    bool hasDelay = dbtDelayExists(delay);
    if (paIsSensitized(q)) {
        float cell[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        if (hasDelay) {
            cell[paRR] = dbgDelayRRCellDelay(delay);
            cell[paRF] = dbgDelayRFCellDelay(delay);
            cell[paFR] = dbgDelayFRCellDelay(delay);
            cell[paFF] = dbgDelayFFCellDelay(delay);
        }
        bool allowed[4];
        for (int c = 0; c < 4; c++) {
            bool byBias = bias == PA_BIAS_BOTH || (bias == PA_BIAS_POSITIVE ? (c == paRR || c == paFF)
                                                                            : (c == paRF || c == paFR));
            allowed[c] = cell[c] >= 0.0f && byBias;
        }
        auto term = [&](float acc, int c) {
            return (acc != PAUNDEF && allowed[c]) ? acc + cell[c] : PAUNDEF;
        };
        n[paRR] = paPick(term(a[paRR], paRR), term(a[paFR], paRF));
        n[paFR] = paPick(term(a[paRR], paFR), term(a[paFR], paFF));
        n[paRF] = paPick(term(a[paRF], paRR), term(a[paFF], paRF));
        n[paFF] = paPick(term(a[paRF], paFR), term(a[paFF], paFF));
    }
    if (n[paRR] == PAUNDEF && n[paRF] == PAUNDEF && n[paFR] == PAUNDEF && n[paFF] == PAUNDEF) return;
    float netRise = hasDelay ? dbgDelayRiseNetDelay(delay) : 0.0f;
    float netFall = hasDelay ? dbgDelayFallNetDelay(delay) : 0.0f;
    for (int c : {paRR, paRF})
        if (n[c] != PAUNDEF) n[c] += netRise;
    for (int c : {paFR, paFF})
        if (n[c] != PAUNDEF) n[c] += netFall;

    uint32_t y = dboNLNetNLPort(q);
    uint32_t m = dbqNetNLNet(y);
    if (!dbtNetExists(m)) {
        paWalkNLNet(y, n, false);
        return;
    }
    if (m == paDesignVcc() || m == paDesignGnd() || !paIsValidTrail(q, paStartDriver)) return;
    uint32_t inst = dboNLInstNLPort(q);
    uint16_t cell = dbgNLInstCell(inst);
    uint8_t isSzeb = (dbIsUserFirmZeb() && dbtCellExists(cell)) ? (dbgCellBlankZone(cell) ? 1 : 0) : 0;
    uint32_t trail = paRecordTrail(m, paWalkPostNet, n, netRise, netFall, isSzeb);
    if (trail == PA_NONE) return;
    uint32_t qType = paNLPortMportType(q);
    if (pagNetIsOnRamOrFF(paWalkPostNet) == PA_KIND_RAM && dbtCellExists(cell) && dbtRamCellAsyncRead(cell) &&
        (dbtIsRamRaMportType((int32_t)qType) || qType == DB_MPORT_RAM_RE))
        pasTrailIsAsync(trail, 1);
}

/* A driver's instance expanded: every input of a primitive followed; the
   mark keeps the walk off a loop of internal nets. */
void paExpandDriver(uint32_t p, const float acc[4])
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
        if (q == p || !paMNLPortDirection(q, 1) || dboNLNetNLPort(q) == db0NLNet) continue;
        uint32_t qType = paNLPortMportType(q);
        if (pType != 0 && qType != 0 && dbtIsMulvaneFFZMportType((int32_t)qType) &&
            !dbtIsMulvaneOutMportType((int32_t)pType))
            continue;
        paFollowInput(q, acc);
    }
    pasNLPortMark(p, 0);
}

void paWalkNLNet(uint32_t nlNet, const float acc[4], bool atStart)
{
    uint32_t steps = 0;
    for (uint32_t p = dbfNLNetNLPort(nlNet); p != db0NLPort && steps++ <= dbMainBlock.NLPortUsed;
         p = dbnNLNetNLPort(p)) {
        if (!paMNLPortDirection(p, 2)) continue;
        if (atStart) paStartDriver = p;
        paExpandDriver(p, acc);
    }
}

void paSetFlags(uint32_t net, uint16_t flags)
{
    pasNetFlags(net, (uint16_t)(pagNetFlags(net) | flags));
}

/* Net kind and boundary flags given by one port's master-port type. */
void paMarkNetPort(uint32_t net, uint32_t port)
{
    uint32_t t = paMportTypeOf(dboMportPort(port));
    uint32_t endType = dbgNetEndType(net);
    const uint16_t both = PA_NET_START_BOUND | PA_NET_STOP_BOUND;
    switch (t) {
    case DB_MPORT_LOGIC_QZ:
    case DB_MPORT_LOGIC_Q2Z:
    case DB_MPORT_BIDIR_ENABLEFF:
    case DB_MPORT_BIDIR_OUTFF:
    case DB_MPORT_BIDIR_IQQ:
    case DB_MPORT_BIDIR_IQ:
    case DB_MPORT_INPUT_IQ:
    case DB_MPORT_CLOCK_IQ:
    case DB_MPORT_BIDIR_OQQ:
        pasNetIsOnRamOrFF(net, PA_KIND_FF);
        paSetFlags(net, both);
        return;
    case DB_MPORT_BIDIR_IP:
    case DB_MPORT_INPUT_IP:
    case DB_MPORT_CLOCK_IP:
        paSetFlags(net, both);
        return;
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
    case DB_MPORT_SERDES_ZEBXXCLKOUT:
        pasNetIsOnRamOrFF(net, PA_KIND_FF);
        paSetFlags(net, PA_NET_START_BOUND);
        return;
    case DB_MPORT_SERDES_ZEBXXCLKIN:
        paSetFlags(net, PA_NET_STOP_BOUND);
        return;
    case DB_MPORT_SERDES_ZEBXXBIDIR:
        if (endType & 0x400000) paSetFlags(net, PA_NET_STOP_BOUND);
        if (endType & 0x200000) paSetFlags(net, PA_NET_START_BOUND);
        return;
    default:
        break;
    }
    if (dbtIsRamRdMportType((int32_t)t)) {
        pasNetIsOnRamOrFF(net, PA_KIND_RAM);
        paSetFlags(net, both);
    } else if (dbtIsMulvaneOutMportType((int32_t)t) && dbtMulvaneCellSelMode1(dboCellPort(port))) {
        pasNetIsOnRamOrFF(net, PA_KIND_FF);
        paSetFlags(net, both);
    }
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
    for (uint32_t n = 0; n < dbMainBlock.NetUsed && n < paPathAnalyzerBlock.NetAllocated; n++)
        ddStoreDefaults(&paClassNet, n);
    for (uint32_t c = 0; c < dbMainBlock.CellUsed && c < paPathAnalyzerBlock.CellAllocated; c++)
        ddStoreDefaults(&paClassCell, c);
    for (uint32_t z = 0; z < dbMainBlock.ZebNetUsed && z < paPathAnalyzerBlock.ZebNetAllocated; z++)
        ddStoreDefaults(&paClassZebNet, z);
    for (uint32_t p = 0; p < dbMainBlock.NLPortUsed && p < paPathAnalyzerBlock.NLPortAllocated; p++)
        ddStoreDefaults(&paClassNLPort, p);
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
    uint32_t prim = dbgNLBlockPrimType(block);
    uint32_t t = dbgMNLPortType(dboMNLPortNLPort(nlPort));
    switch (prim) {
    case PA_PRIM_GATE:
        return !(paIsGnd(inst, 1) || paIsVcc(inst, 2) || paIsGnd(inst, 3) || paIsVcc(inst, 4) ||
                 paIsGnd(inst, 5) || paIsVcc(inst, 6));
    case PA_PRIM_LOGIC_MUX: return paSensitizedLogicMux(inst, nlPort, t);
    case PA_PRIM_MUX: return paSensitizedMux(inst, nlPort, t);
    default: return true;
    }
}

bool paIsValidTrail(uint32_t inPort, uint32_t outPort)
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
    uint32_t dbport = dbqPortNLPort(inPort);
    utAssertTrue(dbtPortExists(dbport));
    dbport = dbqPortNLPort(outPort);
    utAssertTrue(dbtPortExists(dbport));
    if (cell != outCell) utExit("PA1026: inPort and outPort from different cells");

    uint32_t mcellType = dbqCellMcellType(cell);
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
    uint32_t vcc = paDesignVcc(), gnd = paDesignGnd();
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (n == vcc || n == gnd) continue;
        uint32_t steps = 0;
        for (uint32_t p = dbfNetPort(n); p != db0Port && steps++ <= dbMainBlock.PortUsed; p = dbnNetPort(p))
            paMarkNetPort(n, p);
    }
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        uint32_t steps = 0;
        for (uint32_t p = dbfNetPort(n); p != db0Port && steps++ <= dbMainBlock.PortUsed; p = dbnNetPort(p))
            if (dbgMportDirection(dboMportPort(p)) == 2) pasNetoCell(n, dboCellPort(p));
    }
}

void paBuildTrails(void)
{
    if (!dbtNetlistExists(paNetlist)) return;
    const float start[4] = {0.0f, PAUNDEF, PAUNDEF, 0.0f};
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (!dbtSignalExists(dboSignalNet(n))) continue;
        uint32_t s = dbqNLNetNetlistNet(paNetlist, n);
        if (s == db0NLNet) continue;
        paWalkPostNet = n;
        paWalkNLNet(s, start, true);
    }
    paWalkPostNet = PA_NONE;
    paStartDriver = PA_NONE;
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
        paRunMode = PA_MODE_MIN;
        paNetlistDelaysFn(paNetlist, PA_MODE_MIN);
        paBuildTrails();
        paRunMode = PA_MODE_MAX;
        paNetlistDelaysFn(paNetlist, PA_MODE_MAX);
        paBuildTrails();
    }
    paRunMode = PA_MODE_MAX;
    int32_t debug = dbqOptIntVal(DB_TOOL_PATH_ANALYZER, "Debug");
    if (debug & PA_DEBUG_DUMP_TRAILS) paDumpTrails();
    paFreeIndexedMNLPorts();
    if (debug & PA_DEBUG_NO_REGISTERS) paDropRegisterBoundaries();
}
