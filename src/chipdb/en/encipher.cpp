/*
** encipher.cpp -- the file cipher: Blowfish-ECB containers, whole files,
** in-memory texts and streams.
**
** The Blowfish core is nettle's.  nettle's key schedule reports weak keys
** (an S-box entry that occurs twice) by returning 0, but only after the
** whole schedule has run, so the context is usable either way; the return
** value is ignored, since the program refuses no key.
*/
#include "en/encipher.h"

#include <string.h> /* explicit_bzero */

#include <nettle/blowfish.h>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "platform/platomic.h"
#include "platform/plpath.h"

/* The process's cipher state: the keyed tables and whether they are keyed. */
static blowfish_ctx enTables;
static bool enKeyed = false;

namespace {

/*
** A tracked buffer of plain or enciphered bytes, wiped and released on the
** way out of the function that holds it.
*/
struct enBuffer {
    uint8_t *bytes = nullptr;
    uint32_t size = 0;

    enBuffer() = default;
    enBuffer(const enBuffer &) = delete;
    enBuffer &operator=(const enBuffer &) = delete;
    ~enBuffer() { release(); }

    /* size zeroed bytes; false when the allocator refused them */
    bool allocate(uint32_t count)
    {
        release();
        bytes = (uint8_t *)utMalloc(count, UT_HERE);
        size = bytes ? count : 0;
        return bytes != nullptr;
    }
    void release()
    {
        if (!bytes) return;
        explicit_bzero(bytes, size);
        utFree(bytes, UT_HERE);
        bytes = nullptr;
        size = 0;
    }
    /* hands the bytes to the caller, who releases them */
    uint8_t *take()
    {
        uint8_t *result = bytes;
        bytes = nullptr;
        size = 0;
        return result;
    }
};

/* Closes a stdio file on the way out unless it was closed already. */
struct enFile {
    FILE *file;
    explicit enFile(FILE *f) : file(f) {}
    enFile(const enFile &) = delete;
    enFile &operator=(const enFile &) = delete;
    ~enFile() { close(); }
    bool close()
    {
        if (!file) return true;
        bool ok = fclose(file) == 0;
        file = nullptr;
        return ok;
    }
};

} // namespace

/* Bytes of the enciphered body for a plain length: whole blocks. */
static uint64_t enBodySize(uint64_t length)
{
    return (length + EN_BLOCK_SIZE - 1) / EN_BLOCK_SIZE * EN_BLOCK_SIZE;
}

