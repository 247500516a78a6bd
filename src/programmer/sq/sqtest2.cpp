/*
** sqtest2.cpp -- the sequence test of the shift-register families
** (sqtest2.h).
*/
#include "sq/sqtest2.h"

#include <vector>

#include "db/dblink.h"
#include "dbmain.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "sq/sqbits.h"
#include "sq/sqinit.h"
#include "sq/sqpath.h"
#include "sq/sqsupply.h"
#include "sqsequencer.h"

/* The supplies of the set in one direction (1 bottom-up); false shows the warning once. */
static bool sqTestSetSupplies(uint32_t first, uint16_t n, uint8_t direction, bool &ok)
{
    // Both directions are tried on the same set, so the values of the previous try are dropped
    // before each assignment.
    sqResetSupplyValues();
    bool assigned = sqAssignSupplyValues(first, n, 0, direction);
    if (!assigned) {
        sqLogUnassignableLinks(first, n, direction);
        // The flag is shared by the whole test, so an earlier failure of another kind also
        // silences this warning; the log call above still runs for each failed assignment.
        if (ok) utWarning("At least one link failed assign Vpps multi-bit %s", direction ? "BU" : "TD");
        ok = false;
    }
    sqCheckSupplies(first, n);
    return assigned;
}

bool sq2TestSequence(void)
{
    hkProgressText("Simulating programming conditions...");
    bool result = false;
    // A return inside this block leaves only the block: a cancelled test comes back with ran true
    // and result still false, already cleaned up.
    bool ran = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        sqInit();
        std::vector<uint32_t> partners(SQ_TEST_PARTNERS, db0Link);
        utStatus("Multi-bit sequence test begin ...");
        sqResetShiftValues();
        sqResetSupplyValues();
        sqClearBlownLinks();
        bool ok = true;
        uint32_t placed = 0;
        for (uint32_t link = dbfDesignProgLink(dbDesign); link != db0Link;) {
            uint16_t n = dbgLinkNumMultiBit(link);
            // A set counts its leading link too: with n = 2 the progress moves on by 3.
            placed += n + 1u;
            hkSetProgressPos(dbMainBlock.LinkUsed + placed);
            if (hkCheckAbort()) {
                sqRestore();
                sqCleanUp();
                return;
            }
            uint32_t next = dbnDesignProgLink(link);
            if (n > 0) {
                uint16_t k = 0;
                // The partners are the n links that follow the leader in the design's chain. For
                // A, B, C, D with n = 2 at A, they are B and C, and the walk resumes at D.
                for (uint32_t f = next; k < n && f != db0Link; f = dbnDesignProgLink(f)) partners[k++] = f;
                next = k > 0 ? dbnDesignProgLink(partners[k - 1]) : next;
                sqGenMultipleBits(link, n);
                sqTestSetSupplies(link, n, 1, ok);
                // Top-down comes second, so the path check below follows that assignment.
                sqTestSetSupplies(link, n, 0, ok);
                if (sqCheckMultiLinkPath(link, partners.data(), n)) {
                    if (sqDebug & 0x10u) utLogDebug("Link %s sequencing successful multi-bit", dbgLinkName(link));
                } else {
                    utLogDebug("Link %s cannot be blown multi-bit", dbgLinkName(link));
                    if (ok) utWarning("At least one link cannot be blown multi-bit");
                    ok = false;
                }
                // The set is marked as blown even after a failure, so later sets are checked under
                // the conditions they would meet and one run logs all the failing ones.
                sqsLinkBlown(link, 1);
                for (uint16_t i = 0; i < k; i++) sqsLinkBlown(partners[i], 1);
                sqClearMultipleBits(link, n);
            } else {
                sqGenLinkBits(link);
                sqResetSupplyValues();
                // A single link is tried bottom-up only, and its failures go to the log without a
                // warning.
                if (!sqAssignSupplyValues(link, 0, 0, 1)) {
                    utLogDebug("sqTestSequence: Cannot assign Vpp single bit for %s", dbgLinkName(link));
                    ok = false;
                }
                if (sqCheckLinkPath(link)) {
                    if (sqDebug & 0x10u) utLogDebug("Link %s sequencing successful single-bit", dbgLinkName(link));
                } else {
                    utLogDebug("Link %s cannot be blown single bit", dbgLinkName(link));
                    ok = false;
                }
                sqsLinkBlown(link, 1);
                sqClearLinkBits(link);
            }
            link = next;
        }
        if (ok) ok = sqCheckAllSequenced();
        // Cleanup precedes utExit because nothing after that call runs.
        sqCleanUp();
        if (!ok) utExit("sqTestSequence: Multi-bit sequence test failed");
        utStatus("Multi-bit sequence test completed successfully");
        result = true;
    });
    if (!ran) {
        sqCleanUp();
        return false;
    }
    return result;
}
