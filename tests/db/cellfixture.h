/*
** cellfixture.h -- a small hand-built device and design for the tests of
** cell usage, counts, trails, cell configuration and hard blocks.
**
** The part is fictional: a handful of master cells with only the master
** ports a test needs, each port typed from the master-port table by its
** name, cells placed without geometry, nets joined to ports and terminals
** by hand.  fxIndex builds the type indexes once the master ports exist.
*/
#ifndef TESTS_DB_CELLFIXTURE_H
#define TESTS_DB_CELLFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>

#include "db/dbhash.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "testsupport.h"

/* Database with the tools, a part of the family, a design with its supply
   nets and a root with delay factor 1. */
class CellFixture : public ::testing::Test {
protected:
    uint32_t vcc = 0, gnd = 0;

    void SetUp() override
    {
        ASSERT_TRUE(dbInit(FENNIC_DATA_DIR "/dbddr.bin"));
        dbHtblInitKeyBuffer();
        dbBuildTools();
        dbRoot = dbcRoot();
        dbsRootDelayFactor(dbRoot, 1.0f);
        dbPart = dbcPart();
        dbsPartNameSym(dbPart, dbBuildSym("FX10"));
        dbsPartFamilyType(dbPart, 4);
        dbDesign = dbcDesign();
        vcc = fxNet("VCC");
        gnd = fxNet("GND");
        dbsDesignNetVcc(dbDesign, vcc);
        dbsDesignNetGnd(dbDesign, gnd);
    }
    void TearDown() override
    {
        dbHtblFreeKeyBuffer();
        dbStop();
    }

    static void fxFamily(uint32_t familyType) { dbsPartFamilyType(dbPart, familyType); }

    static uint16_t fxMcell(uint32_t type, const char *name, uint8_t isIO = 0)
    {
        uint16_t mcell = dbcMcell();
        dbsMcellType(mcell, type);
        dbsMcellNameSym(mcell, dbBuildSym(name));
        dbsMcellIsIO(mcell, isIO);
        dbsMcellIsLogic(mcell, type == DB_MCELL_LOGIC);
        return mcell;
    }

    /* Master port typed from the table by the master cell's kind and the name;
       type 0 when the table has no such port (processor blocks). */
    static uint16_t fxMport(uint16_t mcell, const char *name, uint32_t direction, uint32_t type = 0)
    {
        uint16_t mport = dbcMport();
        if (type == 0)
            type = dbqMportTypeMcellTypeName(dbgMcellType(mcell), name);
        dbsMportType(mport, type);
        dbsMportNameSym(mport, dbBuildSym(name));
        dbsMportDirection(mport, direction);
        dbiMcellMport(mcell, mport);
        return mport;
    }

    static void fxIndex(void)
    {
        BuildIndexedMcells();
        BuildIndexedMports();
    }

    static uint16_t fxCell(uint16_t mcell, const char *name)
    {
        uint16_t cell = dbcCell();
        dbsCellNameSym(cell, dbBuildSym(name));
        dbsCelloMcell(cell, mcell);
        return cell;
    }

    static uint32_t fxPort(uint16_t cell, uint16_t mport, uint32_t net = db0Net)
    {
        uint32_t port = dbcPort();
        dbsPortoMport(port, mport);
        dbiCellPort(cell, port);
        if (net != db0Net)
            dbiNetPort(net, port);
        return port;
    }

    static uint32_t fxNet(const char *name)
    {
        uint32_t net = dbcNet();
        uint32_t sym = dbBuildSym(name);
        dbsNetNameSym(net, sym);
        dbsSymNet(sym, net);
        return net;
    }

    /* The master port of the table type. */
    static uint16_t fxMportOfType(uint32_t type) { return dbIndexedMports[type]; }

    static void fxToolVersion(uint32_t toolType, uint16_t version)
    {
        dbsToolVersion(dbqToolOfType(toolType), version);
    }
};

#endif /* TESTS_DB_CELLFIXTURE_H */
