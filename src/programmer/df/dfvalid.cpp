/*
** dfvalid.cpp -- silicon-signature validation (dfvalid.h).
*/
#include "df/dfvalid.h"

#include <cstring>

#include "db/dbchecksum.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfquery.h"
#include "df/dfrecords.h"
#include "df/dfprogram.h"
#include "df/dfsilsig.h"
#include "df/dfsocketruns.h"
#include "df/dfsockets.h"
#include "df/dfstatus.h"
#include "lf/lfprogram.h"
#include "lf/lfrecords.h"
#include "lf/lfverify.h"

/*
** Expected values by part base type.
*/

/* Masks a socket's decoded mask may equal. */
static const struct {
    // No type has two rows, so the order of the rows does not affect a lookup.
    uint8_t type;
    // Only type 3 has two different masks, 1 and 81. The other rows repeat the first value, so
    // comparing against both still accepts just one.
    uint16_t first, second;
} dfMaskTable[] = {
    {3, 1, 81},   {5, 81, 81},  {6, 81, 81},  {7, 81, 81},  {8, 655, 655}, {9, 9, 9},    {10, 5, 5},
    {11, 3, 3},   {12, 25, 25}, {13, 60, 60}, {17, 62, 62}, {18, 36, 36},  {19, 45, 45}, {20, 16, 16},
    {22, 30, 30}, {23, 1, 1},   {24, 70, 70}, {25, 70, 70}, {27, 70, 70},  {30, 70, 70}, {32, 70, 70},
    {33, 70, 70}, {28, 71, 71}, {31, 71, 71},
};
/* Types whose second mask is refused with its own message (34 and 35 go through the first). */
static const uint8_t dfNoSecondMask[] = {4, 14, 15, 16, 21, 26, 29};

/* Accepted algorithm revisions: a bit per revision 0 to 15. */
static const struct {
    // Both ends are inclusive and the ranges do not overlap, so at most one row matches a type.
    uint8_t firstType, lastType;
    // 0x1 accepts revision 0 only and 0x3 accepts 0 and 1. Type 7 has 0xB, binary 1011, which
    // accepts 0, 1 and 3 but not 2.
    uint16_t accepted; /* bit r: revision r */
} dfAlgoRevTable[] = {
    {3, 3, 0x1},   {5, 5, 0x1},   {8, 13, 0x1},  {17, 20, 0x1}, {6, 6, 0x3},   {7, 7, 0xB},
    {22, 25, 0x3}, {27, 28, 0x3}, {30, 35, 0x3},
};

/* Virtual ids: the rule of each type and the ids of the named virtual parts. */
enum dfVirtualRule {
    dfVirtualNone = 0,  /* 0 and 0 */
    dfVirtualFlag,      /* 1 when virtual; the second 15 when not */
    dfVirtualNamed      /* by the part's name when virtual; the second 15 when not */
};
// The ranges are disjoint. Types 4, 14 to 16, 21, 26 and 29 fall in none of them, and looking up
// an expected id for one of these ends the program.
static const struct {
    uint8_t firstType, lastType;
    dfVirtualRule rule;
} dfVirtualTable[] = {
    {3, 3, dfVirtualNone},   {5, 11, dfVirtualNone},  {18, 19, dfVirtualNone}, {23, 23, dfVirtualNone},
    {27, 27, dfVirtualNone}, {30, 35, dfVirtualNone}, {12, 13, dfVirtualFlag}, {17, 17, dfVirtualFlag},
    {24, 25, dfVirtualFlag}, {28, 28, dfVirtualFlag}, {20, 20, dfVirtualNamed}, {22, 22, dfVirtualNamed},
};
// Searched by type and exact, case-sensitive name together. A new virtual part of type 20 or 22
// needs a row here, or dfExpectedVirtualId ends the program on its name.
static const struct {
    uint8_t type;
    const char *name;
    uint8_t id;
} dfVirtualParts[] = {
    {20, "kxc10", 1}, {20, "kxb10", 2}, {22, "kxe40", 1}, {22, "kxe30", 3}, {22, "kxf30", 7},
};
#define DF_VIRTUAL_NOT_SET 15u /* the second id of a part that is not virtual */

