/*
** sqlegorder.cpp -- the first family's geometric order of the logic-cell
** port links and the supply-line links, with the port regions of the
** multi-bit orders (sqlegseq.h).
*/
#include <initializer_list>
#include <vector>

#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"
#include "sq/sqlegseq.h"

/* Each region keeps a list of its own, so a full region never spills into the next. */
static std::vector<std::vector<uint32_t>> sqlRegionPorts;

uint16_t sqlNumPortRegions(void)
{
    switch (sqlPartType()) {
    case 5: return 2;
    case 6: return 4;
    case 7: return 16;
    default: return 0;
    }
}

uint32_t sqlRegionPort(uint16_t region, uint16_t i)
{
    if (region >= sqlRegionPorts.size() || i >= sqlRegionPorts[region].size()) return SQL_NONE;
    return sqlRegionPorts[region][i];
}

/* ---- cells and ports ---- */

/* The cell at row and column, none outside the part's logic array (a small part's fixed columns). */
static uint16_t cellAt(uint32_t row, uint32_t col)
{
    // Rows and columns count from 1, the table from 0 and row by row: with 24 columns, row 2,
    // column 3 is entry 1 * 24 + 2 = 26. Callers may ask beyond the array, since firstPort gives
    // db0Cell an empty port list.
    if (!dbIndexedLCells || row < 1 || col < 1 || row > sqlNumLRow() || col > sqlNumLCol()) return db0Cell;
    return dbIndexedLCells[(row - 1) * sqlNumLCol() + (col - 1)];
}

static uint32_t firstPort(uint16_t cell) { return cell != db0Cell ? dbfCellPort(cell) : db0Port; }

/* Vertical channel j, none beyond the part's channels. */
static uint16_t vchan(uint32_t j)
{
    // Unlike in cellAt, j is the table index without subtracting 1, so the channel of column j is
    // entry j.
    return dbIndexedVChans && j < dbgCurrentPartValue(dbgPartNumVChan) ? dbIndexedVChans[j] : db0Chan;
}

static uint32_t portRoute(uint32_t port)
{
    uint32_t wire = port != db0Port ? dboWirePort(port) : db0Wire;
    return wire != db0Wire ? dbfWireRoute(wire) : db0Route;
}

/* The only link of a port's route, none when it has none; a second one ends the program with the text. */
static uint32_t portLink(uint32_t port, const char *twoLinks)
{
    uint32_t route = portRoute(port);
    uint32_t link = route != db0Route ? dbfRouteLink(route) : db0Link;
    // The orders place one link per port, so a second link on the route would drop out of the list
    // unnoticed; hence the exit.
    if (link != db0Link && dbnRouteLink(route, link) != db0Link) utExit("%s", twoLinks);
    return link;
}

/* Links placed by the geometric and IO supply steps of one ordering. */
static std::vector<uint8_t> sqlPlaced;

// Must run at the start of an ordering: a mark left from an earlier one would keep that link out
// of the new list.
void sqlForgetPlacedLinks(void) { sqlPlaced.assign(dbMainBlock.LinkAllocated, 0); }

bool sqlPlaceLinkOnce(uint32_t link)
{
    if (link >= sqlPlaced.size()) sqlPlaced.resize((size_t)link + 1, 0);
    if (sqlPlaced[link]) return false;
    sqlPlaced[link] = 1;
    return true;
}

/* A link met twice (one joining two ports) is placed once: appending it again would close the list on itself. */
static bool appendLink(SqLinkList &list, uint32_t link, uint8_t pairMark, uint16_t numMultiBit)
{
    // The marks are written after this test, so a link offered again keeps the pair mark and bit
    // count of its first place.
    if (!sqlPlaceLinkOnce(link)) return false;
    dbsLinkHasLinkPair(link, pairMark);
    dbsLinkNumMultiBit(link, numMultiBit);
    sqAppendLink(link, list);
    return true;
}

/* Appends the port's link with the pair mark; false when the port adds nothing. */
static bool addPortLink(SqLinkList &list, uint32_t port, uint8_t pairMark)
{
    uint32_t link = portLink(port, "sequLCellLinks: two links one port route");
    return link != db0Link && appendLink(list, link, pairMark, 0);
}

