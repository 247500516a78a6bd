/*
** tebuild.cpp -- the technology-file reader's builders (tebuild.h).
*/
#include "te/tebuild.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbgeom.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "db/dbrotate.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "te/teinfo.h"
#include "te/teprog.h"

// The tables filled while a technology file is read. Each pointer pairs with a count and a
// capacity in teInfo, and a null pointer means the table is not allocated yet. The link and bind
// functions below walk the entries from 0 to the count.
tePinEntry *tePins;
teVmportEntry *teVmports;
teAdjEntry *teTechAdjs;
teAdjEntry *teExcpAdjs;
teAdjEntry *teMadjs;
teConEntry *teTechCons;
teCNDescEntry *teCNDescs;

// Parallel arrays: one index gives a bank and its bund. Slots fill from 0 upward, and TE_NONE32 in
// teVrefBank marks a free slot, so teClearVrefSlots must run before the first use;
// zero-initialised slots would not read as free.
static uint32_t teVrefBank[TE_VREF_SLOTS]; /* IO bank of each slot, none when free */
static uint32_t teVrefBund[TE_VREF_SLOTS]; /* its Vref-enable bund */
static uint8_t teVrefCount;                /* slots filled */

// Allocates a table once. A second call is a no-op that keeps the entries and the first capacity,
// even when it asks for more room. N is the type of the teInfo counters, so n has to fit in it.
template <class T, class N>
static void teFirstAlloc(T *&array, N &count, N &capacity, uint32_t n, const char *name)
{
    if (array) return;
    array = (T *)teAllocArray(n, (uint16_t)sizeof(T), name);
    capacity = (N)n;
    count = 0;
}

void teAllocPins(uint32_t n) { teFirstAlloc(tePins, teInfo.PinCount, teInfo.PinCapacity, n, "teAllocPins"); }
void teAllocVmports(uint32_t n)
{
    teFirstAlloc(teVmports, teInfo.VmportCount, teInfo.VmportCapacity, n, "teAllocVmports");
}
void teAllocTechAdjs(uint32_t n)
{
    teFirstAlloc(teTechAdjs, teInfo.TechAdjCount, teInfo.TechAdjCapacity, n, "teAllocTechAdjs");
}
void teAllocExcpAdjs(uint32_t n)
{
    teFirstAlloc(teExcpAdjs, teInfo.ExcpAdjCount, teInfo.ExcpAdjCapacity, n, "teAllocExcpAdjs");
}
void teAllocMadjs(uint32_t n) { teFirstAlloc(teMadjs, teInfo.MadjCount, teInfo.MadjCapacity, n, "teAllocMadjs"); }
void teAllocTechCons(uint32_t n)
{
    teFirstAlloc(teTechCons, teInfo.TechConCount, teInfo.TechConCapacity, n, "teAllocTechCons");
}

void teAllocCNDescs(uint32_t n)
{
    teFirstAlloc(teCNDescs, teInfo.CNDescCount, teInfo.CNDescCapacity, n, "teAllocCNDescs");
}

// Releases all the tables and resets their counters. The pointers must go back to null, because
// teFirstAlloc takes a non-null pointer for a live table and would leave the freed memory in use
// for the next file.
void teFreeBuilders(void)
{
    teFreeArray(teCNDescs);
    teCNDescs = nullptr;
    teInfo.CNDescCount = teInfo.CNDescCapacity = 0;
    teFreeArray(tePins);
    teFreeArray(teVmports);
    teFreeArray(teTechAdjs);
    teFreeArray(teExcpAdjs);
    teFreeArray(teMadjs);
    teFreeArray(teTechCons);
    tePins = nullptr;
    teVmports = nullptr;
    teTechAdjs = teExcpAdjs = teMadjs = nullptr;
    teTechCons = nullptr;
    teInfo.PinCount = teInfo.PinCapacity = 0;
    teInfo.VmportCount = teInfo.VmportCapacity = 0;
    teInfo.TechAdjCount = teInfo.TechAdjCapacity = 0;
    teInfo.ExcpAdjCount = teInfo.ExcpAdjCapacity = 0;
    teInfo.MadjCount = teInfo.MadjCapacity = 0;
    teInfo.TechConCount = teInfo.TechConCapacity = 0;
}

/* ---- ownership ---- */

void dbBuildMport(uint16_t mcell)
{
    uint16_t n = 0;
    std::string mcellName = dbSymText(dbgMcellNameSym(mcell));
    for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
        if (dboMcellMport(m) != db0Mcell && dboMcellMport(m) != mcell)
            utError("Mport Reassignment to different owner Mcell");
        dbsMportoMcell(m, mcell);
        n++;
        // Type 0 means not set yet. It is then found from the port's name within this master cell,
        // while a type set earlier is kept.
        if (dbgMportType(m) == 0) {
            std::string name = dbSymText(dbgMportNameSym(m));
            uint32_t type = dbqMportTypeMcellName(mcell, name.c_str());
            if (type == 0)
                utError("dbBuildMport : Unknown mport %s encountered in Mcell %s", name.c_str(), mcellName.c_str());
            dbsMportType(m, type);
        }
    }
    dbsMcellNumMportType(mcell, n);
}