/* Status codes of a passed programming. */
static const uint8_t dfAcceptedStatus[] = {8, 50, 51, 52, 53, 54, 55, 56, 60, 61, 62, 63, 64, 65};

uint16_t dfExpectedMask(void)
{
    uint32_t type = dfPartBaseType();
    for (const auto &row : dfMaskTable)
        if (row.type == type) return row.first;
    utExit("DF1200:  Unknown part type 0x%X", (unsigned)type);
}

// A type with a row in the mask table returns before the refusal list is looked at, so that list
// matters only for types without a row.
uint16_t dfExpectedMask2(void)
{
    uint32_t type = dfPartBaseType();
    for (const auto &row : dfMaskTable)
        if (row.type == type) return row.second;
    for (uint8_t t : dfNoSecondMask)
        if (t == type) utExit("DF1201:  Unknown part type 0x%X", (unsigned)type);
    // Reached only by a type that has no row, such as 34 or 35. The call searches the same table
    // again, finds nothing and ends the program with DF1200.
    return dfExpectedMask();
}

bool dfAlgoRevAccepted(uint32_t type, uint16_t algoRev)
{
    // The test for less than 16 comes before the shift because a shift by the operand's width or
    // more is undefined. For type 7, revision 3 gives 0xB >> 3 = 1, accepted; revision 2 gives 0xB
    // >> 2 = 2, whose low bit is 0, refused.
    for (const auto &row : dfAlgoRevTable)
        if (type >= row.firstType && type <= row.lastType) return algoRev < 16 && (row.accepted >> algoRev & 1u);
    utExit("DF1202:  Unknown partType 0x%X", (unsigned)type);
}

// The whole 32-bit code is compared, so 0x108 does not count as 8. Code 1 is not in the list;
// dfValidateStatus has its own exception for it.
bool dfStatusCodeAccepted(uint32_t code)
{
    for (uint8_t c : dfAcceptedStatus)
        if (c == code) return true;
    return false;
}

/* The rule of a type's virtual ids; false for a type the table does not hold. */
static bool dfVirtualRuleOf(uint32_t type, dfVirtualRule *rule)
{
    // *rule is written only on a match, so a caller must not read it after false; both callers end
    // the program in that case.
    for (const auto &row : dfVirtualTable)
        if (type >= row.firstType && type <= row.lastType) {
            *rule = row.rule;
            return true;
        }
    return false;
}

// With no part open the answer is false and the part's accessor is not called.
static bool dfPartIsVirtual(void) { return dbPart != db0Part && dbgPartIsVirtual(dbPart); }

uint8_t dfExpectedVirtualId(void)
{
    uint32_t type = dfPartBaseType();
    dfVirtualRule rule;
    // The type is checked before the part is looked at, so an unknown type ends the program even
    // for a part that is not virtual.
    if (!dfVirtualRuleOf(type, &rule)) utExit("DF1205:  Unknown partType 0x%X", (unsigned)type);
    if (rule == dfVirtualNone || !dfPartIsVirtual()) return 0;
    if (rule == dfVirtualFlag) return 1;
    // Only the by-name rule gets this far. A virtual part of type 22 named kxe30 gives 3.
    const char *name = dbSymText(dbgPartNameSym(dbPart));
    for (const auto &part : dfVirtualParts)
        if (part.type == type && strcmp(part.name, name) == 0) return part.id;
    // Types 20 and 22 are the only ones with the by-name rule, so the two messages cover every
    // case.
    utExit(type == 20 ? "DF1203:  Unknown part name %s" : "DF1204:  Unknown part name %s", name);
}

