/*
** dbdump.cpp -- the readable dump of the device model ("dump.db") and the
** cell timing description.
**
** Every line goes through one bounded formatter into the buffered file
** slot of the dump (or the caller's slot for the timing description); while
** no dump file is open the dump sections write nothing.  Ids given with %d
** keep their width: a 16-bit none prints as 65535, a 32-bit none as -1.
** A record that is none has the empty name.
*/
#include "db/dbdump.h"

#include <cstdarg>
#include <cstdio>

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"

// A longer piece loses its tail, the closing newline included, so the next piece would run on in
// the same output line.
#define DUMP_LINE_SIZE 2048 /* one formatted piece of a line, cut beyond */
// The helpers that fill a caller's area assume exactly this size, so every area handed to quoted,
// tableName or dumpWireName must be declared with it. With two quotes and the NUL, a quoted name
// can show 517 characters before it is cut.
#define DUMP_NAME_SIZE 520  /* a quoted name or a table name */

/* The open dump file, UT_NO_FILE while none is open. */
static uint16_t dbDumpFile = UT_NO_FILE;

static void writeTo(uint16_t file, const char *format, ...) UT_PRINTF(2, 3);
static void writeTo(uint16_t file, const char *format, ...)
{
    // Tested before formatting, so a section run without an open file costs only its walk over the
    // records; the arguments were already evaluated by the caller.
    if (file == UT_NO_FILE) return;
    char line[DUMP_LINE_SIZE];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // A negative result is a formatting error and leaves the buffer's content unreliable, so the
    // piece becomes empty. A result of 2048 or more only means the text was cut; it is still
    // terminated and is written.
    if (n < 0) line[0] = 0;
    utFputs(line, file);
}

// Expands to one call without its own semicolon, so it can stand as an unbraced branch of an if
// and else. The file slot is read anew at each use.
#define DUMP(...) writeTo(dbDumpFile, __VA_ARGS__)

/* ---- names ------------------------------------------------------------- */

static const char *cellName(uint16_t cell)
{
    // The none test comes before the name symbol is read, so callers can pass an owner lookup's
    // result unchecked, as dbDumpCNDescs does with the pad cell.
    return cell != db0Cell ? dbSymText(dbgCellNameSym(cell)) : "";
}

static const char *mcellName(uint16_t mcell)
{
    return mcell != db0Mcell ? dbSymText(dbgMcellNameSym(mcell)) : "";
}

static const char *mportName(uint16_t mport)
{
    return mport != db0Mport ? dbSymText(dbgMportNameSym(mport)) : "";
}

static const char *mbundName(uint16_t mbund)
{
    return mbund != db0Mbund ? dbSymText(dbgMbundNameSym(mbund)) : "";
}

static const char *parcomName(uint32_t parcom)
{
    // Tests existence instead of comparing with none, so an id that names no Parcom record gives
    // the empty name as well.
    return dbtParcomExists(parcom) ? dbSymText(dbgParcomNameSym(parcom)) : "";
}

/* A wire type without a name (none of the table's rows) prints as "". */
static const char *wireTypeName(uint32_t wireType)
{
    const char *name = dbgWireTypeName(wireType);
    return name ? name : "";
}

static const char *mbundWireTypeName(uint16_t mbund)
{
    return mbund != db0Mbund ? wireTypeName(dbgMbundWireType(mbund)) : "";
}

static char orientationLetter(uint16_t chan)
{
    // A none channel gives V, the same letter dumpBundRef writes for a missing bundle.
    return chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? 'H' : 'V';
}

static unsigned chanNumber(uint16_t chan)
{
    // A none channel reads as 0, so the dump does not tell it from a channel whose Number is 0.
    return chan != db0Chan ? dbgChanNumber(chan) : 0;
}

/* "\"name\"" in the caller's area. */
static const char *quoted(char *area, const char *name)
{
    // Returning the area lets the call stand as an argument. Two quoted names in one DUMP need two
    // areas, because both are filled before the line is formatted.
    utSnprintf(area, DUMP_NAME_SIZE, "\"%s\"", name);
    return area;
}

