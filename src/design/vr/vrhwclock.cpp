/*
** vrhwclock.cpp -- clock pad and hardwired-clock transforms (vrhwclock.h).
*/
#include "vr/vrhwclock.h"

#include <cstring>
#include <string>

#include "db/dbblock.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrserdes.h"
#include "vr/vrgatetypes.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"
#include "vr/vrterms.h"

// Refits clock pads, PLLs and clock loads in the netlist to the cells they are placed on. One path
// rebuilds CLOCK gates placed on CLOCKB cells: clock loads leave the hi-drive net, a new gate type
// is built for the cell, and a new gate takes over the old one's terminals and place. The other
// path decides from the placed cell or port whether a clock net belongs on the regular or the
// hardwired inputs, then retypes the driver and moves the loads. The state lives in the design
// database, so steps run in the order that keeps old links readable until they have been used. A
// net whose terminals were moved is refreshed by the caller afterwards.
#define VR_MPORT_CLOCK_IP DB_MPORT_CLOCK_IP     /* pad of CLOCK */
#define VR_MPORT_CLOCK_IZ DB_MPORT_CLOCK_IZ     /* hi-drive output of CLOCK */
#define VR_MPORT_CLOCK_IC DB_MPORT_CLOCK_IC     /* clock output of CLOCK */
#define VR_MPORT_CLOCKB_IC DB_MPORT_CLOCKB_IC   /* clock output of CLOCKB */
#define VR_MPORT_CLOCKB_IP DB_MPORT_CLOCKB_IP   /* pad of CLOCKB */
#define VR_MPORT_HWCLOCK_IC DB_MPORT_HWCLOCK_IC /* clock output of HWCLOCK */

// Rows are matched on both the load's cell type and the port type, so the two RAM rows can
// coexist: the port decides between the read and the write clock.
const vrClockPairRow vrClockPairRows[4] = {
    {DB_MCELL_LOGIC, DB_MPORT_LOGIC_QC, "QC", DB_MPORT_LOGIC_DCLK, "DCLK", "CLKSEL"},
    {DB_MCELL_BIDIR, DB_MPORT_BIDIR_IQC, "IQC", DB_MPORT_BIDIR_HWCLK, "HWCLK", "HWCSE"},
    {DB_MCELL_RAM, DB_MPORT_RAM_RCLK, "RCLK", DB_MPORT_RAM_HWRCLK, "HWRCLK", "HWRCENB"},
    {DB_MCELL_RAM, DB_MPORT_RAM_WCLK, "WCLK", DB_MPORT_RAM_HWWCLK, "HWWCLK", "HWWCENB"},
};

// The position is the channel number, so the order matters: 3 gives "Ch3", 8 gives "ClkA" and 9
// gives "ClkB".
static const char *const vrSerdesChannels[] = {"Ch0", "Ch1", "Ch2", "Ch3", "Ch4",
                                               "Ch5", "Ch6", "Ch7", "ClkA", "ClkB"};

const char *vrSerdesChannelName(uint16_t channel)
{
    return channel < sizeof vrSerdesChannels / sizeof vrSerdesChannels[0] ? vrSerdesChannels[channel] : nullptr;
}

static void vrCheck(bool holds, uint16_t line, const char *text)
{
    if (!holds) utAssert(UT_FILE, line, text);
}
// A macro, so that __LINE__ is the line of the failing check and not that of vrCheck. The text is
// passed separately and need not repeat the expression.
#define VR_CHECK(e, text) vrCheck((e), (uint16_t)__LINE__, text)

/* The gate's terminal suggesting a master port of the type; none. */
static uint32_t vrTermOfType(uint16_t gate, uint32_t type)
{
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t))
        if (vrTermSuggestsType(t, type)) return t;
    return db0Term;
}

/* The block of the terminal's block port once the logic optimizer has run; none. */
static uint16_t vrTermBlock(uint32_t term)
{
    // The terminal is tested first, so a failed search can be passed straight in, as
    // vrRetypeDriver does with the result of vrTermOfType.
    if (term == db0Term || !vrOptimizerHasRun() || dbfTermBort(term) == db0Bort) return db0Block;
    return dboBlockBort(dbfTermBort(term));
}

/* The first master cell of the type in chip-database order; none. */
static uint16_t vrMcellOfType(uint32_t type)
{
    for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell; m = dbnMcell_(m))
        if (dbgMcellType(m) == type) return m;
    return db0Mcell;
}

