/*
** ddscan.cpp -- the input, push-back, token check and kept states of the
** generated scanners (ddscan.h).
*/
#include "dd/ddscan.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "dd/ddrutil.h"

/* The state of one input while another is read. */
struct utScanSaved {
    const uint8_t *bytes;          /* its memory */
    uint32_t length;               /* its size */
    uint32_t position;             /* bytes already handed over */
    int32_t lineNo;                /* line counter */
    int32_t pendingLines;          /* line feeds not yet counted */
    uint32_t pushCount;            /* bytes pushed back */
    char pushBack[UT_SCAN_BUFFER]; /* the bytes themselves */
    utScanSaved *next;             /* the state kept before it */
};

void utScanFatal(const utScanner *s, const char *text)
{
    /* flex's own words for a push into its full buffer */
    if (strstr(text, "push-back")) text = UT_SCAN_MSG_PUSHBACK;
    if (s->refuse) s->refuse(text); /* unwinds; the exit below only if it came back */
    fprintf(stderr, "%s: %s\n", s->name, text);
    fflush(stderr);
    utExitStatus(UT_SCAN_EXIT_STATUS, "%s: %s", s->name, text);
}

void utScanClose(utScanner *s)
{
    /* each kept state's buffer is popped: releasing the generated scanner
       frees only the buffer on top of its stack */
    while (utScanSaved *k = s->saved) {
        s->saved = k->next;
        s->hooks.pop();
        delete k;
    }
    s->hooks.release();
    s->bytes = nullptr;
    s->length = 0;
    s->position = 0;
    s->pushCount = 0;
}

void utScanReset(utScanner *s, int32_t firstLine)
{
    utScanClose(s);
    *s->lineNo = firstLine;
    s->pendingLines = 0;
}

void utScanOpen(utScanner *s, const uint8_t *bytes, uint32_t length, int32_t firstLine)
{
    utScanReset(s, firstLine);
    s->bytes = bytes;
    s->length = bytes ? length : 0;
}

size_t utScanFill(utScanner *s, char *buf, size_t max)
{
    size_t n = 0;
    while (n < max && s->pushCount) buf[n++] = s->pushBack[--s->pushCount];
    size_t left = s->length - s->position;
    size_t take = left < max - n ? left : max - n;
    if (take) memcpy(buf + n, s->bytes + s->position, take);
    s->position += (uint32_t)take;
    return n + take;
}

bool utScanDecimal(const char *text, uint32_t length, uint32_t limit, uint32_t *value)
{
    uint64_t v = 0;
    for (uint32_t i = 0; i < length && text[i] >= '0' && text[i] <= '9'; i++) {
        v = v * 10 + (uint32_t)(text[i] - '0');
        if (v > limit) {
            *value = limit;
            return false;
        }
    }
    *value = (uint32_t)v;
    return true;
}

void utScanUnput(utScanner *s, int c)
{
    if (s->pushCount >= UT_SCAN_BUFFER) utScanFatal(s, UT_SCAN_MSG_PUSHBACK);
    s->pushBack[s->pushCount++] = (char)c;
}

void utScanSave(utScanner *s, const uint8_t *bytes, uint32_t length, int32_t firstLine)
{
    utScanSaved *k = new (std::nothrow) utScanSaved;
    if (!k) utScanFatal(s, UT_SCAN_MSG_MEMORY);
    k->bytes = s->bytes;
    k->length = s->length;
    k->position = s->position;
    k->lineNo = *s->lineNo;
    k->pendingLines = s->pendingLines;
    k->pushCount = s->pushCount;
    memcpy(k->pushBack, s->pushBack, s->pushCount);
    k->next = s->saved;
    s->saved = k;
    s->hooks.push();
    s->bytes = bytes;
    s->length = bytes ? length : 0;
    s->position = 0;
    *s->lineNo = firstLine;
    s->pendingLines = 0;
    s->pushCount = 0;
}

bool utScanRestore(utScanner *s)
{
    utScanSaved *k = s->saved;
    if (!k) return false;
    s->hooks.pop();
    s->saved = k->next;
    s->bytes = k->bytes;
    s->length = k->length;
    s->position = k->position;
    *s->lineNo = k->lineNo;
    s->pendingLines = k->pendingLines;
    s->pushCount = k->pushCount;
    memcpy(s->pushBack, k->pushBack, k->pushCount);
    delete k;
    return true;
}
