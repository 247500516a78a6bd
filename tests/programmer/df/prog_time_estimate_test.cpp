/*
** prog_time_estimate_test.cpp -- the programming-time estimate and the
** pairing report of a loaded LOF file: one object's time by class and
** next object, the constants that refuse, the sessions and the report
** lines the log gets.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dfdo.h"
#include "df/dflinkdat.h"
#include "lf/lfestimate.h"
#include "lf/lfobjects.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "lofwriter.h"
#include "partfixture.h"
#include "testsupport.h"

namespace {

// Tests build a LOF with chosen link bytes, load it through loadLinks, and compare computed times
// or the log text that logOf cuts out. The loaded objects live in the engine's global records, so
// slots returned by loadLinks belong to the latest load only.
class ProgTimeEstimate : public PartFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first because it loads the device that the LOF is read against.
        // The ini file and link.dat are then removed, so that no constant or table left by an
        // earlier test changes the expected times.
        PartFixture::SetUp();
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
        testLoadPartsText();
        remove((testFolder() + "/link.dat").c_str());
        remove(utIniFile);
    }
    void TearDown() override
    {
        // The link.dat table is freed here, before the base fixture tears down the session records
        // and closes the database.
        dfFreeLinkDatTable();
        PartFixture::TearDown();
    }
    /* Loads the LOF file; the link objects in slot order. */
    std::vector<uint32_t> loadLinks(const TestLof &lof)
    {
        testWriteFile("estimate.lof", testLofFile(testLofBody(lof)));
        EXPECT_TRUE(lfLoadLof("estimate.lof")) << testLastMessage();
        std::vector<uint32_t> objs;
        uint32_t links = lfFindLofOfType(LF_LOF_LINK);
        // LF_NONE is tested before the count is indexed, so a file without link objects gives an
        // empty vector instead of a read outside the array.
        for (uint32_t s = 0; links != LF_NONE && s < lfLof_TotalObjData[links]; s++)
            objs.push_back(lfGetLofObjData(links, s));
        return objs;
    }
    /* The debug log written by the call. */
    template <class F>
    std::string logOf(F &&call)
    {
        // The log only grows while a test runs, so its size before the call marks where the new
        // text starts. Without this cut, a line from an earlier case could satisfy a search. A log
        // that did not grow gives an empty string.
        size_t before = testReadFile(utLogFileName).size();
        call();
        std::string log = testReadFile(utLogFileName);
        return log.size() > before ? log.substr(before) : std::string();
    }
};

/* Constants with round values: 1 ms a shift bit, 2 a control bit, 2 a sent and 1 an uncompressed byte. */
lfTimeConstants roundConstants(void)
{
    // Shift, control and download costs differ from one another, so a swapped pair shows up in the
    // expected sum. For example, 113 shift bits cost 113 ms and 2 control bits cost 4 ms.
    lfTimeConstants c{};
    c.shiftBit = 1, c.controlBit = 2, c.commByte = 2, c.uncompByte = 1;
    c.defaultHi = 5, c.otherHi = 20, c.otherLo = 13;
    c.shiftToCtrl = 0.5, c.ctrlToLink = 0.25, c.linkToCtrl = 0.125, c.linkToShift = 1;
    c.measureIpp = 0.5, c.rampHi = 5, c.rampLo = 1;
    return c;
}

/* The fixture's link objects in place of its own: pulses, HI and LO prog bits, misc bytes. */
struct Link {
    uint8_t pulses, hiBits, loBits;
};
// Links are handed out in the order of the LK objects, and other objects are passed over without
// using up an entry. The offsets count back from the end of the object, so they hold whatever the
// length of the data before them; the last byte, the misc count, is left as built.
TestLof linksLof(const std::vector<Link> &links)
{
    TestLof lof = testManyLinkLof((uint32_t)links.size());
    size_t i = 0;
    for (TestLofObject &o : lof.objects) {
        if (o.id != "LK") continue;
        /* pulses, HI and LO prog bits, misc count stand last */
        size_t n = o.bytes.size();
        o.bytes[n - 4] = links[i].pulses;
        o.bytes[n - 3] = links[i].hiBits;
        o.bytes[n - 2] = links[i].loBits;
        i++;
    }
    return lof;
}

} // namespace