static const char *vrSymName(uint32_t sym) { return sym == db0Sym ? "" : dbSymText(sym); }

uint16_t vrNewGateNamed(const char *name, uint16_t mgate)
{
    uint16_t gate = vrNewGate();
    uint32_t sym = dbBuildSym(name);
    dbsGateNameSym(gate, sym);
    // The name is linked in both directions, gate to symbol and symbol to gate.
    dbsSymGate(sym, gate);
    dbsGateoMgate(gate, mgate);
    dbsGateUsed(gate, 1);
    dbsGateDontTouch(gate, 0);
    return gate;
}

// Works from the old gate's terminals, so it must run before they are transferred. An IC or IP
// suggestion yields a terminal of the same name on the new type, suggesting the same-named port of
// the placed cell's master. Other suggestions add nothing to the new type, and raise an error if
// their net still has inputs to drive.
bool vrBuildClockbMterms(uint16_t mgate, uint16_t gate)
{
    uint16_t cell = dboCellGate(gate);
    // The new ports are looked up on the master of the cell the gate sits on, not on that of its
    // present type, so an unplaced gate cannot be handled.
    VR_CHECK(cell != db0Cell, "dbtCellExists(cell)");
    uint16_t mcell = dboMcellCell(cell);
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t mterm = dboMtermTerm(t);
        for (uint16_t s = dbfMtermSugg(mterm); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint32_t type = dbgMportType(dboMportSugg(s));
            const char *to = type == VR_MPORT_CLOCK_IC ? "IC" : type == VR_MPORT_CLOCK_IP ? "IP" : nullptr;
            if (to != nullptr) {
                uint16_t mport = dbqMportMcellName(mcell, to);
                VR_CHECK(mport != db0Mport, "dbtMportExists(mport)");
                dbBuildSugg(dbBuildMterm(vrMtermName(mterm), mgate, dboUNetMterm(mterm)), mport);
                continue;
            }
            uint32_t net = dboNetTerm(t);
            if (net == db0Net || vrIsSupplyNet(net)) continue;
            VR_CHECK(vrgNetNumInpadIZs(net) == 1, "vrgNetNumInpadIZs(net) == 1");
            // A net without inputs loses nothing when its output is left out of the new type. This
            // count reaches zero for a hi-drive net with clock loads only after moveClockInputs
            // has taken them away.
            if (vrgNetNumIns(net) == 0) continue;
            uint16_t pin = dboPinICell(cell);
            utError("Gate %s is using the hi-drive network which is notavailable from the pin %s you have placed the "
                    "gate on.Please place it on a clock pad that supports the hi-drive network.",
                    vrGateName(gate), pin == db0Pin ? "" : vrSymName(dbgPinNameSym(pin)));
        }
    }
    return true;
}

// The old gate stays intact until the new type is complete, because its terminals are the source
// for both the type and the connections. Clock loads are moved first, otherwise
// vrBuildClockbMterms would count them as users of the hi-drive net.
bool vrConvertToClockbPad(uint16_t gate)
{
    // A gate that is not of a CLOCK type counts as done, so a repeated call changes nothing.
    if (vrGateMcellType(gate) != DB_MCELL_CLOCK) return true;
    uint16_t cell = dboCellGate(gate);
    VR_CHECK(cell != db0Cell, "dbtCellExists(cell)");
    uint32_t iz = vrTermOfType(gate, VR_MPORT_CLOCK_IZ);
    uint32_t hiNet = iz == db0Term ? db0Net : dboNetTerm(iz);
    if (hiNet != db0Net && !vrIsSupplyNet(hiNet)) {
        VR_CHECK(vrgNetNumInpadIZs(hiNet) == 1, "vrgNetNumInpadIZs(netIZ) == 1");
        uint32_t clockNet = moveClockInputs(hiNet, false);
        if (clockNet != db0Net) {
            // The first name is copied before vrNetName is called again for the same message, so
            // the text does not depend on both results staying valid together.
            std::string from = vrNetName(hiNet);
            vrWarning("NWarning: Clock inputs moved from hi-drive net .%s to clock net .%s", from.c_str(),
                      vrNetName(clockNet));
            vrRefreshNet(hiNet);
            vrRefreshNet(clockNet);
        }
    }
    uint16_t mgate = vrBuildMgate(uniqueMgateName("CLK2CLKB"), dboMcellCell(cell));
    if (!vrBuildClockbMterms(mgate, gate)) {
        vrDestroyMgate(mgate);
        return false;
    }
    // Copied because the note at the end prints the name after the old gate has been destroyed.
    std::string name = vrGateName(gate);
    uint16_t made = vrNewGateNamed(name.c_str(), mgate);
    dbsGateFixed(made, 1);
    transferGateTerms(gate, made);
    uint32_t next = db0Term;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = next) {
        // The successor is read before dbdTerm deletes the terminal. What is deleted here is
        // whatever the transfer left on the old gate, and it must carry no term-port map.
        next = dbnGateTerm(t);
        VR_CHECK(dbfTermTPM(t) == db0TPM, "!dbtTPMExists(dbfTermTPM(term))");
        dbdTerm(t);
    }
    // The old gate leaves the cell before the new one enters, and it is marked unused and
    // destroyed only once the cell no longer lists it.
    dbrCellGate(cell, gate);
    dbiCellGate(cell, made);
    dbsGateUsed(gate, 0);
    vrDestroyGate(gate);
    vrNote("INote: Gate .%s converted from regular clock pad to ZEB-only clock pad", name.c_str());
    return true;
}

