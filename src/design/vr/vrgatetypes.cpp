/*
** vrgatetypes.cpp -- clock-pad gate types and clock/hi-drive net moves
** (vrgatetypes.h).
*/
#include "vr/vrgatetypes.h"

#include <strings.h>

#include <cstring>
#include <string>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "vr/vrclocknets.h"
#include "vr/vrddr.h"
#include "vr/vrdrive.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

/* The first free name of the base by the taken test, into the buffer. */
template <typename Taken> static const char *vrUniqueName(char (&buffer)[512], const char *base, Taken taken)
{
    // The base itself is tried before any suffix, and each later candidate is formatted from the
    // base again, so suffixes do not pile up: "CKTPAD", then "CKTPAD_0", then "CKTPAD_1". The base
    // must therefore not point into the buffer, as an earlier result of the same function does.
    utSnprintf(buffer, sizeof buffer, "%s", base);
    for (uint32_t i = 0; taken(buffer); i++) utSnprintf(buffer, sizeof buffer, "%s_%u", base, i);
    return buffer;
}

const char *uniqueMgateName(const char *base)
{
    static char buffer[512];
    return vrUniqueName(buffer, base, [](const char *name) {
        // Gate types without a name symbol cannot clash and are passed over before their text is
        // read. The comparison is case-sensitive.
        for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
            if (dbgMgateNameSym(m) != db0Sym && strcmp(dbSymText(dbgMgateNameSym(m)), name) == 0) return true;
        return false;
    });
}

const char *uniqueNetName(const char *base)
{
    static char buffer[512];
    return vrUniqueName(buffer, base, [](const char *name) {
        for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n))
            if (strcmp(vrNetName(n), name) == 0) return true;
        return false;
    });
}

// The search stays within one gate type, so a name such as "IZ" may recur in other types.
const char *uniqueMtermName(uint16_t mgate, const char *base)
{
    static char buffer[512];
    return vrUniqueName(buffer, base, [mgate](const char *name) {
        for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt))
            if (strcmp(vrMtermName(mt), name) == 0) return true;
        return false;
    });
}

uint16_t vrBuildMgate(const char *name, uint16_t mcell)
{
    // The name is taken as given, so a caller that needs a distinct one gets it from
    // uniqueMgateName first. The type starts without terminals here; vrCloneMgateMterms fills it.
    uint16_t mgate = vrNewMgate();
    dbsMgateNameSym(mgate, dbBuildSym(name));
    dbsMgateoMcell(mgate, mcell);
    return mgate;
}

/* Pad ports and the port that stands for them on a CLOCK pad ("=" itself). */
struct vrEquivRow {
    uint32_t mcellType; /* source master cell */
    const char *name;   /* source port */
    const char *target; /* port of CLOCK */
};
// IP and IC of CLOCK are absent because findEquivClockMport settles them before it reads the
// table. IC of INPUT becomes IQC, since on a CLOCK pad the name IC belongs to the clock output.
static const vrEquivRow vrClockEquivRows[] = {
    {DB_MCELL_CLOCKB, "IC", "IC"},  {DB_MCELL_CLOCKB, "IP", "IP"}, {DB_MCELL_INPUT, "IP", "IP"},
    {DB_MCELL_INPUT, "IZ", "IZ"},   {DB_MCELL_INPUT, "IZI", "IZI"}, {DB_MCELL_INPUT, "IN", "IN"},
    {DB_MCELL_INPUT, "IQE", "IQE"}, {DB_MCELL_INPUT, "IR", "IR"},   {DB_MCELL_INPUT, "IQ", "IQ"},
    {DB_MCELL_INPUT, "ID", "ID"},   {DB_MCELL_CLOCK, "IZ", "IZ"},   {DB_MCELL_CLOCK, "IZI", "IZI"},
    {DB_MCELL_CLOCK, "IN", "IN"},   {DB_MCELL_CLOCK, "IQE", "IQE"}, {DB_MCELL_CLOCK, "IR", "IR"},
    {DB_MCELL_CLOCK, "IQ", "IQ"},   {DB_MCELL_CLOCK, "ID", "ID"},   {DB_MCELL_INPUT, "IC", "IQC"},
    {DB_MCELL_CLOCK, "IQC", "IQC"},
};

