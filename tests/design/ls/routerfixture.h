/*
** routerfixture.h -- a small hand-built routing world for the tests of the
** supply routers and the clock networks.
**
** The part is fictional and holds only what a test builds: channels by
** number and orientation, bunds of one wire each with the wire type a test
** names (their start and stop indexes given), adjacencies between bunds,
** port wires, master cells typed from the master-port table by name, and
** the design's VCC and GND nets (from cellfixture.h).  Every test sets the
** family it is about; the global abort flag starts clear.
*/
#ifndef TESTS_LS_ROUTERFIXTURE_H
#define TESTS_LS_ROUTERFIXTURE_H

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/cellfixture.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dboptions.h"
#include "db/dbquery.h"
#include "hooks/hooks.h"
#include "sr/srsupply.h"
#include "sr/srties.h"
#include "testsupport.h"

/* The input and output ports of the logic cell, by name. */
inline const std::vector<std::string> &fxLogicPortNames(void)
{
    static const std::vector<std::string> names = {
        "QZ", "QS", "OZ", "AZ", "A1", "A2", "A3", "A4", "A5", "A6", "B1", "B2", "C1", "C2",
        "D1", "D2", "E1", "E2", "F1", "F2", "F3", "F4", "F5", "F6", "FZ", "NZ", "QC", "QR", "Q2Z"};
    return names;
}

class RouterFixture : public CellFixture {
protected:
    std::map<uint32_t, uint16_t> mbunds; /* bund type of each wire type used */
    uint16_t logic = 0, bidir = 0, pack = 0;
    uint16_t hchan = 0;                  /* horizontal channel 0 for bunds of no channel of their own */

    void SetUp() override
    {
        CellFixture::SetUp();
        if (HasFatalFailure()) return;
        utSnprintf(utIniFile, sizeof utIniFile, "%s\\fenx.ini", testFolder().c_str());
        testWriteFile("fenx.ini", ""); /* no setting of an earlier test */
        utAbortFlag = 0;
        mbunds.clear(); /* ids of a database an earlier set-up opened */
        logic = fxMcell(DB_MCELL_LOGIC, "LOGIC");
        for (const std::string &n : fxLogicPortNames()) {
            bool output = n == "QZ" || n == "OZ" || n == "AZ" || n == "FZ" || n == "NZ" || n == "Q2Z";
            fxMport(logic, n.c_str(), output ? 2 : 1);
        }
        bidir = fxMcell(DB_MCELL_BIDIR, "BIDIR", 1);
        for (const char *n : {"I1", "I2", "IE", "OQI", "OSEL", "ESEL", "ISEL", "IZ", "IP"})
            fxMport(bidir, n, std::string(n) == "IZ" ? 2 : 1);
        fxIndex();
        pack = dbcPack();
        hchan = dbBuildChan(0, 2, 0, 0, 10);
    }

    /* A cell of the master cell with a port for each of its master ports, or for those named only. */
    static uint16_t cellOf(uint16_t mcell, const char *name, const std::vector<std::string> &only = {})
    {
        uint16_t cell = fxCell(mcell, name);
        for (uint16_t mp = dbfMcellMport(mcell); mp != db0Mport; mp = dbnMcellMport(mp)) {
            std::string n = dbSymText(dbgMportNameSym(mp));
            bool wanted = only.empty();
            for (const std::string &o : only) wanted = wanted || o == n;
            if (wanted) fxPort(cell, mp);
        }
        return cell;
    }
    static uint32_t port(uint16_t cell, const char *name)
    {
        return dbqCellPortOfType(cell, dbqMportTypeMcellTypeName(dbgMcellType(dboMcellCell(cell)), name));
    }
    static uint32_t netOf(uint16_t cell, const char *name) { return dboNetPort(port(cell, name)); }

    /* A bund of the wire type in the channel, covering start..stop, with one wire. */
    uint32_t bund(uint32_t wireType, uint16_t chan = db0Chan, uint16_t start = 0, uint16_t stop = 0)
    {
        if (!mbunds.count(wireType)) mbunds[wireType] = dbBuildMbund("B", wireType, 1, 0, db0Mwire, 0);
        uint32_t b = dbBuildBund(chan == db0Chan ? hchan : chan, 0, mbunds[wireType], 0);
        dbsBundStartIndex(b, start);
        dbsBundStopIndex(b, stop);
        dbBuildWire(b, db0Mwire);
        return b;
    }
    static uint32_t wireOf(uint32_t b) { return dbfBundWire(b); }

    /* The port on a wire of its own in a bund of the wire type; returns the bund. */
    uint32_t wirePort(uint32_t p, uint32_t wireType = 1)
    {
        uint32_t b = bund(wireType);
        dbiWirePort(wireOf(b), p);
        return b;
    }
    static void adjacent(uint32_t a, uint32_t b) { dbBuildAdj(a, b); }

    void unusedIO(const char *value) { dbBuildStringOpt(DB_TOOL_ROUTER, "UnusedIO", value, 0); }

    /* The routes of the chip database, counted over its list. */
    static uint32_t routeCount(void)
    {
        uint32_t n = 0;
        for (uint32_t r = dbMainBlock.RouteFirst; r != db0Route; r = dbnRoute_(r)) n++;
        return n;
    }
    static uint32_t linkCount(void)
    {
        uint32_t n = 0;
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l)) n++;
        return n;
    }
    /* The link whose first parent is the first route and second the second, none when there is none. */
    static uint32_t linkBetween(uint32_t first, uint32_t second)
    {
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l))
            if (dboParent1RouteChild1Link(l) == first && dboParent2RouteChild2Link(l) == second) return l;
        return db0Link;
    }
};

#endif /* TESTS_LS_ROUTERFIXTURE_H */