void vrConvertClockbPads(void)
{
    uint16_t next = db0Gate;
    for (uint16_t g = dbMainBlock.GateFirst; g != db0Gate; g = next) {
        // The conversion may destroy g, so the next gate is read first. Should the walk reach a
        // gate just made, its type already belongs to the CLOCKB cell and the conversion returns
        // at once.
        next = dbnGate_(g);
        uint16_t cell = dboCellGate(g);
        if (dbgGateUsed(g) && cell != db0Cell && vrCellMcellType(cell) == DB_MCELL_CLOCKB) vrConvertToClockbPad(g);
    }
}

// Equal counts plus a search in one direction are enough as long as names are distinct within a
// type. For example, IC and IP against IC and IZ pass the count but fail at IP. Port suggestions
// are not compared.
bool vrMgatesMatch(uint16_t a, uint16_t b)
{
    unsigned na = 0, nb = 0;
    for (uint16_t m = dbfMgateMterm(a); m != db0Mterm; m = dbnMgateMterm(m)) na++;
    for (uint16_t m = dbfMgateMterm(b); m != db0Mterm; m = dbnMgateMterm(m)) nb++;
    if (na != nb) return false;
    for (uint16_t m = dbfMgateMterm(a); m != db0Mterm; m = dbnMgateMterm(m)) {
        bool found = false;
        for (uint16_t o = dbfMgateMterm(b); o != db0Mterm && !found; o = dbnMgateMterm(o))
            found = strcmp(vrMtermName(m), vrMtermName(o)) == 0;
        if (!found) return false;
    }
    return true;
}

// The master cell is read through the gate's type, so the gate must have its new type before this
// is called. A block port whose name is missing on the new master trips the assertion.
void vrRetypeBlock(uint16_t gate, uint16_t block)
{
    VR_CHECK(dbtBlockExists(block), "dbtBlockExists(block)");
    uint16_t mcell = dboMcellMgate(dboMgateGate(gate));
    dbsBlockoMcell(block, mcell);
    for (uint32_t b = dbfBlockBort(block); b != db0Bort; b = dbnBlockBort(b)) {
        uint16_t mport = dbqMportMcellName(mcell, vrMportName(dboMportBort(b)));
        VR_CHECK(mport != db0Mport, "dbtMportExists(mport)");
        dbsBortoMport(b, mport);
    }
}