// The list gives the way from the symbol down to its ports; this adds the way back up.
// teLinkVmportMports climbs these owner links, so it has to run after this.
void teAttachVmcellVmports(uint16_t vmcell)
{
    for (uint16_t p = dbfVmcellVmport(vmcell); p != db0Vmport; p = dbnVmcellVmport(p)) {
        if (dboVmcellVmport(p) != db0Vmcell && dboVmcellVmport(p) != vmcell)
            utError("Vmport Reassignment to different owner Vmcell");
        dbsVmportoVmcell(p, vmcell);
    }
}

// Sets the second owner link that teLinkVmportMports climbs, from symbol to master cell. A symbol
// may be attached to the same master cell twice, but not to two different ones.
void teAttachMcellVmcells(uint16_t mcell)
{
    for (uint16_t v = dbfMcellVmcell(mcell); v != db0Vmcell; v = dbnMcellVmcell(v)) {
        if (dboMcellVmcell(v) != db0Mcell && dboMcellVmcell(v) != mcell)
            utError("Vmcell Reassignment to different owner Mcell");
        dbsVmcelloMcell(v, mcell);
    }
}

// Called by teBuildMbund once the new bundle has its wire list. A wire type that already belongs
// to another bundle is reported as an error.
void teAttachMbundMwires(uint16_t mbund)
{
    for (uint16_t w = dbfMbundMwire(mbund); w != db0Mwire; w = dbnMbundMwire(w)) {
        if (dboMbundMwire(w) != db0Mbund && dboMbundMwire(w) != mbund)
            utError("Mwire Reassignment to different owner Mbund");
        dbsMwireoMbund(w, mbund);
    }
}

// Takes the pins on the package's list into its ownership and counts them. A count that differs
// from the declared one gives only a warning, and the declared number stays as it was.
void teBuildPinPack(uint16_t pack)
{
    uint16_t n = 0;
    for (uint16_t p = dbfPackPin(pack); p != db0Pin; p = dbnPackPin(p)) {
        if (dboPackPin(p) != db0Pack && dboPackPin(p) != pack)
            utError("teBuildPinPack: Pin Reassignment to different owner Pack");
        dbsPinoPack(p, pack);
        n++;
    }
    if (n != dbgPackNumPins(pack))
        utWarning("Package %s should have %d pins.\nBut there are %d pins in package file.\nPlease check the "
                  "package file.",
                  dbSymText(dbgPackNameSym(pack)), (int)dbgPackNumPins(pack), (int)n);
}

/* ---- pins ---- */

uint16_t tecPin(const char *name, uint32_t cellName, uint32_t plane, uint16_t prevPin)
{
    uint16_t pin = dbBuildPin(name, prevPin);
    if (pin == db0Pin) return pin;
    uint32_t e = teTakeEntry(tePins, teInfo.PinCount, teInfo.PinCapacity, 800, "teAllocPins",
                             "TE0100: Out of memory", "of pins");
    tePins[e] = {cellName, pin, plane};
    return pin;
}

// The immediate counterpart of tecPin and teBindPinCells: the cell must exist already. The link is
// made in both directions, pin to cell and cell to pin. With no cell name, or an unknown one, the
// pin keeps its former cell and plane.
void teSetPinCell(uint16_t pin, uint32_t cellName, uint32_t plane)
{
    if (cellName == TE_NONE32) return;
    std::string name = teStr(cellName);
    uint16_t cell = dbqCellName(name.c_str());
    if (cell == db0Cell) {
        teParseError("Pin %s names no cell %s", dbSymText(dbgPinNameSym(pin)), name.c_str());
        return;
    }
    dbPin_fICell[pin] = cell;
    dbsCelloPin(cell, pin);
    dbsPinPlane(pin, plane);
}

// Resolves the names noted by tecPin, so it must run after the cells are built and while teStr can
// still resolve those names. A pin without a cell name, or with an unknown one, is set to db0Cell
// but still receives its plane; only the unknown name is warned about.
void teBindPinCells(void)
{
    for (uint16_t i = 0; i < teInfo.PinCount; i++) {
        const tePinEntry &e = tePins[i];
        uint16_t cell = db0Cell;
        if (e.cellName != TE_NONE32) {
            std::string name = teStr(e.cellName);
            cell = dbqCellName(name.c_str());
            if (cell == db0Cell) utWarning("TE0002: Unknown Cell %s", name.c_str());
        }
        dbPin_fICell[e.pin] = cell;
        dbsPinPlane(e.pin, e.plane);
    }
}

/* ---- symbol ports and symbol pins ---- */

uint16_t tecVmport(uint32_t mportName, uint16_t x, uint16_t y, uint16_t prevVmport)
{
    uint16_t vmport = dbBuildVmport(x, y, prevVmport);
    if (vmport == db0Vmport) return vmport;
    uint32_t e = teTakeEntry(teVmports, teInfo.VmportCount, teInfo.VmportCapacity, 45, "teAllocVmports",
                             "TE0101: Out of memory", "of symbol ports");
    teVmports[e] = {mportName, vmport};
    return vmport;
}

