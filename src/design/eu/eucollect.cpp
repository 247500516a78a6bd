/*
** eucollect.cpp -- collected texts of the HDL port-list scanners (eucollect.h).
*/
#include "eu/eucollect.h"

#include <cstdio>

#include "eu/eureader.h"

// Gathers the text that follows a token, one character at a time through the caller's get and put.
// Both collectors hand what belongs to the text to add, which folds blanks and cuts the length.
// What the scanner must still see goes back through put.
static bool euIsBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

euCollectText::euCollectText(const char *start) : text_(start) {}

void euCollectText::add(int c)
{
    bool blank = euIsBlank(c);
    if (blank && inBlanks_) return;
    inBlanks_ = blank;
    if (text_.size() < EU_READER_TEXT - 1) text_.push_back(blank ? ' ' : (char)c);
}

void euCollectUntilEnd(const euCollectIo *io, euCollectText &text, bool isRange)
{
    for (;;) {
        int c = io->get();
        if (c == EOF) return;
        if (c == ';') {
            io->put(c);
            return;
        }
        if (c == ':' && isRange) {
            int d = io->get();
            if (d == '=') {
                // Put back in reverse, last read first, so that ":" is read before "=" again.
                io->put(d);
                io->put(c);
                return;
            }
            text.add(c);
            // d goes back untested, so a ";" or ")" here still gets its own test on the next turn.
            if (d != EOF) io->put(d);
            continue;
        }
        if (c == ')') {
            /* the list's end: ")" and, after blanks, ";" */
            int d;
            bool blanks = false;
            while ((d = io->get()) != EOF && euIsBlank(d)) blanks = true;
            if (d == ';') {
                io->put(d);
                io->put(c);
                return;
            }
            text.add(c);
            if (blanks) text.add(' ');
            if (d != EOF) io->put(d);
            continue;
        }
        text.add(c);
    }
}

bool euCollectBalanced(const euCollectIo *io, euCollectText &text, int open, int close, bool stopAtSemicolon)
{
    // Starts at 1 for the opening character already in the text: after "(", the input "a(b))"
    // counts 2, 1, 0 and ends.
    int depth = 1;
    for (;;) {
        int c = io->get();
        if (c == EOF) return true;
        if (c == ';' && stopAtSemicolon) {
            io->put(c);
            return false;
        }
        text.add(c);
        if (c == open) depth++;
        else if (c == close && --depth == 0) return true;
    }
}
