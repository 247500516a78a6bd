/*
** dbmfile_test.cpp -- the dictionary binary file: the header and tables
** byte for byte, dictionary load and skip, module data blocks, module
** files, swap files, and the refusal of files that lie.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbmfixture.h"
#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddedit.h"
#include "dd/ddmem.h"
#include "dd/ddmodel.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "dd/edtdraw.h"
#include "testsupport.h"

// Saves registries and module data to real files, reads the bytes back and loads the files again,
// unchanged or with chosen bytes altered. The dictionary part comes first: header, tables, names,
// model block, drawing block; a module file adds the module's header block and arrays. Tests build
// a schema, register modules, create records, save, load, and compare arrays with a snapshot or
// the registry with its saved bytes. After a refused load the same comparison shows that the old
// state stands. Registry, module headers and array pointers are statics, which the fixture
// releases after a test.
static uint32_t le32(const std::string &b, size_t off)
{
    // The cast to uint8_t comes first because a char may be signed: 0xBB would otherwise widen to
    // 0xFFFFFFBB and spoil the higher bytes.
    return (uint32_t)(uint8_t)b[off] | (uint32_t)(uint8_t)b[off + 1] << 8 |
           (uint32_t)(uint8_t)b[off + 2] << 16 | (uint32_t)(uint8_t)b[off + 3] << 24;
}
// Reads two bytes, lowest first; both must lie inside the string.
static uint32_t le16(const std::string &b, size_t off)
{
    return (uint32_t)(uint8_t)b[off] | (uint32_t)(uint8_t)b[off + 1] << 8;
}
// Overwrites four bytes in place, lowest first, and does not lengthen the string. 500 becomes F4
// 01 00 00.
static void put32(std::string &b, size_t off, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[off + i] = (char)(v >> (8 * i));
}
// Writes the low 16 bits and drops the rest: 60000 is 0xEA60 and becomes 60 EA.
static void put16(std::string &b, size_t off, uint32_t v)
{
    b[off] = (char)v;
    b[off + 1] = (char)(v >> 8);
}

/* The empty model and drawing: their blocks are their roots. */
#define EMPTY_BLOCKS (236u + 128u)

// Writes the header as it stands in memory, so it must have been filled before, by dbmFillHeader
// or by the compiler. It returns nothing because ASSERT_NE needs a void function.
static void saveDictionary(const char *name)
{
    uint16_t f = utFopenWrite(name);
    ASSERT_NE(f, UT_NO_FILE);
    EXPECT_TRUE(dbmSaveDictionary(f));
    utFclose(f);
}

// True only if no error was raised and the load itself reported success. The file is closed on
// both paths, since a raised error leaves it open.
static bool loadDictionary(const char *name)
{
    uint16_t f = utFopenRead(name);
    bool ok = false;
    bool done = UT_PROTECT([&] { ok = dbmLoadDictionary(f, 0x13ad771a); });
    utFclose(f);
    return done && ok;
}

/* Every table saved again: equal bytes mean an equal registry. */
static std::string registryBytes(void)
{
    // Overwrites again.bin on each call, so a result to be compared later is kept as a string.
    saveDictionary("again.bin");
    return testReadFile("again.bin");
}

// Defined further down with the second module, but TearDown needs them here to release their
// arrays.
extern ddStoreClass ext2Box, ext2Pin;

class DictionaryFile : public ::testing::Test {
protected:
    // Gives each test an empty model and drawing and a reset toy header. The registry is left to
    // the test, which builds or compiles its own.
    void SetUp() override
    {
        toyResetHeader();
        ddInit();
        edtInit();
    }
    // Frees arrays through the class descriptors and not through the registry, because a test may
    // have replaced the registry or left a class unbound. The registry, the model and the drawing
    // go last.
    void TearDown() override
    {
        ddStoreClass *classes[] = {&toyBox, &toyPin, &extBox, &ext2Box, &ext2Pin};
        for (ddStoreClass *c : classes) {
            // The pointers are statics and outlive the test; setting them to null keeps the next
            // test from using or freeing the same block again.
            for (uint16_t i = 0; i < c->fieldCount; i++)
                if (*c->fields[i].storage) utFree(*c->fields[i].storage, UT_HERE), *c->fields[i].storage = nullptr;
            for (uint16_t i = 0; i < c->poolCount; i++)
                if (*c->pools[i].storage) utFree(*c->pools[i].storage, UT_HERE), *c->pools[i].storage = nullptr;
        }
        dbmFreeAll();
        ddFreeAll();
        edtFreeAll();
    }
    /* The toy dictionary with its header filled, saved as toy.bin. */
    void toyDictionary(uint32_t boxInitial = 4)
    {
        toyBuildRegistry(boxInitial, 50);
        // Has to come before the save: the file's table counts and lengths are taken from the
        // header.
        dbmFillHeader();
        saveDictionary("toy.bin");
    }
    /* Toy registered over it, with records, lists, slots and free lists. */
    uint32_t toyRecords()
    {
        uint32_t tool = toyRegister();
        // Three Tags for each Pin and three slots for each Box, so both pools hold data.
        uint32_t counts[] = {3};
        for (uint32_t i = 0; i < 6; i++) {
            uint32_t box = ddStoreCreate(&toyBox, counts, UT_HERE);
            uint32_t pin = ddStoreCreate(&toyPin, counts, UT_HERE);
            tyBox_Weight[box] = 1000 + i;
            // tyPin_fx gives the place in the pool where a Pin's Tags start; its first Tag becomes
            // 'a', 'b' and so on, to be recognised after a load.
            tyPinTags[tyPin_fx[pin]] = (uint8_t)('a' + i);
            // Pins alternate between the lists of Box 0 and Box 1, so both have several members
            // and the links cross each other.
            ddStoreAppend(&toyBoxPin, box % 2, pin);
            ddStoreSetSlot(&toyBoxSlotPin, box, 2, pin);
        }
        ddStoreFree(&toyBox, 2);
        // Two Pins are released, so the free list has a second entry and its link has to survive
        // the file as well.
        ddStoreFree(&toyPin, 4);
        ddStoreFree(&toyPin, 1);
        return tool;
    }
};

