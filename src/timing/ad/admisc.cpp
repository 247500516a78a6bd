/*
** admisc.cpp -- port classifications and time-object queries (admisc.h).
*/
#include "ad/admisc.h"

#include <initializer_list>

#include "ad/adddr.h"
#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// Answers timing questions about a port or block by walking the linked lists of the AD and DB
// tables, changing nothing itself. One group resolves ports to nets and master port types, and the
// pad, register, RAM and Mulvane classifications build on it, judging a block's mode by which of
// its select nets are tied to VCC or GND. Another group scans a port's time objects by reference
// clock and pin-to-pin constraint. A failed lookup yields AD_NONE or AD_NONE16, so callers must
// test for these before using a result as an index.
uint32_t adVccNet(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetVcc(dbDesign) : AD_NONE;
}

uint32_t adGndNet(void)
{
    return dbtDesignExists(dbDesign) ? dbgDesignNetGnd(dbDesign) : AD_NONE;
}

const char *adNetName(uint32_t dbnet)
{
    return dbtNetExists(dbnet) ? dbSymText(dbgNetNameSym(dbnet)) : "internal";
}

// Yields 0 when the port has no master port, so the type comparisons below need no existence check
// of their own.
uint32_t adPortType(uint32_t port)
{
    uint16_t m = adgADPortoMport(port);
    return dbtMportExists(m) ? dbgMportType(m) : 0;
}

uint32_t adGetPortNet(uint32_t port)
{
    uint32_t net = adoADNetADPort(port);
    return adtADNetExists(net) ? adgADNetoNet(net) : AD_NONE;
}

uint32_t adGetBlockPort(uint32_t block, uint16_t mport)
{
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p))
        if (adgADPortoMport(p) == mport) return p;
    return AD_NONE;
}

/* The block's master cell: that of its cell, else of its ports' master ports. */
static uint16_t adBlockMcell(uint32_t block)
{
    uint16_t cell = adgADBlockoCell(block);
    if (dbtCellExists(cell)) return dboMcellCell(cell);
    // Without a cell, the first port that has an existing master port decides; later ports are not
    // checked for agreement.
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p))
        if (dbtMportExists(adgADPortoMport(p))) return dboMcellMport(adgADPortoMport(p));
    return AD_NONE16;
}

/* The master port of the type on the block's master cell; none. */
static uint16_t adBlockMport(uint32_t block, uint32_t mportType)
{
    uint16_t mcell = adBlockMcell(block);
    if (!dbtMcellExists(mcell)) return AD_NONE16;
    for (uint16_t m = dbfMcellMport(mcell); m != AD_NONE16; m = dbnMcellMport(m))
        if (dbgMportType(m) == mportType) return m;
    return AD_NONE16;
}

// A port of the block on an existing net wins. Otherwise the net comes from the master port
// through dboUNetMport, so a select pin that has no port on the block can still resolve to a net.
// AD_NONE means the master cell has no such port type either.
uint32_t adGetBlockMportNet(uint32_t block, uint32_t mportType)
{
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p))
        if (adPortType(p) == mportType && dbtNetExists(adGetPortNet(p))) return adGetPortNet(p);
    uint16_t m = adBlockMport(block, mportType);
    return dbtMportExists(m) ? dboUNetMport(m) : AD_NONE;
}

// A bidirectional port with AD_DIR_BOTH passes both this test and adIsOutputPad, so the two are
// not exclusive. An INPUT_IP port passes whatever its direction.
bool adIsInputPad(uint32_t port)
{
    uint32_t type = adPortType(port), dir = adgADPortDirection(port);
    return type == DB_MPORT_INPUT_IP || (type == DB_MPORT_BIDIR_IP && (dir == AD_DIR_IN || dir == AD_DIR_BOTH));
}

bool adIsOutputPad(uint32_t port)
{
    uint32_t dir = adgADPortDirection(port);
    return adPortType(port) == DB_MPORT_BIDIR_IP && (dir == AD_DIR_OUT || dir == AD_DIR_BOTH);
}

bool adIsRegisterOutput(uint32_t port)
{
    uint32_t nlport = adgADPortNLPort(port);
    // The master port type decides only when there is no netlist port. Once one exists, its own
    // master alone decides, and a missing master means false.
    if (!dbtNLPortExists(nlport)) return dbtIsFFOutMportType((int32_t)adPortType(port));
    uint16_t master = dboMNLPortNLPort(nlport);
    return dbtMNLPortExists(master) && dbgMNLPortType(master) == 26;
}

