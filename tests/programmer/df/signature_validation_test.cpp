/*
** signature_validation_test.cpp -- silicon-signature validation: the
** expected values of a chip design by part base type, the checks on the
** socket fields (with and without the post-programming flag, the settings
** that switch parts of them off), and the entries through the simulated
** gang: a blank device before programming, a run stopped by the first
** check that fails, post validation with a wrong checksum.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "siggangfixture.h"
#include "db/dbchecksum.h"
#include "db/dbsym.h"
#include "df/dfquery.h"
#include "df/dfsilsig.h"
#include "df/dfvalid.h"

// Runs the validation checks at two depths. Tests that call sockets() work on socket records built
// in memory: they write signature fields by hand, call a check and read its return value,
// dfDut_Passed and dfDut_Reason. The later tests connect a simulated gang, load devices through
// setFactory and let dfValidate or dfPostValidate do the reading. Both depths depend on the part
// record behind dbPart, whose type, virtual flag, name and family steer the expected values, so a
// part has to be selected before anything else.
class Validation : public SigGang {
protected:
    /* FNX6A30 with one programmer of sockets sockets, all in use and passed, none connected. */
    void sockets(uint32_t n)
    {
        usePart("FNX6A30");
        dfBuildProgs(1);
        // The programmer's index is looked up only after dfBuildProgs has made the record; the
        // sockets are then hung on that index.
        prog = dfInfo_fProg[dfCurrentInfo()];
        dfProg_InUse[prog] = 1;
        dfBuildDuts(prog, n);
        // Follows the programmer's chain of sockets until DF_NONE. In use and passed are set by
        // hand because no insertion check runs here to set them.
        for (uint32_t d = dfProg_fDut[prog]; d != DF_NONE; d = dfDut_nProgDut[d]) {
            dfDut_InUse[d] = 1;
            dfDut_Passed[d] = 1;
            duts.push_back(d);
        }
    }
    uint32_t prog = DF_NONE;
    // In chain order, so duts[0] is the first socket. sockets() appends without clearing, so it is
    // meant to be called once in a test.
    std::vector<uint32_t> duts;
};

TEST_F(Validation, ExpectedValuesByPartType)
{
    usePart("FNX6A30");
    struct Case {
        uint32_t type;
        bool isVirtual;
        const char *name;
        // Integer hundredths of an all-ones mask appear here: 65535 / 100 gives 655 for type 8,
        // and 8191 / 100 gives 81 for type 5. Where mask and mask2 differ, as with 1 and 81 for
        // type 3, either value is accepted.
        uint16_t mask, mask2;
        uint8_t id, id2;
    } cases[] = {
        {3, false, "fnx", 1, 81, 0, 0},   {5, false, "fnx", 81, 81, 0, 0},  {8, false, "fnx", 655, 655, 0, 0},
        {12, false, "fnx", 25, 25, 0, 15}, {12, true, "fnx", 25, 25, 1, 1}, {20, false, "fnx", 16, 16, 0, 15},
        {20, true, "kxb10", 16, 16, 2, 2}, {20, true, "kxc10", 16, 16, 1, 1}, {22, true, "kxf30", 30, 30, 7, 7},
        {28, false, "fnx", 71, 71, 0, 15},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
        // Type, virtual flag and name are all written again in each round, so no case inherits a
        // setting from the one before it.
        dbsPartType(dbPart, c.type);
        dbsPartIsVirtual(dbPart, c.isVirtual);
        dbsPartNameSym(dbPart, dbBuildSym(c.name));
        EXPECT_EQ(dfExpectedMask(), c.mask);
        EXPECT_EQ(dfExpectedMask2(), c.mask2);
        EXPECT_EQ(dfExpectedVirtualId(), c.id);
        EXPECT_EQ(dfExpectedVirtualId2(), c.id2);
    }
    // For a virtual part of type 20 the name picks the id (kxb10 gives 2, kxc10 gives 1), so a
    // name outside the known ones has no answer and ends in an exit.
    dbsPartType(dbPart, 20);
    dbsPartIsVirtual(dbPart, 1);
    dbsPartNameSym(dbPart, dbBuildSym("kxq10"));
    EXPECT_UT_EXIT(dfExpectedVirtualId(), "DF1203:  Unknown part name kxq10");
    dbsPartType(dbPart, 4);
    EXPECT_UT_EXIT(dfExpectedMask(), "DF1200:  Unknown part type 0x4");
    EXPECT_UT_EXIT(dfExpectedMask2(), "DF1201:  Unknown part type 0x4");
    EXPECT_UT_EXIT(dfExpectedVirtualId(), "DF1205:  Unknown partType 0x4");
    // Type 34 prints as 0x22 (2 * 16 + 2). Here dfExpectedMask2 exits with DF1200, the number
    // dfExpectedMask gives for type 4, and not with its own DF1201.
    dbsPartType(dbPart, 34);
    EXPECT_UT_EXIT(dfExpectedMask2(), "DF1200:  Unknown part type 0x22");
    struct Rev {
        uint32_t type;
        uint16_t rev;
        bool accepted;
    } revs[] = {{8, 0, true}, {8, 1, false}, {6, 1, true}, {7, 3, true}, {7, 2, false}, {24, 1, true}};
    // Acceptance is a set of values per type and not a minimum: type 7 takes revision 3 but not 2,
    // and type 8 takes 0 but not 1.
    for (const Rev &r : revs) EXPECT_EQ(dfAlgoRevAccepted(r.type, r.rev), r.accepted) << r.type << "/" << r.rev;
    EXPECT_UT_EXIT(dfAlgoRevAccepted(21, 0), "DF1202:  Unknown partType 0x15");
}