// The test against db0Net keeps a port without a net from matching a supply net that is itself
// db0Net.
static bool isSupplyNet(uint32_t net)
{
    return net != db0Net && (net == dbgDesignNetVcc(dbDesign) || net == dbgDesignNetGnd(dbDesign));
}

// The direction comes from the LK_INPUT flag of the port's link, so the legacy link array must
// exist. A port without a link gives false and is grouped with the outputs by portQualifies.
static bool portIsInput(uint32_t port)
{
    uint32_t link = portLink(port, "sequLCellLinks: two links one port route");
    return link != db0Link && (sqLegacy.Links[link].Flags & LK_INPUT);
}

void sequLCellLinks(SqLinkList &list, uint16_t cell)
{
    for (uint32_t port = firstPort(cell); port != db0Port; port = dbnCellPort(port))
        if (portRoute(port) != db0Route) addPortLink(list, port, 0);
}

void changeMethodToBoth(uint16_t cell)
{
    for (uint32_t port = firstPort(cell); port != db0Port; port = dbnCellPort(port)) {
        uint32_t mport = dboMportPort(port);
        if (mport == db0Mport || dbgMportDirection(mport) != 2 || portRoute(port) == db0Route) continue;
        uint32_t link = portLink(port, "changeMethodToBoth: two links one port route");
        if (link != db0Link) dbsLinkMethod(link, 3);
    }
}

/* ---- supply-line links ---- */

/* The links of the route whose other route lies on an HSHIFT wire. */
static void appendShiftLinks(SqLinkList &list, uint32_t route)
{
    if (route == db0Route) return;
    // The route can be either parent of a link, so the far end is the parent that is not this
    // route.
    for (uint32_t link = dbfRouteLink(route); link != db0Link; link = dbnRouteLink(route, link)) {
        uint32_t r1 = dboParent1RouteChild1Link(link);
        uint32_t other = r1 == route ? dboParent2RouteChild2Link(link) : r1;
        if (sqlCorrWireType(sqlRouteWire(other)) == DB_WIRE_HSHIFT) appendLink(list, link, 0, 0);
    }
}

static uint32_t bundRoute(uint32_t bund) { return bund != db0Bund ? dbfBundRoute(bund) : db0Route; }

// If a channel has several corridors of one type, the last one met is used; the VCC links are
// placed before the ground links.
void sequChanSupplyLinks(SqLinkList &list, uint16_t chan)
{
    uint16_t vcc = db0Corr, gnd = db0Corr;
    for (uint16_t corr = chan != db0Chan ? dbfChanCorr(chan) : db0Corr; corr != db0Corr; corr = dbnChanCorr(corr)) {
        if (dbgCorrWireType(corr) == DB_WIRE_VVCC) vcc = corr;
        if (dbgCorrWireType(corr) == DB_WIRE_VGND) gnd = corr;
    }
    /* a channel without a supply corridor gives no route */
    for (uint16_t corr : {vcc, gnd})
        if (corr != db0Corr) appendShiftLinks(list, bundRoute(dbfCorrBund(corr)));
}

// Two supply bundles of each kind are required here. The first one met is kept, the last is
// overwritten by every later one: VCC bundles A, B, C give A and C. With a single bundle the last
// stays db0Bund and the function exits, as it does for db0Chan.
void sequChanSupplyLinks8KB(SqLinkList &list, uint16_t chan)
{
    uint32_t firstVcc = db0Bund, lastVcc = db0Bund, firstGnd = db0Bund, lastGnd = db0Bund;
    for (uint32_t b = chan != db0Chan ? dbfChanBund(chan) : db0Bund; b != db0Bund; b = dbnChanBund(b)) {
        uint16_t mb = dboMbundBund(b);
        uint32_t type = mb != db0Mbund ? dbgMbundWireType(mb) : 0;
        uint32_t *first = type == DB_WIRE_VVCC ? &firstVcc : type == DB_WIRE_VGND ? &firstGnd : nullptr;
        uint32_t *last = type == DB_WIRE_VVCC ? &lastVcc : &lastGnd;
        if (!first) continue;
        if (*first == db0Bund) *first = b;
        else *last = b;
    }
    uint32_t routes[4] = {bundRoute(firstVcc), bundRoute(lastVcc), bundRoute(firstGnd), bundRoute(lastGnd)};
    for (uint32_t r : routes)
        if (r == db0Route) utExit("findSupplyRoutes8KB: Not enough power routes in channel");
    for (uint32_t r : routes) appendShiftLinks(list, r);
}

