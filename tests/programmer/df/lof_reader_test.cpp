/*
** lof_reader_test.cpp -- reading LOF files into the LOF records: the
** fixture's header, groups and objects, each refused file with its text,
** the warnings after which reading goes on, the trailer's signed sum and
** the version checks of old files.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "df/dflinkdat.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "lofwriter.h"
#include "partfixture.h"
#include "testsupport.h"

namespace {

// Fixture of the reader's tests. A test builds the fixture's parts, edits them or the text made
// from them, and has load() write the result into the test folder and read it back. What it then
// checks is the return value, the warnings gathered in warnings_ and the records the reader
// filled. The parts text is loaded in SetUp because the reader looks up the part a file names.
class LofReader : public PartFixture {
protected:
    void SetUp() override
    {
        // The base is set up first here and torn down last below, so what this class adds lives
        // inside what the base provides.
        PartFixture::SetUp();
        // The ini path has to be set before the remove() of it below, or that call would delete
        // whatever file the buffer named before.
        utSnprintf(utIniFile, sizeof utIniFile, "%s/fenx.ini", testFolder().c_str());
        testLoadPartsText();
        /* no pulses or settings left by another test of the process */
        remove((testFolder() + "/link.dat").c_str());
        // Tests write settings such as SkipFileCheckSum or EnableLOFCompress; without this removal
        // they would change the outcome of the test that runs next.
        remove(utIniFile);
    }
    void TearDown() override
    {
        dfFreeLinkDatTable(); /* the table lives in the chip database closed below */
        PartFixture::TearDown();
    }
    /* Writes the file and loads it; the warnings shown come back in warnings_. */
    bool load(const std::string &bytes, const std::string &name = "fixture.lof")
    {
        // Kept beyond the call, since many expected warnings quote the path of the file just
        // loaded.
        path_ = testFolder() + "/" + name;
        testWriteFile(path_, bytes);
        // Messages of an earlier load or of the set-up would otherwise be counted among this
        // file's warnings.
        testClearMessages();
        bool ok = false;
        try {
            ok = lfLoadLof(path_.c_str());
        } catch (const TestExit &e) {
            // A fatal exit in the reader arrives as an exception. It is recorded as a failure of
            // its own, because the false returned with it would satisfy a test that expects a
            // refusal.
            ADD_FAILURE() << "exit: " << e.text;
        }
        warnings_.clear();
        // Messages of other types are dropped, so an empty warnings_ means no warning was shown,
        // not that nothing was.
        for (const TestMessage &m : testMessages())
            if (m.type == utMessageWarning) warnings_.push_back(m.text);
        return ok;
    }
    // For parts that need no change to their text: the body is built from them and the trailer
    // with its sum is added, so the checksum fits whatever was edited.
    bool load(const TestLof &lof) { return load(testLofFile(testLofBody(lof))); }
    std::string lastWarning() const { return warnings_.empty() ? "<none>" : warnings_.back(); }

    // The file written by the latest load().
    std::string path_;
    // The warning texts of the latest load() in the order shown; each load starts the list anew.
    std::vector<std::string> warnings_;
};

/* The group of a type and its objects in slot order. */
std::vector<uint32_t> objectsOf(uint32_t groupType)
{
    // A group that does not exist and one without slots both give an empty list, so a caller that
    // cares must also ask lfFindLofOfType.
    std::vector<uint32_t> objs;
    uint32_t g = lfFindLofOfType(groupType);
    if (g == LF_NONE) return objs;
    for (uint32_t i = 0; i < lfLof_TotalObjData[g]; i++) objs.push_back(lfGetLofObjData(g, i));
    return objs;
}

/* Replaces the one occurrence of from in text. */
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value. If
    // the text is not found, the test is marked failed and the text goes back unchanged.
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // A second occurrence would leave it open which place the case means to damage. When nothing
    // was found, at + 1 wraps to 0 and the search simply fails again, so just the first check
    // reports.
    EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from << " occurs twice";
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

/* A revision-1000 file of a part: no base-part, JTAG or second-id records and no JTAG objects. */
TestLof oldLof(const std::string &part, const std::string &rev)
{
    // Starts from the full fixture and takes out what revision 1000 does not accept. Cases that
    // need a later revision or one of the dropped records put them back with testLofSetHeader.
    TestLof lof = testFixtureLof();
    testLofSetHeader(lof, "QR", rev);
    testLofSetHeader(lof, "QA", part);
    for (const char *id : {"QK", "QL", "QI", "QXX"}) testLofDropHeader(lof, id);
    // The JTAG objects go together with their header records QL and QI, so header and objects
    // still agree.
    std::erase_if(lof.objects, [](const TestLofObject &o) { return o.id[0] == 'J'; });
    return lof;
}

} // namespace

