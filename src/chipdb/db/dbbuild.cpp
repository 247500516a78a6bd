/*
** dbbuild.cpp -- builders of the device model (see dbbuild.h).
**
** Records of classes with a list of all records come from the create that
** takes a released id first (dbc<C>FreeFirst); Parcom, Driver and CNDesc,
** which keep no free list, from their plain create.  List and chain fields
** without a generated setter are written through the field arrays.
*/
#include "db/dbbuild.h"

#include <cstring>
#include <string>

#include "db/dbclasses.h"
#include "db/dbgeom.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

uint32_t dbBuildString(const char *text)
{
    uint32_t size = (uint32_t)strlen(text) + 1;
    /* another String's text lies in the pool the create may grow */
    std::string kept;
    text = dbTextOutsidePool(text, dbStringVals, dbMainBlock.StringValsAllocated, kept);
    uint32_t string = dbcStringFreeFirst(size);
    memcpy(&dbStringVals[dbString_fxVal_[string]], text, size);
    return string;
}

/* ---------------------------------------------------------------- masters */

uint16_t dbBuildMcell(const char *name, uint16_t firstMport, uint16_t firstVmcell, uint8_t isIO,
                      uint8_t isLogic, uint8_t isRam, uint32_t fallbackType)
{
    uint16_t mcell = dbcMcellFreeFirst();
    uint32_t sym = dbBuildSym(name);
    dbsMcellNameSym(mcell, sym);
    /* the name may lie in the Sym pool that interning it has just grown:
       read the interned copy from here on */
    name = dbSymText(sym);
    dbMcell_fMport[mcell] = firstMport;
    dbMcell_fVmcell[mcell] = firstVmcell;
    dbsMcellIsIO(mcell, isIO);
    dbsMcellIsLogic(mcell, isLogic);
    dbsMcellIsRam(mcell, isRam);
    dbsMcellFirstMportType(mcell, 0);
    dbsMcellNumMportType(mcell, 0);
    uint32_t type = dbqMcellTypeName(name);
    if (type == 0) {
        /* only a caller that vouches for an embedded-block master may bring
           a name the table does not know */
        if (fallbackType != DB_MCELL_ZEB) utExit("dbBuildMcell : Unknown mcell %s encountered", name);
        type = DB_MCELL_ZEB;
    }
    dbsMcellType(mcell, type);
    return mcell;
}

uint16_t dbNewMport(const char *name, uint16_t type, uint8_t direction, uint32_t tiedNet,
                    uint16_t prevMport)
{
    uint16_t mport = dbcMportFreeFirst();
    dbsMportNameSym(mport, dbBuildSym(name));
    dbsMportType(mport, type);
    dbsMportDirection(mport, direction);
    dbMport_oUNet[mport] = tiedNet;
    dbsMportRoutable(mport, 1);
    dbsMportLatch(mport, 0);
    dbsMportRiseSlew(mport, 0.0f);
    dbsMportFallSlew(mport, 0.0f);
    dbsMportCap(mport, 0.0f);
    dbsMportRiseRes1(mport, 0.0f);
    dbsMportFallRes1(mport, 0.0f);
    dbsMportRiseRamp(mport, 0.0f);
    dbsMportFallRamp(mport, 0.0f);
    dbsMportRiseBreak(mport, 0.0f);
    dbsMportFallBreak(mport, 0.0f);
    /* no setup or hold known yet: the timing readers test for this value */
    dbsMportSetupRise(mport, -1000.0f);
    dbsMportSetupFall(mport, -1000.0f);
    dbsMportHold(mport, -1000.0f);
    if (prevMport != db0Mport) dbMport_nMcellMport[prevMport] = mport;
    return mport;
}

/* ------------------------------------------------------ cells and ports */

uint16_t dbBuildCell(const char *name, uint16_t mcell, uint16_t vmcell, uint16_t x, uint16_t y,
                     uint16_t padNumber)
{
    uint16_t cell = dbcCellFreeFirst();
    dbsCellNameSym(cell, dbBuildSym(name));
    dbCell_oMcell[cell] = mcell;
    dbCell_oVmcell[cell] = vmcell;
    dbsCellX(cell, x);
    dbsCellY(cell, y);
    if (padNumber != 0) {
        dbsCellPadNumber(cell, padNumber);
        dbsCellIndex(cell, padNumber);
    } else {
        dbsCellIndex(cell, 0);
    }
    dbCell_fPort[cell] = db0Port;
    dbsCellPartSide(cell, 0);
    dbsCellChanSide(cell, 0);
    dbsCellUsage(cell, 0);
    dbsCellAndTied(cell, 0);
    return cell;
}

