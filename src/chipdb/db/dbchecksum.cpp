/*
** dbchecksum.cpp -- the link checksum of the current design (dbchecksum.h).
*/
#include "db/dbchecksum.h"

#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"

/* The seed every form starts from; devices hold checksums made with it. */
#define DB_CHECKSUM_SEED 42

/* Adds one value to the running sum: plain or drawn hash. */
typedef uint32_t (*dbChecksumAddFunc)(uint16_t value);

/* Number of horizontal tracks of the design's part (0 without a part). */
static uint32_t dbChecksumNumHTrack(void)
{
    uint32_t part = dboPartDesign(dbDesign);
    return dbtPartExists(part) ? dbgPartNumHTrack(part) : 0;
}

/* The bundle of the wire; none when the wire or its bundle is missing. */
static uint32_t dbChecksumWireBund(uint32_t wire)
{
    if (!dbtWireExists(wire)) return db0Bund;
    uint32_t bund = dboBundWire(wire);
    return dbtBundExists(bund) ? bund : db0Bund;
}

/* Orientation of the wire's channel (DB_CHAN_*), 0 unknown. */
static uint32_t dbChecksumWireOrientation(uint32_t wire)
{
    uint32_t bund = dbChecksumWireBund(wire);
    if (bund == db0Bund) return 0;
    uint16_t chan = dboChanBund(bund);
    return dbtChanExists(chan) ? dbgChanOrientation(chan) : 0;
}

static uint32_t dbChecksumRouteWire(uint32_t route)
{
    return dbtRouteExists(route) ? dboWireRoute(route) : db0Wire;
}

/*
** A wire's two values: the track index (less the horizontal tracks unless
** the wire runs in a horizontal channel, or always when forced), then the
** bundle's start index.  The subtraction is on 32 bits; the hash keeps the
** low 16.  Values whose records are missing are left out.
*/
static void dbChecksumAddWire(uint32_t wire, bool alwaysSubtract, dbChecksumAddFunc add)
{
    if (!dbtWireExists(wire)) return;
    uint16_t track = dboTrackWire(wire);
    uint32_t bund = dbChecksumWireBund(wire);
    if (dbtTrackExists(track)) {
        uint32_t t = dbgTrackIndex(track);
        if (alwaysSubtract || dbChecksumWireOrientation(wire) != DB_CHAN_HORIZONTAL) t -= dbChecksumNumHTrack();
        add((uint16_t)t);
    }
    if (bund != db0Bund) add(dbgBundStartIndex(bund));
}

static void dbChecksumAddRoute(uint32_t route, dbChecksumAddFunc add)
{
    dbChecksumAddWire(dbChecksumRouteWire(route), false, add);
}

/* A clock-enable link: its clock wire's values, then Enabled as a signed byte. */
static void dbChecksumAddClockEnable(uint32_t link, dbChecksumAddFunc add)
{
    dbChecksumAddWire(dbgLinkClockWire(link), true, add);
    add((uint16_t)(int16_t)(int8_t)dbgLinkEnabled(link));
}

/* The link's two route pairs, the route of the greater bundle start first
   (route 2 first on equal starts). */
static void dbChecksumAddRoutesByStart(uint32_t link, dbChecksumAddFunc add)
{
    uint32_t r1 = dboParent1RouteChild1Link(link), r2 = dboParent2RouteChild2Link(link);
    uint32_t b1 = dbChecksumWireBund(dbChecksumRouteWire(r1));
    uint32_t b2 = dbChecksumWireBund(dbChecksumRouteWire(r2));
    uint32_t s1 = b1 != db0Bund ? dbgBundStartIndex(b1) : 0;
    uint32_t s2 = b2 != db0Bund ? dbgBundStartIndex(b2) : 0;
    if (s1 > s2) {
        dbChecksumAddRoute(r1, add);
        dbChecksumAddRoute(r2, add);
    } else {
        dbChecksumAddRoute(r2, add);
        dbChecksumAddRoute(r1, add);
    }
}

