/*
** firmdesign.h -- FNX2Z19 loaded in design mode for the block-save flows.
**
** The part is a firm-block base part ("SzebBase" names it, "DesignFirmZEB"
** set) and its empty design is loaded from a bare chip file with the
** part's block file; then, as the post-load run of a design-mode block
** does, the root is put in design mode and the blank zones are inverted,
** so that every logic cell and bonded pad lies outside the block area.
** The design tool's folder (win.ini "torbel" "ini-path") is the test's
** folder.  Module ZebUI is started.  Cells are named as in
** data/FNX2Z19.tec: logic cells L1, L2 (first row, quadrant 1), L3 to L6
** (rows 2 and 3, quadrant 2); pads IO1 (quadrant 3), IO2 (1), IO3 (2),
** IO4 (0).
*/
#ifndef TESTS_EU_FIRMDESIGN_H
#define TESTS_EU_FIRMDESIGN_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "eu/euddr.h"
#include "fnx2z19design.h"
#include "ls/lszeb.h"
#include "ls/lszebarea.h"

class FirmDesign : public Fnx2z19Design {
protected:
    FirmDesign() : Fnx2z19Design("eu.log") {}

    void configure() override
    {
        utIniSetBool("System", "DesignFirmZEB", true);
        utIniSetString("database", "SzebBase", "fnx2z19");
        utWriteProfileString("torbel", "ini-path", testFolder().c_str());
    }
    void SetUp() override
    {
        Fnx2z19Design::SetUp();
        if (HasFatalFailure()) return;
        dbsRootDesignMode(dbRoot, 1);
        fwInvertBlankZones();
        euStartRecords();
        testWriteFile(logPath(), "");
        testClearMessages();
    }
    void TearDown() override
    {
        euStopRecords();
        Fnx2z19Design::TearDown();
    }

    static std::string logPath(void) { return testFolder() + "/eu.log"; }
    /* The log as written, its lines ending CR LF. */
    static std::string logText(void) { return testReadFile(logPath()); }
    static bool warned(const std::string &text)
    {
        for (const TestMessage &m : testMessages())
            if (m.text == text) return true;
        return false;
    }

    static uint16_t cell(const char *name)
    {
        uint16_t c = dbqCellName(name);
        EXPECT_NE(c, db0Cell) << name;
        return c;
    }
    static bool inside(const char *name) { return dbgCellBlankZone(cell(name)) == 0; }
    /* The logic cells inside the area, in list order. */
    static std::vector<std::string> insideLogic(void)
    {
        std::vector<std::string> names;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgMcellType(dboMcellCell(c)) == DB_MCELL_LOGIC && dbgCellBlankZone(c) == 0)
                names.push_back(dbSymText(dbgCellNameSym(c)));
        return names;
    }
    /* A pad chosen for the block beforehand: marked into the area and recorded as a BIDIR area. */
    static void choosePad(const char *name)
    {
        uint16_t c = cell(name);
        ASSERT_GE(fwBuildZebArea(DB_MCELL_BIDIR, c, c), 0);
        uint32_t a = euNewZebAreaFreeFirst();
        eusZebAreaMcellType(a, DB_MCELL_BIDIR);
        eusZebAreaBeginCell(a, c);
        eusZebAreaEndCell(a, c);
    }
    static void markInside(const char *name)
    {
        uint16_t c = cell(name);
        fwMarkZebAreaCells(DB_MCELL_LOGIC, c, c, 1);
    }
    static uint16_t logicMcell(void) { return dboMcellCell(cell("L1")); }
    /* A gate of the cell's master cell with one terminal per named port, placed in the cell unless none,
       the cell's usage taking the bits given. */
    static uint16_t gate(const char *name, const char *cellName, std::initializer_list<const char *> ports,
                         uint16_t usage = 0)
    {
        uint16_t c = cell(cellName);
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), dboMcellCell(c));
        for (const char *p : ports) {
            uint16_t mterm = dbBuildMterm(p, mgate, db0Net);
            uint16_t mport = dbqMportMcellName(dboMcellCell(c), p);
            EXPECT_NE(mport, db0Mport) << cellName << "." << p;
            dbBuildSugg(mterm, mport);
        }
        uint16_t g = dbBuildGate(name, mgate);
        dbiCellGate(c, g);
        dbsCellUsage(c, (uint16_t)(dbgCellUsage(c) | usage));
        return g;
    }
    static uint32_t term(uint16_t g, const char *name)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (dbgMtermNameSym(dboMtermTerm(t)) != db0Sym &&
                std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == name)
                return t;
        ADD_FAILURE() << "no terminal " << name;
        return db0Term;
    }
    static uint32_t port(const char *cellName, const char *portName)
    {
        uint16_t c = cell(cellName);
        uint32_t p = dbqPortCellMportList(c, dbqMportMcellName(dboMcellCell(c), portName));
        EXPECT_NE(p, db0Port) << cellName << "." << portName;
        return p;
    }
    /* The gate's terminal and its cell's port of the same name joined to the net. */
    static void wire(uint32_t net, uint16_t g, const char *name)
    {
        dbiNetTerm(net, term(g, name));
        dbiNetPort(net, port(dbSymText(dbgCellNameSym(dboCellGate(g))), name));
    }
};

#endif /* TESTS_EU_FIRMDESIGN_H */
