/*
** station_dialogs_over_gang_test.cpp -- the station dialogs that talk to
** the programmers, over the simulated gang on a pseudo-terminal: the
** hardware id refused on OK before anything goes out, an id in range
** written and found after the restart, and the COM port dialog's choice
** taking effect at the next opening of the port, its changed flag set.
*/
#include <gtest/gtest.h>

#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dc/dcconfigdlg.h"
#include "df/dfchain.h"
#include "df/dfcomm.h"
#include "df/dfquery.h"
#include "dialogs/dlgmapview.h"
#include "gangfixture.h"

class StationDialogsOverGang : public GangFixture {
protected:
    /* The gang behind COM1 (the option 1), the port closed: the dialogs open it. */
    void gang(const std::vector<gsProgrammer> &programmers)
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        dbSetOptIntVal(dbqToolOfType(DB_TOOL_PROGRAMMER), "Comport", 1);
        gsClearTrace(sim);
        testClearMessages();
    }
};

TEST_F(StationDialogsOverGang, HardwareIdRefusedOnOkOrWrittenToTheProgrammer)
{
    gang({gangProgrammer(0x0042)});
    struct Case {
        const char *text;
        int result;           /* 0: the dialog stays open */
        const char *message;  /* the last message */
        uint16_t id;          /* the programmer's id afterwards */
    } cases[] = {
        {"16384", 0, "Hardware ID of 16384 is not supported.\nThe MAX Harware ID suppored is 16384.", 0x0042},
        {"4660", DC_IDOK, "DF00xx: Hw Id Assigned", 4660},
    };
    for (const Case &c : cases) {
        MapView view;
        CdcHwIdDlg dlg(&view);
        dlg.OnInitDialog();
        view.texts[DC_IDC_HWID] = c.text;
        gsClearTrace(sim);
        testClearMessages();
        dlg.OnOK();
        EXPECT_EQ(view.result, c.result) << c.text;
        EXPECT_EQ(testLastMessage(), c.message) << c.text;
        EXPECT_EQ(gsGetProgrammer(sim, 0).hwId, c.id) << c.text;
        EXPECT_EQ(gsTraceText(sim).empty(), c.result == 0) << c.text << ": nothing goes out on a refusal";
        EXPECT_FALSE(dfComPortOpen()) << c.text;
    }
    /* the programmer answers under its new id */
    ASSERT_TRUE(dfInitComPort());
    ASSERT_EQ(dfCountProgrammers(true), 1u);
    EXPECT_EQ(dfProg_HwId[dfGetProgByIndex(0)], 4660);
}

TEST_F(StationDialogsOverGang, TheChosenPortIsTheNextOneOpened)
{
    gang({gangProgrammer(0x0042)});
    utIniSetString("Ports", "COM2", gsSlaveName(sim));
    utIniSetString("Ports", "COM1", (testFolder() + "/no-such-line").c_str());
    struct Case {
        bool com2;        /* the radio chosen */
        bool changed;     /* the flag afterwards */
        bool opens;       /* the port of the option then opens on the gang */
    } cases[] = {{true, true, true}, {true, false, true}, {false, true, false}};
    for (const Case &c : cases) {
        bool changed = !c.changed;
        MapView view;
        CdcComPortDlg dlg(&view, &changed);
        dlg.OnInitDialog();
        view.SetControlChecked(DC_IDC_COM1, !c.com2);
        view.SetControlChecked(DC_IDC_COM2, c.com2);
        dlg.OnOK();
        EXPECT_EQ(changed, c.changed) << c.com2;
        EXPECT_EQ(utIniGetInt("programmer", "Comport", 0), c.com2 ? 2 : 1);
        testClearMessages();
        EXPECT_EQ(dfInitComPort(), c.opens) << c.com2;
        if (c.opens) {
            EXPECT_EQ(dfCountProgrammers(true), 1u);
        }
        dfCloseComPort();
    }
}