/* A driver's table name (a text kept in a value pool) in the caller's area. */
static const char *tableName(char *area, uint32_t count, char (*at)(uint32_t, uint32_t), uint32_t driver)
{
    // The pool text need not end in a NUL, so the copy stops at the first of three limits: the
    // stored count, a NUL, or the area less one byte. Five stored bytes holding "ab" and a NUL
    // give "ab"; a count of 0 gives "".
    uint32_t i = 0;
    for (; i < count && i + 1 < DUMP_NAME_SIZE; i++) {
        char c = at(driver, i);
        if (!c) break;
        area[i] = c;
    }
    // Every way out of the loop leaves i at most DUMP_NAME_SIZE - 1, so the terminator fits.
    area[i] = 0;
    return area;
}

/*
** A wire's name: H or V by its channel's orientation, the channel's
** Number, its track's ChanIndex and its bundle's StartIndex; the channel is
** that of the corridor of the wire's track.  Empty for a wire off a track.
*/
static const char *dumpWireName(char *area, uint32_t wire)
{
    // Emptied first, so both early returns hand back a valid empty string and not the previous
    // wire's name.
    area[0] = 0;
    if (wire == db0Wire) return area;
    uint16_t track = dboTrackWire(wire);
    if (track == db0Track) return area;
    uint16_t corr = dboCorrTrack(track);
    uint16_t chan = corr != db0Corr ? dboChanCorr(corr) : db0Chan;
    uint32_t bund = dboBundWire(wire);
    // A horizontal channel 3, track index 12 and bundle start 4 give "H3.12.4". A missing corridor
    // or channel gives "V0" as the first part, a missing bundle 0 as the last.
    utSnprintf(area, DUMP_NAME_SIZE, "%c%u.%u.%u", orientationLetter(chan), chanNumber(chan),
             (unsigned)dbgTrackChanIndex(track), bund != db0Bund ? (unsigned)dbgBundStartIndex(bund) : 0u);
    return area;
}

struct WireEnds {
    int x1, y1, x2, y2;
};

// The wire must exist, since its end point record is read without a test; callers take the wire
// from a list or compare it with db0Wire first.
static WireEnds wireEnds(uint32_t wire)
{
    uint16_t ends = dbgWireEndPoints(wire);
    return {dbgEndPointsX1(ends), dbgEndPointsY1(ends), dbgEndPointsX2(ends), dbgEndPointsY2(ends)};
}

/* ---- the file ------------------------------------------------------------- */

void dbDumpOpen(void)
{
    // Closing first keeps the earlier slot from being lost when the dump is opened twice. Mode "w"
    // then starts the file empty, so the text of the earlier dump is replaced.
    if (dbDumpFile != UT_NO_FILE) dbDumpClose();
    dbDumpFile = utFopen(DB_DUMP_FILE, "w");
}

void dbDumpClose(void)
{
    // A second close does nothing. Resetting the slot below matters because DUMP tests it:
    // sections called later write nothing instead of using a closed slot.
    if (dbDumpFile == UT_NO_FILE) return;
    utFclose(dbDumpFile);
    dbDumpFile = UT_NO_FILE;
}

void dbDumpAll(void)
{
    // Neither opens nor closes the file, so it belongs between dbDumpOpen and dbDumpClose. The
    // sections for corridors, wires, master ports, master wires, ports, grades and tracks are not
    // included and have to be called on their own.
    dbDumpPart();
    dbDumpPacks();
    dbDumpMcells();
    dbDumpCells();
    dbDumpChans();
    dbDumpParcoms();
    dbDumpDrivers();
    dbDumpMbunds();
    dbDumpBunds();
    dbDumpBundAdjs();
    dbDumpCNDescs();
    dbDumpPLLGroups();
    dbDumpIOBanks();
}

/* ---- sections of the full dump ----------------------------------------------- */

void dbDumpPart(void)
{
    // Without a current part the section is left out altogether, not written with empty names.
    if (!dbtPartExists(dbPart)) return;
    DUMP("Part name %s family %d part %d technology %s\n", dbSymText(dbgPartNameSym(dbPart)),
         (int)dbgPartFamilyType(dbPart), (int)dbgPartType(dbPart), dbSymText(dbgPartTechNameSym(dbPart)));
}