// Fills one record of each table by hand and checks the saved file word by word, including the
// padding. It fixes the file's layout; a change of widths or order shows here with the name of the
// word.
TEST_F(DictionaryFile, HeaderAndTablesLieAtTheirOffsets)
{
    dbmInit();
    uint32_t tool = fxTool("Tl", 0x11223344);
    // The numbers differ from byte to byte, so a word that is shifted, cut short or in another
    // byte order cannot pass by chance.
    uint16_t obj = fxObj(tool, "Ob", DBM_NONE, 0x01020304, 0x7F);
    uint32_t field = fxField(obj, "Fd", 8, DBM_KIND_LAST);
    uint32_t array = fxArray(obj, "Ar", 2, field);
    dbmField &f = dbmRoot_.Fields[field];
    f.FileOffset = 0xA1A2A3A4;
    f.TypeIdent = 0xB1B2B3B4;
    f.ModelLink = 0xC1C2C3C4;
    f.Array = array;
    f.DictAllocated = 1;
    f.ReadOnlySwap = 1;
    f.SwappedOut = 1;
    // In the file the four letters form one word, lowest byte first: 's' 0x73, 'w' 0x77, 'a' 0x61,
    // 'p' 0x70 read as 0x70617773.
    strcpy(f.SwapName, "swap");
    dbmArray &a = dbmRoot_.Arrays[array];
    a.FileOffset = 0xD1D2D3D4;
    a.DictAllocated = 1;
    dbmRoot_.Objs[obj].ModelObj = 0xE1E2E3E4;
    dbmRoot_.Idents[dbmRoot_.Tools[tool].NameIdent].Number = 0x5A5A;
    /* bindings: written as 0 */
    static uint32_t used, allocated;
    static void *storage;
    static uint8_t header[16];
    // The pointers are set to real addresses so that the zeros expected in the file mean
    // something. HeaderSize is no address and is written as 16.
    dbmRoot_.Tools[tool].HeaderBlock = header;
    dbmRoot_.Tools[tool].HeaderSize = 16;
    dbmRoot_.Objs[obj].Used = &used;
    dbmRoot_.Objs[obj].Allocated = &allocated;
    f.Storage = &storage;
    a.Storage = &storage;
    a.Used = &used;
    a.Allocated = &allocated;
    dbmFillHeader();
    // Set after dbmFillHeader, which would replace it; the save then writes the number as it is.
    dbmRoot_.Header.Signature = 0x99887766;
    saveDictionary("d.bin");
    std::string b = testReadFile("d.bin");

    const uint32_t E = 1, T = 1, O = 1, F = 1, A = 1, I = dbmRoot_.IdentsUsed, N = dbmRoot_.IdentNamesUsed;
    // With one record in each of the first five tables they start at 48, 68, 88, 136 and 200, the
    // idents at 248, and the names 32 bytes later for each ident.
    const uint32_t tables = 48 + 20 * E + 20 * T + 48 * O + 64 * F + 48 * A + 32 * I + N;
    ASSERT_EQ(b.size(), tables + EMPTY_BLOCKS);
    const uint32_t eAt = 48, tAt = eAt + 20 * E, oAt = tAt + 20 * T, fAt = oAt + 48 * O,
                   aAt = fAt + 64 * F, iAt = aAt + 48 * A, nAt = iAt + 32 * I;
    const dbmEntity &e = dbmRoot_.Entitys[0];
    const dbmIdent &id = dbmRoot_.Idents[dbmRoot_.Tools[tool].NameIdent];
    struct Word {
        const char *what;
        uint32_t offset, size, value;
    } words[] = {
        {"header 0", 0, 4, 4080}, {"header 4", 4, 4, 4080}, {"magic", 8, 4, 0x96631CBB},
        {"signature", 12, 4, 0x99887766}, {"header 16", 16, 4, 0},
        {"Entitys", 20, 2, E}, {"Objs", 22, 2, O}, {"Tools", 24, 2, T}, {"Fields", 26, 2, F},
        {"Arrays", 28, 2, A}, {"Idents", 30, 2, I}, {"IdentNames", 32, 2, N},
        {"header 34", 34, 2, 0}, {"tables length", 36, 4, tables},
        {"blocks length", 40, 4, EMPTY_BLOCKS}, {"header 44", 44, 4, 0},
        {"entity FirstField", eAt + 0, 4, field}, {"entity FirstArray", eAt + 4, 4, array},
        {"entity NameIdent", eAt + 8, 4, e.NameIdent}, {"entity OwnerObj", eAt + 12, 2, obj},
        {"entity pad", eAt + 14, 2, 0}, {"entity FirstObj", eAt + 16, 4, obj},
        {"tool FirstObj", tAt + 0, 2, obj}, {"tool pad", tAt + 2, 2, 0},
        {"tool NameIdent", tAt + 4, 4, dbmRoot_.Tools[tool].NameIdent},
        {"tool HeaderBlock", tAt + 8, 4, 0}, {"tool HeaderSize", tAt + 12, 2, 16},
        {"tool pad", tAt + 14, 2, 0}, {"tool Signature", tAt + 16, 4, 0x11223344},
        {"obj FirstField", oAt + 0, 4, field}, {"obj FirstArray", oAt + 4, 4, array},
        {"obj NameIdent", oAt + 8, 4, dbmRoot_.Objs[obj].NameIdent}, {"obj Tool", oAt + 12, 4, tool},
        {"obj ModelObj", oAt + 16, 4, 0xE1E2E3E4}, {"obj NextToolObj", oAt + 20, 2, 0xFFFF},
        {"obj pad", oAt + 22, 2, 0}, {"obj Entity", oAt + 24, 4, 0},
        {"obj NextEntityObj", oAt + 28, 2, 0xFFFF}, {"obj pad", oAt + 30, 2, 0},
        {"obj Used", oAt + 32, 4, 0}, {"obj Allocated", oAt + 36, 4, 0},
        {"obj InitialSize", oAt + 40, 4, 0x01020304}, {"obj GrowthRate", oAt + 44, 4, 0x7F},
        {"field Size", fAt + 0, 2, 8}, {"field pad", fAt + 2, 2, 0}, {"field Kind", fAt + 4, 4, 7},
        {"field Storage", fAt + 8, 4, 0}, {"field FileOffset", fAt + 12, 4, 0xA1A2A3A4},
        {"field NameIdent", fAt + 16, 4, f.NameIdent}, {"field TypeIdent", fAt + 20, 4, 0xB1B2B3B4},
        {"field Entity", fAt + 24, 4, 0}, {"field NextEntityField", fAt + 28, 4, 0xFFFFFFFF},
        {"field Obj", fAt + 32, 2, obj}, {"field pad", fAt + 34, 2, 0},
        {"field NextObjField", fAt + 36, 4, 0xFFFFFFFF}, {"field ModelLink", fAt + 40, 4, 0xC1C2C3C4},
        {"field Array", fAt + 44, 4, array}, {"field flags", fAt + 48, 4, 0x01010101},
        {"field SwapName", fAt + 52, 4, 0x70617773}, {"field SwapName rest", fAt + 56, 4, 0},
        {"field SwapName end", fAt + 60, 4, 0},
        {"array Size", aAt + 0, 2, 2}, {"array pad", aAt + 2, 2, 0}, {"array Storage", aAt + 4, 4, 0},
        {"array Used", aAt + 8, 4, 0}, {"array Allocated", aAt + 12, 4, 0},
        {"array CountField", aAt + 16, 4, field}, {"array FileOffset", aAt + 20, 4, 0xD1D2D3D4},
        {"array NameIdent", aAt + 24, 4, a.NameIdent}, {"array Entity", aAt + 28, 4, 0},
        {"array NextEntityArray", aAt + 32, 4, 0xFFFFFFFF}, {"array Obj", aAt + 36, 2, obj},
        {"array pad", aAt + 38, 2, 0}, {"array NextObjArray", aAt + 40, 4, 0xFFFFFFFF},
        {"array flags", aAt + 44, 4, 0x00000101},
    };
    for (const Word &w : words) {
        // Entries have a size of 4 or 2; the 2-byte ones cover short fields and the padding that
        // follows them.
        uint32_t got = w.size == 4 ? le32(b, w.offset) : le16(b, w.offset);
        EXPECT_EQ(got, w.value) << w.what << " at " << w.offset;
    }
    /* the tool's name ident */
    uint32_t at = iAt + 32 * dbmRoot_.Tools[tool].NameIdent;
    EXPECT_EQ(le16(b, at + 0), 0x5A5Au);
    EXPECT_EQ(le16(b, at + 2), 0u);
    EXPECT_EQ(le32(b, at + 4), id.NameOffset);
    // The stored length counts the closing NUL: "Tl" takes 3 bytes.
    EXPECT_EQ(le32(b, at + 8), 3u);
    EXPECT_EQ(le32(b, at + 12), 0xFFFFFFFFu);
    // The ident names a tool, so this word holds the tool's index, while the other links of the
    // record are none, 2 or 4 bytes wide.
    EXPECT_EQ(le32(b, at + 16), tool);
    EXPECT_EQ(le16(b, at + 20), 0xFFFFu);
    EXPECT_EQ(le16(b, at + 22), 0u);
    EXPECT_EQ(le32(b, at + 24), 0xFFFFFFFFu);
    EXPECT_EQ(le32(b, at + 28), 0xFFFFFFFFu);
    // The length 3 is given because the text ends in a NUL, which a plain C string would drop from
    // the comparison.
    EXPECT_EQ(b.substr(nAt + id.NameOffset, 3), std::string("Tl\0", 3));
}

// With no records the file is 48 + 236 + 128 = 412 bytes, and the model block starts right behind
// the header.
TEST_F(DictionaryFile, EmptyRegistryIsTheHeaderThenTheBlocks)
{
    dbmInit();
    dbmFillHeader();
    saveDictionary("empty.bin");
    std::string b = testReadFile("empty.bin");
    ASSERT_EQ(b.size(), 48u + EMPTY_BLOCKS);
    // The tables length includes the header itself, so it is 48 and not 0, and it doubles as the
    // offset of the model block.
    EXPECT_EQ(le32(b, 36), 48u);
    EXPECT_EQ(le32(b, 48), DBM_BLOCK_MARKER);       /* the model block's root */
    EXPECT_EQ(le32(b, 48 + 236 + 4), EDT_STAMP);    /* then the drawing's */
    EXPECT_EQ(dbmDictionarySize(), b.size());
}

