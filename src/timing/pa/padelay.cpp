/*
** padelay.cpp -- clock adjustments, edge combinations and element delays
** (padelay.h).
*/
#include "pa/padelay.h"

#include <cstring>
#include <initializer_list>

#include "db/dbcellcfg.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"

uint8_t paRunMode = PA_MODE_MAX;

namespace {

const uint32_t paNoModeGrp = 0xFFFFFFFFu; /* no mode group */

bool paFamily1(void)
{
    return dbgPartFamilyType(dbPart) == 1;
}

uint32_t paVcc(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : db0Net;
}

uint32_t paGnd(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : db0Net;
}

uint32_t paPortType(uint32_t port)
{
    return dbgMportType(dboMportPort(port));
}

uint32_t paCellMcellType(uint16_t cell)
{
    return dbgMcellType(dboMcellCell(cell));
}

bool paIsRamCell(uint16_t cell)
{
    return paCellMcellType(cell) == DB_MCELL_RAM;
}

/* A master-port type named "IP": the pad port of any pad cell. */
bool paIsIPType(uint32_t type)
{
    const char *name = dbgMportTypeName((int32_t)type);
    return name && strcmp(name, "IP") == 0;
}

/* The net of the cell's port of the master-port type, none without one. */
uint32_t paCellTypeNet(uint16_t cell, uint32_t type)
{
    if (type == 0 || type > DB_MAX_MPORT_TYPE) return db0Net;
    uint16_t mport = dbIndexedMports[type];
    if (mport == db0Mport) return db0Net;
    uint32_t port = dbqCellMportPort(cell, mport);
    return port == db0Port ? db0Net : dboNetPort(port);
}

/* A connected port: it has a net that is neither VCC nor GND. */
bool paCellTypeIsSignal(uint16_t cell, uint32_t type)
{
    uint32_t net = paCellTypeNet(cell, type);
    return dbtNetExists(net) && net != paVcc() && net != paGnd();
}

/* Tied to VCC or GND: by its net, or unconnected with a tie-off. */
bool paCellTypeIsTied(uint16_t cell, uint32_t type)
{
    uint32_t net = paCellTypeNet(cell, type);
    if (dbtNetExists(net)) return net == paVcc() || net == paGnd();
    return dbgMportTypeTieOff((int32_t)type, dbgPartFamilyType(dbPart)) != DB_TIE_NONE;
}

/* The clock input, or on family type 1 its hard-wired stand-in when the
   clock input is tied; 0 when the chosen one is not a signal. */
uint32_t paClockOrHardwired(uint16_t cell, uint32_t clock, uint32_t hardwired)
{
    if (paCellTypeIsSignal(cell, clock)) return clock;
    if (hardwired != 0 && paFamily1() && paCellTypeIsTied(cell, clock) && paCellTypeIsSignal(cell, hardwired))
        return hardwired;
    return 0;
}

bool paIsRamReadSide(uint32_t t)
{
    return dbtIsRamRaMportType((int32_t)t) || t == DB_MPORT_RAM_RE || t == DB_MPORT_RAM_RCLK ||
           t == DB_MPORT_RAM_HWRCLK;
}

bool paIsRamWriteSide(uint32_t t)
{
    return dbtIsRamWaMportType((int32_t)t) || dbtIsRamWdMportType((int32_t)t) || t == DB_MPORT_RAM_WE ||
           t == DB_MPORT_RAM_WCLK || t == DB_MPORT_RAM_HWWCLK;
}

/* Only a rising or a falling edge has a clock-to-out. */
void paCheckEdge(uint32_t edge)
{
    if (edge == 2 || edge == 3) utExit("Wrong Combo");
    if (edge > 3) utExit("No other Combos");
}

/* The edge's field of a chip-database trail in the current pass: RR for a
   rising edge, RF (FF for the second trail of a falling edge) else. */
float paTrailEdgeValue(uint32_t trail, uint32_t edge, bool secondFalls)
{
    bool max = paRunMode == PA_MODE_MAX;
    if (edge == PA_EDGE_RISE) return max ? dbgTrailRRmax(trail) : dbgTrailRRmin(trail);
    if (secondFalls) return max ? dbgTrailFFmax(trail) : dbgTrailFFmin(trail);
    return max ? dbgTrailRFmax(trail) : dbgTrailRFmin(trail);
}

/* The chip database's trail between two master ports of the cell in the
   mode group; none when either master port is none (an output without a
   clocking port, a RAM without the internal port). */
uint32_t paCellTrail(uint16_t from, uint16_t to, uint16_t cell, uint32_t grp)
{
    if (!dbtMportExists(from) || !dbtMportExists(to)) return db0Trail;
    return dbqTrailMportsModeGrp(from, to, cell, grp);
}

/* Delay of the chip database's trail from clock port to output port of the
   cell for the edge, times DelayFactor; 0 without a trail. */
float paClockTrailDelay(uint16_t cell, uint16_t clockMport, uint16_t outMport, uint32_t edge)
{
    paCheckEdge(edge);
    uint32_t grp = paNoModeGrp;
    if (paIsRamCell(cell) || (paFamily1() && paIsIPType(dbgMportType(outMport)))) grp = dbqCellModeGrp(cell);
    uint32_t trail = paCellTrail(clockMport, outMport, cell, grp);
    if (!dbtTrailExists(trail)) return 0.0f;
    return paTrailEdgeValue(trail, edge, false) * dbgRootDelayFactor(dbRoot);
}

/* The worse of two values in the current pass. */
float paWorse(float a, float b)
{
    if (paRunMode == PA_MODE_MAX) return b > a ? b : a;
    return b < a ? b : a;
}

float paCleanZero(float v)
{
    return (v > -0.000001f && v < 0.000001f) ? 0.0f : v;
}

} // namespace

