/*
** atfixture.h -- designs for the test vector generator's tests.
**
** The chip database is started on the built data folder (dictionary and
** parts database), a fictional part's device is built in memory by the
** fixture builder, and the design is made by hand: nets joined to cell
** ports, cells marked used, one Gate record.  The fixture parts' master
** cells carry only the master ports of the shared table; the generator
** reads more of the logic, input and clock cells' ports, so the fixture
** adds those master ports (and one port per cell) before the device is
** indexed.  NumICell, which a technology file would state, is set to the
** largest I/O cell index.
*/
#ifndef TESTS_AT_ATFIXTURE_H
#define TESTS_AT_ATFIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "at/atnetlist.h"
#include "at/atrecords.h"
#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbelem.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "devfixtures.h"
#include "hooks/hooks.h"
#include "testsupport.h"

class AtFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        atFreeTables();
        hkHookTable.checkAbort = nullptr;
        dbStop();
    }

    /* Builds and indexes the fixture part. */
    void loadPart(const char *part)
    {
        ASSERT_TRUE(devBuildFixturePart(part));
        devIndexDevice();
        dbBuildCellNameTable();
        setNumICell();
    }

    static void setNumICell(void)
    {
        uint16_t largest = 0;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgMcellIsIO(dboMcellCell(c)) && dbgCellIndex(c) > largest) largest = dbgCellIndex(c);
        dbsPartNumICell(dbPart, largest);
    }

    static uint16_t cell(const char *name)
    {
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (strcmp(dbSymText(dbgCellNameSym(c)), name) == 0) return c;
        ADD_FAILURE() << "no cell " << name;
        return db0Cell;
    }

    static uint32_t port(uint16_t c, uint32_t type)
    {
        return dbqCellMportPort(c, dbIndexedMports[type]);
    }

    static uint32_t vcc(void) { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd(void) { return dbgDesignNetGnd(dbDesign); }
    static uint32_t net(const char *name) { return dbBuildNet(name); }

    /* Joins the cell's port of the type to the net and marks the cell used. */
    static void join(uint16_t c, uint32_t type, uint32_t n)
    {
        uint32_t p = port(c, type);
        ASSERT_NE(p, db0Port) << "cell " << c << " lacks port type " << type;
        dbiNetPort(n, p);
        dbsCellUsage(c, 1);
    }

    /*
    ** A family-6 logic cell whose output OZ is the product of its A inputs
    ** (A1, A3, A5 true, A2, A4, A6 inverted): OP on VCC selects AZ, D1 and E1
    ** on VCC make NZ one, so OZ = AZ ? 1 : 0.
    */
    static void logicGate(const char *name, std::initializer_list<std::pair<uint32_t, uint32_t>> inputs, uint32_t oz)
    {
        uint16_t c = cell(name);
        for (const auto &in : inputs) join(c, in.first, in.second);
        join(c, DB_MPORT_LOGIC_OP, vcc());
        join(c, DB_MPORT_LOGIC_D1, vcc());
        join(c, DB_MPORT_LOGIC_E1, vcc());
        if (oz != db0Net) join(c, DB_MPORT_LOGIC_OZ, oz);
    }

    /* A bidirectional pad used as an input (IE on GND) driving the net from its IZ. */
    static void inputPad(const char *name, uint32_t iz)
    {
        uint16_t c = cell(name);
        join(c, DB_MPORT_BIDIR_IE, gnd());
        join(c, DB_MPORT_BIDIR_IZ, iz);
    }

    /* A bidirectional pad used as an output (IE on VCC, I1 on VCC) of the net at I2. */
    static void outputPad(const char *name, uint32_t data)
    {
        uint16_t c = cell(name);
        join(c, DB_MPORT_BIDIR_IE, vcc());
        join(c, DB_MPORT_BIDIR_I2, data);
        join(c, DB_MPORT_BIDIR_I1, vcc());
    }

    /* One Gate record, so that the run has a design to work on. */
    static void oneGate(void) { dbcGate(); }

    static void setDebug(int32_t value) { dbSetOptIntVal(dbqToolOfType(DB_TOOL_ATVG), "Debug", value); }
    static int32_t atvgOption(const char *name) { return dbqOptIntVal(DB_TOOL_ATVG, name); }

    /* The log's lines with the text. */
    static std::string logText(void) { return testReadCrLfText(utLogFileName); }
};

#endif /* TESTS_AT_ATFIXTURE_H */
