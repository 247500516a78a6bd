/*
** crnetworks.cpp -- bank lookups and the assignment of clock networks
** (crnetworks.h).
*/
#include "cr/crnetworks.h"

#include <cstring>
#include <strings.h>

#include "cr/crddr.h"
#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

// Finds the logic-cell bank that clocks a port and hands the chip's clock networks to its clock
// nets. A port is turned into its bank's vertical channel number and a horizontal channel number,
// and a network serves the port when that point lies within the network's bounds.
// crInitClockNetworks starts the ClockRouter records and then walks the nets: on family 1 nets
// driven by clock, PLL or processor cells go first and HSCK-mux nets choose from what is left,
// while on other families a net's driver decides its one network. Ownership is kept in the
// ClockRouter fields of Net and CNDesc, so these must be sized before a network is assigned.
uint16_t crLastPortX;
// Both coordinates are written by crPortUsesCNDesc before its bounds test, so they describe the
// last port tested even when the answer was no. logClockNetworkUse prints them.
uint16_t crLastPortY;

/* Master-port types the lookups ask for. */
enum {
    CR_MPORT_ZEBXCLKXIN_IP = DB_MPORT_ZEBXCLKXIN_IP, /* pad side of ZEBXCLKXIN */
    CR_MPORT_ZEBXCLKXIN_IZ = DB_MPORT_ZEBXCLKXIN_IZ, /* select side of ZEBXCLKXIN */
    CR_MPORT_ZEBXXOUT_IP = DB_MPORT_ZEBXXOUT_IP,     /* pad side of ZEBXXOUT */
    CR_MPORT_ZEBXXOUT_I1 = DB_MPORT_ZEBXXOUT_I1,     /* select side of ZEBXXOUT */
    CR_MPORT_ZEBXXIN_IP = DB_MPORT_ZEBXXIN_IP,       /* pad side of ZEBXXIN */
    CR_MPORT_ZEBXXIN_IZ = DB_MPORT_ZEBXXIN_IZ,       /* select side of ZEBXXIN */
    CR_MPORT_MULVANE_CLK = DB_MPORT_MULVANE_CLK,     /* clock of the arithmetic block */
    CR_MPORT_MULVANE_RESET = DB_MPORT_MULVANE_RESET, /* reset of the arithmetic block */
    CR_MPORT_LOGIC_QC = DB_MPORT_LOGIC_QC,           /* clock of the logic cell */
    CR_MPORT_HSCK_IC = DB_MPORT_HSCK_IC              /* input of the HSCK buffer */
};

/* An assertion whose text is given, where it names the device's own accessors. */
#define crAssertText(cond, text) ((cond) ? (void)0 : utAssert(UT_FILE, (uint16_t)__LINE__, text))

// The text belongs to the symbol table entry of the net's name; the callers here only pass it on
// to messages.
static const char *crNetName(uint32_t net) { return dbSymText(dbgNetNameSym(net)); }
static uint32_t crCellType(uint16_t cell) { return dbgMcellType(dboMcellCell(cell)); }
static uint32_t crPortMportType(uint32_t port) { return dbgMportType(dboMportPort(port)); }

/* The logic cell at row and column (both from 1), none outside the array. */
static uint16_t crLogicCellAt(uint32_t row, uint32_t col)
{
    // The table is row by row and 0-based while rows and columns count from 1: with 80 columns,
    // row 2 column 3 is entry 1 * 80 + 3 - 1 = 82. The range test comes first, so a column of 0
    // cannot wrap around to a huge unsigned index.
    uint32_t rows = dbgPartNumLRow(dbPart), cols = dbgPartNumLCol(dbPart);
    if (!dbIndexedLCells || row < 1 || col < 1 || row > rows || col > cols) return db0Cell;
    return dbIndexedLCells[(row - 1) * cols + col - 1];
}

// Only the values 1 and 3 of the net's clock field count as a clock; a value of 2 does not.
bool crIsClockNet(uint32_t net)
{
    uint8_t clock = dbgNetClock(net);
    return clock == 1 || clock == 3;
}