/* ---- port regions ---- */

/* A port of the cell qualifies for the sort type: its wire routed, by its net, criticality and direction. */
static bool portQualifies(uint32_t port, uint16_t sortType)
{
    // Sort type 1 takes critical outputs, 2 other outputs, 3 non-critical inputs, 4 critical
    // inputs, 5 supply ports. The classes do not overlap, so running several types over a cell
    // stores no port twice. A signal port without a link falls under 2.
    if (portRoute(port) == db0Route) return false;
    uint32_t net = dboNetPort(port);
    if (sortType == 5) return isSupplyNet(net);
    if (net == db0Net || isSupplyNet(net)) return false;
    uint32_t link = portLink(port, "sequLCellLinks: two links one port route");
    bool critical = link != db0Link && dbgLinkCritical(link);
    bool input = portIsInput(port);
    switch (sortType) {
    case 1: return critical && !input;
    case 2: return !critical && !input;
    case 3: return !critical && input;
    default: return critical && input;
    }
}

// The list and sqlPortRegions[region].count must grow together, because the interleaving functions
// use the count as the bound for sqlRegionPort. sqlBeginPortRegions must have made the list first.
void addRegionPort(uint16_t cell, uint16_t sortType, uint16_t region)
{
    if (sortType < 1 || sortType > 5) utExit("addRegionPort: Incorrect sortPortType");
    if (region >= sqlRegionPorts.size()) utExit("Region limit reached. Cannot create more regions");
    for (uint32_t port = firstPort(cell); port != db0Port; port = dbnCellPort(port)) {
        if (!portQualifies(port, sortType)) continue;
        sqlRegionPorts[region].push_back(port);
        sqlPortRegions[region].count++;
    }
}

/* Fills the region column by column with the sort types in the order given. */
static void sortRegion(uint16_t c0, uint16_t r0, uint16_t c1, uint16_t r1, uint16_t region,
                       std::initializer_list<uint16_t> sortTypes, const char *badRegion)
{
    if (region >= sqlNumPortRegions()) utExit("Region limit reached. Cannot create more regions");
    int step;
    // Columns may run either way, rows only upwards, and a region needs at least two of both: 6,
    // 1, 1, 8 walks columns 6 down to 1 over rows 1 to 8.
    if (c0 < c1 && r0 < r1) step = 1;
    else if (c0 > c1 && r0 < r1) step = -1;
    else utExit("%s", badRegion);
    for (int c = c0;; c += step) {
        // One sort type covers all rows of the column before the next type starts, so critical
        // ports lead within their column, not within the whole region.
        for (uint16_t sortType : sortTypes)
            for (uint16_t r = r0; r <= r1; r++) addRegionPort(cellAt(r, (uint32_t)c), sortType, region);
        if (c == c1) break;
    }
}

void sortLogicOutputLinks(uint16_t c0, uint16_t r0, uint16_t c1, uint16_t r1, uint16_t region)
{
    sortRegion(c0, r0, c1, r1, region, {1, 2}, "sortLogicOutputLinks:  Cannot build given region");
}

void sortLogicInputAndDefaultLinks(uint16_t c0, uint16_t r0, uint16_t c1, uint16_t r1, uint16_t region)
{
    sortRegion(c0, r0, c1, r1, region, {4, 3, 5}, "sortLogicInputAndDefaultLinks:  Cannot build given region");
}

// Pairs the regions by position in their lists, not by row or column. The mark on a link ties it
// to the link just before it: with counts 3 and 5, the first three links of b get 1 and its last
// two 0, as a has run out.
void interleaveRegions(SqLinkList &list, uint16_t a, uint16_t b)
{
    uint16_t ca = sqlPortRegions[a].count, cb = sqlPortRegions[b].count;
    uint16_t m = ca > cb ? ca : cb;
    uint8_t pairMark = 1;
    for (uint16_t i = 0; i < m; i++) {
        if (i < ca) addPortLink(list, sqlRegionPort(a, i), 0);
        else pairMark = 0;
        if (i < cb) addPortLink(list, sqlRegionPort(b, i), pairMark);
    }
}

