/*
** dbm_test.cpp -- the dictionary registry: tables, names, chains, lookups,
** the registration handshake and the storage operations of registered
** classes.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dbmfixture.h"
#include "dd/dddbm.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

// Exercises the registry in dbmRoot_ at three levels: bare tables filled after dbmInit, the toy
// schema put into them, and module classes bound to that schema by registration. The order
// matters: a registry has to exist before a module registers, and storage calls such as
// ddStoreCreate work through what registration bound. Registration stores addresses of the
// module's counters and array pointers, so registry and module change together. The tests share
// dbmRoot_ and the toy's statics, and those working on a registry begin by making a new one.
class Registry : public ToyRegistryTest {};

TEST_F(Registry, TablesGrowFromFortyTwoByHalfKeepingTheirRecords)
{
    dbmInit();
    for (uint32_t i = 0; i < 42; i++) {
        uint32_t f = dbmNewField();
        // A distinct number in each record shows after the growth whether the records were carried
        // over to the larger table in order.
        dbmRoot_.Fields[f].FileOffset = 1000 + i;
    }
    EXPECT_EQ(dbmRoot_.FieldsAllocated, 42u);
    EXPECT_EQ(dbmNewField(), 42u);
    // Half of 42 is 21, so the forty-third record brings the table to 63.
    EXPECT_EQ(dbmRoot_.FieldsAllocated, 63u);
    for (uint32_t i = 0; i < 42; i++) ASSERT_EQ(dbmRoot_.Fields[i].FileOffset, 1000 + i);
    const dbmField &f = dbmRoot_.Fields[42];
    // A new record's links are none and not 0, because 0 is a valid index.
    EXPECT_EQ(f.NameIdent, DBM_NONE);
    EXPECT_EQ(f.Obj, DBM_NONE16);
    EXPECT_EQ(f.Storage, nullptr);
    EXPECT_EQ(f.SwapName[0], 0);
    /* the first ident brings 42 records and 42 bytes of names */
    dbmNewIdent();
    EXPECT_EQ(dbmRoot_.IdentsAllocated, 42u);
    EXPECT_EQ(dbmRoot_.IdentNamesAllocated, 42u);
}

// Class indexes are 16 bits and 65535 is their none, so 65535 classes fill the indexes 0 to 65534.
// One more is refused and leaves the count as it was.
TEST_F(Registry, ClassTableStopsAtItsSixteenBitLimit)
{
    dbmInit();
    for (uint32_t i = 0; i < 65535; i++) dbmNewObj();
    EXPECT_EQ(dbmRoot_.ObjsUsed, 65535u);
    EXPECT_UT_ERROR(dbmNewObj(), "DBM0107: Exceeded maximum size of dbmRoot_.Objs");
    EXPECT_EQ(dbmRoot_.ObjsUsed, 65535u);
}