// Compares the records with the parts the file was written from, so a change to the fixture's
// objects needs no change to the loop over the sections below.
TEST_F(LofReader, TheFixtureLoadsIntoTheHeaderGroupsAndObjectsItWasWrittenWith)
{
    TestLof lof = testFixtureLof();
    std::string file = testLofFile(testLofBody(lof));
    // The name has two dots on purpose: the design name loses the last extension and keeps the
    // rest, giving "fixture.v2".
    ASSERT_TRUE(load(file, "fixture.v2.lof")) << lastWarning();
    EXPECT_TRUE(warnings_.empty()) << lastWarning();

    uint32_t h = lfCurrentHeader();
    // The header number indexes the arrays read below, so the test stops here if there is none.
    ASSERT_NE(h, LF_NONE);
    EXPECT_STREQ(lfHeaderDesignName(h), "fixture.v2");
    EXPECT_STREQ(lfHeaderQA_PartName(h), "FNX6A10");
    EXPECT_STREQ(lfHeaderQK_PartBaseName(h), "FNX6A10");
    EXPECT_STREQ(lfHeaderQD_PackName(h), "PL84");
    // Both types come from the parts text for FNX6A10, not from a number in the file; the package
    // type likewise follows from the name PL84.
    EXPECT_EQ(lfHeader_PartBaseType[h], 10);
    EXPECT_EQ(lfHeader_FamilyBaseType[h], 6);
    EXPECT_EQ(lfHeader_PackType[h], 6);
    EXPECT_EQ(lfHeader_QR_LofRev[h], 1030);
    EXPECT_EQ(lfHeader_QU_DesignCheckSum[h], 5u);
    EXPECT_EQ(lfHeader_QZ_Mask[h], 5);
    EXPECT_EQ(lfHeader_QG_Mask2[h], 5);
    EXPECT_EQ(lfHeader_QS_NumBitsLongestShiftReg[h], 113);
    EXPECT_EQ(lfHeader_QB_ShiftByteSize[h], 1);
    EXPECT_EQ(lfHeader_QT_NumBitsLongestCWReg[h], 2);
    EXPECT_EQ(lfHeader_QW_CWByteSize[h], 1);
    EXPECT_EQ(lfHeader_QC_TotalCW[h], 2);
    EXPECT_EQ(lfHeader_QL_TotalJtagVectors[h], 2u);
    EXPECT_EQ(lfHeader_QI_NumBitsJtagVector[h], 8u);
    // The stored value is the sum over the body alone, the trailer's own characters left out.
    EXPECT_EQ(lfHeader_U_LofFileCheckSum[h], testLofSum(testLofBody(lof)));

    /* every object in its group's slots, in file order, with its type, number and bytes */
    struct Section {
        uint32_t groupType;
        char letter;
    } sections[] = {{LF_LOF_BLANK, 'C'},  {LF_LOF_VALIDATE, 'V'}, {LF_LOF_SILSIG, 'T'}, {LF_LOF_PRESILSIG, 'S'},
                    {LF_LOF_LINK, 'L'},   {LF_LOF_OPTION, 'O'},   {LF_LOF_JTAG, 'J'}};
    // The number an identifier stands for is unique within its section only: VL and TL are both 1,
    // VF and TF both 0, VS and SS both 11. A type therefore has to be read together with its
    // group.
    const std::map<std::string, uint32_t> types = {{"CL", 9},  {"VA", 18}, {"VS", 11}, {"VM", 4},  {"VL", 1},
                                                   {"VF", 0},  {"TP", 17}, {"TR", 16}, {"TD", 15}, {"TM", 14},
                                                   {"TY", 13}, {"TT", 12}, {"TL", 1},  {"TF", 0},  {"SS", 11},
                                                   {"LK", 10}, {"JL", 2},  {"JH", 3}};
    for (const Section &sec : sections) {
        SCOPED_TRACE(sec.letter);
        // Pointers into lof.objects stay valid because lof is not changed after this point.
        std::vector<const TestLofObject *> written;
        for (const TestLofObject &o : lof.objects)
            if (o.id[0] == sec.letter) written.push_back(&o);
        std::vector<uint32_t> read = objectsOf(sec.groupType);
        // Needed beside the size check: the fixture has no option object, and objectsOf returns an
        // empty list for an empty group as well as for none. The group must exist even so.
        ASSERT_NE(lfFindLofOfType(sec.groupType), LF_NONE);
        // Stops the test before the loop indexes written[] past its end.
        ASSERT_EQ(read.size(), written.size());
        for (size_t i = 0; i < read.size(); i++) {
            const TestLofObject &w = *written[i];
            uint32_t obj = read[i];
            SCOPED_TRACE(w.id + std::to_string(w.number));
            EXPECT_EQ(lfObjData_Type[obj], types.at(w.id));
            EXPECT_EQ(lfObjData_Number[obj], w.number);
            EXPECT_EQ(lfObjData_QX_TotalCompBytes[obj], w.comp);
            // The size must be right before the next line copies that many bytes out of the
            // record's array.
            ASSERT_EQ(lfObjData_QD_TotalBytes[obj], w.bytes.size());
            EXPECT_EQ(std::vector<uint8_t>(lfObjDataK_Array(obj), lfObjDataK_Array(obj) + w.bytes.size()), w.bytes);
            // Of several links written with an object only the first is kept as its comment;
            // without links the comment is an empty string, not null.
            EXPECT_STREQ(lfObjDataComment(obj), w.links.empty() ? "" : w.links[0].c_str());
            // The object's back reference must name the group whose slots it was found in.
            EXPECT_EQ(lfObjData_oLof[obj], lfFindLofOfType(sec.groupType));
        }
    }
    std::vector<uint32_t> links = objectsOf(LF_LOF_LINK);
    // Spelled out byte by byte, so that these bytes are also checked against something other than
    // what the writer was given.
    const uint8_t lk1[] = {0x03, 0x81, 0x02, 0x2A, 0x00, 0x01, 0x00, 0x02, 0x06, 0x01, 0x02, 0x00};
    ASSERT_EQ(lfObjData_QD_TotalBytes[links[0]], sizeof lk1);
    EXPECT_EQ(memcmp(lfObjDataK_Array(links[0]), lk1, sizeof lk1), 0);
}

