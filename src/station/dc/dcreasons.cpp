/*
** dcreasons.cpp -- the device result code tables, their lookups and the
** start-of-session check that every code is unique.
*/
#include "dc/dcreasons.h"

#include <cstring>

#include "dd/ddrutil.h"

// Turns numeric device result codes into the texts an operator reads, from two static tables that
// each end with a row of code 0. FindReasonIndex walks a table from the top and gives a row index
// or DC_REASON_NONE; ReasonText and the debug listing both build on it. Because the walk stops at
// the first match, a code entered twice would hide the later row. TestStaticArrays therefore
// compares the codes within both tables, and lists them in the log only when no duplicate was
// found and the setting asks for it.
const dcReasonRow dcFailReason_Designer[] = {
    {1, "Passed programming and Icc test"},
    {2, "Failed programming default link"},
    {3, "Failed programming (Iprog)"},
    {4, "Failed post-verify (Ipost)"},
    {5, "Failed pre-verify  (Ipre)"},
    {6, "Passed programming but failed Iccl"},
    {7, "Passed programming but failed Icch"},
    {8, "User cancelled during programming"},
    {0, nullptr},
};

// The rows stand in no numeric order, which the linear walk allows, so a new row may go anywhere
// before the terminating one as long as its code is new to this table. The same code can mean
// something else in the other table: 6 is "Failed programming" here and "Passed programming but
// failed Iccl" there.
const dcReasonRow dcFailReason[] = {
    {5, "Failed pre-verify"},
    {6, "Failed programming"},
    {7, "Failed post-verify"},
    {8, "Passed programming"},
    {9, "Failed blank check"},
    {146, "Non-blank device"},
    {147, "Blank device"},
    {22, "Empty socket"},
    {23, "Failed device insertion"},
    {24, "Part in socket"},
    {15, "Unknown"},
    {18, "Passed pre-veify"},
    {88, "Failed Verify"},
    {25, "Failed pre-verify silicon signature"},
    {32, "Failed programming silicon signature"},
    {33, "Failed post-verify silicon signature"},
    {34, "Passed silicon signature"},
    {35, "Failed Icc high"},
    {36, "Failed Icc low"},
    {37, "Passed Icc Test"},
    {38, "Failed ATVG"},
    {39, "Passed ATVG"},
    {40, "Failed pre-verify security bit"},
    {41, "Failed programming security bit"},
    {48, "Failed verify security bit"},
    {50, "Passed Programming And Testing"},
    {51, "Passed Programming And Testing-aj"},
    {52, "Passed Programming And Testing-a"},
    {53, "Passed Programming And Testing-j"},
    {54, "Passed Programming-aj"},
    {55, "Passed Programming-a"},
    {56, "Passed Programming-j"},
    {60, "Passed Programming JTAG"},
    {61, "Passed Programming-a JTAG"},
    {62, "Passed Programming PROM"},
    {63, "Passed Programming-a PROM"},
    {64, "Passed Programming-j PROM"},
    {65, "Passed Programming-aj PROM"},
    {144, "Failed contituity (I/O pins)"},
    {145, "Passed contituity (I/O pins)"},
    {148, "Failed continuity (registers)"},
    {149, "Passed continuity (registers)"},
    {150, "Failed Calibration"},
    {151, "Passed Calibration"},
    {82, "Failed validation"},
    {83, "Passed validation"},
    {84, "Failed validation"},
    {85, "Passed validation"},
    {86, "Failed Skip"},
    {87, "Passed Skip"},
    {80, "Failed Testing Only"},
    {81, "Passed Testing Only"},
    {90, "Failed verify flex bit JTAG"},
    {91, "Passed verify flex bit JTAG"},
    {92, "Failed verify flex bit PROM"},
    {93, "Passed verify flex bit PROM"},
    {94, "Failed verify disable JTAG"},
    {95, "Passed verify disable JTAG"},
    {98, "Failed validation"},
    {99, "Passed validation"},
    {100, "Failed validation"},
    {101, "Passed validation"},
    {96, "Failed validation"},
    {97, "Passed validation"},
    {102, "Failed validation"},
    {103, "Passed validation"},
    {104, "Failed validation"},
    {105, "Passed validation"},
    {133, "Failed Validation(Fail-PreVer)"},
    {134, "Failed Validation(Fail-Prog)"},
    {135, "Failed Validation(Fail-PostVer)"},
    {136, "Failed Validation(Pass-Prog)"},
    {163, "Failed Validation(Fail-ICCHIGH"},
    {164, "Failed Validation(Fail-ICCLOW"},
    {178, "Failed Validation(Pass-Pr_T)"},
    {179, "Failed Validation(Pass-Pr_T_A_J)"},
    {180, "Failed Validation(Pass-Pr_T_A)"},
    {181, "Failed Validation(Pass-Pr_T_J)"},
    {182, "Failed Validation(Pass-Pr_T_A_J)"},
    {183, "Failed Validation(Pass-Pr_A)"},
    {184, "Failed Validation(Pass-Pr_J)"},
    {188, "Failed Validation(Pass-Pr_Jg)"},
    {189, "Failed Validation(Pass-Pr_A_Jg)"},
    {190, "Failed Validation(Pass-Pr_P)"},
    {191, "Failed Validation(Pass-Pr_A_P)"},
    {192, "Failed Validation(Pass-Pr_J_P)"},
    {193, "Failed Validation(Pass-Pr_A_J_P)"},
    {196, "Failed validation"},
    {197, "Passed validation"},
    {198, "Failed post validation"},
    {17, "Failed QA Test"},
    {128, "Passed Diagnostics"},
    {129, "Failed Diagnostics"},
    {130, "Failed Diagnostics"},
    {131, "Failed Diagnostics"},
    {132, "Failed Diagnostics"},
    {141, "Failed Diagnostics"},
    {142, "Failed Diagnostics"},
    {143, "Failed Diagnostics"},
    {160, "Failed Diagnostics"},
    {137, "Failed Diagnostics"},
    {138, "Failed Diagnostics"},
    {139, "Failed Diagnostics"},
    {140, "Failed Diagnostics"},
    /* the engine's own failures where an exchange could not be trusted */
    {205, "Failed programming (run not completed)"},
    {206, "Failed programming (results not read)"},
    {207, "Programmer not answering"},
    {208, "Failed (its programmer failed)"},
    {209, "Blank check not completed"},
    {210, "User cancelled during programming"},
    {211, "Programmer restarted (not programmed; open the design again)"},
    {0, nullptr},
};