uint8_t dfExpectedVirtualId2(void)
{
    uint32_t type = dfPartBaseType();
    dfVirtualRule rule;
    if (!dfVirtualRuleOf(type, &rule)) utExit("DF1206:  Unknown partType 0x%x", (unsigned)type);
    if (rule == dfVirtualNone) return 0;
    // A virtual part gets the same id twice, leaving one accepted value. For type 12 that is 1 and
    // 1 when virtual, but 0 and 15 when not, so either of those two passes.
    return dfPartIsVirtual() ? dfExpectedVirtualId() : (uint8_t)DF_VIRTUAL_NOT_SET;
}

/*
** The checks.
*/

static uint32_t dfFirstProgrammer(void)
{
    // DF_NONE, when there is no current info, makes the loops that start here run zero times.
    uint32_t info = dfCurrentInfo();
    return info == DF_NONE ? DF_NONE : dfInfo_fProg[info];
}

// Gang 1 gives 0x41, the letter A.
static char dfLetter(uint32_t prog) { return (char)(dfProg_GangId[prog] + 0x40); }

// True also guarantees that lfCurrentHeader is not LF_NONE, so callers may index the lfHeader
// tables with it directly.
static bool dfLofDesign(void)
{
    uint32_t info = dfCurrentInfo();
    return info != DF_NONE && dfInfo_LofFile[info] && lfCurrentHeader() != LF_NONE;
}

// A key missing from the ini file reads as false, so a check stays on unless it is disabled
// explicitly.
static bool dfProgSetting(const char *key) { return utIniGetBool(dbToolTable[DB_TOOL_PROGRAMMER], key, false); }

/* How one check runs: its label in the debug lines and its reasons. */
struct dfCheckForm {
    const char *label;   /* "mask" in "..., mask: 0x%X" */
    uint8_t pass, fail;  /* reasons */
    bool skipSleeping;   /* sleeping sockets are left alone */
    bool quietPostPass;  /* no line for a pass after programming */
};

/*
** The common frame: every socket of the programmers in use and not
** disabled; test(dut, &value) decides a socket in use and gives the value
** its line shows.
*/
template <typename Test> static bool dfRunCheck(const dfCheckForm &form, bool post, Test test)
{
    int32_t debug = dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug");
    // Only ever cleared, so a run that tests no socket counts as passed.
    bool ok = true;
    dfEachSocketInUse([&](uint32_t p, uint32_t d) {
        // Comes before the lost-read test, so a skipped sleeping socket keeps its result and
        // reason and does not make the check fail. A return in here ends the work on this socket
        // only.
        if (form.skipSleeping && dfDut_IsSleep[d]) return;
        if (dfSilSigLost(d)) {
            /* a read that was not whole gives nothing to compare */
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
            ok = false;
            return;
        }
        uint32_t value = 0;
        bool pass = test(d, &value);
        bool line;
        if (pass) {
            // After programming a pass writes nothing, so the outcome already stored for the
            // socket stands. A failure is written in both modes.
            if (!post) {
                dfDut_Passed[d] = 1;
                dfDut_Reason[d] = form.pass;
            }
            line = (debug & DF_DEBUG_TEXTS) && !(post && form.quietPostPass);
        } else {
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = form.fail;
            ok = false;
            // A failure is logged for any nonzero Debug setting, while a pass needs the
            // DF_DEBUG_TEXTS bit.
            line = debug != 0;
        }
        if (line)
            utLogDebug("Programmer: %d-%c, socket: %d, %s: 0x%X", (int)dfProg_HwId[p], dfLetter(p),
                       (int)dfDut_Number[d], form.label, (unsigned)value);
    });
    return ok;
}

bool dfValidateAlgoRev(bool post)
{
    // Taken once for the run, but looked up in the revision table for each tested socket, so an
    // unknown type ends the program only when a socket is actually tested.
    uint32_t type = dfPartBaseType();
    return dfRunCheck({"AlgoRev", DF_REASON_ALGO_PASSED, DF_REASON_ALGO_FAILED, false, true}, post,
                      [type](uint32_t d, uint32_t *value) {
                          *value = dfDut_SilSigAlgoRev[d];
                          return dfAlgoRevAccepted(type, (uint16_t)dfDut_SilSigAlgoRev[d]);
                      });
}