uint32_t paComboPreEdge(uint32_t combo)
{
    return combo >= 2 ? PA_EDGE_FALL : PA_EDGE_RISE;
}

uint32_t paComboPostEdge(uint32_t combo)
{
    return (combo & 1) ? PA_EDGE_FALL : PA_EDGE_RISE;
}

uint32_t paComboOf(uint32_t preEdge, uint32_t postEdge)
{
    return preEdge * 2 + postEdge;
}

/*
** The first port of the pre net, in the net's order, on the cell with a
** trail to mq: found from the cell's few ports, since a clock or a
** constant net holds a port of every register and the walk of its list for
** each trail grows with the design's square.  Two or more such ports of
** the cell on the net are ordered by the net's list.
*/
static uint32_t paEntryPortOnCell(uint32_t preNet, uint16_t mq, uint16_t w, uint32_t grp)
{
    uint32_t found = db0Port;
    for (uint32_t p = dbfCellPort(w); p != db0Port; p = dbnCellPort(p)) {
        if (dboNetPort(p) != preNet) continue;
        if (!dbtTrailExists(dbqTrailMportsModeGrp(dboMportPort(p), mq, w, grp))) continue;
        if (found == db0Port) {
            found = p;
            continue;
        }
        for (uint32_t q = dbfNetPort(preNet); q != db0Port; q = dbnNetPort(q))
            if (q == found || q == p) {
                found = q;
                break;
            }
    }
    return found;
}