// The answer belongs to the whole block: any port of it gives the same result, whether or not it
// is a read port itself.
bool adIsRamAsyncRead(uint32_t port)
{
    uint32_t block = adoADBlockADPort(port);
    if (!adtADBlockExists(block)) return false;
    // VCC must be a real net before comparing, because adVccNet and adGetPortNet both return
    // AD_NONE on failure and an unconnected port would otherwise count as tied high.
    uint32_t vcc = adVccNet();
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p))
        if (adPortType(p) == DB_MPORT_RAM_ASYNCRD && dbtNetExists(vcc) && adGetPortNet(p) == vcc) return true;
    return false;
}

bool adIsMulvaneRegistered(uint32_t block)
{
    uint32_t type = adgADBlockType(block);
    if (type == 0) return false;
    // Type 0 has already returned, so any type other than DB_MCELL_MULVANE trips this assertion.
    if (type != DB_MCELL_MULVANE) utAssertTrue(adgADBlockType(block) == 0);
    uint32_t s1net = adGetBlockMportNet(block, DB_MPORT_MULVANE_S1);
    uint32_t s2net = adGetBlockMportNet(block, DB_MPORT_MULVANE_S2);
    uint32_t s3net = adGetBlockMportNet(block, DB_MPORT_MULVANE_S3);
    utAssertTrue(dbtNetExists(s1net) && dbtNetExists(s2net) && dbtNetExists(s3net));
    uint32_t vcc = adVccNet(), gnd = adGndNet();
    // S1 on VCC is enough by itself; otherwise S2 must be on VCC and S3 on GND. With S1, S2, S3 on
    // GND, VCC, GND the result is true, and with GND, VCC, VCC it is false.
    return s1net == vcc || (s2net == vcc && s3net == gnd);
}

/* A pad block whose select port of the type lies on GND. */
static bool adIsSelGrounded(uint32_t block, uint32_t selType)
{
    if (adgADBlockType(block) != DB_MCELL_BIDIR) return false;
    // A master cell without this select port is simply not grounded; leaving early keeps it from
    // reaching the assertion below with no net.
    if (adBlockMport(block, selType) == AD_NONE16) return false;
    uint32_t snet = adGetBlockMportNet(block, selType);
    utAssertTrue(dbtNetExists(snet));
    return snet == adGndNet();
}

bool adIsOselGrounded(uint32_t block)
{
    return adIsSelGrounded(block, DB_MPORT_BIDIR_OSEL);
}

bool adIsEselGrounded(uint32_t block)
{
    return adIsSelGrounded(block, DB_MPORT_BIDIR_ESEL);
}

// Register outputs are settled first. A RAM read port then counts unless its block reads
// asynchronously, and a Mulvane output counts only when its block's selects choose the registered
// mode.
bool adIsSequentialOutput(uint32_t port)
{
    if (adIsRegisterOutput(port)) return true;
    int32_t type = (int32_t)adPortType(port);
    if (dbtIsRamRdMportType(type)) return !adIsRamAsyncRead(port);
    if (dbtIsMulvaneOutMportType(type)) return adIsMulvaneRegistered(adoADBlockADPort(port));
    return false;
}

/* Clock port types that pair with a register port's type; empty for none. */
static std::initializer_list<uint32_t> adClockTypesOf(uint32_t type, uint32_t mcellType)
{
    // These lists must stay static: returning an initializer_list copies only a handle, not the
    // elements, so a local list would leave the caller with dangling storage.
    static const std::initializer_list<uint32_t> none{}, logic{DB_MPORT_LOGIC_QC, DB_MPORT_LOGIC_DCLK, DB_MPORT_LOGIC_QCI},
        clock{DB_MPORT_CLOCK_IQC}, input{DB_MPORT_INPUT_IC},
        bidir{DB_MPORT_BIDIR_IC, DB_MPORT_BIDIR_HWCLK, DB_MPORT_BIDIR_IQC}, muxz{DB_MPORT_BIDIR_CLKMUXZ},
        wclk{DB_MPORT_RAM_WCLK, DB_MPORT_RAM_HWWCLK}, rclk{DB_MPORT_RAM_RCLK, DB_MPORT_RAM_HWRCLK},
        mclk{DB_MPORT_MULVANE_CLK};
    int32_t t = (int32_t)type;
    switch (type) {
    case DB_MPORT_LOGIC_QD: case DB_MPORT_LOGIC_QZ: case DB_MPORT_LOGIC_Q2D: case DB_MPORT_LOGIC_Q2Z: return logic;
    case DB_MPORT_CLOCK_ID: case DB_MPORT_CLOCK_IQ: return clock;
    case DB_MPORT_INPUT_ID: case DB_MPORT_INPUT_IQ: return input;
    case DB_MPORT_BIDIR_ID: case DB_MPORT_BIDIR_IQ: case DB_MPORT_BIDIR_OQI: case DB_MPORT_BIDIR_OQQ:
    case DB_MPORT_BIDIR_IQQ: case DB_MPORT_BIDIR_OUTFF: case DB_MPORT_BIDIR_ENABLEFF: return bidir;
    case DB_MPORT_BIDIR_INFFZ: case DB_MPORT_BIDIR_OUTFFZ: case DB_MPORT_BIDIR_OEFFZ: return muxz;
    case DB_MPORT_RAM_WE: return wclk;
    case DB_MPORT_RAM_RE: return rclk;
    default: break;
    }
    (void)mcellType;
    // RAM address and data ports and Mulvane ports are matched by predicate rather than by case
    // label; write-side types pair with the write clocks, read-side types with the read clocks.
    if (dbtIsRamWaMportType(t) || dbtIsRamWdMportType(t)) return wclk;
    if (dbtIsRamRaMportType(t) || dbtIsRamRdMportType(t)) return rclk;
    if (dbtIsMulvaneOutMportType(t) || dbtIsMulvaneFFZMportType(t)) return mclk;
    return none;
}