// Code 0 never matches, because the walk ends at the terminating row before comparing it, so 0
// gives DC_REASON_NONE. Code 22 in dcFailReason stands in the eighth row and gives 7.
uint8_t FindReasonIndex(uint16_t code, const dcReasonRow *table)
{
    // The second bound keeps the index below 255, so the cast to one byte loses nothing and no row
    // can be confused with DC_REASON_NONE.
    for (uint32_t i = 0; table[i].code != 0 && i < DC_REASON_NONE; i++)
        if (table[i].code == code) return (uint8_t)i;
    return DC_REASON_NONE;
}

// Reads dcFailReason only, so codes of the designer table must not be passed here. Two results
// cannot be used side by side, since both pointers lead to the same buffer.
const char *ReasonText(uint16_t code)
{
    static char text[UT_TEXT_SIZE];
    uint8_t i = FindReasonIndex(code, dcFailReason);
    // The index has to be tested before it is used: DC_REASON_NONE lies past the end of the table.
    utSnprintf(text, sizeof text, "%s", i == DC_REASON_NONE ? "" : dcFailReason[i].text);
    return text;
}

/* The warning for the first code found twice in the table; false then. */
static bool dcTableCodesUnique(const dcReasonRow *table, const char *name)
{
    // Each row is compared only with the rows after it, so a pair is tested once and no row meets
    // itself. An empty table counts as unique.
    for (int i = 0; table[i].code != 0; i++)
        for (int j = i + 1; table[j].code != 0; j++)
            if (table[i].code == table[j].code) {
                utWarning("TestStaticArrays:  Found two entries with same reason in %s.\n"
                          "                   i: %d, reason: 0x%X, pszReason: %s\n"
                          "                   j: %d, reason: 0x%X, pszReason: %s\n",
                          name, i, table[i].code, table[i].text, j, table[j].code, table[j].text);
                return false;
            }
    return true;
}

/* Every code 0 to 254 the table has, one debug line each. */
static void dcLogReasonTable(const dcReasonRow *table)
{
    // Asking for one code after another lists the table in ascending order of code, whatever the
    // order of its rows.
    for (uint16_t code = 0; code < 255; code++) {
        uint8_t i = FindReasonIndex(code, table);
        if (i != DC_REASON_NONE) utLogDebug("%5d,    0x%-5x,      %s", code, code, table[i].text);
    }
}

// Stops at the first table that has a duplicate, so one call warns at most once. The names in the
// warnings are fixed, even when the caller passes other tables.
bool dcTestReasonTables(const dcReasonRow *designer, const dcReasonRow *reasons)
{
    bool logReasons = utIniGetBool("programmer", "LogFailureReasons", false);
    if (!dcTableCodesUnique(designer, "dcFailReason_Designer")) return false;
    if (!dcTableCodesUnique(reasons, "dcFailReason")) return false;
    // The listing comes after both checks, so each listed code stands for exactly one row of its
    // table; it has no influence on the result.
    if (logReasons) {
        utLogDebug("%s", "");
        utLogDebug("  Integer     Hex     Text String     1         1      1");
        utLogDebug("%s", "");
        dcLogReasonTable(designer);
        utLogDebug("%s", "");
        utLogDebug("%s", "");
        dcLogReasonTable(reasons);
    }
    return true;
}

bool TestStaticArrays(void) { return dcTestReasonTables(dcFailReason_Designer, dcFailReason); }