void dbDumpPacks(void)
{
    for (uint16_t pack = dbMainBlock.PackFirst; pack != db0Pack; pack = dbnPack_(pack)) {
        DUMP("Package %s type %d\n", dbSymText(dbgPackNameSym(pack)), (int)dbgPackType(pack));
        for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin)) {
            // Starts the pin's line without a newline; the cell branch or one of the plane cases
            // below must finish it.
            DUMP("   Pin %s ", dbSymText(dbgPinNameSym(pin)));
            uint16_t cell = dbfPinICell(pin);
            // A cell takes precedence: the pin's plane is looked at only when no cell is attached,
            // and a plane other than 1, 2 or 3 prints as "nc".
            if (cell != db0Cell) {
                DUMP("cell %s\n", cellName(cell));
                continue;
            }
            switch (dbgPinPlane(pin)) {
            case 1: DUMP("vcc\n"); break;
            case 2: DUMP("gnd\n"); break;
            case 3: DUMP("therm\n"); break;
            default: DUMP("nc\n"); break;
            }
        }
    }
}

void dbDumpMcells(void)
{
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell)) {
        uint16_t first = dbfMcellMport(mcell);
        // The first test that holds decides, in the order IO, Logic, RAM; a master cell that
        // passes none of them gets an empty kind, and its type number still identifies it.
        const char *kind = dbgMcellIsIO(mcell) ? "IO" : dbgMcellIsLogic(mcell) ? "Logic" : dbgMcellIsRam(mcell) ? "RAM" : "";
        DUMP("MCELL %s : First Mport: %s %s (type %u)\n", mcellName(mcell),
             first != db0Mport ? mportName(first) : "NONE", kind, (unsigned)dbgMcellType(mcell));
    }
}

void dbDumpCells(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        DUMP("Cell #%d (%s) @ (%d, %d) - oMcell = %d (%s) %s\n", (int)cell, cellName(cell),
             (int)dbgCellX(cell), (int)dbgCellY(cell), (int)mcell, mcellName(mcell),
             dbgCellBlankZone(cell) ? "blankzone" : "");
        // A cell without a channel is reported by a starred line but still goes through the tests
        // below.
        uint16_t chan = dboChanCell(cell);
        if (chan != db0Chan)
            DUMP("\toChan = %d\n", (int)dbgChanNumber(chan));
        else
            DUMP("******* No chan exists for cell %s type %s\n", cellName(cell), mcellName(mcell));
        // The else makes VCCIO win, so a cell with both flags set prints only that one.
        if (dbgCellIsVccIO(cell))
            DUMP("\tVCCIO\n");
        else if (dbgCellIsVRef(cell))
            DUMP("\tVREF\n");
        // The sides are written for IO cells alone. The none test has to stand first, because the
        // cell's master is read right after it.
        if (mcell != db0Mcell && dbgMcellIsIO(mcell))
            DUMP("Chanside: %d PartSide: %d\n", (int)dbgCellChanSide(cell), (int)dbgCellPartSide(cell));
    }
}

void dbDumpChans(void)
{
    for (uint16_t chan = dbMainBlock.ChanFirst; chan != db0Chan; chan = dbnChan_(chan))
        DUMP("channel number %u %s - x %u y %u, len %u width %u, max offset %u %s\n",
             (unsigned)dbgChanNumber(chan), dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? "horz" : "vert",
             (unsigned)dbgChanX(chan), (unsigned)dbgChanY(chan), (unsigned)dbgChanLength(chan),
             (unsigned)dbgChanWidth(chan), (unsigned)dbgChanMaxOffsetVal(chan),
             dbgChanUnusable(chan) ? "unusable" : "");
}

void dbDumpParcoms(void)
{
    char name[DUMP_NAME_SIZE];
    // Goes through the ids from 0 up to ParcomUsed instead of following a list, so the lines come
    // out in id order.
    for (uint32_t parcom = 0; parcom < dbMainBlock.ParcomUsed; parcom++)
        DUMP("parcom   %-24s capl   %.3f  capn   %.3f  res %.5f end\n", quoted(name, parcomName(parcom)),
             dbgParcomCapL(parcom), dbgParcomCapN(parcom), dbgParcomRes(parcom));
}

void dbDumpDrivers(void)
{
    // Three areas are needed: the table text is the source while its quoted form is written, and
    // the quoted Parcom name appears in the same line. All three can be reused for the next line,
    // since each DUMP is done with them when it returns.
    char name[DUMP_NAME_SIZE], table[DUMP_NAME_SIZE], quotedTable[DUMP_NAME_SIZE];
    for (uint32_t driver = 0; driver < dbMainBlock.DriverUsed; driver++) {
        DUMP("driver %-16s strength rise %.2f fall %.2f\n", quoted(name, dbSymText(dbgDriverNameSym(driver))),
             dbgDriverRiseStrength(driver), dbgDriverFallStrength(driver));
        // The D-table and its Parcom come first, then the P-table with its own; only the second
        // line carries the closing "end".
        tableName(table, dbgDriversDTblName_(driver), dbgDriverDTblName, driver);
        DUMP("       table %-16s parcom %-24s\n", quoted(quotedTable, table),
             quoted(name, parcomName(dbgDriverDCap(driver))));
        tableName(table, dbgDriversPTblName_(driver), dbgDriverPTblName, driver);
        DUMP("       table %-16s parcom %-24s end\n", quoted(quotedTable, table),
             quoted(name, parcomName(dbgDriverPCap(driver))));
    }
}

