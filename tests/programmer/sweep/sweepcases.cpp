/*
** sweepcases.cpp -- the fault sweep's cases (sweepcases.h): the tables of
** the exchanges, the faults' names and their simulated form, the operator's
** Stop of a case, and the cases of one start made from its clean run.
*/
#include "sweepcases.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "df/dfcomm.h"
#include "df/dfdo.h"
#include "df/dfevents.h"
#include "df/dfflow.h"
#include "df/dfrecords.h"
#include "df/dfsetup.h"
#include "flowgangfixture.h"

/*
** The exchanges that carry no check at all: a legal answer there in place
** of the true one is what the device could have answered, so no host can
** tell it; the false passes and wrong values it makes are excused (and
** counted).  Only the legal=XX faults are excused; every byte (anyByte)
** where the reply is a number no other byte bounds.  Operation by the
** start of its name; position range inclusive.
*/
static const SweepUnchecked sweepUnchecked[] = {
    {"", 0xC9, 0, 0, true,
     "a read-back answer is one byte per socket, 5 conducts and every other byte does not: one position read "
     "the other way is another device's answer, and nothing in the run repeats or sums it (a link run's verdict "
     "byte at 0xC9 passes only at 8, so a wrong byte there fails its socket and leaves nothing to excuse)"},
    {"", 0x21, 0, 0, false,
     "a skip-to answer's first byte is the link's verdict (5 conducts, 18 open); the other way is another "
     "device's answer"},
    {"", 0xC8, 1, 4 * 32, false,
     "a status word is the socket's verdict with no check of its own: 1 for 0 (or 0 for 1) is the other verdict"},
    {"", 0x16, 0, 8 * 32, true,
     "an Icc reading is a 16-bit count with no check: any other count is another device's current"},
    {"", 0xBF, 0, 0, false, "the plain Icc pass's closing acknowledge carries no verdict byte but the reading"},
    {"", 0xC6, 0, 0, true,
     "the hardware revision is a number the programmer gives once, at the head of its revisions; no other reply "
     "repeats or bounds it"},
};


/* The gang's identities as the connect shows them: the count connected, each programmer's tuple. */
void sweepIdentities(SweepOutcome &out)
{
    uint32_t info = dfCurrentInfo();
    out.gangShown = true;
    out.gangCount = dfInfo_NumProgsConnected[info];
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        out.gangIds.insert({(double)dfProg_HwId[p], (double)dfProg_HwRevNo[p], (double)dfProg_AdapterId[p],
                            (double)dfProg_NumDuts[p], (double)dfProg_EeRevNo[p]});
}

/*
** Whether the gang a run shows is the gang as it stands: the clean run's,
** or, where the fault pulled a programmer from the line, the clean run's
** without that programmer (it is gone; a connect that no longer finds it
** shows the truth).
*/
bool sweepGangAsFound(const SweepOutcome &clean, const SweepOutcome &run)
{
    if (run.gangCount == clean.gangCount && run.gangIds == clean.gangIds) return true;
    if (run.pulledHwId < 0) return false;
    std::multiset<std::vector<double>> left;
    for (const std::vector<double> &ids : clean.gangIds)
        if (ids.empty() || ids[0] != (double)run.pulledHwId) left.insert(ids);
    double gone = (double)(clean.gangIds.size() - left.size());
    return gone > 0 && run.gangCount == clean.gangCount - gone && run.gangIds == left;
}