uint32_t dbBuildPort(uint16_t cell, uint16_t mport, uint16_t vmport)
{
    uint32_t port = dbcPortFreeFirst();
    dbPort_oMport[port] = mport;
    dbPort_oVmport[port] = vmport;
    dbiCellPort(cell, port);
    /* the tie-off net is named, but the port does not join its list */
    dbPort_oNet[port] = dbtMportExists(mport) ? dbMport_oUNet[mport] : db0Net;
    dbPort_nNetPort[port] = db0Port;
    dbsPortRiseDelay(port, 0.0f);
    dbsPortFallDelay(port, 0.0f);
    dbsPortRiseSlew(port, 0.0f);
    dbsPortFallSlew(port, 0.0f);
    return port;
}

/* ---------------------------------------------------------------- package */

uint16_t dbBuildPack(const char *code, uint16_t firstPin)
{
    uint16_t pack = dbcPackFreeFirst();
    uint32_t sym = dbBuildSym(code);
    dbsPackNameSym(pack, sym);
    /* as for a master cell: the code may have moved with the Sym pool */
    code = dbSymText(sym);
    dbPack_fPin[pack] = firstPin;
    uint32_t type = dbqPackTypePackName(code);
    dbsPackType(pack, type);
    dbsPackNumPins(pack, (uint16_t)dbqPackPinsPackName(code));
    dbsPackIsGrid(pack, dbqPackIsGridPackName(code));
    if (type == 0) utExit("dbBuildPack : Unknown pack %s encountered", code);
    return pack;
}

uint16_t dbBuildPin(const char *name, uint16_t prevPin)
{
    uint16_t pin = dbcPinFreeFirst();
    dbsPinNameSym(pin, dbBuildSym(name));
    if (prevPin != db0Pin) dbPin_nPackPin[prevPin] = pin;
    return pin;
}

/* ----------------------------------- wire and bundle types, parasitics */

uint16_t dbBuildMwire(uint16_t offset, float cap, float res, uint16_t prevMwire)
{
    uint16_t mwire = dbcMwireFreeFirst();
    dbsMwireOffset(mwire, offset);
    dbsMwireCap(mwire, cap);
    dbsMwireRes(mwire, res);
    if (prevMwire != db0Mwire) dbMwire_nMbundMwire[prevMwire] = mwire;
    return mwire;
}

uint16_t dbSetMwireResCap(uint16_t mwire, float res, float cap)
{
    dbsMwireRes(mwire, res);
    dbsMwireCap(mwire, cap);
    return mwire;
}

uint16_t dbBuildMbund(const char *name, uint32_t wireType, uint16_t length, uint8_t color,
                      uint16_t firstMwire, uint16_t numParcoms)
{
    uint16_t mbund = dbcMbundFreeFirst(numParcoms);
    dbsMbundNameSym(mbund, dbBuildSym(name));
    dbsMbundWireType(mbund, wireType);
    dbsMbundLength(mbund, length);
    dbsMbundColor(mbund, color);
    dbMbund_fMwire[mbund] = firstMwire;
    dbsMbundMaxOffsetVal(mbund, 0);
    dbsMbundMinOffsetVal(mbund, 65535);
    dbsMbundNumParcoms(mbund, 0);
    return mbund;
}

uint32_t dbBuildParcom(const char *name, double capL, double capN, double res)
{
    uint32_t parcom = dbcParcom();
    dbsParcomNameSym(parcom, dbBuildSym(name));
    dbsParcomCapL(parcom, capL);
    dbsParcomCapN(parcom, capN);
    dbsParcomRes(parcom, res);
    return parcom;
}

/* Copies a table name into its slot, cut to the slot with its NUL. */
static void dbCopyTableName(char *slot, const char *name)
{
    size_t n = strnlen(name, DB_DRIVER_TABLE_NAME_SIZE - 1);
    memcpy(slot, name, n);
    slot[n] = '\0';
}

uint32_t dbBuildDriver(const char *name, const char *dTblName, const char *pTblName, uint32_t dCap,
                       uint32_t pCap)
{
    uint32_t driver = dbcDriver(DB_DRIVER_TABLE_NAME_SIZE, DB_DRIVER_TABLE_NAME_SIZE);
    dbCopyTableName(&dbDriverDTblNames[dbDriver_fxDTblName_[driver]], dTblName);
    dbCopyTableName(&dbDriverPTblNames[dbDriver_fxPTblName_[driver]], pTblName);
    dbsDriverNameSym(driver, dbBuildSym(name));
    dbsDriverDCap(driver, dCap);
    dbsDriverPCap(driver, pCap);
    return driver;
}