void dbDumpMbunds(void)
{
    for (uint16_t mbund = dbMainBlock.MbundFirst; mbund != db0Mbund; mbund = dbnMbund_(mbund)) {
        DUMP("Mbund %d (%s) of type %s len %u color %u max off %u minoff %u\n", (int)mbund, mbundName(mbund),
             mbundWireTypeName(mbund), (unsigned)dbgMbundLength(mbund), (unsigned)dbgMbundColor(mbund),
             (unsigned)dbgMbundMaxOffsetVal(mbund), (unsigned)dbgMbundMinOffsetVal(mbund));
        for (uint16_t mwire = dbfMbundMwire(mbund); mwire != db0Mwire; mwire = dbnMbundMwire(mwire))
            DUMP("Mwire %d = %d\n", (int)mwire, (int)dbgMwireOffset(mwire));
        /* the count field may claim more than the array holds */
        uint32_t slots = dbgMbundsParcom_(mbund);
        // With a count of 6 and an array of 4, entries 0 to 3 show their names and entries 4 and 5
        // are listed with an empty one, so the mismatch stays visible without reading past the
        // array.
        for (uint32_t i = 0; i < dbgMbundNumParcoms(mbund); i++)
            DUMP("Parcom %d %s\n", (int)i, i < slots ? parcomName(dbxMbundParcom(mbund, i)) : "");
    }
}

/* The bundle line, also written after a corridor's "   Bund %d-%d ". */
static void dumpBundLine(uint32_t bund)
{
    // The bundle itself must exist; a bundle without a master still gets its line, with empty type
    // and name.
    uint16_t mbund = dboMbundBund(bund);
    DUMP("Bund #%d of type %s (%s) Start - %d, Stop - %d\n", (int)bund, mbundWireTypeName(mbund),
         mbundName(mbund), (int)dbgBundStartIndex(bund), (int)dbgBundStopIndex(bund));
}

void dbDumpBunds(void)
{
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) dumpBundLine(bund);
}

/* "%c%d-(%d--%d) (%s)" of a bundle: orientation, channel, index range, master. */
static void dumpBundRef(const char *lead, uint32_t bund, const char *tail)
{
    uint16_t chan = bund != db0Bund ? dboChanBund(bund) : db0Chan;
    // A missing bundle gets a placeholder of the same shape, so the line keeps its layout. An
    // existing one in vertical channel 5 with range 8 to 15 and master M prints as "V5-(8--15)
    // (M)".
    if (bund == db0Bund) {
        DUMP("%sV0-(0--0) ()%s", lead, tail);
        return;
    }
    DUMP("%s%c%d-(%d--%d) (%s)%s", lead, orientationLetter(chan), (int)chanNumber(chan),
         (int)dbgBundStartIndex(bund), (int)dbgBundStopIndex(bund), mbundName(dboMbundBund(bund)), tail);
}

void dbDumpBundAdjs(void)
{
    for (uint32_t bund = dbMainBlock.BundFirst; bund != db0Bund; bund = dbnBund_(bund)) {
        // Follows the bundle's own adjacency list, one line for each entry; a bundle without
        // entries leaves just the blank line that ends its group.
        for (uint32_t adj = dbfBundAdj(bund); adj != db0Adj; adj = dbnBundAdj(adj)) {
            // The two calls build one line: the first ends in " adj to " and the second supplies
            // the other bundle and the newline.
            dumpBundRef("Bund ", bund, " adj to ");
            dumpBundRef("\tBund ", dboOtherBundAdj(adj), "\n");
        }
        DUMP("\n");
    }
}

