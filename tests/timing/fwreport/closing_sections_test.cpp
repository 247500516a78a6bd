/*
** closing_sections_test.cpp -- the test-vector section, the nets the
** technology mapper removed and the embedded block's configuration bits.
*/
#include "reportfixture.h"

#include "db/dbbuilddesign.h"
#include "db/dblookup.h"
#include "db/dbtables.h"
#include "fwreport/fwreport.h"

namespace {

using ClosingSections = ReportRouted;

TEST_F(ClosingSections, AtvgNotRunReadsNone)
{
    // The whole section is compared, so an extra line or a changed title box fails as well.
    EXPECT_EQ(written(fwReportATVG), "++++++++++++++++++++\n"
                                     "| ATVG Information |\n"
                                     "++++++++++++++++++++\n"
                                     "None\n");
}

TEST_F(ClosingSections, RemovedNetsAreThoseWithTermsAndNoPorts)
{
    const char *box = "\n"
                      "+++++++++++++++++++++++++++++++++++++\n"
                      "| Nets Removed by Technology Mapper |\n"
                      "+++++++++++++++++++++++++++++++++++++\n";
    /* the fixture's nets all keep their ports, or have no terms */
    uint32_t bare = dbBuildNet("bare");
    (void)bare;
    // The net bare has neither a term nor a port, so a missing port alone must not get a net
    // listed.
    EXPECT_EQ(written(fwReportRemovedNets), std::string(box) + "None\n");
    uint32_t gone = dbBuildNet("gone");
    dbiNetTerm(gone, dbcTerm());
    uint32_t firm = dbBuildNet("firm");
    dbiNetTerm(firm, dbcTerm());
    // This net has a term and no port, just like gone; the firm flag is the one difference that
    // keeps it out of the list.
    dbsNetFirmZeb(firm, 1);
    // The ground net is given a term too and must still stay unlisted.
    dbiNetTerm(dbgDesignNetGnd(dbDesign), dbcTerm());
    EXPECT_EQ(written(fwReportRemovedNets), std::string(box) + "Net gone\n");
}

TEST_F(ClosingSections, VisibleSequencerOptionsOnly)
{
    uint16_t sequencer = dbqToolOfType(DB_TOOL_SEQUENCER);
    // Options the sequencer already has are hidden first, so the exact text below depends only on
    // those added here; an option with no info record has no flag to clear.
    for (uint16_t o = dbfToolOpt(sequencer); o != db0Opt; o = dbnToolOpt(o))
        if (dbfOptOInfo(o) != db0OInfo) dbsOInfoVisible(dbfOptOInfo(o), 0);
    // A negative info leaves the option without an info record; 0 or 1 becomes the visible flag of
    // a new one.
    auto option = [&](const char *name, const char *value, int info, uint32_t maxLen) {
        uint16_t o = addOpt(sequencer, name, DB_OPT_STRING, 0, value);
        if (info < 0) return;
        uint32_t record = dbcOInfo(1);
        dbsOInfoVisible(record, (uint8_t)info);
        dbsOInfoMaxLen(record, maxLen);
        dbiOptOInfo(o, record);
    };
    option("Hidden", "x", 0, 4);
    option("NoInfo", "y", -1, 0);
    // Of the three, only Mode has a record marked visible, so its value 01 and length 8 make the
    // single line expected.
    option("Mode", "01", 1, 8);
    EXPECT_EQ(written(fwReportZebConfigBits), "++++++++++++++++++++++++++\n"
                                              "| ZEB Configuration Bits |\n"
                                              "++++++++++++++++++++++++++\n"
                                              "Mode:\tValue: 01 \tMaxLen: 8,\n");
}

} // namespace