/* ------------------------------------------------------- routing fabric */

uint16_t dbBuildChan(uint16_t number, uint32_t orientation, uint16_t x, uint16_t y, uint16_t length)
{
    uint16_t chan = dbcChanFreeFirst();
    dbsChanNumber(chan, number);
    dbsChanOrientation(chan, orientation);
    dbsChanX(chan, x);
    dbsChanY(chan, y);
    dbsChanLength(chan, length);
    dbsChanMaxOffsetVal(chan, 0);
    return chan;
}

uint16_t dbBuildCorr(uint16_t chan, uint32_t wireType, uint16_t numTracks)
{
    uint16_t corr = dbcCorrFreeFirst();
    dbiChanCorr(chan, corr);
    dbsCorrNumTrack(corr, numTracks);
    dbsCorrWireType(corr, wireType);
    return corr;
}

uint32_t dbBuildBund(uint16_t chan, uint16_t chanIndex, uint16_t mbund, uint16_t offset)
{
    uint32_t bund = dbcBundFreeFirst();
    dbsBundChanIndex(bund, chanIndex);
    dbBund_oMbund[bund] = mbund;
    dbsBundOffset(bund, offset);
    dbiChanBund(chan, bund);
    /* set once the channels are numbered */
    dbsBundStartIndex(bund, 65535);
    dbsBundStopIndex(bund, 65535);
    return bund;
}

uint16_t dbBuildTrack(uint16_t corr, uint16_t offset)
{
    uint16_t track = dbcTrackFreeFirst();
    dbsTrackChanIndex(track, 0);
    dbsTrackChanOffsetVal(track, offset);
    dbsTrackSignature(track, 0);
    dbiCorrTrack(corr, track);
    return track;
}

uint32_t dbBuildWire(uint32_t bund, uint16_t mwire)
{
    uint32_t wire = dbcWireFreeFirst();
    dbiBundWire(bund, wire);
    dbWire_oMwire[wire] = mwire;
    return wire;
}

bool isBund2InAdjListOfBund1(uint32_t bund, uint32_t otherBund)
{
    for (uint32_t adj = dbfBundAdj(bund); adj != db0Adj; adj = dbnBundAdj(adj))
        if (dbAdj_oOtherBund[adj] == otherBund) return true;
    return false;
}

uint32_t dbBuildAdj(uint32_t bund, uint32_t adjBund)
{
    uint32_t adj = dbcAdjFreeFirst();
    utAssertTrue(!isBund2InAdjListOfBund1(bund, adjBund));
    dbiBundAdj(bund, adj);
    dbAdj_oOtherBund[adj] = adjBund;
    return adj;
}

uint32_t dbBuildConnection(uint32_t wire1, uint32_t wire2)
{
    uint32_t connection = dbcConnectionFreeFirst();
    utAssertTrue(!dbtConnectionExists(dbqConnectionWireWire(wire1, wire2)));
    dbiWireConnection(wire1, connection);
    dbConnection_oOtherWire[connection] = wire2;
    return connection;
}

/* ------------------------------------------------------------ link types */

void dbSetMlinkParams1(uint16_t mlink, uint32_t pres, uint32_t guard, uint32_t volt, uint32_t fitb1,
                       uint32_t fitm1, uint32_t loc, uint32_t fitm2, uint32_t xsnum)
{
    dbsMlinkPres(mlink, pres);
    dbsMlinkGuard(mlink, guard);
    dbsMlinkVolt(mlink, volt);
    dbsMlinkFitb1(mlink, fitb1);
    dbsMlinkFitm1(mlink, fitm1);
    dbsMlinkLoc(mlink, loc);
    dbsMlinkFitm2(mlink, fitm2);
    dbsMlinkXsnum(mlink, xsnum);
}

void dbSetMlinkParams2(uint16_t mlink, uint32_t xsabs, uint32_t xlnum, uint32_t ysnum, uint32_t ysabs)
{
    dbsMlinkXsabs(mlink, xsabs);
    dbsMlinkXlnum(mlink, xlnum);
    dbsMlinkYsnum(mlink, ysnum);
    dbsMlinkYsabs(mlink, ysabs);
}

