/*
** encipher.h -- the file cipher.
**
** Data files that ship with the program (the parts database, embedded-block
** IP files) and files it writes for later use are kept in a container that
** does not read as plain text:
**
**   offset 0   4 bytes   plain length n, unsigned, least significant byte first
**   offset 4   m bytes   m = 8 * ceil(n / 8): the n plain bytes and m - n zero
**                        bytes, enciphered block by block
**
** A container is exactly 4 + m bytes long; an empty text gives a 4-byte file
** holding 0.  There is no magic number, version or checksum.  The cipher is
** Blowfish (16 rounds, the standard tables) in ECB mode with one key per
** process.  Each 8-byte block is two 32-bit halves, each stored least
** significant byte first (bytes 0-3 the left half, 4-7 the right): against
** the big-endian layout of the usual Blowfish test vectors each half is
** byte-reversed.  This keeps the text out of plain sight; it protects
** nothing, since every installation carries the key.
**
** Text line ends: enciphering reads its source as text (CR LF becomes LF,
** and the stored length counts one byte per line end); writing a plain file
** writes each LF that has no CR before it as CR LF.
**
** Deciphered text stays in memory (enText, enStream); it reaches the disk only
** through enDecryptFile, for the callers that ask for a plain file by name.
*/
#ifndef EN_ENCIPHER_H
#define EN_ENCIPHER_H

#include <cstdint>
#include <cstdio>

/*
** The key.  Seven characters, five lower-case letters and two digits, used
** as unsigned bytes cycled over the key's length.  It is a setting of the
** installation: key EN_KEY_KEY of section EN_KEY_SECTION of fenx.ini, read on
** first use; missing or empty, EN_DEFAULT_KEY is taken, the key with which
** the program's own data files are enciphered.  Changing it makes those files
** unreadable to the installation.
*/
#define EN_KEY_SECTION "System"
#define EN_KEY_KEY "CipherKey"
#define EN_DEFAULT_KEY "lumen63"
#define EN_KEY_LENGTH 7      /* characters of a well-formed key */
#define EN_KEY_AREA 64       /* area the setting is read into (longer values are cut) */

#define EN_BLOCK_SIZE 8      /* bytes of one cipher block */
#define EN_HEADER_SIZE 4     /* bytes of the stored plain length */

/*
** The key schedule over the process-wide cipher state.  It runs once, on the
** first block operation of the process, with the key of the setting; an
** explicit enInitKey before that (a build tool, a test) makes that key the
** process's key instead.  Every call schedules from the standard tables, so
** a second call replaces the key.  No key is refused (Blowfish's rare weak
** keys included); an empty key is taken as the default key.
*/
void enInitKey(const char *key, uint32_t keyLength);

/*
** Forgets the scheduled key (its tables wiped), so that the next block
** operation keys the tables from the setting again, as a process's first
** does.  For a test that runs beside others in one process.
*/
void enForgetKey(void);

/*
** One block in place: (left, right) are the two halves as 32-bit words, the
** left one first in the cipher's own (big-endian) order.
*/
void enEncryptBlock(uint32_t &left, uint32_t &right);
void enDecryptBlock(uint32_t &left, uint32_t &right);

/*
** Size in bytes of an open file (seek to its end, read the position, seek
** back to its start); -1 when a seek fails or the size exceeds 2^31 - 1.
** The stream is left at its start.
*/
int32_t enFileSize(FILE *stream);

/*
** Whole files.  Both paths must be given.  A file that cannot be opened is
** the warning "File %s could not be opened.\n" naming it; every failure
** returns false.  The destination is replaced whole (platomic.h): after a
** failure it is as it was, and the source may be the destination.
**
** enEncryptFile writes the container of the source's text to the
** destination; it takes only paths, so a build tool can call it (after
** enInitKey with the key it is to use).
**
** enDecryptFile writes the plain text of a container, or of a plain file, to
** the destination.  The file is plain when its stored length exceeds its
** size; otherwise the m bytes after the length are deciphered (a short body
** is taken with the rest as zeros) and the first n bytes written.  A file of
** fewer than 4 bytes fails.
*/
bool enEncryptFile(const char *sourcePath, const char *destPath);
/* The container of a text held in memory (read as enEncryptFile reads a
   source), written over the destination the same way; the text never
   reaches the disk in plain. */
bool enEncryptTextToFile(const uint8_t *bytes, uint32_t size, const char *destPath);
bool enDecryptFile(const char *sourcePath, const char *destPath);

/*
** Deciphered text in memory.  bytes is tracked memory (never null once
** filled, even for an empty text); enReleaseText wipes it, releases it and
** empties the record.  An empty record is all zeros.
*/
struct enText {
    uint8_t *bytes;   /* the plain bytes */
    uint32_t length;  /* count of plain bytes */
};

/*
** Whether a file image is a container: its stored length is not larger than
** the image and the image is exactly 4 + 8 * ceil(length / 8) bytes long.
** Anything else (a text, a damaged container, fewer than 4 bytes) is plain.
** A plain text cannot pass: its first four characters read as a length far
** beyond any file.
*/
bool enIsEnciphered(const uint8_t *bytes, uint32_t size);

/*
** The plain text of a file image: deciphered when enIsEnciphered holds, else
** the image itself.  An image of fewer than 4 bytes fails.  text is
** overwritten (release a filled one first); it is empty after a failure.
*/
bool enDecryptBytes(const uint8_t *bytes, uint32_t size, enText *text);

/*
** The plain text of a file by name, as enDecryptBytes gives it, without
** writing anything to disk.  A file that cannot be opened is the warning
** "File %s could not be opened.\n".
*/
bool enDecryptToMemory(const char *sourcePath, enText *text);

void enReleaseText(enText *text);

/*
** A stream over deciphered bytes, for the scanners that read an enciphered
** file (embedded-block IP files).  enDecryptStream reads the whole open file
** (opened in binary mode; the position does not matter) and fills the
** stream with its plain text as enDecryptBytes gives it, read position 0;
** the file is no longer needed afterwards and may be closed.  The stream
** yields exactly the plain bytes, then the end of file.
** enReleaseStreamBuffer wipes and releases them once the caller has read
** them; it fails only for a missing stream.  Streams are independent: any
** number may be held at once.
*/
struct enStream {
    enText text;        /* the plain bytes */
    uint32_t position;  /* index of the next byte to read */
};

bool enDecryptStream(FILE *file, enStream *stream);
/* The next byte (0 to 255), or EOF at the end. */
int enStreamGetc(enStream *stream);
/* Copies up to count next bytes into area: the count copied, 0 at the end. */
uint32_t enStreamRead(enStream *stream, void *area, uint32_t count);
bool enReleaseStreamBuffer(enStream *stream);

#endif /* EN_ENCIPHER_H */
