/*
** writerfixture.h -- a routed FNX6A30 design ready to be saved as LOF:
** every tool stage run (version 9400), no verifier errors, three crossing
** links in its program-link list, and a fresh engine session that has
** not initialised the sequencer.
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
        path = testFolder() + "/chip.lof";
        remove(path.c_str());
        hkHookTable.checkAbort = nullptr;
        testClearMessages();
    }
    void TearDown() override
    {
        hkHookTable.checkAbort = nullptr;
        setProgrammerSwitch("EnableLOFCompress", "TRUE");
        dfFreeLinkDatTable(); /* the save read link.dat into a table of this chip database */
        dfFreeAllSessionRecords();
        lfFreeAll();
        SqRouted30::TearDown();
    }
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