static bool crIsLoad(uint32_t port) { return dbgMportDirection(dboMportPort(port)) == 1; }

// Stops at the first load. Nets without one get no network, and assignClockNetworks takes away
// those they hold.
bool crNetHasLoad(uint32_t net)
{
    for (uint32_t port = dbfNetPort(net); port != db0Port; port = dbnNetPort(port))
        if (crIsLoad(port)) return true;
    return false;
}

static bool crIsPllType(uint32_t type) { return type == DB_MCELL_PLL || type == DB_MCELL_PLL2; }

// Loads on ZEB, PLL and processor cells do not count when netUsesCNDesc decides whether a net
// needs a network.
bool isClockLoadCell(uint16_t cell)
{
    uint16_t mcell = dboMcellCell(cell);
    return dbgMcellType(mcell) != DB_MCELL_ZEB && !dbtMcellIsPLL(mcell) && !dbtMcellIsMips(mcell);
}

/* ---- bank lookups ---- */

/* The bank of the logic cell at row and column, which must exist and have one. */
static uint32_t crLogicCellBank(uint32_t row, uint32_t col)
{
    uint16_t lcell = crLogicCellAt(row, col);
    utAssertTrue(dbtCellExists(lcell));
    uint32_t bank = dboBankCell(lcell);
    utAssertTrue(dbtBankExists(bank));
    return bank;
}

// The offset is added to the block's first column by crBlockPortBank, which adds 1 more: for the
// first block the clock lands in logic column 2 and the reset in column 3. Another port type ends
// the program.
static uint16_t getMulvaneMportOffset(uint32_t port)
{
    uint32_t type = crPortMportType(port);
    if (type == CR_MPORT_MULVANE_CLK) return 1;
    if (type == CR_MPORT_MULVANE_RESET) return 2;
    utExit("getMulvaneMportOffset: Port must be a Mulvane clock port.");
}

/* A RAM or arithmetic-block cell: the logic cell its clock port reaches. */
static uint32_t crBlockPortBank(uint32_t port, uint16_t cell, bool ram)
{
    // The block cell must have no bank of its own; a bank here would mean the cell is not of the
    // kind whose bank has to be worked out from its position.
    uint32_t bank = dboBankCell(cell);
    utAssertTrue(!dbtBankExists(bank));
    uint32_t rcols = dbgPartNumRCol(dbPart), top = dbgPartNumTopRRow(dbPart);
    uint32_t index = dbgCellIndex(cell);
    // Cell indexes run row by row from 0: with 4 RAM columns, index 6 is RAM row 6 / 4 + 1 = 2.
    // With no RAM columns the row becomes 0, which avoids the division and fails the next
    // assertion.
    uint32_t rRow = rcols ? index / rcols + 1 : 0;
    utAssertTrue(rRow > 0);
    uint32_t lRow = 1;
    // RAM rows up to the top count use logic row 1, and those after it, the bottom rows, use the
    // last logic row.
    if (rRow > top) {
        crAssertText(top < rRow && rRow <= top + dbgPartNumBotRRow(dbPart),
                     "dbsTopRRow() < rRow && rRow <= dbsTopRRow() + dbsBotRRow()");
        lRow = dbgPartNumLRow(dbPart);
    }
    uint32_t rCol, offset;
    if (ram) {
        rCol = index % rcols + 1;
        utAssertTrue(rCol > 0);
        offset = dbGetRamMportOffset(dboMportPort(port));
    } else {
        // An arithmetic block uses logic row 1 whatever row was derived above, and its index alone
        // gives the column, without wrapping at the RAM column count.
        lRow = 1;
        rCol = index + 1;
        offset = getMulvaneMportOffset(port);
    }
    // Each RAM column spans a fixed number of logic columns. With 10 logic columns per RAM, RAM
    // column 3 and offset 2 give 10 * 2 + 2 + 1 = 23.
    uint32_t lCol = dbgPartLogicPerRam(dbPart) * (rCol - 1) + offset + 1;
    utAssertTrue(lCol > 0);
    return crLogicCellBank(lRow, lCol);
}