void dbDumpCNDescs(void)
{
    // Descriptions are addressed by index up to CNDescUsed, like the Parcoms and drivers.
    for (uint32_t cnd = 0; cnd < dbMainBlock.CNDescUsed; cnd++) {
        DUMP("Clock Network Description\n");
        DUMP("Columns: even = %d, odd = %d, left = %d, right = %d\n", (int)dbgCNDescVCLOCKTrackIndexEven(cnd),
             (int)dbgCNDescVCLOCKTrackIndexOdd(cnd), (int)dbgCNDescVCLOCKTrackIndexLeft(cnd),
             (int)dbgCNDescVCLOCKTrackIndexRight(cnd));
        // The HSCK indices are written only when the description has such a link.
        if (dbgCNDescHasHSCKLink(cnd))
            DUMP("HSCKs: top = %d, bottom %d\n", (int)dbgCNDescHSHIFTTrackIndexTop(cnd),
                 (int)dbgCNDescHSHIFTTrackIndexBot(cnd));
        DUMP("Bounds: top = %d, bottom = %d, left = %d, right = %d\n", (int)dbgCNDescBoundIndexTop(cnd),
             (int)dbgCNDescBoundIndexBot(cnd), (int)dbgCNDescBoundIndexLeft(cnd),
             (int)dbgCNDescBoundIndexRight(cnd));
        // The pad line appears even without a pad cell, then with an empty name, whereas the PLL
        // and Mux lines are dropped when their cell is none.
        DUMP("Pad %s\n", cellName(dboICellCNDesc(cnd)));
        uint16_t pll = dbqCNDescPLLCell(cnd);
        if (pll != db0Cell) DUMP("PLL %s\n", cellName(pll));
        uint16_t mux = dboMuxCellCNDesc(cnd);
        if (mux != db0Cell) DUMP("Mux %s\n", cellName(mux));
    }
}

void dbDumpPLLGroups(void)
{
    for (uint32_t group = dbMainBlock.PLLGroupFirst; group != db0PLLGroup; group = dbnPLLGroup_(group)) {
        DUMP("PLL Group: ");
        // All cells of a group share one line, separated by blanks, and the newline follows after
        // the loop.
        for (uint16_t cell = dbfPLLGroupCell(group); cell != db0Cell; cell = dbnPLLGroupCell(cell))
            DUMP("%s ", cellName(cell));
        DUMP("\n");
    }
}

void dbDumpIOBanks(void)
{
    char wire[DUMP_NAME_SIZE];
    for (uint32_t bank = dbMainBlock.IOBankFirst; bank != db0IOBank; bank = dbnIOBank_(bank)) {
        // A bank whose reference wire is none or lies on no track shows nothing after "VRef = ",
        // because dumpWireName returns an empty text for both.
        DUMP("IO Bank %s, VRef = %s", dbSymText(dbgIOBankNameSym(bank)), dumpWireName(wire, dbgIOBankVref(bank)));
        for (uint16_t cell = dbfIOBankCell(bank); cell != db0Cell; cell = dbnIOBankCell(cell))
            DUMP("\t%s\n", cellName(cell));
        DUMP("\n");
    }
}

/* ---- single sections ------------------------------------------------------------ */

void dbDumpCorrs(void)
{
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr)) {
        DUMP("Corr #%d in channel num %d of type %s\n", (int)corr, (int)chanNumber(dboChanCorr(corr)),
             wireTypeName(dbgCorrWireType(corr)));
        DUMP("Bunds:\n");
        for (uint32_t bund = dbfCorrBund(corr); bund != db0Bund; bund = dbnCorrBund(bund)) {
            // Only a prefix; dumpBundLine completes the line, giving for example "   Bund 3-7 Bund
            // #42 of type" and so on, newline included.
            DUMP("   Bund %d-%d ", (int)chanNumber(dboChanBund(bund)), (int)dbgBundChanIndex(bund));
            dumpBundLine(bund);
        }
        DUMP("Tracks:\n");
        // The channel is read back through the track's own corridor field, not taken from corr, so
        // the printed number follows what the track itself records.
        for (uint16_t track = dbfCorrTrack(corr); track != db0Track; track = dbnCorrTrack(track))
            DUMP("   Track %d-%d\n", (int)chanNumber(dboChanCorr(dboCorrTrack(track))),
                 (int)dbgTrackChanIndex(track));
    }
}