bool dfValidateMask(bool post)
{
    uint16_t first, second;
    uint32_t header = lfCurrentHeader();
    // The header brings its own two masks, so the table by part type is not consulted and a type
    // it lacks does not end the program here.
    if (dfLofDesign()) {
        first = lfHeader_QZ_Mask[header];
        second = lfHeader_QG_Mask2[header];
    } else {
        first = dfExpectedMask();
        second = dfExpectedMask2();
    }
    return dfRunCheck({"mask", DF_REASON_MASK_PASSED, DF_REASON_MASK_FAILED, false, true}, post,
                      [first, second](uint32_t d, uint32_t *value) {
                          uint16_t mask = (uint16_t)dfDut_SilSigMask[d];
                          *value = dfDut_SilSigMask[d];
                          return mask == first || mask == second;
                      });
}

bool dfValidateVirtualId(bool post)
{
    uint32_t type = dfPartBaseType();
    uint8_t first = 0, second = 0;
    if (dfLofDesign()) {
        first = lfHeader_QX_VirtualID[lfCurrentHeader()];
        second = lfHeader_QXX_VirtualID2[lfCurrentHeader()];
    } else {
        first = dfExpectedVirtualId();
        second = dfExpectedVirtualId2();
    }
    // Types whose id must equal one of the two expected ones. Among them 18, 19, 23 and 27 expect
    // 0 twice for a chip design.
    bool compared = (type >= 12 && type <= 13) || (type >= 17 && type <= 20) || (type >= 22 && type <= 25) ||
                    type == 27 || type == 28;
    // For these types any id passes; the check still fails a lost read and can log the value.
    bool always = type == 3 || (type >= 5 && type <= 11) || (type >= 30 && type <= 35);
    // For a chip design the expected-id lookup has already ended the program on the same types, so
    // this exit serves designs whose ids came from the header.
    if (!compared && !always) utExit("DF1207:  Unknown partType 0x%X", (unsigned)type);
    return dfRunCheck({"virtual Id", DF_REASON_VIRTUAL_PASSED, DF_REASON_VIRTUAL_FAILED, true, false}, post,
                      [=](uint32_t d, uint32_t *value) {
                          uint16_t id = (uint16_t)dfDut_SilSigVirtualID[d];
                          *value = id;
                          return always || id == first || id == second;
                      });
}

bool dfValidateFirmZeb(bool post)
{
    // Returns before any socket is visited, so results and reasons stay as the previous check left
    // them.
    if (dfProgSetting("DisableValidationFirmZeb")) return true;
    uint32_t expected = dfLofDesign() ? lfHeader_QY_FirmZEB[lfCurrentHeader()] : dfExpectedFirmZeb();
    return dfRunCheck({"firmZEB", DF_REASON_FIRM_PASSED, DF_REASON_FIRM_FAILED, true, true}, post,
                      [expected](uint32_t d, uint32_t *value) {
                          *value = dfDut_SilSigFirmZEB[d];
                          return dfDut_SilSigFirmZEB[d] == expected;
                      });
}

bool dfValidateDesignChecksum(bool post)
{
    // Computed once before the visit, so all sockets are compared with the same checksum.
    uint32_t expected = dfLofDesign() ? lfHeader_QU_DesignCheckSum[lfCurrentHeader()] : dbLinkChecksum();
    return dfRunCheck({"Design Checksum", DF_REASON_CHECKSUM_PASSED, DF_REASON_CHECKSUM_FAILED, true, false}, post,
                      [expected](uint32_t d, uint32_t *value) {
                          *value = dfDut_SilSigCheckSum[d];
                          return dfDut_SilSigCheckSum[d] == expected;
                      });
}

