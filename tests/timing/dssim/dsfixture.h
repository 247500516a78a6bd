/*
** dsfixture.h -- the delay simulator's tests: the routed design of
** tests/chipdb/db/routedfixture.h on FNX6A10 with the simulator's module open,
** and the pieces a test adds to it in memory: master bundles carrying one
** parcom per position their bundles span (FNX6A10's two-position bundles
** carry one), drivers of the master ports with linear driver tables, load
** ports on route wires, and RC trees built node by node.  The device's
** hard connections between wires are taken away (the routed design puts
** two nets on one joined pair).
**
** The linear driver: its D table is a pull-up or pull-down of DS_RD
** kilo-ohms and its P table a resistor of DS_RP kilo-ohms, so that the
** driver is a voltage step behind DS_RD + DS_RP and a tree driven by it is
** a linear RC network that an independent integration can follow.
*/
#ifndef TESTS_DSSIM_DSFIXTURE_H
#define TESTS_DSSIM_DSFIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dbstart.h"
#include "db/routedfixture.h"
#include "dd/ddrutil.h"
#include "ds/dscap.h"
#include "ds/dsdriver.h"
#include "dssim/dsmodels.h"
#include "dssim/dsrecords.h"
#include "testsupport.h"

#define DS_RD 0.3  /* kilo-ohms of the linear driver's stage */
#define DS_RP 0.2  /* kilo-ohms between its output and the load */
#define DS_TABLE_STEP 0.25 /* volts between the linear tables' grid points: the
                              simulator's unscaled step, whatever a run of a
                              scaled family left in dsVoltageStep */

/* One parasitic component: resistance (kilo-ohms), linear and nonlinear capacitance (pF). */
struct DsParcom {
    double res, capL, capN;
};

class DsSim : public ::testing::Test {
protected:
    RoutedFixture f{};

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
        /* the device joins the wires of two crossings by hard connections, one
           of them between wires the routed design gives different nets: the
           tests take the joints away and make the ones they need */
        for (uint32_t w = 0; w < dbMainBlock.WireUsed; w++) dbWire_fConnection[w] = db0Connection;
        /* the grid a run of an unscaled family uses, which a family-1 run
           of an earlier test in this process scaled */
        dsVoltageStep = DS_TABLE_STEP;
        dsVmax = dsTableLast * DS_TABLE_STEP;
        dsStart();
        testClearMessages();
    }
    void TearDown() override
    {
        dsStop();
        dbStop();
    }
    /* Another part's device (FNX1E20.dev ...) in place of the routed fixture. */
    void load(const char *device)
    {
        dsStop();
        dbStop();
        dbStart();
        std::string path = std::string(FENNIC_DATA_DIR) + "/" + device;
        ASSERT_TRUE(dbLoadBinary(path.c_str(), false, false)) << path;
        dbBuildIndexedArrays();
        dbBuildCellNameTable();
        testClearMessages();
    }