/* The part's master port of the named port of the master-cell type; none. */
static uint16_t vrPartMport(uint32_t mcellType, const char *name)
{
    // A zero type means the master cell has no port of that name, and is turned into none without
    // an index lookup.
    uint32_t type = dbqMportTypeMcellTypeName(mcellType, name);
    return type ? vrIndexedMport(type) : db0Mport;
}

uint16_t findEquivClockMport(uint16_t mport, bool keepClock)
{
    uint32_t mcellType = vrMportMcellType(mport);
    const char *name = vrMportName(mport);
    // Family type 1 swaps CLOCK and HWCLOCK and ignores keepClock. A known port name on another
    // master cell matches neither return and runs on to the exit, just as an unknown name does.
    if (vrFamilyType() == 1) {
        for (const char *port : {"IP", "IC", "OP"}) {
            if (strcasecmp(name, port) != 0) continue;
            if (mcellType == DB_MCELL_CLOCK) return vrPartMport(DB_MCELL_HWCLOCK, port);
            if (mcellType == DB_MCELL_HWCLOCK) return vrPartMport(DB_MCELL_CLOCK, port);
        }
        utExit("findEquivClockMport: Unknown mport type");
    }
    // These two ports depend on the caller. With keepClock, IC of CLOCK maps to the part's own
    // CLOCK IC; without it, to the IC of CLOCKB. The literal names are passed on because the test
    // ignores case.
    if (mcellType == DB_MCELL_CLOCK && (strcasecmp(name, "IP") == 0 || strcasecmp(name, "IC") == 0))
        return vrPartMport(keepClock ? DB_MCELL_CLOCK : DB_MCELL_CLOCKB, strcasecmp(name, "IP") == 0 ? "IP" : "IC");
    for (const vrEquivRow &row : vrClockEquivRows)
        if (row.mcellType == mcellType && strcasecmp(row.name, name) == 0) return vrPartMport(DB_MCELL_CLOCK, row.target);
    utExit("findEquivClockMport: Unknown mport type");
}

bool vrCloneMgateMterms(uint16_t source, uint16_t target, bool keepClock)
{
    // Each copy keeps the name and the tied net of its source terminal. The equal names are what
    // later lets relinkGateTerms match a gate's terminals to the new type.
    for (uint16_t mt = dbfMgateMterm(source); mt != db0Mterm; mt = dbnMgateMterm(mt)) {
        uint16_t made = dbBuildMterm(vrMtermName(mt), target, dboUNetMterm(mt));
        for (uint16_t s = dbfMtermSugg(mt); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t equiv = findEquivClockMport(dboMportSugg(s), keepClock);
            // The target is left partly built here, so the caller has to destroy it, as
            // vrConvertPadGateType and makeClockPadGate do.
            if (equiv == db0Mport) return false;
            dbBuildSugg(made, equiv);
        }
    }
    return true;
}

/* The gate type's terminal of the name (by the naming rule); none. */
static uint16_t vrMgateMtermNamed(uint16_t mgate, const char *name)
{
    for (uint16_t mt = dbfMgateMterm(mgate); mt != db0Mterm; mt = dbnMgateMterm(mt))
        if (strcmp(vrMtermName(mt), name) == 0) return mt;
    return db0Mterm;
}

// The gate must already have its new type, because the type read here is the one its terminals are
// matched against. The terminals themselves survive, along with their nets; the link to the gate
// type's terminal is what changes.
void relinkGateTerms(uint16_t gate)
{
    uint16_t mgate = dboMgateGate(gate);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        if (dbtMtermExists(mterm) && dboMgateMterm(mterm) == mgate) continue;
        uint16_t same = vrMgateMtermNamed(mgate, vrMtermName(mterm));
        // A terminal without a namesake in the new type keeps its old link.
        if (same != db0Mterm) dbsTermoMterm(t, same);
    }
}

