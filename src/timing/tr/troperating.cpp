/*
** troperating.cpp -- the operating conditions section.
*/
#include "tr/troperating.h"

#include <cmath>
#include <string>
#include <strings.h>

#include "db/dbclasses.h"
#include "db/dbcorner.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"

// Prints the conditions the delays are computed for and derives the three K-factors from them. The
// option texts are first turned into mode and corner codes; these select the voltage and
// temperature, which in turn feed the voltage and temperature factors, while corner and speed
// grade give the process factor. Unknown mode texts become the custom mode.
uint32_t trOperatingMode(const char *text)
{
    if (strcasecmp(text, "commercial") == 0) return DB_MODE_COMMERCIAL;
    if (strcasecmp(text, "industrial") == 0) return DB_MODE_INDUSTRIAL;
    if (strcasecmp(text, "military") == 0) return DB_MODE_MILITARY;
    return DB_MODE_CUSTOM;
}

// Any other text, an empty one included, selects the worst corner, although the report still
// prints the text as it was typed.
uint32_t trCornerOf(const char *text)
{
    if (strcasecmp(text, "best") == 0) return DB_CORNER_BEST;
    if (strcasecmp(text, "nominal") == 0) return DB_CORNER_NOMINAL;
    return DB_CORNER_WORST;
}

void trWriteOperatingConditions(uint16_t file)
{
    utFprintf(file, "\n\n");
    fwReportLine(file, true, true, "Operating Conditions");
    utFprintf(file, "\n\n");
    // A missing design or part leaves the device name blank, and the rest of the section is still
    // written.
    const uint32_t part = dbtDesignExists(dbDesign) ? dboPartDesign(dbDesign) : db0Part;
    utFprintf(file, "%-18s %s\n", "Device Name:", dbtPartExists(part) ? dbSymText(dbgPartNameSym(part)) : "");

    /* the option texts are copied: the next lookup may move the symbol pool */
    const std::string modeText = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Mode");
    const uint32_t mode = trOperatingMode(modeText.c_str());
    utFprintf(file, "%-18s %s\n", "Operating Range:", modeText.c_str());
    const std::string cornerText = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "Corner");
    const uint32_t corner = trCornerOf(cornerText.c_str());
    utFprintf(file, "%-18s %s\n", "Corner:", cornerText.c_str());
    const int8_t lowPower = (int8_t)dbqOptBoolVal(DB_TOOL_DELAY_MODELER, "LowPower");
    const double vcc = dbgCornerVcc(mode, corner, lowPower);
    utFprintf(file, "%-18s %4.2f\n", "Voltage:", vcc);
    const double temp = dbgCornerTemp(mode, corner);
    utFprintf(file, "%-18s %4.1f\n", "Temperature:", temp);

    const std::string gradeText = dbqOptStringVal(DB_TOOL_DELAY_MODELER, "SpeedGrade");
    uint16_t grade = dbqGradeName(gradeText.c_str());
    if (grade == db0Grade) grade = dbqGradeName("0");
    // Without a grade there is no process factor, so the grade line and the whole K-factor table
    // are left out.
    if (grade == db0Grade) return;
    // The best corner takes the grade's smallest factor and the worst its largest, so that delays
    // shrink or grow accordingly.
    const double kp = corner == DB_CORNER_BEST      ? dbgGradeMin(grade)
                      : corner == DB_CORNER_NOMINAL ? dbgGradeNom(grade)
                                                    : dbgGradeMax(grade);
    utFprintf(file, "%-18s %s\n", "Speed Grade:", dbSymText(dbgGradeStrSym(grade)));
    // The voltage is the base here, and both its exponent and its multiplier are looked up by that
    // same voltage.
    const double kv = std::pow(vcc, (double)dbgKVexp(vcc)) * dbgKVmult(vcc);
    // Here the temperature is the exponent and the stored value the base: at temperature 0 the
    // power is 1 and the factor equals the multiplier.
    const double kt = std::pow((double)dbgRootKTexp(dbRoot), temp) * dbgRootKTmult(dbRoot);
    utFprintf(file, "\nK-Factors:\n\n");
    fwReportLine(file, false, true, "%-10s %-10s %-10s", "KpFactor", "KvFactor", "KtFactor");
    fwReportLine(file, false, false, "%4.2f %10.2f %10.2f", kp, kv, kt);
    utFprintf(file, "\n");
}
