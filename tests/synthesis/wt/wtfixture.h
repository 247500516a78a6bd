/*
** wtfixture.h -- the mapping library started for a test.
**
** The chip database is opened on the built dictionary with the tools and
** the two options of the logic optimizer the library reads ("Debug",
** "Mode"), and a netlist whose supply nets are named "GND" and "VCC"; the
** library is started on it and its log is "rorer.log" in the test's
** folder.  Helpers build literals and equations in a few words.
*/
#ifndef TESTS_WT_WTFIXTURE_H
#define TESTS_WT_WTFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbtables.h"
#include "testsupport.h"
#include "wt/wtbuild.h"
#include "wt/wtequ.h"
#include "wt/wtobj.h"
#include "wt/wtprint.h"
#include "wt/wtutil.h"

/* The chip database with the options and the netlist, library not started. */
class WtChipDb : public ::testing::Test {
protected:
    uint16_t netlist = 65535;

    void SetUp() override
    {
        /* tests set the library's debug mask directly; a fresh process has none */
        wtDebugFlags = 0;
        ASSERT_TRUE(dbInit(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin")));
        dbBuildTools();
        dbBuildIntOpt(DB_TOOL_LOGIC_OPTIMIZER, "Debug", 0, 0);
        dbBuildStringOpt(DB_TOOL_LOGIC_OPTIMIZER, "Mode", "Quality", 0);
        dbHtblInitKeyBuffer();
        dbNLNetNameHtbl = dbHtblCreate();
        netlist = dbcNetlist();
        dbsNetlistNetGnd(netlist, dbBuildNLNet("GND", netlist, dbcSignal()));
        dbsNetlistNetVcc(netlist, dbBuildNLNet("VCC", netlist, dbcSignal()));
    }
    void TearDown() override { dbStop(); }

    static void setDebug(int32_t value)
    {
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Debug", value);
    }
    static void setMode(const char *value)
    {
        dbSetOptStringVal(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), "Mode", value);
    }
};

/* The library started on the netlist. */
class WtLibrary : public WtChipDb {
protected:
    void SetUp() override
    {
        WtChipDb::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_EQ(wtInit("FNX7M04", "CF84", "Halvorn", netlist), 1);
    }
    void TearDown() override
    {
        wtEnd();
        WtChipDb::TearDown();
    }

    static wtSym *sym(const char *name) { return wtBuildSym(name); }
    static wtOp *lit(const char *name, bool invert = false) { return wtBuildOp(sym(name), invert); }
    /* The equation's cubes as text: literals joined by "*", an inverted one
       with "'", cubes joined by " ^ " (as canonical equations hold them). */
    static std::string cubes(const wtEqu *equ)
    {
        std::string text;
        for (wtOp *cube = equ->Op->fChild; cube; cube = cube->nSibling) {
            if (!text.empty())
                text += " ^ ";
            for (wtOp *l = cube->fChild; l; l = l->nSibling) {
                if (l != cube->fChild)
                    text += "*";
                text += wtSymName(l->Sym);
                if (l->Invert)
                    text += "'";
            }
        }
        return text;
    }
    static wtEqu *convert(const char *name, wtOp *tree)
    {
        wtEqu *given = wtBuildEqu(sym(name), tree);
        wtEqu *result = wtConvertEqu(given);
        wtDeleteEqu(given);
        return result;
    }
};

#endif /* TESTS_WT_WTFIXTURE_H */