public:
    /* A master bundle of the parcoms for the bundle, which then spans
       start .. start + parcoms - 1; its wire type is kept. */
    static uint16_t giveParcoms(uint32_t bund, uint16_t start, const std::vector<DsParcom> &parcoms,
                                const char *name = "mb")
    {
        uint16_t old = dboMbundBund(bund);
        uint16_t mbund = dbcMbund((uint32_t)parcoms.size());
        dbsMbundNameSym(mbund, dbBuildSym(name));
        dbsMbundWireType(mbund, dbtMbundExists(old) ? dbgMbundWireType(old) : 0);
        dbsMbundNumParcoms(mbund, (uint16_t)parcoms.size());
        uint32_t i = 0;
        for (const DsParcom &p : parcoms) {
            uint32_t parcom = dbcParcom();
            dbsParcomRes(parcom, p.res);
            dbsParcomCapL(parcom, p.capL);
            dbsParcomCapN(parcom, p.capN);
            dbiMbundParcom(mbund, i++, parcom);
        }
        dbsBundoMbund(bund, mbund);
        dbsBundStartIndex(bund, start);
        dbsBundStopIndex(bund, (uint16_t)(start + parcoms.size() - 1));
        return mbund;
    }
    static uint32_t bundOf(uint32_t wire) { return dboBundWire(wire); }

    /* The linear driver tables "lind" and "linp" (made once per design). */
    static void linearTables(void)
    {
        if (dbqDriverTableName("lind") != db0DriverTable) return;
        uint32_t d = dsNewDriverTable("lind"), p = dsNewDriverTable("linp");
        for (uint16_t i = 0; i < dsTableSide; i++)
            for (uint16_t j = 0; j < dsTableSide; j++) {
                double vin = i * DS_TABLE_STEP, vout = j * DS_TABLE_STEP, full = dsTableLast * DS_TABLE_STEP;
                /* current into the stage: pull-up to full scale for input 0, pull-down for full input */
                double up = (vout - full) / DS_RD, down = vout / DS_RD, w = vin / full;
                dsFillDriverTable(d, i, j, (1 - w) * up + w * down);
                dsFillDriverTable(p, i, j, (vin - vout) / DS_RP);
            }
    }
    /* A driver of the master port: the linear tables (or the built-in
       ones of the name when builtIn), strengths 1, optional PCap parcom;
       its output node has a capacitance of 1e-6 pF (the model divides by
       it), too small to show in the delays. */
    static uint32_t driver(uint16_t mport, const char *name = "lin", bool builtIn = false, uint32_t pcap = db0Parcom)
    {
        if (!builtIn) linearTables();
        const char *dName = builtIn ? name : "lind", *pName = builtIn ? name : "linp";
        uint32_t drv = dbcDriver((uint32_t)strlen(pName) + 1, (uint32_t)strlen(dName) + 1);
        for (uint32_t i = 0; i <= strlen(dName); i++) dbsDriverDTblName(drv, i, dName[i]);
        for (uint32_t i = 0; i <= strlen(pName); i++) dbsDriverPTblName(drv, i, pName[i]);
        dbsDriverNameSym(drv, dbBuildSym(name));
        dbsDriverRiseStrength(drv, 1.0);
        dbsDriverFallStrength(drv, 1.0);
        dbsDriverPCap(drv, pcap);
        uint32_t dcap = dbcParcom();
        dbsParcomCapL(dcap, 1e-6);
        dbsDriverDCap(drv, dcap);
        if (mport != db0Mport) dbiMportDriver(mport, drv);
        return drv;
    }
    /* The port of cell.mport put on the wire and the net. */
    static uint32_t portOn(const char *cell, const char *mport, uint32_t wire, uint32_t net)
    {
        uint32_t port = routedPort(cell, mport, nullptr);
        EXPECT_NE(port, db0Port) << cell << "." << mport;
        if (dbtPortExists(dbfWirePort(wire))) dbrWirePort(wire, dbfWirePort(wire));
        dbiWirePort(wire, port);
        if (dboNetPort(port) != net) {
            if (dbtNetExists(dboNetPort(port))) dbrNetPort(dboNetPort(port), port);
            dbiNetPort(net, port);
        }
        return port;
    }
    /* The simulator's device data as a run prepares it. */
    static void initModels(void)
    {
        dsResetRoutes();
        dsResetCorrs();
        dsResetPorts();
        dsInitModels();
    }
    /* A chain of nodes from node 0: caps[i] pF at node i, res[i] kilo-ohms from node i to i + 1. */
    static void chain(std::initializer_list<double> caps, std::initializer_list<double> res)
    {
        uint32_t parentRes = DS_NONE, node = DS_NONE;
        auto r = res.begin();
        for (double c : caps) {
            node = dsAddCap(c, 0.0, parentRes);
            parentRes = r != res.end() ? dsAddRes(*r++, node) : DS_NONE;
        }
    }
};

#endif /* TESTS_DSSIM_DSFIXTURE_H */