TEST_F(Validation, ChecksCompareTheSocketFields)
{
    sockets(2);
    uint32_t a = duts[0], b = duts[1];
    struct Case {
        const char *what;
        uint32_t type;
        uint32_t valueA, valueB; /* the field compared */
        // Address of the table's pointer, not of its array, so (*c.field)[a] goes through the
        // pointer as it stands when the case runs.
        uint32_t *const *field;
        bool (*check)(bool);
        // In these cases a passing reason is odd and the failing one is one lower, such as 83 and
        // 82 for the algorithm revision.
        uint8_t reasonA, reasonB;
    } cases[] = {
        {"type 3 takes mask 1 or 81", 3, 1, 81, &dfDut_SilSigMask, dfValidateMask, 99, 99},
        {"type 5 only 81", 5, 81, 1, &dfDut_SilSigMask, dfValidateMask, 99, 98},
        {"type 20 not virtual takes 0 or 15", 20, 15, 2, &dfDut_SilSigVirtualID, dfValidateVirtualId, 85, 84},
        {"algorithm revision of type 7", 7, 3, 2, &dfDut_SilSigAlgoRev, dfValidateAlgoRev, 83, 82},
        {"a part without a firm block expects 0", 8, 0, 7, &dfDut_SilSigFirmZEB, dfValidateFirmZeb, 101, 100},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbsPartType(dbPart, c.type);
        dbsPartIsVirtual(dbPart, 0);
        // A failing case leaves socket b at 0, so both verdicts are set again; a 0 found
        // afterwards then comes from this case's check.
        dfDut_Passed[a] = dfDut_Passed[b] = 1;
        (*c.field)[a] = c.valueA;
        (*c.field)[b] = c.valueB;
        // Socket a gets an accepted value in every case, so equal reasons mean that both passed.
        // For type 7, a holds 3 and gets 83, b holds 2 and gets 82, and the check returns false
        // because one socket failed.
        EXPECT_EQ(c.check(false), c.reasonB == c.reasonA);
        EXPECT_EQ(dfDut_Reason[a], c.reasonA);
        EXPECT_EQ(dfDut_Reason[b], c.reasonB);
        EXPECT_EQ(dfDut_Passed[b], c.reasonB == c.reasonA ? 1 : 0);
        (*c.field)[a] = (*c.field)[b] = 0;
    }
    /* after programming a passing socket keeps its verdict; an empty one fails with 22 */
    dbsPartType(dbPart, 8);
    // 655 is the mask type 8 expects, so socket a matches. The 8 put in its reason is a marker:
    // without the post-programming flag the same match would overwrite it with 99.
    dfDut_SilSigMask[a] = 655;
    dfDut_Reason[a] = 8;
    dfDut_InUse[b] = 0;
    EXPECT_TRUE(dfValidateMask(true)) << "an empty socket does not stop the later checks";
    EXPECT_EQ(dfDut_Reason[a], 8);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_EMPTY_SOCKET);
    EXPECT_EQ(dfDut_Passed[b], 0);
}

