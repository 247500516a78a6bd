/*
** generated_records_test.cpp -- the records of generated classes (the
** chip database's and the loader's): a reused id reads every field's
** default again, the loader's extension fields of the record too, fields
** the creator sets keep what they hold; a class with any one of its field
** arrays missing refuses the create before anything changes; a pool's
** compaction packs the live records' segments in list order, for 16- and
** 32-bit ids alike.
*/
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "db/dbfixture.h"
#include "dd/dddbm.h"
#include "dd/ddstore.h"
#include "ls/lsddr.h"
#include "lsrecordsfixture.h"
#include "testsupport.h"

namespace {

class GeneratedRecords : public LsRecordsFixture {};

/* A field's default cut to its width, as a new record reads it. */
uint64_t cutDefault(const ddStoreField &f)
{
    return f.size >= 8 ? f.deflt : f.deflt & ((1ull << (8 * f.size)) - 1);
}

/* The fields of the class that a create leaves to its list and pool rules. */
bool linkField(const ddStoreClass *cls, uint16_t i)
{
    if (cls->hasList && (i == cls->next || i == cls->prev)) return true;
    for (uint16_t p = 0; p < cls->poolCount; p++)
        if (i == cls->pools[p].start || i == cls->pools[p].count) return true;
    return false;
}

/* Every field of record id (links aside) set to a pattern no default has. */
void scribble(const ddStoreClass *cls, uint32_t id)
{
    for (uint16_t i = 0; i < cls->fieldCount; i++)
        if (!linkField(cls, i) && *cls->fields[i].storage) ddStoreSet(cls, i, id, 0x5A5A5A5A5A5A5A5Aull);
}

/* Each field of record id against its default, or the pattern where the creator sets it. */
void expectDefaults(const ddStoreClass *cls, uint32_t id)
{
    for (uint16_t i = 0; i < cls->fieldCount; i++) {
        const ddStoreField &f = cls->fields[i];
        if (linkField(cls, i) || !*f.storage) continue;
        uint64_t pattern = 0x5A5A5A5A5A5A5A5Aull;
        if (f.size < 8) pattern &= (1ull << (8 * f.size)) - 1;
        uint64_t want = (f.flags & DD_STORE_NO_DEFAULT) ? pattern : cutDefault(f);
        EXPECT_EQ(ddStoreGet(cls, i, id), want) << cls->store << cls->name << "." << f.name;
    }
}

uint32_t create(ddStoreClass *cls)
{
    std::vector<uint32_t> counts(cls->poolCount, 3);
    return ddStoreCreateFreeFirst(cls, counts.empty() ? nullptr : counts.data(), UT_HERE);
}

ddStoreClass *const classes[] = {&dbClassNet, &dbClassGate, &dbClassTerm, &dbClassSym, &dbClassSignal,
                                 &dbClassEntry, &lsClassString};

/* An extension of the loader's module, the one the fixture started; another
   module's (one an earlier test of the process started and left) is not
   bound to this registry, and its arrays are none of this test's. */
bool loaderExtension(const ddStoreClass *e)
{
    return std::strcmp(e->store, "ls") == 0;
}

}  // namespace

TEST_F(GeneratedRecords, AReusedIdReadsEveryDefaultAgainWithItsExtensions)
{
    for (ddStoreClass *cls : classes) {
        SCOPED_TRACE(std::string(cls->store) + cls->name);
        uint32_t ids[3];
        for (uint32_t &id : ids) id = create(cls);
        uint32_t reused = ids[1];
        expectDefaults(cls, reused);
        scribble(cls, reused);
        for (ddStoreClass *e = cls->extensions; e; e = e->nextExtension)
            if (loaderExtension(e) && *e->allocated > reused) scribble(e, reused);
        ddStoreFree(cls, reused);
        ASSERT_EQ(create(cls), reused) << "a released id first";
        expectDefaults(cls, reused);
        for (ddStoreClass *e = cls->extensions; e; e = e->nextExtension)
            if (loaderExtension(e) && *e->allocated > reused) {
                SCOPED_TRACE(std::string("extension ") + e->store + e->name);
                expectDefaults(e, reused);
            }
    }
}

