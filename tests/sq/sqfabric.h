/*
** sqfabric.h -- a small hand-built routing fabric for the sequencer's
** queries and classification: channels, corridors of numbered tracks, and
** wires each in a bundle of its own, on a current part whose family and
** part type the test sets.  The Sequencer module is started over it.
*/
#ifndef TESTS_SQ_SQFABRIC_H
#define TESTS_SQ_SQFABRIC_H

#include <gtest/gtest.h>

#include <cstdint>

#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

class SqFabric : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
        dbDesign = dbcDesign();
        dbPart = dbcPart();
        dbiPartDesign(dbPart, dbDesign);
        setPart(6, 10);
        sqStartRecords();
    }
    void TearDown() override
    {
        sqEndRecords();
        dbClose();
    }
    static void setPart(uint32_t family, uint32_t partType)
    {
        dbsPartFamilyType(dbPart, family);
        dbsPartType(dbPart, partType);
    }
};

/* A channel of the orientation (1 vertical, 2 horizontal) and number. */
inline uint16_t fabChan(uint32_t orientation, uint16_t number)
{
    uint16_t c = dbcChan();
    dbsChanOrientation(c, orientation);
    dbsChanNumber(c, number);
    return c;
}

/* A corridor of the wire type in the channel, its n tracks at ChanIndex first, first + 1, ... */
inline uint16_t fabCorr(uint16_t chan, uint32_t wireType, uint16_t n, uint16_t first)
{
    uint16_t corr = dbcCorr();
    dbsCorrWireType(corr, wireType);
    dbsCorrNumTrack(corr, n);
    dbiChanCorr(chan, corr);
    for (uint16_t k = n; k-- > 0;) {
        uint16_t t = dbcTrack();
        dbsTrackChanIndex(t, (uint16_t)(first + k));
        dbiCorrTrack(corr, t);
    }
    return corr;
}

/* The corridor's track at the ChanIndex. */
inline uint16_t fabTrack(uint16_t corr, uint16_t chanIndex)
{
    for (uint16_t t = dbfCorrTrack(corr); t != db0Track; t = dbnCorrTrack(t))
        if (dbgTrackChanIndex(t) == chanIndex) return t;
    return db0Track;
}

/* A wire on the corridor's track, alone in a bundle of the wire type from start to stop. */
inline uint32_t fabWire(uint16_t corr, uint16_t chanIndex, uint32_t wireType, uint16_t start, uint16_t stop = 0,
                        const char *mbundName = nullptr)
{
    uint16_t mb = dbcMbund(0);
    dbsMbundWireType(mb, wireType);
    if (mbundName) dbsMbundNameSym(mb, dbBuildSym(mbundName));
    uint16_t mw = dbcMwire();
    dbiMbundMwire(mb, mw);
    uint32_t bund = dbcBund();
    dbsBundoMbund(bund, mb);
    dbsBundStartIndex(bund, start);
    dbsBundStopIndex(bund, stop);
    dbiCorrBund(corr, bund);
    dbiChanBund(dboChanCorr(corr), bund);
    uint32_t wire = dbcWire();
    dbsWireoMwire(wire, mw);
    dbiBundWire(bund, wire);
    dbiTrackWire(fabTrack(corr, chanIndex), wire);
    return wire;
}

/* A link between routes on the two wires (route 1 on the first). */
inline uint32_t fabLink(uint32_t wire1, uint32_t wire2)
{
    uint32_t r1 = dbcRoute(), r2 = dbcRoute();
    dbiWireRoute(wire1, r1);
    dbiWireRoute(wire2, r2);
    uint32_t link = dbcLink();
    dbiRouteChild1Link(r1, link);
    dbiRouteChild2Link(r2, link);
    return link;
}

#endif /* TESTS_SQ_SQFABRIC_H */