uint32_t paTrailInputMportType(uint32_t preNet, uint32_t postNet)
{
    bool family1 = paFamily1();
    uint16_t cell = db0Cell;
    uint32_t entry = db0Port, out = db0Port;
    for (uint32_t q = dbfNetPort(postNet); q != db0Port && cell == db0Cell; q = dbnNetPort(q)) {
        uint16_t mq = dboMportPort(q);
        bool driver = dbgMportDirection(mq) == 2 ||
                      (family1 && paIsIPType(dbgMportType(mq)) && pagNetIsOnRamOrFF(postNet) == PA_KIND_FF);
        if (!driver) continue;
        uint16_t w = dboCellPort(q);
        uint32_t grp = (family1 || paIsRamCell(w)) ? dbqCellModeGrp(w) : paNoModeGrp;
        uint32_t p = paEntryPortOnCell(preNet, mq, w, grp);
        if (p != db0Port) {
            cell = w;
            entry = p;
            out = q;
        }
    }
    if (cell == db0Cell) return 0;
    if (!paIsRamCell(cell)) return paPortType(entry);

    uint32_t grp = dbqCellModeGrp(cell);
    uint16_t mq = dboMportPort(out);
    uint32_t readEntry = 0, writeEntry = 0;
    for (uint32_t p = dbfNetPort(preNet); p != db0Port && (readEntry == 0 || writeEntry == 0); p = dbnNetPort(p)) {
        if (dboCellPort(p) != cell) continue;
        if (!dbtTrailExists(dbqTrailMportsModeGrp(dboMportPort(p), mq, cell, grp))) continue;
        uint32_t t = paPortType(p);
        if (readEntry == 0 && paIsRamReadSide(t)) readEntry = t;
        if (writeEntry == 0 && paIsRamWriteSide(t)) writeEntry = t;
    }
    if (readEntry != 0 && writeEntry != 0) {
        if (paRunMode == PA_MODE_MIN) return writeEntry;
        return dbtRamCellAsyncRead(cell) ? writeEntry : readEntry;
    }
    return readEntry != 0 ? readEntry : writeEntry;
}

uint32_t paClockMportType(uint32_t driverPort, uint32_t entryType, uint16_t cell)
{
    uint32_t t = paPortType(driverPort);
    if (t == DB_MPORT_SERDES_ZEBXXDATAOUT || t == DB_MPORT_SERDES_ZEBXXCTRLOUT) return DB_MPORT_SERDES_ZEBXXCLKIN;
    if (t == DB_MPORT_LOGIC_QZ || t == DB_MPORT_LOGIC_Q2Z)
        return paClockOrHardwired(cell, DB_MPORT_LOGIC_QC, DB_MPORT_LOGIC_DCLK);
    if (t == DB_MPORT_BIDIR_IP)
        return paFamily1() ? paClockOrHardwired(cell, DB_MPORT_BIDIR_IQC, DB_MPORT_BIDIR_HWCLK) : 0;
    if (t == DB_MPORT_BIDIR_ENABLEFF || t == DB_MPORT_BIDIR_OUTFF || t == DB_MPORT_BIDIR_IQQ ||
        t == DB_MPORT_BIDIR_IQ || t == DB_MPORT_BIDIR_OQQ) {
        if (paFamily1()) return paClockOrHardwired(cell, DB_MPORT_BIDIR_IQC, DB_MPORT_BIDIR_HWCLK);
        return paCellTypeIsSignal(cell, DB_MPORT_BIDIR_IC) ? DB_MPORT_BIDIR_IC : 0;
    }
    if (t == DB_MPORT_INPUT_IQ) return DB_MPORT_INPUT_IC;
    if (t == DB_MPORT_CLOCK_IQ) return DB_MPORT_CLOCK_IQC;
    if (dbtIsRamRdMportType((int32_t)t)) {
        bool async = dbtRamCellAsyncRead(cell);
        if (entryType == 0) {
            if (async) return paClockOrHardwired(cell, DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK);
            return paClockOrHardwired(cell, DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK);
        }
        if (paIsRamWriteSide(entryType)) return paClockOrHardwired(cell, DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK);
        if (paIsRamReadSide(entryType))
            return async ? 0 : paClockOrHardwired(cell, DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK);
        return 0;
    }
    if (dbtIsMulvaneOutMportType((int32_t)t))
        return paCellTypeIsSignal(cell, DB_MPORT_MULVANE_CLK) ? DB_MPORT_MULVANE_CLK : 0;
    return 0;
}