// Ties each noted symbol port to the master port of the same name. The name is searched only
// within the master cell reached through the owners, port to symbol to master cell, so
// teAttachVmcellVmports and teAttachMcellVmcells must both have run.
void teLinkVmportMports(void)
{
    for (uint16_t i = 0; i < teInfo.VmportCount; i++) {
        uint16_t vmport = teVmports[i].vmport;
        uint16_t mcell = dboMcellVmcell(dboVmcellVmport(vmport));
        std::string name = teStr(teVmports[i].mportName);
        // Without an owning master cell there is nothing to search, so this case ends in the same
        // error as an unknown name, with an empty cell name in the message.
        uint16_t mport = mcell == db0Mcell ? db0Mport : dbqMportMcellName(mcell, name.c_str());
        if (mport == db0Mport)
            utError("No Mport Exists for Vmport in Mcell %s",
                   mcell == db0Mcell ? "" : dbSymText(dbgMcellNameSym(mcell)));
        dbiMportVmport(mport, vmport);
    }
}

/* Row letters of grid packages skip I, O, Q, S and X. */
static char teNextRowLetter(char c)
{
    c++;
    // One extra step is enough, as no two of the skipped letters are neighbours: H gives J, R
    // gives T and W gives Y.
    if (c == 'I' || c == 'O' || c == 'Q' || c == 'S' || c == 'X') c++;
    return c;
}

// Moves a pin name one place on. Along a row, or in a package without a grid, the number grows and
// the letters stay, so A9 becomes A10. Down the rows of a grid the letters change and the number
// stays: H becomes J, Y becomes AA and AY becomes BA. The prefix must not be empty and needs room
// for one more letter.
void teNextPinName(char *prefix, int32_t *number, bool gridRow)
{
    if (!gridRow) {
        (*number)++;
        return;
    }
    size_t n = strlen(prefix);
    char &last = prefix[n - 1];
    last = teNextRowLetter(last);
    // Z is never left as a row letter. It only signals that the alphabet is used up.
    if (last < 'Z') return;
    /* a row letter reaching Z carries into the letter before it */
    if (n == 1) {
        strcpy(prefix, "AA");
        return;
    }
    last = 'A';
    prefix[n - 2] = teNextRowLetter(prefix[n - 2]);
}

// Places symbols for a run of count pins, beginning at firstPin and moving by step. Direction 2
// runs along x, any other along y. In a grid package, A1 with direction 1 and count 3 gives A1,
// B1, C1; with direction 2 it gives A1, A2, A3.
void teBuildPinSymbols(uint16_t pack, const char *firstPin, uint16_t count, uint16_t direction,
                       uint16_t x, uint16_t y, int32_t step)
{
    char prefix[64] = {};
    size_t k = 0;
    // Splits the name at its first digit, so AB12 gives the prefix AB and the number 12. The limit
    // leaves room at the end of the zero-filled buffer for a carried letter and the terminator.
    while (firstPin[k] && !isdigit((unsigned char)firstPin[k]) && k < sizeof prefix - 3) {
        prefix[k] = firstPin[k];
        k++;
    }
    // teNextPinName writes to the last letter of the prefix, so an empty prefix must not reach it.
    if (k == 0) utError("TE3013: Pin name has no character.");
    int32_t number = atoi(firstPin + k);
    bool grid = dbgPackIsGrid(pack) != 0;
    uint32_t side;
    // The side follows from the way the run goes: on grid packages it is 3 throughout, along x it
    // is 4 for a step of zero or more and 3 for a negative one, and along y it is 1 or 2 in the
    // same manner.
    if (grid) side = 3;
    else if (direction == 2) side = step >= 0 ? 4 : 3;
    else side = step < 0 ? 2 : 1;
    int32_t px = x, py = y;
    for (uint16_t i = 0; i < count; i++) {
        char name[96];
        utSnprintf(name, sizeof name, "%s%d", prefix, (int)number);
        // The name has to be printed before this call, which already moves prefix and number on to
        // the next pin.
        teNextPinName(prefix, &number, direction == 1 && grid);
        uint16_t pin = dbqPinPackName(pack, name);
        if (pin == db0Pin) {
            // An unknown pin leaves a gap: the position still moves on below, so the pins after it
            // keep their places.
            utWarning("TE3013: Wrong pin name %s.", name);
        } else {
            uint16_t vpin = dbcVpin();
            dbsVpinSide(vpin, side);
            dbsVpinX(vpin, (uint16_t)px);
            dbsVpinY(vpin, (uint16_t)py);
            dbsPinoVpin(pin, vpin);
        }
        if (direction == 2) px += step;
        else py += step;
    }
}

/* ---- views and lookups ---- */

