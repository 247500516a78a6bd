/*
** gsheld.cpp -- programmers left inside a run (gsheld.h).
*/
#include "gsheld.h"

#include <algorithm>

#include "gsinternal.h"

#define GS_ACK 0xAA
#define GS_REFUSED 0xFE     /* the answer of a programmer in a run to a command outside it */
#define GS_CMD_QUIT 0xCB    /* leave a link run: the gang id follows */
#define GS_CMD_SYNC_END 0xCA
#define GS_CMD_SIG_END 0xCC
#define GS_CMD_BLANK 0xB3
#define GS_CMD_VERIFY 0xBE
#define GS_CMD_JTAG_ICC 0xE2

/* The chain's addressing and identity commands: a programmer in a run answers them. */
static const uint8_t gsChainCommands[] = {0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xCE, 0xCF, 0xD0, 0xD5, 0xD9, 0xDA, 0xDB};

/* The commands that open a run: never an item of one under way. */
static const uint8_t gsRunHeaders[] = {0xB6, 0xE3, 0xE7, 0xBE, 0xBF, 0xE2, 0xB3, 0xC0};

static bool gsIn(const uint8_t *first, const uint8_t *last, uint8_t b) { return std::find(first, last, b) != last; }

/* The run under way on the gang (its header command), 0 none. */
static uint8_t gsOpenRun(gsSim *s)
{
    if (s->run.running) return s->run.headerCommand;
    if (s->sig.phase != gsSigIdle && (s->sig.command == GS_CMD_VERIFY || s->sig.command == GS_CMD_JTAG_ICC))
        return s->sig.command;
    if (s->blank.phase != gsBlankIdle) return GS_CMD_BLANK;
    return 0;
}

/* The run's own handler takes b as one of its items. */
static bool gsRunTakes(gsSim *s, uint8_t kind, uint8_t b)
{
    if (gsIn(std::begin(gsRunHeaders), std::end(gsRunHeaders), b)) return false;
    switch (kind) {
    case GS_CMD_VERIFY:
    case GS_CMD_JTAG_ICC: return gsSigByte(s, b, false);
    case GS_CMD_BLANK: return gsBlankByte(s, b, false);
    default: return gsProgramByte(s, b, false);
    }
}

/* Whether programmer i takes part in the gang's run of kind (heard its header, has not left it). */
static bool gsInOpenRun(gsSim *s, uint8_t kind, size_t i)
{
    if (kind == GS_CMD_VERIFY || kind == GS_CMD_JTAG_ICC)
        return i < s->sig.inRun.size() && s->sig.inRun[i] && !s->sig.quit[i];
    if (kind == GS_CMD_BLANK) return i < s->blank.inRun.size() && s->blank.inRun[i];
    return i < s->run.inRun.size() && s->run.inRun[i] && !s->run.quit[i];
}

/* The gang's run of kind is over (its programmers' part in it is kept or ended by the caller). */
static void gsEndOpenRun(gsSim *s, uint8_t kind)
{
    if (kind == GS_CMD_VERIFY || kind == GS_CMD_JTAG_ICC) {
        s->sig.phase = gsSigIdle;
        s->sig.command = 0;
    } else if (kind == GS_CMD_BLANK) {
        s->blank = gsBlankState{};
    } else {
        gsEndAbandonedRun(s);
    }
}

/* The host left the run under way: every programmer still in it stays in it; the gang's run is over. */
static void gsHoldOpenRun(gsSim *s, uint8_t kind)
{
    for (size_t i = 0; i < s->gang.size(); i++)
        if (gsInOpenRun(s, kind, i) && s->gang[i].heldRun == 0) s->gang[i].heldRun = kind;
    gsEndOpenRun(s, kind);
}

