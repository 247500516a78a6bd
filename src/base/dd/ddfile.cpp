/*
** ddfile.cpp -- buffered file slots, text functions and program launch.
**
** A file is named by the number of its slot (0 to MAXOPENFILES-1).  Each
** open slot owns a UT_FILE_BUFFER-byte tracked buffer:
**
**   writing: the unwritten bytes run from the buffer's start up to current;
**            end is always the buffer's end.
**   reading: the unread bytes run from current up to end; just after
**            opening, and after a seek, current = end = buffer's end.  A
**            refill asks the stream for (end - buffer) bytes; a short read
**            moves end down to the bytes that came, so later refills ask for
**            no more than that until the next seek.
**
** A replacing slot (utFopenReplace) writes a temporary beside its file
** through the platform's atomic writer; the file itself changes only when
** utFcommit (or utFclose) succeeds, and utFdiscard drops the temporary.
**
** The platform's streams do not translate line ends on Linux, so the slot
** layer does it for the text modes (a mode without 'b'): every newline of
** the buffer goes to the stream as CR LF when the buffer is written out, and
** CR LF from the stream becomes a newline when the buffer is refilled.
*/
#include <cctype>
#include <cstdarg>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/platomic.h"
#include "platform/pllaunch.h"
#include "platform/plpath.h"

struct utFile {
    FILE *stream;      /* the platform's open file */
    char *buffer;      /* UT_FILE_BUFFER tracked bytes while open */
    char *current;     /* next byte to hand out (read) or fill (write) */
    char *end;         /* end of valid bytes (read); buffer's end (write) */
    bool pushed;       /* a character was given back by utUngetc */
    int16_t pushedChar;/* that character */
    bool write;        /* opened with "w..." or "a..." */
    bool text;         /* no 'b' in the mode: translate line ends */
    bool inUse;        /* the slot holds an open file */
    plAtomicFile replace; /* a replacing slot's temporary (stream is its stream) */
};

static utFile utFiles[MAXOPENFILES];
static uint32_t utByteCount; /* the size pass counter of utReadWrite */

/* The slot of an open file, or null for a handle that names none. */
static utFile *utOpenSlot(uint16_t file)
{
    if (file >= MAXOPENFILES || !utFiles[file].inUse) return nullptr;
    return &utFiles[file];
}

/*
** Fills buffer with up to n bytes from the slot's stream: the count placed,
** or -1 on a stream error.  Fewer than n only at the end of the file.  Text
** streams drop the CR of every CR LF; a CR that ends a chunk is resolved by
** peeking the next stream byte.
*/
static int32_t utFillBuffer(utFile *f, char *buffer, uint32_t n)
{
    if (n == 0) return 0;
    if (!f->text) {
        size_t got = fread(buffer, 1, n, f->stream);
        if (got < n && ferror(f->stream)) return -1;
        return (int32_t)got;
    }
    uint32_t have = 0;
    while (have < n) {
        size_t want = n - have;
        size_t got = fread(buffer + have, 1, want, f->stream);
        if (got < want && ferror(f->stream)) return -1;
        if (got == 0) break;
        char *from = buffer + have;
        char *last = from + got;
        char *to = from;
        for (char *p = from; p < last; p++) {
            if (*p == '\r') {
                if (p + 1 < last) {
                    if (p[1] == '\n') continue; /* the LF is copied next */
                } else {
                    int next = fgetc(f->stream);
                    if (next == '\n') {
                        *to++ = '\n';
                        continue;
                    }
                    if (next != EOF) ungetc(next, f->stream);
                    else if (ferror(f->stream)) return -1;
                }
            }
            *to++ = *p;
        }
        have += (uint32_t)(to - from);
        if (got < want) break; /* end of file met */
    }
    return (int32_t)have;
}

/* Writes the n bytes to the slot's stream (newlines as CR LF for text):
   true when every byte reached the stream. */
static int utWriteErrno; /* the reason of the last failed write, kept past the messages about it */

