/*
** lrtest.h -- what the optimizer's tests share: a started record store for
** each test and the list of all records of a class, read through its
** descriptor.
*/
#ifndef TESTS_LR_LRTEST_H
#define TESTS_LR_LRTEST_H

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "lr/lrhtbl.h"
#include "lr/lrstore.h"

/* The live records of a class, in the order of its list of all records. */
inline std::vector<uint32_t> lrTestLive(const ddStoreClass &cls)
{
    std::vector<uint32_t> ids;
    uint32_t none = ddStoreNone(cls.idSize);
    for (uint32_t id = ddStoreGetState(cls.first, cls.idSize); id != none && ids.size() <= *cls.used;
         id = (uint32_t)ddStoreGet(&cls, cls.next, id))
        ids.push_back(id);
    return ids;
}

inline bool lrTestIsLive(const ddStoreClass &cls, uint32_t id)
{
    std::vector<uint32_t> ids = lrTestLive(cls);
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/* Each test starts with a started, empty store and releases it at its end. */
class LrStoreTest : public ::testing::Test {
protected:
    void SetUp() override { lrStartRecords(); }
    void TearDown() override { lrFreeAll(); }
};

/* The same with the current hash key started. */
class LrHashKeyTest : public LrStoreTest {
protected:
    void SetUp() override
    {
        LrStoreTest::SetUp();
        lrStartHashKey();
    }
    void TearDown() override
    {
        lrFreeHashKey();
        LrStoreTest::TearDown();
    }
};

#endif /* TESTS_LR_LRTEST_H */
