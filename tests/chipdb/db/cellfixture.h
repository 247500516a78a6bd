/*
** cellfixture.h -- a small hand-built device and design for the tests of
** cell usage, counts, trails, cell configuration and hard blocks.
**
** The part is fictional: a handful of master cells with only the master
** ports a test needs, each port typed from the master-port table by its
** name, cells placed without geometry, nets joined to ports and terminals
** by hand.  fxIndex builds the type indexes once the master ports exist.
** The records most test files build (nets, master cells, cells, ports,
** gates and their terminals, bonded pins) come from dbfixture.h; here are
** those of the cell tests alone.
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
#include "dbfixture.h"
#include "testsupport.h"

/* Database with the tools, a part of the family, a design with its supply
   nets and a root with delay factor 1. */
class CellFixture : public DbFixture {
protected:
    uint32_t vcc = 0, gnd = 0;

    void SetUp() override
    {
        DbFixture::SetUp();
        if (HasFatalFailure())
            return;
        dbHtblInitKeyBuffer();
        dbBuildTools();
        dbRoot = dbcRoot();
        dbsRootDelayFactor(dbRoot, 1.0f);
        fxPart("FX10", 4);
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

    /* Master port typed from the table by the master cell's kind and the name;
       type 0 when the table has no such port (processor blocks). */
    static uint16_t fxMport(uint16_t mcell, const char *name, uint32_t direction, uint32_t type = 0)
    {
        if (type == 0)
            type = dbqMportTypeMcellTypeName(dbgMcellType(mcell), name);
        return fxTypedMport(mcell, type, direction, name);
    }

    static void fxIndex(void)
    {
        BuildIndexedMcells();
        BuildIndexedMports();
    }

    /* The master port of the table type. */
    static uint16_t fxMportOfType(uint32_t type) { return dbIndexedMports[type]; }

    static void fxToolVersion(uint32_t toolType, uint16_t version)
    {
        dbsToolVersion(dbqToolOfType(toolType), version);
    }

    /* The logic optimizer's utilization targets, the cell count's and each fragment's, all 0. */
    static void fxUtilizationOpts(void)
    {
        const char *opts[] = {"Utilization", "FragAUtilization", "FragFUtilization", "FragNUtilization",
                              "FragOUtilization", "FragQUtilization", "FragQ2Utilization"};
        for (const char *o : opts)
            dbBuildIntOpt(DB_TOOL_LOGIC_OPTIMIZER, o, 0, 0);
    }

    static void fxSetIntOpt(uint32_t toolType, const char *name, int32_t value)
    {
        dbSetOptIntVal(dbqToolOfType(toolType), name, value);
    }
};

#endif /* TESTS_DB_CELLFIXTURE_H */
