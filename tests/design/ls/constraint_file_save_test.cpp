/*
** constraint_file_save_test.cpp -- saving the design's constraint file:
** the constraint-file writer's result for a named design, -1 without a
** name (the writer is not asked).
*/
#include <gtest/gtest.h>

#include "db/dbbuild.h"
#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/startfixture.h"
#include "ls/lssavezcf.h"
#include "testsupport.h"

class ConstraintFileSave : public InstalledProgram {
protected:
    void SetUp() override
    {
        InstalledProgram::SetUp();
        ASSERT_EQ(dbStart(), 0);
    }
};

TEST_F(ConstraintFileSave, NamedDesignGivesTheWritersResultAndNamelessOneIsRefused)
{
    struct Case {
        const char *name; /* the design's name, null for none */
        int16_t result;
    } cases[] = {{"counter", 1}, {"", -1}, {nullptr, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(none)");
        dbsDesignNameSym(dbDesign, c.name ? dbBuildSym(c.name) : db0Sym);
        EXPECT_EQ(fwSaveConstraintFile(), c.result);
    }
}