void dbDumpWires(void)
{
    for (uint32_t wire = dbMainBlock.WireFirst; wire != db0Wire; wire = dbnWire_(wire)) {
        WireEnds e = wireEnds(wire);
        uint32_t bund = dboBundWire(wire);
        // Looked up only for a wire that has a bundle; otherwise the line shows "Bund 0-0".
        uint16_t bundChan = bund != db0Bund ? dboChanBund(bund) : db0Chan;
        DUMP("Wire #%d @ (%d,%d)-(%d,%d), in Bund %d-%d", (int)wire, e.x1, e.y1, e.x2, e.y2,
             (int)chanNumber(bundChan), bund != db0Bund ? (int)dbgBundChanIndex(bund) : 0);
        uint16_t track = dboTrackWire(wire);
        // This is the first port in the wire's list; further ports on the same wire are not
        // printed.
        uint32_t port = dbfWirePort(wire);
        if (track != db0Track) DUMP(" Track %d (#%d)", (int)dbgTrackChanIndex(track), (int)track);
        if (port != db0Port) DUMP(" Port %s", mportName(dboMportPort(port)));
        // The wire type is the fallback description, written only when neither a track nor a port
        // identifies the wire.
        if (track == db0Track && port == db0Port)
            DUMP(" WIRETYPE %s", bund != db0Bund ? mbundWireTypeName(dboMbundBund(bund)) : "");
        DUMP("\n");
    }
}

void dbDumpMports(void)
{
    // The supply net is taken from design 0. Without a design it is none, and every tied port
    // below then prints as GND, since a tie that reaches the comparison is never none.
    uint32_t vcc = dbtDesignExists(0) ? dbgDesignNetVcc(0) : db0Net;
    for (uint16_t mport = dbMainBlock.MportFirst; mport != db0Mport; mport = dbnMport_(mport)) {
        uint32_t tie = dboUNetMport(mport);
        if (tie != db0Net)
            DUMP("Mport #%d (%s) type %d - oMcell %d  oUNet %s", (int)mport, mportName(mport),
                 (int)dbgMportType(mport), (int)dboMcellMport(mport), tie == vcc ? "VCC" : "GND");
        else
            DUMP("Mport #%d (%s) type %d - oMcell %d  No oUNet", (int)mport, mportName(mport),
                 (int)dbgMportType(mport), (int)dboMcellMport(mport));
        // 2 prints as OUT and 1 as IN; any other value, 0 included, prints as BIDIR.
        uint32_t dir = dbgMportDirection(mport);
        DUMP("Routable: %d, latch: %d, dir: %s\n", (int)dbgMportRoutable(mport), (int)dbgMportLatch(mport),
             dir == 2 ? "OUT" : dir == 1 ? "IN" : "BIDIR");
    }
}

void dbDumpMwires(void)
{
    for (uint16_t mwire = dbMainBlock.MwireFirst; mwire != db0Mwire; mwire = dbnMwire_(mwire))
        DUMP("MWIRE %u of type %s, offset %u, Cap %f Res %f\n", (unsigned)mwire, mbundName(dboMbundMwire(mwire)),
             (unsigned)dbgMwireOffset(mwire), (double)dbgMwireCap(mwire), (double)dbgMwireRes(mwire));
}

void dbDumpPorts(void)
{
    for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
        uint16_t cell = dboCellPort(port);
        // A port without a cell ends here, because the rest of its text needs the cell's name and
        // position.
        if (cell == db0Cell) {
            DUMP("****** Port #%d - no owning cell\n", (int)port);
            continue;
        }
        DUMP("Port #%d (%s) of Cell #%d (%s) - next Cell Port %d\n", (int)port, mportName(dboMportPort(port)),
             (int)cell, cellName(cell), (int)dbnCellPort(port));
        uint32_t wire = dboWirePort(port);
        // The wire's end points can be read only if there is a wire, so such a port gets its first
        // line and this note.
        if (wire == db0Wire) {
            DUMP("   *** Port without wire\n");
            continue;
        }
        WireEnds e = wireEnds(wire);
        /* a port without a view sits at its cell's position */
        int x = dbgCellX(cell), y = dbgCellY(cell);
        if (dboVmportPort(port) != db0Vmport) {
            uint16_t point = dbgPortPoint(port);
            x = dbgPointX(point);
            y = dbgPointY(point);
        }
        DUMP("   oWire = %d (%d,%d)-(%d,%d) @ (%d,%d)\n", (int)wire, e.x1, e.y1, e.x2, e.y2, x, y);
    }
}

