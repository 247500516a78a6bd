/*
** lszebif.cpp -- the interfaces of a firm embedded block after a load
** (lszebif.h).
*/
#include "ls/lszebif.h"

#include <cstring>
#include <string>
#include <vector>

#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "ls/lsnetlist.h"
#include "ls/lszeb.h"

/* One buffer gate type: its master-cell type, name and two terminals with the port each suggests. */
struct lsZebBufferKind {
    uint32_t blockMport;    /* block master-port type served */
    uint32_t bufferMcell;   /* master-cell type of the buffer cell */
    uint32_t bufferPort;    /* master-port type of the buffer's interface port */
    const char *gateSuffix; /* appended to the buffer cell's name */
    const char *mgate;      /* buffer gate type */
    const char *oldMterm;   /* terminal that stays on the design's net */
    const char *oldPort;
    const char *newMterm;   /* terminal on the new net with the block port */
    const char *newPort;
    const char *mismatch;   /* exit text of a buffer cell of another kind */
};

// Searched by master-cell type when the gate types are built and by block port type when a net is
// attached; both differ from row to row, so either finds one row at most.
static const lsZebBufferKind lsZebBufferKinds[] = {
    {DB_MPORT_ZEB_ZEBIN, 12, DB_MPORT_ZEBXOUT_IP, "_XOUT", "MGATEZEBXOUT", "MTERMZEBXOUTIN", "I1",
     "MTERMZEBXOUTOUT", "IP", "cell %s is incorrectly mapped to mport ZEBIN"},
    {DB_MPORT_ZEB_ZEBOUT, 11, DB_MPORT_ZEBXIN_IP, "_XIN", "MGATEZEBXIN", "MTERMZEBXINOUT", "IZ", "MTERMZEBXININ",
     "IP", "cell %s is incorrectly mapped to mport ZEBOUT"},
    {DB_MPORT_ZEB_ZEBXCLKOUT, 20, DB_MPORT_ZEBXCLKIN_IC, "_XIN", "MGATEZEBXCLKIN", "MTERMZEBXCLKINOUT", "IZ",
     "MTERMZEBXCLKININ", "IC", "cell %s is incorrectly mapped to mport MPZEBXCLKOUT"},
};

/* Pad-cell master ports by which a pad gate is known, on parts of family type 1 and on the others. */
static const uint32_t lsPadMportsFamily1[] = {
    DB_MPORT_BIDIR_EQE,      DB_MPORT_BIDIR_ESEL, DB_MPORT_BIDIR_HWCLK, DB_MPORT_BIDIR_HWCSE, DB_MPORT_BIDIR_IE,
    DB_MPORT_BIDIR_ISEL,     DB_MPORT_BIDIR_IZ,   DB_MPORT_BIDIR_IP,    DB_MPORT_BIDIR_IQC,   DB_MPORT_BIDIR_IQE,
    DB_MPORT_BIDIR_IQQ,      DB_MPORT_BIDIR_IQR,  DB_MPORT_BIDIR_OQI,   DB_MPORT_BIDIR_OQQ,   DB_MPORT_BIDIR_OSEL,
    DB_MPORT_BIDIR_SLEWRATE, DB_MPORT_BIDIR_VREF, DB_MPORT_BIDIR_WPD};
// These parts are also matched by ports of dedicated input and clock pads, while the family 1 list
// holds bidirectional pad ports only.
static const uint32_t lsPadMportsOther[] = {
    DB_MPORT_BIDIR_I1,  DB_MPORT_BIDIR_I2, DB_MPORT_BIDIR_IE,  DB_MPORT_BIDIR_IZ, DB_MPORT_BIDIR_IP,
    DB_MPORT_BIDIR_IQE, DB_MPORT_BIDIR_IR, DB_MPORT_BIDIR_IQ,  DB_MPORT_BIDIR_IC, DB_MPORT_INPUT_IP,
    DB_MPORT_INPUT_IZ,  DB_MPORT_INPUT_IN, DB_MPORT_INPUT_IQE, DB_MPORT_INPUT_IR, DB_MPORT_INPUT_IQ,
    DB_MPORT_INPUT_IC,  DB_MPORT_CLOCK_IP, DB_MPORT_CLOCK_IZ,  DB_MPORT_CLOCK_IN, DB_MPORT_CLOCK_IC,
    DB_MPORT_CLOCK_IQE, DB_MPORT_CLOCK_IR, DB_MPORT_CLOCK_IQ,  DB_MPORT_CLOCK_IQC};

// A null net is never a supply, even if one of the design's supply fields is null too.
static bool lsIsSupplyNet(uint32_t net)
{
    return net != db0Net && (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign));
}