TEST_F(Registry, NamesCompactInIdentOrderAndGrowOnlyWhenStillOverThreeQuartersFull)
{
    dbmInit();
    uint32_t a = dbmNewName("abcdefghi");    /* 10 bytes each */
    uint32_t b = dbmNewName("jklmnopqr");
    uint32_t c = dbmNewName("stuvwxyz0");
    uint32_t d = dbmNewName("123456789");
    EXPECT_EQ(dbmRoot_.IdentNamesUsed, 40u);
    EXPECT_EQ(dbmRoot_.IdentNamesAllocated, 42u);
    /* drop b's text: 30 bytes live; 30 + 5 = 35 of 42 is over three quarters */
    dbmRoot_.Idents[b].NameLength = 0;
    // 40 + 5 does not fit in 42, so the names are compacted first: a, c and d move to 0, 10 and
    // 20, and the new space starts at 30.
    uint32_t at = dbmAllocIdentNames(5);
    EXPECT_EQ(at, 30u);
    // The growth is a quarter of 42, rounded down to 10, plus the 5 bytes asked for: 57.
    EXPECT_EQ(dbmRoot_.IdentNamesAllocated, 42u + 10 + 5);
    EXPECT_STREQ(dbmgIdentName(a), "abcdefghi");
    EXPECT_STREQ(dbmgIdentName(c), "stuvwxyz0");
    EXPECT_STREQ(dbmgIdentName(d), "123456789");
    EXPECT_EQ(dbmRoot_.Idents[d].NameOffset, 20u);

    /* only compacting: 57 allocated, 35 used; drop two names, ask 30 */
    dbmRoot_.IdentNamesUsed = 57;   /* as if full */
    dbmRoot_.Idents[a].NameLength = 0;
    dbmRoot_.Idents[c].NameLength = 0;
    at = dbmAllocIdentNames(30);
    // Only d's 10 bytes are live; 10 + 30 = 40 is under three quarters of 57, so no growth is
    // needed and the space starts at 10.
    EXPECT_EQ(dbmRoot_.IdentNamesAllocated, 57u);
    EXPECT_EQ(at, 10u);
    EXPECT_STREQ(dbmgIdentName(d), "123456789");
}

// A class's fields and a tool's classes are singly linked chains; removal has to mend the link
// before the removed record, whether that is a chain head or another record.
TEST_F(Registry, ChainsAddAtTheFrontAndRemoveAnywhere)
{
    dbmInit();
    uint32_t t = fxTool("T", 0);
    uint16_t o = fxObj(t, "O", DBM_NONE, 1, 0);
    uint32_t f1 = fxField(o, "one", 1, 0);
    uint32_t f2 = fxField(o, "two", 1, 0);
    uint32_t f3 = fxField(o, "three", 1, 0);
    auto chain = [&] {
        std::vector<uint32_t> v;
        for (uint32_t f = dbmRoot_.Objs[o].FirstField; f != DBM_NONE; f = dbmRoot_.Fields[f].NextObjField)
            v.push_back(f);
        return v;
    };
    EXPECT_EQ(chain(), (std::vector<uint32_t>{f3, f2, f1}));
    dbmRemoveObjField(o, f2);
    EXPECT_EQ(chain(), (std::vector<uint32_t>{f3, f1}));
    // Removing clears both the owner and the link of the record, so it no longer leads into the
    // chain it left.
    EXPECT_EQ(dbmRoot_.Fields[f2].Obj, DBM_NONE16);
    EXPECT_EQ(dbmRoot_.Fields[f2].NextObjField, DBM_NONE);
    dbmRemoveObjField(o, f2);   /* not in the chain: nothing */
    dbmRemoveObjField(o, f3);
    EXPECT_EQ(chain(), (std::vector<uint32_t>{f1}));
    dbmRemoveToolObj(t, o);
    EXPECT_EQ(dbmRoot_.Tools[t].FirstObj, DBM_NONE16);
    EXPECT_EQ(dbmRoot_.Objs[o].Tool, DBM_NONE);
}

TEST_F(Registry, LookupsIgnoreCaseAndReportNone)
{
    toyBuildRegistry();
    uint32_t toy = dbmFindTool("tOY");
    ASSERT_NE(toy, DBM_NONE);
    uint16_t box = dbmFindObj(toy, "BOX");
    ASSERT_NE(box, DBM_NONE16);
    EXPECT_NE(dbmFindField(box, "weight"), DBM_NONE);
    // Case is ignored, but the whole name has to match: a beginning such as "Weigh" finds nothing.
    EXPECT_EQ(dbmFindField(box, "Weigh"), DBM_NONE);
    EXPECT_NE(dbmFindArray(box, "slotpinsarray"), DBM_NONE);
    EXPECT_EQ(dbmFindArray(box, "TagsArray"), DBM_NONE);   /* Pin's pool */
    EXPECT_EQ(dbmFindObj(dbmFindTool("Ext"), "Pin"), DBM_NONE16);
    EXPECT_EQ(dbmFindTool("Nothing"), DBM_NONE);
    /* numbers: every compiled name has 0; give Pin's name one */
    uint16_t pin = dbmFindObj(toy, "Pin");
    // The number belongs to the name's ident and not to the class, so the lookup reaches the class
    // through its NameIdent.
    dbmRoot_.Idents[dbmRoot_.Objs[pin].NameIdent].Number = 7;
    EXPECT_EQ(dbmFindToolObjByNumber(toy, 7), pin);
    EXPECT_EQ(dbmFindObjByNumber(7), pin);
    EXPECT_EQ(dbmFindToolObjByNumber(dbmFindTool("Ext"), 7), DBM_NONE16);
}