void transferGateTerms(uint16_t from, uint16_t to)
{
    uint16_t toType = dboMgateGate(to);
    // The walk follows the gate's list while the body edits the net's list, so taking a terminal
    // off its net does not disturb the iteration.
    for (uint32_t t = dbfGateTerm(from); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        if (net == db0Net || !dbtNetExists(net)) continue;
        std::string name = vrMtermName(dboMtermTerm(t));
        for (uint16_t mt = dbfMgateMterm(toType); mt != db0Mterm; mt = dbnMgateMterm(mt)) {
            if (name != vrMtermName(mt)) continue;
            uint32_t made = dbcTerm();
            dbsTermoMterm(made, mt);
            // The new terminal starts on no net and joins its gate first. It then takes the old
            // terminal's place on the net, while the old one remains on its gate with no net.
            dbsTermoNet(made, db0Net);
            dbiGateTerm(to, made);
            dbrNetTerm(net, t);
            dbsTermoNet(t, db0Net);
            dbiNetTerm(net, made);
        }
    }
}

// The gate's own type and the type of the cell it sits on are compared separately: an INPUT or
// CLOCKB gate qualifies when its cell is a CLOCK. An unplaced gate is refused.
bool vrConvertPadGateType(uint16_t gate)
{
    uint16_t cell = dboCellGate(gate);
    if (cell == db0Cell) return false;
    if (dbgCellBlankZone(cell) && !dbIsDesignFirmZeb()) return false;
    if (vrCellMcellType(cell) != DB_MCELL_CLOCK) return false;
    const char *base, *note;
    switch (vrGateMcellType(gate)) {
    case DB_MCELL_INPUT:
        base = "IN2CKPAD";
        note = "INote: Gate .%s placed on the high-drive network of a clock pad";
        break;
    case DB_MCELL_CLOCKB:
        base = "CLKB2CLK";
        note = "INote: Gate .%s converted from ZEB-only clock pad to regular clock pad";
        break;
    default:
        return false;
    }
    uint16_t old = dboMgateGate(gate);
    // A fresh type is built for this one gate, so other gates that share the old type keep it
    // unchanged.
    uint16_t made = vrBuildMgate(uniqueMgateName(base), dboMcellCell(cell));
    if (!vrCloneMgateMterms(old, made, false)) {
        // The gate has not been touched yet, so dropping the partial type leaves it as it was.
        vrDestroyMgate(made);
        return false;
    }
    // The type is switched before the relink, which reads the gate's current type to find the
    // matching terminals.
    dbsGateoMgate(gate, made);
    relinkGateTerms(gate);
    vrNote(note, vrGateName(gate));
    return true;
}

