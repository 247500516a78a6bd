/*
** sqrouted30.h -- routed designs on FNX6A30 (part type 8, family 6) for
** link sequencing: the chip database started, the part's device file
** loaded from the data folder, and nets of two routes joined by a link
** built in test code.  FNX6A30's grid joins the wire on track t of each
** short horizontal bundle (three segments a channel, from vertical
** channels 0, 7 and 14) to the wire on track t of every vertical channel
** the segment spans, so a link of (h, segment, t) and (v, t) is a crossing.
**
** The settings file lies in the test's folder beside copies of parts.dat
** and FNX6A30.bin, so the sequencer's initialisation finds the
** architecture there.  The part names its architecture file, so that
** initialisation keeps the debug bits it finds: each test starts them at 0.
*/
#ifndef TESTS_SQ_SQROUTED30_H
#define TESTS_SQ_SQROUTED30_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "sq/sqinit.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

class SqRouted30 : public ::testing::Test {
protected:
    void SetUp() override
    {
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        for (const char *name : {"parts.dat", "FNX6A30.bin"})
            std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/" + name, testFolder() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
        dbStart();
        ASSERT_TRUE(dbLoadBinary(fennicPath(FENNIC_DATA_DIR, "/FNX6A30.dev"), false, false));
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        ASSERT_EQ(dbgPartType(dbPart), 8u);
        sqDebug = 0;
    }
    void TearDown() override
    {
        sqEndRecords();
        dbStop();
    }
    /* The wire on the track of the channel's bundle of the wire type that starts at the index. */
    static uint32_t wireAt(uint16_t chan, uint32_t wireType, uint16_t start, uint16_t track)
    {
        for (uint32_t b = dbfChanBund(chan); b != db0Bund; b = dbnChanBund(b)) {
            uint16_t mb = dboMbundBund(b);
            if (mb == db0Mbund || dbgMbundWireType(mb) != wireType || dbgBundStartIndex(b) != start) continue;
            for (uint32_t w = dbfBundWire(b); w != db0Wire; w = dbnBundWire(w))
                if (dbgTrackChanIndex(dboTrackWire(w)) == track) return w;
        }
        return db0Wire;
    }
    /* Horizontal channel h's short wire of the segment (0 to 2) on the track. */
    static uint32_t hWire(uint16_t h, uint16_t segment, uint16_t track)
    {
        return wireAt(dbIndexedHChans[h], DB_WIRE_HSHORT, (uint16_t)(7 * segment), track);
    }
    /* Vertical channel v's wire on the track. */
    static uint32_t vWire(uint16_t v, uint16_t track)
    {
        return wireAt(dbIndexedVChans[v], DB_WIRE_VUP, 0, track);
    }
    /* A net of two routes on the wires joined by a link, route 1 on the first. */
    uint32_t net2(uint32_t wire1, uint32_t wire2)
    {
        char name[32];
        utSnprintf(name, sizeof name, "n%zu", links.size());
        uint32_t net = dbBuildNet(name);
        uint32_t link = dbBuildLink(dbBuildRoute(net, wire1), dbBuildRoute(net, wire2));
        links.push_back(link);
        return link;
    }
    /* A crossing of horizontal channel h and vertical channel v on the track. */
    uint32_t cross(uint16_t h, uint16_t v, uint16_t track)
    {
        return net2(hWire(h, (uint16_t)(v / 7), track), vWire(v, track));
    }
    std::vector<uint32_t> links;
};

#endif /* TESTS_SQ_SQROUTED30_H */