static uint16_t dbChecksumSequencerVersion(void)
{
    uint16_t tool = dbqToolOfType(DB_TOOL_SEQUENCER);
    return dbtToolExists(tool) ? dbgToolVersion(tool) : 0;
}

uint32_t dbLinkChecksumLegacyAdd(uint32_t link)
{
    if (!dbtLinkExists(link)) return utHashSum;
    if (dbgLinkIsClockEnable(link)) {
        dbChecksumAddClockEnable(link, utAddRandomHash);
        return utHashSum;
    }
    uint32_t w1 = dbChecksumRouteWire(dboParent1RouteChild1Link(link));
    uint32_t w2 = dbChecksumRouteWire(dboParent2RouteChild2Link(link));
    uint32_t o1 = dbChecksumWireOrientation(w1), o2 = dbChecksumWireOrientation(w2);
    if ((o1 == DB_CHAN_VERTICAL || o1 == DB_CHAN_HORIZONTAL) && o1 == o2) {
        /* one orientation: a link programmed with a partner hashes it first */
        uint32_t partner = dbfLinkMultiPathLink(link);
        if (dbgLinkMethod(link) != 0 && dbtLinkExists(partner))
            dbChecksumAddRoutesByStart(partner, utAddRandomHash);
        dbChecksumAddRoutesByStart(link, utAddRandomHash);
    } else if (o1 == DB_CHAN_HORIZONTAL) {
        dbChecksumAddRoute(dboParent1RouteChild1Link(link), utAddRandomHash);
        dbChecksumAddRoute(dboParent2RouteChild2Link(link), utAddRandomHash);
    } else {
        dbChecksumAddRoute(dboParent2RouteChild2Link(link), utAddRandomHash);
        dbChecksumAddRoute(dboParent1RouteChild1Link(link), utAddRandomHash);
    }
    utAddRandomHash((uint16_t)(int16_t)(int8_t)dbgLinkCritical(link));
    return utAddRandomHash(dbgLinkMethod(link));
}

/*
** The ProgLink walk stops at the end of the list, at a link id that does not
** exist, and after as many steps as there are link ids, so a damaged list
** that loops cannot hang the checksum.
*/
template <typename F>
static void dbChecksumEachProgLink(F visit)
{
    if (!dbtDesignExists(dbDesign)) return;
    uint32_t limit = dbMainBlock.LinkUsed;
    uint32_t link = dbfDesignProgLink(dbDesign);
    for (uint32_t n = 0; n < limit && dbtLinkExists(link); n++) {
        visit(link);
        link = dbnDesignProgLink(link);
    }
}

uint32_t dbLinkChecksumLegacy(void)
{
    utSeedRandom(DB_CHECKSUM_SEED);
    dbChecksumEachProgLink([](uint32_t link) { dbLinkChecksumLegacyAdd(link); });
    return utHashSum;
}

uint32_t dbLinkChecksum(void)
{
    utSeedRandom(DB_CHECKSUM_SEED);
    uint16_t version = dbChecksumSequencerVersion();
    if (version == 0) return 0;
    if (version < DB_CHECKSUM_VERSION) return dbLinkChecksumLegacy();
    dbChecksumEachProgLink([](uint32_t link) {
        if (dbgLinkIsClockEnable(link)) {
            dbChecksumAddClockEnable(link, utAddHash);
        } else {
            dbChecksumAddRoute(dboParent1RouteChild1Link(link), utAddHash);
            dbChecksumAddRoute(dboParent2RouteChild2Link(link), utAddHash);
        }
    });
    uint32_t sum = utHashSum;
    if (dbqOptBoolVal(DB_TOOL_SEQUENCER, "DisableJTag")) sum += 1;
    if (dbqOptBoolVal(DB_TOOL_SEQUENCER, "EnableEPROM")) sum += 16;
    return sum;
}
