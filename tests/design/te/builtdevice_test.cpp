/*
** builtdevice_test.cpp -- the device files the build writes from the
** technology files of data/ give the other subsystems what they rely on:
** input and clock pads on the bottom or top die side, a clock network on
** every clock pad, every routable port on a wire; the grades of the
** part's .vrz, and no record of a firm embedded block (every load reads
** the block's own file).
*/
#include <gtest/gtest.h>

#include <string>

#include "buildpaths.h"
#include "db/dbnames.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

TEST(BuiltDevice, PadsClockNetworksAndPortWiresAreWhereTheProgramNeedsThem)
{
    for (const char *part : {"FNX2Z19", "FNX6A40"}) {
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        ASSERT_TRUE(dbLoadBinary((std::string(fennicPath(FENNIC_DATA_DIR, "/")) + part + ".dev").c_str(), false, false)) << part;
        ASSERT_EQ(dbMainBlock.PartUsed, 1u) << part;
        /* the load of the part's .vrz names it as the loader does, case aside */
        EXPECT_EQ(utStricmp(dbSymText(dbgPartNameSym(0)), part), 0) << dbSymText(dbgPartNameSym(0));
        int clocks = 0;
        for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
            uint32_t type = dbqCellMcellType(cell);
            const char *name = dbSymText(dbgCellNameSym(cell));
            if (type == DB_MCELL_INPUT || type == DB_MCELL_CLOCK || type == DB_MCELL_CLOCKB) {
                uint32_t side = dbgCellPartSide(cell);
                EXPECT_TRUE(side == 3 || side == 4) << part << " " << name;
            }
            if (type == DB_MCELL_CLOCK) {
                clocks++;
                EXPECT_NE(dbfCellCNDesc(cell), db0CNDesc) << part << " " << name;
            }
        }
        EXPECT_GT(clocks, 0) << part;
        int wired = 0;
        for (uint32_t port = dbMainBlock.PortFirst; port != db0Port; port = dbnPort_(port)) {
            if (!dbgMportRoutable(dboMportPort(port))) continue;
            EXPECT_NE(dboWirePort(port), db0Wire) << part << " " << dbSymText(dbgCellNameSym(dboCellPort(port)));
            wired++;
        }
        EXPECT_GT(wired, 0) << part;
        EXPECT_NE(dbMainBlock.GradeFirst, db0Grade) << part;
        EXPECT_EQ(dbMainBlock.RuleUsed, 0u) << part;
        EXPECT_EQ(dbMainBlock.OInfoUsed, 0u) << part;
        for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
            EXPECT_NE(dbqCellMcellType(cell), (uint32_t)DB_MCELL_ZEB) << part;
    }
}
