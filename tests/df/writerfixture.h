/*
** writerfixture.h -- a routed FNX6A30 design ready to be saved as LOF:
** every tool stage run (version 9400), no verifier errors, three crossing
** links in its program-link list, the validation and JTAG values of the
** writer's slots filled by the test, and a fresh engine session that has
** not initialised the sequencer.
**
** The JTAG slots give two vectors of a six-bit chain; bit i of vector k
** is 1 when i - k is even in the high form, odd in the low form.
*/
#ifndef TESTS_DF_WRITERFIXTURE_H
#define TESTS_DF_WRITERFIXTURE_H

#include <string>
#include <vector>

#include "../sq/sqrouted30.h"
#include "db/dbtables.h"
#include "df/dflinkdat.h"
#include "df/dfrecords.h"
#include "df/dfreset.h"
#include "hooks/hooks.h"
#include "lf/lfrecords.h"
#include "lf/lfwrite.h"

class LofWriterDesign : public SqRouted30 {
protected:
    void SetUp() override
    {
        SqRouted30::SetUp();
        lfReset();
        dfReset();
        for (uint32_t type : {DB_TOOL_PLACER, DB_TOOL_ROUTER, DB_TOOL_SEQUENCER, DB_TOOL_DELAY_MODELER})
            dbsToolVersion(dbqToolOfType(type), 9400);
        dbsDesignError(dbDesign, 0);
        for (uint32_t link : {cross(1, 3, 0), cross(1, 4, 1), cross(2, 5, 0)}) dbaDesignProgLink(dbDesign, link);
        lfExpectedVirtualIdFn = [] { return 0x121u; };
        lfExpectedVirtualId2Fn = [] { return 0x3Cu; };
        lfExpectedMaskFn = [] { return 0x1028Fu; };
        lfExpectedMask2Fn = [] { return 5u; };
        lfNumJtagIccVectorsFn = [] { return 2u; };
        lfJtagChainLengthFn = [] { return 6u; };
        lfFillJtagIccVectorFn = [](uint32_t k, bool high, uint8_t *out) {
            for (uint32_t i = 0; i < 6; i++) out[i] = jtagBit(k, high, i);
        };
        lfFreeJtagChainFn = nullptr;
        path = testFolder() + "/chip.lof";
        remove(path.c_str());
        hkHookTable.checkAbort = nullptr;
        testClearMessages();
    }
    void TearDown() override
    {
        lfExpectedVirtualIdFn = lfExpectedVirtualId2Fn = lfExpectedMaskFn = lfExpectedMask2Fn = nullptr;
        lfNumJtagIccVectorsFn = lfJtagChainLengthFn = nullptr;
        lfFillJtagIccVectorFn = nullptr;
        hkHookTable.checkAbort = nullptr;
        setProgrammerSwitch("EnableLOFCompress", "TRUE");
        dfFreeLinkDatTable(); /* the save read link.dat into a table of this chip database */
        dfFreeAllSessionRecords();
        lfFreeAll();
        SqRouted30::TearDown();
    }
    static uint8_t jtagBit(uint32_t k, bool high, uint32_t i) { return (uint8_t)(((i + k) % 2 == 0) == high); }
    /* The design's program links in order. */
    static std::vector<uint32_t> progLinks(void)
    {
        std::vector<uint32_t> out;
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link; l = dbnDesignProgLink(l)) out.push_back(l);
        return out;
    }
    static void setProgrammerSwitch(const char *key, const char *value)
    {
        utIniSetString(dbToolTable[DB_TOOL_PROGRAMMER], key, value);
    }
    std::string path;
};

#endif /* TESTS_DF_WRITERFIXTURE_H */
