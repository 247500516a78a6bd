/*
** reportfixture.h -- test support of the design report: the routed
** FNX6A10 design with every tool marked not run and no option stored with
** the design, tools and options added by the tests, and a section written
** to a file and read back.
*/
#ifndef TESTS_FWREPORT_REPORTFIXTURE_H
#define TESTS_FWREPORT_REPORTFIXTURE_H

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>

#include "buildpaths.h"
#include "db/dbclasses.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbstart.h"
#include "db/dbsym.h"
#include "db/routedfixture.h"
#include "dd/ddrutil.h"
#include "testsupport.h"

/* What the writer puts into a fresh file. */
inline std::string reportWritten(const std::function<void(uint16_t)> &writer)
{
    return testWrittenThrough(utFopen, writer);
}

/* The report with its time and file-date lines checked by form and then blanked. */
inline std::string withoutDates(const std::string &text)
{
    static const std::regex date("(Report Generated:  |CHIP Last Updated: )[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                                 "\\d{2}:\\d{2}:\\d{2} \\d{4}\n");
    return std::regex_replace(text, date, "$1<date>\n");
}

class ReportRouted : public ::testing::Test {
  protected:
    RoutedFixture f;

    void SetUp() override
    {
        testUseDataFolder(FENNIC_DATA_DIR);
        testInstallCallbacks();
        std::string why;
        ASSERT_TRUE(routedBuildFixture(&f, FENNIC_DATA_DIR, &why)) << why;
        dbsDesignNameSym(dbDesign, dbBuildSym("routed"));
        for (uint16_t tool = dbMainBlock.ToolFirst; tool != db0Tool; tool = dbnTool_(tool)) {
            dbsToolVersion(tool, 0);
            dbsToolRunTime(tool, 0);
            for (uint16_t o = dbfToolOpt(tool); o != db0Opt; o = dbnToolOpt(o)) dbsOptIsDesignData(o, 0);
        }
        testClearMessages();
    }
    void TearDown() override { dbStop(); }

    /* A tool of the type with the name, version and run time. */
    static uint16_t addTool(uint32_t type, const char *name, uint16_t version, double runTime = 0)
    {
        uint16_t tool = dbcTool();
        dbsToolNameSym(tool, dbBuildSym(name));
        dbsToolType(tool, type);
        dbsToolVersion(tool, version);
        dbsToolRunTime(tool, runTime);
        return tool;
    }
    /* An option stored with the design; the value is read by its type. */
    static uint16_t addOpt(uint16_t tool, const char *name, uint32_t type, double number, const char *text = "")
    {
        uint16_t o = dbcOpt();
        dbsOptNameSym(o, dbBuildSym(name));
        dbsOptType(o, type);
        dbsOptIsDesignData(o, 1);
        dbsOptIntVal(o, (int32_t)number);
        dbsOptUIntVal(o, (uint32_t)number);
        dbsOptBoolVal(o, number != 0);
        dbsOptFloatVal(o, number);
        dbsOptStringValSym(o, dbBuildSym(text));
        dbiToolOpt(tool, o);
        return o;
    }
    /* What the writer puts into a fresh file. */
    static std::string written(const std::function<void(uint16_t)> &writer) { return reportWritten(writer); }
};

#endif