int utFileWriteErrno(void) { return utWriteErrno; }

/* A write's outcome; a failure keeps the system's reason. */
static bool utWritten(bool ok)
{
    if (!ok) utWriteErrno = errno != 0 ? errno : EIO;
    return ok;
}

static bool utEmptyBuffer(utFile *f, const char *bytes, uint32_t n)
{
    errno = 0;
    if (n == 0) return utWritten(fflush(f->stream) == 0);
    if (!f->text) {
        size_t put = fwrite(bytes, 1, n, f->stream);
        return utWritten(put == n && fflush(f->stream) == 0);
    }
    char translated[2 * UT_FILE_BUFFER];
    size_t m = 0;
    for (uint32_t i = 0; i < n; i++) {
        if (bytes[i] == '\n') translated[m++] = '\r';
        translated[m++] = bytes[i];
    }
    size_t put = fwrite(translated, 1, m, f->stream);
    return utWritten(put == m && fflush(f->stream) == 0);
}

/*
** Opening.
*/
/* Opens a slot on the file, or for a replacing slot on a temporary beside
   it; UT_NO_FILE when the platform refuses. */
static uint16_t utOpenSlotOn(const char *name, const char *mode, bool replacing)
{
    uint16_t slot = 0;
    while (slot < MAXOPENFILES && utFiles[slot].inUse) slot++;
    if (slot == MAXOPENFILES)
        utError("UT0505: utFopen: File %s cannot be opened - exceeded MAXOPENFILES", name);
    utFile *f = &utFiles[slot];
    bool write = mode[0] == 'w' || mode[0] == 'a';
    /* Read-write streams would need a buffer that both reads and writes. */
    if (strchr(mode, '+')) utExit("utFopen: Read - Write mode not supported");
    FILE *stream;
    if (replacing) {
        stream = plAtomicOpen(f->replace, name) ? f->replace.stream : nullptr;
    } else {
        stream = plFopen(name, mode);
    }
    if (!stream) return UT_NO_FILE;
    char *buffer = (char *)utMalloc(UT_FILE_BUFFER, UT_HERE);
    if (!buffer) {
        if (replacing) {
            plAtomicDiscard(f->replace);
        } else {
            fclose(stream);
        }
        utError("UT0506: utFopen: File %s cannot be buffered - out of memory", name);
    }
    f->stream = stream;
    f->buffer = buffer;
    f->end = buffer + UT_FILE_BUFFER;
    f->current = write ? buffer : f->end;
    f->pushed = false;
    f->pushedChar = 0;
    f->write = write;
    f->text = strchr(mode, 'b') == nullptr;
    f->inUse = true;
    return slot;
}

uint16_t utFopen(const char *name, const char *mode) { return utOpenSlotOn(name, mode, false); }

uint16_t utFopenReplace(const char *name, const char *mode)
{
    if (mode[0] != 'w') utExit("utFopenReplace: mode %s does not write a new file", mode);
    return utOpenSlotOn(name, mode, true);
}

uint16_t utFopenRead(const char *name) { return utFopen(name, "rb"); }
uint16_t utFopenWrite(const char *name) { return utFopen(name, "wb"); }
uint16_t utFopenAppend(const char *name) { return utFopen(name, "ab"); }

/*
** Writing the buffer out: a file open for writing gives its bytes to the
** stream; one open for reading drops its unread bytes.
*/
bool utFlushFile(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return false;
    if (!f->write) {
        f->current = f->end;
        return true;
    }
    bool all = utEmptyBuffer(f, f->buffer, (uint32_t)(f->current - f->buffer));
    if (!all) utError("UT0507: utFlushFile: Could not write to file");
    f->current = f->buffer;
    return all;
}

bool utFflush(uint16_t file) { return utFlushFile(file); }

