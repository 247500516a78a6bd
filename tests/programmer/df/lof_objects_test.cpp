/*
** lof_objects_test.cpp -- the data objects of a LOF design made through
** the LOF records: display names, the link object's programming data read
** from its download image, the uncompressing of shift data and the check
** of a freshly opened file.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "df/dfevents.h"
#include "lf/lfobjects.h"
#include "lofdesign.h"
#include "partfixture.h"
#include "testsupport.h"

namespace {

// Fixture for the object tests: each test starts with a fresh LOF design whose header counts match
// the layout of linkImage. The tests put objects into groups of that design and read them back
// through the lfObj functions.
class LofObjects : public PartFixture {
protected:
    void SetUp() override
    {
        PartFixture::SetUp();
        header = testMakeLofDesign(TestLofHeader{});
        // These counts locate the fields behind the compressed shift pairs. With 6 compressed
        // bytes, HI control is at bytes 6-7, LO control at 8-9, the pulse count at 10, ProgBits at
        // 11-12 and the misc count at 13. Changing one without the image shifts every later field.
        lfHeader_QC_TotalCW[header] = 2;
        lfHeader_QP_TotalPulses[header] = 1;
        lfHeader_QV_TotalProgBits[header] = 2;
    }
    /* A link object of the group holding the image, named by its comment. */
    static uint32_t linkObject(uint32_t group, uint32_t slot, const std::vector<uint8_t> &image, uint16_t compressed,
                               const char *name)
    {
        // The object's byte total comes from the image size, so the copy below fills the array
        // exactly.
        uint32_t obj = lfNewObjData(group, (uint16_t)image.size());
        memcpy(lfObjDataK_Array(obj), image.data(), image.size());
        lfObjData_Type[obj] = LF_OBJ_LINK;
        // The compressed length is where the shift pairs end and the control slices begin; it must
        // be even, since each pair is a gap and a value.
        lfObjData_QX_TotalCompBytes[obj] = compressed;
        utSnprintf(lfObjDataComment(obj), LF_TEXT_SIZE, "%s", name);
        lfSetLofObjData(group, slot, obj);
        return obj;
    }
    // Header of the current design; a test that builds another design has to set it again.
    uint32_t header = LF_NONE;
};

/*
** A link's image (113 one-byte shift slices, two control slices): shift
** pairs (110, 0x05) (2, 0x0A) and one past the end, HI control 00 04, LO
** 01 01, 3 pulses, ProgBits 04 and 01, one misc byte 0x22 / 0x11.
*/
const std::vector<uint8_t> linkImage = {110, 0x05, 2, 0x0A, 200, 0xFF, 0x00, 0x04, 0x01, 0x01,
                                        3,   0x04, 0x01, 1, 0x22, 0x11};
// Three pairs of two bytes. The gaps add up: 110, then 110 + 2 = 112, then 112 + 200 = 312, which
// lies beyond the last slice, 112.
const uint16_t linkCompressed = 6;

} // namespace

TEST_F(LofObjects, DisplayNamesByGroupAndType)
{
    const uint32_t sig[] = {0, 1, 12};
    uint32_t silsig = testMakeLofGroup(LF_LOF_SILSIG, sig, 3, 4);
    const uint32_t jtag[] = {2, 3};
    uint32_t vectors = testMakeLofGroup(LF_LOF_JTAG, jtag, 2, 4);
    const uint32_t blank[] = {9};
    uint32_t columns = testMakeLofGroup(LF_LOF_BLANK, blank, 1, 4);
    uint32_t links = lfNewLof(LF_LOF_LINK, 1);
    uint32_t link = linkObject(links, 0, linkImage, linkCompressed, "X/V. 0. 0/H. 0. 0");
    // The number 17 must not show up in the name: a link is named by its comment alone.
    lfObjData_Number[link] = 17;
    // One shared number for all three objects, so their names can differ only by the prefix their
    // type selects.
    for (uint32_t slot : {0u, 1u, 2u}) lfObjData_Number[lfGetLofObjData(silsig, slot)] = 3;
    struct Case {
        uint32_t obj;
        const char *name;
    };
    const Case cases[] = {
        {lfGetLofObjData(silsig, 0), "TF3"}, {lfGetLofObjData(silsig, 1), "TL3"}, {lfGetLofObjData(silsig, 2), "TT3"},
        {lfGetLofObjData(vectors, 1), "JH1"}, {lfGetLofObjData(columns, 0), "CL0"}, {link, "X/V. 0. 0/H. 0. 0"},
    };
    for (const Case &c : cases) EXPECT_STREQ(lfObjDataName(c.obj), c.name);

    bool found = false;
    // The search ignores case, for generated names as well as for link comments.
    EXPECT_EQ(lfFindObjDataByName("tl3", &found), lfGetLofObjData(silsig, 1));
    EXPECT_TRUE(found);
    EXPECT_EQ(lfFindObjDataByName("x/v. 0. 0/h. 0. 0", &found), link);
    EXPECT_EQ(lfFindObjDataByName("TF4", &found), LF_NONE);
    EXPECT_FALSE(found);

    /* a type its group does not hold, a group type without names, no object */
    const uint32_t unknown[] = {99};
    // Type 99 is 0x63 in the message.
    uint32_t other = testMakeLofGroup(LF_LOF_SILSIG, unknown, 1, 4);
    EXPECT_UT_ERROR(lfObjDataName(lfGetLofObjData(other, 0)), "LF0202:  Unknown objDataType 0x63.");
    EXPECT_UT_ERROR(lfObjDataName(LF_NONE), "LF0208:  ObjData does not exist.");
    uint32_t temp = lfNewLof(LF_LOF_TEMP_SILSIG, 1);
    // The object belongs to the temp group without being put in its slot; naming it still looks at
    // the group's type, which is what the error reports.
    uint32_t odd = lfNewObjData(temp, 4);
    lfObjData_Type[odd] = 0;
    EXPECT_UT_ERROR(lfObjDataName(odd), "LF0207:  Unknown lofType 0x2.");

}