/* The port of an interface cell toward its pad (pad side) or its block (select side). */
static uint32_t crInterfacePort(uint16_t cell, bool padSide)
{
    // Cells of other types give no port, so callers must test the result: zebInterfacePeerPort
    // ends the program on it and zebInterfaceSelectPort asserts.
    switch (crCellType(cell)) {
    case DB_MCELL_ZEBXXIN: return dbqCellPortOfType(cell, padSide ? CR_MPORT_ZEBXXIN_IP : CR_MPORT_ZEBXXIN_IZ);
    case DB_MCELL_ZEBXXOUT: return dbqCellPortOfType(cell, padSide ? CR_MPORT_ZEBXXOUT_IP : CR_MPORT_ZEBXXOUT_I1);
    case DB_MCELL_ZEBXCLKXIN:
        return dbqCellPortOfType(cell, padSide ? CR_MPORT_ZEBXCLKXIN_IP : CR_MPORT_ZEBXCLKXIN_IZ);
    default: return db0Port;
    }
}

/*
** The peer of an interface cell: the last port of its pad-side port's net
** other than that port.  An interface port without a net, or alone on it,
** has no peer: the device data connects every one, so that is fatal.
*/
static uint32_t zebInterfacePeerPort(uint16_t cell)
{
    uint32_t port = crInterfacePort(cell, true);
    uint32_t net = port != db0Port ? dboNetPort(port) : db0Net;
    uint32_t peer = db0Port;
    // The loop runs on to the end of the net, so with several other ports the last one wins.
    // zebInterfaceSelectPort takes the first instead, so the two are not interchangeable.
    if (net != db0Net)
        for (uint32_t p = dbfNetPort(net); p != db0Port; p = dbnNetPort(p))
            if (p != port) peer = p;
    if (peer == db0Port) utExit("zebInterfacePeerPort: Interface cell %s has no peer", dbSymText(dbgCellNameSym(cell)));
    return peer;
}

// Ordinary cells carry their bank directly. RAM and arithmetic blocks have it computed from their
// place in the array, and an interface cell takes the bank of the port it is wired to, found
// through its pad-side net. The result is an existing bank, or an assertion or exit ends the call.
uint32_t crGetPortBank(uint32_t port)
{
    uint16_t cell = dboCellPort(port);
    switch (crCellType(cell)) {
    case DB_MCELL_RAM: return crBlockPortBank(port, cell, true);
    case DB_MCELL_MULVANE: return crBlockPortBank(port, cell, false);
    case DB_MCELL_ZEBXXIN:
    case DB_MCELL_ZEBXXOUT:
    case DB_MCELL_ZEBXCLKXIN: return crGetSerdesPortBank(zebInterfacePeerPort(cell));
    case DB_MCELL_SERDES: return crGetSerdesPortBank(port);
    default: {
        uint32_t bank = dboBankCell(cell);
        utAssertTrue(dbtBankExists(bank));
        return bank;
    }
    }
}

// The port's cell must have no bank itself. Its clock is taken from a logic cell in the last logic
// row, and the column comes from the port's net and wiring on processor parts or from the master
// port's channel and name on others.
uint32_t crGetSerdesPortBank(uint32_t port)
{
    uint32_t bank = dboBankCell(dboCellPort(port));
    utAssertTrue(!dbtBankExists(bank));
    uint32_t lCol = dbtPartIsMips(dbPart) ? crGetMipsMportChan(port) : crGetSerdesMportChan(dboMportPort(port));
    utAssertTrue(lCol > 0);
    return crLogicCellBank(dbgPartNumLRow(dbPart), lCol);
}

