/*
** dbddr_test.cpp -- the dictionary file the build writes, and its writer.
**
** The built dbddr.bin is read as the program reads it: module Main with its
** stamp, all its classes, fields and pools, and the registration handshake
** a generated module runs.  The writer is run again to show the build is
** reproducible, on a two-module schema set (extension, parallel class and
** references into Main), and on schema sets it must refuse.
*/
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "buildpaths.h"
#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddmodel.h"
#include "testsupport.h"

static const std::string builtFile = std::string(FENNIC_DATA_DIR) + "/dbddr.bin";

/* Runs dbddr with the arguments; its exit status, with stdout and stderr in output. */
static int runDbddr(const std::string &args, std::string &output)
{
    std::string cmd = std::string(DBDDR_PATH) + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[512];
    output.clear();
    while (fgets(buf, sizeof buf, p)) output += buf;
    int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

static bool loadDictionary(const std::string &path)
{
    uint16_t f = utFopenRead(path.c_str());
    if (f == UT_NO_FILE) return false;
    bool loaded = false;
    bool done = UT_PROTECT([&] { loaded = dbmLoadDictionary(f, 0); });
    utFclose(f);
    return done && loaded;
}

static bool fileExists(const std::string &path)
{
    FILE *f = fopen(path.c_str(), "rb");
    if (f) fclose(f);
    return f != nullptr;
}

static uint16_t findObj(const char *tool, const char *name)
{
    uint32_t t = dbmFindTool(tool);
    return t == DBM_NONE ? DBM_NONE16 : dbmFindObj(t, name);
}

/* The field of the class, or null. */
static const dbmField *findField(const char *tool, const char *cls, const char *name)
{
    uint16_t obj = findObj(tool, cls);
    if (obj == DBM_NONE16) return nullptr;
    uint32_t f = dbmFindField(obj, name);
    return f == DBM_NONE ? nullptr : &dbmRoot_.Fields[f];
}

static std::string identName(uint32_t ident) { return dbmgIdentName(ident); }

TEST(BuiltDictionary, MainIsRegisteredWithItsStampAndEveryRecord)
{
    ASSERT_TRUE(loadDictionary(builtFile)) << builtFile;
    EXPECT_EQ(dbmRoot_.Header.Magic, DBM_MAGIC);
    uint32_t tool = dbmFindTool("Main");
    ASSERT_NE(tool, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Tools[tool].Signature, 0x106b493du);

    unsigned classes = 0, fields = 0, pools = 0;
    for (uint16_t o = dbmRoot_.Tools[tool].FirstObj; o != DBM_NONE16 && classes <= dbmRoot_.ObjsUsed;
         o = dbmRoot_.Objs[o].NextToolObj) {
        classes++;
        for (uint32_t f = dbmRoot_.Objs[o].FirstField; f != DBM_NONE && fields <= dbmRoot_.FieldsUsed;
             f = dbmRoot_.Fields[f].NextObjField)
            fields++;
        for (uint32_t a = dbmRoot_.Objs[o].FirstArray; a != DBM_NONE && pools <= dbmRoot_.ArraysUsed;
             a = dbmRoot_.Arrays[a].NextObjArray)
            pools++;
    }
    EXPECT_EQ(classes, 111u);
    EXPECT_EQ(fields, 1051u);
    EXPECT_EQ(pools, 10u);

    /* id widths, and the class's size settings from the module default */
    uint16_t bank = findObj("Main", "Bank");
    ASSERT_NE(bank, DBM_NONE16);
    EXPECT_EQ(dbmObjIdSize(bank), 4);
    EXPECT_EQ(dbmRoot_.Objs[bank].InitialSize, 100u);
    EXPECT_EQ(dbmRoot_.Objs[bank].GrowthRate, 50u);
    EXPECT_EQ(dbmObjIdSize(findObj("Main", "Vect")), 2);

    struct FieldCase {
        const char *cls, *field;
        uint16_t size;
        uint32_t kind;
    };
    static const FieldCase cases[] = {
        {"Bank", "nBank_", 4, DBM_KIND_LIST_NEXT},
        {"Bank", "pBank_", 4, DBM_KIND_LIST_PREV},
        {"Bank", "StartIndex", 2, DBM_KIND_PROP},
        {"Bank", "oVChan", 2, DBM_KIND_OWNER},        /* ref under an owner role, Chan is 16-bit */
        {"Tool", "oPreTool", 2, DBM_KIND_OWNER},      /* has many with role and owner role */
        {"Tool", "nToolDependentTool", 2, DBM_KIND_NEXT},
        {"Tool", "fDependentTool", 2, DBM_KIND_FIRST},
        {"Tool", "RunTime", 8, DBM_KIND_PROP},
        {"String", "fxVal_", 4, DBM_KIND_VALUE_START},
        {"String", "sVal_", 4, DBM_KIND_VALUE_COUNT},
        {"Vect", "fxScan_", 4, DBM_KIND_SLOT_START},
        {"Vect", "sScan_", 4, DBM_KIND_SLOT_COUNT},
        {"RNet", "OrigNet", 0, DBM_KIND_PROP},        /* typedef of width 0: set at registration */
    };
    for (const FieldCase &c : cases) {
        const dbmField *f = findField("Main", c.cls, c.field);
        ASSERT_NE(f, nullptr) << c.cls << "." << c.field;
        EXPECT_EQ(identName(f->NameIdent), c.field);
        EXPECT_EQ(f->Size, c.size) << c.cls << "." << c.field;
        EXPECT_EQ(f->Kind, c.kind) << c.cls << "." << c.field;
    }
    EXPECT_EQ(identName(findField("Main", "RNet", "OrigNet")->TypeIdent), "NetRef");

    /* pools with their element width and companion field */
    uint32_t vals = dbmFindArray(findObj("Main", "String"), "ValsArray");
    ASSERT_NE(vals, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Arrays[vals].Size, 1u);
    EXPECT_EQ(identName(dbmRoot_.Fields[dbmRoot_.Arrays[vals].CountField].NameIdent), "fxVal_");
    uint32_t scans = dbmFindArray(findObj("Main", "Vect"), "ScansArray");
    ASSERT_NE(scans, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Arrays[scans].Size, 4u); /* ids of the 32-bit Scan */
    EXPECT_EQ(identName(dbmRoot_.Fields[dbmRoot_.Arrays[scans].CountField].NameIdent), "sScan_");

    /* the handshake a generated registration runs */
    static uint8_t block[2032];
    EXPECT_EQ(dbmRegisterTool("db", "Main", 0x106b493du, block, sizeof block), tool);
    EXPECT_UT_ERROR(dbmRegisterTool("db", "Main", 0x106b493eu, block, sizeof block),
                    "Initialization of db failed - version mismatch");
}

/* Two runs over the same schemas write the bytes the build wrote. */
TEST(DictionaryWriter, RunsAgainByteForByte)
{
    std::string built = testReadFile(builtFile);
    ASSERT_FALSE(built.empty());
    std::string out;
    for (const char *name : {"again1.bin", "again2.bin"}) {
        ASSERT_EQ(runDbddr(std::string(name) + " " + DICTIONARY_SCHEMAS, out), 0) << out;
        EXPECT_TRUE(testReadFile(name) == built) << name << " differs from " << builtFile;
        EXPECT_FALSE(fileExists(std::string(name) + ".tmp"));
    }
}

static const char *toyMain = "module Main prefix db stamp 0x106b0001\n"
                             "typedef Coord 6\n"
                             "enum Kind Plain=0 Fast=2\n"
                             "class Net id32\n"
                             "  create spot\n"
                             "  prop Weight u16\n"
                             "  prop Where Coord\n"
                             "  prop Spot Coord array\n"
                             "  prop How Kind\n"
                             "  prop Lane Flag\n"
                             "  has many Term tail cascade\n"
                             "class Term id16 size 20 grow 25\n"
                             "  prop Pin u8\n"
                             "  in Net\n"
                             "class String id32 nolist\n"
                             "  create n\n"
                             "  prop Val char array\n"
                             "class Flag id8\n"
                             "  prop On bool\n";

static const char *toyTester = "module Tester prefix tt stamp 0x7e570002\n"
                               "extern Term id16 from Main\n"
                               "class Net id32 extends Main\n"
                               "  prop Mark u8\n"
                               "  has many String ownerrole Owner\n"
                               "class Probe id16 parallel\n"
                               "  prop Depth u8\n"
                               "class String id32 parallel\n"
                               "  prop Len u32\n"
                               "  prop At Term\n"
                               "  ref Term\n"
                               "  in Net ownerrole Owner\n";

/* A module beside Main: its tool, an extension of Main's class, a parallel class. */
TEST(DictionaryWriter, ModuleBesideMain)
{
    testWriteFile("main.schema", toyMain);
    testWriteFile("tester.schema", toyTester);
    std::string out;
    /* Main is built first whatever the order given */
    ASSERT_EQ(runDbddr("two.bin tester.schema main.schema", out), 0) << out;
    ASSERT_TRUE(loadDictionary("two.bin"));
    uint32_t main = dbmFindTool("Main"), tester = dbmFindTool("Tester");
    ASSERT_NE(main, DBM_NONE);
    ASSERT_NE(tester, DBM_NONE);
    EXPECT_EQ(main, 0u);
    EXPECT_EQ(dbmRoot_.Tools[main].Signature, 0x106b0001u);
    EXPECT_EQ(dbmRoot_.Tools[tester].Signature, 0x7e570002u);
    EXPECT_EQ(dbmRoot_.Objs[findObj("Main", "Term")].InitialSize, 20u);
    EXPECT_EQ(dbmRoot_.Objs[findObj("Main", "Term")].GrowthRate, 25u);
    EXPECT_EQ(findField("Main", "String", "nString_"), nullptr); /* nolist */

    /* 8-bit ids, a typedef (its width stated at registration), an enumeration */
    struct FieldCase {
        const char *cls, *field;
        uint16_t size;
    };
    static const FieldCase cases[] = {
        {"Flag", "nFlag_", 1}, {"Net", "Lane", 1}, {"Net", "Where", 0}, {"Net", "How", 4},
        {"Net", "fxSpot_", 4}};
    for (const FieldCase &c : cases) {
        const dbmField *f = findField("Main", c.cls, c.field);
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->Size, c.size) << c.field;
    }
    EXPECT_EQ(dbmNullHandle(findObj("Main", "Flag")), 255u);
    EXPECT_EQ(identName(findField("Main", "Net", "Where")->TypeIdent), "Coord");
    uint32_t spots = dbmFindArray(findObj("Main", "Net"), "SpotsArray");
    ASSERT_NE(spots, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Arrays[spots].Size, 0u);

    /* the extension joins Main's Net, keeps no list of its own */
    uint16_t mainNet = findObj("Main", "Net"), testerNet = findObj("Tester", "Net");
    ASSERT_NE(testerNet, DBM_NONE16);
    EXPECT_EQ(dbmRoot_.Entitys[dbmRoot_.Objs[testerNet].Entity].OwnerObj, mainNet);
    EXPECT_NE(findField("Tester", "Net", "Mark"), nullptr);
    EXPECT_NE(findField("Tester", "Net", "fString"), nullptr);
    EXPECT_EQ(findField("Tester", "Net", "nNet_"), nullptr);

    /* the parallel class has its list; references into Main have Term's width */
    EXPECT_NE(findField("Tester", "String", "nString_"), nullptr);
    EXPECT_NE(findField("Tester", "String", "oOwnerNet"), nullptr);
    EXPECT_NE(findField("Tester", "String", "nNetString"), nullptr);
    ASSERT_NE(findField("Tester", "String", "At"), nullptr);
    EXPECT_EQ(findField("Tester", "String", "At")->Size, 2u);
    ASSERT_NE(findField("Tester", "String", "oTerm"), nullptr);
    EXPECT_EQ(findField("Tester", "String", "oTerm")->Size, 2u);
    /* a parallel class of a name Main lacks is an entity of its own */
    uint16_t probe = findObj("Tester", "Probe");
    ASSERT_NE(probe, DBM_NONE16);
    EXPECT_EQ(dbmRoot_.Entitys[dbmRoot_.Objs[probe].Entity].OwnerObj, probe);
    /* Main's Term knows nothing of the reference held in Tester */
    EXPECT_EQ(findField("Main", "Term", "fString"), nullptr);
}