void teCopyVmpiece(uint16_t vmcell, uint16_t vmpiece, int16_t dx, int16_t dy)
{
    if (vmpiece == db0Vmpiece) return;
    for (uint32_t f = dbfVmpieceVmfrag(vmpiece); f != db0Vmfrag; f = dbnVmpieceVmfrag(f)) {
        uint32_t copy = dbCopyVmfrag(f);
        dbsVmfragXOffset(copy, (int16_t)(dbgVmfragXOffset(copy) + dx));
        dbsVmfragYOffset(copy, (int16_t)(dbgVmfragYOffset(copy) + dy));
        dbiVmcellVmfrag(vmcell, copy);
    }
}

// Linear search that ignores case and returns the first match. A null or empty name gives
// db0BusMport, the same result as an unknown name.
uint32_t teFindBusMport(const char *name)
{
    if (!name || !*name) return db0BusMport;
    for (uint32_t b = dbMainBlock.BusMportFirst; b != db0BusMport; b = dbnBusMport_(b))
        if (utStricmp(dbSymText(dbgBusMportNameSym(b)), name) == 0) return b;
    return db0BusMport;
}

// Compares without regard to case. A part that has no name yet matches no text.
bool teIsPartName(const char *text)
{
    uint32_t sym = dbgPartNameSym(dbPart);
    return sym != db0Sym && utStricmp(dbSymText(sym), text) == 0;
}

/* ---- embedded-block cells ---- */

/* Whether the master-cell type is the one named in the type table. */
static bool teMcellTypeIs(uint32_t type, const char *name)
{
    // The test for 0 keeps an untyped master cell from matching when the name lookup itself gives
    // 0.
    return type != 0 && type == dbqMcellTypeName(name);
}

// Creates the ports of embedded-block cells and their pads from the master ports. Every cell of
// these types must have a view, and the view must have a symbol port for each master port. Those
// symbol ports are found through the link made by teLinkVmportMports, so that has to come first.
void teBuildZebCellPorts(void)
{
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        uint32_t type = dbgMcellType(mcell);
        if (!teMcellTypeIs(type, "ZEB") && !teMcellTypeIs(type, "ZEBINPAD") && !teMcellTypeIs(type, "ZEBOUTPAD") &&
            !teMcellTypeIs(type, "ZEBBIPAD"))
            continue;
        uint16_t view = dboVmcellCell(cell);
        if (view == db0Vmcell) utError("No view for cell %s", dbSymText(dbgCellNameSym(cell)));
        for (uint16_t m = dbfMcellMport(mcell); m != db0Mport; m = dbnMcellMport(m)) {
            uint16_t vmport = dbqVmportVmcellMport(view, m);
            if (vmport == db0Vmport)
                utError("Port %s in Cell %s does not have view %d", dbSymText(dbgMportNameSym(m)),
                       dbSymText(dbgCellNameSym(cell)), (int)dbgVmcellNum(view));
            dbBuildPort(cell, m, vmport);
        }
    }
}

// Gives a pad cell a new port map with the id. Only the three pad types are accepted; the block
// type ZEB itself is rejected, and the cell is then left as it was.
void teBuildVmapPort(uint16_t cell, uint32_t id)
{
    uint32_t type = dbgMcellType(dboMcellCell(cell));
    if (!teMcellTypeIs(type, "ZEBINPAD") && !teMcellTypeIs(type, "ZEBOUTPAD") && !teMcellTypeIs(type, "ZEBBIPAD")) {
        teParseError("Cell %s is no embedded-block pad", dbSymText(dbgCellNameSym(cell)));
        return;
    }
    uint32_t vmap = dbcVmapPort();
    dbsVmapPortId(vmap, id);
    dbCell_fVmapPort[cell] = vmap;
}

uint32_t teBuildZebInterface(uint32_t port1, uint32_t port2)
{
    uint32_t z = dbcZebInterface();
    dbsZebInterfacePort1(z, port1);
    dbsZebInterfacePort2(z, port2);
    return z;
}

/* ---- wire-type bundles and timing ---- */

void teBuildMbundParcom(uint16_t mbund, uint16_t n, const uint32_t *parcoms, uint32_t listSize)
{
    if (listSize < n) utError("teBuildMbundParcom: insufficient array size %u", (unsigned)listSize);
    for (uint16_t i = 0; i < n; i++) dbiMbundParcom(mbund, i, parcoms[i]);
    dbsMbundNumParcoms(mbund, n);
}

// Builds a bundle in three steps whose order matters: the bundle must exist before its wires can
// name it as owner and before its parcoms can be stored.
uint16_t teBuildMbund(const char *name, uint32_t wireType, uint16_t length, uint8_t color,
                      uint16_t firstMwire, uint16_t n, const uint32_t *parcoms, uint32_t listSize)
{
    uint16_t mbund = dbBuildMbund(name, wireType, length, color, firstMwire, n);
    teAttachMbundMwires(mbund);
    teBuildMbundParcom(mbund, n, parcoms, listSize);
    return mbund;
}