TEST_F(LofObjects, LinkObjectsReadBackTheirDownloadImage)
{
    uint32_t links = lfNewLof(LF_LOF_LINK, 1);
    uint32_t obj = linkObject(links, 0, linkImage, linkCompressed, "L");
    EXPECT_EQ(lfObjPulses(obj), 3);
    EXPECT_EQ(lfObjHiProgBits(obj), 0x04);
    EXPECT_EQ(lfObjLoProgBits(obj), 0x01);
    EXPECT_EQ(lfObjMiscCount(obj), 1);
    EXPECT_EQ(lfObjHiMisc(obj, 0), 0x22);
    EXPECT_EQ(lfObjLoMisc(obj, 0), 0x11);
    EXPECT_EQ(lfObjHiControlSlice(obj, 1), 0x04u);
    EXPECT_EQ(lfObjLoControlSlice(obj, 0), 0x01u);
    EXPECT_EQ(lfObjShiftSlice(obj, 110), 0x05u);
    EXPECT_EQ(lfObjShiftSlice(obj, 112), 0x0Au);
    // Slice 111 is skipped by the gap of 2 and so reads as zero.
    EXPECT_EQ(lfObjShiftSlice(obj, 111), 0u);

    uint32_t shift[113], hi[2], lo[2];
    uint8_t pulses = 0;
    EXPECT_EQ(lfUnpackObjData(obj, shift, hi, lo, &pulses), 3);
    std::vector<uint32_t> set;
    for (uint32_t k = 0; k < 113; k++)
        if (shift[k]) set.push_back(k);
    EXPECT_EQ(set, (std::vector<uint32_t>{110, 112})) << "the pair past the end is ignored";
    EXPECT_EQ(hi[0], 0u);
    EXPECT_EQ(lo[1], 0x01u);

    /* two-byte control slices read least significant first */
    lfHeader_QW_CWByteSize[header] = 2;
    // One slice of two bytes in place of two of one byte: the control block keeps its length and
    // the fields after it stay put. Bytes 00 04 then give 0x0400.
    lfHeader_QT_NumBitsLongestCWReg[header] = 1;
    EXPECT_EQ(lfObjHiControlSlice(obj, 0), 0x0400u);
    // Back to one-byte slices, which the checks below rely on.
    lfHeader_QW_CWByteSize[header] = 1;
    lfHeader_QT_NumBitsLongestCWReg[header] = 2;

    /* nothing is read or written past the object's bytes */
    lfObjData_QD_TotalBytes[obj] = 15;
    EXPECT_EQ(lfObjLoMisc(obj, 0), 0);
    // With 10 bytes the pulse count at index 10 is just outside, so the write is dropped and the
    // old 3 stays.
    lfObjData_QD_TotalBytes[obj] = 10;
    lfSetObjPulses(obj, 9);
    EXPECT_EQ(lfObjDataK_Array(obj)[10], 3);
    lfObjData_QD_TotalBytes[obj] = 16;
    lfSetObjPulses(obj, 9);
    EXPECT_EQ(lfObjPulses(obj), 9);

    const uint32_t jtag[] = {2};
    uint32_t vectors = testMakeLofGroup(LF_LOF_JTAG, jtag, 1, 4);
    testClearMessages();
    // A JTAG object is refused with a message and a return of 0.
    EXPECT_EQ(lfUnpackObjData(lfGetLofObjData(vectors, 0), shift, hi, lo, &pulses), 0);
    EXPECT_EQ(testLastMessage(), "LF0212:  Link is invalid because it is a Jtag objData type.");
}