void dbDumpGrades(void)
{
    // The figures describe the allocated table, not the grades in use: a capacity of 8 prints
    // highest 7 and total 8. The "lowest" value is the head of the grade list.
    uint32_t capacity = dbMainBlock.GradeAllocated;
    DUMP("Highest Grade = %u, lowest = %u, total = %u\n", (unsigned)(capacity - 1),
         (unsigned)dbMainBlock.GradeFirst, (unsigned)capacity);
    for (uint16_t grade = dbMainBlock.GradeFirst; grade != db0Grade; grade = dbnGrade_(grade))
        DUMP("Grade %s (%s) - min = %f nom = %f max = %f\n", dbSymText(dbgGradeStrSym(grade)),
             dbSymText(dbgGradeDescSym(grade)), (double)dbgGradeMin(grade), (double)dbgGradeNom(grade),
             (double)dbgGradeMax(grade));
}

void dbDumpTracks(void)
{
    // Tracks are reached through their corridors, so a track that is in no corridor's list does
    // not appear.
    for (uint16_t corr = dbMainBlock.CorrFirst; corr != db0Corr; corr = dbnCorr_(corr)) {
        uint16_t chan = dboChanCorr(corr);
        for (uint16_t track = dbfCorrTrack(corr); track != db0Track; track = dbnCorrTrack(track)) {
            DUMP("Track %d-%d (%s) @ ChanOffset %d\n", (int)chanNumber(chan), (int)dbgTrackChanIndex(track),
                 chan != db0Chan && dbgChanOrientation(chan) == DB_CHAN_HORIZONTAL ? "horz" : "vert",
                 (int)dbgTrackChanOffsetVal(track));
            for (uint32_t wire = dbfTrackWire(track); wire != db0Wire; wire = dbnTrackWire(wire)) {
                WireEnds e = wireEnds(wire);
                uint32_t bund = dboBundWire(wire);
                DUMP("   Wire (%d-%d) (NAME--%s) to (%d-%d) (TYPE--%s)\n", e.x1, e.y1,
                     bund != db0Bund ? mbundName(dboMbundBund(bund)) : "", e.x2, e.y2,
                     wireTypeName(dbgCorrWireType(corr)));
                // Consistency check: a wire found in this track's list must name the same track as
                // its owner. A mismatch is only noted in the dump, and the walk goes on.
                if (dboTrackWire(wire) != track) DUMP("What the Hell!!!\n");
            }
        }
    }
}

/* ---- cell timing description ----------------------------------------------------- */

const char *getUnateString(uint16_t unate)
{
    // An unknown value ends the program, so no return is needed after the switch. dumpCellTrails
    // relies on 3 being the clock case, which it writes in a longer form.
    switch (unate) {
    case 0: return "none";
    case 1: return "inv";
    case 2: return "noninv";
    case 3: return "clock";
    default: utExit("getUnateString: unknown unate type");
    }
}