TEST_F(Registry, RegistrationBindsByNameAndSetsHeaderSize)
{
    toyBuildRegistry();
    uint32_t tool = toyRegister();
    EXPECT_EQ(dbmRoot_.Tools[tool].HeaderBlock, &toyHeader);
    EXPECT_EQ(dbmRoot_.Tools[tool].HeaderSize, 64);
    uint16_t box = dbmFindObj(tool, "Box");
    // Registration also writes the class's registry index into the module's own descriptor, and
    // the storage calls start from there.
    EXPECT_EQ(toyBox.dbmObj, box);
    EXPECT_EQ(dbmRoot_.Objs[box].Used, &toyHeader.boxUsed);
    // The address of the array pointer is bound, so the registry still finds the array after
    // growth has moved it.
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(box, "fPin")].Storage, (void **)&tyBox_fPin);
    uint32_t pool = dbmFindArray(box, "SlotPinsArray");
    EXPECT_EQ(dbmRoot_.Arrays[pool].Allocated, &toyHeader.slotAllocated);
    /* an extension binds only Allocated */
    uint32_t ext = extRegister();
    uint16_t xbox = dbmFindObj(ext, "Box");
    EXPECT_EQ(dbmRoot_.Objs[xbox].Used, nullptr);
    EXPECT_EQ(dbmRoot_.Objs[xbox].Allocated, &extHeader.boxAllocated);
}

// Spoils a fresh registry in six ways and expects the same message for each, whether the stamp, a
// name or a width is wrong.
TEST_F(Registry, EveryMismatchIsTheVersionError)
{
    struct Case {
        const char *what;
        void (*spoil)(void);
    } cases[] = {
        {"stamp differs in one bit", [] { dbmRoot_.Tools[dbmFindTool("Toy")].Signature ^= 0x100; }},
        {"tool missing", [] { dbmRoot_.Tools[dbmFindTool("Toy")].NameIdent = dbmNewName("Other"); }},
        {"class missing", [] {
             uint32_t t = dbmFindTool("Toy");
             // Moves the tool's first-class link one on, which hides a class without touching its
             // record.
             dbmRoot_.Tools[t].FirstObj = dbmRoot_.Objs[dbmRoot_.Tools[t].FirstObj].NextToolObj;
         }},
        {"field missing", [] {
             uint16_t box = dbmFindObj(dbmFindTool("Toy"), "Box");
             dbmRemoveObjField(box, dbmFindField(box, "lPin"));
         }},
        {"pool missing", [] {
             uint16_t pin = dbmFindObj(dbmFindTool("Toy"), "Pin");
             dbmRemoveObjArray(pin, dbmFindArray(pin, "TagsArray"));
         }},
        {"width differs", [] {
             uint16_t box = dbmFindObj(dbmFindTool("Toy"), "Box");
             dbmRoot_.Fields[dbmFindField(box, "Weight")].Size = 2;
         }},
    };
    for (const Case &c : cases) {
        toyBuildRegistry();
        // An earlier case may have bound a class before it failed; its index must not carry over
        // into the next registry.
        toyBox.dbmObj = toyPin.dbmObj = DBM_NONE16;
        c.spoil();
        SCOPED_TRACE(c.what);
        EXPECT_UT_ERROR(toyRegister(), "Initialization of ty failed - version mismatch");
    }
    /* a wrong stamp is found before anything is bound */
    toyBuildRegistry();
    dbmRoot_.Tools[dbmFindTool("Toy")].Signature = 0;
    EXPECT_UT_ERROR(toyRegister(), "Initialization of ty failed - version mismatch");
    // With a wrong stamp not even the header block is bound, unlike a missing field, which shows
    // up only while classes are being bound.
    EXPECT_EQ(dbmRoot_.Tools[dbmFindTool("Toy")].HeaderBlock, nullptr);
    EXPECT_EQ(dbmRoot_.Objs[dbmFindObj(dbmFindTool("Toy"), "Box")].Allocated, nullptr);
}

