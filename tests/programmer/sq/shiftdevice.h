/*
** shiftdevice.h -- FNX7B08's installed device file (part type 3, two rows
** by three columns of logic; see tools/devfixtures.cpp) loaded as the
** current part, with lookups of its routing wires and a builder of links
** on nets of their own.
*/
#ifndef TESTS_SQ_SHIFTDEVICE_H
#define TESTS_SQ_SHIFTDEVICE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblink.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "sq/sqlegacy.h"
#include "testsupport.h"

class ShiftDeviceBase : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        try {
            dbStart();
            ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX7B08.dev"), false, false));
            dbBuildIndexedArrays();
            ASSERT_EQ(dbgPartType(dbPart), 3u);
        } catch (const TestExit &e) {
            FAIL() << e.text;
        }
    }
    void TearDown() override
    {
        sqCleanUpLegacyArrays();
        dbStop();
    }
    /* The wire of the channel's bundle of the type that starts at the index, on the track. */
    static uint32_t wireAt(uint16_t chan, uint32_t wireType, uint16_t start, uint16_t track)
    {
        for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) {
            if (dbgMbundWireType(dboMbundBund(b)) != wireType || dbgBundStartIndex(b) != start) continue;
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w))
                if (dbgTrackChanIndex(dboTrackWire(w)) == track) return w;
        }
        return db0Wire;
    }
    /* Horizontal channel h's short wire of column gap k; vertical channel v's up wire of row gap j. */
    static uint32_t hw(uint16_t h, uint16_t k, uint16_t t) { return wireAt(dbIndexedHChans[h], DB_WIRE_HSHORT, k, t); }
    static uint32_t vw(uint16_t v, uint16_t j, uint16_t t) { return wireAt(dbIndexedVChans[v], DB_WIRE_VUP, j, t); }
    uint32_t link(uint32_t wire1, uint32_t wire2)
    {
        char name[32];
        utSnprintf(name, sizeof name, "n%u", (unsigned)numNets++);
        uint32_t net = dbBuildNet(name);
        return dbBuildLink(dbBuildRoute(net, wire1), dbBuildRoute(net, wire2));
    }
    unsigned numNets = 0;
};

#endif /* TESTS_SQ_SHIFTDEVICE_H */