/* The other legal answers of a reply that gave b at a point that gave the bytes seen. */
std::vector<uint8_t> sweepLegalValues(const std::vector<uint8_t> &seen, uint8_t b)
{
    std::vector<uint8_t> out;
    auto add = [&](uint8_t v) {
        if (v != b && v != (uint8_t)(b ^ 0x5A) && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
    };
    for (uint8_t v : seen) add(v);
    if (b == 0) {
        add(1);
        add(5);
    } else if (b == 1 || b == 5) {
        add(0);
    }
    add((uint8_t)(b + 1));
    return out;
}

/*
** Answers a reply may legally give that a clean run need not show: the
** last size byte of a download is taken (0xB4) or refused (0x0A, which
** ends a read-back run or an Icc pass).
*/
struct SweepLegal {
    uint8_t command;
    uint32_t position;
    std::vector<uint8_t> answers;
};
static const SweepLegal sweepLegalAnswers[] = {
    {0x00, 3, {0xB4, 0x0A}},
};

/*
** Exchanges whose replies feed a verdict or a value even where a clean
** run gives one byte there (a status word of 1 on every socket): the
** sample faults them with the exchanges whose bytes vary and those with
** legal answers above.
*/
struct SweepVerdictExchange {
    uint8_t command;
    const char *what;
};
static const SweepVerdictExchange sweepVerdictExchanges[] = {
    {0xC8, "status words"},     {0xC9, "read-back and program results"}, {0x21, "skip-to answers"},
    {0x16, "Icc readings"},     {0xDC, "diagnostic block"},              {0xC6, "revisions and adapter"},
    {0xE6, "power-on status"},  {0xC5, "probe"},                         {0xDA, "range probe"},
    {0xD2, "hardware id write"}, {0xC2, "EEPROM write statuses"},         {0xE1, "algorithm write statuses"},
};

bool sweepVerdictExchange(uint8_t command)
{
    for (const SweepVerdictExchange &v : sweepVerdictExchanges)
        if (v.command == command) return true;
    return false;
}

/* The legal answers of the table at a point. */
std::vector<uint8_t> sweepTableAnswers(const gsReplyPoint &pt)
{
    for (const SweepLegal &l : sweepLegalAnswers)
        if (l.command == pt.command && l.position == pt.position) return l.answers;
    return {};
}

/* The distinct bytes of a point, in the order first given. */
std::vector<uint8_t> sweepDistinct(const gsReplyPoint &pt)
{
    bool seen[256] = {};
    std::vector<uint8_t> out;
    for (uint8_t b : pt.bytes)
        if (!seen[b]) {
            seen[b] = true;
            out.push_back(b);
        }
    return out;
}

const char *sweepKindName(SweepKind k)
{
    static const char *const names[] = {"no-reply",    "wrong-byte", "legal",  "late-next", "late-inside",
                                        "late-past",   "stray",      "pulled", "restart"};
    return names[k];
}

/* The fault's name: "cmd C9 pos 0 occ 12 hw 4661 legal=05". */
std::string sweepFaultName(const SweepFault &f)
{
    char text[96];
    if (f.kind == SWEEP_WRONG || f.kind == SWEEP_LEGAL)
        snprintf(text, sizeof text, "cmd %02X pos %u occ %u hw %d %s=%02X", f.point.command, f.point.position,
                 f.occurrence, f.point.hwId, sweepKindName(f.kind), f.value);
    else
        snprintf(text, sizeof text, "cmd %02X pos %u occ %u hw %d %s", f.point.command, f.point.position,
                 f.occurrence, f.point.hwId, sweepKindName(f.kind));
    return text;
}

/* The simulated gang's fault for one of the sweep's. */
gsFault sweepSimFault(const SweepFault &f)
{
    gsFault g;
    g.command = f.point.command;
    g.position = f.point.position;
    g.hwId = f.point.hwId;
    g.skip = f.occurrence;
    switch (f.kind) {
    case SWEEP_NO_REPLY: g.kind = gsFaultNoReply; break;
    case SWEEP_WRONG:
    case SWEEP_LEGAL:
        g.kind = gsFaultWrongByte;
        g.value = f.value;
        break;
    case SWEEP_LATE_NEXT: g.kind = gsFaultLateByte; break;
    case SWEEP_LATE_INSIDE:
        g.kind = gsFaultLateByte;
        g.delayMs = SWEEP_TIMEOUT_MS * 3 / 4;
        break;
    case SWEEP_LATE_PAST:
        g.kind = gsFaultLateByte;
        g.delayMs = SWEEP_TIMEOUT_MS * 3 / 2;
        break;
    case SWEEP_STRAY:
        g.kind = gsFaultStrayByte;
        g.value = f.value;
        break;
    case SWEEP_PULLED: g.kind = gsFaultPulled; break;
    case SWEEP_RESTART: g.kind = gsFaultRestart; break;
    }
    return g;
}

/* Whether the table excuses a fault of this operation: a legal answer (any byte where the table says so). */
const SweepUnchecked *sweepExcuse(const char *op, const SweepFault &f)
{
    if (f.kind != SWEEP_LEGAL && f.kind != SWEEP_WRONG) return nullptr;
    for (const SweepUnchecked &u : sweepUnchecked) {
        if (strncmp(op, u.op, strlen(u.op)) != 0 || u.command != f.point.command) continue;
        if (f.point.position < u.first || f.point.position > u.last) continue;
        if (f.kind == SWEEP_LEGAL || u.anyByte) return &u;
    }
    return nullptr;
}

SweepStop sweepStop;

/* The items each socket's device holds, programmer by programmer. */
std::vector<size_t> sweepItemsHeld(gsSim *sim, uint32_t programmers)
{
    std::vector<size_t> held;
    for (uint32_t i = 0; sim && i < programmers; i++)
        for (const auto &items : gsGetProgrammer(sim, i).antifuses) held.push_back(items.size());
    return held;
}

uint32_t sweepEvent(uint32_t event, uint32_t n)
{
    if (event == DF_EVENT_CANCEL) {
        if (sweepStop.atQuery >= 0 && (int32_t)sweepStop.queries == sweepStop.atQuery) flowOperator.stopped = true;
        sweepStop.queries++;
        sweepStop.querySteps.push_back(sweepStop.begun.empty() ? 0 : sweepStop.begun.back());
    }
    if (event == DF_EVENT_STATUS) {
        uint32_t word = dfInfo_UpdateCommand[dfCurrentInfo()];
        if ((word & 0xF0000000u) == DF_STATUS_BEGIN) sweepStop.begun.push_back(word & 0xFFFFu);
    }
    uint32_t answer = flowEvent(event, n);
    if (flowOperator.stopped && !sweepStop.pressed) {
        sweepStop.pressed = true;
        sweepStop.when = std::chrono::steady_clock::now();
        sweepStop.heldAtStop = sweepItemsHeld(sweepStop.sim, sweepStop.programmers);
        for (uint32_t i = 0; sweepStop.silentHwId >= 0 && i < sweepStop.programmers; i++)
            if (gsGetProgrammer(sweepStop.sim, i).hwId == sweepStop.silentHwId) {
                gsPullProgrammer(sweepStop.sim, i);
                sweepStop.silenced = true;
            }
    }
    return answer;
}

/* Every socket's counters, summed. */
uint64_t sweepCounters(void)
{
    uint64_t sum = 0;
    uint32_t info = dfCurrentInfo();
    if (info == DF_NONE) return 0;
    for (uint32_t p = dfInfo_fProg[info]; p != DF_NONE; p = dfProg_nInfoProg[p])
        for (uint32_t d = dfProg_fDut[p]; d != DF_NONE; d = dfDut_nProgDut[d])
            sum += (uint64_t)dfDut_NumPartsPassed[d] + dfDut_NumPartsFailed[d] + dfDut_NumPartsTestPassed[d] +
                   dfDut_NumPartsTestFailed[d];
    return sum;
}

static uint32_t sweepQuestions; /* the questions of the run answered so far */

void sweepAnswerQuestions(gsSim *sim, const SweepGang &g)
{
    sweepQuestions = 0;
    flowOperator.questionAnswer = 1;
    flowOperator.onQuestion = [sim, &g](uint32_t step) {
        /* the operator sees the count of programmers found and says whether it is the gang's */
        if (step == SWEEP_QUESTION_COUNT)
            flowOperator.questionAnswer = dfInfo_NumProgsConnected[dfCurrentInfo()] == g.gang.size() ? 1 : 0;
        else
            flowOperator.questionAnswer = ++sweepQuestions > 3 ? 0 : 1;
        /* the operator empties the sockets when asked to, and fills them when asked to */
        for (uint32_t p = 0; p < g.gang.size(); p++)
            for (uint8_t k = 1; k <= g.gang[p].sockets; k++) {
                if (step == DF_QUESTION_EMPTY) gsRemoveDevice(sim, p, k);
                if (step == DF_STEP_INSERTION) gsInsertDevice(sim, p, k);
            }
    };
}

void sweepFindAgain(gsSim *sim, const SweepGang &g)
{
    dfCloseComPort();
    for (uint32_t p = 0; p < g.gang.size(); p++) gsRestart(sim, p);
    gangFreshSearch();
    dfDoCommand(DF_DO_FIND, 0, 0, 0);
    for (uint32_t p = 0; p < g.gang.size(); p++)
        for (uint8_t k = 1; k <= g.gang[p].sockets; k++) gsInsertDevice(sim, p, k);
}

/*
** The occurrences of a point the whole run takes: of an exchange that
** feeds a verdict or a value every one up to SWEEP_OCCURRENCES and the
** last of each byte given; of an acknowledge its first and its last.
** Those marked full take every fault kind, the others no reply and
** the wrong byte.
*/
std::vector<std::pair<uint32_t, bool>> sweepOccurrencesOf(const gsReplyPoint &pt, bool informative)
{
    std::map<uint32_t, bool> out;
    if (pt.count == 0) return {};
    if (informative)
        for (uint32_t n = 0; n < pt.count && n < SWEEP_OCCURRENCES; n++) out[n] = false;
    std::map<uint8_t, uint32_t> last;
    for (uint32_t n = 0; n < pt.bytes.size(); n++) last[pt.bytes[n]] = n;
    for (const auto &[b, n] : last) out[n] = true;
    out[0] = true;
    out[pt.count - 1] = true;
    return {out.begin(), out.end()};
}

/* The points of the clean trace the run takes: of each exchange the first SWEEP_STREAM_REPLIES positions and its last. */
std::vector<gsReplyPoint> sweepPointsOf(const SweepOutcome &clean)
{
    std::vector<gsReplyPoint> out;
    for (const gsReplyPoint &pt : clean.points) {
        bool last = true;
        for (const gsReplyPoint &q : clean.points)
            if (q.command == pt.command && q.hwId == pt.hwId && q.position > pt.position) last = false;
        if (pt.position < SWEEP_STREAM_REPLIES || last) out.push_back(pt);
    }
    return out;
}

/*
** A position's role in its exchange, the exchange kind with its command:
** the byte of a socket's status words (of four), of an Icc reading's
** words (of two) or of a diagnostic block's words (of 22); else the
** position, past the eighth one role.
*/
uint32_t sweepRoleOf(const gsReplyPoint &pt)
{
    switch (pt.command) {
    case 0xC8: return pt.position == 0 ? 1000 : (pt.position - 1) % 4;
    case 0x16: return pt.position % 2;
    case 0xDC: return pt.position == 0 ? 1000 : (pt.position - 1) % 22;
    default: return std::min<uint32_t>(pt.position, 8);
    }
}

/*
** The sample's single faults.  Of each exchange kind that feeds a
** verdict or a value (its command in sweepVerdictExchanges, its bytes
** varying, or legal answers in sweepLegalAnswers), on the last
** programmer that replied there (the bad devices sit on it): no reply
** at the last reply of its rarest byte and of its most common byte
** other than 0 (a lost answer read as 0 shows only where the device
** said more); a wrong byte at the last reply of its rarest byte; the
** table's legal answers there.  A start one fact off takes
** only the wrong byte of the verdict exchanges.
*/
std::vector<SweepFault> sweepSampleSinglesOf(const std::vector<gsReplyPoint> &points, bool oneFactOff)
{
    std::map<std::pair<uint8_t, uint32_t>, std::vector<const gsReplyPoint *>> kinds;
    for (const gsReplyPoint &pt : points) kinds[{pt.command, sweepRoleOf(pt)}].push_back(&pt);
    std::vector<SweepFault> out;
    for (const auto &[kind, list] : kinds) {
        int32_t hw = -1;
        std::map<uint8_t, uint32_t> replies; /* each byte of the kind: how many replies gave it */
        for (const gsReplyPoint *pt : list) {
            hw = std::max(hw, pt->hwId);
            for (uint8_t b : pt->bytes) replies[b]++;
        }
        std::vector<uint8_t> table;
        for (const gsReplyPoint *pt : list)
            if (table.empty()) table = sweepTableAnswers(*pt);
        bool verdict = sweepVerdictExchange(kind.first);
        if (!verdict && (oneFactOff || (replies.size() < 2 && table.empty()))) continue;
        /* the last reply giving each byte, on that programmer: the point of the highest position */
        std::map<uint8_t, std::pair<const gsReplyPoint *, uint32_t>> last;
        for (const gsReplyPoint *pt : list) {
            if (pt->hwId != hw) continue;
            for (uint32_t n = 0; n < pt->bytes.size(); n++) {
                auto it = last.find(pt->bytes[n]);
                if (it == last.end() || pt->position >= it->second.first->position) last[pt->bytes[n]] = {pt, n};
            }
        }
        if (last.empty()) continue;
        uint8_t rarest = last.begin()->first, common = 0;
        for (const auto &[b, at] : last) {
            if (replies[b] < replies[rarest]) rarest = b;
            if (b != 0 && (common == 0 || replies[b] > replies[common])) common = b;
        }
        int other = -1; /* the most common byte but the rarest, 0 among them */
        for (const auto &[b, n] : replies)
            if (b != rarest && (other < 0 || n > replies[(uint8_t)other])) other = b;
        auto add = [&](uint8_t b, SweepKind k, uint8_t value) {
            gsReplyPoint key = *last[b].first;
            key.bytes.clear();
            out.push_back({key, last[b].second, k, value});
        };
        if (!oneFactOff) {
            add(rarest, SWEEP_NO_REPLY, rarest);
            if (common != 0 && common != rarest) add(common, SWEEP_NO_REPLY, common);
        }
        add(rarest, SWEEP_WRONG, (uint8_t)(rarest ^ 0x5A));
        /* a stray byte of the common answer just before the rarest (a bad device's): read in its place, the
           true answer is left over, and only that left-over tells the read was shifted */
        if (oneFactOff && verdict && other >= 0) add(rarest, SWEEP_STRAY, (uint8_t)other);
        if (!oneFactOff)
            for (uint8_t v : table)
                if (v != rarest) add(rarest, SWEEP_LEGAL, v);
    }
    return out;
}

/* The single faults of the whole run at one occurrence: no reply and the wrong byte, every kind where full. */
std::vector<SweepFault> sweepFaultsAt(const gsReplyPoint &pt, uint32_t occurrence, const std::vector<uint8_t> &seen,
                                      bool full)
{
    std::vector<SweepFault> out;
    uint8_t b = occurrence < pt.bytes.size() ? pt.bytes[occurrence] : pt.byte;
    gsReplyPoint key = pt;
    key.bytes.clear();
    auto add = [&](SweepKind k, uint8_t v) { out.push_back({key, occurrence, k, v}); };
    add(SWEEP_NO_REPLY, b);
    add(SWEEP_WRONG, (uint8_t)(b ^ 0x5A));
    if (!full) return out;
    for (uint8_t v : sweepLegalValues(seen, b)) add(SWEEP_LEGAL, v);
    for (SweepKind k : {SWEEP_LATE_NEXT, SWEEP_LATE_INSIDE, SWEEP_LATE_PAST, SWEEP_STRAY}) add(k, b);
    if (pt.hwId >= 0) {
        add(SWEEP_PULLED, b);
        add(SWEEP_RESTART, b);
    }
    return out;
}

/* The cases of one start on one gang, from its clean run. */
std::vector<SweepCase> sweepCasesOf(const std::string &base, const SweepOutcome &clean, bool oneFactOff, bool stoppable,
                                    bool whole)
{
    std::vector<SweepCase> cases;
    std::vector<gsReplyPoint> points = sweepPointsOf(clean);
    std::vector<SweepFault> singles;
    if (whole) {
        for (const gsReplyPoint &pt : points) {
            std::vector<uint8_t> seen = sweepDistinct(pt);
            /* the same kind on the other programmers gives its bytes too */
            for (const gsReplyPoint &q : points)
                if (q.command == pt.command && q.position == pt.position)
                    for (uint8_t v : sweepDistinct(q))
                        if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
            bool varies = seen.size() > 1;
            std::vector<uint8_t> table = sweepTableAnswers(pt);
            for (uint8_t v : table)
                if (std::find(seen.begin(), seen.end(), v) == seen.end()) seen.push_back(v);
            bool informative = sweepVerdictExchange(pt.command) || varies || !table.empty();
            for (const auto &[n, full] : sweepOccurrencesOf(pt, informative))
                for (const SweepFault &f : sweepFaultsAt(pt, n, seen, full)) singles.push_back(f);
        }
    } else {
        singles = sweepSampleSinglesOf(points, oneFactOff);
        /* a restart where the last programmer gives its last reply of the run's first verdict exchange */
        for (size_t k = 0; k < singles.size() && !oneFactOff; k++)
            if (singles[k].point.hwId >= 0) {
                SweepFault r = singles[k];
                r.kind = SWEEP_RESTART;
                singles.push_back(r);
                break;
            }
    }
    for (const SweepFault &f : singles) cases.push_back({base + " " + sweepFaultName(f), {f}});
    /* pairs: two occurrences of one exchange, and two exchanges, spread over the single faults */
    std::vector<SweepFault> pairable;
    for (const SweepFault &f : singles)
        if (f.kind == SWEEP_NO_REPLY || f.kind == SWEEP_WRONG || f.kind == SWEEP_LEGAL) pairable.push_back(f);
    if (!whole && oneFactOff) return cases; /* a start one fact off: its verdict exchanges in the sample */
    size_t pairs = std::min<size_t>(pairable.size(), whole ? SWEEP_WHOLE_PAIRS : 2);
    for (size_t k = 0; k < pairs; k++) {
        const SweepFault &a = pairable[(k * 7919) % pairable.size()];
        const SweepFault *b = nullptr;
        for (size_t j = 1; j < pairable.size() && !b; j++) {
            const SweepFault &q = pairable[((k * 7919) % pairable.size() + j * (k % 2 ? 1 : 13)) % pairable.size()];
            bool sameExchange = q.point.command == a.point.command;
            if ((k % 2 == 0) == sameExchange && !(q.point.position == a.point.position && q.occurrence == a.occurrence &&
                                                  q.point.hwId == a.point.hwId))
                b = &q;
        }
        if (b) cases.push_back({base + " " + sweepFaultName(a) + " + " + sweepFaultName(*b), {a, *b}});
    }
    if (!stoppable) return cases;
    /* Stop at each step's begin, and at cancel queries of the run */
    std::vector<uint32_t> steps;
    for (uint32_t s : clean.beginSteps)
        if (std::find(steps.begin(), steps.end(), s) == steps.end()) steps.push_back(s);
    if (!whole && steps.size() > SWEEP_SAMPLE_QUERIES) {
        std::vector<uint32_t> spread;
        for (uint32_t k = 0; k < SWEEP_SAMPLE_QUERIES; k++)
            spread.push_back(steps[(2 * k + 1) * steps.size() / (2 * SWEEP_SAMPLE_QUERIES)]);
        steps = spread;
    }
    for (uint32_t s : steps) {
        SweepCase c{base + " stop-at-step " + std::to_string(s), {}};
        c.stopStep = (int32_t)s;
        cases.push_back(c);
    }
    uint32_t q = clean.cancelQueries;
    std::vector<uint32_t> queries;
    uint32_t spread = whole ? SWEEP_WHOLE_QUERIES : SWEEP_SAMPLE_QUERIES;
    if (q <= spread && whole)
        for (uint32_t k = 0; k < q; k++) queries.push_back(k);
    else
        for (uint32_t k = 0; k < spread && q > 0; k++) queries.push_back((2 * k + 1) * q / (2 * spread));
    if (whole && q > spread) queries.push_back(q - 1);
    /* and the third cancel query of the step that asks most (an item of its run in hand), and of the link
       programming */
    std::map<uint32_t, uint32_t> asked;
    for (uint32_t st : clean.querySteps) asked[st]++;
    uint32_t busiest = 0, most = 0;
    for (const auto &[st, count] : asked)
        if (count > most) busiest = st, most = count;
    for (uint32_t st : {busiest, (uint32_t)DF_STEP_PROGRAM})
        for (uint32_t k = 0, seen = 0; !whole && most > 2 && k < clean.querySteps.size(); k++)
            if (clean.querySteps[k] == st && ++seen == 3) {
                if (std::find(queries.begin(), queries.end(), k) == queries.end()) queries.push_back(k);
                break;
            }
    for (uint32_t k : queries) {
        SweepCase c{base + " stop-at-query " + std::to_string(k), {}};
        c.stopQuery = (int32_t)k;
        cases.push_back(c);
    }
    /* the link programming's third cancel query again, the last programmer silent as Stop is pressed: it misses
       the close of the link run and comes back inside it, so the next operation must take it out of that run
       (or refuse to go on) before anything is programmed or judged */
    int32_t silent = clean.hwId.empty() ? -1 : clean.hwId.back();
    for (uint32_t k = 0, seen = 0; silent >= 0 && k < clean.querySteps.size(); k++)
        if (clean.querySteps[k] == DF_STEP_PROGRAM && ++seen == 3) {
            SweepCase c{base + " stop-at-query " + std::to_string(k) + " silent hw " + std::to_string(silent), {}};
            c.stopQuery = (int32_t)k;
            c.silentAtStop = silent;
            cases.push_back(c);
            break;
        }
    return cases;
}