// Empty tables own no memory, so a second dbmInit brings the block count back to where it began.
// It leaves the registry valid, while dbmFreeAll makes it invalid.
TEST_F(Registry, InitOnAValidRegistryReleasesItsTables)
{
    uint32_t before = utMemCount();
    toyBuildRegistry();
    EXPECT_GT(utMemCount(), before);
    dbmInit();
    EXPECT_EQ(utMemCount(), before);
    EXPECT_EQ(dbmRoot_.Valid, 1);
    EXPECT_EQ(dbmRoot_.ToolsUsed, 0u);
    dbmFreeAll();
    EXPECT_EQ(dbmRoot_.Valid, 0);
}

// Runs the storage calls on a class and its extension, then frees the tool and the extension class
// separately.
TEST_F(Registry, RegisteredStorageOperations)
{
    toyBuildRegistry();
    uint32_t tool = toyRegister();
    extRegister();
    uint16_t box = toyBox.dbmObj;
    for (int i = 0; i < 5; i++) ddStoreCreate(&toyBox, nullptr, UT_HERE);
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(box, "Weight")].DictAllocated, 1);
    /* the extension class takes the capacity of the class it extends */
    ddStoreReserve(&extBox, toyHeader.boxAllocated, UT_HERE);
    EXPECT_EQ(extHeader.boxAllocated, 100u);
    ASSERT_NE(exBox_Color, nullptr);
    /* the id width of an extension is its entity's */
    EXPECT_EQ(dbmObjIdSize(extBox.dbmObj), 2);
    // Box ids take 2 bytes, so 65535 is their none and cannot be a record.
    EXPECT_EQ(dbmNullHandle(box), 65535u);
    EXPECT_EQ(dbmCountingObj(extBox.dbmObj), box);

    uint32_t blocks = utMemCount();
    dddbmFreeTool_(tool, UT_HERE);
    // One block for each of Box's seven fields: no Pin was made, and Boxes created without counts
    // have no slots.
    EXPECT_EQ(utMemCount(), blocks - 7);
    EXPECT_EQ(tyBox_Weight, nullptr);
    EXPECT_EQ(toyHeader.boxAllocated, 0u);
    EXPECT_EQ(toyHeader.boxUsed, 0u);
    // Freeing the Toy tool left the extension's array and capacity alone; they belong to another
    // tool and are released here.
    dddbmFreeObj_(extBox.dbmObj, UT_HERE);
    EXPECT_EQ(exBox_Color, nullptr);
    EXPECT_EQ(extHeader.boxAllocated, 0u);
}

// The type codes do not follow the widths: 1 stands for 4 bytes and 2 for 2 bytes. An unknown code
// gives 0 for both size and none.
TEST(RegistryWidths, HandleTypes)
{
    struct Case {
        uint32_t type;
        uint8_t size;
        uint32_t none;
    } cases[] = {{0, 1, 255}, {2, 2, 65535}, {1, 4, 4294967295u}, {3, 0, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(dbmHandleTypeSize(c.type), c.size) << c.type;
        EXPECT_EQ(dbmHandleTypeNone(c.type), c.none) << c.type;
    }
}