// The first definition of a name wins. A duplicate is logged and skipped, and db0Parcom is
// returned, so a caller must not take that value for the existing parcom.
uint32_t teBuildParcom(const char *name, double capL, double capN, double res, int32_t line)
{
    if (dbtParcomExists(dbqParcomName(name))) {
        utLogError("Line %d: duplicate parcom -%s ..skipping.. it.\n", (int)line, name);
        return db0Parcom;
    }
    uint32_t parcom = dbBuildParcom(name, capL, capN, res);
    if (parcom == db0Parcom) utError("Line %d: Could not build -%s parcom.\n", (int)line, name);
    return parcom;
}

// Builds a driver from its two tables and two parcoms. The parcoms are found by name, so they must
// be built first. A duplicate driver name is skipped as in teBuildParcom.
uint32_t teBuildDriver(const char *name, double rise, double fall, const char *dTable,
                       const char *dCapParcom, const char *pTable, const char *pCapParcom, int32_t line)
{
    if (dbtDriverExists(dbqDriverName(name))) {
        utLogError("Line %d: duplicate driver -%s ..skipping.. it.\n", (int)line, name);
        return db0Driver;
    }
    // A parcom that is not found is logged and stays db0Parcom, and the driver is still built.
    uint32_t caps[2] = {db0Parcom, db0Parcom};
    const char *capNames[2] = {dCapParcom, pCapParcom};
    for (int i = 0; i < 2; i++) {
        uint32_t p = dbqParcomName(capNames[i]);
        if (dbtParcomExists(p)) caps[i] = p;
        else utLogError("Line %d: Could not find %s parcom for the %s driver.\n", (int)line, capNames[i], name);
    }
    uint32_t driver = dbBuildDriver(name, dTable, pTable, caps[0], caps[1]);
    if (driver == db0Driver) utError("Line %d: Could not build -%s driver.\n", (int)line, name);
    dbsDriverRiseStrength(driver, rise);
    dbsDriverFallStrength(driver, fall);
    return driver;
}

/* ---- adjacency records ---- */

/* The Mbund name of a bund for messages ("none" when there is none). */
static const char *teBundMbundName(uint32_t bund)
{
    if (bund == db0Bund) return "none";
    uint16_t mbund = dboMbundBund(bund);
    return mbund == db0Mbund ? "none" : dbSymText(dbgMbundNameSym(mbund));
}

// Gives db0Bund for a missing channel, so callers need only one test for a bad channel and a bad
// index.
static uint32_t teChanBund(uint16_t chan, uint16_t index)
{
    return chan == db0Chan ? db0Bund : dbqBundChanIndex(chan, index);
}

// Records that two bunds are adjacent, each given by channel and index. Returns the index of the
// entry in teTechAdjs.
uint32_t teBuildTechAdj(uint16_t chanA, uint16_t indexA, uint16_t chanB, uint16_t indexB)
{
    uint32_t a = teChanBund(chanA, indexA), b = teChanBund(chanB, indexB);
    if (a == db0Bund || b == db0Bund) {
        // The first name is copied because the second lookup in the same call could overwrite the
        // text it points to. Missing channels and bunds are shown as -1.
        std::string nameA = teBundMbundName(a);
        utError("Adjacency for <channel  %d %s> <bundle ref=%d index=%d> <mbund %s> and <channel %d %s> "
               "<bundle ref=%d index %d> <mbund %s> incorrect",
               chanA == db0Chan ? -1 : (int)dbgChanNumber(chanA),
               teOrientText(chanA == db0Chan ? 0 : dbgChanOrientation(chanA)), a == db0Bund ? -1 : (int)a,
               (int)indexA, nameA.c_str(), chanB == db0Chan ? -1 : (int)dbgChanNumber(chanB),
               teOrientText(chanB == db0Chan ? 0 : dbgChanOrientation(chanB)), b == db0Bund ? -1 : (int)b,
               (int)indexB, teBundMbundName(b));
    }
    if (teInfo.TechAdjCount >= 0xFFFFFFFEu) utError("tecTechAdj: too many adjacencies.");
    uint32_t e = teTakeEntry(teTechAdjs, teInfo.TechAdjCount, teInfo.TechAdjCapacity, 200, "teAllocTechAdjs",
                             "TE0102: Out of memory", "of adjacencies");
    teTechAdjs[e] = {a, b};
    return e;
}

// Same lookup as teBuildTechAdj, but the pair goes to the separate table of exceptions.
uint32_t teBuildExcpAdj(uint16_t chanA, uint16_t indexA, uint16_t chanB, uint16_t indexB)
{
    uint32_t a = teChanBund(chanA, indexA), b = teChanBund(chanB, indexB);
    if (a == db0Bund || b == db0Bund)
        utError("Adjacency for channel %d %s bundle %d channel %d %s bundle %d incorrect",
               chanA == db0Chan ? -1 : (int)dbgChanNumber(chanA),
               teOrientText(chanA == db0Chan ? 0 : dbgChanOrientation(chanA)), (int)indexA,
               chanB == db0Chan ? -1 : (int)dbgChanNumber(chanB),
               teOrientText(chanB == db0Chan ? 0 : dbgChanOrientation(chanB)), (int)indexB);
    uint32_t e = teTakeEntry(teExcpAdjs, teInfo.ExcpAdjCount, teInfo.ExcpAdjCapacity, 200, "teAllocExcpAdjs",
                             "TE0102: Out of memory", "of exception adjacencies");
    teExcpAdjs[e] = {a, b};
    return e;
}

