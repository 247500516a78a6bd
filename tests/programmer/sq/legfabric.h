/*
** legfabric.h -- a hand-built first-family device for the legacy arrays,
** link records and bit patterns: three horizontal and three vertical
** channels (2 rows x 3 columns of logic), the chip database's own shift
** registers in the first and last channel of each orientation, and
**
**   - horizontal channel 1, HSHORT track 0: wires h0 [0,1], h1 [1,2],
**     h2 [2,3] chained by post bundles (passes p0 h0-h1, p1 h1-h2); h0 is
**     driven from vertical channel 0 (its pre side), h2 from vertical
**     channel 2 (its post side);
**   - vertical channel 1, VUP track 0: wires v0 [0,1], v1 [1,2] (pass pv),
**     v0 driven from horizontal channel 0, v1 from horizontal channel 2;
**   - horizontal channel 1, HSHIFT track 1: wire hs [0,1] driven from both
**     sides; vertical channel 2, VVCC track 0: wire vv [0,1] driven from
**     both sides (horizontal channels 0 and 2);
**
** plus one X, two Y, one Q and one R sbit without wires.  The gate sbits of
** every pass sit in the shifts of the first and the last channel of its
** range, as the pass-type rule asks.
*/
#ifndef TESTS_SQ_LEGFABRIC_H
#define TESTS_SQ_LEGFABRIC_H

#include <set>

#include "../../chipdb/db/dbfixture.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "sq/sqlegacy.h"
#include "sqfabric.h"

class LegFabric : public SqFabric {
protected:
    void SetUp() override
    {
        SqFabric::SetUp();
        setPart(7, 3);
        dbsPartNumLRow(dbPart, 2);
        dbsPartNumLCol(dbPart, 3);
        for (uint16_t n = 0; n < 3; n++) h[n] = fabChan(2, n);
        for (uint16_t n = 0; n < 3; n++) v[n] = fabChan(1, n);
        BuildIndexedChans();
        hshort = fabCorr(h[1], DB_WIRE_HSHORT, 1, 0);
        vup = fabCorr(v[1], DB_WIRE_VUP, 1, 0);
        h0 = fabWire(hshort, 0, DB_WIRE_HSHORT, 0, 1);
        h1 = fabWire(hshort, 0, DB_WIRE_HSHORT, 1, 2);
        h2 = fabWire(hshort, 0, DB_WIRE_HSHORT, 2, 3);
        chain({h0, h1, h2});
        v0 = fabWire(vup, 0, DB_WIRE_VUP, 0, 1);
        v1 = fabWire(vup, 0, DB_WIRE_VUP, 1, 2);
        chain({v0, v1});
        hshift = fabCorr(h[1], DB_WIRE_HSHIFT, 1, 1);
        hs = fabWire(hshift, 1, DB_WIRE_HSHIFT, 0, 1);
        vvcc = fabCorr(v[2], DB_WIRE_VVCC, 1, 0);
        vv = fabWire(vvcc, 0, DB_WIRE_VVCC, 0, 1);
        sV0 = shift(v[0]);
        sV2 = shift(v[2]);
        sH0 = shift(h[0]);
        sH2 = shift(h[2]);
        dh0 = sbit(sV0, 6, v[1], h0);  /* E: the horizontal passes are e (i at column 0) */
        gv0 = sbit(sV0, 18, h[0]);     /* o: pass pv in the first vertical channel */
        dh2 = sbit(sV2, 6, v[1], h2);
        gv2 = sbit(sV2, 18, h[0]);
        dv0 = sbit(sH0, 7, h[1], v0);  /* O: the vertical pass is o */
        g0a = sbit(sH0, 19, v[0]);     /* i: pass p0 (column 0) */
        g0b = sbit(sH0, 17, v[1]);     /* e: pass p1 */
        dv1 = sbit(sH2, 7, h[1], v1);
        g2a = sbit(sH2, 19, v[0]);
        g2b = sbit(sH2, 17, v[1]);
        dhs0 = sbit(sV0, 3, v[1], hs);
        dhs2 = sbit(sV2, 3, v[1], hs);
        dvv0 = sbit(sH0, 4, h[1], vv);
        dvv2 = sbit(sH2, 4, h[1], vv);
        x = sbit(sH0, 1, h[0]);
        y1 = sbit(sH0, 2, h[0]);
        q = sbit(sH2, 13, h[2]);
        y2 = sbit(sH2, 2, h[2]);
        r = sbit(sV2, 14, v[2]);
        dbBuildTools();
        dbBuildIntOpt(DB_TOOL_SEQUENCER, "Debug", 0, 0);
    }
    void TearDown() override
    {
        sqCleanUpLegacyArrays();
        SqFabric::TearDown();
    }
    static void chain(std::initializer_list<uint32_t> wires)
    {
        uint32_t prev = db0Wire;
        for (uint32_t w : wires) {
            if (prev != db0Wire) dbiBundPostBund(dboBundWire(prev), dboBundWire(w));
            prev = w;
        }
    }
    static uint16_t shift(uint16_t chan)
    {
        uint16_t s = dbcShift();
        dbsShiftoChan(s, chan);
        return s;
    }
    static uint16_t sbit(uint16_t shift, uint16_t type, uint16_t chan, uint32_t wire = db0Wire)
    {
        uint16_t b = dbcSbit();
        dbsSbitType(b, type);
        dbsSbitoChan(b, chan);
        dbiShiftSbit(shift, b);
        if (wire != db0Wire) dbiSbitWire(b, wire);
        return b;
    }
    /* The selected sbits other than the preset X. */
    std::set<uint32_t> selected() const
    {
        std::set<uint32_t> on;
        for (uint32_t b = 0; b < sqLegacy.Sbits2.size(); b++)
            if (sqLegacy.Sbits2[b] && b != x) on.insert(b);
        return on;
    }
    uint16_t h[3], v[3], hshort, vup, hshift, vvcc;
    uint32_t h0, h1, h2, v0, v1, hs, vv;
    uint16_t sV0, sV2, sH0, sH2;
    uint16_t dh0, gv0, dh2, gv2, dv0, g0a, g0b, dv1, g2a, g2b, dhs0, dhs2, dvv0, dvv2, x, y1, q, y2, r;
};

#endif /* TESTS_SQ_LEGFABRIC_H */