/* Gives the slot's buffer back and marks it free. */
static void utReleaseSlot(utFile *f)
{
    if (utFree(f->buffer, UT_HERE) == 0) utExit("utFclose");
    f->buffer = f->current = f->end = nullptr;
    f->stream = nullptr;
    f->inUse = false;
}

/* Closing: the slot stays in use when writing out its buffer fails.  A
   replacing slot is committed: 0 when the file was replaced, else -1. */
int utFclose(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    if (f->replace.stream) return utFcommit(file) ? 0 : -1;
    if (f->write) utFlushFile(file);
    if (fclose(f->stream) != 0) utExit("Fclose: Could not close file");
    utReleaseSlot(f);
    return 0;
}

/* The buffer's bytes are written out without raising an error, so a failed
   write still ends with the slot closed and the file as it was. */
bool utFcommit(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f || !f->replace.stream) return false;
    bool ok = utEmptyBuffer(f, f->buffer, (uint32_t)(f->current - f->buffer));
    if (ok) {
        ok = plAtomicCommit(f->replace);
    } else {
        plAtomicDiscard(f->replace);
    }
    utReleaseSlot(f);
    return ok;
}

void utFdiscard(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return;
    if (f->replace.stream) {
        plAtomicDiscard(f->replace);
    } else {
        fclose(f->stream); /* what it still held is dropped, as asked */
    }
    utReleaseSlot(f);
}

int utCloseFile(uint16_t file) { return utFclose(file); }

/*
** Reading characters.  Bytes come back as signed 8-bit values; 0 stands
** for the end of the file (and for a zero byte).
*/
int16_t utGetc(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    if (f->pushed) {
        f->pushed = false;
        return f->pushedChar;
    }
    if (f->current == f->end) {
        uint32_t asked = (uint32_t)(f->end - f->buffer);
        int32_t got = utFillBuffer(f, f->buffer, asked);
        if (got < 0) utError("UT0502: utGetc: Could not read from file");
        if (got == 0) return 0; /* end and current stay: the next call tries again */
        if ((uint32_t)got < asked) f->end = f->buffer + got;
        f->current = f->buffer;
    }
    return (int16_t)(int8_t)*f->current++;
}

int16_t utUngetc(int16_t c, uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return c;
    if (f->pushed) utExit("utUngetc");
    f->pushedChar = c;
    f->pushed = true;
    return c;
}

/*
** Writing through the buffer.
*/
uint16_t utFputs(const char *text, uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    uint16_t count = 0;
    for (const char *p = text; *p; p++) {
        if (f->current == f->end && !utFlushFile(file)) return 0;
        *f->current++ = *p;
        count++;
    }
    return count;
}

int16_t utFputc(int16_t c, uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    if (f->current == f->end && !utFlushFile(file)) return 0;
    *f->current++ = (char)c;
    return c;
}

void utFprintf(uint16_t file, const char *format, ...)
{
    char area[UT_TEXT_SIZE];
    va_list args;
    va_start(args, format);
    int n = vsnprintf(area, sizeof area, format, args);
    va_end(args);
    if (n < 0) area[0] = 0;
    utFputs(area, file);
}

/* Texts a template refers to: one more than the highest digit after a '%'. */
static uint16_t utWrtempArgCount(const char *templ)
{
    uint16_t count = 0;
    for (const char *p = templ; *p; p++) {
        if (*p != '%') continue;
        if (p[1] == '%') {
            p++;
        } else if (p[1] >= '0' && p[1] <= '9') {
            uint16_t d = (uint16_t)(p[1] - '0');
            if (d + 1 > count) count = (uint16_t)(d + 1);
            p++;
        }
    }
    return count;
}