/* The gate's terminal on the part's port of the CLOCK cell; none. */
static uint32_t vrClockTerm(uint16_t gate, const char *name)
{
    uint16_t mport = vrPartMport(DB_MCELL_CLOCK, name);
    // None covers two cases: the part has no such CLOCK port, or the gate has no terminal on it.
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

uint32_t makeClockPadGate(uint16_t gate)
{
    // The index of master cells may be absent, in which case the type is built on no master cell.
    uint16_t clock = dbIndexedMcells ? dbIndexedMcells[DB_MCELL_CLOCK] : db0Mcell;
    uint16_t made = vrBuildMgate(uniqueMgateName("CKTPAD"), clock);
    // The port mapping keeps IP and IC on CLOCK here, unlike in vrConvertPadGateType, because the
    // gate is to stay a clock pad.
    if (!vrCloneMgateMterms(dboMgateGate(gate), made, true)) {
        vrDestroyMgate(made);
        return db0Term;
    }
    // This is asked before the type changes, while the gate's terminals and its type still agree.
    bool hasIZ = vrClockTerm(gate, "IZ") != db0Term;
    dbsGateoMgate(gate, made);
    uint16_t iz = vrPartMport(DB_MCELL_CLOCK, "IZ");
    if (!hasIZ && iz != db0Mport) {
        // A copied terminal may already be called "IZ" without standing on that port, in which
        // case the new one becomes "IZ_0".
        uint16_t mterm = dbBuildMterm(uniqueMtermName(made, "IZ"), made, db0Net);
        dbBuildSugg(mterm, iz);
        uint32_t term = dbcTerm();
        dbsTermoNet(term, db0Net);
        dbsTermoMterm(term, mterm);
        dbiGateTerm(gate, term);
    }
    // The new IZ terminal already belongs to the new type and is skipped; the older terminals are
    // moved over by name.
    relinkGateTerms(gate);
    return iz == db0Mport ? db0Term : dbqTermGateMport(gate, iz);
}

bool vrPortClockCompatible(uint16_t mport, uint8_t clockClass)
{
    uint32_t family = vrFamilyType();
    // IZ of ZEBXCLKIN is refused outside family type 7, whatever the compatibility table says.
    if (family != 7 && vrMportIs(mport, DB_MCELL_ZEBXCLKIN, "IZ")) return false;
    switch (vrPortClockCompat(family, mport)) {
    case VR_CLOCK_ANY: return true;
    // Such a port is accepted on class 3 and refused on class 1.
    case VR_CLOCK_NOT1: return clockClass != 1;
    default: return false;
    }
}

/* Whether the terminal moves: to hi-drive when some suggestion is not compatible, to clock when all are. */
static bool vrTermMoves(uint32_t term, uint8_t clockClass, bool toHidrive)
{
    uint16_t mterm = dboMtermTerm(term);
    if (!dbtMtermExists(mterm)) return false;
    // One bad suggestion is enough: a terminal with one compatible and one incompatible port
    // leaves a clock net and is not taken onto one. A terminal without suggestions counts as
    // compatible.
    bool anyIncompatible = false;
    for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s))
        if (!vrPortClockCompatible(dboMportSugg(s), clockClass)) anyIncompatible = true;
    return toHidrive ? anyIncompatible : !anyIncompatible;
}