// Each step from gate to gate type to master cell is tested, so an unmapped gate gives db0Mcell,
// which the search for block gates skips.
static uint16_t lsMcellOf(uint16_t gate)
{
    uint16_t mgate = gate != db0Gate ? dboMgateGate(gate) : db0Mgate;
    return mgate != db0Mgate ? dboMcellMgate(mgate) : db0Mcell;
}

static uint16_t lsMportByName(uint16_t mcell, const char *name)
{
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m))
        if (strcmp(dbSymText(dbgMportNameSym(m)), name) == 0) return m;
    return db0Mport;
}

void laBuildZebBufferMgates(void)
{
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell))
        for (const lsZebBufferKind &kind : lsZebBufferKinds) {
            // A master cell serves one buffer kind at most, hence the break once its row has been
            // handled.
            if (dbgMcellType(mcell) != kind.bufferMcell) continue;
            uint16_t mgate = dbBuildMgate(kind.mgate, mcell);
            /* the input terminal first, as the buffer reads it */
            bool inputFirst = kind.blockMport == DB_MPORT_ZEB_ZEBIN;
            // For ZEBIN the signal runs from the design into the block, so the terminal on the
            // design's net is the input. For the other two kinds it runs out of the block, and the
            // terminal on the new net is the input.
            const char *first = inputFirst ? kind.oldMterm : kind.newMterm;
            const char *firstPort = inputFirst ? kind.oldPort : kind.newPort;
            const char *second = inputFirst ? kind.newMterm : kind.oldMterm;
            const char *secondPort = inputFirst ? kind.newPort : kind.oldPort;
            uint16_t mterm = dbBuildMterm(first, mgate, db0Net);
            uint16_t mport = lsMportByName(mcell, firstPort);
            // A master cell without a port of that name still gets the terminal, only without a
            // suggestion.
            if (mport != db0Mport) dbBuildSugg(mterm, mport);
            mterm = dbBuildMterm(second, mgate, db0Net);
            mport = lsMportByName(mcell, secondPort);
            if (mport != db0Mport) dbBuildSugg(mterm, mport);
            break;
        }
}

/* The gate's term of the named terminal. */
static uint32_t lsTermNamed(uint16_t gate, const char *mtermName)
{
    return lsGateTermOfMterm(gate, lsGateMtermByName(gate, mtermName));
}

// Splits the connection in two. Before, the net holds the block's term directly; afterwards the
// net holds the buffer's old terminal, and a new inner net joins the buffer's new terminal to the
// block's term. The buffer gate is placed on the cell that owns the interface's buffer port.
void attachNetToIFBuf(uint16_t mport, uint32_t net, uint32_t term, uint32_t bufferPort)
{
    uint16_t cell = dboCellPort(bufferPort);
    if (cell == db0Cell) utExit("dbtCellExists(bufcell)");
    const lsZebBufferKind *kind = nullptr;
    for (const lsZebBufferKind &k : lsZebBufferKinds)
        if (dbgMportType(mport) == k.blockMport) kind = &k;
    if (!kind) utExit("attachNetToIFBuf: unknown mport %s\n", dbSymText(dbgMportNameSym(mport)));
    const char *cellName = dbSymText(dbgCellNameSym(cell));
    uint16_t bufferMcell = dboMcellCell(cell);
    // The cell must have the master-cell type of the row and the interface port must be of the
    // row's kind. Both are checked before any gate or net is built.
    if (bufferMcell == db0Mcell || dbgMcellType(bufferMcell) != kind->bufferMcell ||
        dbgMportType(dboMportPort(bufferPort)) != kind->bufferPort)
        utExit(kind->mismatch, cellName);

    std::string gateName = std::string(cellName) + kind->gateSuffix;
    // The gate type is looked up by name, so laBuildZebBufferMgates must have run before.
    uint16_t gate = laBuildGate(gateName.c_str(), dbqMgateName(kind->mgate));
    dbsGateoCell(gate, cell);
    // Placement is recorded on both sides, gate to cell and cell to first gate; the two must
    // agree.
    dbCell_fGate[cell] = gate;
    dbsGateFixed(gate, 1);
    dbsGateDontTouch(gate, 1);

    // The term list of a supply net is left alone, here as in the bypass; the term itself moves to
    // the inner net below.
    if (!lsIsSupplyNet(net)) dbrNetTerm(net, term);
    lsConnectTermToNet(net, lsTermNamed(gate, kind->oldMterm));
    // The inner net is named after the block port: a port "A1" gives "A1_ZEB".
    std::string netName = std::string(dbSymText(dbgMportNameSym(mport))) + "_ZEB";
    uint32_t inner = laBuildNet(netName.c_str());
    lsConnectTermToNet(inner, term);
    lsConnectTermToNet(inner, lsTermNamed(gate, kind->newMterm));
}