// Records an adjacency between wire types rather than single bunds. Type 0 stands for an unknown
// type; the two names serve only the error text.
uint32_t teBuildMadj(uint32_t wireType1, uint32_t wireType2, const char *name1, const char *name2)
{
    if (wireType1 == 0) utError("Wire type %s unknown", name1);
    if (wireType2 == 0) utError("Wire type %s unknown", name2);
    uint32_t e = teTakeEntry(teMadjs, teInfo.MadjCount, teInfo.MadjCapacity, 200, "teAllocMadjs",
                             "TE0102: Out of memory", "of wire-type adjacencies");
    teMadjs[e] = {wireType1, wireType2};
    return e;
}

/* The channel of the number, reported when missing. */
static uint16_t teConChan(uint16_t number, uint32_t orient)
{
    uint16_t chan = dbqChanNumberOrient(number, (uint8_t)orient);
    if (chan == db0Chan) teParseError("Undefined channel: %d%s", (int)number, orient == 2 ? "H" : "V");
    return chan;
}

/* The channel's bund at the index, reported when missing. */
static uint32_t teConBund(uint16_t chan, uint16_t number, uint16_t index, uint32_t orient)
{
    uint32_t bund = dbqBundChanIndex(chan, index);
    if (bund == db0Bund)
        teParseError("Bundle %d not defined in channel: %d%s", (int)index, (int)number, orient == 2 ? "H" : "V");
    return bund;
}

// Connects every bund chosen by the A sets with every bund chosen by the B sets. Two channels with
// three indexes on side A and one channel with four on side B give 6 times 4, or 24 entries. Each
// entry carries the same reverse value.
void teBuildTechCons(uint16_t setA, uint32_t orientA, uint16_t indexSetA, uint16_t setB, uint32_t orientB,
                     uint16_t indexSetB, uint8_t reverse)
{
    const teSet &sa = teSets[setA], &ia = teSets[indexSetA], &sb = teSets[setB], &ib = teSets[indexSetB];
    for (uint16_t a = 0; a < sa.count; a++) {
        uint16_t chanA = teConChan(sa.values[a], orientA);
        // A missing channel or bund drops only its own combinations, and the rest are still built.
        // The B side is looked up anew for each A bund, so one missing B channel is reported once
        // per A bund.
        if (chanA == db0Chan) continue;
        for (uint16_t i = 0; i < ia.count; i++) {
            uint32_t bundA = teConBund(chanA, sa.values[a], ia.values[i], orientA);
            if (bundA == db0Bund) continue;
            for (uint16_t b = 0; b < sb.count; b++) {
                uint16_t chanB = teConChan(sb.values[b], orientB);
                if (chanB == db0Chan) continue;
                for (uint16_t j = 0; j < ib.count; j++) {
                    uint32_t bundB = teConBund(chanB, sb.values[b], ib.values[j], orientB);
                    if (bundB == db0Bund) continue;
                    if (teInfo.TechConCount >= 0xFFFFFFFEu) utError("tecTechCon: too many connections.");
                    uint32_t e = teTakeEntry(teTechCons, teInfo.TechConCount, teInfo.TechConCapacity, 200,
                                             "teAllocTechCons", "TE0102: Out of memory", "of connections");
                    teTechCons[e] = {bundA, bundB, reverse};
                }
            }
        }
    }
}

/* ---- clock networks ---- */

uint32_t teBuildClockNet(const char *cellName, const char *pllName, const char *muxName, uint16_t secondCell,
                         uint16_t secondMport, uint16_t chan, uint16_t track, const uint16_t values[10])
{
    uint16_t cell = cellName && *cellName ? dbqCellName(cellName) : db0Cell;
    if (cell == db0Cell) utError("Unknown cell %s for driving clock cell", cellName ? cellName : "");
    uint16_t pll = db0Cell, mux = db0Cell;
    if (pllName && *pllName) {
        pll = dbqCellName(pllName);
        if (pll == db0Cell) teParseError("Unknown PLL cell %s", pllName);
    }
    if (muxName && *muxName) mux = dbqCellName(muxName);
    if (dbgPartFamilyType(dbPart) == 1 && mux == db0Cell)
        utError("Unknown mux cell %s for clock network", muxName ? muxName : "");
    // This table has to be allocated beforehand with teAllocCNDescs; a null pointer ends the run
    // here.
    if (!teCNDescs) utExit("teAllocCNDescs");
    uint32_t e = teTakeEntry(teCNDescs, teInfo.CNDescCount, teInfo.CNDescCapacity, 5, "teAllocCNDescs",
                             "TE0101: Out of memory", "of clock networks");
    // The wire is still db0Wire. Channel, track and second port are kept in the entry, and
    // teLinkCNDescs resolves them later.
    uint32_t cnd = dbBuildCNDesc(cell, pll, mux, db0Wire, values[0], values[1], values[2], values[3], values[4],
                                 values[5], values[6], values[7], values[8], values[9]);
    teCNDescs[e] = {chan, track, cnd, secondCell, secondMport};
    return cnd;
}