TEST_F(GeneratedRecords, AnyMissingArrayRefusesTheCreateBeforeAnythingChanges)
{
    for (ddStoreClass *cls : classes) {
        create(cls);
        for (uint16_t i = 0; i < cls->fieldCount; i++) {
            SCOPED_TRACE(std::string(cls->store) + cls->name + "." + cls->fields[i].name);
            void **storage = cls->fields[i].storage;
            void *kept = *storage;
            uint32_t used = *cls->used, first = ddStoreGetState(cls->first, cls->idSize);
            uint32_t last = ddStoreGetState(cls->last, cls->idSize);
            *storage = nullptr;
            EXPECT_UT_ERROR(create(cls), std::string("DBM0260: Corrupt record list of ") + cls->name);
            *storage = kept;
            EXPECT_EQ(*cls->used, used);
            EXPECT_EQ(ddStoreGetState(cls->first, cls->idSize), first);
            EXPECT_EQ(ddStoreGetState(cls->last, cls->idSize), last);
        }
        /* and with every array back, the create goes through */
        uint32_t made = create(cls);
        EXPECT_EQ(made, *cls->used - 1);
    }
}

/* The live records of a class in list order, each with its segment's bytes. */
struct Segment {
    uint32_t id;
    std::vector<uint8_t> bytes;
};

static std::vector<Segment> liveSegments(const ddStoreClass *cls, const ddStorePool *pl)
{
    std::vector<Segment> live;
    uint32_t none = ddStoreNone(cls->idSize);
    for (uint32_t id = ddStoreGetState(cls->first, cls->idSize); id != none && live.size() <= *cls->used;
         id = (uint32_t)ddStoreGet(cls, cls->next, id)) {
        uint64_t start = ddStoreGet(cls, pl->start, id), count = ddStoreGet(cls, pl->count, id);
        const uint8_t *data = (const uint8_t *)*pl->storage + start * pl->size;
        live.push_back({id, std::vector<uint8_t>(data, data + count * pl->size)});
    }
    return live;
}

TEST_F(GeneratedRecords, CompactionPacksLiveSegmentsInListOrder)
{
    for (ddStoreClass *cls : {&dbClassVect, &dbClassMbund, &dbClassSym, &lsClassString}) {
        SCOPED_TRACE(std::string(cls->store) + cls->name);
        ddStorePool *pl = &cls->pools[0];
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < 7; i++) {
            uint32_t counts[] = {i % 3 + 2};
            uint32_t id = ddStoreCreateFreeFirst(cls, counts, UT_HERE);
            uint8_t *data = (uint8_t *)*pl->storage + ddStoreGet(cls, pl->start, id) * pl->size;
            memset(data, 0x31 + (int)i, counts[0] * pl->size);
            ids.push_back(id);
        }
        ddStoreFree(cls, ids[1]);
        ddStoreFree(cls, ids[4]);
        ddStoreFree(cls, ids[6]);
        std::vector<Segment> before = liveSegments(cls, pl);
        uint32_t oldUsed = *pl->used;
        ddStoreCompactPool(cls, 0);
        uint64_t at = 0;
        for (const Segment &seg : before) {
            EXPECT_EQ(ddStoreGet(cls, pl->start, seg.id), at) << seg.id;
            const uint8_t *data = (const uint8_t *)*pl->storage + at * pl->size;
            EXPECT_EQ(std::vector<uint8_t>(data, data + seg.bytes.size()), seg.bytes) << seg.id;
            at += seg.bytes.size() / pl->size;
        }
        EXPECT_EQ(*pl->used, at);
        /* what compaction gave back reads as fresh slots */
        const uint8_t *data = (const uint8_t *)*pl->storage;
        for (uint64_t b = at * pl->size; b < (uint64_t)oldUsed * pl->size; b++)
            ASSERT_EQ(data[b], pl->memberIds ? 0xFF : 0x00) << b;
    }
}