// A load replaces the tables, but a tool whose stamp equals the one in the file gets its pointers
// back. Toy shows the kept case, Ext with a changed stamp the dropped one.
TEST_F(DictionaryFile, LoadReplacesTheRegistryKeepsRegisteredBindingsAndIgnoresTheSignature)
{
    toyDictionary();
    std::string saved = testReadFile("toy.bin");
    /* with no module registered, a loaded dictionary saves back byte for byte */
    ASSERT_TRUE(loadDictionary("toy.bin"));
    // Saving the loaded registry gives the same bytes, so the load neither drops nor reorders
    // anything that the file holds.
    EXPECT_EQ(registryBytes(), saved);
    toyRegister();
    extRegister();
    /* Ext as registered here is of another schema than the file's */
    dbmRoot_.Tools[dbmFindTool("Ext")].Signature ^= 1;
    dbmRoot_.Header.Signature = 1;   /* whatever the caller expects */
    ASSERT_TRUE(loadDictionary("toy.bin"));
    EXPECT_EQ(dbmRoot_.Valid, 1);
    /* Toy, of the file's schema, keeps every binding */
    uint32_t tool = dbmFindTool("Toy");
    ASSERT_NE(tool, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Tools[tool].HeaderBlock, &toyHeader);
    uint16_t box = dbmFindObj(tool, "Box");
    EXPECT_EQ(dbmRoot_.Objs[box].Used, &toyHeader.boxUsed);
    EXPECT_EQ(dbmRoot_.Objs[box].Allocated, &toyHeader.boxAllocated);
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(box, "Weight")].Storage, (void **)&tyBox_Weight);
    EXPECT_EQ(dbmRoot_.Arrays[dbmFindArray(box, "SlotPinsArray")].Used, &toyHeader.slotUsed);
    EXPECT_EQ(toyBox.dbmObj, box);
    // Creates go through the bound counters and arrays, so three new Boxes prove that the kept
    // bindings work and are not merely present.
    for (int i = 0; i < 3; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    EXPECT_EQ(toyHeader.boxUsed, 3u);
    /* Ext, of another schema, must register again */
    uint32_t ext = dbmFindTool("Ext");
    // A module bound to another schema would read arrays of the wrong shape, so its bindings are
    // not carried over.
    EXPECT_EQ(dbmRoot_.Tools[ext].HeaderBlock, nullptr);
    uint16_t xbox = dbmFindObj(ext, "Box");
    EXPECT_EQ(dbmRoot_.Objs[xbox].Allocated, nullptr);
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(xbox, "Color")].Storage, nullptr);
}

// The magic is tested before the tables are read, so a refused file leaves the registered module
// as it was.
TEST_F(DictionaryFile, ChangedMagicIsRefusedBeforeAnyTable)
{
    toyDictionary();
    toyRegister();
    std::string good = testReadFile("toy.bin");
    for (int bit : {0, 7, 13, 31}) {
        std::string b = good;
        // Turns one bit at a time; the four bits lie in the first, second and last byte of the
        // word.
        put32(b, 8, le32(b, 8) ^ (1u << bit));
        testWriteFile("bad.bin", b);
        uint16_t f = utFopenRead("bad.bin");
        EXPECT_UT_ERROR(dbmLoadDictionary(f, 0), "DBM0999: Binary file generated with incorrect version of Tabulon");
        // The error leaves the loader without closing the file, so the caller has to do it.
        utFclose(f);
        EXPECT_EQ(dbmRoot_.Tools[dbmFindTool("Toy")].HeaderBlock, &toyHeader) << bit;
    }
}

// Damages a good file in one place at a time and expects the matching message. The load has to
// check the whole dictionary before it replaces anything, because the registry must be the same
// bytes afterwards.
TEST_F(DictionaryFile, LyingDictionaryFilesAreRefusedAndMemoryStays)
{
    toyDictionary();
    toyRegister();
    const std::string good = testReadFile("toy.bin");
    // Taken with Toy registered, as that is the state each refused load has to leave behind.
    const std::string before = registryBytes();
    const uint32_t tables = le32(good, 36);
    // Offsets follow from the counts in the header: entities and tools take 20 bytes a record,
    // classes 48, fields 64, arrays 48 and idents 32, in that order.
    const uint32_t oAt = 48 + 20 * le16(good, 20) + 20 * le16(good, 24);
    const uint32_t fAt = oAt + 48 * le16(good, 22);
    const uint32_t iAt = fAt + 64 * le16(good, 26) + 48 * le16(good, 28);
    const uint32_t nAt = iAt + 32 * le16(good, 30);
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
    };
    // Works on a copy, so each case has just its own damage.
    auto edited = [&](auto edit) {
        std::string b = good;
        edit(b);
        return b;
    };
    // The field chain cases set record 0's next link, at +36: 500 lies past the table and 0 points
    // back at itself. A top byte of 0x21 in the initial size asks for about 553 million records,
    // which at 4 bytes each is the 2.2 GB named below.
    std::vector<Case> cases = {
        {"short header", good.substr(0, 40), "UT0510: Error on read"},
        {"tables cut", good.substr(0, tables - 1), "DBM0900: Dictionary part is longer than its file"},
        {"model block cut", good.substr(0, tables + 100), "DBM0900: Dictionary part is longer than its file"},
        {"drawing block cut", good.substr(0, good.size() - 1), "DBM0900: Dictionary part is longer than its file"},
        {"count beyond the file", edited([](std::string &b) { put16(b, 26, 60000); }),
         "DBM0900: Dictionary part is longer than its file"},
        {"model count beyond the file", edited([&](std::string &b) { put32(b, tables + 52, 100000); }),
         "DBM0900: Dictionary part is longer than its file"},
        {"field chain past its table", edited([&](std::string &b) { put32(b, fAt + 36, 500); }),
         "DBM0901: Corrupt dictionary table Fields"},
        {"field chain in a circle", edited([&](std::string &b) { put32(b, fAt + 36, 0); }),
         "DBM0901: Corrupt dictionary table Fields"},
        {"field width 3", edited([&](std::string &b) { put16(b, fAt, 3); }),
         "DBM0901: Corrupt dictionary table Fields"},
        {"field kind 13", edited([&](std::string &b) { put32(b, fAt + 4, 13); }),
         "DBM0901: Corrupt dictionary table Fields"},
        {"name past the names", edited([&](std::string &b) { put32(b, iAt + 4, 60000); }),
         "DBM0901: Corrupt dictionary table IdentNames"},
        {"name without its NUL", edited([&](std::string &b) { b[nAt + 3] = 'x'; }),
         "DBM0901: Corrupt dictionary table IdentNames"},
        /* one byte of a class's initial size changed: 2.2 GB at its first create */
        {"initial size beyond the limit", edited([&](std::string &b) { b[oAt + 43] = 0x21; }),
         "DBM0901: Corrupt dictionary table Objs"},
        {"initial size one past the limit", edited([&](std::string &b) { put32(b, oAt + 40, DBM_MAX_INITIAL_SIZE + 1); }),
         "DBM0901: Corrupt dictionary table Objs"},
        {"growth beyond the limit", edited([&](std::string &b) { b[oAt + 44] = (char)(DBM_MAX_GROWTH_RATE + 1); }),
         "DBM0901: Corrupt dictionary table Objs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("bad.bin", c.bytes);
        uint16_t f = utFopenRead("bad.bin");
        EXPECT_UT_ERROR(dbmLoadDictionary(f, 0), c.message);
        utFclose(f);
        // The old binding is still there, which saved bytes cannot show, as pointers are written
        // as 0.
        EXPECT_EQ(dbmRoot_.Tools[dbmFindTool("Toy")].HeaderBlock, &toyHeader);
        EXPECT_EQ(registryBytes(), before);
    }
    /* the limits themselves load */
    std::string edge = good;
    put32(edge, oAt + 40, DBM_MAX_INITIAL_SIZE);
    // Replaces only the lowest byte of the growth rate; the toy's 50 leaves the higher bytes at 0.
    edge[oAt + 44] = (char)DBM_MAX_GROWTH_RATE;
    testWriteFile("edge.bin", edge);
    EXPECT_TRUE(loadDictionary("edge.bin"));
    EXPECT_EQ(dbmRoot_.Objs[0].InitialSize, DBM_MAX_INITIAL_SIZE);
}

/*
** Module files.
*/

struct ToySnapshot {
    // Copies of the header and of the arrays, so the module can be freed and loaded before the
    // comparison.
    ToyHeader header;
    std::vector<uint32_t> weight, fPin, lPin, pinNext, pinPrev, boxPin, slots;
    std::vector<uint16_t> boxNext, pinBox;
    std::string tags;
};