// Returns a logic column counted from 1, made of the channel's base column and a small offset for
// the kind of signal. Channel 4 with a name containing "_txclk" gives 40 + 1 = 41. Channels 8 and
// 9 are first matched by full name, ignoring case; the suffix tests that follow are
// case-sensitive.
uint16_t crGetSerdesMportChan(uint16_t mport)
{
    static const uint16_t baseColumn[8] = {0, 8, 16, 24, 40, 48, 56, 64}; /* by data channel */
    uint16_t channel = dbgSerdesMportChannel(0, mport);
    const char *name = dbSymText(dbgMportNameSym(mport));
    // Channels from 8 up have no entry in the table; the base of 0 keeps the index within its 8
    // entries.
    uint16_t base = channel < 8 ? baseColumn[channel] : 0;
    if (channel == 8) {
        if (!strcasecmp(name, "clkA_hwclk") || !strcasecmp(name, "clkA_txclk")) return 35;
        if (!strcasecmp(name, "clkA_rxclk")) return 36;
        // A channel 8 port whose name did not match is tried against the channel 9 names as well,
        // before the suffix tests.
        channel = 9;
    }
    if (channel == 9) {
        if (!strcasecmp(name, "clkB_hwclk") || !strcasecmp(name, "clkB_txclk")) return 39;
        if (!strcasecmp(name, "clkB_rxclk")) return 40;
    }
    // "_hwclk" is also the beginning of "_hwclksel", so the longer name has to be excluded or a
    // select port would pass for a clock.
    if (strstr(name, "_hwclk") && !strstr(name, "_hwclksel")) return (uint16_t)(base + 3);
    if (strstr(name, "_rxclk")) return (uint16_t)(base + 3);
    if (strstr(name, "_txclk")) return (uint16_t)(base + 1);
    if (strstr(name, "_rst")) return (uint16_t)(base + 2);
    utExit("crGetSerdesMportChan: Port must be a Serdes clock port.");
}

/*
** The select port of a processor port: the first other port of its net,
** and of that port's interface cell the select-side port.
*/
static uint32_t zebInterfaceSelectPort(uint32_t port)
{
    uint32_t net = dboNetPort(port);
    uint32_t other = db0Port;
    if (net != db0Net)
        for (uint32_t p = dbfNetPort(net); p != db0Port && other == db0Port; p = dbnNetPort(p))
            if (p != port) other = p;
    uint32_t selectport = other != db0Port ? crInterfacePort(dboCellPort(other), false) : db0Port;
    utAssertTrue(dbtPortExists(selectport));
    return selectport;
}

// Four names have fixed columns. For other ports the column is searched: the select-side port of
// the connected interface cell sits on a wire bund, and the answer is a column in the last logic
// row whose QC clock port lies on a bund with the same start index. No such column ends the
// program.
uint16_t crGetMipsMportChan(uint32_t port)
{
    static const struct {
        const char *name;
        uint16_t column;
    } named[] = {{"SR1_CLK", 21}, {"SR2_CLK", 53}, {"SR3_CLK", 45}, {"SR4_CLK", 66}}; /* fixed columns */
    const char *name = dbSymText(dbgMportNameSym(dboMportPort(port)));
    for (const auto &n : named)
        if (!strcasecmp(name, n.name)) return n.column;
    uint32_t selectport = zebInterfaceSelectPort(port);
    uint16_t y = dbgBundStartIndex(dboBundWire(dboWirePort(selectport)));
    uint32_t cols = dbgPartNumLCol(dbPart), lastRow = dbgPartNumLRow(dbPart);
    // The bund index serves as the first guess for the column, cut to the last column: index 90 on
    // a part with 80 columns starts at 80.
    uint32_t start = y < cols ? y : cols;
    // A missing cell, QC port or wire counts as no match, so gaps in the row do not stop the
    // search.
    auto qcStartsAt = [&](uint32_t col) {
        uint16_t lcell = crLogicCellAt(lastRow, col);
        if (lcell == db0Cell) return false;
        uint32_t qc = dbqCellPortOfType(lcell, CR_MPORT_LOGIC_QC);
        uint32_t wire = qc != db0Port ? dboWirePort(qc) : db0Wire;
        return wire != db0Wire && dbgBundStartIndex(dboBundWire(wire)) == y;
    };
    // Columns at or below the guess are tried first, nearest first, and the higher ones only when
    // none matches. The unsigned counter ends at 0 without wrapping, and a guess of 0 skips this
    // loop.
    for (uint32_t col = start; col >= 1; col--)
        if (qcStartsAt(col)) return (uint16_t)col;
    for (uint32_t col = start; col <= cols; col++)
        if (qcStartsAt(col)) return (uint16_t)col;
    utExit("crGetMipsMportChan: Port must be a Mips clock port.");
}