// Each case damages the fixture in one way and compares the last warning in full, since later text
// in the message says where and why the file was refused.
TEST_F(LofReader, BrokenFilesAreRefusedWithTheirText)
{
    // A case may change the file at three stages: edit works on the parts, body on the text before
    // the trailer is summed, whole on the finished file. The first two keep the checksum right, so
    // the refusal comes from the damage itself. In the warning %PATH%, %BYTES% and %AT% stand for
    // the path, the file's size and an offset, filled in by the loop below.
    struct Case {
        const char *what;
        std::function<void(TestLof &)> edit;                  /* on the parts */
        std::function<std::string(const std::string &)> body; /* on the body; the trailer is summed after */
        std::string warning;
        std::function<std::string(const std::string &)> whole = nullptr; /* on the file with its trailer */
        const char *atText = nullptr; /* %AT%: the offset of this text in the file, past its CR LF */
    } cases[] = {
        {"a revision above the current one", [](TestLof &l) { testLofSetHeader(l, "QR", "1031"); }, nullptr,
         "LF0403:  Unable to continue reading in LOF file.\nVersion 1031 is not supported in this release."},
        {"a base part before the revision",
         [](TestLof &l) {
             // The revision record normally leads the header. Put back at index 3, it comes after
             // three other records, so the reader meets the base part before it knows the
             // revision.
             testLofDropHeader(l, "QR");
             l.header.insert(l.header.begin() + 3, {"QR", "1030"});
         },
         nullptr, "LF0404:  Invalid entry for LOF version"},
        {"a second virtual id at revision 1010",
         [](TestLof &l) {
             // The fixture already carries the QXX record; lowering the revision is enough to make
             // it an invalid entry.
             testLofSetHeader(l, "QR", "1010");
         },
         nullptr, "LF0405:  Invalid entry for LOF version"},
        {"a JTAG count at revision 1000",
         [](TestLof &l) {
             // The record is refused for being there at all at this revision, which is why its
             // value is just 0. The QI case below works the same way.
             l = oldLof("FNX6A10", "1000");
             testLofSetHeader(l, "QL", "0");
         },
         nullptr, "LF0406:  Invalid entry for LOF version"},
        {"a JTAG vector size at revision 1000",
         [](TestLof &l) {
             l = oldLof("FNX6A10", "1000");
             testLofSetHeader(l, "QI", "0");
         },
         nullptr, "LF0407:  Invalid entry for LOF version"},
        {"record QQ", [](TestLof &l) { testLofSetHeader(l, "QQ", "1"); }, nullptr, "LF0408:  Unknown identifier QQ"},
        {"record Q with a digit", [](TestLof &l) { testLofSetHeader(l, "Q", "7"); }, nullptr,
         "LF0408:  Unknown identifier Q7"},
        {"an object of another section", nullptr,
         [](const std::string &b) { return replaced(b, "\r\nCL1*", "\r\nVL1*"); },
         "LF0418:  Incompatible identifier - C V\n%PATH%: byte %AT% holds 'V', where object 1 of the 1 of section C "
         "was due: the file is damaged or is not a LOF file",
         nullptr, "\r\nVL1*"},
        {"no compressed size", nullptr,
         [](const std::string &b) { return replaced(b, "CL1*\r\nQX2*", "CL1*\r\nQY2*"); },
         "LF0419:  Incompatible identifier - QX QY\n%PATH%: object CL1 has no compressed size (QX): the file is "
         "damaged"},
        {"no data size", nullptr,
         [](const std::string &b) { return replaced(b, "CL1*\r\nQX2*\r\nQD4*", "CL1*\r\nQX2*\r\nQE4*"); },
         "LF0420:  Incompatible identifier - QD QE\n%PATH%: a data object's size (QD) is missing: the file is damaged"},
        {"the file cut before a data size", nullptr, nullptr,
         "LF0420:  Incompatible identifier - QD \n%PATH%: the file ends before a data object's size (QD)",
         [](const std::string &f) { return f.substr(0, f.find("CL1*\r\nQX2*\r\n") + 11); }},
        {"CL1 then CL3",
         [](TestLof &l) {
             // An object's number has to equal its place in the section. The count is raised to 2
             // to match the two objects, so only the number 3 in second place is wrong, and the
             // message reports it as the number read.
             TestLofObject second = l.objects[0];
             second.number = 3;
             l.objects.insert(l.objects.begin() + 1, second);
             testLofSetHeader(l, "QE", "2");
         },
         nullptr, "LF0421:  Expected 2 data objects,\nbut have read 3 data objects."},
        {"a link object numbered from 2",
         [](TestLof &l) {
             // All link objects move up by one, so the first already carries 2 where 1 is due.
             for (TestLofObject &o : l.objects)
                 if (o.id == "LK") o.number++;
         },
         nullptr, "LF0421:  Expected 1 data objects,\nbut have read 2 data objects."},
        {"a wrong data letter", nullptr, [](const std::string &b) { return replaced(b, "QD4*\r\nB", "QD4*\r\nK"); },
         "LF0422:  Incompatible identifier - K B\n%PATH%: byte %AT% holds 'K', where the data (B) of object CL1 was "
         "due: the file is damaged or is not a LOF file",
         nullptr, "QD4*\r\nK0"},
        {"one pair too many", nullptr,
         [](const std::string &b) { return replaced(b, "QD4*\r\nB00000000*", "QD4*\r\nB0000000000*"); },
         "LF0401:  Expecting 4 total bytes, but have read 5 total bytes."},
        {"an object past the counted ones", nullptr, nullptr,
         "LF0424:  Incompatible identifier - U\n\nUnable to load LOF file because of the reasons below:\n"
         "1. LOF file may be corrupted\n2. LOF file may not be generated completely\n"
         "Please check and make your LOF file again!\n\nRead: 0x4C   Comp: 0x55 (U)\n%PATH%: byte %AT% holds 'L', "
         "where the checksum record (U) was due: the file holds more objects than its header counts",
         [](const std::string &f) { return replaced(f, "\r\nU", "\r\nLK3*\r\nU"); }, "\r\nLK3*"},
        /* files that are not whole LOF files: the file named and what was found */
        {"the file cut in its signature objects", nullptr, nullptr,
         "LF0418:  Incompatible identifier - T \n%PATH%: the file is cut short: it ends at byte %BYTES%, where object "
         "3 of the 36 of section T was due",
         [](const std::string &f) { return f.substr(0, f.find("\r\nTR2*")); }},
        {"random bytes", nullptr, nullptr,
         "LF0424:  Incompatible identifier - U\n\nUnable to load LOF file because of the reasons below:\n"
         "1. LOF file may be corrupted\n2. LOF file may not be generated completely\n"
         "Please check and make your LOF file again!\n\nRead: 0x25   Comp: 0x55 (U)\n%PATH%: the file holds no LOF "
         "header record (Q...): this is not a LOF file",
         [](const std::string &) { return std::string("\x93\x01%\xE7\x11p:9\x80\xAA*\x02w\x93"); }},
        {"a binary file", nullptr, nullptr,
         "LF0423:  Unexpected end of file\n%PATH%: byte 4 is a NUL byte: this is not a LOF file (a LOF file is text)",
         [](const std::string &) { return std::string("\x89\x01\x02\x03\0\x02NQ", 8) + std::string(4096, '\xC3'); }},
        {"the end after the comments", nullptr, nullptr, "LF0423:  Unexpected end of file\n%PATH%: the file holds no LOF header (it is empty or holds comments only)",
         [](const std::string &f) { return f.substr(0, f.find("QR1030")); }},
        {"a base type 5 file of revision 1000", [](TestLof &l) { l = oldLof("FNX7M04", "1000"); }, nullptr,
         "LF0428:  This version of LOF file for KX12X16B\ndevices is invalid and may not be used."},
        {"an old family-1 file of creator 9.3.1",
         [](TestLof &l) {
             // Revision 1020 needs its base part again, which oldLof took out. The version that
             // counts is the 9.3.1 after Torbel, not the 9.3 after Fennic.
             l = oldLof("FNX1E20", "1020");
             testLofSetHeader(l, "QK", "FNX1E20");
             l.comments[0] = "Halvorn Link Object File (LOF) created by Version Fennic 9.3, Torbel 9.3.1 Release";
         },
         nullptr,
         "LF0430:  This version of LOF file is out of date.\nPlease Save the LOF file from the latest version of "
         "Torbel! \nOR use a .chp file to program the device\n"},
        /* parts the program does not know */
        {"a base part the program does not know", [](TestLof &l) { testLofSetHeader(l, "QK", "FNX9Z99"); }, nullptr,
         "LF0444:  Unknown part FNX9Z99.\n%PATH%: the part the file is made for is not in the parts database"},
        {"an unknown part of revision 1000",
         [](TestLof &l) {
             // With no QK record at this revision, the part to look up comes from QA; the case
             // before has the same text for an unknown QK.
             l = oldLof("FNX6A10", "1000");
             testLofSetHeader(l, "QA", "FNX9Z99");
         },
         nullptr, "LF0444:  Unknown part FNX9Z99.\n%PATH%: the part the file is made for is not in the parts database"},
        /* sizes the file cannot hold */
        {"a count above the file's bytes", [](TestLof &l) { testLofSetHeader(l, "QF", "4000000000"); }, nullptr,
         "LF0440:  The count 4000000000 of record QF exceeds the %BYTES% bytes of the file."},
        {"data bytes past 16 bits", nullptr,
         [](const std::string &b) { return replaced(b, "CL1*\r\nQX2*\r\nQD4*", "CL1*\r\nQX2*\r\nQD65536*"); },
         "LF0442:  Object CL1 declares 65536 data bytes, more than the file can hold."},
        {"more compressed bytes than data bytes", nullptr,
         [](const std::string &b) { return replaced(b, "CL1*\r\nQX2*\r\nQD4*", "CL1*\r\nQX5*\r\nQD4*"); },
         "LF0443:  Object CL1 holds 5 compressed bytes in only 4 data bytes."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so no edit carries over to the next.
        TestLof lof = testFixtureLof();
        if (c.edit) c.edit(lof);
        std::string body = testLofBody(lof);
        if (c.body) body = c.body(body);
        // Summed after edit and body have done their work, which keeps a checksum warning from
        // hiding the one that is wanted.
        std::string file = testLofFile(body);
        if (c.whole) file = c.whole(file);
        std::string expected = c.warning;
        size_t at = expected.find("%BYTES%");
        // Taken from the final text, after a cut made by whole.
        if (at != std::string::npos) expected.replace(at, 7, std::to_string(file.size()));
        // path_ is set inside load(), so %PATH% can only be replaced after this call.
        EXPECT_FALSE(load(file));
        at = expected.find("%PATH%");
        if (at != std::string::npos) expected.replace(at, 6, path_);
        at = expected.find("%AT%");
        if (at != std::string::npos && c.atText) {
            size_t offset = file.find(c.atText);
            ASSERT_NE(offset, std::string::npos) << c.atText;
            // Skips to the byte the message means. Text that begins with CR LF is passed by 2, so
            // "\r\nVL1*" gives the V. Otherwise the offset is one past the first LF: in
            // "QD4*\r\nK0" that LF is at 5, so 6 gives the K.
            offset += std::string(c.atText).rfind("\r\n", 0) == 0 ? 2 : std::string(c.atText).find('\n') + 1;
            expected.replace(at, 4, std::to_string(offset));
        }
        EXPECT_EQ(lastWarning(), expected);
    }
}

/*
** Every header value goes to a field of its width (16 bits, 8 for the
** virtual ids, the JTAG vector's bytes as its readers take them), and every
** number of the file to 32 bits: the largest is taken without a word, the
** next refuses the file with the value and the limit, never kept cut.
*/
TEST_F(LofReader, ValuesPastTheirFieldsRefuseTheFile)
{
    struct Case {
        const char *record;
        const char *largest, *next; /* as written: decimal or hexadecimal */
        const char *warning;        /* for the next */
    };
    // Both values are written in the base of their record: for QG, QJ, QY and QZ the text 10000 is
    // hexadecimal, and the warning gives it in decimal as 65536. The 32-bit limit quotes the
    // number as written instead, so QU shows 100000000. A QXX record is reported under the name
    // QX.
    const Case cases[] = {
        {"QB", "65535", "65536", "LF0446:  The value 65536 of record QB is beyond 65535."},
        {"QC", "65535", "65536", "LF0446:  The value 65536 of record QC is beyond 65535."},
        {"QP", "65535", "65536", "LF0446:  The value 65536 of record QP is beyond 65535."},
        {"QS", "65535", "65536", "LF0446:  The value 65536 of record QS is beyond 65535."},
        {"QT", "65535", "65536", "LF0446:  The value 65536 of record QT is beyond 65535."},
        {"QV", "65535", "65536", "LF0446:  The value 65536 of record QV is beyond 65535."},
        {"QW", "65535", "65536", "LF0446:  The value 65536 of record QW is beyond 65535."},
        {"QI", "65535", "65536", "LF0446:  The value 65536 of record QI is beyond 65535."},
        {"QG", "FFFF", "10000", "LF0446:  The value 65536 of record QG is beyond 65535."},
        {"QJ", "FFFF", "10000", "LF0446:  The value 65536 of record QJ is beyond 65535."},
        {"QY", "FFFF", "10000", "LF0446:  The value 65536 of record QY is beyond 65535."},
        {"QZ", "FFFF", "10000", "LF0446:  The value 65536 of record QZ is beyond 65535."},
        {"QX", "FF", "100", "LF0446:  The value 256 of record QX is beyond 255."},
        {"QXX", "ff", "100", "LF0446:  The value 256 of record QX is beyond 255."},
        {"QU", "FFFFFFFF", "100000000", "LF0445:  The number 100000000 is beyond 4294967295."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.record);
        TestLof lof = testFixtureLof();
        testLofSetHeader(lof, c.record, c.largest);
        // The result is left unchecked: a header value this large may disagree with the rest of
        // the fixture. All that is asked is that no warning numbered LF0440 to LF0449 appears.
        load(lof);
        for (const std::string &w : warnings_) EXPECT_EQ(w.find("LF044"), std::string::npos) << w;
        testLofSetHeader(lof, c.record, c.next);
        load(lof);
        // The whole list is searched because the warning of the limit need not be the last one
        // shown.
        bool warned = false;
        for (const std::string &w : warnings_) warned = warned || w == c.warning;
        EXPECT_TRUE(warned) << lastWarning();
    }
    /* a number past 32 bits no longer wraps to one that fits */
    TestLof lof = testFixtureLof();
    // 4294967298 is 2 to the power 32 plus 2, so cut to 32 bits it would pass as a count of 2.
    // Likewise LK4294967297 below would become 1, the very number that is due.
    testLofSetHeader(lof, "QF", "4294967298");
    EXPECT_FALSE(load(lof));
    // The first warning is the one about the number; others may follow as the load is given up.
    EXPECT_EQ(warnings_.front(), "LF0445:  The number 4294967298 is beyond 4294967295.");
    EXPECT_FALSE(load(testLofFile(replaced(testLofBody(testFixtureLof()), "LK1*", "LK4294967297*"))));
    EXPECT_EQ(warnings_.front(), "LF0445:  The number 4294967297 is beyond 4294967295.");
}

// In contrast to the refused files, each of these loads must succeed although it warns.
TEST_F(LofReader, ValueAndIdentifierWarningsLetReadingGoOn)
{
    // The identifier cases change the second letter and keep the first. The object still belongs
    // to its section, so the section check passes and just its type is unknown.
    struct Case {
        const char *what;
        std::function<void(TestLof &)> edit;
        std::vector<std::pair<std::string, std::string>> replace; /* on the body */
        std::string warning;
        uint32_t groupType; /* its group holds an object of the unknown type; none for a value warning */
    } cases[] = {
        {"a hex value", [](TestLof &l) { testLofSetHeader(l, "QU", "5x"); }, {},
         "LF0400:  Invalid character x.  Expecting hex character.", LF_NONE},
        {"a decimal value", [](TestLof &l) { testLofSetHeader(l, "QP", "1z"); }, {},
         "LF0400:  Invalid character z.  Expecting integer character.", LF_NONE},
        {"blank check", nullptr, {{"\r\nCL1*", "\r\nCZ1*"}}, "LF0409:  Unknown identifier CZ", LF_LOF_BLANK},
        {"validation", nullptr, {{"VA1*", "VZ1*"}}, "LF0410:  Unknown identifier VZ", LF_LOF_VALIDATE},
        {"signature", nullptr, {{"TP1*", "TZ1*"}}, "LF0411:  Unknown identifier TZ", LF_LOF_SILSIG},
        {"check sum", nullptr, {{"SS1*", "SZ1*"}, {"SS2*", "SZ2*"}}, "LF0412:  Unknown identifier SZ",
         LF_LOF_PRESILSIG},
        {"links", nullptr, {{"LK1*", "LZ1*"}, {"LK2*", "LZ2*"}}, "LF0413:  Unknown identifier LZ", LF_LOF_LINK},
        {"option links",
         [](TestLof &l) {
             // The fixture has no option object to rename, so one is made from a copy of the last
             // JTAG object.
             TestLofObject o = l.objects.back();
             o.id = "OZ";
             // The last two objects are the JTAG ones. Inserting in front of them puts the new
             // object after the links, where the option section is due, and QO is set to 1 to
             // count it.
             size_t jtag = l.objects.size() - 2;
             l.objects.insert(l.objects.begin() + (long)jtag, o);
             testLofSetHeader(l, "QO", "1");
         },
         {}, "LF0414:  Unknown identifier OZ", LF_LOF_OPTION},
        {"JTAG vectors", nullptr, {{"JL1*", "JZ1*"}}, "LF0416:  Unknown identifier JZ", LF_LOF_JTAG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestLof lof = testFixtureLof();
        if (c.edit) c.edit(lof);
        std::string body = testLofBody(lof);
        for (const auto &[from, to] : c.replace) body = replaced(body, from, to);
        EXPECT_TRUE(load(testLofFile(body))) << lastWarning();
        // front() below needs at least one warning.
        ASSERT_FALSE(warnings_.empty());
        EXPECT_EQ(warnings_.front(), c.warning);
        uint32_t h = lfCurrentHeader();
        if (c.groupType == LF_NONE) {
            // A value with a bad character counts as 0 as a whole: "5x" is not read as 5, nor "1z"
            // as 1.
            EXPECT_EQ(std::string(c.what) == "a hex value" ? lfHeader_QU_DesignCheckSum[h] : lfHeader_QP_TotalPulses[h], 0u)
                << "the value that does not parse is 0";
        } else {
            // The object is not dropped: it keeps its slot in the group under the unknown type.
            EXPECT_GE(lfCountObjDataOfType(lfFindLofOfType(c.groupType), LF_OBJ_UNKNOWN), 1u);
        }
    }
}

TEST_F(LofReader, TheTrailerSumsSignedBytesInFrontOfItsU)
{
    TestLof lof = testFixtureLof();
    // A byte above 0x7F shows the difference: as a signed char 0xE9 is 233 - 256 = -23, so it
    // lowers the sum, where unsigned it would raise it.
    lof.comments[1] = "Design Name: caf\xE9";
    std::string body = testLofBody(lof);
    std::string file = testLofFile(body);
    // What follows the trailer's star is neither read nor summed, so extra text there does no
    // harm.
    EXPECT_TRUE(load(file + "ignored after the star")) << lastWarning();
    EXPECT_EQ(lfHeader_U_LofFileCheckSum[lfCurrentHeader()], testLofSum(body));

    testWriteFile("byte.bin", "\xE9");
    bool ok = false;
    EXPECT_EQ(lfFileByteSum("byte.bin", &ok), (uint32_t)-23);
    EXPECT_TRUE(ok);
    // The length is explicit so that the NUL and the 7 after it reach the file; a sum that ran on
    // would be 12.
    testWriteFile("nul.bin", std::string("\x05\x00\x07", 3));
    EXPECT_EQ(lfFileByteSum("nul.bin", &ok), 5u) << "a NUL byte ends the sum";
    testClearMessages();
    // A failed read also returns 0, which a real file may add up to, so a caller has to look at
    // ok.
    EXPECT_EQ(lfFileByteSum("missing.bin", &ok), 0u);
    EXPECT_FALSE(ok);
    EXPECT_EQ(testLastMessage(), "LF0600:  Could not open file missing.bin.");

    /* a sum one off: refused, with both sums under the programmer's debug bit, or accepted when skipped */
    std::string wrong = body + "U" + [&] {
        char hex[16];
        snprintf(hex, sizeof hex, "%X", testLofSum(body) + 1);
        return std::string(hex);
    }() + "*\r\n";
    EXPECT_FALSE(load(wrong));
    EXPECT_EQ(lastWarning(), "LF0426:  Error Reading LOF.\nThe LOF check sum does not match up.\n" + path_ +
                                 ": its bytes do not add up to the sum its 'U' record holds: the file is damaged or "
                                 "incomplete; make it again");
    // The debug bit changes the text, not the outcome: the file is still refused, now with the U
    // record's sum and the calculated one.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Debug", LF_DEBUG_SUMS);
    EXPECT_FALSE(load(wrong));
    char text[200];
    snprintf(text, sizeof text,
             "LF0425:  Error Reading LOF.\nThe LOF check sum does not match up.\n'U' checkSum:  0x%X\nCalculated "
             "checkSum: 0x%X",
             testLofSum(body) + 1, testLofSum(body));
    EXPECT_EQ(lastWarning(), text);
    // Skipping takes precedence over the debug bit, which is still set: the file loads and no sums
    // are reported.
    utIniSetBool("programmer", "SkipFileCheckSum", true);
    EXPECT_TRUE(load(wrong));
    EXPECT_TRUE(warnings_.empty()) << lastWarning();
}

TEST_F(LofReader, FilesThatCannotBeReadAtAll)
{
    testClearMessages();
    EXPECT_FALSE(lfLoadLof("absent.lof"));
    EXPECT_EQ(testLastMessage(), "LF0429:  Could not open file absent.lof to read.");
    // The file is opened before a header is made, so a failed open leaves no current one.
    EXPECT_EQ(lfCurrentHeader(), LF_NONE);

    // With this setting off the load is refused although the file itself is good.
    utIniSetBool("programmer", "EnableLOFCompress", false);
    EXPECT_FALSE(load(testLofFile(testLofBody(testFixtureLof())), "chip.lof"));
    EXPECT_EQ(lastWarning(), "LF0427:  Cannot read uncompressed lof file " + path_ + ".");
    // Unlike after a failed open, a header exists here: a false return does not mean the records
    // are empty.
    EXPECT_STREQ(lfHeaderDesignName(lfCurrentHeader()), "chip") << "the name is taken first";
}

// Two rules meet here. A base type 5 part is refused at revision 1000 whatever the creator, and a
// family-1 part at 1020 needs a creator of at least 9.3.2, unless EnableOldLofRead is set. "9.3,
// Patch2" counts as 9.3.2, and no version at all counts as too old.
TEST_F(LofReader, OldFilesByBaseTypeFamilyAndCreatorVersion)
{
    struct Case {
        const char *part;
        const char *rev;
        const char *creator; /* the first comment line from "Torbel" on */
        bool oldRead;        /* EnableOldLofRead */
        const char *warning; /* nullptr: accepted */
    } cases[] = {
        {"FNX1E20", "1020", "Torbel 9.3.1 Release", false, "LF0430"},
        {"FNX1E20", "1020", "Torbel 9.3.2 Release", false, nullptr},
        {"FNX1E20", "1020", "Torbel 9.3, Patch2", false, nullptr},
        {"FNX1E20", "1020", "Torbel 9.3 Release", false, "LF0430"},
        {"FNX1E20", "1020", "Torbel", false, "LF0430"},
        {"FNX1E20", "1020", "Torbel 9.3.1 Release", true, nullptr},
        {"FNX1E20", "1030", "Torbel 1.0", false, nullptr},
        {"FNX7M04", "1000", "Torbel 9.4", false, "LF0428"},
        {"FNX7M04", "1001", "Torbel 9.4", false, nullptr},
        {"FNX6A10", "1000", "Torbel 1.0", false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.part) + " " + c.rev + " " + c.creator);
        TestLof lof = oldLof(c.part, c.rev);
        // This compares text, which gives the numeric order because all revisions here have four
        // digits.
        if (std::string(c.rev) > "1000") {
            testLofSetHeader(lof, "QK", c.part);
            testLofDropHeader(lof, "QA");
            // From revision 1001 on the file names its base part as well, and QA is moved up to
            // directly follow the first record.
            lof.header.insert(lof.header.begin() + 1, {"QA", c.part});
        }
        lof.comments[0] = std::string("Halvorn Link Object File (LOF) created by Version Fennic, ") + c.creator;
        // Written for each row, false included, so that the one row with true does not affect
        // those after it.
        utIniSetBool("programmer", "EnableOldLofRead", c.oldRead);
        bool ok = load(lof);
        EXPECT_EQ(ok, c.warning == nullptr) << lastWarning();
        if (c.warning) {
            EXPECT_EQ(lastWarning().substr(0, 6), c.warning);
        }
    }
    // The version is up to four numbers, each one decimal digit: 9.3.2 gives 9320 and 1.2.3.4.5
    // gives 1234, the fifth ignored. Patch2 turns 9.3 into 9320 but leaves 9.2 at 9200, and its
    // case does not matter, while that of Torbel does. 0 means no version was found, and 0.0 gives
    // the same.
    struct Version {
        const char *first; /* first record of the file */
        uint16_t version;
    } versions[] = {{"N x Torbel 9.4 Release*", 9400},  {"N x Torbel\t9.3.2,x*", 9320}, {"N Torbel 9.3 patch2*", 9320},
                    {"N Torbel 9.2 Patch2*", 9200},     {"N Torbel 1.2.3.4.5*", 1234},  {"N Torbel*", 0},
                    {"N torbel 9.4*", 0},                {"N Torbel 0.0*", 0}};
    for (const Version &v : versions) {
        SCOPED_TRACE(v.first);
        // A header record follows so that the version is taken from the first record of a file
        // that goes on.
        testWriteFile("first.lof", std::string(v.first) + "\r\nQR1030*\r\n");
        uint16_t file = utFopen("first.lof", "rb");
        ASSERT_NE(file, UT_NO_FILE);
        EXPECT_EQ(lfCreatorVersion(file), v.version);
        utFclose(file);
    }
}

TEST_F(LofReader, LenientFormsTheWriterDoesNotWriteStillRead)
{
    // Each check runs right after its load and reads the records through lfCurrentHeader or the
    // groups, so it depends on the latest file being the loaded one.
    struct Case {
        const char *what;
        std::function<void(TestLof &)> edit;
        std::function<std::string(const std::string &)> body;
        std::function<void(void)> check;
    } cases[] = {
        {"a record past 511 characters is cut", [](TestLof &l) { testLofSetHeader(l, "QD", std::string(600, 'P')); },
         nullptr,
         [] {
             EXPECT_EQ(strlen(lfHeaderQD_PackName(lfCurrentHeader())), 509u) << "511 characters with its QD";
             // The cut name matches no package, which gives type 0 and does not refuse the file.
             EXPECT_EQ(lfHeader_PackType[lfCurrentHeader()], 0);
         }},
        {"kept comments past their buffer are cut",
         [](TestLof &l) {
             // Sixty more links overflow the buffer that gathers an object's comments. The load
             // must go on, and the object's comment must still be the first link.
             for (TestLofObject &o : l.objects)
                 if (o.id == "LK" && o.number == 1)
                     for (int i = 0; i < 60; i++) o.links.push_back("X/H.1.2/H.3.4." + std::to_string(i));
         },
         nullptr, [] { EXPECT_STREQ(lfObjDataComment(lfFirstObjDataOfType(lfFindLofOfType(LF_LOF_LINK), 10)), "X/H.1.2/H.3.4"); }},
        {"comments and lower-case digits inside a data record", nullptr,
         [](const std::string &b) { return replaced(b, "K0381022A", "K03\r\nN a note * with a star\r\n81022a"); },
         [] {
             const uint8_t *k = lfObjDataK_Array(lfFirstObjDataOfType(lfFindLofOfType(LF_LOF_LINK), 10));
             EXPECT_EQ(k[1], 0x81);
             EXPECT_EQ(k[3], 0x2A);
         }},
        {"a short record and an odd digit", nullptr,
         [](const std::string &b) { return replaced(b, "QD4*\r\nB00000000*", "QD4*\r\nB0AF*"); },
         [] {
             uint32_t cl = lfFirstObjDataOfType(lfFindLofOfType(LF_LOF_BLANK), 9);
             const uint8_t *k = lfObjDataK_Array(cl);
             EXPECT_EQ(std::vector<uint8_t>(k, k + 4), (std::vector<uint8_t>{0x0A, 0x0F, 0, 0}))
                 << "the digit before the star is a byte of its own, unread bytes are 0";
         }},
        {"a pair that is not hexadecimal", nullptr,
         [](const std::string &b) { return replaced(b, "QD4*\r\nB00000000*", "QD4*\r\nBG13G02*"); },
         [] {
             const uint8_t *k = lfObjDataK_Array(lfFirstObjDataOfType(lfFindLofOfType(LF_LOF_BLANK), 9));
             EXPECT_EQ(std::vector<uint8_t>(k, k + 3), (std::vector<uint8_t>{0, 0x03, 0x02}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TestLof lof = testFixtureLof();
        if (c.edit) c.edit(lof);
        std::string body = testLofBody(lof);
        if (c.body) body = c.body(body);
        // The checks use the header and objects without testing for LF_NONE, so a failed load has
        // to end the test here.
        ASSERT_TRUE(load(testLofFile(body))) << lastWarning();
        c.check();
    }
}

TEST_F(LofReader, LargeGeneratedFilesLoadWhole)
{
    // Large enough that the record tables must grow while the file is read; the last object's
    // number and comment show that order and texts survive it.
    ASSERT_TRUE(load(testManyLinkLof(10000))) << lastWarning();
    std::vector<uint32_t> links = objectsOf(LF_LOF_LINK);
    ASSERT_EQ(links.size(), 10000u);
    EXPECT_EQ(lfObjData_Number[links.back()], 10000u);
    EXPECT_STREQ(lfObjDataComment(links.back()), "X/L.10000");

    ASSERT_TRUE(load(testManySignatureLof("TT", 162))) << lastWarning();
    // 12 is the type of TT within the signature section, as in the table of the first test.
    EXPECT_EQ(lfCountObjDataOfType(lfFindLofOfType(LF_LOF_SILSIG), 12), 162u);
}