// Second step of teBuildClockNet: finds the HSCK wire and the second port of each network. It
// needs the tracks, wires and ports to be in place. A network without a channel gets no wire but
// can still get its second port.
void teLinkCNDescs(void)
{
    for (uint16_t i = 0; i < teInfo.CNDescCount; i++) {
        const teCNDescEntry &e = teCNDescs[i];
        uint32_t wire = db0Wire;
        if (e.chan != db0Chan) {
            uint16_t track = dbqTrackChanIndex(e.chan, e.track);
            // On family 1 the wire is the one at the mux cell's port of type 197, and it must lie
            // on the named track.
            if (dbgPartFamilyType(dbPart) == 1) {
                if (track != db0Track) {
                    uint16_t mux = dboMuxCellCNDesc(e.cndesc);
                    uint32_t port = mux == db0Cell ? db0Port : dbqCellPortOfType(mux, 197);
                    wire = port == db0Port ? db0Wire : dboWirePort(port);
                    if (wire == db0Wire) teParseError("Mux cell of clock network %u has no HSCK port wire", (unsigned)i);
                    else if (dboTrackWire(wire) != track) utError("TE0013: HSCK mux not connected to HSCK track.");
                }
            } else if (track != db0Track) {
                // On the other families it is the wire at the middle logic column: with 24
                // columns, index 12.
                wire = dbqWireTrackIndex(track, (uint16_t)(dbgPartNumLCol(dbPart) / 2));
            }
            /* a network that names a driver track must reach a wire on it; forms 1 to 3 name none, and
               their network has no HSCK wire */
            if (e.track != 0xFFFF && (track == db0Track || wire == db0Wire)) {
                uint16_t cell = dboICellCNDesc(e.cndesc);
                utError("Clock network of cell %s has no HSCK wire on track %u of channel %u",
                        cell == db0Cell ? "none" : dbSymText(dbgCellNameSym(cell)), (unsigned)e.track,
                        (unsigned)dbgChanNumber(e.chan));
            }
        }
        if (wire != db0Wire) dbiCNDescHSCKWire(e.cndesc, wire);
        if (e.secondCell != db0Cell) dbsCNDescoSecondPort(e.cndesc, dbqCellMportPort(e.secondCell, e.secondMport));
    }
}

/* ---- IO banks and PLL groups ---- */

uint32_t teBuildIOBank(uint32_t bank, const char *name, uint16_t padSet)
{
    if (bank == db0IOBank) bank = dbcIOBank();
    dbsIOBankNameSym(bank, dbBuildSym(name));
    uint32_t bidir = dbqMcellTypeName("BIDIR"), ioControl = dbqMcellTypeName("IOCONTROL");
    const teSet &set = teSets[padSet];
    for (uint16_t i = 0; i < set.count; i++) {
        for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
            // Cells already in this bank are passed over, so a repeated pad number, or a second
            // call with the same set, does not insert them twice.
            if (dbgCellPadNumber(cell) != set.values[i] || dboIOBankCell(cell) == bank) continue;
            uint16_t mcell = dboMcellCell(cell);
            uint32_t type = mcell == db0Mcell ? 0 : dbgMcellType(mcell);
            bool io = mcell != db0Mcell && dbgMcellIsIO(mcell);
            // A cell must be an IO cell or a VCCIO cell. Of the IO cells only the types BIDIR and
            // IOCONTROL join, while a VCCIO cell joins whatever its type.
            if (!io && !dbgCellIsVccIO(cell)) continue;
            if (type == bidir || type == ioControl || dbgCellIsVccIO(cell)) dbiIOBankCell(bank, cell);
        }
    }
    return bank;
}

void teClearVrefSlots(void)
{
    for (int i = 0; i < TE_VREF_SLOTS; i++) teVrefBank[i] = teVrefBund[i] = TE_NONE32;
    teVrefCount = 0;
}

// Notes a bank and its bund for teSetIOBankVrefs. When all slots are taken the pair is reported
// and dropped, and the caller gets false.
bool teAddVrefSlot(uint32_t bank, uint32_t bund)
{
    if (teVrefCount >= TE_VREF_SLOTS) {
        teParseError("More than %u IO banks", TE_VREF_SLOTS);
        return false;
    }
    teVrefBank[teVrefCount] = bank;
    teVrefBund[teVrefCount] = bund;
    teVrefCount++;
    return true;
}

