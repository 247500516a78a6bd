/*
** orlendfixture.h -- the design report on FNX1E20 (family type 1): the
** timing fixture's design (tests/timing/pa/timingfixture1e20.h) named "orlend",
** with what its pin table and clock-network tables read added in memory:
**
**   pins     the package's pins "P1".."P25" carry the two-letter prefix of
**            a non-grid package ("P_1".."P_25"), as the report prints pin
**            names without it; banks "A" and "B" are "BANK_A", "BANK_B"
**            (the bank letter is the sixth character of the name)
**   used     IO1, IO3, IO4, CK1, CK2, L1, L2, R1, MV1 (Usage 1)
**   pads     IO1: ESEL on VCC, IE on net "oe"       -> BIDIR
**            IO3: ESEL and EQE on GND                -> INPUT
**            IO4: ESEL on GND, IE on VCC             -> OUTPUT
**            unused IO2: OQI on VCC, IE on GND       -> NU (HIZ)
**            unused IO5: OQI and IE on VCC           -> NU (VCC)
**   places   a first port of L1, R1 and MV1 on a wire of horizontal
**            channel 0 (top left), of L2 on vertical channel 3 (top
**            right), of IO4 on horizontal channel 2 (bottom left)
**   networks CK1 through M1 (top left), CK2 through M2 moved to the top
**            right corner, CK4 through M4 moved to the top left; CK3's
**            network through M3 moved to the bottom left, on an HSCK wire
**            routed with n1 (driven by L1.AZ), M3.IZ on net "gclk" that
**            has no load; PLLA.PLLCK on net "pllclk" with the load L1.PP,
**            the second input of HW1's network through PM1A
**
** Use: derive, optionally call makeOptimized() (the logic optimizer has
** run); dbStop and paClose release everything.
*/
#ifndef TESTS_FWREPORT_ORLENDFIXTURE_H
#define TESTS_FWREPORT_ORLENDFIXTURE_H

#include "buildpaths.h"
#include "reportfixture.h"

#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "pa/timingfixture1e20.h"

class ReportOrlend : public ::testing::Test {
  protected:
    Tf1Design f;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        std::string why;
        ASSERT_TRUE(tf1BuildDesign(&f, FENNIC_DATA_DIR, &why)) << why;
        dbsDesignNameSym(dbDesign, dbBuildSym("orlend"));
        uint16_t pack = dbgDesignPack(dbDesign);
        ASSERT_NE(pack, db0Pack);
        for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin))
            dbsPinNameSym(pin, dbBuildSym(("P_" + std::string(dbSymText(dbgPinNameSym(pin)) + 1)).c_str()));
        for (uint32_t bank = dbMainBlock.IOBankFirst; bank != db0IOBank; bank = dbnIOBank_(bank))
            dbsIOBankNameSym(bank, dbBuildSym(("BANK_" + std::string(dbSymText(dbgIOBankNameSym(bank)))).c_str()));
        for (const char *name : {"IO1", "IO3", "IO4", "CK1", "CK2", "L1", "L2", "R1", "MV1"})
            dbsCellUsage(cell(name), 1);

        uint32_t oe = dbBuildNet("oe");
        struct Tie {
            const char *cell, *mport;
            uint32_t net;
        } ties[] = {
            {"IO1", "ESEL", f.vcc}, {"IO1", "IE", oe},      {"IO3", "ESEL", f.gnd}, {"IO3", "EQE", f.gnd},
            {"IO4", "ESEL", f.gnd}, {"IO4", "IE", f.vcc},   {"IO2", "OQI", f.vcc},  {"IO2", "IE", f.gnd},
            {"IO5", "OQI", f.vcc},  {"IO5", "IE", f.vcc},
        };
        for (const Tie &t : ties) ASSERT_NE(tf1Join(t.cell, t.mport, t.net), db0Port) << t.cell << "." << t.mport;

        for (const char *name : {"L1", "R1", "MV1"}) place(name, wireIn(DB_CHAN_HORIZONTAL, 0, 0));
        place("L2", wireIn(DB_CHAN_VERTICAL, 3, 0));
        place("IO4", wireIn(DB_CHAN_HORIZONTAL, 2, 0));

        uint32_t m2 = network("CK2", "M2"), m3 = network("CK3", "M3"), m4 = network("CK4", "M4");
        dbsCNDescBoundIndexRight(m2, (uint16_t)(dbgPartNumVChan(dbPart) - 1));
        dbsCNDescBoundIndexBot(m3, (uint16_t)(dbgPartNumHChan(dbPart) - 1));
        dbsCNDescBoundIndexTop(m4, 0);
        dbsCNDescBoundIndexLeft(m4, 0);
        uint32_t hsck = wireIn(DB_CHAN_HORIZONTAL, 1, 1);
        dbiCNDescHSCKWire(m3, hsck);
        dbBuildRoute(f.n1, hsck);
        ASSERT_NE(tf1Join("M3", "IZ", dbBuildNet("gclk")), db0Port);
        uint32_t pllclk = dbBuildNet("pllclk");
        uint32_t pllck = tf1Join("PLLA", "PLLCK", pllclk);
        ASSERT_NE(pllck, db0Port);
        ASSERT_NE(tf1Join("L1", "PP", pllclk), db0Port);
        dbsCNDescoSecondPort(network("HW1", "PM1A"), pllck);
        BuildIndexedPorts();

        uint16_t system = dbqToolOfType(DB_TOOL_SYSTEM);
        dbSetOptBoolVal(system, "TimingReport", false);
        dbSetOptBoolVal(system, "ReportPinInfo", true);
        dbSetOptBoolVal(system, "ReportDeletedNets", false);
        utIniSetString("Debug", "ShowATVG", "FALSE");
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }

    /* The logic optimizer has run. */
    static void makeOptimized(void) { dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 9400); }

    static uint16_t cell(const char *name)
    {
        uint16_t c = dbqCellName(name);
        EXPECT_NE(c, db0Cell) << name;
        return c;
    }
    /* The n-th wire (0 first) of the channel of the orientation and number. */
    static uint32_t wireIn(uint32_t orientation, uint16_t number, int n)
    {
        for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w)) {
            uint16_t chan = dboChanBund(dboBundWire(w));
            if (chan != db0Chan && dbgChanOrientation(chan) == orientation && dbgChanNumber(chan) == number &&
                n-- == 0)
                return w;
        }
        ADD_FAILURE() << "no such wire";
        return db0Wire;
    }
    /* The cell's first port on the wire: the cell lies in the wire's quadrant. */
    static void place(const char *name, uint32_t wire) { dbiWirePort(wire, dbfCellPort(cell(name))); }
    /* The clock network of the pad through the multiplexer. */
    static uint32_t network(const char *pad, const char *mux)
    {
        for (uint32_t cnd = dbfCellCNDesc(cell(pad)); cnd != db0CNDesc; cnd = dbnCellCNDesc(cnd))
            if (dboMuxCellCNDesc(cnd) == cell(mux)) return cnd;
        ADD_FAILURE() << "no network of " << pad << " through " << mux;
        return db0CNDesc;
    }
};

#endif
