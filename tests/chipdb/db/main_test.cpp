/*
** main_test.cpp -- module Main: registration from the dictionary file, the
** generated records and operations, device files.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "testsupport.h"

// Tests that the module binds its class tables to the registry loaded from the dictionary file,
// that generated record operations keep lists, slots and pools consistent, and that a device file
// restores the same store. The registry dbmRoot_ and the store behind dbMainBlock are global, so
// the tests share them and each one calls openMain first, which closes an open module and starts
// from empty classes. Ids can then be predicted, because the first record of a class gets id 0.
// The device file test fills the store with populate and compares a snapshot taken before saving
// with one taken after loading.
static const char *dictionaryFile = fennicPath(FENNIC_DATA_DIR, "/dbddr.bin");

// ASSERT_TRUE returns only from this helper, so after a failed init the calling test still runs
// on.
static void openMain(void)
{
    ASSERT_TRUE(dbInit(dictionaryFile));
}

// Looks the field up by name in the object bound to the class, so registration must have set
// dbmObj first. The result indexes dbmRoot_.Fields, or is DBM_NONE if the name is not found.
static uint32_t registryField(const ddStoreClass *cls, const char *field)
{
    return dbmFindField(cls->dbmObj, field);
}

TEST(MainRegistration, BindsEveryClassFieldAndPoolOfTheDictionaryFile)
{
    openMain();
    EXPECT_EQ(dbMainBlock.Init, 1);
    ASSERT_NE(dbMainTool, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Tools[dbMainTool].HeaderBlock, &dbMainBlock);
    EXPECT_EQ(dbmRoot_.Tools[dbMainTool].HeaderSize, 2032);
    ASSERT_EQ(dbMainClassCount, 111);
    /* registration order: the reverse of the declaration order */
    EXPECT_STREQ(dbMainClasses[0]->name, "ConstraintTable");
    EXPECT_STREQ(dbMainClasses[110]->name, "Bank");
    unsigned fields = 0, pools = 0;
    for (uint16_t i = 0; i < dbMainClassCount; i++) {
        const ddStoreClass *c = dbMainClasses[i];
        ASSERT_NE(c->dbmObj, DBM_NONE16) << c->name;
        EXPECT_EQ(dbmRoot_.Objs[c->dbmObj].Used, c->used) << c->name;
        for (uint16_t f = 0; f < c->fieldCount; f++) {
            uint32_t rf = registryField(c, c->fields[f].name);
            ASSERT_NE(rf, DBM_NONE) << c->name << "." << c->fields[f].name;
            EXPECT_EQ(dbmRoot_.Fields[rf].Storage, c->fields[f].storage);
            EXPECT_EQ(dbmRoot_.Fields[rf].Size, c->fields[f].size) << c->name << "." << c->fields[f].name;
        }
        fields += c->fieldCount;
        pools += c->poolCount;
    }
    // The loop above only checks what the class tables list; these totals also catch an entry
    // dropped from the tables themselves.
    EXPECT_EQ(fields, 1051u);
    EXPECT_EQ(pools, 10u);
    /* the four Net ids kept as NetRef: width stated by the registration */
    EXPECT_EQ(dbmRoot_.Fields[registryField(&dbClassRNet, "OrigNet")].Size, 4);
    EXPECT_EQ(dbmRoot_.Fields[registryField(&dbClassDNP, "CopyNet")].Size, 4);

    /* a second init closes the module first and ends in the same state */
    uint32_t net = dbcNet();
    // Id 0 is a real record, which is why the null ids are all ones and not zero.
    EXPECT_EQ(net, 0u);
    openMain();
    EXPECT_EQ(dbMainBlock.Init, 1);
    EXPECT_EQ(dbMainBlock.NetUsed, 0u);
    EXPECT_EQ(dbNet_EndType, nullptr);
}