// Tells whether the port's position falls within the network's bounds, edges included. The
// horizontal position is the bank's vertical channel number; the vertical one comes from the
// cell's channel, or for an IO cell from the side of the part it is on. It also overwrites
// crLastPortX and crLastPortY.
bool crPortUsesCNDesc(uint32_t port, uint32_t cnd)
{
    uint32_t bank = crGetPortBank(port);
    utAssertTrue(dbtBankExists(bank));
    /* a bank or logic cell without its channel would read a number from
       outside the channel records */
    utAssertTrue(dbtChanExists(dboVChanBank(bank)));
    uint16_t x = dbgChanNumber(dboVChanBank(bank));
    uint16_t cell = dboCellPort(port);
    uint16_t y;
    if (dbgMcellIsIO(dboMcellCell(cell))) {
        uint32_t hchans = dbgPartNumHChan(dbPart);
        switch (dbgCellPartSide(cell)) {
        case 1:
        case 2: {
            // On sides 1 and 2 the port's wire gives the channel. It must lie strictly between the
            // outermost ones, which stand for sides 3 and 4: with 10 horizontal channels, 1 to 8
            // are accepted, and 0 and 9 belong to those sides.
            uint16_t ychan = dbgBundStartIndex(dboBundWire(dboWirePort(port)));
            crAssertText(0 < ychan && ychan < hchans - 1, "0 < ychan && ychan < (dbsHChan()-1)");
            y = ychan;
            break;
        }
        case 3: y = 0; break;
        case 4: y = (uint16_t)(hchans - 1); break;
        default: utError("CR Fail crPortUsesCNDesc: IO not on a part side");
        }
    } else {
        utAssertTrue(dbtChanExists(dboChanCell(cell)));
        y = dbgChanNumber(dboChanCell(cell));
    }
    crLastPortX = x;
    crLastPortY = y;
    // All four limits are inclusive: with top 0 and bottom 5, a port at y 5 is inside and one at y
    // 6 is not.
    return dbgCNDescBoundIndexTop(cnd) <= y && y <= dbgCNDescBoundIndexBot(cnd) &&
           dbgCNDescBoundIndexLeft(cnd) <= x && x <= dbgCNDescBoundIndexRight(cnd);
}

// Family 1 matches the bank's column against the left and right bounds and its start index against
// the top bound exactly. Other families accept any bank on an inner vertical channel.
bool crBankInCNDesc(uint32_t cnd, uint32_t bank)
{
    uint16_t chan = dboVChanBank(bank);
    // A bank without a channel, or on a channel whose orientation is not 1, is in no network.
    if (chan == db0Chan || dbgChanOrientation(chan) != 1) return false;
    uint16_t number = dbgChanNumber(chan);
    if (dbgPartFamilyType(dbPart) == KX_ORLEND1)
        return dbgCNDescBoundIndexLeft(cnd) <= number && number <= dbgCNDescBoundIndexRight(cnd) &&
               dbgBankStartIndex(bank) == dbgCNDescBoundIndexTop(cnd);
    // With 20 vertical channels, numbers 1 to 18 are accepted at once, while a bank on channel 0
    // or 19 belongs only to a network that has an HSCK wire.
    if (number != 0 && number != dbgPartNumVChan(dbPart) - 1) return true;
    return dbfCNDescHSCKWire(cnd) != db0Wire;
}

/* ---- assignment ---- */

static uint32_t crNumCNDescs(void) { return dbMainBlock.CNDescUsed; }

