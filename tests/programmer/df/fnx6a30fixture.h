/*
** fnx6a30fixture.h -- FNX6A30 (part type 8, family 6) with its architecture
** initialised from FNX6A30.bin and a fresh engine session, for the tests of
** the engine's programming data on it.
*/
#ifndef TESTS_DF_FNX6A30FIXTURE_H
#define TESTS_DF_FNX6A30FIXTURE_H

#include <utility>
#include <vector>

#include "../sq/sqrouted30.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "lf/lfrecords.h"
#include "sq/sqinit.h"

class Fnx6a30Design : public SqRouted30 {
protected:
    void SetUp() override
    {
        SqRouted30::SetUp();
        sqInit();
        lfReset();
        dfReset();
    }
    void TearDown() override
    {
        dfFreeAllSessionRecords();
        lfFreeAll();
        SqRouted30::TearDown();
    }
    /* A record's array as a vector. */
    static std::vector<uint8_t> bytes(const uint8_t *p, uint32_t n) { return std::vector<uint8_t>(p, p + n); }
    /* The non-zero slices of a Link record's shift data: index and value. */
    static std::vector<std::pair<uint32_t, uint8_t>> setSlices(uint32_t rec)
    {
        std::vector<std::pair<uint32_t, uint8_t>> out;
        for (uint32_t k = 0; k < dfLink_DataLen[rec]; k++)
            if (dfLinkData(rec)[k]) out.emplace_back(k, dfLinkData(rec)[k]);
        return out;
    }
};

#endif /* TESTS_DF_FNX6A30FIXTURE_H */