// Worked by hand for the port link: 3 pulses and one HI bit give 113 + 0.5 + 1.02 + 1 + 13, then 2
// x 13 between pulses and 3 x 35.865 for the pulses, 262.115 ms in all.
TEST_F(ProgTimeEstimate, OneObjectsTimeByItsClassAndTheNextObject)
{
    /* the fixture's part takes 0 supply, 1 cross-port, 3 port and 6 critical pulses; QS 113, QT 2 */
    const double st = 113, ct = 4;
    // A time of -1 marks the cases with a next object: their time depends on the download size of
    // the loaded file, so the loop works it out.
    struct Case {
        const char *what;
        Link link;
        bool withNext;
        uint32_t cls;
        double ms; /* alone; before another the download x = 2 QD + QX of the next counts */
    } cases[] = {
        /* St + 0.5 + Ct + 0.25 + Mhi + 5 + W + 1, Mhi = B/2 + 0.52, Mlo = B/2 + 0.12, W the larger of X + Mlo and 5 */
        {"a supply link alone", {0, 0x01, 0}, false, LF_CLASS_DEFAULT, st + 0.5 + ct + 0.25 + 1.02 + 5 + 5 + 1},
        /* St + 0.5 + Mhi + 1 + V + (P - 1) 13 + P (2 Ct + 0.5 + 5 + 20 + 2 Mlo + 0.125 + 1) */
        {"a cross-port link, three bits", {1, 0x07, 0}, false, LF_CLASS_INPUT,
         st + 0.5 + 2.02 + 1 + 13 + 0 + 1 * (8 + 0.5 + 5 + 20 + 3.24 + 0.125 + 1)},
        {"a port link", {3, 0x01, 0}, false, LF_CLASS_OUTPUT,
         st + 0.5 + 1.02 + 1 + 13 + 2 * 13 + 3 * (8 + 0.5 + 5 + 20 + 1.24 + 0.125 + 1)},
        {"a critical link", {6, 0x01, 0}, false, LF_CLASS_CRITICAL,
         st + 0.5 + 1.02 + 1 + 13 + 5 * 13 + 6 * (8 + 0.5 + 5 + 20 + 1.24 + 0.125 + 1)},
        {"a count of no class", {9, 0x01, 0}, false, LF_CLASS_OTHER,
         st + 0.5 + 1.02 + 1 + 13 + 8 * 13 + 9 * (8 + 0.5 + 5 + 20 + 1.24 + 0.125 + 1)},
        {"a port link before another", {3, 0x01, 0}, true, LF_CLASS_OUTPUT, -1},
        {"a supply link before another", {0, 0x01, 0}, true, LF_CLASS_DEFAULT, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two links are loaded even for the "alone" cases; the second is passed on only when
        // withNext is set, so both variants run on the same file.
        std::vector<uint32_t> objs = loadLinks(linksLof({c.link, {3, 0x01, 0}}));
        ASSERT_EQ(objs.size(), 2u);
        uint32_t next = objs[1];
        double x = 2.0 * lfObjData_QD_TotalBytes[next] + lfObjData_QX_TotalCompBytes[next];
        ASSERT_GT(x, 13.0) << "the next object's download outlasts every width";
        EXPECT_EQ(lfLinkClass(objs[0]), c.cls);
        // The next object's download overlaps one wait of this one. For a supply link x + 0.62
        // replaces the 5 ms pulse, for a port link x replaces the first 13 ms, and the 2 x 13
        // between pulses stay. This holds only while x is above 13, hence the assertion before it.
        double expected = c.ms;
        if (c.withNext && c.cls == LF_CLASS_DEFAULT) expected = st + 0.5 + ct + 0.25 + 1.02 + 5 + (x + 0.62) + 1;
        if (c.withNext && c.cls == LF_CLASS_OUTPUT)
            expected = st + 0.5 + 1.02 + 1 + x + 2 * 13 + 3 * (8 + 0.5 + 5 + 20 + 1.24 + 0.125 + 1);
        EXPECT_NEAR(lfLinkTime(roundConstants(), objs[0], c.withNext ? next : LF_NONE), expected, 1e-9);
    }
    /* an express object counts the fewer of its HI and LO bits; without LO bits it has none */
    std::vector<uint32_t> objs = loadLinks(linksLof({{6, 0x03, 0x01}, {6, 0x01, 0}}));
    EXPECT_EQ(lfSupplyBitCount(objs[0], LF_CLASS_EXPRESS), 1u);
    // The same object counted as critical uses its HI bits alone: 0x03 has two.
    EXPECT_EQ(lfSupplyBitCount(objs[0], LF_CLASS_CRITICAL), 2u);
    EXPECT_EQ(lfSupplyBitCount(objs[1], LF_CLASS_EXPRESS), 0u);
}

// The default constants give about 7.64 + 1.02 + 13 + 65 + 175.68 = 262.34 ms, printed as 0.26.
// All of it falls to Critical, as the only link has 6 pulses.
TEST_F(ProgTimeEstimate, TheEstimateReportsSessionsAndRefusesAZeroConstant)
{
    loadLinks(linksLof({{6, 0x01, 0}}));
    std::string log = logOf([] { EXPECT_EQ(lfEstimateProgTime(), 0); });
    /* 113 x 0.067578 + 1.02 + 13 + 5 x 13 + 6 x (2 x 0.92 + 5.02 + 20 + 2 x 0.62 + 1.18) ms */
    EXPECT_NE(log.find("Estimated Programming Time is 0.26 secs (0 mins 0 secs) for 2 total sessions"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("\tCritical: 0.26 s\tExpress: 0.00 s\tOther: 0.00 s"), std::string::npos) << log;
    EXPECT_NE(log.find("\tDefaults: 0.00 s\tInputs: 0.00 s\tOutputs 0.00 s"), std::string::npos) << log;
    struct Case {
        const char *key;
        int16_t result;
    } cases[] = {
        {"Ramp Four Vpp LO", 1},
        {"Millisecond Per Shift Bit", 1},
        {"Link To Shift", 0}, /* a transition may take no time */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Each write replaces the whole ini file, so one constant is zero and the others keep
        // their defaults.
        testWriteFile(utIniFile, std::string("[Programming Time]\r\n") + c.key + "=0\r\n");
        testClearMessages();
        EXPECT_EQ(lfEstimateProgTime(), c.result);
        EXPECT_EQ(testLastMessage(), c.result ? "LF05006:  Invalid programming time constants" : "");
    }
}

// Unlike the zero widths that make the estimate return 1, these values are reported, replaced and
// the estimate goes on. Transitions may be 0, pulse widths and ramps must be above it, which is
// why the warnings word the range in two ways.
TEST_F(ProgTimeEstimate, ConstantsOutOfRangeAreReportedAndTakeTheirDefaults)
{
    loadLinks(linksLof({{6, 0x01, 0}}));
    struct Case {
        const char *key, *value, *warning;
    } cases[] = {
        {"Link To Shift", "-5",
         "[Programming Time] Link To Shift -5 is out of range (0 or above, at most 10000): 0.000000 is used"},
        {"Shift To Control", "-1e300",
         "[Programming Time] Shift To Control -1e+300 is out of range (0 or above, at most 10000): 0.000000 is used"},
        {"Ramp Four Vpp HI", "1e300",
         "[Programming Time] Ramp Four Vpp HI 1e+300 is out of range (above 0, at most 10000): 5.020000 is used"},
        {"Non Default HI Pulse Width", "inf",
         "[Programming Time] Non Default HI Pulse Width inf is out of range (above 0, at most 10000): 20.000000 is used"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        testWriteFile(utIniFile, std::string("[Programming Time]\r\n") + c.key + "=" + c.value + "\r\n");
        testClearMessages();
        std::string log = logOf([] { EXPECT_EQ(lfEstimateProgTime(), 0); });
        // Exactly one message: the keys absent from the file take their defaults silently.
        ASSERT_EQ(testMessages().size(), 1u);
        EXPECT_EQ(testMessages()[0].text, c.warning);
        /* the estimate of the defaults */
        EXPECT_NE(log.find("Estimated Programming Time is 0.26 secs (0 mins 0 secs) for 2 total sessions"),
                  std::string::npos)
            << log;
    }
    /* the bound itself is taken */
    testWriteFile(utIniFile, "[Programming Time]\r\nLink To Shift=10000\r\n");
    testClearMessages();
    std::string log = logOf([] { EXPECT_EQ(lfEstimateProgTime(), 0); });
    EXPECT_TRUE(testMessages().empty());
    // The transition counts once for the object, not once a pulse: 262.34 + 10000 ms is 10.26 s,
    // where six pulses would have given over 60.
    EXPECT_NE(log.find("Estimated Programming Time is 10.26 secs (0 mins 10 secs)"), std::string::npos) << log;
}

// A link object with n supply bits is one cycle that programs n links. The two port objects have 2
// and 1 bits, so 3 links in 2 cycles average 1.50; with the 4-bit critical one it is 7 links in 3
// cycles, 2.33. Pulses add up to 3 + 3 + 6 = 12.
TEST_F(ProgTimeEstimate, ThePairingReportCountsEachClassBySupplyBits)
{
    loadLinks(linksLof({{3, 0x03, 0}, {3, 0x01, 0}, {6, 0x0F, 0}}));
    std::string log = logOf([] { EXPECT_EQ(lfPairingReportCounts(), 0); });
    for (const std::string &line : std::vector<std::string>{"Debug: Pairing Report:", "Debug: Default links:   0 1-bit, 0 2-bit, 0 3-bit, 0 4-bit, 0 5-bit, 0 6-bit, "
                                    "0 7-bit, 0 8-bit",
          "Debug: Output links:    1 1-bit, 1 2-bit, 0 3-bit", "Debug: " + std::string(17, ' ') + "3 total links, 2 prog cycles",
          "Debug: Average Output Pairing: 1.50-bit", "Debug: Critical Links:  0 1-bit, 0 2-bit, 0 3-bit, 1 4-bit",
          "Debug: Average Critical Pairing: 4.00-bit", "Debug: Total shift in sessions: 3",
          "Debug: Total BU or TD pulses: 12", "Debug: Average pairing of all links except defaults & express: 2.33",
          "Debug: Average pairing of all links: 2.33", "Debug: Total Links: 7", "Debug: Total Prog cycles: 3/3"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
    EXPECT_EQ(log.find("Average Default Pairing"), std::string::npos) << "a class without cycles has no average";

    /* no link objects: every average over no cycles is 0.00 */
    uint32_t counts[LF_NUM_CLASSES][LF_MAX_PAIRING + 1] = {};
    // Passing zero counts straight to the report reaches the division by no cycles without loading
    // an empty LOF.
    log = logOf([&] { lfPairingReport(counts, 0, 0); });
    EXPECT_NE(log.find("except defaults & express: 0.00"), std::string::npos) << log;
    EXPECT_NE(log.find("Average pairing of all links: 0.00"), std::string::npos) << log;
}

// The session opens with result 1 in every case; only the log differs. Both reports need Debug set
// and a family other than 7, and they appear or stay away together.
TEST_F(ProgTimeEstimate, OpeningALofSessionWithDebugSetReportsTheEstimate)
{
    loadLinks(linksLof({{6, 0x01, 0}}));
    uint32_t h = lfCurrentHeader();
    uint16_t family = lfHeader_FamilyBaseType[h];
    struct Case {
        const char *what;
        int32_t debug;
        uint16_t family;
        bool reported;
    } cases[] = {
        {"Debug off", 0, family, false},
        {"Debug on", 1, family, true},
        {"the first family", 1, 7, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", c.debug);
        // The family is overwritten in the loaded header, which all cases share, so each case sets
        // it again from the value saved before the loop.
        lfHeader_FamilyBaseType[h] = c.family;
        std::string log = logOf([] { EXPECT_EQ(dfOpenSession(1, nullptr), 1); });
        EXPECT_EQ(log.find("for 2 total sessions") != std::string::npos, c.reported) << log;
        EXPECT_EQ(log.find("Pairing Report:") != std::string::npos, c.reported) << log;
    }
}