static uint32_t enGetWordLE(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

static void enPutWordLE(uint8_t *p, uint32_t w)
{
    p[0] = (uint8_t)w;
    p[1] = (uint8_t)(w >> 8);
    p[2] = (uint8_t)(w >> 16);
    p[3] = (uint8_t)(w >> 24);
}

static void enPutWordBE(uint8_t *p, uint32_t w)
{
    p[0] = (uint8_t)(w >> 24);
    p[1] = (uint8_t)(w >> 16);
    p[2] = (uint8_t)(w >> 8);
    p[3] = (uint8_t)w;
}

static uint32_t enGetWordBE(const uint8_t *p)
{
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | (uint32_t)p[3];
}

void enInitKey(const char *key, uint32_t keyLength)
{
    if (!key || keyLength == 0) {
        key = EN_DEFAULT_KEY;
        keyLength = (uint32_t)strlen(EN_DEFAULT_KEY);
    }
    (void)blowfish_set_key(&enTables, keyLength, (const uint8_t *)key);
    enKeyed = true;
}

void enForgetKey(void)
{
    explicit_bzero(&enTables, sizeof enTables);
    enKeyed = false;
}

/* Keys the tables from the setting on the process's first block operation. */
static void enKeyOnce(void)
{
    if (enKeyed) return;
    char key[EN_KEY_AREA];
    utIniGetString(EN_KEY_SECTION, EN_KEY_KEY, EN_DEFAULT_KEY, key, sizeof key);
    enInitKey(key, (uint32_t)strlen(key));
    explicit_bzero(key, sizeof key);
}

/* One block as two words, each ciphered most significant byte first. */
static void enCipherBlock(uint32_t &left, uint32_t &right, bool encipher)
{
    uint8_t in[EN_BLOCK_SIZE], out[EN_BLOCK_SIZE];
    enKeyOnce();
    enPutWordBE(in, left);
    enPutWordBE(in + 4, right);
    if (encipher)
        blowfish_encrypt(&enTables, EN_BLOCK_SIZE, out, in);
    else
        blowfish_decrypt(&enTables, EN_BLOCK_SIZE, out, in);
    left = enGetWordBE(out);
    right = enGetWordBE(out + 4);
}

void enEncryptBlock(uint32_t &left, uint32_t &right)
{
    enCipherBlock(left, right, true);
}

void enDecryptBlock(uint32_t &left, uint32_t &right)
{
    enCipherBlock(left, right, false);
}

/* Enciphers or deciphers count bytes (whole blocks) in place, halves LE. */
static void enCipherBytes(uint8_t *bytes, uint32_t count, bool encipher)
{
    for (uint32_t at = 0; at + EN_BLOCK_SIZE <= count; at += EN_BLOCK_SIZE) {
        uint32_t left = enGetWordLE(bytes + at);
        uint32_t right = enGetWordLE(bytes + at + 4);
        if (encipher)
            enEncryptBlock(left, right);
        else
            enDecryptBlock(left, right);
        enPutWordLE(bytes + at, left);
        enPutWordLE(bytes + at + 4, right);
    }
}

int32_t enFileSize(FILE *stream)
{
    if (!stream || fseek(stream, 0, SEEK_END) != 0) return -1;
    long size = ftell(stream);
    if (fseek(stream, 0, SEEK_SET) != 0 || size < 0 || size > INT32_MAX) return -1;
    return (int32_t)size;
}

/*
** Reads the whole open file into image (capacity extra bytes rounded to
** whole blocks, zero after the bytes read); got is the count that arrived,
** size the file's size.  False when the size is unknown or memory refused.
*/
static bool enReadImage(FILE *file, enBuffer &image, int32_t &size, uint32_t &got)
{
    size = enFileSize(file);
    if (size < 0) return false;
    if (!image.allocate((uint32_t)enBodySize((uint32_t)size))) return false;
    got = (uint32_t)fread(image.bytes, 1, (size_t)size, file);
    return true;
}

static FILE *enOpen(const char *path, const char *mode)
{
    FILE *file = plFopen(path, mode);
    if (!file) utWarning("File %s could not be opened.\n", path);
    return file;
}

/* Opens the replacement of the destination; when no file can be made
   there, the warning an open that failed gives. */
static bool enOpenDest(plAtomicFile &dest, const char *path)
{
    if (plAtomicOpen(dest, path)) return true;
    utWarning("File %s could not be opened.\n", path);
    return false;
}

/* Reads the whole file at path into image as enReadImage does, and closes
   it before returning, so that the caller may write the same path next;
   false when it cannot be opened or read. */
static bool enLoadFile(const char *path, enBuffer &image, int32_t &size, uint32_t &got)
{
    enFile source(enOpen(path, "rb"));
    if (!source.file) return false;
    return enReadImage(source.file, image, size, got);
}

/* Enciphers the text in body (got bytes, capacity whole blocks) and writes its container over the destination. */
static bool enWriteContainer(enBuffer &body, uint32_t got, const char *destPath)
{
    /* read as text: each CR LF is one LF, and the padding stays zero */
    uint32_t length = 0;
    for (uint32_t i = 0; i < got; i++) {
        if (body.bytes[i] == '\r' && i + 1 < got && body.bytes[i + 1] == '\n') continue;
        body.bytes[length++] = body.bytes[i];
    }
    memset(body.bytes + length, 0, got - length);
    uint32_t blocks = (uint32_t)enBodySize(length);
    enCipherBytes(body.bytes, blocks, true);

    plAtomicFile dest; /* discarded on every way out but the commit */
    if (!enOpenDest(dest, destPath)) return false;
    uint8_t header[EN_HEADER_SIZE];
    enPutWordLE(header, length);
    if (fwrite(header, 1, sizeof header, dest.stream) != sizeof header) return false;
    if (fwrite(body.bytes, 1, blocks, dest.stream) != blocks) return false;
    return plAtomicCommit(dest);
}

bool enEncryptFile(const char *sourcePath, const char *destPath)
{
    if (!sourcePath || !*sourcePath || !destPath || !*destPath) return false;
    enBuffer body;
    int32_t size;
    uint32_t got;
    if (!enLoadFile(sourcePath, body, size, got)) return false;
    if (got == 0 && size > 0) return false;
    return enWriteContainer(body, got, destPath);
}

bool enEncryptTextToFile(const uint8_t *bytes, uint32_t size, const char *destPath)
{
    if (!destPath || !*destPath) return false;
    enBuffer body;
    if (!body.allocate((uint32_t)enBodySize(size))) return false;
    if (size) memcpy(body.bytes, bytes, size);
    return enWriteContainer(body, size, destPath);
}

bool enDecryptFile(const char *sourcePath, const char *destPath)
{
    if (!sourcePath || !*sourcePath || !destPath || !*destPath) return false;
    enBuffer image;
    int32_t size;
    uint32_t got;
    if (!enLoadFile(sourcePath, image, size, got)) return false;
    if (got < EN_HEADER_SIZE) return false;

    uint32_t length = enGetWordLE(image.bytes);
    const uint8_t *text;
    enBuffer body;
    if (length > (uint32_t)size) {
        /* plain: the whole file is the text */
        text = image.bytes;
        length = got;
    } else {
        /* a short body is taken as it is, the rest staying zero */
        uint32_t blocks = (uint32_t)enBodySize(length);
        uint32_t present = got - EN_HEADER_SIZE;
        if (blocks > 0 && present == 0) return false;
        if (!body.allocate(blocks)) return false;
        memcpy(body.bytes, image.bytes + EN_HEADER_SIZE, present < blocks ? present : blocks);
        enCipherBytes(body.bytes, blocks, false);
        text = body.bytes;
    }

    plAtomicFile dest; /* discarded on every way out but the commit */
    if (!enOpenDest(dest, destPath)) return false;
    if (!plWriteCrLf(dest.stream, (const char *)text, length)) return false;
    return plAtomicCommit(dest);
}

bool enIsEnciphered(const uint8_t *bytes, uint32_t size)
{
    if (!bytes || size < EN_HEADER_SIZE) return false;
    uint32_t length = enGetWordLE(bytes);
    if (length > size) return false;
    return (uint64_t)size == EN_HEADER_SIZE + enBodySize(length);
}

bool enDecryptBytes(const uint8_t *bytes, uint32_t size, enText *text)
{
    if (!text) return false;
    text->bytes = nullptr;
    text->length = 0;
    if (!bytes || size < EN_HEADER_SIZE) return false;

    enBuffer plain;
    if (enIsEnciphered(bytes, size)) {
        uint32_t blocks = size - EN_HEADER_SIZE;
        if (!plain.allocate(blocks)) return false;
        memcpy(plain.bytes, bytes + EN_HEADER_SIZE, blocks);
        enCipherBytes(plain.bytes, blocks, false);
        text->length = enGetWordLE(bytes);
    } else {
        if (!plain.allocate(size)) return false;
        memcpy(plain.bytes, bytes, size);
        text->length = size;
    }
    text->bytes = plain.take();
    return true;
}

bool enDecryptToMemory(const char *sourcePath, enText *text)
{
    if (text) {
        text->bytes = nullptr;
        text->length = 0;
    }
    if (!sourcePath || !*sourcePath || !text) return false;
    enBuffer image;
    int32_t size;
    uint32_t got;
    if (!enLoadFile(sourcePath, image, size, got)) return false;
    return enDecryptBytes(image.bytes, got, text);
}

void enReleaseText(enText *text)
{
    if (!text || !text->bytes) return;
    /* the area holds at least length bytes (more for a deciphered text) */
    explicit_bzero(text->bytes, text->length);
    utFree(text->bytes, UT_HERE);
    text->bytes = nullptr;
    text->length = 0;
}

bool enDecryptStream(FILE *file, enStream *stream)
{
    if (!stream) return false;
    stream->text.bytes = nullptr;
    stream->text.length = 0;
    stream->position = 0;
    if (!file) return false;
    enBuffer image;
    int32_t size;
    uint32_t got;
    if (!enReadImage(file, image, size, got)) return false;
    return enDecryptBytes(image.bytes, got, &stream->text);
}

int enStreamGetc(enStream *stream)
{
    if (!stream || !stream->text.bytes || stream->position >= stream->text.length) return EOF;
    return stream->text.bytes[stream->position++];
}

uint32_t enStreamRead(enStream *stream, void *area, uint32_t count)
{
    if (!stream || !area || !stream->text.bytes || stream->position >= stream->text.length)
        return 0;
    uint32_t left = stream->text.length - stream->position;
    if (count > left) count = left;
    memcpy(area, stream->text.bytes + stream->position, count);
    stream->position += count;
    return count;
}

bool enReleaseStreamBuffer(enStream *stream)
{
    if (!stream) return false;
    enReleaseText(&stream->text);
    stream->position = 0;
    return true;
}