TEST(MainRegistration, DictionaryWithoutTheModuleAsBuiltIsAVersionMismatch)
{
    struct Case {
        const char *what;
        void (*damage)(void);
    };
    // Each case alters only the registry in memory. The openMain in every pass reloads it, so one
    // case's change does not reach the next.
    const Case cases[] = {
        {"another stamp", [] { dbmRoot_.Tools[dbmFindTool("Main")].Signature ^= 1; }},
        {"a field missing",
         [] {
             uint16_t obj = dbmFindObj(dbmFindTool("Main"), "RNet");
             uint32_t f = dbmFindField(obj, "OrigNet");
             // Overwrites the first letter in the shared name text, so "OrigNet" reads "XrigNet"
             // and no longer matches the name in the class table.
             dbmRoot_.IdentNames[dbmRoot_.Idents[dbmRoot_.Fields[f].NameIdent].NameOffset] = 'X';
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        openMain();
        c.damage();
        EXPECT_UT_ERROR(dbRegisterClasses(), "Initialization of db failed - version mismatch");
    }
}

TEST(MainRecords, NewRecordsTakeTheirDefaults)
{
    openMain();
    uint32_t net = dbcNet();
    uint32_t term = dbcTerm();
    EXPECT_TRUE(dbtNetExists(net));
    EXPECT_FALSE(dbtNetExists(net + 1));
    EXPECT_FALSE(dbtNetExists(db0Net));
    EXPECT_EQ(dbgNetEndType(net), 0u);
    EXPECT_EQ(dbgNetArrival(net), 0.0f);
    EXPECT_EQ(dbfNetTerm(net), db0Term);
    EXPECT_EQ(dboNetTerm(term), db0Net);
    EXPECT_EQ(dboGateTerm(term), db0Gate);
    EXPECT_EQ(dbnNetTerm(term), db0Term);
    // The null id is as wide as the ids of its class: 0xFFFF for 16-bit ids, 0xFFFFFFFF for 32-bit
    // ones.
    EXPECT_EQ(db0Cell, 0xFFFF);
    EXPECT_EQ(db0Net, 0xFFFFFFFFu);
    /* a record class of 16-bit ids hands out 16-bit ids */
    uint16_t box = dbcBox();
    // 0xBEEF has its top bit set, so reading it back shows that the value is not sign-extended. X1
    // staying 0 shows that the neighbouring field is not touched.
    dbsBoxX2(box, 0xBEEF);
    EXPECT_EQ(dbgBoxX2(box), 0xBEEF);
    EXPECT_EQ(dbgBoxX1(box), 0);
}

TEST(MainRecords, OwnerListsInsertAppendAndRemove)
{
    openMain();
    uint32_t net = dbcNet();
    uint32_t t[3];
    for (uint32_t &x : t) {
        x = dbcTerm();
        dbiNetTerm(net, x);
    }
    /* insert puts at the head */
    std::vector<uint32_t> walk;
    for (uint32_t x = dbfNetTerm(net); x != db0Term; x = dbnNetTerm(x)) walk.push_back(x);
    EXPECT_EQ(walk, (std::vector<uint32_t>{t[2], t[1], t[0]}));
    EXPECT_EQ(dboNetTerm(t[1]), net);
    // Removes the middle member, so the link of t[2] has to be redirected to t[0].
    dbrNetTerm(net, t[1]);
    walk.clear();
    for (uint32_t x = dbfNetTerm(net); x != db0Term; x = dbnNetTerm(x)) walk.push_back(x);
    EXPECT_EQ(walk, (std::vector<uint32_t>{t[2], t[0]}));

    /* append keeps creation order and the last member */
    uint16_t design = dbcDesign();
    uint32_t l[3];
    for (uint32_t &x : l) {
        x = dbcLink();
        dbaDesignProgLink(design, x);
    }
    walk.clear();
    for (uint32_t x = dbfDesignProgLink(design); x != db0Link; x = dbnDesignProgLink(x)) walk.push_back(x);
    EXPECT_EQ(walk, (std::vector<uint32_t>{l[0], l[1], l[2]}));
    EXPECT_EQ(dblDesignProgLink(design), l[2]);
}

TEST(MainRecords, PoolsHoldSlotsAndValues)
{
    openMain();
    uint16_t v = dbcVect(3);
    uint32_t scan = dbcScan();
    EXPECT_EQ(dbgVectsScan_(v), 3u);
    for (uint32_t i = 0; i < 3; i++) EXPECT_EQ(dbxVectScan(v, i), db0Scan);
    // Filling a slot also sets the owner of the scan, as the dboVectScan check shows. With three
    // slots the valid indexes are 0 to 2, so 3 is the first one refused.
    dbiVectScan(v, 1, scan);
    EXPECT_EQ(dbxVectScan(v, 1), scan);
    EXPECT_EQ(dboVectScan(scan), v);
    EXPECT_UT_ERROR(dbiVectScan(v, 3, scan), "DBM0261: Slot 3 out of range for VectScan");

    uint32_t s = dbcString(4);
    // The fourth value is the literal's terminating zero, which lets the std::string below find
    // the end of the text in the pool.
    for (uint32_t i = 0; i < 4; i++) dbsStringVal(s, i, "abc"[i]);
    EXPECT_EQ(std::string(&dbStringVals[dbgStringfxVal_(s)]), "abc");
    uint32_t used = dbMainBlock.StringValsUsed;
    // Allocation returns the old used count as the start of the new segment and raises the count
    // by the requested size.
    uint32_t at = dbAllocStringVals(10);
    EXPECT_EQ(at, used);
    EXPECT_EQ(dbMainBlock.StringValsUsed, used + 10);
}

TEST(MainRecords, GenericDestroyCascadesOrphansAndReleases)
{
    openMain();
    uint32_t net = dbcNet();
    uint32_t term = dbcTerm();
    uint32_t port = dbcPort();
    uint16_t gate = dbcGate();
    dbiNetTerm(net, term);
    dbiGateTerm(gate, term);
    dbiNetPort(net, port);
    dbdNet(net);
    /* Terms go with their Net (and leave their Gate's list); Ports stay, without owner */
    EXPECT_EQ(dbMainBlock.NetFree, net);
    EXPECT_EQ(dbMainBlock.TermFree, term);
    EXPECT_EQ(dbfGateTerm(gate), db0Term);
    EXPECT_EQ(dboNetPort(port), db0Net);
    EXPECT_EQ(dbMainBlock.PortFirst, port);
}

/*
** A store with records of every class (values in every property, freed
** records, links, pool segments) survives a device file unchanged.
*/
namespace {

struct Snapshot {
    std::vector<uint8_t> block;
    std::vector<std::vector<uint64_t>> fields; /* per class: every field of every id */
    std::vector<std::string> pools;
};

// Reads fields through ddStoreGet for each id below the used count, so links held in freed records
// are compared too. Classes are stored in registration order, which lets the test match two
// snapshots by index.
Snapshot snapshot(void)
{
    Snapshot s;
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&dbMainBlock);
    s.block.assign(b, b + sizeof dbMainBlock);
    for (uint16_t i = 0; i < dbMainClassCount; i++) {
        const ddStoreClass *c = dbMainClasses[i];
        std::vector<uint64_t> v;
        for (uint32_t id = 0; id < *c->used; id++)
            for (uint16_t f = 0; f < c->fieldCount; f++) v.push_back(ddStoreGet(c, f, id));
        s.fields.push_back(v);
        for (uint16_t p = 0; p < c->poolCount; p++) {
            const ddStorePool &pl = c->pools[p];
            const char *bytes = static_cast<const char *>(*pl.storage);
            // Pool bytes are copied by length, so embedded zeros survive. A pool without storage
            // gives an empty string, since std::string must not be built from a null pointer.
            s.pools.push_back(bytes ? std::string(bytes, size_t{*pl.used} * pl.size) : std::string());
        }
    }
    return s;
}

// Needs a freshly opened store: the loops assume that the four records created per class get ids 0
// to 3.
void populate(void)
{
    for (uint16_t i = 0; i < dbMainClassCount; i++) {
        ddStoreClass *c = dbMainClasses[i];
        const uint32_t counts[2] = {2, 3};
        for (int n = 0; n < 4; n++) ddStoreCreate(c, c->poolCount ? counts : nullptr, UT_HERE);
        for (uint32_t id = 0; id < 4; id++)
            for (uint16_t f = 0; f < c->fieldCount; f++) {
                uint32_t rf = registryField(c, c->fields[f].name);
                // Only properties are written directly. Links belong to the create, free and
                // insert operations, and arbitrary values there would break the lists.
                if (dbmRoot_.Fields[rf].Kind != DBM_KIND_PROP) continue;
                // The multiplier differs per class, field and id: class 2, field 3, id 1 gives
                // 2000 + 30 + 1 + 1 = 2032. The final 1 keeps the very first value from being
                // zero.
                uint64_t v = 0x9E3779B97F4A7C15ull * (i * 1000u + f * 10u + id + 1);
                /* a reference names one of the four records of its class */
                if (dbmRefObj(rf) != DBM_NONE16) v = (id + f) % 4;
                // For a reference, id 3 and field 2 store (3 + 2) % 4 = 1.
                ddStoreSet(c, f, id, v);
            }
        if (c->hasList) {
            // Leaves ids 1 and 3 in use, which is why the link calls below use only those two.
            ddStoreFree(c, 2);
            ddStoreFree(c, 0);
        }
    }
    dbiNetTerm(1, 3);
    dbiNetTerm(1, 1);
    dbaDesignProgLink(1, 3);
    dbaDesignProgLink(1, 1);
    dbiVectScan(1, 1, 3);
    // Needs all 32 bits, so a field stored or saved with a narrower width would not give this
    // value back.
    dbsRNetOrigNet(1, 0x89ABCDEFu);
    dbsDNPCopyNet(3, 0xFEDCBA98u);
    uint32_t s = dbcString(6);
    for (uint32_t i = 0; i < 6; i++) dbsStringVal(s, i, "device"[i]);
    dbAllocSymStrings(5);
}

} // namespace

TEST(MainDeviceFile, SaveAndLoadGiveTheSameRecordsIdsAndFreeLists)
{
    openMain();
    populate();
    Snapshot before = snapshot();
    ASSERT_TRUE(dbSaveBinary("chip.dev"));
    // Closing empties the store, so whatever the second snapshot finds must have come from the
    // file.
    dbClose();
    EXPECT_EQ(dbMainBlock.Init, 0);
    EXPECT_EQ(dbMainBlock.NetUsed, 0u);
    EXPECT_EQ(dbNet_EndType, nullptr);
    ASSERT_TRUE(dbLoadBinary("chip.dev", false, false));
    Snapshot after = snapshot();
    EXPECT_EQ(dbMainBlock.Init, 1);
    EXPECT_TRUE(after.block == before.block);
    for (uint16_t i = 0; i < dbMainClassCount; i++)
        EXPECT_TRUE(after.fields[i] == before.fields[i]) << dbMainClasses[i]->name;
    EXPECT_TRUE(after.pools == before.pools);
    EXPECT_EQ(dbgRNetOrigNet(1), 0x89ABCDEFu);
    EXPECT_EQ(dbgDNPCopyNet(3), 0xFEDCBA98u);
    /* the free list as saved: 0 freed last, then 2 */
    EXPECT_EQ(dbMainBlock.NetFree, 0u);
    // The same next link serves both chains: freed records run 0, 2 and records in use run 1, 3.
    EXPECT_EQ(dbnNet_(0), 2u);
    EXPECT_EQ(dbMainBlock.NetFirst, 1u);
    EXPECT_EQ(dbnNet_(1), 3u);
}

TEST(MainDeviceFile, FileOfAnotherDictionaryIsRefusedLeavingTheRecords)
{
    /* a device file written while the dictionary held one more name */
    openMain();
    dbcNet();
    dbmNewName("Spare");
    // Refills the header after the name was added, so that the saved file carries the changed
    // dictionary's identity.
    dbmFillHeader();
    ASSERT_TRUE(dbSaveBinary("other.dev"));

    // Reloads the dictionary without the extra name, so other.dev no longer matches it.
    openMain();
    uint32_t net = dbcNet();
    dbsNetEndType(net, 7);
    ASSERT_TRUE(dbSaveBinary("good.dev"));
    const std::string good = testReadFile("good.dev");
    ASSERT_GT(good.size(), DBM_HEADER_SIZE);
    struct Case {
        const char *what;
        size_t offset;
    };
    // Offset 0 selects the whole of other.dev; the other offsets name a header byte of good.dev
    // that is raised by one.
    const Case cases[] = {{"another dictionary", 0}, {"dictionary signature", 12}, {"entity count", 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::string bad = c.offset ? good : testReadFile("other.dev");
        if (c.offset) bad[c.offset] = static_cast<char>(bad[c.offset] + 1);
        testWriteFile("bad.dev", bad);
        EXPECT_UT_ERROR(dbLoadBinary("bad.dev", false, false),
                        "DBM0902: Module file was written with another dictionary");
        // The store is not reopened between cases, so the one net with end type 7 must outlive
        // each refused load.
        EXPECT_EQ(dbMainBlock.NetUsed, 1u);
        EXPECT_EQ(dbgNetEndType(net), 7u);
    }
    EXPECT_UT_ERROR(dbLoadBinary("missing.dev", false, false), "Could not open file missing.dev for reading");
    EXPECT_UT_ERROR(dbSaveBinary("no/such/dir/x.dev"), "Could not open file no/such/dir/x.dev for writing");
}
