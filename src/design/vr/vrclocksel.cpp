/*
** vrclocksel.cpp -- clock-select ties, unused clock terminals and dummy
** flip-flop nets (vrclocksel.h).
*/
#include "vr/vrclocksel.h"

#include <cstdio>
#include <string>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrserdes.h"
#include "vr/vrhwclock.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

/* Select inputs of the clock ports, by master cell and clock port type. */
struct vrClockSelectRow {
    uint32_t mcellType;  /* DB_MCELL_* */
    uint32_t clockType;  /* master-port type of the clock input */
    const char *select;  /* master-port name of its select input */
};

// Every row must match on both cell and port type, and several types share one select: a RAM's
// RCLK and HWRCLK both give HWRCENB, while its write clocks give HWWCENB. SERDES cells have no row
// because their select name depends on the channel.
static const vrClockSelectRow vrClockSelectRows[] = {
    {DB_MCELL_LOGIC, DB_MPORT_LOGIC_QC, "CLKSEL"},
    {DB_MCELL_LOGIC, DB_MPORT_LOGIC_DCLK, "CLKSEL"},
    {DB_MCELL_BIDIR, DB_MPORT_BIDIR_IQC, "HWCSE"},
    {DB_MCELL_BIDIR, DB_MPORT_BIDIR_HWCLK, "HWCSE"},
    {DB_MCELL_RAM, DB_MPORT_RAM_RCLK, "HWRCENB"},
    {DB_MCELL_RAM, DB_MPORT_RAM_HWRCLK, "HWRCENB"},
    {DB_MCELL_RAM, DB_MPORT_RAM_WCLK, "HWWCENB"},
    {DB_MCELL_RAM, DB_MPORT_RAM_HWWCLK, "HWWCENB"},
};

const char *vrClockSelectName(uint32_t mcellType, uint16_t clockMport)
{
    uint32_t type = dbgMportType(clockMport);
    if (mcellType == DB_MCELL_SERDES) {
        if (type != DB_MPORT_SERDES_ZEBXXCLKIN) return nullptr;
        const char *channel = vrSerdesChannelName(vrSerdesMportChannel(clockMport));
        if (channel == nullptr) return nullptr;
        // The buffer is shared by all SERDES lookups, so a second call changes the text behind a
        // pointer returned earlier. vrTieClockSelect uses the name at once and keeps no copy;
        // names from the table are literals and stay valid.
        static std::string select; /* held until the next call */
        select = std::string(channel) + "_hwclksel";
        return select.c_str();
    }
    for (const vrClockSelectRow &row : vrClockSelectRows)
        if (row.mcellType == mcellType && row.clockType == type) return row.select;
    return nullptr;
}

/* The clock input's select tied to its select net (or found there). */
static void vrTieClockSelect(uint16_t gate, uint16_t clockMport)
{
    uint32_t mcellType = vrGateMcellType(gate);
    const char *select = vrClockSelectName(mcellType, clockMport);
    // Null is the normal answer for any terminal that is not a listed clock input, so
    // vrSetClockSelects can pass every terminal of a net here without sorting them first.
    if (select == nullptr) return;
    uint32_t term = vrGetGateTerm(gate, select);
    // The clock inputs of different SERDES channels share one port type, so the type cannot tell
    // them apart and the lookup goes by port name. Elsewhere the type is enough.
    uint32_t selectNet = mcellType == DB_MCELL_SERDES ? dbqUNetSerdesPortName(vrMportName(clockMport))
                                                      : dbqUNetSelectMportType((int32_t)dbgMportType(clockMport));
    if (selectNet == db0Net) return; /* the port has no tie-off to select by */
    uint32_t held = dboNetTerm(term);
    // A select that already sits on the wanted net passes both branches untouched, so repeating
    // the step is harmless. Where two clock ports share a select, the first one tied decides: if
    // RCLK has put HWRCENB on its net and HWRCLK wants a different one, the second call ends in
    // the error below.
    if (held == db0Net) {
        if (vrOptimizerHasRun()) utError("Clock select input not set in tech. mapped design.");
        dbiNetTerm(selectNet, term);
    } else if (held != selectNet) {
        utError("Clock select input already set.");
    }
}