void dbSetMlinkParams3(uint16_t mlink, uint32_t ylnum, uint32_t fitk1, uint32_t fitk2, uint32_t fitk3,
                       uint32_t fitk4, uint32_t pass)
{
    dbsMlinkYlnum(mlink, ylnum);
    dbsMlinkFitk1(mlink, fitk1);
    dbsMlinkFitk2(mlink, fitk2);
    dbsMlinkFitk3(mlink, fitk3);
    dbsMlinkFitk4(mlink, fitk4);
    dbsMlinkPass(mlink, pass);
}

/* ------------------------------------------------ clock network description */

#define DB_NO_INDEX 65535u /* an index argument that is not given */

/* The index argument, or the family's value when it is not given. */
static uint16_t dbGivenIndex(uint16_t index, uint16_t familyValue)
{
    return index != DB_NO_INDEX ? index : familyValue;
}

uint32_t dbBuildCNDesc(uint16_t iCell, uint16_t pllCell, uint16_t muxCell, uint32_t hsckWire,
                       uint16_t hshiftTop, uint16_t hshiftBot, uint16_t vclockOdd,
                       uint16_t vclockEven, uint16_t vclockLeft, uint16_t vclockRight,
                       uint16_t boundTop, uint16_t boundLeft, uint16_t boundBot,
                       uint16_t boundRight)
{
    (void)pllCell; /* the PLL of the network is not recorded */
    uint32_t desc = dbcCNDesc();
    dbiCellCNDesc(iCell, desc);
    dbCNDesc_oMuxCell[desc] = muxCell;
    dbCNDesc_fHSCKWire[desc] = hsckWire;
    dbsCNDescHSHIFTTrackIndexTop(desc, hshiftTop);

    /* without a part record no family rule applies */
    uint32_t family = dbgCurrentFamilyType();
    bool hasBot = true;     /* HSHIFTTrackIndexBot is written */
    uint16_t bot = 65535;   /* its value when the argument is not given */
    switch (family) {
    case KX_ORLEND1:
    case KX_ZEB: bot = 65535; break;
    case KX_TARROX_3L:
    case KX_TARROX_2: bot = (uint16_t)(25 - hshiftTop); break;
    case KX_TARROX_4:
    case KX_TARROX_3H: bot = (uint16_t)(45 - hshiftTop); break;
    case KX_TARROX_1: bot = (uint16_t)(hshiftTop + 2); break;
    default: hasBot = false; break;
    }
    if (hshiftBot != DB_NO_INDEX) dbsCNDescHSHIFTTrackIndexBot(desc, hshiftBot);
    else if (hasBot) dbsCNDescHSHIFTTrackIndexBot(desc, bot);

    switch (family) {
    case KX_ORLEND1:
        dbsCNDescVCLOCKTrackIndexLeft(desc, vclockLeft);
        dbsCNDescVCLOCKTrackIndexRight(desc, vclockRight);
        break;
    case KX_ZEB:
    case KX_TARROX_4:
    case KX_TARROX_3H:
        dbsCNDescVCLOCKTrackIndexLeft(desc, dbGivenIndex(vclockLeft, (uint16_t)(45 - vclockOdd)));
        dbsCNDescVCLOCKTrackIndexRight(desc, dbGivenIndex(vclockRight, (uint16_t)(17 - vclockEven)));
        break;
    case KX_TARROX_3L:
    case KX_TARROX_2:
        dbsCNDescVCLOCKTrackIndexLeft(desc, dbGivenIndex(vclockLeft, (uint16_t)(vclockOdd - 4)));
        dbsCNDescVCLOCKTrackIndexRight(desc, dbGivenIndex(vclockRight, (uint16_t)(vclockEven - 8)));
        break;
    case KX_TARROX_1: break; /* this family has no left and right clock tracks */
    default: utExit("dbBuildCNDesc: Unknown Family\n");
    }

    dbsCNDescVCLOCKTrackIndexOdd(desc, vclockOdd);
    dbsCNDescVCLOCKTrackIndexEven(desc, vclockEven);
    /* only the first family keeps the bounds; the others have none */
    bool bounds = family == KX_ORLEND1;
    dbsCNDescBoundIndexTop(desc, bounds ? boundTop : 65535);
    dbsCNDescBoundIndexLeft(desc, bounds ? boundLeft : 65535);
    dbsCNDescBoundIndexBot(desc, bounds ? boundBot : 65535);
    dbsCNDescBoundIndexRight(desc, bounds ? boundRight : 65535);
    return desc;
}
