/*
** macro_gates_test.cpp -- the RAM macro gates a chip file gets on a part
** with RAM: four on families 2 to 7, eight on family 1; their terminals,
** supply ties and open ports by the tables; a library's own definition
** kept.
*/
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/startfixture.h"
#include "dd/ddrutil.h"
#include "ls/lsload.h"
#include "ls/lsmacro.h"
#include "testsupport.h"

// Loads small chip files on a part with RAM and then reads master gates, terminals and port
// suggestions straight from the chip database. The database is started before every test because
// the load and the lookups work on its global state. The two helpers below turn linked lists into
// sets of names, so the checks do not depend on list order.
class MacroGates : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
    }
};

/* The master ports the terminal suggests, by name. */
static std::set<std::string> suggested(uint16_t mgate, const char *term)
{
    std::set<std::string> out;
    uint16_t mterm = dbqMtermMgateName(mgate, term);
    // A terminal the gate does not have gives the same empty set as a terminal without
    // suggestions.
    for (uint16_t s = mterm != db0Mterm ? dbfMtermSugg(mterm) : db0Sugg; s != db0Sugg; s = dbnMtermSugg(s))
        out.insert(dbSymText(dbgMportNameSym(dboMportSugg(s))));
    return out;
}

static std::set<std::string> ramMacroNames(void)
{
    std::set<std::string> out;
    // The walk takes in every master gate, not just RAM ones, so comparing with an exact set also
    // shows that the load made no others.
    for (uint16_t m = dbMainBlock.MgateFirst; m != db0Mgate; m = dbnMgate_(m))
        out.insert(dbSymText(dbgMgateNameSym(m)));
    return out;
}

TEST_F(MacroGates, RamPartGetsTheMacrosOfItsFamily)
{
    testWriteFile("ram.chp", "vrix 5\nfile FNX6A10\n");
    // A load that succeeds returns the version from the vrix line, here 5.
    ASSERT_EQ(lsLoadFile("ram.chp"), 5) << testLastMessage();
    const std::set<std::string> four = {"RAM256X4", "RAM512X2", "RAM128X9", "RAM64X18"};
    EXPECT_EQ(ramMacroNames(), four);

    uint16_t ram = dbqMgateName("RAM256X4");
    struct Term {
        const char *term;
        std::set<std::string> ports;
    } terms[] = {
        {"RD[0]", {"RD0"}},
        {"RD[1]", {"RD4"}},
        {"RD[3]", {"RD13"}},
        {"WD[2]", {"WD9"}},
        {"RA[7]", {"RA7"}},
        {"RCLK", {"RCLK"}},
        {"ASYNCRD", {"ASYNCRD"}},
        {"VCC", {"MODE1"}},
        {"RA[8]", {}},
        {"HWRCLK", {}},
    };
    // 256 words need eight address bits, RA[0] to RA[7], so RA[8] suggests nothing here and port
    // RA8 is expected among the GND ties below.
    for (const Term &t : terms) EXPECT_EQ(suggested(ram, t.term), t.ports) << t.term;
    std::set<std::string> gnd = suggested(ram, "GND");
    for (const char *port : {"WD1", "WD17", "RA8", "WA8", "MODE0"}) EXPECT_EQ(gnd.count(port), 1u) << port;
    for (const char *port : {"RD1", "RA9", "WD0"}) EXPECT_EQ(gnd.count(port), 0u) << port;
    EXPECT_EQ(suggested(dbqMgateName("RAM64X18"), "RD[17]"), std::set<std::string>{"RD17"});
    EXPECT_EQ(suggested(dbqMgateName("RAM512X2"), "VCC"), (std::set<std::string>{"MODE0", "MODE1"}));

    /* family 1 adds its four; those made already stay as they are */
    dbsPartFamilyType(dbPart, 1);
    // The name set would hide a gate made twice; the count and the unchanged id of RAM256X4 show
    // that the second build only adds.
    uint32_t before = dbMainBlock.MgateUsed;
    laBuildRamMacros();
    std::set<std::string> eight = four;
    eight.insert({"RAM512X4_25UM", "RAM1024X2_25UM", "RAM256X9_25UM", "RAM128X18_25UM"});
    EXPECT_EQ(ramMacroNames(), eight);
    EXPECT_EQ(dbMainBlock.MgateUsed, before + 4);
    EXPECT_EQ(dbqMgateName("RAM256X4"), ram);
    // 128 words need seven address bits, RA0 to RA6, which leaves RA7 for GND.
    EXPECT_EQ(suggested(dbqMgateName("RAM128X18_25UM"), "GND").count("RA7"), 1u);
}

TEST_F(MacroGates, LibraryOwnDefinitionIsKept)
{
    // The library gives the macro's name to a gate with the single terminal X, so one terminal
    // after the load means the tables added nothing to it.
    testWriteFile("own.chp", "vrix 5\nfile FNX6A10\nlibrary mine gates 1 terms 1 ports 1\n"
                             "  gate RAM256X4 cell ram term X port RD0 end end\nend\n");
    ASSERT_EQ(lsLoadFile("own.chp"), 5) << testLastMessage();
    uint16_t ram = dbqMgateName("RAM256X4");
    unsigned terms = 0;
    for (uint16_t t = dbfMgateMterm(ram); t != db0Mterm; t = dbnMgateMterm(t)) terms++;
    EXPECT_EQ(terms, 1u);
    EXPECT_EQ(suggested(ram, "X"), std::set<std::string>{"RD0"});
}

TEST_F(MacroGates, NamesAndUnknownMacros)
{
    // Trailing digits go into brackets as the index; a name without them stays as it is.
    struct Form {
        const char *port, *form;
    } forms[] = {{"RA5", "RA[5]"}, {"RD17", "RD[17]"}, {"ASYNCRD", "ASYNCRD"}, {"S1", "S[1]"}};
    for (const Form &f : forms) {
        char out[64];
        lsPortNameForm(f.port, out, sizeof out);
        EXPECT_STREQ(out, f.form);
    }
    EXPECT_UT_ERROR(laBuildMacroGate("RAM", "RAM9X9"), "LS0050: Unable to create unknown RAM MGate: RAM9X9");
    EXPECT_UT_ERROR(laBuildMacroGate("PLLIN", "PLL_TOP"), "LS0050: Unable to create unknown PLLIN MGate: PLL_TOP");
}
