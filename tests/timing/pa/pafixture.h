/*
** pafixture.h -- the path analyzer's small record tests: the chip database
** started on the built data folder with the module open, and paths built
** by hand over nets and trails.
*/
#ifndef TESTS_PA_PAFIXTURE_H
#define TESTS_PA_PAFIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbstart.h"
#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "pa/padelay.h"
#include "pa/paends.h"
#include "testsupport.h"

class PaRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        paStart();
        paRunMode = PA_MODE_MAX;
        testClearMessages();
    }
    void TearDown() override
    {
        paClose();
        dbStop();
    }

public:
    /* A trail pre -> post on both nets' lists. */
    static uint32_t trail(uint32_t pre, uint32_t post)
    {
        uint32_t t = pacTrail();
        paiNetPostTrail(pre, t);
        paiNetPreTrail(post, t);
        return t;
    }
    /* A path from pre to post with one element per trail (rising edges), in
       path order. */
    static uint32_t path(uint32_t pre, uint32_t post, std::initializer_list<uint32_t> trails)
    {
        uint32_t p = pacPath();
        paiNetPostPath(pre, p);
        paiNetPrePath(post, p);
        for (uint32_t t : trails) paAppendElem(p, t, true, true);
        return p;
    }
};

#endif /* TESTS_PA_PAFIXTURE_H */