/*
** Template writer: "%d" (a digit) stands for text argument d, "%%" for one
** '%'; a '%' before anything else is dropped.  The arguments are const
** char * texts, as many as the template refers to.
*/
void utWrtemp(uint16_t file, const char *templ, ...)
{
    const char *texts[10] = {};
    uint16_t count = utWrtempArgCount(templ);
    va_list args;
    va_start(args, templ);
    for (uint16_t i = 0; i < count; i++) texts[i] = va_arg(args, const char *);
    va_end(args);
    for (const char *p = templ; *p; p++) {
        if (*p != '%') {
            utFputc(*p, file);
            continue;
        }
        p++;
        if (*p == 0) break;
        if (*p >= '0' && *p <= '9') {
            uint16_t d = (uint16_t)(*p - '0');
            if (d >= count) utExit("utWrtemp: not enough args");
            if (texts[d]) utFputs(texts[d], file);
        } else {
            utFputc(*p, file); /* "%%" gives '%'; '%' before another is dropped */
        }
    }
}

uint32_t utWriteBytes(uint16_t file, const void *address, uint32_t count)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    const char *bytes = (const char *)address;
    for (uint32_t i = 0; i < count; i++) {
        if (f->current == f->end && !utFlushFile(file)) return i;
        *f->current++ = bytes[i];
    }
    return count;
}

uint32_t utFwrite(const void *address, uint32_t count, uint16_t size, uint16_t file)
{
    const char *item = (const char *)address;
    for (uint32_t i = 0; i < count; i++, item += size)
        if (utWriteBytes(file, item, size) < size) return i * size;
    return count * size;
}

/*
** Block reads copy straight from the buffer.  At the end of the file the
** buffer is left empty (end = its start) until the next seek.  The count
** of one block read is 32 bits wide; utRead hands out its low 16.
*/
static uint32_t utReadBlock(utFile *f, char *to, uint32_t count)
{
    uint32_t copied = 0;
    while (copied < count) {
        uint32_t held = (uint32_t)(f->end - f->current);
        if (held > 0) {
            uint32_t take = count - copied < held ? count - copied : held;
            memcpy(to + copied, f->current, take);
            f->current += take;
            copied += take;
            continue;
        }
        uint32_t asked = (uint32_t)(f->end - f->buffer);
        int32_t got = utFillBuffer(f, f->buffer, asked);
        if (got < 0) utError("UT0508: utRead: Could not read from file");
        if (got == 0) {
            f->end = f->current = f->buffer;
            break;
        }
        if ((uint32_t)got < asked) f->end = f->buffer + got;
        f->current = f->buffer;
    }
    return copied;
}

uint16_t utRead(uint16_t file, void *address, uint32_t count)
{
    utFile *f = utOpenSlot(file);
    if (!f) return 0;
    return (uint16_t)utReadBlock(f, (char *)address, count);
}

/*
** Items read whole while the file lasts, a last partial item's bytes
** counted too: the bytes there are of count * size, read as one block.
*/
uint32_t utFread(void *address, uint32_t count, uint16_t size, uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f || size == 0) return 0;
    char *to = (char *)address;
    uint64_t left = (uint64_t)count * size;
    uint32_t total = 0;
    while (left > 0) {
        uint32_t asked = left > 0x40000000u ? 0x40000000u : (uint32_t)left;
        uint32_t got = utReadBlock(f, to, asked);
        total += got;
        to += got;
        left -= got;
        if (got < asked) break;
    }
    return total;
}

bool utReadWrite(void *address, uint32_t count, uint16_t size, uint16_t file,
                 utReadWriteMode mode)
{
    uint32_t bytes = count * size;
    switch (mode) {
    case UT_RW_READ:
        if (utFread(address, count, size, file) < bytes) utError("UT0510: Error on read");
        return true;
    case UT_RW_WRITE:
        if (utFwrite(address, count, size, file) < bytes) utError("UT0509: Error on write");
        return true;
    case UT_RW_SIZE:
        utByteCount += bytes;
        return true;
    }
    return false;
}

