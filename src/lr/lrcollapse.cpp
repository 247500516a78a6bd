/*
** lrcollapse.cpp -- collapsing blocks into their fanouts (lrcollapse.h).
*/
#include "lr/lrcollapse.h"

#include "lr/lrconv.h"
#include "lr/lrequops.h"
#include "lr/lrfunc.h"
#include "lr/lrstore.h"

// Decides whether a net still has its reference function. The reference and the current equation
// are each expanded into a temporary copy, the current one is brought to the signals and literal
// phases of the reference, and the two are compared. During expansion a net flag marks the nets on
// the recursion path, and the temporaries are destroyed before the answer is returned.
uint16_t lrEquUnchangedOverride = 0;

/* A copy of the equation expanded through the reference (ref) or current
   equations of its fanin nets. */
static uint32_t lrExpandThroughCollapsed(uint32_t equ, bool ref)
{
    uint32_t result = lrCopyEqu(equ);
    // The walk follows the literals of equ, not of result, so replacing and destroying result
    // inside the loop does not disturb it.
    for (uint32_t lit = lrfEquLit(equ); lrtLitExists(lit); lit = lrnEquLit(lit)) {
        uint32_t net = lroNetSym(lroSymLit(lit));
        if (!lrtNetExists(net) || lrtNetDrivenByFf(net)) continue;
        uint16_t flags = lrgNetFlags(net);
        uint32_t current = lrfNetEqu(net);
        if ((flags & LR_NF_VISIBLE) && !(lrtEquExists(current) && lrEquIsBuffer(current))) continue;
        uint32_t f = ref ? lrfNetOriginalEqu(net) : current;
        if ((flags & LR_NF_EXPANDING) || !lrtEquExists(f)) continue;
        lrsNetFlags(net, (uint16_t)(flags | LR_NF_EXPANDING));
        uint32_t sub = lrExpandThroughCollapsed(f, ref);
        // The bit comes off once the recursion returns: a loop of nets stops, while a net reached
        // by two separate paths is expanded on both.
        lrsNetFlags(net, (uint16_t)(lrgNetFlags(net) & ~LR_NF_EXPANDING));
        uint32_t expanded = lrExpandEqu(result, sub);
        lrDestroyEqu(result);
        lrDestroyEqu(sub);
        result = expanded;
    }
    return result;
}

bool lrtNetEquUnchanged(uint32_t net)
{
    if (lrEquUnchangedOverride) return true;
    uint32_t original = lrfNetOriginalEqu(net), current = lrfNetEqu(net);
    if (!lrtEquExists(original) || !lrtEquExists(current)) return lrtEquExists(original) == lrtEquExists(current);
    uint32_t x = lrExpandThroughCollapsed(original, true);
    uint32_t y = lrExpandThroughCollapsed(current, false);
    uint32_t y2 = lrApplyNetInversions(y);
    uint32_t y3 = lrAlignLiteralPhases(x, y2);
    bool same = lrCompareEqus(x, y3) == 0;
    lrDestroyEqu(x);
    lrDestroyEqu(y);
    lrDestroyEqu(y2);
    lrDestroyEqu(y3);
    return same;
}