// The i-th ports of the regions form one set, whose first link carries the number of further bits.
// When every port yields a link, counts 5, 5, 3 and 2 give sets of 4, 4, 3, 2 and 2 bits, led by
// links with 3, 3, 2, 1 and 1.
void addPortSequence(SqLinkList &list, uint16_t a, uint16_t b, uint16_t c, uint16_t d)
{
    const uint16_t regions[4] = {a, b, c, d};
    bool active[4] = {true, true, true, true};
    uint16_t bits = 4, m = 0;
    for (uint16_t r : regions)
        if (sqlPortRegions[r].count > m) m = sqlPortRegions[r].count;
    for (uint16_t i = 0; i < m; i++) {
        // Exhausted regions leave before the set size is used. bits stays above 0, because the
        // longest region is active for every i below m.
        for (int k = 0; k < 4; k++)
            if (active[k] && sqlPortRegions[regions[k]].count <= i) {
                active[k] = false;
                bits--;
            }
        if (bits == 0) utExit("addPortSequence: multiLinks = 0");
        bool first = true;
        for (int k = 0; k < 4; k++) {
            if (!active[k]) continue;
            uint32_t link = portLink(sqlRegionPort(regions[k], i), "sequLCellLinks8k: two links one port route");
            if (link != db0Link && appendLink(list, link, 0, first ? (uint16_t)(bits - 1) : 0)) first = false;
        }
    }
}

/* ---- cell pairs ---- */

static bool isDefaultPort(uint32_t port)
{
    return portRoute(port) != db0Route && isSupplyNet(dboNetPort(port));
}

// Outputs pass neither this test nor isDefaultPort, so the paired orders have to place them
// through the regions beforehand.
static bool isInputPort(uint32_t port)
{
    uint32_t net = dboNetPort(port);
    return portRoute(port) != db0Route && net != db0Net && !isSupplyNet(net) && portIsInput(port);
}

/* The next port of the list from the port on (itself included) that passes the test, none at the end. */
static uint32_t nextPort(uint32_t port, bool (*test)(uint32_t))
{
    while (port != db0Port && !test(port)) port = dbnCellPort(port);
    return port;
}

// Two cursors walk cell B, one over its supply ports and one over its inputs, and move on as ports
// are handed out, so no port of B gets two partners.
void sequCellPairLinks(SqLinkList &list, uint16_t cellA, uint16_t cellB)
{
    uint32_t defaultB = nextPort(firstPort(cellB), isDefaultPort);
    uint32_t inputB = nextPort(firstPort(cellB), isInputPort);
    auto partnerOf = [&](uint32_t port) {
        if (portRoute(port) == db0Route) utExit("unconnected port");
        uint32_t partner;
        // A port takes a partner of its own kind while there is one, then one of the other kind.
        // Inputs a1, a2 and supply s1 in A against input b1 and supplies t1, t2 in B give a1 with
        // b1, a2 with t1, s1 with t2.
        if ((!isSupplyNet(dboNetPort(port)) || defaultB == db0Port) && inputB != db0Port) {
            partner = inputB;
            inputB = nextPort(dbnCellPort(inputB), isInputPort);
        } else {
            partner = defaultB;
            if (defaultB != db0Port) defaultB = nextPort(dbnCellPort(defaultB), isDefaultPort);
        }
        return partner;
    };
    for (bool (*kind)(uint32_t) : {isInputPort, isDefaultPort})
        for (uint32_t port = nextPort(firstPort(cellA), kind); port != db0Port;
             port = nextPort(dbnCellPort(port), kind)) {
            uint32_t partner = partnerOf(port);
            if (addPortLink(list, port, 0) && partner != db0Port) addPortLink(list, partner, 1);
        }
    // Ports of B that the cursors have not reached go in unpaired; without a cell A that is all
    // its inputs and supply ports.
    for (uint32_t port = defaultB; port != db0Port; port = nextPort(dbnCellPort(port), isDefaultPort))
        addPortLink(list, port, 0);
    for (uint32_t port = inputB; port != db0Port; port = nextPort(dbnCellPort(port), isInputPort))
        addPortLink(list, port, 0);
}