bool dfValidateStatus(bool post)
{
    bool firstFamily = dfFamilyBaseType() == 7;
    return dfRunCheck({"Status", DF_REASON_STATUS_PASSED, DF_REASON_STATUS_FAILED, true, false}, post,
                      [firstFamily](uint32_t d, uint32_t *value) {
                          uint32_t code = dfDut_SilSigStatusCode[d];
                          *value = code;
                          // Two conditions hold together: the code is one of the accepted ones,
                          // and it equals the status code kept for this very socket. An accepted
                          // code that differs from the kept one fails.
                          if (dfStatusCodeAccepted(code) && code == dfDut_StatusCode[d]) return true;
                          // The revision is held times 100: 610 gives 6.1 and qualifies, 611 gives
                          // 6.11 and does not. Code 1 must also be the one kept for the socket.
                          return firstFamily && code == 1 && dfDut_SilSigSoftwareRev[d] / 100.0 <= 6.1 &&
                                 dfDut_StatusCode[d] == 1;
                      });
}

// Does not use dfRunCheck: it has no sleep test of its own and no post mode, so a pass overwrites
// the socket's earlier result and reason.
bool dfValidateBlank(uint8_t blankMode)
{
    int32_t debug = dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug");
    bool ok = true;
    dfEachSocketInUse([&](uint32_t p, uint32_t d) {
        // Apart from the checksum, each field is cut to its 8 or 16 low bits, so higher bits
        // cannot make a signature look programmed.
        uint32_t checksum = dfDut_SilSigCheckSum[d], status = dfDut_SilSigStatusCode[d] & 0xFFu;
        uint32_t swRev = dfDut_SilSigSoftwareRev[d] & 0xFFFFu, month = dfDut_SilSigMonth[d] & 0xFFu;
        uint32_t day = dfDut_SilSigDay[d] & 0xFFu, year = dfDut_SilSigYear[d] & 0xFFu;
        uint32_t vendor = dfDut_SilSigProgVenderCode[d] & 0xFFu;
        if (dfSilSigLost(d)) {
            dfDut_Passed[d] = 0;
            dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
            ok = false;
            return;
        }
        bool pass;
        if (blankMode == 1) {
            // Blank means that all seven fields are zero; one nonzero field fails the socket.
            pass = !checksum && !status && !swRev && !month && !day && !year && !vendor;
            dfDut_Reason[d] = pass ? DF_REASON_BLANK_PASSED : DF_REASON_BLANK_FAILED;
        } else {
            // Year and vendor code do not count here. A signature with only a vendor code set
            // therefore fails in this mode and in the blank mode alike.
            pass = checksum || status || swRev || month || day;
            dfDut_Reason[d] = pass ? DF_REASON_PROGRAMMED_PASSED : DF_REASON_PROGRAMMED_FAILED;
        }
        dfDut_Passed[d] = pass ? 1 : 0;
        if (!pass) ok = false;
        if (pass ? (debug & DF_DEBUG_TEXTS) != 0 : debug != 0)
            utLogDebug("Programmer: %d-%c, socket: %d, designCheckSum: 0x%X, statusCode: 0x%X, swRev: %2.2f, "
                       "month: %d, day: %d, year: %d, progVenderCode: 0x%X",
                       (int)dfProg_HwId[p], dfLetter(p), (int)dfDut_Number[d], (unsigned)checksum,
                       (unsigned)status, swRev / 100.0, (int)month, (int)day, (int)year, (unsigned)vendor);
    });
    return ok;
}

/*
** The entries.
*/

/* Every socket's signature, by the design's form. */
static void dfReadDesignSilSig(uint8_t verifyByte)
{
    if (dfLofDesign()) lfReadSilSig(verifyByte);
    else dfReadSilSig(verifyByte, DF_SIG_READ_ALL);
}