/*
** The asynchronous set and reset input types (QS and QR of the logic cell,
** IQR and IR of the bidirectional, input and clock cells), looked up by
** name once: the names and the type table are fixed, and the lookup by
** name for every end of every path walked costs more than the rest of the
** step.  A type the table lacks is 0, which no entry type matches.
*/
static bool paIsAsyncSetResetType(uint32_t entryType)
{
    struct AsyncTypes {
        uint32_t type[8];
        int count = 0;
        AsyncTypes()
        {
            auto add = [this](uint32_t mcellType, const char *name) {
                uint32_t t = dbqMportTypeMcellTypeName(mcellType, name);
                if (t != 0) type[count++] = t;
            };
            add(DB_MCELL_LOGIC, "QS");
            add(DB_MCELL_LOGIC, "QR");
            for (uint32_t mc : {DB_MCELL_BIDIR, DB_MCELL_INPUT, DB_MCELL_CLOCK}) {
                add(mc, "IQR");
                add(mc, "IR");
            }
        }
    };
    static const AsyncTypes async;
    if (entryType == 0) return false;
    for (int i = 0; i < async.count; i++)
        if (async.type[i] == entryType) return true;
    return false;
}

float paNetClockAdjust(uint32_t net, uint32_t edge, uint32_t entryType)
{
    /* asynchronous set and reset inputs get no adjustment */
    if (paIsAsyncSetResetType(entryType)) return 0.0f;

    uint32_t driver = dbqNetDriverPort(net);
    if (driver == db0Port) {
        if (!paFamily1() || (dbgNetEndType(net) & 4) == 0) return 0.0f;
        uint32_t outFFPort = dbfNetPort(net);
        utAssertTrue(outFFPort != db0Port);
        if (!dbtBidirOutputDisabled(dboCellPort(outFFPort))) return 0.0f;
        driver = outFFPort;
    }
    uint16_t cell = dboCellPort(driver);
    uint16_t outMport = dboMportPort(driver);
    uint32_t mcellType = paCellMcellType(cell);
    if (mcellType == DB_MCELL_SERDES || dbtMcellIsMips(dboMcellCell(cell)))
        return paClockTrailDelay(cell, dbgMportClockingMport(outMport), outMport, edge);

    uint32_t clock = paClockMportType(driver, entryType, cell);
    if (clock == 0) return 0.0f;
    uint16_t clockMport = dbIndexedMports[clock];
    if (entryType == 0) return paClockTrailDelay(cell, clockMport, outMport, edge);
    if (mcellType == DB_MCELL_MULVANE && !dbtMulvaneCellSelMode1(cell)) return 0.0f;
    uint32_t internal = dbgRamInternalMportType((int32_t)entryType);
    if (internal == 0) return paClockTrailDelay(cell, clockMport, outMport, edge);

    /* through the RAM's internal port: clock -> internal, internal -> output */
    paCheckEdge(edge);
    uint32_t grp = (paFamily1() || mcellType == DB_MCELL_RAM) ? dbqCellModeGrp(cell) : paNoModeGrp;
    uint16_t internalMport = dbIndexedMports[internal];
    uint32_t first = paCellTrail(clockMport, internalMport, cell, grp);
    uint32_t second = paCellTrail(internalMport, outMport, cell, grp);
    float sum = 0.0f;
    if (dbtTrailExists(first)) sum += paTrailEdgeValue(first, edge, false);
    if (dbtTrailExists(second)) sum += paTrailEdgeValue(second, edge, edge == PA_EDGE_FALL);
    return sum * dbgRootDelayFactor(dbRoot);
}