uint32_t moveClockInputs(uint32_t net, bool toHidrive)
{
    // With no driver or several, there is no single pad whose two outputs could share the loads.
    if (vrgNetNumDriveGate(net) != 1) return db0Net;
    uint16_t gate = vroGateDriveGate(vrfNetDriveGate(net));
    if (!dbtGateExists(gate) || !dbgGateUsed(gate)) return db0Net;
    uint16_t cell = dboCellGate(gate);
    if (cell == db0Cell || vrCellMcellType(cell) != DB_MCELL_CLOCK) return db0Net;
    // An INPUT or CLOCKB gate is converted on the spot, and the new type stays even if a later
    // test gives up the move.
    if (vrGateMcellType(gate) != DB_MCELL_CLOCK && !vrConvertPadGateType(gate)) return db0Net;
    uint32_t cnd = dbfCellCNDesc(cell);
    if (vrFamilyType() != 1 && !vrGateUsesClockOutput(gate) && cnd != db0CNDesc) {
        uint16_t buffer = vrCNDescBufferCell(cnd);
        // The gate does not use its clock output, yet a gate sits on the network's buffer cell, so
        // the network is already taken.
        if (buffer != db0Cell && dbfCellGate(buffer) != db0Gate) return db0Net;
    }
    if (dbIsUserFirmZeb() && dbgGateFirmZeb(gate)) {
        uint32_t ic = vrClockTerm(gate, "IC"), iz = vrClockTerm(gate, "IZ");
        if (ic == db0Term || iz == db0Term) return db0Net;
        uint32_t nic = dboNetTerm(ic), niz = dboNetTerm(iz);
        // For a firm gate both outputs must already be on nets that connect to the firm part; no
        // net or terminal is added to it.
        if (nic == db0Net || niz == db0Net || !dbgNetConnectsFirm(nic) || !dbgNetConnectsFirm(niz)) return db0Net;
    }
    uint32_t other;
    uint32_t own; /* the pad's terminal that stays on the other net */
    if (toHidrive) {
        uint32_t ic = vrClockTerm(gate, "IC");
        if (ic == db0Term || dboNetTerm(ic) != net)
            utAssert(UT_FILE, (uint16_t)__LINE__, "dbtTermExists(termIC) && net == dboNetTerm(termIC)");
        uint32_t iz = vrClockTerm(gate, "IZ");
        // Making the IZ terminal changes the gate's type but keeps its existing terminals, so the
        // net on IC stays connected.
        if (iz == db0Term) iz = makeClockPadGate(gate);
        if (iz == db0Term) return db0Net;
        own = iz;
        other = dboNetTerm(iz);
        if (other == db0Net) {
            // The base name is held by the net itself, so loads of "clk" go to "clk_0" or the next
            // free number.
            other = vrBuildNet(uniqueNetName(vrNetName(net)));
            dbsNetClock(other, VR_CLOCK_HIDRIVE);
            dbiNetTerm(other, iz);
        }
    } else {
        uint32_t iz = vrClockTerm(gate, "IZ");
        if (iz == db0Term || dboNetTerm(iz) != net)
            utAssert(UT_FILE, (uint16_t)__LINE__, "dbtTermExists(termIZ) && net == dboNetTerm(termIZ)");
        uint32_t ic = vrClockTerm(gate, "IC");
        if (ic == db0Term) ic = vrGetGateTerm(gate, "IC");
        own = ic;
        other = dboNetTerm(ic);
        if (other == db0Net) {
            other = vrBuildNet(uniqueNetName(vrNetName(net)));
            dbiNetTerm(other, ic);
            // The class is read back below to judge the loads, so it must be set before the move.
            // A cell whose clock network has an HSCK wire gives a network clock; otherwise it is a
            // pad clock.
            bool buffered = cnd != db0CNDesc && dbfCNDescHSCKWire(cnd) != db0Wire;
            dbsNetClock(other, buffered ? VR_CLOCK_NETWORK : VR_CLOCK_PAD);
        }
    }
    // Compatibility is judged by the class of the clock side of the pair in both directions: the
    // source net when moving to hi-drive, the destination when moving to clock.
    uint32_t clkNet = toHidrive ? net : other;
    uint8_t clockClass = dbgNetClock(clkNet);
    if (clockClass != VR_CLOCK_PAD && clockClass != VR_CLOCK_NETWORK)
        utAssert(UT_FILE, (uint16_t)__LINE__, "dbgNetClock(clkNet) == 1 || dbgNetClock(clkNet) == 3");
    uint32_t moved = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term;) {
        // The successor is read first because removal takes the terminal out of this list.
        uint32_t next = dbnNetTerm(t);
        if (vrTermMoves(t, clockClass, toHidrive)) {
            dbrNetTerm(net, t);
            dbiNetTerm(other, t);
            moved++;
        }
        t = next;
    }
    // If the pad's terminal is alone on the other net, nothing was moved. That net goes away
    // whether it was made above or existed before, and the result is none.
    if (dbfNetTerm(other) == own && dbnNetTerm(own) == db0Term) {
        /* the pad's terminal leaves the net first, so that destroying the net keeps it */
        dbrNetTerm(other, own);
        dbsTermoNet(own, db0Net);
        vrDestroyNet(other);
    }
    return moved ? other : db0Net;
}

void vrMoveClockNets(void)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net;) {
        uint32_t next = dbnNet_(net);
        uint8_t clock = dbgNetClock(net);
        uint32_t other = db0Net;
        // Each clock class has its own survey test: pad clocks look for ports unfit for class 1,
        // network clocks for ports unfit for class 2. A clock net that passes its test is still
        // tried as a hi-drive net below.
        if ((clock == VR_CLOCK_PAD && vrgNetHasNonClk1Port(net)) || (clock == VR_CLOCK_NETWORK && vrgNetHasNonClk2Port(net))) {
            other = moveClockInputs(net, true);
            if (other != db0Net)
                vrWarning("NWarning: Incompatible inputs moved from clock net .%s to hi-drive net .%s", vrNetName(net),
                          vrNetName(other));
        } else if (vrgNetNumInpadIZs(net) == 1) {
            other = moveClockInputs(net, false);
            if (other != db0Net)
                vrWarning("NWarning: Clock inputs moved from hi-drive net .%s to clock net .%s", vrNetName(net),
                          vrNetName(other));
        }
        if (other != db0Net) {
            // Both nets have changed loads, so their survey results are renewed before anything
            // reads them again.
            vrRefreshNet(net);
            vrRefreshNet(other);
        }
        net = next;
    }
}
