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
#include <set>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "sq/sqinit.h"
#include "sq/sqnames.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

class SqFabric : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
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

/*
** A hand-built architecture over the fabric: see the class comment.  Its
** helpers make bits, passes with their lines and links with the link
** extension reset.
*/
/*
** Eight horizontal channels (H = 8: rows 3 and 5 are held) and vertical
** channels 0 to 2.  Vertical channel 1 holds a VUP corridor, a VGND
** corridor of two tracks and a VVCC corridor of one; horizontal channel 2
** an HSHORT corridor.  Registers A, B, C and D; the column-short bit is
** the second bit of D.
*/
class SqArch : public SqFabric {
protected:
    void SetUp() override
    {
        SqFabric::SetUp();
        for (uint16_t n = 0; n < 8; n++) h[n] = fabChan(2, n);
        for (uint16_t n = 0; n < 3; n++) v[n] = fabChan(1, n);
        BuildIndexedChans();
        vup = fabCorr(v[1], DB_WIRE_VUP, 4, 0);
        vgnd = fabCorr(v[1], DB_WIRE_VGND, 2, 4);
        vvcc = fabCorr(v[1], DB_WIRE_VVCC, 1, 6);
        hshort = fabCorr(h[2], DB_WIRE_HSHORT, 4, 0);
        for (uint32_t &s : shifts) s = sqNewShift();
        sqInitWireExt();
        sqColumnShortSbit = bit(shifts[3]);
        bit(shifts[3]);
    }
    uint32_t bit(uint32_t shift)
    {
        uint32_t b = sqNewSbit();
        sqAppendShiftSbit(shift, b);
        return b;
    }
    /* A pass on the wire: its gate a new bit of one register, its line driven by a new bit of another. */
    uint32_t pass(uint32_t wire, uint32_t gateShift, uint32_t driverShift)
    {
        uint32_t gate = bit(gateShift), driver = bit(driverShift);
        uint32_t p = sqBuildPass(sqBuildProgLine(driver), dboTrackWire(wire), 0);
        sqAttachWirePass(wire, p);
        sqAppendSbitPass(gate, p);
        return p;
    }
    uint32_t link(uint32_t w1, uint32_t w2)
    {
        uint32_t l = fabLink(w1, w2);
        sqInitLinkExt();
        return l;
    }
    /* The bits whose Value is 1. */
    static std::set<uint32_t> onBits()
    {
        std::set<uint32_t> on;
        for (uint32_t b = 0; b < sqSequencerBlock.SbitUsed; b++)
            if (sqgSbitValue(b)) on.insert(b);
        return on;
    }
    static uint32_t gateOf(uint32_t p) { return sqoEnableSbitPass(p); }
    static uint32_t driverOf(uint32_t p) { return sqoDriverSbitProgLine(sqoProgLinePass(p)); }
    uint16_t h[8], v[3], vup, vgnd, vvcc, hshort;
    uint32_t shifts[4];
};


#endif /* TESTS_SQ_SQFABRIC_H */
