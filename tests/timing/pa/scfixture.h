/*
** scfixture.h -- the script tests: the chip database started on the built
** data folder with a design named "scdesign" and module Script open, and
** the commands of a script as their texts.
*/
#ifndef TESTS_PA_SCFIXTURE_H
#define TESTS_PA_SCFIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "sc/scddr.h"
#include "sc/scfile.h"
#include "testsupport.h"

class ScScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        ASSERT_EQ(dbStart(), 0);
        dbDesign = dbcDesign();
        dbsDesignNameSym(dbDesign, dbBuildSym("scdesign"));
        scStart();
        testClearMessages();
    }
    void TearDown() override
    {
        scClose();
        dbStop();
    }

public:
    /* The texts of a script's commands, in list order. */
    static std::vector<std::string> commands(uint32_t script)
    {
        std::vector<std::string> texts;
        for (uint32_t c = scfScriptCommand(script); c != SC_NONE; c = scnScriptCommand(c)) {
            char text[SC_TEXT_SIZE];
            texts.push_back(scCommandText(c, text, sizeof text));
        }
        return texts;
    }
    /* The scripts in creation order. */
    static std::vector<uint32_t> scripts(void)
    {
        std::vector<uint32_t> ids;
        for (uint32_t s = scScriptBlock.ScriptFirst; s != SC_NONE; s = scnScript_(s)) ids.push_back(s);
        return ids;
    }
    static std::string name(uint32_t script) { return dbSymText(scgScriptNameSym(script)); }
};

#endif /* TESTS_PA_SCFIXTURE_H */