bool lsTermSuggestsPadMport(uint32_t term)
{
    bool family1 = dbgPartFamilyType(dbPart) == 1;
    const uint32_t *types = family1 ? lsPadMportsFamily1 : lsPadMportsOther;
    size_t count = family1 ? sizeof lsPadMportsFamily1 / sizeof *types : sizeof lsPadMportsOther / sizeof *types;
    uint16_t mterm = dboMtermTerm(term);
    // One matching suggestion is enough. A term without a terminal has none and gives false.
    for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s)) {
        uint32_t type = dbgMportType(dboMportSugg(s));
        for (size_t i = 0; i < count; i++)
            if (types[i] == type) return true;
    }
    return false;
}

uint32_t lsPadGateOutsideTerm(uint16_t pad, uint32_t padTerm)
{
    for (uint32_t t = dbfGateTerm(pad); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t on = dboNetTerm(t);
        if (t == padTerm || on == db0Net) continue;
        const char *name = dbSymText(dbgNetNameSym(on));
        // The test goes by net name, not by the design's supply nets, so any net called VCC or GND
        // is passed over.
        if (strcmp(name, "VCC") == 0 || strcmp(name, "GND") == 0) continue;
        return t;
    }
    return db0Term;
}

// Takes a pad gate out of the path between block and outside net. The block's term and whatever
// else was on the inner net move to the outside net, then the inner net and the pad gate are
// destroyed and the pad's cell is freed. Nothing changes when the net has no pad term or the pad
// has no outside term.
void laBypassPadGate(uint32_t net, uint32_t blockTerm)
{
    uint32_t padTerm = db0Term;
    for (uint32_t t = dbfNetTerm(net); t != db0Term && padTerm == db0Term; t = dbnNetTerm(t))
        if (t != blockTerm && lsTermSuggestsPadMport(t)) padTerm = t;
    if (padTerm == db0Term) return;
    uint16_t pad = dboGateTerm(padTerm);
    uint32_t outerTerm = lsPadGateOutsideTerm(pad, padTerm);
    if (outerTerm == db0Term) return;
    uint32_t outside = dboNetTerm(outerTerm);
    // No supply guard is needed for this net because the caller keeps supply nets out. The pad's
    // term gets no new net, as it is destroyed with its gate below.
    dbrNetTerm(net, padTerm);
    dbrNetTerm(net, blockTerm);
    if (!lsIsSupplyNet(outside)) dbrNetTerm(outside, outerTerm);
    lsConnectTermToNet(outside, blockTerm);
    // The terms are collected first because moving them changes the list being walked.
    std::vector<uint32_t> rest;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t)) rest.push_back(t);
    for (uint32_t t : rest) {
        dbrNetTerm(net, t);
        lsConnectTermToNet(outside, t);
    }
    // The net's ZebNet record must outlive the net, so it is pointed at the outside net. A record
    // the outside net already has stays its own, and the old link is cleared before the net is
    // destroyed.
    if (dbNet_fZebNet[net] != db0ZebNet) {
        uint32_t zebNet = dbNet_fZebNet[net];
        dbsZebNetoNet(zebNet, outside);
        if (dbNet_fZebNet[outside] == db0ZebNet) dbNet_fZebNet[outside] = zebNet;
        dbNet_fZebNet[net] = db0ZebNet;
    }
    lsZebDestroyNet(net);
    std::vector<uint32_t> terms;
    for (uint32_t t = dbfGateTerm(pad); t != db0Term; t = dbnGateTerm(t)) terms.push_back(t);
    for (uint32_t t : terms) {
        uint32_t on = dboNetTerm(t);
        // The pad-side and outer terms left their nets above and must not be removed twice; the
        // remaining ones leave theirs here before they are destroyed.
        if (on != db0Net && !lsIsSupplyNet(on) && t != padTerm && t != outerTerm) dbrNetTerm(on, t);
        dbrGateTerm(pad, t);
        dbdTerm(t);
    }
    dbsGateUsed(pad, 0);
    uint16_t cell = dboCellGate(pad);
    // The cell must not keep pointing at the gate that is destroyed next.
    if (cell != db0Cell) dbCell_fGate[cell] = db0Gate;
    lsZebDestroyGate(pad);
}

