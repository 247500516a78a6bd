/*
** fwutil.cpp -- the "Utilization Information" section of the design
** report: cells by kind, logic-cell fragments, flip-flops, routing and
** links, each as used of available with its percentage.
*/
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbresource.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

// Keeps the columns of the section aligned. The counts are cast to int to match %7d, while the
// percentage is worked out from the unsigned values.
static void fwCountLine(uint16_t file, const char *label, uint32_t used, uint32_t available)
{
    utFprintf(file, "%-42s %7d of %7d  (%s%%)\n", label, (int)used, (int)available, fwPercentText(used, available));
}

// These lines show plain counts with no available figure, unlike the rest of the section.
void fwReportFragments(uint16_t a, uint16_t f, uint16_t o, uint16_t n, uint16_t file)
{
    utFprintf(file, "%-42s %7d\n", "Utilized Fragment A :", (int)a);
    utFprintf(file, "%-42s %7d\n", "Utilized Fragment F :", (int)f);
    utFprintf(file, "%-42s %7d\n", "Utilized Fragment O :", (int)o);
    utFprintf(file, "%-42s %7d\n", "Utilized Fragment N :", (int)n);
}

// A tool counts as run when it is registered and its version is above zero.
static bool fwHasRun(uint32_t type)
{
    uint16_t tool = dbqToolOfType(type);
    return tool != db0Tool && dbgToolVersion(tool) > 0;
}

// Prints used against available for each kind of cell. Cell figures need the logic optimizer to
// have run and routing figures need the router; the two are tested separately, and a part that
// can't be given is replaced by a line saying so.
void fwReportUtilization(uint16_t file)
{
    uint32_t family = dbgCurrentFamilyType();
    uint16_t logic, bidir, input, clock, ram, mulvane, pll, ioControl;
    // These are the totals the device offers; the counts with a u prefix below are what the design
    // uses of them.
    dbCountCells(&logic, &bidir, &input, &clock, &ram, &mulvane, &pll, &ioControl);
    fwReportLine(file, true, true, "Utilization Information");
    bool optimized = fwHasRun(DB_TOOL_LOGIC_OPTIMIZER);
    if (optimized) {
        uint16_t uLogic, uBidir, uInput, uClock, uRam, uMulvane, uPll, uIoControl;
        dbNumUserUsedCells(&uLogic, &uBidir, &uInput, &uClock, &uRam, &uMulvane, &uPll, &uIoControl);
        uint16_t pre, post;
        dbgTargetLogicCells(uLogic, &pre, &post);
        fwCountLine(file, "Utilized cells (preplacement):", pre, logic);
        // A postplacement count of zero means there is no such figure to show, so the line is left
        // out instead of printing 0%.
        if (post != 0) fwCountLine(file, "Utilized cells (postplacement):", post, logic);
        if (family != KX_TARROX_1) {
            uint16_t a, f, o, n, q, q2, fragPre, fragPost;
            dbCountFragUsage(&a, &f, &o, &n, &q, &q2);
            dbgTargetFragCounts(a, f, o, n, q, q2, &fragPre, &fragPost);
            // Each logic cell counts as six fragments. The total is kept in 32 bits because it can
            // outgrow the 16-bit cell count: 12000 cells give 72000 fragments.
            uint32_t frags = 6u * logic;
            fwCountLine(file, "Utilized Logic cell Frags (preplacement):", fragPre, frags);
            if (fragPost != 0) fwCountLine(file, "Utilized Logic cell Frags (postplacement):", fragPost, frags);
            fwReportFragments(a, f, o, n, file);
        }
        // On KX_ORLEND1 the IO control cells take the place of the input-only line.
        if (family == KX_ORLEND1)
            fwCountLine(file, "IO control cells:", uIoControl, ioControl);
        else
            fwCountLine(file, "Input only cells:", uInput, input);
        fwCountLine(file, "Clock only cells:", uClock, clock);
        fwCountLine(file, "Bi directional cells:", uBidir, bidir);
        if (dbgPartIsRam(dbPart)) fwCountLine(file, "RAM cells:", uRam, ram);
        if (family == KX_ORLEND1) {
            if (!dbgPartIsKestrix(dbPart)) fwCountLine(file, "VMB cells:", uMulvane, mulvane);
            fwCountLine(file, "PLL cells:", uPll, pll);
        }
        uint16_t qUsed, q2Used, ioRegsUsed, logicCells, regCapable;
        dbCountIOCells(&qUsed, &q2Used, &ioRegsUsed, &logicCells, &regCapable);
        // The family tests here and below are ranges, so they depend on the numeric order of the
        // KX_ constants. A family added in between would fall into them.
        if (family >= KX_ORLEND1 && family <= KX_TARROX_2)
            fwCountLine(file, "Flip-Flop of IO cells:", ioRegsUsed, regCapable);
        // KX_ORLEND1 reports two flip-flops per logic cell, each against the same number of cells,
        // so the two percentages stand apart and aren't shares of one total. The other families
        // get a single line.
        if (family == KX_ORLEND1) {
            fwCountLine(file, "1st Flip-Flop of Logic cells:", qUsed, logicCells);
            fwCountLine(file, "2nd Flip-Flop of Logic cells:", q2Used, logicCells);
        } else if (family >= KX_ZEB && family <= KX_TARROX_1) {
            fwCountLine(file, "Flip-Flop of Logic cells:", qUsed, logicCells);
        }
    } else {
        utFputs("Cell utilization undetermined:  packer or technology mapper has not yet been run\n", file);
    }
    // Asked outside the optimizer test, so routing is reported on its own terms even where the
    // cell figures are undetermined.
    if (fwHasRun(DB_TOOL_ROUTER)) {
        uint32_t routes, wires, links, allLinks;
        fwCountRoutingUsage(&routes, &wires, &links, &allLinks);
        fwCountLine(file, "Routing resources:", routes, wires);
        fwCountLine(file, "Pontrel resources:", links, allLinks);
    } else {
        utFputs("Routing/Pontrel resource utilization undetermined:  router has not yet been run\n", file);
    }
    utFputs("\n\n", file);
    // Clock networks are reported for KX_ORLEND1 alone and depend on the same optimizer run as the
    // cell figures.
    if (family == KX_ORLEND1) {
        if (optimized)
            fwReportClockNetworks(file);
        else
            utFputs("\nClock utilization undetermined:  packer or technology mapper has not yet been run\n", file);
        utFputs("\n\n", file);
    }
}
