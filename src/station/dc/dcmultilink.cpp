/*
** dcmultilink.cpp -- the document's multi-link check and link-group
** report over the design's list of links to program.
**
** A link whose NumMultiBit is m > 0 heads a group of itself and the m
** links after it; its partners have NumMultiBit 0.  Every walk stops at the
** end of the list: a group whose partners would run past it is reported as
** incomplete (DC0206).
*/
#include <cstring>
#include <vector>

#include "db/dbclasses.h"
#include "db/dblink.h"
#include "db/dboptions.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dc/dcdoc.h"
#include "hooks/hooks.h"
#include "sq/sqclassify.h"

// Checks that the groups in the design's list of links to program are complete and of one type,
// and logs how many links of each class follow one another. CheckMultiLinks walks from head to
// head, sorts each group's links into tie, express or other, and hands the flags to
// CheckMultiLinkTypes; its findings go through ReportLinkCheckError. ReportLinkGroupCounts walks
// the same list link by link and feeds four LinkRunCounter objects. Settings of the programmer
// section switch the separate checks and the report off, and both walks show progress through the
// hooks.
static const char *dcProgSection(void) { return dbToolTable[DB_TOOL_PROGRAMMER]; }
static bool dcProgFlag(const char *key) { return utIniGetBool(dcProgSection(), key, false); }

// Without a design this is db0Link, which the walks take as an empty list.
static uint32_t dcFirstProgLink(void)
{
    return dbtDesignExists(dbDesign) ? dbfDesignProgLink(dbDesign) : db0Link;
}

/* The link k places after the link, none past the end of the list. */
static uint32_t dcLinkAfter(uint32_t link, uint32_t k)
{
    while (k-- > 0 && link != db0Link) link = dbnDesignProgLink(link);
    return link;
}

/* Classes of the check: 0 tie, 1 express, 2 other. */
enum { DC_TIE = 0, DC_EXPRESS = 1, DC_OTHER = 2 };
// The supply test comes first, so a link that both tests accept is a tie and each link has exactly
// one class.
static int dcCheckClass(uint32_t link)
{
    if (sqLinkIsSupplyLink(link)) return DC_TIE;
    if (sqLinkIsExpressLink(link)) return DC_EXPRESS;
    return DC_OTHER;
}

static void dcCloseProgress(void)
{
    hkSetProgressPos(0);
    hkSetProgressRange(0);
    hkProgressDone();
    hkProgressEnd();
}