/* The trails of the all-trails list that start at a master port of the cell. */
static void dumpCellTrails(uint16_t file, uint16_t mcell, bool bounds)
{
    // The whole trail list is scanned again for each cell, so the time grows with cells times
    // trails. Trails come out in the order of that list.
    for (uint32_t trail = dbMainBlock.TrailFirst; trail != db0Trail; trail = dbnTrail_(trail)) {
        uint16_t start = dboStartMportStartTrail(trail);
        // The none test guards the owner lookup; a trail without a start port belongs to no cell
        // here and is skipped.
        if (start == db0Mport || dboMcellMport(start) != mcell) continue;
        // Trails without delay are dropped from the timing description but kept when bounds are
        // asked for.
        if (!bounds && dbtTrailHasNoDelay(trail)) continue;
        uint32_t group = dboModeGrpTrail(trail);
        if (group != db0ModeGrp)
            writeTo(file, "    group %s  %s %d\n", dbSymText(dbgModeGrpGrpNameSym(group)),
                    dbSymText(dbgModeGrpVectorNameSym(group)), (int)dbgModeGrpVectorVal(group));
        else
            writeTo(file, "    Non-group\n");
        uint16_t stop = dboStopMportStopTrail(trail);
        uint16_t unate = dbgTrailUnate(trail);
        // Types 0 to 2 fit one line with rise and fall delays. Type 3 gets a block of its own with
        // setup and hold values, closed by a separate "end".
        if (unate != 3) {
            writeTo(file, "    trail port %s port %s %-10s rise %.3f fall %.3f end\n", mportName(start),
                    mportName(stop), getUnateString(unate), (double)dbgTrailRise(trail),
                    (double)dbgTrailFall(trail));
        } else {
            writeTo(file, "    trail port %s port %s %-10s\n", mportName(start), mportName(stop),
                    getUnateString(unate));
            writeTo(file, "      setupdef  rise %.3f fall %.3f\n", (double)dbgTrailSetupRise(trail),
                    (double)dbgTrailSetupFall(trail));
            // These two values come from the start port, not from the trail; dbDumpMcellTimings
            // writes the same fields as "shift" for driving ports.
            writeTo(file, "      setupzero rise %.3f fall %.3f\n", (double)dbgMportRiseBreak(start),
                    (double)dbgMportFallBreak(start));
            writeTo(file, "      hold %.3f\n", (double)dbgTrailHold(trail));
            writeTo(file, "    end\n");
        }
        // The four bound pairs follow only on request, after the trail's ordinary text.
        if (!bounds) continue;
        writeTo(file, "                             RRmax %6.3f RRmin %6.3f end\n", (double)dbgTrailRRmax(trail),
                (double)dbgTrailRRmin(trail));
        writeTo(file, "                             RFmax %6.3f RFmin %6.3f end\n", (double)dbgTrailRFmax(trail),
                (double)dbgTrailRFmin(trail));
        writeTo(file, "                             FFmax %6.3f FFmin %6.3f end\n", (double)dbgTrailFFmax(trail),
                (double)dbgTrailFFmin(trail));
        writeTo(file, "                             FRmax %6.3f FRmin %6.3f end\n", (double)dbgTrailFRmax(trail),
                (double)dbgTrailFRmin(trail));
    }
}

void dbDumpMcellTimings(uint16_t file)
{
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell)) {
        // Master cells of this type are left out here, although dbDumpMcellTrailBounds does list
        // them.
        if (dbgMcellType(mcell) == DB_MCELL_PROG) continue;
        writeTo(file, "  cell %s \n", mcellName(mcell));
        for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
            uint32_t dir = dbgMportDirection(m);
            // This pass takes directions 2 and 3, the later one 1 and 3. A port of direction 3 is
            // therefore described twice, once as driving and once as driven, and one of direction
            // 0 not at all.
            if (dir != 2 && dir != 3) continue;
            uint32_t driver = dbfMportDriver(m);
            // A port with an existing driver record refers to it by name; the resistance, ramp and
            // shift numbers are written only for ports without one.
            if (dbtDriverExists(driver)) {
                writeTo(file, "    port %s driver %s end\n", mportName(m), dbSymText(dbgDriverNameSym(driver)));
                continue;
            }
            writeTo(file, "    port %s\n", mportName(m));
            writeTo(file, "      res1 rise %.3f fall %.3f\n", (double)dbgMportRiseRes1(m), (double)dbgMportFallRes1(m));
            writeTo(file, "      ramp rise %.3f fall %.3f\n", (double)dbgMportRiseRamp(m), (double)dbgMportFallRamp(m));
            writeTo(file, "      shift rise %.3f fall %.3f\n", (double)dbgMportRiseBreak(m),
                    (double)dbgMportFallBreak(m));
            writeTo(file, "    end\n");
        }
        // A second walk over the same ports, so that the input descriptions follow all the driving
        // ones within the cell.
        for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
            uint32_t dir = dbgMportDirection(m);
            if (dir != 1 && dir != 3) continue;
            writeTo(file, "    port %s cap %.2f threshold %.3f slew rise %.2f fall %.2f end\n", mportName(m),
                    (double)dbgMportCap(m), (double)dbgMportThreshold(m), (double)dbgMportRiseSlew(m),
                    (double)dbgMportFallSlew(m));
        }
        // Trails come last, after the ports they name have been described; false leaves out the
        // bounds and the trails without delay.
        dumpCellTrails(file, mcell, false);
        writeTo(file, "  end\n");
    }
}

// The caller supplies the open file slot and keeps it, as with the timings. Each master cell gets
// its "cell" and "end" lines, even when no trail starts in it.
void dbDumpMcellTrailBounds(uint16_t file)
{
    for (uint16_t mcell = dbMainBlock.McellFirst; mcell != db0Mcell; mcell = dbnMcell_(mcell)) {
        writeTo(file, "  cell %s \n", mcellName(mcell));
        dumpCellTrails(file, mcell, true);
        writeTo(file, "  end\n");
    }
}
