/*
** chipgangfixture.h -- a routed chip design (the FNX6A10 one of
** linkfixture.h, or another fixture's) with the simulated gang connected
** behind COM1: the design on the part's package, every socket holding a
** device that passed its insertion.
*/
#ifndef TESTS_DF_CHIPGANGFIXTURE_H
#define TESTS_DF_CHIPGANGFIXTURE_H

#include <vector>

#include "buildpaths.h"
#include "df/dfdo.h"
#include "df/dfsetup.h"
#include "gangfixture.h"
#include "linkfixture.h"

template <class Design> class ChipGang : public Design {
protected:
    void SetUp() override
    {
        Design::SetUp();
        gangOperator = GangOperator{};
        dfSetEventCallback(gangEvent);
        utIniSetInt("Ports", "ShortTimeoutMs", 200);
        utIniSetFloat("Ports", "TimeoutScale", 0.2);
        utAbortFlag = 0;
    }
    void TearDown() override
    {
        dfCloseComPort();
        gsStop(sim);
        dfClearCallbacks();
        Design::TearDown();
    }
    void connect(const std::vector<gsProgrammer> &programmers = {gangProgrammer(0x1234)})
    {
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        /* the design takes the part's package, as opening it on the device does */
        dbDesign_Pack[dbDesign] = dbMainBlock.PackFirst;
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++) gsInsertDevice(sim, p, k);
        dfCheckInsertion();
        gsClearTrace(sim);
        testClearMessages();
    }
    gsSim *sim = nullptr;
};

using ChipGangFixture = ChipGang<LinkFixture>;

#endif /* TESTS_DF_CHIPGANGFIXTURE_H */