// Gives each noted bank the wire of its Vref-enable bund. The bund may hold one wire at most, as
// the bank has room for just one; a bund without wires sets db0Wire. The bund's wires must be
// built before this runs.
void teSetIOBankVrefs(void)
{
    for (int i = 0; i < TE_VREF_SLOTS; i++) {
        if (teVrefBank[i] == TE_NONE32) continue;
        uint32_t bund = teVrefBund[i];
        if (bund == TE_NONE32 || bund == db0Bund) utError("IO Bank without a Vref enable.");
        uint32_t wire = dbfBundWire(bund);
        if (wire != db0Wire && dbnBundWire(wire) != db0Wire) utError("IO Bank Vref enable bundle has more than one wire.");
        dbsIOBankVref(teVrefBank[i], wire);
    }
}

// Groups up to six cells; db0Cell entries are skipped. If all six are empty no group is created
// and db0PLLGroup is returned, so an empty group never appears.
uint32_t teBuildPLLGroup(const uint16_t cells[6])
{
    bool any = false;
    for (int i = 0; i < 6; i++) any = any || cells[i] != db0Cell;
    if (!any) return db0PLLGroup;
    uint32_t group = dbcPLLGroup();
    for (int i = 0; i < 6; i++)
        if (cells[i] != db0Cell) dbiPLLGroupCell(group, cells[i]);
    return group;
}

/* ---- embedded-block options ---- */

uint16_t teBuildZebOpt(const char *name, uint32_t length, uint16_t high, uint16_t low, const char *value,
                       bool visible)
{
    uint16_t opt = dbBuildStringOpt(DB_TOOL_SEQUENCER, name, value, 0);
    if (opt == db0Opt) return db0Opt;
    uint32_t info = dbcOInfo(length);
    dbsOInfoMaxLen(info, length);
    dbsOInfoVisible(info, visible);
    if (high == TE_NONE16 && low == TE_NONE16) {
        dbsOInfoMaxIndex(info, (uint16_t)(length - 1));
        dbsOInfoMinIndex(info, 0);
    } else if (high == TE_NONE16 || low == TE_NONE16) {
        utError("Error in Option  %s definition only one index specified", name);
    } else {
        dbsOInfoMaxIndex(info, high);
        dbsOInfoMinIndex(info, low);
    }
    dbsOInfoIsZEB(info, true);
    dbiOptOInfo(opt, info);
    return opt;
}

/* The option whose bit array holds the wire, none when no option does. */
static uint16_t teOptOfWire(uint32_t wire)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    if (tool == db0Tool) return db0Opt;
    for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) {
        uint32_t info = dbfOptOInfo(o);
        if (info == db0OInfo) continue;
        for (uint32_t i = 0; i < dbgOInfosWire_(info); i++)
            if (dbxOInfoWire(info, i) == wire) return o;
    }
    return db0Opt;
}

// Assigns a wire to one bit of an option. The wire is found by track and index in the last
// horizontal channel. Each check reports its own error and returns, so the option changes only
// when all of them pass.
void teSetOptWire(uint16_t opt, uint16_t trackIndex, uint16_t wireIndex, uint16_t bit)
{
    uint32_t info = opt == db0Opt ? db0OInfo : dbfOptOInfo(opt);
    if (info == db0OInfo) {
        teParseError("No option to take the wire of bit %u", (unsigned)bit);
        return;
    }
    const char *name = dbSymText(dbgOptNameSym(opt));
    // Bits count from 0, so an option of length 8 takes bits 0 to 7.
    if (bit >= dbgOInfoMaxLen(info)) {
        teParseError("Option %s has %u bits: no bit %u for a wire", name, (unsigned)dbgOInfoMaxLen(info),
                     (unsigned)bit);
        return;
    }
    // Channel numbers start at 0, so the last one is the count less one. With no channels this
    // wraps to 65535, but the next line then skips the lookup.
    uint16_t number = (uint16_t)(dbgPartNumHChan(dbPart) - 1);
    uint16_t chan = dbgPartNumHChan(dbPart) == 0 ? db0Chan : dbqChanNumberOrient(number, 2);
    if (chan == db0Chan) {
        teParseError("No last horizontal channel for the wires of option %s", name);
        return;
    }
    uint16_t track = dbqTrackChanIndex(chan, trackIndex);
    if (track == db0Track) {
        teParseError("No track %u in horizontal channel %u for option %s", (unsigned)trackIndex, (unsigned)number,
                     name);
        return;
    }
    uint32_t wire = dbqWireTrackIndex(track, wireIndex);
    if (wire == db0Wire) {
        teParseError("No wire at index %u of track %u for option %s", (unsigned)wireIndex, (unsigned)trackIndex,
                     name);
        return;
    }
    // A wire may carry one bit only. This also refuses a wire that the same option already holds,
    // even for the same bit.
    uint16_t holder = teOptOfWire(wire);
    if (holder != db0Opt) {
        teParseError("The wire at index %u of track %u for option %s carries a bit of option %s already",
                     (unsigned)wireIndex, (unsigned)trackIndex, name, dbSymText(dbgOptNameSym(holder)));
        return;
    }
    dbiOInfoWire(info, bit, wire);
}