// Both the used mark and an owner are needed for a conflict, so a detached network, which has no
// owner, can be assigned again though still marked used. The owner is not compared with the net:
// assigning a network twice to the same net is a conflict too.
void checkCNDescConflict(uint32_t net, uint32_t cnd)
{
    uint32_t owner = croNetCNDesc(cnd);
    if (crgCNDescUsed(cnd) && owner != cr0Net) {
        utAbortFlag = 1;
        utError("Conflict in clock network assignments between %s & %s", crNetName(net), crNetName(owner));
    }
}

/* Conflict check, then the network goes to the net and is marked used. */
static void crAssign(uint32_t net, uint32_t cnd)
{
    checkCNDescConflict(net, cnd);
    crAttachNetCNDesc(net, cnd);
    crsCNDescUsed(cnd, 1);
}

// Takes the head each time rather than stepping through the list, because detaching clears the
// network's link to the next one.
static void crDetachAll(uint32_t net)
{
    while (crfNetCNDesc(net) != cr0CNDesc) crDetachNetCNDesc(net, crfNetCNDesc(net));
}

// An IO driver leads straight to the first network listed for its cell. Any other driver is
// matched by cell against the first port on each network's HSCK wire, and the lowest-numbered
// match is returned. None means no network fits; a net without a driver ends the program.
uint32_t findNetCNDesc(uint32_t net)
{
    uint32_t driver = dbqNetDriverPort(net);
    if (driver == db0Port) utExit("CR: findNetCNDesc: No driver for net %s", crNetName(net));
    uint16_t cell = dboCellPort(driver);
    if (dbgMcellIsIO(dboMcellCell(cell))) return dbfCellCNDesc(cell);
    for (uint32_t cnd = 0; cnd < crNumCNDescs(); cnd++) {
        uint32_t wire = dbfCNDescHSCKWire(cnd);
        if (wire == db0Wire) continue;
        uint32_t port = dbfWirePort(wire);
        if (port != db0Port && dboCellPort(port) == cell) return cnd;
    }
    return db0CNDesc;
}

// Applies the tests that assignClockNetworks would otherwise stop on, and returns the first net
// that fails them, or none. Family 1 chooses networks by load position, so the question does not
// arise there.
uint32_t crClockNetWithoutNetwork(void)
{
    if (dbgPartFamilyType(dbPart) == KX_ORLEND1) return db0Net;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (!crIsClockNet(net) || !crNetHasLoad(net)) continue;
        // The driver must be tested first, since findNetCNDesc ends the program for a net without
        // one.
        if (dbqNetDriverPort(net) == db0Port || findNetCNDesc(net) == db0CNDesc) return net;
    }
    return db0Net;
}

// One qualifying load within the bounds is enough. More than a query: when the net needs a network
// that is already owned or marked used, it raises an error.
bool netUsesCNDesc(uint32_t net, uint32_t cnd)
{
    bool found = false;
    for (uint32_t port = dbfNetPort(net); port != db0Port && !found; port = dbnNetPort(port))
        found = crIsLoad(port) && isClockLoadCell(dboCellPort(port)) && crPortUsesCNDesc(port, cnd);
    if (!found) return false;
    if (croNetCNDesc(cnd) != cr0Net || crgCNDescUsed(cnd))
        utError("netUsesCNDesc: two clock nets assign to same network");
    return true;
}

// The position printed is whatever crPortUsesCNDesc left behind, not worked out from the port
// given, so call this before testing another port.
static void logClockNetworkUse(uint32_t port)
{
    uint32_t net = dboNetPort(port);
    utLogDebug("For net %s,port %s on cell at x: %d, y: %d", net != db0Net ? crNetName(net) : "",
               dbSymText(dbgMportNameSym(dboMportPort(port))), crLastPortX, crLastPortY);
    for (uint32_t cnd = 0; cnd < crNumCNDescs(); cnd++) {
        uint16_t mux = dboMuxCellCNDesc(cnd);
        const char *muxName = mux != db0Cell ? dbSymText(dbgCellNameSym(mux)) : "";
        uint32_t owner = croNetCNDesc(cnd);
        if (owner == cr0Net) utLogDebug("Mux %s", muxName);
        else utLogDebug("Mux %s owned by net %s", muxName, crNetName(owner));
    }
}

