/*
** sqnames.cpp -- the Sequencer's name tree and record builders (sqnames.h).
*/
#include "sq/sqnames.h"

#include <cstring>

#include "dd/ddrutil.h"


// Interns names in a binary search tree of Sym records and creates linked lines, passes and bits
// for the sequencer. Interning and lookup walk the tree in the same way, branching on the sign of
// utStrcmp against the text that sqSymText gives, so both must keep the same ordering. The class
// finders go through one helper, which looks the name up and reads one owner field of its Sym. The
// builders take a new record first and then attach it to the records passed in.
const char *sqSymText(uint32_t sym)
{
    return sym == sq0Sym ? "" : sqSymStrings + sqgSymfxString_(sym);
}

uint32_t sqFindSym(const char *text)
{
    /* the walk is bounded by the class's count: a damaged tree ends it */
    uint32_t sym = sqSequencerBlock.SymFirst;
    for (uint32_t steps = 0; sym != sq0Sym && steps <= sqSequencerBlock.SymUsed; steps++) {
        int c = utStrcmp(text, sqSymText(sym));
        if (c == 0) return sym;
        sym = c > 0 ? sqgSymfRightSym(sym) : sqgSymfLeftSym(sym);
    }
    return sq0Sym;
}

// Quotes are stripped in place before the walk: "A0" in quotes becomes A0 with n 2, and a text of
// one lone quote is interned as the empty name.
uint32_t sqInternSym(char *text)
{
    if (*text == '"') text++;
    size_t n = strlen(text);
    if (n && text[n - 1] == '"') text[--n] = 0;
    uint32_t sym = sqSequencerBlock.SymFirst, parent = sq0Sym;
    int side = 0;
    for (uint32_t steps = 0; sym != sq0Sym && steps <= sqSequencerBlock.SymUsed; steps++) {
        side = utStrcmp(text, sqSymText(sym));
        if (side == 0) return sym;
        // parent and side keep the last node passed and the comparison made there, which together
        // name the empty child slot for a new Sym.
        parent = sym;
        sym = side > 0 ? sqgSymfRightSym(sym) : sqgSymfLeftSym(sym);
    }
    uint32_t made = sqNewSymFreeFirst((uint32_t)n + 1);
    memcpy(sqSymStrings + sqgSymfxString_(made), text, n + 1);
    if (parent != sq0Sym) {
        if (side > 0) sqsSymfRightSym(parent, made);
        else sqsSymfLeftSym(parent, made);
    }
    return made;
}

/* The owner field of the named Sym, none when the name is missing. */
static uint32_t sqOwnerOf(const char *text, uint32_t (*owner)(uint32_t))
{
    // A missing name must not reach the owner getter, so none is returned for it as 0xFFFFFFFF,
    // whatever the class.
    uint32_t sym = sqFindSym(text);
    return sym == sq0Sym ? 0xFFFFFFFFu : owner(sym);
}

uint32_t sqFindMpassgroup(const char *text) { return sqOwnerOf(text, sqgSymOwnerMpassgroup); }
uint32_t sqFindMsbit(const char *text) { return sqOwnerOf(text, sqgSymOwnerMsbit); }
uint32_t sqFindMsbitgroup(const char *text) { return sqOwnerOf(text, sqgSymOwnerMsbitgroup); }
uint32_t sqFindMshift(const char *text) { return sqOwnerOf(text, sqgSymOwnerMshift); }
uint32_t sqFindMsubshift(const char *text) { return sqOwnerOf(text, sqgSymOwnerMsubshift); }
uint32_t sqFindShift(const char *text) { return sqOwnerOf(text, sqgSymOwnerShift); }
uint32_t sqFindSubShift(const char *text) { return sqOwnerOf(text, sqgSymOwnerSubShift); }
uint32_t sqFindMsigbit(const char *text) { return sqOwnerOf(text, sqgSymOwnerMsigbit); }
uint32_t sqFindColsigbit(const char *text) { return sqOwnerOf(text, sqgSymOwnerColsigbit); }


uint32_t sqBuildProgLine(uint32_t sbit)
{
    uint32_t line = sqNewProgLineFreeFirst();
    sqAttachSbitProgLine(sbit, line);
    return line;
}

uint32_t sqBuildPass(uint32_t line, uint16_t track, uint16_t crossChanNum)
{
    // The test comes before the record is made, so a refused call leaves no unattached pass
    // behind.
    if (line == sq0ProgLine) utError("Invalid Programming Line passed to sqBuildPass");
    uint32_t pass = sqNewPassFreeFirst();
    sqAttachProgLinePass(line, pass);
    sqsPassoTrack(pass, track);
    sqsPassCrossChanNum(pass, crossChanNum);
    return pass;
}

uint32_t sqBuildNonProgPass(uint32_t front, uint32_t back, uint32_t sbit)
{
    uint32_t pass = sqNewNonProgPassFreeFirst();
    sqAttachNonProgPassPreWire(pass, front);
    sqAttachNonProgPassPostWire(pass, back);
    sqsNonProgPassoEnableSbit(pass, sbit);
    return pass;
}

uint32_t sqBuildSbit(uint32_t msbit, uint32_t shift)
{
    uint32_t sbit = sqNewSbitFreeFirst();
    sqsSbitoMsbit(sbit, msbit);
    sqAppendShiftSbit(shift, sbit);
    return sbit;
}

int sqRegScanWrap(void) { return 1; }