void paPathEndAdjust(uint32_t startNet, uint32_t endNet, uint32_t startEdge, float *startAdjust, float *endAdjust,
                     uint32_t *lastPreNet)
{
    uint32_t firstCombo = 4, lastCombo = 4;
    uint32_t pre = db0Net;
    uint32_t edge = startEdge;
    uint32_t steps = 0;
    for (uint32_t net = startNet; net != endNet;) {
        uint32_t trail = pagNetSavedTrail(net);
        if (!patTrailExists(trail) || steps++ > dbMainBlock.NetUsed) utExit("addPath: Going in loops");
        uint32_t post = edge;
        if (edge == PA_EDGE_RISE && pagTrailPreRiseUsedPostFall(trail)) post = PA_EDGE_FALL;
        if (edge == PA_EDGE_FALL && pagTrailPreFallUsedPostRise(trail)) post = PA_EDGE_RISE;
        uint32_t combo = paComboOf(edge, post);
        if (firstCombo == 4) firstCombo = combo;
        lastCombo = combo;
        pre = net;
        edge = post;
        net = paoPostNetPreTrail(trail);
        if (net == startNet) utExit("addPath: Going in loops");
    }
    *lastPreNet = pre;
    *startAdjust = 0.0f;
    *endAdjust = 0.0f;
    if (firstCombo == 4) return;
    if (firstCombo > 3 || lastCombo > 3) utExit("No such combo");
    uint32_t startKind = pagNetIsOnRamOrFF(startNet);
    if ((startKind == PA_KIND_FF || startKind == PA_KIND_RAM) && (dbgNetEndType(startNet) & 0xC) != 0xC)
        *startAdjust = paNetClockAdjust(startNet, paComboPreEdge(firstCombo), 0);
    uint32_t endKind = pagNetIsOnRamOrFF(endNet);
    if (endKind == PA_KIND_FF || endKind == PA_KIND_RAM)
        *endAdjust = paNetClockAdjust(endNet, paComboPostEdge(lastCombo), paTrailInputMportType(pre, endNet));
}

float pagElemDelay(uint32_t elem)
{
    uint32_t trail = paoTrailElem(elem);
    uint32_t combo = pagElemCombo(elem);
    bool max = paRunMode == PA_MODE_MAX;
    float value;
    switch (combo) {
    case PA_COMBO_RR: value = max ? pagTrailMaxRiseRise(trail) : pagTrailMinRiseRise(trail); break;
    case PA_COMBO_RF: value = max ? pagTrailMaxRiseFall(trail) : pagTrailMinRiseFall(trail); break;
    case PA_COMBO_FR: value = max ? pagTrailMaxFallRise(trail) : pagTrailMinFallRise(trail); break;
    case PA_COMBO_FF: value = max ? pagTrailMaxFallFall(trail) : pagTrailMinFallFall(trail); break;
    default: utExit("pagElemDelay: Unknown combo");
    }
    if (value == PAUNDEF) return PAUNDEF;
    uint32_t pre = paoPreNetPostTrail(trail), post = paoPostNetPreTrail(trail);
    uint8_t flags = pagElemFlags(elem);
    if (flags & (PA_ELEM_STARTS_AT_FF | PA_ELEM_STARTS_AT_RAM))
        value += paNetClockAdjust(pre, paComboPreEdge(combo), 0);
    if (flags & (PA_ELEM_ENDS_AT_FF | PA_ELEM_ENDS_AT_RAM)) {
        uint32_t entry = paTrailInputMportType(pre, post);
        value -= paNetClockAdjust(post, paComboPostEdge(combo), entry);
        if (dbtIsClockMportType((int32_t)entry))
            flags |= PA_ELEM_CLOCK_ENTRY;
        else
            flags &= (uint8_t)~PA_ELEM_CLOCK_ENTRY;
        pasElemFlags(elem, flags);
    }
    return paCleanZero(value);
}

float paPadInputDelay(uint32_t net)
{
    return paWorse(paNetClockAdjust(net, PA_EDGE_RISE, DB_MPORT_BIDIR_IP),
                   paNetClockAdjust(net, PA_EDGE_FALL, DB_MPORT_BIDIR_IP));
}

float paNetClockToOut(uint32_t net)
{
    return paWorse(paNetClockAdjust(net, PA_EDGE_RISE, 0), paNetClockAdjust(net, PA_EDGE_FALL, 0));
}