/* Does a network already attached to the net contain the port? */
static bool crNetNetworksHold(uint32_t net, uint32_t port)
{
    for (uint32_t cnd = crfNetCNDesc(net); cnd != cr0CNDesc; cnd = crnNetCNDesc(cnd))
        if (crPortUsesCNDesc(port, cnd)) return true;
    return false;
}

// Two ways to choose. A clock, PLL or processor driver is tied to the networks of its clock cell,
// and the net takes those that hold one of its loads. A mux driver is free, so each load not yet
// covered claims the first unused mux network that contains it. False means some load found no
// network; those assigned up to then stay attached.
static bool assignClockCellNetworks(uint32_t net, uint16_t cell)
{
    uint32_t type = crCellType(cell);
    if (type != DB_MCELL_HSCKMUX) {
        if (crIsPllType(type) || dbtMcellTypeIsMips(type)) {
            uint32_t driver = dbqNetDriverPort(net);
            if (driver == db0Port) utExit("CR:  No driver for net %s", crNetName(net));
            if (dboCellPort(driver) != cell) utExit("different drivers cells for a net %s", crNetName(net));
            // A PLL or processor cell has no networks looked up on itself; the clock cell reached
            // from its driving port supplies them.
            uint16_t clockCell = dbqSecondPortICell(driver);
            utAssertTrue(dbtCellExists(clockCell));
            cell = clockCell;
        }
        uint32_t clockType = crCellType(cell);
        crAssertText(clockType == DB_MCELL_CLOCK || clockType == DB_MCELL_HWCLOCK,
                     "clockType == MCCLOCK || clockType == MCHWCLOCK");
        // A clock cell may have several networks, and the net can take more than one when its
        // loads are spread over their areas.
        for (uint32_t cnd = dbfCellCNDesc(cell); cnd != db0CNDesc; cnd = dbnCellCNDesc(cnd))
            if (netUsesCNDesc(net, cnd)) crAssign(net, cnd);
        return true;
    }
    if (dbIsUserFirmZeb() && (dbgNetConnectsFirm(net) || dbgNetFirmZeb(net))) {
        uint32_t port = dbqNetDriverPort(net);
        utAssertTrue(dbtPortExists(port));
        uint16_t muxcell = dboCellPort(port);
        crAssertText(dbgMcellType(dboMcellCell(muxcell)) == DB_MCELL_HSCKMUX,
                     "dbgMcellType(dboMcellCell(muxcell)) == MCHSCKMUX");
        // Here the mux cell is already decided, so its networks are taken before the loads are
        // looked at and marked done. Loads inside them are then skipped by the search below.
        if (dbgCellBlankZone(muxcell))
            for (uint32_t cnd = 0; cnd < crNumCNDescs(); cnd++)
                if (dboMuxCellCNDesc(cnd) == muxcell) {
                    crAssign(net, cnd);
                    crsCNDescMuxDone(cnd, 1);
                }
    }
    for (uint32_t load = dbfNetPort(net); load != db0Port; load = dbnNetPort(load)) {
        if (!crIsLoad(load)) continue;
        // Keeps one network from being claimed per load: if loads A and B lie in network 3 and C
        // in network 5, A takes 3, B is skipped and C takes 5.
        if (crNetNetworksHold(net, load)) continue;
        uint32_t free = db0CNDesc;
        for (uint32_t cnd = 0; cnd < crNumCNDescs() && free == db0CNDesc; cnd++) {
            uint16_t mux = dboMuxCellCNDesc(cnd);
            // The cheap tests come before crPortUsesCNDesc, and used networks are passed over so
            // that crAssign meets no conflict.
            if (!crgCNDescUsed(cnd) && mux != db0Cell && crCellType(mux) == DB_MCELL_HSCKMUX &&
                crPortUsesCNDesc(load, cnd))
                free = cnd;
        }
        if (free == db0CNDesc) {
            utStatus("CR: not enough clock networks to route net %s.", crNetName(net));
            logClockNetworkUse(load);
            return false;
        }
        crAssign(net, free);
    }
    return true;
}

