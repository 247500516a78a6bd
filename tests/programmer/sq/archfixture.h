/*
** archfixture.h -- a fictional part's device loaded for architecture tests:
** the chip database started on the data folder (no settings file, so every
** option is at its default), the part's device file read and indexed.
** Texts are read and built through the architecture reset, as the load
** does; summaries of the built records make the tests' golden tables.
*/
#ifndef TESTS_SQ_ARCHFIXTURE_H
#define TESTS_SQ_ARCHFIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "sq/sqarch.h"
#include "sq/sqclassify.h"
#include "sq/sqquery.h"
#include "sq/sqrecords.h"
#include "testsupport.h"

#define SQ_TEST_NONE 0xFFFFFFFFu

class SqArchTest : public ::testing::Test {
protected:
    /* The part whose device the test works on. */
    virtual const char *part() const { return "FNX6A10"; }
    void SetUp() override
    {
        utSnprintf(utIniFile, sizeof utIniFile, "%s/%s", FENNIC_DATA_DIR, "sqtests.ini");
        ASSERT_EQ(dbStart(), 0);
        std::string dev = std::string(FENNIC_DATA_DIR) + "/" + part() + ".dev";
        ASSERT_TRUE(dbLoadBinary(dev.c_str(), false, false));
        dbBuildIndexedArrays();
    }
    void TearDown() override
    {
        sqClearRecords();
        UT_PROTECT([] { dbStop(); });
    }
    /* The reset and the read of a text; true when no error unwound. */
    bool read(const std::string &text)
    {
        testClearMessages();
        return UT_PROTECT([&] {
            sqResetArchitecture();
            sqReadRegText(text.data(), text.size());
        });
    }
    /* The same, then the build. */
    bool build(const std::string &text)
    {
        testClearMessages();
        return UT_PROTECT([&] {
            sqResetArchitecture();
            sqReadRegText(text.data(), text.size());
            sqBuildArchitecture();
        });
    }
public:
    static std::string name(uint32_t sym) { return sym == SQ_TEST_NONE ? "-" : sqSymStrings + sqgSymfxString_(sym); }
    /* "<register Id>.<position>" of a bit, "-" for none. */
    static std::string bitAt(uint32_t sbit)
    {
        if (sbit == SQ_TEST_NONE) return "-";
        uint32_t shift = sqoShiftSbit(sbit);
        unsigned pos = 0;
        for (uint32_t b = sqfShiftSbit(shift); b != sbit && b != SQ_TEST_NONE; b = sqnShiftSbit(b)) pos++;
        return std::to_string(sqgShiftId(shift)) + "." + std::to_string(pos);
    }
    /* The passes of a wire, in list order: "drain/gate@cross" separated by blanks. */
    static std::string passesOf(uint32_t wire)
    {
        std::string out;
        for (uint32_t p = sqfWirePass(wire); p != SQ_TEST_NONE; p = sqnWirePass(p)) {
            uint32_t line = sqoProgLinePass(p);
            if (!out.empty()) out += " ";
            out += bitAt(line == SQ_TEST_NONE ? SQ_TEST_NONE : sqoDriverSbitProgLine(line)) + "/" +
                   bitAt(sqoEnableSbitPass(p)) + "@" + std::to_string(sqgPassCrossChanNum(p));
        }
        return out;
    }
    /* Every wire "name: passes", one a line, in the chip database's wire order. */
    static std::string allPasses(void)
    {
        std::string out;
        for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w))
            out += std::string(sqWireName(w)) + ": " + passesOf(w) + "\n";
        return out;
    }
    /* The wire of a name, none when no wire has it. */
    static uint32_t wireNamed(const char *text)
    {
        for (uint32_t w = dbMainBlock.WireFirst; w != db0Wire; w = dbnWire_(w))
            if (strcmp(sqWireName(w), text) == 0) return w;
        return SQ_TEST_NONE;
    }
};

#endif /* TESTS_SQ_ARCHFIXTURE_H */