/* Schema sets the writer refuses: a message naming the fault, and no file. */
TEST(DictionaryWriter, RefusesWhatTheDictionaryCannotHold)
{
    struct Case {
        const char *other; /* second schema, "" for none */
        const char *mainText;
        const char *message;
    };
    static const Case cases[] = {
        {"module Other prefix ot stamp 1\nclass Net id32 extends Tester\n", toyMain,
         "module Other, class Net: extends Tester, but only classes of Main can be extended"},
        {"module Other prefix ot stamp 1\nclass Net id32\n  prop X u8\n", toyMain,
         "module Other, class Net: Main has a class of this name; say parallel or extends Main"},
        {"module Other prefix ot stamp 1\nclass Term id32 extends Main\n", toyMain,
         "module Other, class Term: id width 32 differs from Main's class"},
        {"module Other prefix ot stamp 1\nclass Pin id32 extends Main\n", toyMain,
         "module Other, class Pin: extends Main, which has no class Pin"},
        {"module Other prefix ot stamp 1\nclass Pin id32 grow 300\n", toyMain,
         "module Other, class Pin: growth 300% is beyond the dictionary's 200%"},
        {"module Other prefix ot stamp 1\nclass Pin id32 size 70000\n", toyMain,
         "module Other, class Pin: initial size 70000 is beyond the dictionary's 65536"},
        {"module Other prefix ot stamp 1\nenum Mode Off=0 Huge=70000\n", toyMain,
         "module Other, enum Mode, item Huge: value 70000 does not fit the dictionary's 16-bit entries"},
        {"", "module Other prefix ot stamp 1\nclass Pin id32\n", "no schema of module Main"},
        {"", "module Main prefix db stamp 1\nclass Pin id32\n  prop X nosuch\n", "main.schema:3:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        testWriteFile("main.schema", c.mainText);
        std::string args = "bad.bin main.schema";
        if (*c.other) {
            testWriteFile("other.schema", c.other);
            args += " other.schema";
        }
        std::string out;
        EXPECT_EQ(runDbddr(args, out), 1);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_FALSE(fileExists("bad.bin"));
        EXPECT_FALSE(fileExists("bad.bin.tmp"));
    }
}