/*
** The driver's side of a move: a PLL keeps its type and gives the block of
** the net's last output; a pad of the `from` cell takes a matching type of
** the `to` cell (or a copy named `base`) and brings the block of its clock
** output along to its cell.
*/
static void vrRetypeDriver(uint16_t driver, uint32_t net, uint32_t from, uint32_t to, const char *base,
                           uint32_t clockOut, const char *assertion)
{
    uint32_t kind = vrGateMcellType(driver);
    uint16_t block = db0Block;
    if (kind == DB_MCELL_PLL || kind == DB_MCELL_PLL2) {
        uint32_t last = db0Term;
        for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
            if (dbgTermDirection(t) == 2) last = t;
        // If the net has no output terminal, last is still none and so is the block, which ends
        // the work for this PLL below.
        block = vrTermBlock(last);
    } else if (kind == from) {
        uint16_t old = dboMgateGate(driver), match = db0Mgate;
        // An existing type is preferred, the first match in database order, so pads with the same
        // terminal names can share one type. The driver's own type is passed over.
        for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate && match == db0Mgate; m = dbnMgate_(m))
            if (m != old && dbgMcellType(dboMcellMgate(m)) == to && vrMgatesMatch(old, m)) match = m;
        if (match == db0Mgate) {
            match = vrBuildMgate(uniqueMgateName(base), vrMcellOfType(to));
            if (!vrCloneMgateMterms(old, match, false)) utAssert(UT_FILE, (uint16_t)__LINE__, assertion);
        }
        // The block has to be found before the type changes, because the search goes by the clock
        // output of the old cell type, which the relinked terminals no longer suggest.
        block = vrTermBlock(vrTermOfType(driver, clockOut));
        dbsGateoMgate(driver, match);
        // The terminals are relinked after the gate has its new type and before the block is
        // retyped, since vrRetypeBlock takes its master cell from that type.
        relinkGateTerms(driver);
        if (block != db0Block) vrRetypeBlock(driver, block);
    }
    if (block == db0Block) return;
    uint16_t cell = dboCellGate(driver);
    VR_CHECK(cell != db0Cell, "dbtCellExists(dboCellGate(clkgate))");
    // The block is taken out of its former cell before it enters the driver's cell, so that it is
    // not listed in two cells.
    if (dboCellBlock(block) != db0Cell) dbrCellBlock(dboCellBlock(block), block);
    dbiCellBlock(cell, block);
}

/* The clock pair of a load port: names of its other input and select and the select values; false for none. */
struct vrPairNames {
    std::string regular, hw, select;
    uint32_t regularValue, hwValue;
};

// Returns false for a port that is not the starting side of a pair, which is how vrMoveLoads
// passes over other terminals. With fromRegular set, a LOGIC load on QC matches the first row and
// gets DCLK and CLKSEL; without it, a load on DCLK finds the same row.
static bool vrLoadPair(uint16_t gate, uint16_t mport, bool fromRegular, vrPairNames *pair)
{
    uint32_t kind = vrGateMcellType(gate);
    uint32_t type = dbgMportType(mport);
    if (kind == DB_MCELL_SERDES) {
        const char *name = vrMportName(mport);
        const char *channel = vrSerdesChannelName(vrSerdesMportChannel(mport));
        if (channel == nullptr) return false;
        if (fromRegular ? (type != DB_MPORT_SERDES_ZEBXXCLKIN || !strstr(name, "_txclk")) : !strstr(name, "hwclk"))
            return false;
        // The names are rebuilt from the channel, so a port of channel 3 gives "Ch3_txclk",
        // "Ch3_hwclk" and "Ch3_hwclksel". The select values are looked up by port name here, but
        // by port type for the table rows.
        pair->regular = std::string(channel) + "_txclk";
        pair->hw = std::string(channel) + "_hwclk";
        pair->select = std::string(channel) + "_hwclksel";
        pair->regularValue = dbqUNetSerdesPortName(pair->regular.c_str());
        pair->hwValue = dbqUNetSerdesPortName(pair->hw.c_str());
        return true;
    }
    for (const vrClockPairRow &row : vrClockPairRows) {
        if (row.mcellType != kind || type != (fromRegular ? row.regularType : row.hwType)) continue;
        pair->regular = row.regular;
        pair->hw = row.hw;
        pair->select = row.select;
        pair->regularValue = dbqUNetSelectMportType((int32_t)row.regularType);
        pair->hwValue = dbqUNetSelectMportType((int32_t)row.hwType);
        return true;
    }
    return false;
}

/* The gate's existing terminal on its master cell's port of the name; none. */
static uint32_t vrExistingTerm(uint16_t gate, const char *name)
{
    uint16_t mport = dbqMportMcellName(dboMcellMgate(dboMgateGate(gate)), name);
    return mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
}

/* The load's one suggested master port (assertion on more). */
static uint16_t vrLoadMport(uint32_t term)
{
    uint16_t sugg = dbfMtermSugg(dboMtermTerm(term));
    if (sugg == db0Sugg) return db0Mport;
    VR_CHECK(dbnMtermSugg(sugg) == db0Sugg, "!dbtSuggExists(dbnMtermSugg(dbfMtermSugg(mterm)))");
    return dboMportSugg(sugg);
}

