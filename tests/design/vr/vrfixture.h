/*
** vrfixture.h -- small designs for the verifier's tests.
**
** The chip database is started on the built data folder (dictionary and
** parts database), giving the empty design with its VCC and GND nets and
** a part whose family and part type a test sets.  Master cells and their
** ports are made by name as a test needs them ("IZ" of "INPUT", with its
** direction), their types from the chip database's master-port table; a
** gate gets a gate type of its own with one terminal per port, named like
** the port.  Nets are joined to terminals by name.
*/
#ifndef TESTS_VR_VRFIXTURE_H
#define TESTS_VR_VRFIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "buildpaths.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbclasses.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "devfixtures.h"
#include "testsupport.h"
#include "vr/vrddr.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"
#include "vr/vrsurvey.h"

/* A port of a gate: its name on the master cell and its direction (1 in, 2 out, 3 both). */
struct VrPin {
    const char *name;
    uint8_t dir;
};

class VrFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        vrResetCounters();
        testClearMessages();
        setPart(6, 9);
    }
    void TearDown() override
    {
        vrStopRecords();
        dbStop();
    }

public: /* the builders, for the case tables' lambdas too */

    static void setPart(uint32_t family, uint32_t type)
    {
        dbsPartFamilyType(dbPart, family);
        dbsPartType(dbPart, type);
    }

    /* The master cell of the type name ("LOGIC", "CLOCK" ...): the device's, else made once. */
    uint16_t mcell(const char *typeName)
    {
        auto it = mcells_.find(typeName);
        if (it != mcells_.end()) return it->second;
        uint16_t mc = db0Mcell;
        for (uint16_t m = dbMainBlock.McellFirst; m != db0Mcell && mc == db0Mcell; m = dbnMcell_(m))
            if (dbgMcellNameSym(m) != db0Sym && std::string(dbSymText(dbgMcellNameSym(m))) == typeName) mc = m;
        if (mc == db0Mcell) mc = dbBuildMcell(typeName, db0Mport, db0Vmcell, 0, 0, 0, 0);
        mcells_[typeName] = mc;
        return mc;
    }
    /* The master port of the name on the master cell (the device's, else made once with its table type), with
       the direction given. */
    uint16_t mport(const char *typeName, const char *portName, uint8_t dir)
    {
        std::string key = std::string(typeName) + "." + portName;
        auto it = mports_.find(key);
        if (it != mports_.end()) return it->second;
        uint16_t mc = mcell(typeName);
        uint16_t mp = dbqMportMcellName(mc, portName);
        if (mp == db0Mport) {
            uint32_t type = dbqMportTypeMcellTypeName(dbgMcellType(mc), portName);
            mp = dbNewMport(portName, (uint16_t)type, dir, db0Net, db0Mport);
            dbiMcellMport(mc, mp);
            indexed_ = false;
        } else {
            /* the fixture parts' devices state every port but IP and the Z outputs as an input */
            dbsMportDirection(mp, dir);
        }
        mports_[key] = mp;
        return mp;
    }
    /* The chip database's index of master ports by type, built again after new ports (every port
       made must have a type of the table). */
    void indexMports()
    {
        if (!indexed_) BuildIndexedMports();
        indexed_ = true;
    }
    /* A gate of the master cell with one terminal per port. */
    uint16_t gate(const char *name, const char *typeName, std::initializer_list<VrPin> pins)
    {
        uint16_t mgate = dbBuildMgate((std::string(name) + "_type").c_str(), mcell(typeName));
        for (const VrPin &p : pins) {
            uint16_t mterm = dbBuildMterm(p.name, mgate, db0Net);
            dbBuildSugg(mterm, mport(typeName, p.name, p.dir));
        }
        return dbBuildGate(name, mgate);
    }
    /* A gate of the same gate type as another. */
    static uint16_t gateLike(const char *name, uint16_t other) { return dbBuildGate(name, dboMgateGate(other)); }
    /* The gate's terminal named like the port. */
    static uint32_t term(uint16_t g, const char *portName)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (dbgMtermNameSym(dboMtermTerm(t)) != db0Sym &&
                std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == portName)
                return t;
        ADD_FAILURE() << "no terminal " << portName;
        return db0Term;
    }
    /* Joins the gate's terminal to the net (at the head of the net's list). */
    static void on(uint32_t net, uint16_t g, const char *portName)
    {
        uint32_t t = term(g, portName);
        dbiNetTerm(net, t);
    }
    static uint32_t net(const char *name) { return dbBuildNet(name); }
    static uint32_t vcc(void) { return dbgDesignNetVcc(dbDesign); }
    static uint32_t gnd(void) { return dbgDesignNetGnd(dbDesign); }

    /* A fictional part's device, built and indexed in memory (NumICell its largest pad number). */
    void loadPart(const char *part)
    {
        ASSERT_TRUE(devBuildFixturePart(part));
        devIndexDevice();
        dbBuildCellNameTable();
        uint16_t largest = 0;
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgMcellIsIO(dboMcellCell(c)) && dbgCellIndex(c) > largest) largest = dbgCellIndex(c);
        dbsPartNumICell(dbPart, largest);
        mcells_.clear();
        mports_.clear();
        indexed_ = true;
    }
    /* The device's cell of the name. */
    static uint16_t cell(const char *name)
    {
        for (uint16_t c = dbMainBlock.CellFirst; c != db0Cell; c = dbnCell_(c))
            if (dbgCellNameSym(c) != db0Sym && std::string(dbSymText(dbgCellNameSym(c))) == name) return c;
        ADD_FAILURE() << "no cell " << name;
        return db0Cell;
    }
    /* The gate placed on the cell and fixed there. */
    static void place(uint16_t g, uint16_t c)
    {
        dbiCellGate(c, g);
        dbsGateFixed(g, 1);
    }

    /* A fresh design and log for the next case of a table, with the part's family and type. */
    void restart(uint32_t family, uint32_t type)
    {
        TearDown();
        testWriteFile(utLogFileName, "");
        mcells_.clear();
        mports_.clear();
        indexed_ = false;
        SetUp();
        setPart(family, type);
    }

    /* An IO bank built in memory: its IO control cell and its pad cells bonded to pins, each with an IE port. */
    struct Bank {
        uint32_t bank;
        uint16_t control;             /* its IOCONTROL cell */
        std::vector<uint16_t> sites;  /* its bonded BIDIR cells */
    };
    Bank ioBank(const char *name, int bonded)
    {
        Bank b{dbcIOBank(), db0Cell, {}};
        dbsIOBankNameSym(b.bank, dbBuildSym(name));
        b.control = dbBuildCell((std::string(name) + "ctl").c_str(), mcell("IOCONTROL"), db0Vmcell, 0, 0, 0);
        dbiIOBankCell(b.bank, b.control);
        for (int i = 0; i < bonded; i++) {
            uint16_t c = dbBuildCell((std::string(name) + std::to_string(i)).c_str(), mcell("BIDIR"), db0Vmcell, 0,
                                     0, 0);
            uint16_t pin = dbBuildPin((std::string(name) + "p" + std::to_string(i)).c_str(), db0Pin);
            dbiPinICell(pin, c);
            dbiIOBankCell(b.bank, c);
            dbBuildPort(c, mport("BIDIR", "IE", 1), db0Vmport);
            b.sites.push_back(c);
        }
        return b;
    }

    /* The log's text. */
    static std::string logText(void) { return testReadCrLfText(utLogFileName); }

    std::map<std::string, uint16_t> mcells_;
    std::map<std::string, uint16_t> mports_;
    bool indexed_ = false;
};

#endif /* TESTS_VR_VRFIXTURE_H */