/* ---- the orders ---- */

/* Supply-line links of vertical channel j, then the cells of column j top to bottom. */
static void columnStep(SqLinkList &list, uint32_t j, bool bothAtColumn5)
{
    if (sqlPartType() == 7) sequChanSupplyLinks8KB(list, vchan(j));
    else sequChanSupplyLinks(list, vchan(j));
    for (uint32_t r = 1; r <= sqlNumLRow(); r++) {
        uint16_t cell = cellAt(r, j);
        if (bothAtColumn5 && j == 5) changeMethodToBoth(cell);
        sequLCellLinks(list, cell);
    }
}

/* Column steps from c0 to c1 (either way). */
static void columnRun(SqLinkList &list, int c0, int c1, bool bothAtColumn5 = false)
{
    int step = c0 <= c1 ? 1 : -1;
    for (int c = c0; c >= 1 && (uint32_t)c <= sqlNumLCol(); c += step) {
        columnStep(list, (uint32_t)c, bothAtColumn5);
        if (c == c1) break;
    }
}

// Adds no supply-line links; the caller has to place those itself.
static void cellsOfColumns(SqLinkList &list, int c0, int c1)
{
    int step = c0 <= c1 ? 1 : -1;
    for (int c = c0;; c += step) {
        for (uint32_t r = 1; r <= sqlNumLRow(); r++) sequLCellLinks(list, cellAt(r, (uint32_t)c));
        if (c == c1) break;
    }
}

static void cellPairsOfColumns(SqLinkList &list, uint32_t cL, uint32_t cR)
{
    for (uint32_t r = 1; r <= sqlNumLRow(); r++) sequCellPairLinks(list, cellAt(r, cL), cellAt(r, cR));
}

/* Regions of part type 7: first column, first row, last column, last row. */
static const uint16_t sqlRegions8KB[16][4] = {
    {6, 1, 1, 8},    {7, 17, 12, 24}, {18, 1, 14, 8},   {19, 17, 24, 24}, {6, 9, 1, 16},   {7, 25, 12, 32},
    {18, 9, 14, 16}, {19, 25, 24, 32}, {6, 17, 1, 24},  {7, 1, 12, 8},    {18, 17, 14, 24}, {19, 1, 24, 8},
    {6, 25, 1, 32},  {7, 9, 12, 16},  {18, 25, 14, 32}, {19, 9, 24, 16}};

static void pairedOrder5(SqLinkList &list)
{
    // Outputs of the whole array come first, left half paired with right half; inputs and supply
    // ports follow from the middle outwards. With 16 columns the pairs are 8 and 9, 7 and 10, down
    // to 1 and 16.
    int K = (int)sqlNumLCol(), half = K / 2;
    uint16_t R = (uint16_t)sqlNumLRow();
    sortLogicOutputLinks((uint16_t)half, 1, 1, R, 0);
    sortLogicOutputLinks((uint16_t)(half + 1), 1, (uint16_t)K, R, 1);
    interleaveRegions(list, 0, 1);
    for (int cL = half, cR = half + 1; cL >= 1; cL--, cR++) {
        sequChanSupplyLinks(list, vchan((uint32_t)cL));
        sequChanSupplyLinks(list, vchan((uint32_t)cR));
        cellPairsOfColumns(list, (uint32_t)cL, (uint32_t)cR);
    }
}

static void pairedOrder6(SqLinkList &list)
{
    int half = (int)sqlNumLCol() / 2;
    for (int cL = half, cR = half + 1; cL >= 1; cL--, cR++) {
        sequChanSupplyLinks(list, vchan((uint32_t)cL));
        sequChanSupplyLinks(list, vchan((uint32_t)cR));
    }
    // The bounds are fixed for 16 columns and 24 rows. A column is paired with the one 8 to its
    // right: 5 with 13 up to 8 with 16, then 4 with 12 down to 1 with 9.
    sortLogicOutputLinks(5, 1, 8, 24, 0);
    sortLogicOutputLinks(13, 1, 16, 24, 1);
    sortLogicOutputLinks(4, 1, 1, 24, 2);
    sortLogicOutputLinks(12, 1, 9, 24, 3);
    interleaveRegions(list, 0, 1);
    for (uint32_t c = 5; c <= 8; c++) cellPairsOfColumns(list, c, c + 8);
    interleaveRegions(list, 2, 3);
    for (uint32_t c = 4; c >= 1; c--) cellPairsOfColumns(list, c, c + 8);
}