TEST_F(Validation, FirmBlockCheckCanBeSwitchedOff)
{
    sockets(1);
    dfDut_SilSigFirmZEB[duts[0]] = 0x1234;
    // 99 is a mask verdict that the firm check does not write itself, so finding it afterwards
    // shows that the check left the socket alone.
    dfDut_Reason[duts[0]] = 99;
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidationFirmZeb", "TRUE");
    EXPECT_TRUE(dfValidateFirmZeb(false));
    EXPECT_EQ(dfDut_Reason[duts[0]], 99) << "the reason is not changed";
    // The same nonzero value now fails, which shows that the setting alone made the first call
    // pass.
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidationFirmZeb", "FALSE");
    EXPECT_FALSE(dfValidateFirmZeb(false));
    EXPECT_EQ(dfDut_Reason[duts[0]], DF_REASON_FIRM_FAILED);
}

TEST_F(Validation, BlankAndProgrammedSignatures)
{
    sockets(1);
    uint32_t d = duts[0];
    struct Case {
        const char *what;
        uint32_t *const *field;
        uint32_t value;
        // Mode 1 asks for a blank device (97 passes, 96 fails); mode 0 asks for a programmed one
        // (197 passes, 196 fails).
        uint8_t mode;
        uint8_t reason;
    } cases[] = {
        {"wafer number and algorithm revision still count as blank", &dfDut_SilSigWaferNumber, 3, 1, 97},
        {"a month is not blank", &dfDut_SilSigMonth, 5, 1, 96},
        {"a status above the low byte is blank", &dfDut_SilSigStatusCode, 0x100, 1, 97},
        {"a year alone is not programmed", &dfDut_SilSigYear, 30, 0, 196},
        {"a day is", &dfDut_SilSigDay, 9, 0, 197},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Present in every case, so the revision by itself neither spoils a blank device nor makes
        // the one with only a year count as programmed.
        dfDut_SilSigAlgoRev[d] = 1;
        (*c.field)[d] = c.value;
        EXPECT_EQ(dfValidateBlank(c.mode), c.reason == 97 || c.reason == 197);
        EXPECT_EQ(dfDut_Reason[d], c.reason);
        // The verdict is not set back between cases. The month case leaves 0 and the status case
        // after it expects 1, so dfValidateBlank has to write both outcomes, not only failures.
        EXPECT_EQ(dfDut_Passed[d], c.reason == 97 || c.reason == 197 ? 1 : 0);
        (*c.field)[d] = 0;
    }
}

TEST_F(Validation, StatusOfTheFirstFamilyAcceptsAnOldSoftwareRevision)
{
    sockets(1);
    uint32_t d = duts[0];
    struct Case {
        // A match with the expected status is not enough: family 6 refuses status 9 at revision
        // 940 although 9 is expected, and family 7 takes status 1 at revision 610 but not at 611.
        uint32_t family, status, swRev, expected;
        bool pass;
    } cases[] = {
        {6, 8, 940, 8, true},  {6, 8, 940, 50, false}, {6, 9, 940, 9, false},
        {7, 1, 610, 1, true},  {7, 1, 611, 1, false},  {6, 1, 610, 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.family) + "/" + std::to_string(c.status) + "/" + std::to_string(c.swRev));
        dbsPartFamilyType(dbPart, c.family);
        dfDut_Passed[d] = 1;
        dfDut_SilSigStatusCode[d] = c.status;
        dfDut_SilSigSoftwareRev[d] = c.swRev;
        dfDut_StatusCode[d] = c.expected;
        EXPECT_EQ(dfValidateStatus(false), c.pass);
        EXPECT_EQ(dfDut_Reason[d], c.pass ? DF_REASON_STATUS_PASSED : DF_REASON_STATUS_FAILED);
    }
}