// Copies the used records and not the capacity, since the places past Used hold no record. Header
// and arrays must belong together, as the counts come from the header.
static ToySnapshot toySnapshot(void)
{
    ToySnapshot s;
    s.header = toyHeader;
    uint32_t b = toyHeader.boxUsed, p = toyHeader.pinUsed;
    s.weight.assign(tyBox_Weight, tyBox_Weight + b);
    s.fPin.assign(tyBox_fPin, tyBox_fPin + b);
    s.lPin.assign(tyBox_lPin, tyBox_lPin + b);
    s.boxNext.assign(tyBox_n, tyBox_n + b);
    s.pinNext.assign(tyPin_n, tyPin_n + p);
    s.pinPrev.assign(tyPin_p, tyPin_p + p);
    s.boxPin.assign(tyPin_nBoxPin, tyPin_nBoxPin + p);
    s.pinBox.assign(tyPin_oBox, tyPin_oBox + p);
    s.slots.assign(tyBoxSlotPins, tyBoxSlotPins + toyHeader.slotUsed);
    s.tags.assign((const char *)tyPinTags, toyHeader.tagUsed);
    return s;
}

// The header is compared as raw bytes, so counts, capacities, free-list heads and stamp all have
// to agree, not just the records.
static void expectSame(const ToySnapshot &a, const ToySnapshot &b)
{
    EXPECT_EQ(memcmp(&a.header, &b.header, sizeof a.header), 0);
    EXPECT_EQ(a.weight, b.weight);
    EXPECT_EQ(a.fPin, b.fPin);
    EXPECT_EQ(a.lPin, b.lPin);
    EXPECT_EQ(a.boxNext, b.boxNext);
    EXPECT_EQ(a.pinNext, b.pinNext);
    EXPECT_EQ(a.pinPrev, b.pinPrev);
    EXPECT_EQ(a.boxPin, b.boxPin);
    EXPECT_EQ(a.pinBox, b.pinBox);
    EXPECT_EQ(a.slots, b.slots);
    EXPECT_EQ(a.tags, b.tags);
}

// Starts from the default header, as a program does that has just begun. Tests of refused loads
// use a registration that keeps the header, or there would be nothing left to compare.
static uint32_t toyRegisterFresh(void)
{
    toyResetHeader();
    return toyRegister();
}

// One module file is loaded in two ways: with its dictionary part into an empty program, and past
// that part into a program that already has the same dictionary.
TEST_F(DictionaryFile, ModuleFileRoundTripsByLoadAndBySkip)
{
    toyDictionary();
    uint32_t tool = toyRecords();
    ToySnapshot written = toySnapshot();
    ASSERT_TRUE(dbmSaveModule("toy.dev", tool));
    std::string file = testReadFile("toy.dev");

    /* the data block: header block, then each class's fields and pools */
    uint32_t dict = dbmDictionarySize();
    // The dictionary part of a module file is as long as the dictionary file, which lets a reader
    // skip it by its own dictionary's length.
    EXPECT_EQ(dict, testReadFile("toy.bin").size());
    uint32_t box = toyHeader.boxUsed, pin = toyHeader.pinUsed;
    // A Box takes 24 bytes and a Pin 22, so six of each take 144 and 132; the header block adds
    // 64, the slots 4 bytes each and the Tags one.
    uint32_t block = 64 + box * (2 + 2 + 4 + 4 + 4 + 4 + 4) + toyHeader.slotUsed * 4 +
                     pin * (4 + 4 + 2 + 4 + 4 + 4) + toyHeader.tagUsed;
    EXPECT_EQ(file.size(), dict + block);
    EXPECT_EQ(dbmToolSize(tool), block);
    // The data block opens with the marker and the module's stamp, so a reader can tell a wrong
    // place or a wrong schema before it reads arrays.
    EXPECT_EQ(le32(file, dict), DBM_BLOCK_MARKER);
    EXPECT_EQ(le32(file, dict + 4), TOY_STAMP);
    /* the first array is Box's first field in chain order, nBox_ */
    uint16_t bx = dbmFindObj(tool, "Box");
    // FileOffset counts from the start of the file: the dictionary part, then the 64 bytes of the
    // header block.
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(bx, "nBox_")].FileOffset, dict + 64);

    /* everything released, then loaded with the dictionary */
    dddbmFreeTool_(tool, UT_HERE);
    // Drops the registry too, so the next load has nothing in memory to lean on and must take the
    // tables from the file.
    dbmFreeAll();
    toyResetHeader();
    // The third argument asks for the dictionary part to be read. The registration is passed as a
    // function because it can run only after that part is in memory.
    ASSERT_TRUE(dbmLoadModule("toy.dev", toyRegisterFresh, true, false));
    expectSame(toySnapshot(), written);

    /* a program holding the dictionary skips it by its own length */
    dddbmFreeTool_(dbmFindTool("Toy"), UT_HERE);
    ASSERT_TRUE(loadDictionary("toy.bin"));
    ASSERT_TRUE(dbmLoadModule("toy.dev", toyRegisterFresh, false, false));
    expectSame(toySnapshot(), written);

    /* creates continue with the writer's next id and free list */
    uint32_t counts[] = {1};
    // New ids are taken while there is capacity; the free list is used after that. The first
    // create therefore returns the old pinUsed although Pins had been released.
    EXPECT_EQ(ddStoreCreate(&toyPin, counts, UT_HERE), written.header.pinUsed);
    while (toyHeader.pinUsed < toyHeader.pinAllocated) ddStoreCreate(&toyPin, counts, UT_HERE);
    EXPECT_EQ(ddStoreCreate(&toyPin, counts, UT_HERE), written.header.pinFree);
    // Taking the head moves it to the next free Pin, which the list of all records links; it is
    // right only if nPin_ came back whole.
    EXPECT_EQ(toyHeader.pinFree, written.pinNext[written.header.pinFree]);
}