void laConnectZebInterfaces(void)
{
    // Block gates are gathered before any work because attaching builds new gates and bypassing
    // destroys some, both of which change the gate list.
    std::vector<uint16_t> blocks;
    for (uint16_t gate = dbMainBlock.GateFirst; gate != db0Gate; gate = dbnGate_(gate)) {
        uint16_t mcell = lsMcellOf(gate);
        if (mcell != db0Mcell && dbgMcellType(mcell) == 13) blocks.push_back(gate);
    }
    for (uint16_t gate : blocks) {
        uint16_t mcell = lsMcellOf(gate);
        std::vector<uint32_t> terms;
        for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) terms.push_back(t);
        for (uint32_t term : terms) {
            uint16_t mterm = dboMtermTerm(term);
            for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s)) {
                // Read again for each suggestion, since handling an earlier one may have moved the
                // term to another net. An unconnected term needs no interface.
                uint32_t net = dboNetTerm(term);
                if (net == db0Net) break;
                uint16_t mport = dboMportSugg(s);
                uint32_t type = dbgMportType(mport);
                if ((type == DB_MPORT_ZEB_ZEBXCLKOUT || type == DB_MPORT_ZEB_ZEBOUT ||
                     type == DB_MPORT_ZEB_ZEBIN) &&
                    dboMcellMport(mport) == mcell) {
                    uint32_t zi = dbqZebInterfaceMport(mport);
                    if (zi == db0ZebInterface)
                        utExit("LS000001: Null ZebInterface for mport %s", dbSymText(dbgMportNameSym(mport)));
                    uint32_t p1 = dbgZebInterfacePort1(zi), p2 = dbgZebInterfacePort2(zi);
                    // The block's port may be on either side of the interface record; if it is not
                    // the first, the second is taken as the block's.
                    bool firstIsBlock = p1 != db0Port && dboMportPort(p1) == mport;
                    uint32_t blockPort = firstIsBlock ? p1 : p2, bufferPort = firstIsBlock ? p2 : p1;
                    // The first fabric-side port handled places the block on that port's cell;
                    // later ports find the cell set and skip this.
                    if (dboCellGate(gate) == db0Cell) {
                        uint16_t cell = dboCellPort(blockPort);
                        dbsGateoCell(gate, cell);
                        dbCell_fGate[cell] = gate;
                        dbsGateFixed(gate, 1);
                        dbsGateDontTouch(gate, 1);
                    }
                    attachNetToIFBuf(mport, net, term, bufferPort);
                } else if ((type == DB_MPORT_ZEB_ZEBOUTPUT || type == DB_MPORT_ZEB_ZEBINPUT ||
                            type == DB_MPORT_ZEB_ZEBBIPUT) &&
                           !lsIsSupplyNet(net)) {
                    // Supply nets are kept out because the bypass destroys the net it is given.
                    laBypassPadGate(net, term);
                }
            }
        }
    }
}

void lsConnectZebInterfaces(void)
{
    // The presence of this gate type marks the work as done, so a second call does not insert
    // buffers again.
    if (dbqMgateName("MGATEZEBXIN") != db0Mgate) return;
    laBuildZebBufferMgates();
    laConnectZebInterfaces();
}

void laTieUnusedZebInputs(void)
{
    // Candidates have a net of their own but no original net. They are gathered before any of them
    // is tied, as tying changes the netlist.
    std::vector<uint32_t> open;
    for (uint32_t z = dbMainBlock.ZebNetFirst; z != db0ZebNet; z = dbnZebNet_(z))
        if (dboOriginalNetZebNet(z) == db0Net && dboNetZebNet(z) != db0Net) open.push_back(z);
    for (uint32_t z : open) {
        uint32_t net = dboNetZebNet(z);
        bool driven = false;
        for (uint32_t p = dbfNetPort(net); p != db0Port && !driven; p = dbnNetPort(p)) {
            uint16_t mport = dboMportPort(p);
            uint32_t type = mport != db0Mport ? dbgMportType(mport) : 0;
            // A port of direction 2 drives the net, and so does the IP port of any of the three
            // pad kinds, whatever its direction. The first driver found ends the walk.
            driven = (mport != db0Mport && dbgMportDirection(mport) == 2) || type == DB_MPORT_BIDIR_IP ||
                     type == DB_MPORT_INPUT_IP || type == DB_MPORT_CLOCK_IP;
        }
        uint16_t zebPort = dbZebNet_fZebPort[z];
        // Driven nets keep their source, and a record without a block port offers nothing to tie.
        if (driven || zebPort == db0ZebPort) continue;
        std::string name = dbSymText(dbgZebNetNameSym(z));
        lsConnectZebTerm(dbgDesignNetGnd(dbDesign), dboFirmZebZebPort(zebPort), name.c_str());
    }
}