// Without a target net the terminal ends up unconnected. It is then removed from the net's list
// before its own link is cleared, because that link is what names the list.
static void vrConnectOrLeave(uint32_t term, uint32_t net, uint16_t block)
{
    if (net != db0Net) {
        vrConnectTermToNet(term, net, block);
    } else if (dboNetTerm(term) != db0Net) {
        dbrNetTerm(dboNetTerm(term), term);
        dbsTermoNet(term, db0Net);
    }
}

/* The net's loads move between their regular and their hardwired clock
   inputs: towards the hardwired input the load's terminal goes to its
   unconnected-input net and a hardwired terminal takes the net, its select
   the hardwired value; back, the hardwired terminal is destroyed (with its
   block port once the optimizer has run) and the regular terminal takes
   the net, its select the regular value. */
static void vrMoveLoads(uint32_t net, bool toHw)
{
    uint32_t next = db0Term;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = next) {
        // Read first because t is about to leave this net or be deleted. A terminal connected to
        // the net during the walk does no harm if met later: it sits on the destination input,
        // which vrLoadPair rejects for this direction.
        next = dbnNetTerm(t);
        uint16_t gate = dboGateTerm(t);
        uint16_t mport = vrLoadMport(t);
        vrPairNames pair;
        if (mport == db0Mport || !vrLoadPair(gate, mport, toHw, &pair)) continue;
        uint32_t other = vrGetGateTerm(gate, toHw ? pair.hw.c_str() : pair.regular.c_str());
        uint32_t sel = vrExistingTerm(gate, pair.select.c_str());
        // Both the select and the other clock input must be present before anything changes, so a
        // load is not left half moved.
        VR_CHECK(sel != db0Term && other != db0Term, "dbtTermExists(selterm) && dbtTermExists(dclkterm)");
        uint16_t block = db0Block;
        if (toHw) {
            // The block is noted before the terminal changes nets, because the hardwired terminal
            // and the select are then connected within the same block.
            block = vrTermBlock(t);
            vrConnectOrLeave(t, dboUNetMport(mport), block);
        } else {
            if (vrOptimizerHasRun() && dbfTermBort(t) != db0Bort) {
                uint32_t bort = dbfTermBort(t);
                // The block is read before its port is deleted, since the regular terminal needs
                // it for its new connection. Before the optimizer has run there is no block to
                // carry over.
                block = dboBlockBort(bort);
                dbdBort(bort);
            }
            dbdTerm(t);
        }
        vrConnectTermToNet(other, net, block);
        // The select follows the clock. For a LOGIC load going to DCLK, CLKSEL is tied to the
        // value for DCLK; coming back, it is tied to the value for QC.
        vrConnectOrLeave(sel, toHw ? pair.hwValue : pair.regularValue, block);
    }
}

// The driver is handled before the loads, so a PLL's output is looked up while the net's terminal
// list is still unchanged. The caller refreshes the net.
void vrMoveToHwClock(uint16_t driver, uint32_t net)
{
    vrRetypeDriver(driver, net, DB_MCELL_CLOCK, DB_MCELL_HWCLOCK, "CLK2HWCLK", VR_MPORT_CLOCK_IC,
                   "vrCloneMgateMterms(clkmgate, mgate, DDFALSE)");
    vrMoveLoads(net, true);
}

void vrMoveFromHwClock(uint16_t driver, uint32_t net)
{
    vrRetypeDriver(driver, net, DB_MCELL_HWCLOCK, DB_MCELL_CLOCK, "CLOCK", VR_MPORT_HWCLOCK_IC,
                   "vrCloneMgateMterms(hwclkmgate, mgate, DDFALSE)");
    vrMoveLoads(net, false);
}

/* The gate's clock terminal's net (on the gate type's clock master port); none. */
static uint32_t vrClockNetOfPad(uint16_t gate)
{
    // The port comes from the gate's own type, so one lookup serves CLOCK, HWCLOCK and PLL-feeding
    // pads. A type without a clock port trips the assertion, while a missing terminal just gives
    // no net.
    uint16_t mport = dbqGateClockMport(gate);
    VR_CHECK(mport != db0Mport, "dbtMportExists(mport)");
    uint32_t term = dbqTermGateMport(gate, mport);
    return term == db0Term ? db0Net : dboNetTerm(term);
}

static bool vrUserFirm(void) { return dbIsUserFirmZeb(); }