/* An HSCK buffer driving a clock net without loads leaves the design. */
static void removeUnloadedHsckDriver(uint32_t net)
{
    uint32_t driver = dbqNetDriverPort(net);
    if (driver == db0Port) return;
    uint16_t cell = dboCellPort(driver);
    if (crCellType(cell) != DB_MCELL_HSCK) return;
    uint32_t inPort = dbqCellPortOfType(cell, CR_MPORT_HSCK_IC);
    utAssertTrue(dbtPortExists(inPort));
    uint32_t inNet = dboNetPort(inPort);
    if (inNet != db0Net) dbrNetPort(inNet, inPort);
    dbrNetPort(net, driver);
    uint16_t block = dbfCellBlock(cell);
    if (block != db0Block) dbdBlock(block);
}

static bool crIsFamily1ClockSource(uint32_t type)
{
    return type == DB_MCELL_CLOCK || type == DB_MCELL_HWCLOCK || crIsPllType(type) || dbtMcellTypeIsMips(type);
}

// Family 1 needs two passes over the nets because networks tied to a clock cell cannot be swapped
// for others. If a mux net took one first, netUsesCNDesc would raise its error when the clock
// cell's own net came up. Other families finish in the first pass. Returns false when loads are
// left without a network.
static bool assignClockNetworks(void)
{
    bool family1 = dbgPartFamilyType(dbPart) == KX_ORLEND1;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (crIsClockNet(net) && crNetHasLoad(net)) {
            if (family1) {
                uint32_t driverPort = dbqNetDriverPort(net);
                utAssertTrue(dbtPortExists(driverPort));
                uint16_t cell = dboCellPort(driverPort);
                if (crIsFamily1ClockSource(crCellType(cell)) && !assignClockCellNetworks(net, cell)) return false;
            } else {
                uint32_t cnd = findNetCNDesc(net);
                utAssertTrue(dbtCNDescExists(cnd));
                // The old network has to go first: if it is the one found again, crAssign would
                // see it used and owned and report a conflict of the net with itself.
                if (crfNetCNDesc(net) != cr0CNDesc) crDetachNetCNDesc(net, crfNetCNDesc(net));
                crAssign(net, cnd);
            }
        } else {
            // A net that is not a clock, or has no loads, must not keep networks from others.
            crDetachAll(net);
            if (!family1 && crIsClockNet(net)) removeUnloadedHsckDriver(net);
        }
    }
    if (!family1) return true;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (!crIsClockNet(net) || !crNetHasLoad(net)) continue;
        uint32_t driverPort = dbqNetDriverPort(net);
        utAssertTrue(dbtPortExists(driverPort));
        uint16_t cell = dboCellPort(driverPort);
        uint32_t cellType = crCellType(cell);
        // Clock, PLL and processor drivers were served in the first pass, so here they are only
        // checked to be of a known kind.
        if (cellType == DB_MCELL_HSCKMUX) {
            if (!assignClockCellNetworks(net, cell)) return false;
        } else {
            crAssertText(cellType == DB_MCELL_CLOCK || cellType == DB_MCELL_HWCLOCK || crIsPllType(cellType) ||
                             dbtMcellTypeIsMips(cellType),
                         "cellType == MCCLOCK || cellType == MCHWCLOCK || dbIsMcellTypePLL (cellType) || "
                         "dbtMcellTypeIsMips(cellType)");
        }
    }
    return true;
}

// Starting the records drops earlier assignments, and the arrays must be sized before the first
// owner or used mark is read. The module stays started on a false result too, so the caller has to
// end it in both cases.
bool crInitClockNetworks(void)
{
    crStartRecords();
    crGrowBanks();
    crGrowNets();
    crGrowCNDescs();
    return assignClockNetworks();
}