TEST_F(LofObjects, AFileNeedsALinkWithTheCriticalPulseCountAndNoMisc)
{
    std::vector<uint8_t> critical = linkImage;
    // Index 10 is the pulse count: 6 shift bytes plus two HI and two LO control bytes.
    critical[10] = 6; /* the critical count of part type 10 */
    std::vector<uint8_t> plain = critical;
    plain[13] = 0; /* no misc bytes */
    struct Case {
        const char *what;
        std::vector<std::vector<uint8_t>> images;
        bool ok;
    };
    // The second case shows that the check goes on past a first link with 3 pulses; the first
    // shows that the count alone is not enough.
    const Case cases[] = {
        {"critical count with misc bytes", {critical}, false},
        {"a later link with the critical count and no misc", {linkImage, plain}, true},
        {"no link object", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own design, so links of an earlier case cannot satisfy the check.
        testMakeLofDesign(TestLofHeader{});
        header = lfCurrentHeader();
        lfHeader_QC_TotalCW[header] = 2;
        lfHeader_QP_TotalPulses[header] = 1;
        lfHeader_QV_TotalProgBits[header] = 2;
        uint32_t links = lfNewLof(LF_LOF_LINK, (uint32_t)c.images.size());
        for (uint32_t i = 0; i < c.images.size(); i++) linkObject(links, i, c.images[i], linkCompressed, "L");
        EXPECT_EQ(lfVerifyLofInfo(), c.ok);
    }
}

TEST_F(LofObjects, DumpsOfALinkAndAJtagVector)
{
    /* slice 110 holds registers 0 and 2 (0x05): not a register line; slice 112 holds register 8 alone */
    std::vector<uint8_t> image = linkImage;
    // The value of the second pair, slice 112, becomes a single register bit.
    image[3] = 0x08;
    image[13] = 0; /* no misc bytes */
    uint32_t links = lfNewLof(LF_LOF_LINK, 1);
    uint32_t obj = linkObject(links, 0, image, linkCompressed, "X/V. 0. 0/H. 0. 0");
    utSetLogFileName("lof.log");
    EXPECT_EQ(lfDumpLinkInfo(obj), 1);
    EXPECT_EQ(lfDumpLinkInfo(LF_NONE), 8);
    std::string log = testReadFile("lof.log");
    // The dump numbers bits from the far end: slice 112 is bitNum 0 and slice 110 is bitNum 2, and
    // likewise HI control slice 1 is bitNum 0.
    for (const char *line : {"Dump Link Info for link X/V. 0. 0/H. 0. 0", "Link X/V. 0. 0/H. 0. 0, bitNum: 0, ShiftReg LRH - D8",
                             "HI control bitNum: 0, Data: 0x4", "LO ProgBits: 0x1, pulses: 3", "bitNum: 2, Data: 0x5",
                             "Misc Bits - None to send"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    EXPECT_EQ(log.find("bitNum: 2, ShiftReg"), std::string::npos) << "two register bits in one slice";
    // 3 combines two register bits, so it names no single register.
    EXPECT_UT_EXIT(lfShiftRegName(3), "LF0209:  shiftId 0x3 is unknown.");

    /* a JTAG vector of 45 bits: lines of 20, 20 and 5 values */
    lfHeader_QI_NumBitsJtagVector[header] = 45;
    const uint32_t jtag[] = {2};
    uint32_t vectors = testMakeLofGroup(LF_LOF_JTAG, jtag, 1, 4);
    uint32_t vector = lfGetLofObjData(vectors, 0);
    // Gap and value pairs as in a link: bit 0 is set, then 0 + 44 = bit 44, the last of the 45.
    const uint8_t pairs[4] = {0, 1, 44, 1}; /* bits 0 and 44 */
    memcpy(lfObjDataK_Array(vector), pairs, 4);
    lfObjData_QX_TotalCompBytes[vector] = 4;
    // The log is emptied so that the line count below sees only the JTAG dump.
    testWriteFile("lof.log", "");
    EXPECT_TRUE(lfDumpJtagData("jl0"));
    EXPECT_FALSE(lfDumpJtagData("X/V. 0. 0/H. 0. 0")) << "not a JTAG object";
    EXPECT_EQ(lfObjJtagBit(vector, 44), 1);
    EXPECT_EQ(lfObjJtagBit(vector, 43), 0);
    log = testReadFile("lof.log");
    // The first line is bit 0 set and 19 zeros; the last holds bits 40 to 44, four zeros and the
    // set bit.
    std::string first = "Debug: 1, ", last = "Debug: ";
    for (int i = 1; i < 20; i++) first += "0, ";
    for (int i = 0; i < 4; i++) last += "0, ";
    last += "1, ";
    EXPECT_NE(log.find("Num Jtag Bits: 45"), std::string::npos);
    size_t at = log.find(first);
    ASSERT_NE(at, std::string::npos);
    size_t values = 0;
    // Counting starts after the heading with the byte total, so heading lines are not taken for
    // value lines.
    for (size_t k = log.find("Total Comp Bytes"); (k = log.find("Debug: ", k + 1)) != std::string::npos;) values++;
    EXPECT_EQ(values, 3u) << "lines of 20, 20 and 5 values";
    EXPECT_NE(log.find(last), std::string::npos) << log;
    EXPECT_EQ(log.find(last + "0"), std::string::npos) << "the last line ends at the 45th bit";
    testClearMessages();
    EXPECT_EQ(lfDumpLinkInfo(vector), 0);
    EXPECT_EQ(testLastMessage(), "LF0210:  Link JL0 is invalid because it is a Jtag name.");
}