uint32_t adGetRegisterClockPort(uint32_t port)
{
    uint32_t block = adoADBlockADPort(port);
    if (!adtADBlockExists(block)) return AD_NONE;
    auto types = adClockTypesOf(adPortType(port), adgADBlockType(block));
    // Block port order decides, not the order of the type list: for a LOGIC_QD port, a LOGIC_DCLK
    // port that comes before a LOGIC_QC port is returned. An empty list matches nothing and ends
    // in AD_NONE.
    for (uint32_t p = adfADBlockADPort(block); p != AD_NONE; p = adnADBlockADPort(p))
        for (uint32_t t : types)
            if (adPortType(p) == t) return p;
    return AD_NONE;
}

// Both keys must match exactly, and AD_NONE16 is a value to match, not a wildcard. Asking for
// clock 3 with AD_NONE16 skips an object that has clock 3 and constraint 5.
uint32_t adGetTimeObj(uint32_t port, uint16_t clock, uint16_t p2p)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) == clock && adgTimeObjPinToPinConst(o) == p2p) return o;
    return AD_NONE;
}

bool adHasClockObj(uint32_t port, uint16_t clock)
{
    return adGetTimeObj(port, clock, AD_NONE16) != AD_NONE;
}

bool adHasP2PObj(uint32_t port, uint16_t p2p)
{
    return adGetTimeObj(port, AD_NONE16, p2p) != AD_NONE;
}

// A missing object also reads as 0.0, so use adHasClockObj to tell it from a real zero arrival.
float adGetArrival(uint32_t port, uint16_t clock)
{
    uint32_t o = adGetTimeObj(port, clock, AD_NONE16);
    return o == AD_NONE ? 0.0f : adgTimeObjArrival(o);
}

float adGetDeparture(uint32_t port, uint16_t clock)
{
    uint32_t o = adGetTimeObj(port, clock, AD_NONE16);
    return o == AD_NONE ? 0.0f : adgTimeObjDeparture(o);
}

float adGetP2PArrival(uint32_t port, uint16_t p2p)
{
    uint32_t o = adGetTimeObj(port, AD_NONE16, p2p);
    return o == AD_NONE ? 0.0f : adgTimeObjArrival(o);
}

float adGetP2PDeparture(uint32_t port, uint16_t p2p)
{
    uint32_t o = adGetTimeObj(port, AD_NONE16, p2p);
    return o == AD_NONE ? 0.0f : adgTimeObjDeparture(o);
}

bool adHasAnyP2PObj(uint32_t port)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjPinToPinConst(o) != AD_NONE16) return true;
    return false;
}

// Counts an object with a clock even if it also has a pin-to-pin constraint, which adHasClockObj
// would not find.
bool adHasAnyClockObj(uint32_t port)
{
    return adGetFirstClock(port) != AD_NONE16;
}

bool adHasNoTimeObj(uint32_t port)
{
    return adfADPortTimeObj(port) == AD_NONE;
}

uint16_t adGetFirstClock(uint32_t port)
{
    for (uint32_t o = adfADPortTimeObj(port); o != AD_NONE; o = adnADPortTimeObj(o))
        if (adgTimeObjRefClock(o) != AD_NONE16) return adgTimeObjRefClock(o);
    return AD_NONE16;
}