// The setting "Log linkCheckError" turns the error into a log line, after which the caller carries
// on with the next check. The finished text is passed through "%s", so a percent sign in a link
// name is not read as a format.
void CdcDoc::ReportLinkCheckError(const char *format, ...)
{
    char text[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    utVsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (dcProgFlag("Log linkCheckError"))
        utLogPrintf("; %s\n", text);
    else
        utError("%s", text);
}

uint32_t CdcDoc::CountLinkGroups(void)
{
    uint32_t groups = 0;
    for (uint32_t link = dcFirstProgLink(); link != db0Link;) {
        groups++;
        // Steps over the head and its partners: with NumMultiBit 2 it moves 3 places on, and a
        // single link moves 1.
        link = dcLinkAfter(link, 1u + dbgLinkNumMultiBit(link));
    }
    return groups;
}

// flags holds m + 1 entries for one class, with the head's at 0. A partner matches when its entry
// equals the head's, so a group wholly outside the class passes as well.
bool CdcDoc::CheckMultiLinkTypes(uint32_t head, const uint8_t *flags)
{
    uint32_t m = dbgLinkNumMultiBit(head);
    for (uint32_t k = 1; k <= m; k++) {
        uint32_t partner = dcLinkAfter(head, k);
        if (partner == db0Link) break; /* the list ended: nothing there to compare */
        if (flags[k] == flags[0]) continue;
        /* the head's name is copied: the link names share one buffer */
        std::string headName = dbgLinkName(head);
        ReportLinkCheckError("DC0205:  multi link group types with link %s multi %d (link ref %d).\n"
                             "Partner link %s (link ref %d) type does not match.",
                             headName.c_str(), (int)m, (int)head, dbgLinkName(partner), (int)partner);
        return false;
    }
    return true;
}

bool CdcDoc::CheckMultiLinks(void)
{
    if (dcProgFlag("Disable MultiLinkCheck")) return true;
    // Without a part the family is 0, which does not skip the check; families 2 to 7 pass
    // unchecked.
    uint32_t family = dbtPartExists(dbPart) ? dbgPartFamilyType(dbPart) : 0;
    if (family >= 2 && family <= 7) return true;

    bool ok = utProtect(UT_FILE, (uint16_t)__LINE__, [&] {
        uint32_t groups = CountLinkGroups();
        hkProgressBegin();
        hkProgressText("Checking multi link...");
        hkSetProgressRange(groups);
        hkSetProgressPos(0);
        uint32_t typeErrors = 0, groupErrors = 0, expressErrors = 0, done = 0;
        bool allGood = true;
        bool sameType = !dcProgFlag("Disable SameLinkTypeCheck");
        bool multiGroup = !dcProgFlag("Disable MultiGroupCheck");
        bool singleExpress = !dcProgFlag("Disable SingleExpressLinkCheck");
        for (uint32_t head = dcFirstProgLink(); head != db0Link;) {
            uint32_t m = dbgLinkNumMultiBit(head);
            // The entries start as class other, and places the walk below does not reach keep that
            // value.
            std::vector<uint8_t> tie(m + 1, 0), express(m + 1, 0), other(m + 1, 1);
            uint32_t link = head, n = 0;
            for (uint32_t k = 0; k <= m && link != db0Link; k++) {
                // A partner must have NumMultiBit 0, so a nonzero one is the head of another group
                // and ends this one early. The head itself, at k 0, is exempt.
                if (k > 0 && dbgLinkNumMultiBit(link) != 0) break;
                int cls = dcCheckClass(link);
                tie[k] = cls == DC_TIE;
                express[k] = cls == DC_EXPRESS;
                other[k] = cls == DC_OTHER;
                link = dbnDesignProgLink(link);
                n++;
            }
            if (sameType) {
                // One odd partner differs in two of the three classes, for example tie and
                // express; stopping at the first keeps it to one report and one count per group.
                for (const std::vector<uint8_t> *flags : {&tie, &express, &other})
                    if (!CheckMultiLinkTypes(head, flags->data())) {
                        typeErrors++;
                        allGood = false;
                        break;
                    }
            }
            // n counts the head too. A head with m = 3 followed by one partner and then another
            // head gives n = 2, and 1 is not 3.
            if (multiGroup && n - 1 != m) {
                groupErrors++;
                allGood = false;
                std::string headName = dbgLinkName(head);
                if (link == db0Link)
                    ReportLinkCheckError("DC0206:  multi link group at link %s multi %d (link ref %d).\n"
                                         "The list of links ended before the group was complete.",
                                         headName.c_str(), (int)m, (int)head);
                else
                    ReportLinkCheckError("DC0206:  multi link group at link %s multi %d (link ref %d).\n"
                                         "Found another multi link group link %s multi %d (link ref %d)\n"
                                         "before the first group was complete.",
                                         headName.c_str(), (int)m, (int)head, dbgLinkName(link),
                                         (int)dbgLinkNumMultiBit(link), (int)link);
            }
            // Only the head is tested here; an express link on its own, with m = 0, is allowed.
            if (singleExpress && m != 0 && sqLinkIsExpressLink(head)) {
                expressErrors++;
                allGood = false;
                ReportLinkCheckError("DC0207:  express link %s multi %d (link ref %d).\n"
                                     "This link cannot be programmed as multi link.",
                                     dbgLinkName(head), (int)m, (int)head);
            }
            // link stands on the first link not taken into this group, so a head that cut the
            // group short is checked next as a group of its own. The head is always taken, so the
            // walk moves on each time.
            head = link;
            if (hkCheckAbort()) utError("Aborted by user!");
            hkSetProgressPos(++done);
        }
        if (!allGood) {
            utLogDebug(" ");
            utLogDebug("Num of MultiGroupType errors        :  %d", (int)typeErrors);
            utLogDebug("Num of MultiGroupCheck errors       :  %d", (int)groupErrors);
            utLogDebug("Num of SingleExpressLinkCheckerrors :  %d", (int)expressErrors);
            utError("DC0208:  Error(s) in chip file.  See log file for details.");
        }
        dcCloseProgress();
    });
    // The block closes the progress itself when it runs to its end; this covers the case where
    // utProtect answers false.
    if (!ok) dcCloseProgress();
    return ok;
}

// Call once per link, after SetCurrent(1) if the link belongs to this class. For 1, 1, 0 the third
// call logs a run of 2, adds it to the total and starts again from 0. m_current is cleared each
// time, so a class not set counts as absent.
void LinkRunCounter::Step(void)
{
    if (m_current) {
        m_runCount++;
    } else if (m_previous) {
        utLogDebug("%s:  %lu", m_name.c_str(), (unsigned long)m_runCount);
        m_total += m_runCount;
        m_runCount = 0;
    }
    m_previous = m_current;
    m_current = 0;
}

void CdcDoc::ReportLinkGroupCounts(void)
{
    if (dbqOptIntVal(DB_TOOL_PROGRAMMER, "Debug") == 0 || dcProgFlag("Disable ReportLinkCounts")) return;
    LinkRunCounter counters[4];
    counters[0].SetName("Tie      ");
    counters[1].SetName("Express  ");
    counters[2].SetName("Critical ");
    counters[3].SetName("Other    ");
    hkProgressBegin();
    hkProgressText("Reporting link groups counts...");
    hkSetProgressRange(CountLinkGroups());
    hkSetProgressPos(0);
    if (dcFirstProgLink() == db0Link) utError("No links in the design.");
    uint32_t done = 0;
    for (uint32_t link = dcFirstProgLink(); link != db0Link; link = dbnDesignProgLink(link)) {
        // The first test that holds decides, so a critical link that is also express counts as
        // express.
        int cls = sqLinkIsSupplyLink(link) ? 0 : sqLinkIsExpressLink(link) ? 1 : dbgLinkCritical(link) ? 2 : 3;
        counters[cls].SetCurrent(1);
        // All four step on each link, because a run ends only when its counter sees a link of
        // another class.
        for (LinkRunCounter &c : counters) c.Step();
        hkSetProgressPos(++done);
    }
    utLogDebug(" ");
    utLogDebug(" ");
    utLogDebug("----------------------------------------------");
    utLogDebug("Total counts");
    for (LinkRunCounter &c : counters) utLogDebug("%s:  %lu", c.GetName().c_str(), (unsigned long)c.GetTotal());
    dcCloseProgress();
}