uint8_t dfValidate(uint8_t verifyByte, uint8_t blankMode, bool skipBlank, bool postProgramming)
{
    // Leaves before the begin event, so no begin is reported without its end.
    if (dfProgSetting("DisableValidation")) return 1;
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_VALIDATE);
    dfReadDesignSilSig(verifyByte);
    // The && stops at the first check that fails a socket, so a later check cannot replace that
    // reason. Before programming, each passed check overwrites the reason of the one before.
    bool ok = dfValidateAlgoRev(postProgramming) && dfValidateMask(postProgramming) &&
              dfValidateVirtualId(postProgramming) && dfValidateFirmZeb(postProgramming);
    if (ok && postProgramming) ok = dfValidateDesignChecksum(postProgramming) && dfValidateStatus(postProgramming);
    // The outcome is not taken into ok; it reaches the caller only through the sockets' results
    // and reasons.
    if (ok && !skipBlank) dfValidateBlank(blankMode);
    // The return value is the answer to the end event, not ok.
    return (uint8_t)dfReportStatus(DF_STATUS_END | DF_STEP_VALIDATE);
}

/*
** The status-code signature programmed again, one socket at a time, for
** exactly the sleeping sockets that had passed before: their reason 198
** writes the status code 0x80.  The sockets of a programmer that stopped
** answering keep the reason its retirement gave them.
*/
static void dfReprogramFailedSilSig(void)
{
    if (dfLofDesign()) lfProgramErrorCodeSilSig(false, true);
    else dfProgramSilSigPerSocket(true);
}

void dfMarkPostValidationFailures(void)
{
    // Only the programmers are woken here. The loop below still selects by each socket's sleep
    // mark, so dfPostValidate must not wake the sockets until after this call.
    dfWakeSleepingProgrammers();
    bool any = false;
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_IsSleep[d] && dfDut_PrevPassed[d] && !dfProg_NotAnswering[p]) {
                dfDut_Reason[d] = DF_REASON_POST_VALIDATION;
                any = true;
            }
    // With no socket marked there is no signature to write, and the programming step is skipped.
    if (!any) return;
    // With this setting the sockets of a type 12 part keep reason 198, but their signature is not
    // written again.
    if (dfPartBaseType() == 12 && dfProgSetting("DisableB30SilSig")) return;
    dfReprogramFailedSilSig();
}

uint8_t dfPostValidate(uint8_t verifyByte, uint8_t postProgramming)
{
    dfReportStatus(DF_STATUS_BEGIN | DF_STEP_POST_VALIDATE);
    dfReadDesignSilSig(verifyByte);
    // Puts sockets that have already failed to sleep first; the four checks skip sleeping sockets,
    // so the earlier reasons survive.
    dfSleepFailedDuts();
    bool post = postProgramming != 0;
    // All four skip sleeping sockets, which the loop depends on. The algorithm revision and the
    // mask are not checked again here.
    bool (*const checks[])(bool) = {dfValidateVirtualId, dfValidateFirmZeb, dfValidateDesignChecksum,
                                    dfValidateStatus};
    for (bool (*check)(bool) : checks) {
        // Unlike dfValidate, a failure does not end the sequence; the remaining checks go on with
        // the sockets still awake.
        if (!check(post)) dfNotifyResults();
        // Runs after each check so that a socket that has just failed keeps that reason instead of
        // being judged again by the next check.
        dfSleepFailedDuts();
    }
    dfMarkPostValidationFailures();
    dfFailSleepingDuts();
    /* a socket whose read was not whole ends with that reason, its status code marked failed as well */
    for (uint32_t p = dfFirstProgrammer(); p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            if (dfDut_InUse[d] && dfSilSigLost(d)) {
                // Has to follow dfMarkPostValidationFailures, which gives 198 to any sleeping
                // socket that had passed before, including one whose read was lost.
                dfDut_Passed[d] = 0;
                dfDut_Reason[d] = DF_REASON_RESULTS_LOST;
            }
    // Waking comes last because the marking and failing steps above work on the sleep marks.
    dfWakeSleepingProgrammers();
    dfWakeDuts();
    return (uint8_t)dfReportStatus(DF_STATUS_END | DF_STEP_POST_VALIDATE);
}