// The size of a module's data follows the records in use and not the capacity, and an extension's
// length follows the class it extends.
TEST_F(DictionaryFile, ClassesWithoutCapacityAddNoBytesAndExtensionsTakeTheirOwnersLength)
{
    toyDictionary();
    uint32_t tool = toyRegister();
    for (int i = 0; i < 5; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    toyHeader.tagUsed = 7;   /* Pin has no capacity: its pool counts for nothing */
    // 64 for the header and five Boxes of 24 bytes: 184. No slots are counted, as the Boxes were
    // created without them.
    EXPECT_EQ(dbmToolSize(tool), 64u + 5 * (2 + 2 + 4 + 4 + 4 + 4 + 4));
    uint32_t ext = extRegister();
    ddStoreReserve(&extBox, toyHeader.boxAllocated, UT_HERE);
    // Room was reserved for Box's whole capacity, but five one-byte Colors are counted, one for
    // each Box in use.
    EXPECT_EQ(dbmToolSize(ext), sizeof extHeader + 5u);   /* Color for each of Toy's Boxes */
}

// Damages the data part of a module file and loads it over a module with records. All the checks
// have to pass before the old arrays are given up, so a refusal leaves every copied value as it
// was.
TEST_F(DictionaryFile, LyingModuleFilesAreRefusedAndTheModuleStays)
{
    toyDictionary();
    uint32_t tool = toyRecords();
    ASSERT_TRUE(dbmSaveModule("toy.dev", tool));
    const std::string good = testReadFile("toy.dev");
    const ToySnapshot before = toySnapshot();
    const uint32_t dict = dbmDictionarySize();
    // Offsets into the header block: marker at 0, stamp at 4, Box's free head at 12, its Used at
    // 20 and Allocated at 24, Pin's Used at 48 and Allocated at 52.
    const size_t hdr = dict;   /* the header block */
    auto edited = [&](auto edit) {
        std::string b = good;
        edit(b);
        return b;
    };
    // The raised Pin counts agree with each other, but 5000 Pins of 22 bytes need 110000 bytes and
    // the file is far shorter. The last case changes the dictionary part, which has to match even
    // when it is skipped.
    struct Case {
        const char *what;
        std::string bytes;
        const char *message;
    } cases[] = {
        {"data cut", good.substr(0, good.size() - 1), "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"header block cut", good.substr(0, dict + 10), "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"wrong marker", edited([&](std::string &b) { b[hdr] ^= 1; }),
         "DBM0903: Module data block of Toy does not match the module"},
        {"wrong stamp", edited([&](std::string &b) { put32(b, hdr + 4, 0); }),
         "DBM0903: Module data block of Toy does not match the module"},
        {"Used above Allocated", edited([&](std::string &b) { put32(b, hdr + 20, 1000); }),
         "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"capacity at the 16-bit none", edited([&](std::string &b) { put32(b, hdr + 24, 65535); }),
         "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"free-list head past Used", edited([&](std::string &b) { put16(b, hdr + 12, 500); }),
         "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"huge pool", edited([&](std::string &b) { put32(b, hdr + 60, 0xF0000000u); }),
         "DBM0905: Module data block of Toy needs more memory than allowed"},
        {"more pins than bytes", edited([&](std::string &b) { put32(b, hdr + 48, 5000), put32(b, hdr + 52, 5000); }),
         "DBM0904: Module data block of Toy is truncated or corrupt"},
        {"another dictionary", edited([&](std::string &b) { put16(b, 32, le16(b, 32) + 1); }),
         "DBM0902: Module file was written with another dictionary"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        testWriteFile("bad.dev", c.bytes);
        // The dictionary part is skipped and the registration keeps the header, so the records in
        // memory are those from before the load.
        EXPECT_UT_ERROR(dbmLoadModule("bad.dev", toyRegister, false, false), c.message);
        expectSame(toySnapshot(), before);
    }
    /* a module file of another schema: the registration is refused */
    std::string other = good;
    uint32_t tAt = 48 + 20 * le16(good, 20);
    // A tool record has its signature at 16. The tables stay consistent, so the dictionary loads
    // and the module's own stamp is what fails.
    put32(other, tAt + 16, TOY_STAMP + 1);   /* first tool: Toy */
    testWriteFile("other.dev", other);
    EXPECT_UT_ERROR(dbmLoadModule("other.dev", toyRegister, true, false),
                    "Initialization of ty failed - version mismatch");
}

// One field's array goes out to a file and back while the other arrays of its class stay in
// memory.
TEST_F(DictionaryFile, SwapFilesHoldOneFieldAtATime)
{
    toyDictionary();
    uint32_t tool = toyRecords();
    uint16_t box = dbmFindObj(tool, "Box");
    uint32_t weight = dbmFindField(box, "Weight");
    // Copied before the swap, since the array is freed once it is in the file.
    std::vector<uint32_t> values(tyBox_Weight, tyBox_Weight + toyHeader.boxUsed);
    dbmSwapOutField(weight);
    EXPECT_EQ(tyBox_Weight, nullptr);
    EXPECT_EQ(dbmRoot_.Fields[weight].SwappedOut, 1);
    EXPECT_STREQ(dbmRoot_.Fields[weight].SwapName, "swap");
    // Only the used records are written, 4 bytes for each Weight, with nothing before or after
    // them.
    EXPECT_EQ(testReadFile("swap").size(), values.size() * 4);
    dbmSwapInField(weight, true);
    ASSERT_NE(tyBox_Weight, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(tyBox_Weight, tyBox_Weight + toyHeader.boxUsed), values);
    EXPECT_EQ(dbmRoot_.Fields[weight].SwappedOut, 0);
    // The second argument of dbmSwapInField is kept in the field's ReadOnlySwap, and SwappedOut is
    // cleared.
    EXPECT_EQ(dbmRoot_.Fields[weight].ReadOnlySwap, 1);
    EXPECT_UT_EXIT(dbmSwapSizeField(weight), "Swap File sizes cannot be calculated");
}

// Both entry points take a file name and open the file themselves, so a failure names the path and
// the direction.
TEST_F(DictionaryFile, EntryPointsThatCannotOpenTheirFile)
{
    toyDictionary();
    uint32_t tool = toyRegister();
    EXPECT_UT_ERROR(dbmLoadModule("absent.dev", toyRegister, true, false),
                    "Could not open file absent.dev for reading");
    EXPECT_UT_ERROR(dbmSaveModule("no/such/folder/x.dev", tool),
                    "Could not open file no/such/folder/x.dev for writing");
}

// Limits the file size to make a save fail at two points, in the middle and at the very end. In
// both the old file must keep its content, with nothing left behind in the folder or in memory.
TEST_F(DictionaryFile, FailedModuleSaveLeavesThePreviousFile)
{
    toyDictionary();
    uint32_t tool = toyRecords();
    ASSERT_TRUE(dbmSaveModule("toy.dev", tool));
    const std::string previous = testReadFile("toy.dev");
    /* more records: the next file spans several buffers of the file slot */
    for (int i = 0; i < 300; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    ASSERT_TRUE(dbmSaveModule("next.dev", tool));
    const std::string next = testReadFile("next.dev");
    // Longer than two buffers, so the save has to write out buffers on the way and not just once
    // when it closes the file.
    ASSERT_GT(next.size(), 2u * UT_FILE_BUFFER);
    // Made before the folder is listed, otherwise a log file created by the first error would look
    // like a leftover of the save.
    testWriteFile(utLogFileName, ""); /* the errors below are logged */
    const std::vector<std::string> entries = testFolderEntries(".");
    const uint32_t blocks = utMemCount();

    // With room for one buffer, a later one fails on the way and raises an error. With one byte
    // too few, the failure comes with the last bytes and the save returns false.
    struct Case {
        const char *what;
        rlim_t limit;       /* bytes a file may reach */
        const char *error;  /* the error raised, or null for a false result */
    } cases[] = {
        {"a buffer written out on the way fails", UT_FILE_BUFFER, "UT0507: utFlushFile: Could not write to file"},
        {"only the last bytes fail", next.size() - 1, nullptr},
    };
    for (const Case &c : cases) {
        testClearMessages();
        // Starts as true, so a false afterwards can only have come from dbmSaveModule.
        bool saved = true;
        bool done;
        {
            // The limit has a scope of its own, so that it is gone before the checks below go on
            // to use files.
            TestFileSizeLimit limit(c.limit);
            done = UT_PROTECT([&] { saved = dbmSaveModule("toy.dev", tool); });
        }
        if (c.error) {
            EXPECT_FALSE(done) << c.what;
            EXPECT_EQ(testLastMessage(), c.error) << c.what;
        } else {
            EXPECT_TRUE(done) << c.what;
            EXPECT_FALSE(saved) << c.what;
        }
        // Compared inside EXPECT_TRUE, so a failure does not print two binary files.
        EXPECT_TRUE(testReadFile("toy.dev") == previous) << c.what << ": the file changed";
        EXPECT_EQ(testFolderEntries("."), entries) << c.what;
        EXPECT_EQ(utMemCount(), blocks) << c.what; /* the file slot is free again */
    }
    // A path below a plain file cannot be opened, so this save fails before it writes anything.
    testWriteFile("plain", "a file, not a folder");
    EXPECT_UT_ERROR(dbmSaveModule("plain/toy.dev", tool), "Could not open file plain/toy.dev for writing");
    // A save without the limit then replaces the old file, so the failures did not block later
    // saves.
    ASSERT_TRUE(dbmSaveModule("toy.dev", tool));
    EXPECT_EQ(testReadFile("toy.dev").size(), next.size());
}

/*
** End to end: a toy schema built with the editing operations and compiled;
** the toy module (the main tool, Box and Pin of the fixture) and a second
** module extending Box (Color) with a parallel class Pin of its own.
*/
struct Ext2Header {
    // Marker and stamp come first, as the loader looks for them at the start of a module's data
    // block.
    uint32_t marker, stamp;
    uint8_t init, pad[3];
    // Box needs a capacity only, because its number of records is kept by Main; the parallel class
    // Pin has the full set of counters.
    uint32_t boxAllocated;
    uint32_t pinFree, pinFirst, pinLast, pinUsed, pinAllocated;
};
static Ext2Header ext2;
// The registry binds the addresses of these pointers, so they have to be statics and not locals of
// a test.
static uint8_t *ext2Color, *ext2Mark;
static uint16_t *ext2Host;
static uint32_t *ext2PinN, *ext2PinP;
// Fills the used pointer of the Box descriptor. It stays 0, since the registry takes an
// extension's length from the class it extends.
static uint32_t ext2BoxUsedUnbound;
static ddStoreField ext2BoxFields[] = {{"Color", 1, 0, (void **)&ext2Color, 0}};
// An extension has no list of its own records and no free list: ids come from Main's Box, so the
// heads are null and there are no next and prev fields.
ddStoreClass ext2Box = {.store = "ex", .storeName = "exRoot_", .name = "Box", .idSize = 2,
                               .hasList = 0, .registered = 1, .extension = 1, .freeHead = nullptr,
                               .first = nullptr, .last = nullptr, .used = &ext2BoxUsedUnbound,
                               .allocated = &ext2.boxAllocated, .next = DD_STORE_NO_FIELD,
                               .prev = DD_STORE_NO_FIELD, .fields = ext2BoxFields, .fieldCount = 1,
                               .pools = nullptr, .poolCount = 0, .dbmObj = DBM_NONE16};
// The order matters: the descriptor below finds its next and prev links as entries 0 and 1 of this
// table. The last value of an entry is what a new record starts with, 9 for Mark.
static ddStoreField ext2PinFields[] = {
    {"nPin_", 4, 0, (void **)&ext2PinN, DD_STORE_NONE_DEFAULT},
    {"pPin_", 4, 0, (void **)&ext2PinP, DD_STORE_NONE_DEFAULT},
    {"Mark", 1, 0, (void **)&ext2Mark, 9},
    {"Host", 2, 0, (void **)&ext2Host, DD_STORE_NONE_DEFAULT},
};
// A class in its own right, with counters, list and free list. Its 4-byte ids are independent of
// Main's Pin, although both have the same name.
ddStoreClass ext2Pin = {.store = "ex", .storeName = "exRoot_", .name = "Pin", .idSize = 4,
                               .hasList = 1, .registered = 1, .extension = 0,
                               .freeHead = &ext2.pinFree, .first = &ext2.pinFirst, .last = &ext2.pinLast,
                               .used = &ext2.pinUsed, .allocated = &ext2.pinAllocated, .next = 0,
                               .prev = 1, .fields = ext2PinFields, .fieldCount = 4, .pools = nullptr,
                               .poolCount = 0, .dbmObj = DBM_NONE16};

// Sets up the header and then registers the tool before its classes, which need the tool's index.
// extStamp has to equal the signature the registry holds for Ext, otherwise the registration
// raises the version error.
uint32_t registerExt(void)
{
    memset(&ext2, 0, sizeof ext2);
    ext2.marker = DBM_BLOCK_MARKER;
    ext2.stamp = extStamp;
    // The list heads become none because 0, left by memset, would name record 0.
    ext2.pinFree = ext2.pinFirst = ext2.pinLast = DBM_NONE;
    uint32_t tool = dbmRegisterTool("ex", "Ext", extStamp, &ext2, sizeof ext2);
    ddStoreClass *classes[] = {&ext2Box, &ext2Pin};
    ddStoreRegister("ex", tool, classes, 2);
    ext2.init = 1;
    return tool;
}

struct Ext2Snapshot {
    Ext2Header header;
    std::vector<uint8_t> color, mark;
    std::vector<uint32_t> next;
};

static Ext2Snapshot ext2Snapshot(void)
{
    Ext2Snapshot s;
    s.header = ext2;
    // Color is as long as Main's Box, so Main has to be loaded whenever this is called.
    s.color.assign(ext2Color, ext2Color + toyHeader.boxUsed);
    s.mark.assign(ext2Mark, ext2Mark + ext2.pinUsed);
    s.next.assign(ext2PinN, ext2PinN + ext2.pinUsed);
    return s;
}

// Compares the header as bytes as well, so Ext's own counters and list heads have to come back
// exactly.
static void expectSameExt(const Ext2Snapshot &a, const Ext2Snapshot &b)
{
    EXPECT_EQ(memcmp(&a.header, &b.header, sizeof a.header), 0);
    EXPECT_EQ(a.color, b.color);
    EXPECT_EQ(a.mark, b.mark);
    EXPECT_EQ(a.next, b.next);
}

// Takes two modules of one compiled schema through save, release and load in three ways: with a
// module's dictionary part, from the dictionary file, and one module beside another that stays
// bound.
TEST_F(DictionaryFile, CompiledSchemaModulesSaveFreeAndLoadAgain)
{
    toySchema();
    saveDictionary("dbddr.bin");
    // Main goes first, as Ext's Box is an extension and takes its number of records from Main's.
    uint32_t main = registerMain();
    uint32_t ext = registerExt();
    /* the extension field is as long as the class it extends; the parallel
       class counts its own records */
    uint16_t xbox = dbmFindObj(ext, "Box");
    EXPECT_EQ(dbmCountingObj(xbox), dbmFindObj(main, "Box"));
    EXPECT_EQ(dbmCountingObj(dbmFindObj(ext, "Pin")), dbmFindObj(ext, "Pin"));
    EXPECT_EQ(dbmObjIdSize(dbmFindObj(main, "Box")), 2);

    uint32_t counts[] = {3};
    for (uint32_t i = 0; i < 9; i++) {
        uint32_t box = ddStoreCreate(&toyBox, counts, UT_HERE);
        uint32_t pin = ddStoreCreate(&toyPin, counts, UT_HERE);
        tyBox_Weight[box] = 7 * i;
        // Writes the second of a Pin's three Tags, so a segment that came back shifted by one
        // would show.
        tyPinTags[tyPin_fx[pin] + 1] = (uint8_t)i;
        ddStoreInsert(&toyBoxPin, 0, pin);
        ddStoreSetSlot(&toyBoxSlotPin, box, i % 3, pin);
        uint32_t xpin = ddStoreCreate(&ext2Pin, nullptr, UT_HERE);
        ext2Mark[xpin] = (uint8_t)(100 + i);
    }
    // Pin 3 moves from Box 0's list to Box 1's, so the saved lists are not simply in the order of
    // creation.
    ddStoreRemove(&toyBoxPin, 0, 3);
    ddStoreAppend(&toyBoxPin, 1, 3);
    ddStoreFree(&toyBox, 5);
    ddStoreFree(&toyPin, 2);
    // One record of each counted class is released: Box 5, Pin 2 and Ext's Pin 4. Their return is
    // tested at the end of this test.
    ddStoreFree(&ext2Pin, 4);
    // The creates made Color for no Box, so its array is brought to Box's capacity before the loop
    // writes to it.
    ddStoreReserve(&ext2Box, toyHeader.boxAllocated, UT_HERE);
    for (uint32_t i = 0; i < toyHeader.boxUsed; i++) ext2Color[i] = (uint8_t)(i * 3);
    const ToySnapshot mainWritten = toySnapshot();
    const Ext2Snapshot extWritten = ext2Snapshot();
    ASSERT_TRUE(dbmSaveModule("toy.dev", main));
    ASSERT_TRUE(dbmSaveModule("ext.dev", ext));
    /* the module files carry a dictionary part as long as the dictionary file */
    EXPECT_EQ(dbmDictionarySize(), testReadFile("dbddr.bin").size());
    EXPECT_EQ(le32(testReadFile("toy.dev"), dbmDictionarySize()), DBM_BLOCK_MARKER);

    /* everything released: modules, registry, model and drawing */
    dddbmFreeTool_(main, UT_HERE);
    dddbmFreeTool_(ext, UT_HERE);
    dbmFreeAll();
    ddFreeModel();

    /* the module file with its dictionary, then the other module by skip */
    ASSERT_TRUE(dbmLoadModule("toy.dev", registerMain, true, false));
    // The dictionary came in with Main's file, so this load skips its copy. It comes second
    // because the length of Color is the number of Main's Boxes.
    ASSERT_TRUE(dbmLoadModule("ext.dev", registerExt, false, false));
    expectSame(toySnapshot(), mainWritten);
    expectSameExt(ext2Snapshot(), extWritten);

    /* again from the dictionary file, both modules by skip */
    dddbmFreeTool_(dbmFindTool("Main"), UT_HERE);
    dddbmFreeTool_(dbmFindTool("Ext"), UT_HERE);
    ASSERT_TRUE(loadDictionary("dbddr.bin"));
    ASSERT_TRUE(dbmLoadModule("toy.dev", registerMain, false, false));
    ASSERT_TRUE(dbmLoadModule("ext.dev", registerExt, false, false));
    expectSame(toySnapshot(), mainWritten);
    expectSameExt(ext2Snapshot(), extWritten);

    /* one module's file read with its dictionary: Main, not read again,
       stays bound, and the extension comes back as long as Main's Boxes */
    dddbmFreeTool_(dbmFindTool("Ext"), UT_HERE);
    // Replaces the registry while Main is bound; Main's stamp is unchanged, so it keeps its
    // bindings and its records are not touched.
    ASSERT_TRUE(dbmLoadModule("ext.dev", registerExt, true, false));
    EXPECT_EQ(dbmRoot_.Tools[dbmFindTool("Main")].HeaderBlock, &toyHeader);
    expectSame(toySnapshot(), mainWritten);
    expectSameExt(ext2Snapshot(), extWritten);
    /* the free lists go on where the writer left them */
    while (toyHeader.boxUsed < toyHeader.boxAllocated) ddStoreCreate(&toyBox, counts, UT_HERE);
    // With the capacity used up, the create falls back on the free list and returns the Box
    // released before the save.
    EXPECT_EQ(ddStoreCreate(&toyBox, counts, UT_HERE), 5u);
    while (ext2.pinUsed < ext2.pinAllocated) ddStoreCreate(&ext2Pin, nullptr, UT_HERE);
    EXPECT_EQ(ddStoreCreate(&ext2Pin, nullptr, UT_HERE), 4u);
    // The reused record starts from the field's default of 9 and does not keep the 104 it held
    // before it was released.
    EXPECT_EQ(ext2Mark[4], 9);

    /* a module built from another schema does not register */
    dbmRoot_.Tools[dbmFindTool("Ext")].Signature ^= 1;
    EXPECT_UT_ERROR(registerExt(), "Initialization of ex failed - version mismatch");
}

/* Main's registration over the header block as it stands (no default image). */
static uint32_t registerMainKeep(void)
{
    // Leaves toyHeader as it is, so after a refused load the old counts can still be compared with
    // the snapshot.
    uint32_t tool = dbmRegisterTool("db", "Main", mainStamp, &toyHeader, sizeof toyHeader);
    ddStoreClass *classes[] = {&toyBox, &toyPin};
    ddStoreRegister("db", tool, classes, 2);
    return tool;
}

/* Main over the compiled toy schema with six Boxes and six Pins of two Tags and two slots each; Pins 0
   and 1 in Box 0's list, 2 and 3 in Box 1's, Boxes 2..5 and Pins 4, 5 alone. */
static uint32_t mainWithRecords(void)
{
    toySchema();
    uint32_t main = registerMain();
    uint32_t counts[] = {2};
    for (uint32_t i = 0; i < 6; i++) {
        uint32_t box = ddStoreCreate(&toyBox, counts, UT_HERE);
        uint32_t pin = ddStoreCreate(&toyPin, counts, UT_HERE);
        if (i < 4) ddStoreAppend(&toyBoxPin, box / 2, pin);
    }
    return main;
}

// Changes one element of a saved array at a time and checks the rule it breaks: references lie
// within their class, lists end, segments fit their pool, and a member names the owner whose list
// it stands on. Four changes break none of these and have to load.
TEST_F(DictionaryFile, ReferenceFieldsPastTheirClassAreRefusedAndTheModuleStays)
{
    uint32_t main = mainWithRecords();
    // Pin 5 leaves the list of all records and heads the free list; one case below then links it
    // to Pin 0, which is in use.
    ddStoreFree(&toyPin, 5);
    ASSERT_TRUE(dbmSaveModule("toy.dev", main));
    const std::string good = testReadFile("toy.dev");
    const ToySnapshot before = toySnapshot();
    const uint32_t boxes = toyHeader.boxUsed, pins = toyHeader.pinUsed;
    // Two of each for six records makes 12. A Tag segment that starts at 11 would end at 13 and is
    // refused; one that starts at 10 ends at 12 and loads.
    const uint32_t tags = toyHeader.tagUsed, slots = toyHeader.slotUsed;
    uint16_t box = dbmFindObj(main, "Box"), pin = dbmFindObj(main, "Pin");
    // dbmSaveModule has just set FileOffset, so the result is a place in toy.dev. A case adds the
    // element's width times the record number.
    auto offset = [](uint16_t obj, const char *field) {
        return dbmRoot_.Fields[dbmFindField(obj, field)].FileOffset;
    };
    // As an example, setting nBoxPin of Pin 1 to 0 makes Box 0's list run 0, 1, 0 without an end.
    // Setting fPin of Box 2 to 2 puts Pin 2 on a list while its owner field names Box 1.
    struct Case {
        const char *what;
        uint32_t at;          /* file offset of the element */
        uint32_t width;
        uint32_t value;
        const char *message;  /* null: the file loads */
    } cases[] = {
        {"owner one past the owners", offset(pin, "oBox") + 2 * 1, 2, boxes,
         "DBM0906: Field oBox of Pin in the module data block of Main points past the records of Box"},
        {"owner far past", offset(pin, "oBox"), 2, 0xFFFE,
         "DBM0906: Field oBox of Pin in the module data block of Main points past the records of Box"},
        {"first member past the members", offset(box, "fPin") + 4 * 3, 4, pins,
         "DBM0906: Field fPin of Box in the module data block of Main points past the records of Pin"},
        {"last member past the members", offset(box, "lPin"), 4, 0x10000,
         "DBM0906: Field lPin of Box in the module data block of Main points past the records of Pin"},
        {"next member past the members", offset(pin, "nBoxPin") + 4 * 4, 4, pins + 9,
         "DBM0906: Field nBoxPin of Pin in the module data block of Main points past the records of Pin"},
        {"list next past the records", offset(box, "nBox_") + 2 * 5, 2, boxes,
         "DBM0906: Field nBox_ of Box in the module data block of Main points past the records of Box"},
        {"list of all records in a circle", offset(box, "nBox_") + 2 * 5, 2, 0,
         "DBM0907: List nBox_ of Box in the module data block of Main does not end"},
        {"free list into the list of all records", offset(pin, "nPin_") + 4 * 5, 4, 0,
         "DBM0907: List nPin_ of Pin in the module data block of Main does not end"},
        {"owner's list in a circle", offset(pin, "nBoxPin") + 4 * 1, 4, 0,
         "DBM0907: List nBoxPin of Pin in the module data block of Main does not end"},
        /* a member stands on the list of the owner its owner field names, and on no other */
        {"an owner's list joining another's", offset(box, "fPin") + 4 * 2, 4, 2,
         "DBM0909: Record 2 of Pin in the module data block of Main stands on list fPin of Box 2 while its oBox "
         "names 1"},
        {"a value array past its pool", offset(pin, "fxTag_") + 4 * 1, 4, tags - 1,
         "DBM0908: Field fxTag_ of Pin in the module data block of Main runs past its pool TagsArray"},
        {"slots past their pool", offset(box, "fxSlotPin_") + 4 * 3, 4, slots,
         "DBM0908: Field fxSlotPin_ of Box in the module data block of Main runs past its pool SlotPinsArray"},
        {"a count past the pool", offset(pin, "sTag_"), 4, tags + 1,
         "DBM0908: Field fxTag_ of Pin in the module data block of Main runs past its pool TagsArray"},
        {"a released record's old segment", offset(pin, "fxTag_") + 4 * 5, 4, 100000, nullptr},
        {"the last values of the pool", offset(pin, "fxTag_") + 4 * 4, 4, tags - 2, nullptr},
        {"a member on a list naming no owner", offset(pin, "oBox"), 2, 0xFFFF,
         "DBM0909: Record 0 of Pin in the module data block of Main stands on list fPin of Box 0 while its oBox "
         "names none"},
        {"a member on a list naming another owner", offset(pin, "oBox") + 2 * 3, 2, 0,
         "DBM0909: Record 3 of Pin in the module data block of Main stands on list fPin of Box 1 while its oBox "
         "names 0"},
        {"an owner's none off every list", offset(pin, "oBox") + 2 * 4, 2, 0xFFFF, nullptr},
        {"the last owner", offset(pin, "oBox") + 2 * 5, 2, boxes - 1, nullptr},
        {"the last member, naming no owner", offset(box, "fPin") + 4 * 2, 4, pins - 1,
         "DBM0909: Record 5 of Pin in the module data block of Main stands on list fPin of Box 2 while its oBox "
         "names none"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string b = good;
        if (c.width == 2) put16(b, c.at, c.value);
        else put32(b, c.at, c.value);
        testWriteFile("bad.dev", b);
        if (c.message) {
            EXPECT_UT_ERROR(dbmLoadModule("bad.dev", registerMainKeep, false, false), c.message);
            expectSame(toySnapshot(), before);
            /* loading the dictionary part with it does not help */
            EXPECT_UT_ERROR(dbmLoadModule("bad.dev", registerMainKeep, true, false), c.message);
        } else {
            // These changes touch places that no rule covers, such as the segment of a released
            // Pin or the owner of a Pin that stands on no list.
            EXPECT_TRUE(dbmLoadModule("bad.dev", registerMainKeep, false, false));
        }
        // Puts the good data back before the next case, since an accepted file has changed the
        // arrays and a load with the dictionary has replaced the registry.
        ASSERT_TRUE(dbmLoadModule("toy.dev", registerMain, false, false));
        expectSame(toySnapshot(), before);
    }
}

/* One class's arrays (field none) or one field's array, alone in a file. */
static void writeArrays(const char *name, uint16_t obj, uint32_t field)
{
    // Counts and capacities are not in such a file, so a reader has to hold the same number of
    // records as the writer.
    uint16_t f = utFopenWrite(name);
    ASSERT_NE(f, UT_NO_FILE);
    if (field == DBM_NONE) EXPECT_TRUE(dbmLoadSaveObj(f, obj, UT_RW_WRITE));
    else EXPECT_TRUE(dbmLoadSaveField(f, field, UT_RW_WRITE, DBM_SEEK_SET, 0));
    utFclose(f);
}

// Chooses the class or the single field in the same way as writeArrays does.
static void readArrays(const char *name, uint16_t obj, uint32_t field)
{
    uint16_t f = utFopenRead(name);
    // An error passes through here as an exception. The file is closed first and the exception
    // thrown on, so that the expectation in the test still sees the message.
    try {
        if (field == DBM_NONE) dbmLoadSaveObj(f, obj, UT_RW_READ);
        else dbmLoadSaveField(f, field, UT_RW_READ, DBM_SEEK_SET, 0);
    } catch (...) {
        utFclose(f);
        throw;
    }
    utFclose(f);
}

// The checks on references, lists and segments apply as well when a class or a field is read
// alone, and a failed read leaves the arrays in memory unchanged.
TEST_F(DictionaryFile, SingleClassAndFieldReadsAreCheckedAsAModuleIs)
{
    uint32_t main = mainWithRecords();
    uint16_t box = dbmFindObj(main, "Box"), pin = dbmFindObj(main, "Pin");
    const ToySnapshot before = toySnapshot();
    auto field = [](uint16_t obj, const char *name) { return dbmFindField(obj, name); };
    writeArrays("pin.cls", pin, DBM_NONE);
    const std::string pinClass = testReadFile("pin.cls");
    // Read right after class Pin was written, so the offsets are places in pin.cls, where the
    // arrays start without a dictionary or header block before them.
    auto at = [&](const char *name) { return dbmRoot_.Fields[field(pin, name)].FileOffset; };
    struct Case {
        const char *what;
        uint32_t field;       /* none: class Pin's arrays */
        std::string good;     /* the file as written */
        uint32_t offset, width, value;
        const char *message;
    };
    std::vector<Case> cases = {
        {"class: an owner past the owners", DBM_NONE, pinClass, at("oBox") + 2 * 1, 2, toyHeader.boxUsed,
         "DBM0906: Field oBox of Pin in the module data block of Main points past the records of Box"},
        {"class: an owner's list in a circle", DBM_NONE, pinClass, at("nBoxPin") + 4 * 1, 4, 0,
         "DBM0907: List nBoxPin of Pin in the module data block of Main does not end"},
        {"class: a value array past its pool", DBM_NONE, pinClass, at("fxTag_") + 4 * 1, 4, toyHeader.tagUsed - 1,
         "DBM0908: Field fxTag_ of Pin in the module data block of Main runs past its pool TagsArray"},
    };
    writeArrays("obox.fld", pin, field(pin, "oBox"));
    // A file with one field starts with that field's record 0, so 2 * 3 is the owner of Pin 3.
    cases.push_back({"field: an owner past the owners", field(pin, "oBox"), testReadFile("obox.fld"), 2 * 3, 2,
                     0x7FFF, "DBM0906: Field oBox of Pin in the module data block of Main points past the records of Box"});
    writeArrays("next.fld", pin, field(pin, "nPin_"));
    // The last Pin leads back to the first one, which closes the list of all records.
    cases.push_back({"field: the list of all records in a circle", field(pin, "nPin_"), testReadFile("next.fld"),
                     4 * 5, 4, toyHeader.pinFirst,
                     "DBM0907: List nPin_ of Pin in the module data block of Main does not end"});
    writeArrays("first.fld", box, field(box, "fPin"));
    cases.push_back({"field: a first member past the members", field(box, "fPin"), testReadFile("first.fld"), 4 * 1,
                     4, toyHeader.pinUsed,
                     "DBM0906: Field fPin of Box in the module data block of Main points past the records of Pin"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // For a single field, the class comes from the field's own record.
        uint16_t obj = c.field == DBM_NONE ? pin : dbmRoot_.Fields[c.field].Obj;
        std::string b = c.good;
        if (c.width == 2) put16(b, c.offset, c.value);
        else put32(b, c.offset, c.value);
        testWriteFile("bad.arr", b);
        EXPECT_UT_ERROR(readArrays("bad.arr", obj, c.field), c.message);
        expectSame(toySnapshot(), before);
        /* the file as written reads back */
        testWriteFile("good.arr", c.good);
        EXPECT_TRUE(UT_PROTECT([&] { readArrays("good.arr", obj, c.field); })) << testLastMessage();
        expectSame(toySnapshot(), before);
    }

    /* a swap file of another length than the field's array is refused, the array left out */
    uint32_t weight = field(box, "Weight");
    const std::vector<uint32_t> weights(tyBox_Weight, tyBox_Weight + toyHeader.boxUsed);
    dbmSwapOutField(weight);
    const std::string swapped = testReadFile("swap");
    // The first file is one value short and the second one value long; a longer file is refused
    // too, not read up to the length needed.
    for (const std::string &bad : {swapped.substr(0, swapped.size() - 4), swapped + std::string(4, '\0')}) {
        testWriteFile("swap", bad);
        EXPECT_UT_ERROR(dbmSwapInField(weight, false), "DBM0904: Module data block of Box is truncated or corrupt");
        // The array was freed by the swap-out, and a refused file must not leave a half-read one
        // in its place.
        EXPECT_EQ(tyBox_Weight, nullptr);
    }
    testWriteFile("swap", swapped);
    // The refusals left the field swapped out, so the swap can be repeated once the file has its
    // right content.
    dbmSwapInField(weight, false);
    ASSERT_NE(tyBox_Weight, nullptr);
    EXPECT_EQ(std::vector<uint32_t>(tyBox_Weight, tyBox_Weight + toyHeader.boxUsed), weights);
}

// Ext's Pin refers to Main's Box. The limit for such a field is the number of Boxes Main holds at
// the time of the load, not the number it held when the file was written.
TEST_F(DictionaryFile, ReferencesIntoAnotherModuleAreBoundedByItsRecords)
{
    toySchema();
    uint32_t main = registerMain();
    uint32_t ext = registerExt();
    for (int i = 0; i < 4; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    for (uint16_t i = 0; i < 3; i++) {
        uint32_t xpin = ddStoreCreate(&ext2Pin, nullptr, UT_HERE);
        // Pins 0, 1 and 2 get the hosts 3, 2 and none; none has to load whatever the number of
        // Boxes.
        ext2Host[xpin] = i == 2 ? 0xFFFF : (uint16_t)(3 - i);   /* Boxes 3 and 2, then none */
    }
    ASSERT_TRUE(dbmSaveModule("ext.dev", ext));
    const std::string good = testReadFile("ext.dev");
    const std::vector<uint16_t> hosts(ext2Host, ext2Host + 3);
    const uint32_t at = dbmRoot_.Fields[dbmFindField(dbmFindObj(ext, "Pin"), "Host")].FileOffset;
    const char *message = "DBM0906: Field Host of Pin in the module data block of Ext points past the records of Box";

    /* a Box that Main does not hold */
    std::string bad = good;
    // Host is 2 bytes wide, so this is Pin 1's. With four Boxes the highest id is 3, and 4 is the
    // first one refused.
    put16(bad, at + 2, 4);
    testWriteFile("bad.dev", bad);
    EXPECT_UT_ERROR(dbmLoadModule("bad.dev", registerExt, false, false), message);
    EXPECT_EQ(std::vector<uint16_t>(ext2Host, ext2Host + 3), hosts);
    ASSERT_TRUE(dbmLoadModule("ext.dev", registerExt, false, false));
    EXPECT_EQ(std::vector<uint16_t>(ext2Host, ext2Host + 3), hosts);

    /* the same file once Main holds fewer Boxes than it names */
    dddbmFreeTool_(main, UT_HERE);
    // Main stays registered, so Boxes can be created again as soon as its header is reset.
    toyResetHeader();
    for (int i = 0; i < 3; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    EXPECT_UT_ERROR(dbmLoadModule("ext.dev", registerExt, false, false), message);
    // The fourth Box has id 3, the host of Pin 0, so the file refused a moment ago now loads
    // unchanged.
    ddStoreCreate(&toyBox, nullptr, UT_HERE);
    EXPECT_TRUE(dbmLoadModule("ext.dev", registerExt, false, false));
}
