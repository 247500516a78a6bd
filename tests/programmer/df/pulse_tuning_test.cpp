/*
** pulse_tuning_test.cpp -- the pulse tuning against the simulated gang:
** 32 enable masks with the settings of the ini file, the sout value of
** every socket logged per mask, and the settings and devices it refuses.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/dbtables.h"
#include "df/dfcomm.h"
#include "df/dftune.h"
#include "lofgangfixture.h"

namespace {

// Runs dfTunePulses on a connected gang and checks it from three sides: the masks and settings the
// simulated programmer recorded, the text of the log file, and the reason given when the program
// ends instead. Settings reach the function through the ini section named here, and the part type
// through the current LOF header. Both outlive a single call, so the order of the cases and the
// restoring of changed values matter.
const char *section(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }

/* The text of the exit a statement ends with, past its "File ... line ..." head. */
template <typename F> std::string exitReason(F stmt)
{
    // An exit is thrown as TestExit under test, so it can be caught here and its text compared.
    try {
        stmt();
    } catch (const TestExit &e) {
        size_t nl = e.text.find('\n');
        return nl == std::string::npos ? e.text : e.text.substr(nl + 1);
    }
    // Returned as ordinary text, so a statement that fails to exit shows up as a mismatch with the
    // expected reason.
    return "<no exit>";
}

} // namespace

using PulseTuning = LofGangFixture;

TEST_F(PulseTuning, ThirtyTwoMasksGoOutWithTheIniSettings)
{
    connect(testFixtureLof());
    struct Case {
        const char *what;
        int usec, loops;  /* -1: not set */
        double vcc;       /* 0: not set */
        std::vector<uint8_t> settings; /* usec high, low, loops, supply code */
    } cases[] = {
        {"defaults", -1, -1, 0, {0x03, 0xE8, 1, 39}}, /* 1000 us, one loop, 3.3 V of the part */
        {"set", 200, 3, 2.5, {0x00, 0xC8, 3, 29}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.usec >= 0) utIniSetInt(section(), DF_INI_TUNE_USEC, c.usec);
        if (c.loops >= 0) utIniSetInt(section(), DF_INI_TUNE_LOOP, c.loops);
        if (c.vcc > 0) utIniSetFloat(section(), DF_INI_TUNE_VCC, c.vcc);
        gsProgrammer before = gsGetProgrammer(sim, 0);
        utSetLogFileName("tune.log");
        testWriteFile("tune.log", "");
        EXPECT_TRUE(dfTunePulses());
        gsProgrammer p = gsGetProgrammer(sim, 0);
        // The simulator's mask list keeps growing over the runs, so only the part added since the
        // snapshot belongs to this case.
        std::vector<uint32_t> masks(p.tuneMasks.begin() + (long)before.tuneMasks.size(), p.tuneMasks.end());
        std::vector<uint32_t> expected;
        for (uint32_t k = 0; k < 32; k++) expected.push_back(1u << k);
        EXPECT_EQ(masks, expected);
        EXPECT_EQ(p.tuneSettings, c.settings);
        std::string log = testReadFile("tune.log");
        // Programmer 4660 is 0x1234 in decimal, and enable 1024 is the eleventh mask, 1 << 10.
        for (const char *line : {"Programmer: 4660-A, socket: 1, en: 1, sout: 1",
                                 "Programmer: 4660-A, socket: 1, en: 1024, sout: 1024", "INI file settings:"})
            EXPECT_NE(log.find(line), std::string::npos) << line;
        EXPECT_TRUE(warnings().empty()) << warnings()[0];
    }
}

TEST_F(PulseTuning, ImpossibleSettingsAndPartsEndTheProgram)
{
    connect(testFixtureLof());
    uint32_t h = lfCurrentHeader();
    struct Case {
        const char *key;
        int value;
        uint16_t partBaseType;
        const char *reason;
    } cases[] = {
        {DF_INI_TUNE_LOOP, 255, 10, "Tuning loop=255 is an invalid setting.  Must be less than 255"},
        {DF_INI_TUNE_USEC, 30001, 10, "Tuning usec=30001 is an invalid setting.  Must be less than 30000"},
        {nullptr, 0, 6, "Tarrox 1 devices not supported with this function"},
        {nullptr, 0, 40, "Unknwon part type"},
    };
    uint16_t saved = lfHeader_PartBaseType[h];
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reason);
        if (c.key) utIniSetInt(section(), c.key, c.value);
        lfHeader_PartBaseType[h] = c.partBaseType;
        EXPECT_EQ(exitReason([] { dfTunePulses(); }), c.reason);
        // Puts back the working values, one loop or 1000 us; otherwise the bad setting would still
        // be there when the next row expects a different reason.
        if (c.key) utIniSetInt(section(), c.key, c.key == std::string(DF_INI_TUNE_LOOP) ? 1 : 1000);
        lfHeader_PartBaseType[h] = saved;
    }
    // The refusals above came before any mask was sent.
    EXPECT_TRUE(gsGetProgrammer(sim, 0).tuneMasks.empty());

    disconnect();
    connect(testFixtureLof(), {gangProgrammer(0x1234, 11, 4)});
    EXPECT_EQ(exitReason([] { dfTunePulses(); }), "Mulit-site adapters are not supported");
}

TEST_F(PulseTuning, ASoutReadingThatDoesNotArriveIsLoggedAsAFailedRead)
{
    /* the second byte of the first mask's reading (0x22, position 2) is lost or late */
    for (gsFaultKind kind : {gsFaultNoReply, gsFaultLateByte}) {
        SCOPED_TRACE(kind);
        connect(testFixtureLof());
        // Shortens the waits for the missing byte; the scale takes effect when the time-outs are
        // set again, hence the next call.
        utIniSetFloat("Ports", "TimeoutScale", 0.1);
        dfSetNormalTimeouts();
        utSetLogFileName("tune.log");
        testWriteFile("tune.log", "");
        gsFault f;
        f.command = 0x22;
        f.position = 2;
        f.kind = kind;
        gsAddFault(sim, f);
        dfTunePulses();
        std::string log = testReadFile("tune.log");
        EXPECT_NE(log.find("Programmer: 4660-A, socket: 1, en: 1, sout: read failed"), std::string::npos) << log;
        // The newline pins the value to exactly 1; without it a reading such as 16 would match
        // too.
        EXPECT_EQ(log.find("Programmer: 4660-A, socket: 1, en: 1, sout: 1\n"), std::string::npos) << log;
        disconnect();
    }
}