/*
** Seeking.  A relative seek of a file open for reading counts from the
** next byte utGetc would hand out (a pushed-back character aside).
*/
int utFseek(uint16_t file, int32_t offset, int origin)
{
    utFile *f = utOpenSlot(file);
    if (!f) return -1;
    long where = offset;
    if (origin == 1 && !f->write) where -= (long)(f->end - f->current);
    f->end = f->buffer + UT_FILE_BUFFER;
    utFlushFile(file);
    f->pushed = false;
    int whence = origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : SEEK_SET;
    return fseek(f->stream, where, whence);
}

/* The stream's position after writing out or dropping the buffer. */
int32_t utFtell(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f) return -1;
    utFlushFile(file);
    return (int32_t)ftell(f->stream);
}

int32_t utFtellRead(uint16_t file)
{
    utFile *f = utOpenSlot(file);
    if (!f || f->write) return -1;
    long at = ftell(f->stream);
    if (at < 0) return -1;
    return (int32_t)(at - (long)(f->end - f->current) - (f->pushed ? 1 : 0));
}

uint32_t utGetByteCount(void) { return utByteCount; }
void utSetByteCount(uint32_t count) { utByteCount = count; }

/*
** Text functions.  Characters compare as signed 8-bit values whatever the
** signedness of char; case conversion goes through unsigned char.
*/
int utStrcmp(const char *a, const char *b)
{
    const int8_t *p = (const int8_t *)a;
    const int8_t *q = (const int8_t *)b;
    while (*p && *p == *q) p++, q++;
    return *p - *q;
}

static int8_t utLower(char c) { return (int8_t)tolower((unsigned char)c); }

int utStricmp(const char *a, const char *b)
{
    while (*a && utLower(*a) == utLower(*b)) a++, b++;
    return utLower(*a) - utLower(*b);
}

char *utStrcpy(char *dest, const char *src) { return strcpy(dest, src); }
char *utStrcat(char *dest, const char *src) { return strcat(dest, src); }
uint32_t utStrlen(const char *text) { return (uint32_t)strlen(text); }

/* At most n characters, the rest of the n positions filled with terminators;
   no terminator when the source holds n characters or more. */
char *utStrncpy(char *dest, const char *src, uint32_t n)
{
    uint32_t i = 0;
    for (; i < n && src[i]; i++) dest[i] = src[i];
    for (; i < n; i++) dest[i] = 0;
    return dest;
}

/* n is the room for the appended text including its terminator: at most
   n-1 characters are appended, and nothing at all when n is 0. */
char *utStrncat(char *dest, const char *src, uint32_t n)
{
    if (n == 0) return dest;
    char *to = dest + strlen(dest);
    uint32_t i = 0;
    for (; i < n && src[i]; i++) to[i] = src[i];
    if (i == n) i--;
    to[i] = 0;
    return dest;
}

void utStrupr(char *text)
{
    for (; *text; text++) *text = (char)toupper((unsigned char)*text);
}

void utStrlwr(char *text)
{
    for (; *text; text++) *text = (char)tolower((unsigned char)*text);
}

#define UT_DOUBLED_SIZE 1024 /* area of utDoubleBackslashes */

/* A tracked copy with every backslash doubled, cut at 1023 characters
   (a doubled backslash is never cut in half). */
char *utDoubleBackslashes(const char *text)
{
    char *area = (char *)utMalloc(UT_DOUBLED_SIZE, UT_HERE);
    if (!area) return nullptr;
    uint32_t o = 0;
    for (const char *p = text; *p; p++) {
        uint32_t need = *p == '\\' ? 2 : 1;
        if (o + need > UT_DOUBLED_SIZE - 1) break;
        area[o++] = *p;
        if (need == 2) area[o++] = '\\';
    }
    area[o] = 0;
    return area;
}

/*
** Starting a program: the command line is split into words and started
** without a shell; the caller does not wait for it.
*/
bool utLaunch(const char *commandLine, const char *folder)
{
    int err = plLaunch(commandLine, folder);
    if (err != 0)
        utError("UT1000: Failed to launch program %s - Error %d", commandLine ? commandLine : "",
                err);
    return true;
}