void gsHoldReturning(gsSim *s, size_t index)
{
    uint8_t kind = gsOpenRun(s);
    if (kind == 0 || s->gang[index].heldRun != 0 || !gsInOpenRun(s, kind, index)) return;
    s->gang[index].heldRun = kind;
    std::vector<bool> &in = kind == GS_CMD_VERIFY || kind == GS_CMD_JTAG_ICC ? s->sig.inRun
                            : kind == GS_CMD_BLANK                          ? s->blank.inRun
                                                                            : s->run.inRun;
    in[index] = false;
    for (size_t i = 0; i < s->gang.size(); i++)
        if (gsInOpenRun(s, kind, i)) return;
    gsEndOpenRun(s, kind);
}

void gsHoldPulled(gsSim *s, uint8_t kind, const std::vector<bool> &inRun, const std::vector<bool> *quit)
{
    for (size_t i = 0; i < s->gang.size() && i < inRun.size(); i++) {
        gsProgrammer &p = s->gang[i];
        if (inRun[i] && !(quit && i < quit->size() && (*quit)[i]) && p.pulled && p.heldRun == 0) p.heldRun = kind;
    }
}

std::vector<bool> gsAwakeInRun(gsSim *s)
{
    std::vector<bool> in(s->gang.size(), false);
    for (size_t i = 0; i < s->gang.size(); i++) in[i] = !s->gang[i].asleep && s->gang[i].heldRun == 0;
    return in;
}

/* A command to the talking programmer that is left in a run: its close, else refused. */
static void gsHeldCommand(gsSim *s, int sel, uint8_t b)
{
    gsProgrammer &p = s->gang[(size_t)sel];
    bool linkRun = p.heldRun != GS_CMD_VERIFY && p.heldRun != GS_CMD_JTAG_ICC && p.heldRun != GS_CMD_BLANK;
    s->command = b;
    if (linkRun && b == GS_CMD_QUIT) {
        s->trace.push_back({true, b, "quit"});
        s->heldQuit = sel;
        return;
    }
    if (linkRun && b == GS_CMD_SYNC_END) {
        s->trace.push_back({true, b, "sync-end"});
        gsReply(s, sel, 0, GS_ACK);
        if (p.heldLeft) {
            gsReply(s, sel, 1, GS_ACK);
            p.heldRun = 0;
            p.heldLeft = false;
            p.runsClosed++;
        }
        return;
    }
    if (p.heldRun == GS_CMD_VERIFY && b == GS_CMD_SIG_END) {
        s->trace.push_back({true, b, "sig-end"});
        gsReply(s, sel, 0, GS_ACK);
        gsReply(s, sel, 1, GS_ACK);
        p.heldRun = 0;
        p.runsClosed++;
        return;
    }
    s->trace.push_back({true, b, "refused"});
    gsReply(s, sel, 0, GS_REFUSED);
}

bool gsHeldArgument(gsSim *s, uint8_t b)
{
    if (s->heldQuit < 0) return false;
    int who = s->heldQuit;
    s->heldQuit = -1;
    s->trace.push_back({true, b, ""});
    gsProgrammer &p = s->gang[(size_t)who];
    if (p.heldRun != 0 && b == p.gangId) {
        p.heldLeft = true;
        p.quits++;
        gsReply(s, who, 1, GS_ACK);
    }
    return true;
}

bool gsHeldByte(gsSim *s, uint8_t b)
{
    if (gsIn(std::begin(gsChainCommands), std::end(gsChainCommands), b)) return false;
    int sel = s->selected;
    /* a byte to a programmer off the line reaches nobody; a clock byte opens no command */
    if (sel >= 0 && s->gang[(size_t)sel].pulled) return false;
    uint8_t kind = b == GS_ACK ? 0 : gsOpenRun(s);
    if (kind != 0) {
        if (gsRunTakes(s, kind, b)) return true;
        gsHoldOpenRun(s, kind);
    }
    if (sel < 0 || s->gang[(size_t)sel].heldRun == 0) return false;
    gsHeldCommand(s, sel, b);
    return true;
}
