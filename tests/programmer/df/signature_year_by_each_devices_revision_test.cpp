/*
** signature_year_by_each_devices_revision_test.cpp -- the year of the
** silicon signature is read by each device's own software revision: a
** blank device (revision 0, the older year that leaves out two objects)
** beside programmed ones leaves their year as they hold it, in Read
** Silicon Signature and in Test Only; a gang of one kind reads as before.
*/
#include <gtest/gtest.h>

#include <vector>

#include "df/dfdo.h"
#include "df/dfquery.h"
#include "flowgangfixture.h"

class SignatureYear : public OperationFlows {
protected:
    /* The four-socket adapter, its devices programmed; the year each socket reads. */
    std::vector<uint32_t> years(void)
    {
        std::vector<uint32_t> y;
        for (uint32_t d = 0; d < 4; d++) y.push_back(dfDut_SilSigYear[dut(0, d)]);
        return y;
    }
};

TEST_F(SignatureYear, ABlankDeviceBesideProgrammedOnesLeavesTheirYearAsTheyHoldIt)
{
    for (uint32_t command : {DF_DO_READ_SILSIG, DF_DO_TEST_ONLY}) {
        SCOPED_TRACE(command == DF_DO_READ_SILSIG ? "Read Silicon Signature" : "Test Only");
        open({gangProgrammer(0x1234, 11, 4)});
        ASSERT_EQ(dfDoCommand(DF_DO_PROGRAM, 0, 0, 0), 0) << testLastMessage();
        ASSERT_EQ(dfDoCommand(DF_DO_READ_SILSIG, 0, 0, 0), 0) << testLastMessage();
        std::vector<uint32_t> programmed = years();
        ASSERT_GT(programmed[0], 31u) << "the year the programming wrote needs the two objects the older year leaves out";
        EXPECT_EQ(dfDut_SilSigSoftwareRev[dut(0, 3)], 940u);

        /* the last device is blank: its software revision reads 0 */
        gsSetStore(sim, 0, 4, {});
        dfDoCommand(command, 0, 0, 0);
        std::vector<uint32_t> y = years();
        for (uint32_t d = 0; d < 3; d++) EXPECT_EQ(y[d], programmed[0]) << "socket " << d + 1;
        EXPECT_EQ(dfDut_SilSigSoftwareRev[dut(0, 3)], 0u);
        EXPECT_EQ(y[3], 0u);
        disconnect();
    }
}