TEST_F(Validation, BlankDevicePassesBeforeProgramming)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234)}, {0x1});
    uint32_t d = dfGetDutByIndex(0, 0);
    dfDut_Passed[d] = 1;
    // Drops the words recorded while connecting, so the steps compared below come from dfValidate
    // alone.
    gangOperator.words.clear();
    EXPECT_EQ(dfValidate(0, 1, false, false), 1);
    EXPECT_EQ(dfDut_Reason[d], DF_REASON_BLANK_PASSED);
    EXPECT_EQ(dfDut_Passed[d], 1);
    std::vector<uint32_t> steps;
    // Zero words are left out; the remaining ones are compared in order, so swapped steps would
    // fail too.
    for (uint32_t w : gangOperator.words)
        if (w) steps.push_back(w);
    EXPECT_EQ(steps, (std::vector<uint32_t>{0x20000022u, 0x30000022u}));
}

TEST_F(Validation, TheFirstFailingCheckStopsTheLaterOnes)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x3});
    // setFactory counts sockets from 1 while dfGetDutByIndex counts from 0, so this device is the
    // one at index 0.
    setFactory(0, 1, positionKeys({85})); /* algorithm revision 1: not taken by part type 8 */
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    dfDut_Passed[a] = dfDut_Passed[b] = 1;
    dfValidate(0, 1, false, false);
    EXPECT_EQ(dfDut_Reason[a], DF_REASON_ALGO_FAILED);
    EXPECT_EQ(dfDut_Passed[a], 0);
    // Socket b is blank and would go on passing, but a's failure ends the run for both, so b keeps
    // the verdict of the last check made.
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_ALGO_PASSED) << "no mask, virtual-id, firm or blank verdict";
    EXPECT_EQ(dfDut_Reason[dfGetDutByIndex(0, 2)], DF_REASON_EMPTY_SOCKET);
}

TEST_F(Validation, SwitchedOffValidationReadsNothing)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234)}, {0x1});
    utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], "DisableValidation", "TRUE");
    EXPECT_EQ(dfValidate(0, 1, false, false), 1);
    EXPECT_EQ(countOf("verify"), 0u);
}

TEST_F(Validation, PostValidationFailsAWrongChecksumAfterProgramming)
{
    usePart("FNX6A30");
    connect({gangProgrammer(0x1234, 2, 4)}, {0x3});
    /* socket 1 reads the design's checksum, socket 2 one more */
    uint32_t sum = dbLinkChecksum();
    std::vector<uint16_t> good, wrong;
    // Checksum bit j lies at position 17 + j, so the 24 bits fill positions 17 to 40. If the sum
    // ends in binary 01, one more ends in 10: position 17 drops out and 18 comes in.
    for (uint16_t j = 0; j < 24; j++) {
        if (sum >> j & 1u) good.push_back((uint16_t)(17 + j));
        if ((sum + 1) >> j & 1u) wrong.push_back((uint16_t)(17 + j));
    }
    // The status code starts at position 41, so 44 is bit 3, which is 8. With the status equal,
    // only the checksum separates the two devices.
    good.push_back(44); /* status 8 in both */
    wrong.push_back(44);
    setFactory(0, 1, positionKeys(good));
    setFactory(0, 2, positionKeys(wrong));
    uint32_t a = dfGetDutByIndex(0, 0), b = dfGetDutByIndex(0, 1);
    // No programming run comes before this, so its results are written by hand: both sockets
    // passed, with status 8 expected.
    for (uint32_t d : {a, b}) {
        dfDut_Passed[d] = 1;
        dfDut_PrevPassed[d] = 1;
        dfDut_StatusCode[d] = 8;
    }
    dfPostValidate(0, 1);
    EXPECT_EQ(dfDut_Passed[a], 1);
    EXPECT_EQ(dfDut_Reason[b], DF_REASON_POST_VALIDATION);
    EXPECT_EQ(dfDut_Passed[b], 0);
    EXPECT_EQ(dfDut_IsSleep[a] + dfDut_IsSleep[b], 0) << "every socket is awake at the end";
    /* the status code 0x80 (its top bit at 48) programmed again into socket 2 alone */
    std::set<std::vector<uint8_t>> top = positionKeys({48});
    // Fetched after the run, because the state returned earlier would not show what post
    // validation wrote. The antifuses are indexed from 0, so entry 1 is socket 2.
    gsProgrammer p = gsGetProgrammer(sim, 0);
    ASSERT_GE(p.antifuses.size(), 2u);
    EXPECT_EQ(p.antifuses[1].count(*top.begin()), 1u);
    EXPECT_EQ(p.antifuses[0].count(*top.begin()), 0u);
}