static void fourBitOrder7(SqLinkList &list)
{
    int K = (int)sqlNumLCol();
    // With 24 columns the steps take channels 6, 7, 18, 19, then 5, 8, 17, 20, and finally 1, 12,
    // 13, 24, so each channel comes once.
    for (int q1 = K / 4, q2 = q1 + 1, q3 = 3 * K / 4, q4 = q3 + 1; q1 >= 1; q1--, q2++, q3--, q4++)
        for (int c : {q1, q2, q3, q4}) sequChanSupplyLinks8KB(list, vchan((uint32_t)c));
    // Outputs of all regions are stored before the inputs, so they lead every region's list and
    // the sets built from it.
    for (uint16_t r = 0; r < 16; r++) {
        const uint16_t *g = sqlRegions8KB[r];
        sortLogicOutputLinks(g[0], g[1], g[2], g[3], r);
    }
    for (uint16_t r = 0; r < 16; r++) {
        const uint16_t *g = sqlRegions8KB[r];
        sortLogicInputAndDefaultLinks(g[0], g[1], g[2], g[3], r);
    }
    // Four consecutive rows of sqlRegions8KB form a group, so moving a row to another group
    // changes which cells share a set.
    for (uint16_t a = 0; a < 16; a += 4)
        addPortSequence(list, a, (uint16_t)(a + 1), (uint16_t)(a + 2), (uint16_t)(a + 3));
    // No region covers column 13, as those starting at column 18 stop at 14, so its links are
    // placed singly here.
    cellsOfColumns(list, 13, 13);
}

// Must precede every region or placement step of an ordering; region numbers beyond the part
// type's count get no list and are refused.
void sqlBeginPortRegions(void)
{
    sqlForgetPlacedLinks();
    for (sqlPortRegion &r : sqlPortRegions) r = sqlPortRegion{0, 0};
    sqlRegionPorts.assign(sqlNumPortRegions(), {});
}

// The table of placed links stays, because appendIoSupplyLinks runs later in the same ordering and
// must not repeat a link.
void sqlEndPortRegions(void)
{
    sqlRegionPorts.clear();
    for (sqlPortRegion &r : sqlPortRegions) r.count = 0;
}

void sequLogicLinks(SqLinkList &list)
{
    sqlBeginPortRegions();
    int K = (int)sqlNumLCol(), half = K / 2, quarter = K / 4;
    switch (sqlPartType()) {
    case 2:
    case 3:
        columnRun(list, half + 1, K, sqlPartType() == 3);
        columnRun(list, half, 1, sqlPartType() == 3);
        break;
    case 5:
        if (sqlMultiBit) pairedOrder5(list);
        else {
            columnRun(list, half, 1);
            columnRun(list, half + 1, K);
        }
        break;
    case 6:
        if (sqlMultiBit) pairedOrder6(list);
        else {
            for (int c = half; c >= 1; c--) sequChanSupplyLinks(list, vchan((uint32_t)c));
            for (int c = half + 1; c <= K; c++) sequChanSupplyLinks(list, vchan((uint32_t)c));
            cellsOfColumns(list, 5, 8);
            cellsOfColumns(list, 4, 1);
            cellsOfColumns(list, 13, 16);
            cellsOfColumns(list, 12, 9);
        }
        break;
    case 7:
        if (sqlMultiBit) fourBitOrder7(list);
        else {
            // With 24 columns the runs are 6 to 1, 7 to 12, 18 to 13 and 19 to 24.
            columnRun(list, quarter, 1);
            columnRun(list, quarter + 1, half);
            columnRun(list, 3 * K / 4, half + 1);
            columnRun(list, 3 * K / 4 + 1, K);
        }
        break;
    default: utExit("sequLogicLinks");
    }
    sqlEndPortRegions();
}