void vrSetClockSelects(void)
{
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (vrIsSupplyNet(net) || vrgNetNumOuts(net) != 1) continue;
        // One of the two counts being 1 is enough. With NumClockbufIZs 0 and NumClockICs 1 the
        // first comparison holds but the second fails, so the net is processed.
        if (vrgNetNumClockbufIZs(net) != 1 && vrgNetNumClockICs(net) != 1) continue;
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) {
            uint16_t gate = dboGateTerm(t);
            // The used flags must be current before this step, since a gate whose flag is still 0
            // gets no select tie.
            if (!dbtGateExists(gate) || !dbgGateUsed(gate)) continue;
            // Just the first suggestion of the terminal decides which clock port it counts as;
            // later ones are not consulted.
            uint16_t sugg = dbfMtermSugg(dboMtermTerm(t));
            if (sugg == db0Sugg) continue;
            vrTieClockSelect(gate, dboMportSugg(sugg));
        }
    }
}

/* The suggestion is a hardware or dedicated clock input. */
static bool vrIsHardClockMport(uint16_t mport)
{
    switch (dbgMportType(mport)) {
    case DB_MPORT_RAM_HWRCLK:
    case DB_MPORT_RAM_HWWCLK:
    case DB_MPORT_LOGIC_DCLK:
    case DB_MPORT_BIDIR_HWCLK: return true;
    // Port types without a case above can still qualify through their name.
    default: return dbtNameIsHwClk(vrMportName(mport));
    }
}

void vrTieUnusedClockTerms(void)
{
    uint32_t gnd = dbgDesignNetGnd(dbDesign);
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint32_t next = db0Term;
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = next) {
            // The successor is read before the body can destroy t, because the link could not be
            // followed from a destroyed record.
            next = dbnGateTerm(t);
            if (dboNetTerm(t) != db0Net) continue;
            uint16_t sugg = dbfMtermSugg(dboMtermTerm(t));
            if (sugg == db0Sugg || !vrIsHardClockMport(dboMportSugg(sugg))) continue;
            // Linking has to come before dbdTerm, which ends the life of the record being linked.
            dbiNetTerm(gnd, t);
            dbdTerm(t);
        }
    }
}

/* The net of the gate's terminal on the master port of the type; none. */
static uint32_t vrGateNetOfMportType(uint16_t gate, uint32_t type)
{
    // The first terminal with a matching suggestion decides, even if it carries no net. The caller
    // therefore gets db0Net both for a missing terminal and for an unconnected one, and treats
    // them alike.
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (dbgMportType(dboMportSugg(s)) == type) return dboNetTerm(t);
    return db0Net;
}

/* The flip-flop terminal on a new net named after the pad's IP net. */
static void vrAddDummyNet(uint16_t gate, const char *flipFlop, const char *suffix)
{
    uint32_t term = vrGetGateTerm(gate, flipFlop);
    uint32_t ip = vrGateNetOfMportType(gate, DB_MPORT_BIDIR_IP);
    // With an IP net called data0 the OUTFF net becomes data0_dummyOutFF. The base is copied into
    // a string of its own, so it does not depend on how long the looked-up name stays valid.
    std::string base = ip != db0Net ? vrNetName(ip) : dbSymText(dbgGateNameSym(gate));
    char name[512];
    snprintf(name, sizeof name, "%s%s", base.c_str(), suffix);
    uint32_t net = vrBuildNet(name);
    dbiNetTerm(net, term);
}

void vrAddDummyFlipFlopNets(void)
{
    uint32_t gnd = dbgDesignNetGnd(dbDesign);
    bool userFirm = dbIsUserFirmZeb();
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        if (vrGateMcellType(gate) != DB_MCELL_BIDIR) continue;
        if (userFirm && dbgGateFirmZeb(gate)) continue;
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
            if (dboNetTerm(t) != gnd) continue;
            // All suggestions are tried, since OSEL or ESEL need not be the first one of the
            // master terminal.
            for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
                uint32_t type = dbgMportType(dboMportSugg(s));
                if (type == DB_MPORT_BIDIR_OSEL) vrAddDummyNet(gate, "OUTFF", "_dummyOutFF");
                else if (type == DB_MPORT_BIDIR_ESEL) vrAddDummyNet(gate, "ENABLEFF", "_dummyEnableFF");
            }
        }
    }
}