// The two outputs are judged separately, so one may go to the hardwired clock while the other
// stays regular. A port, terminal or net that is absent skips that output.
void vrFixPll2Clocks(uint16_t gate, uint16_t cell)
{
    for (const char *name : {"PLLCK", "PLLCK2"}) {
        uint16_t mport = dbqMportMcellName(dboMcellCell(cell), name);
        uint32_t term = mport == db0Mport ? db0Term : dbqTermGateMport(gate, mport);
        uint32_t net = term == db0Term ? db0Net : dboNetTerm(term);
        if (net == db0Net) continue;
        uint32_t port = dbqCellMportPort(cell, mport);
        // The placed port decides. If it is not a hardwired second port, a net on hardwired inputs
        // is brought back. If it is, a SERDES transmit clock moves over in either state, and
        // another net moves only on a user firm design and when not yet hardwired.
        if (!dbtPortIsHWClockSecondPort(port)) {
            if (dbtNetIsHwClk(net)) {
                vrMoveFromHwClock(gate, net);
                vrRefreshNet(net);
            }
        } else if (dbtNetIsSerdesTxClk(net) || (!dbtNetIsHwClk(net) && vrUserFirm())) {
            vrMoveToHwClock(gate, net);
            vrRefreshNet(net);
        }
    }
}

void vrFixPll2Cells(void)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
        if (vrCellMcellType(c) == DB_MCELL_PLL2 && dbfCellGate(c) != db0Gate) vrFixPll2Clocks(dbfCellGate(c), c);
}

// For each clock cell the pad's net is settled first and then the PLLCK net of the PLL in its
// group, because the second decision depends on whether the first moved anything.
void vrFixHwClockSelects(void)
{
    for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c)) {
        uint32_t kind = vrCellMcellType(c);
        // Excluded ahead of the next test, so that such a cell is skipped even if
        // dbtCellIsPLLClockPad would accept it.
        if (kind == DB_MCELL_PLLINPAD) continue;
        if (kind != DB_MCELL_CLOCK && kind != DB_MCELL_HWCLOCK && !dbtCellIsPLLClockPad(c)) continue;
        // Starts afresh for each cell and is set when the pad's net changes sides.
        bool moved = false;
        uint16_t pad = dbfCellGate(c);
        if (pad != db0Gate) {
            uint32_t padKind = vrGateMcellType(pad);
            // This leaves the whole cell, its PLL included. A cell without a pad gate, in
            // contrast, still goes on to the PLL with moved false.
            if (padKind != DB_MCELL_CLOCK && padKind != DB_MCELL_HWCLOCK && !dbtPadGateFeedsPLL(pad)) continue;
            uint32_t net = vrClockNetOfPad(pad);
            if (net != db0Net) {
                if (!dbtCellFeedsHWClock(c)) {
                    if (dbtNetIsHwClk(net)) {
                        vrMoveFromHwClock(pad, net);
                        vrRefreshNet(net);
                        moved = true;
                    }
                } else if (dbtNetIsSerdesTxClk(net) || (!dbtNetIsHwClk(net) && vrUserFirm())) {
                    vrMoveToHwClock(pad, net);
                    vrRefreshNet(net);
                    moved = true;
                }
            }
        }
        uint16_t pllCell = dbqPLLGroupPLLCell(c);
        uint16_t pll = pllCell == db0Cell ? db0Gate : dbfCellGate(pllCell);
        if (pll == db0Gate) continue;
        uint16_t mport = dbqMportMcellName(dboMcellCell(pllCell), "PLLCK");
        uint32_t term = mport == db0Mport ? db0Term : dbqTermGateMport(pll, mport);
        uint32_t net = term == db0Term ? db0Net : dboNetTerm(term);
        if (net == db0Net) continue;
        if (!dbtPortIsHWClockSecondPort(dbqCellMportPort(pllCell, mport))) {
            // The PLL's net comes back to the regular inputs only together with the pad's net. If
            // the pad's net was already regular, moved is false and a hardwired PLLCK net stays as
            // it is.
            if (dbtNetIsHwClk(net) && moved) {
                vrMoveFromHwClock(pll, net);
                vrRefreshNet(net);
            }
        } else if ((dbtNetIsSerdesTxClk(net) && moved) || (!dbtNetIsHwClk(net) && vrUserFirm())) {
            vrMoveToHwClock(pll, net);
            vrRefreshNet(net);
        }
    }
    // Runs after the loop, so the PLL2 outputs are judged on the nets as the pad and PLL moves
    // left them.
    vrFixPll2Cells();
}
