/*
** cipher_test.cpp -- the file cipher: block vectors and byte order, the
** container, the plain/enciphered decision, texts in memory and streams,
** and where the key comes from.
*/
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "testsupport.h"

namespace {

/* Published Blowfish ECB vectors (big-endian words), one with a 7-byte key. */
struct Vector {
    std::string key;
    uint32_t plainL, plainR;
    uint32_t cipherL, cipherR;
};

const Vector vectors[] = {
    {std::string(8, '\0'), 0x00000000, 0x00000000, 0x4EF99745, 0x6198DD78},
    {std::string(8, '\xFF'), 0xFFFFFFFF, 0xFFFFFFFF, 0x51866FD5, 0xB85ECB8A},
    {std::string("\x30\0\0\0\0\0\0\0", 8), 0x10000000, 0x00000001, 0x7D856F9A, 0x613063F2},
    {"\x01\x23\x45\x67\x89\xAB\xCD\xEF", 0x11111111, 0x11111111, 0x61F9C380, 0x2281B096},
    {"\xF0\xE1\xD2\xC3\xB4\xA5\x96", 0xFEDCBA98, 0x76543210, 0x8BB77032, 0xF960629D},
};

std::string wordLE(uint32_t w)
{
    std::string s(4, '\0');
    for (int i = 0; i < 4; i++) s[i] = (char)(w >> (8 * i));
    return s;
}

uint32_t readWordLE(const std::string &s, size_t at)
{
    uint32_t w = 0;
    for (int i = 3; i >= 0; i--) w = w << 8 | (uint8_t)s[at + i];
    return w;
}

/* The container of a text, made by enEncryptFile. */
std::string encipher(const std::string &text)
{
    testWriteFile("plain.txt", text);
    EXPECT_TRUE(enEncryptFile("plain.txt", "cipher.dat"));
    return testReadFile("cipher.dat");
}

/* The text with every LF that has no CR before it written as CR LF. */
std::string withCrLf(const std::string &text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

std::string readStream(enStream *stream)
{
    std::string out;
    for (int c; (c = enStreamGetc(stream)) != EOF;) out += (char)c;
    return out;
}

/* A text of about 1000 bytes with line ends. */
std::string longText(void)
{
    std::string text;
    for (int i = 0; text.size() < 1000; i++)
        text += "part p" + std::to_string(i) + " { data Technology = \"x\"; }\n";
    return text.substr(0, 1000);
}

} // namespace

TEST(Cipher, BlockMatchesPublishedVectors)
{
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.key.size());
        enInitKey(v.key.data(), (uint32_t)v.key.size());
        uint32_t l = v.plainL, r = v.plainR;
        enEncryptBlock(l, r);
        EXPECT_EQ(l, v.cipherL);
        EXPECT_EQ(r, v.cipherR);
        enDecryptBlock(l, r);
        EXPECT_EQ(l, v.plainL);
        EXPECT_EQ(r, v.plainR);
    }
}

TEST(Cipher, ContainerStoresEachHalfLeastSignificantByteFirst)
{
    for (const Vector &v : vectors) {
        SCOPED_TRACE(v.key.size());
        enInitKey(v.key.data(), (uint32_t)v.key.size());
        std::string plain = wordLE(v.plainL) + wordLE(v.plainR);
        EXPECT_EQ(encipher(plain), wordLE(8) + wordLE(v.cipherL) + wordLE(v.cipherR));
        ASSERT_TRUE(enDecryptFile("cipher.dat", "back.txt"));
        EXPECT_EQ(testReadFile("back.txt"), plain);
    }
}

TEST(Cipher, FileRoundTrip)
{
    enInitKey("tests42", 7);
    struct Case {
        std::string text;
        uint32_t stored; /* plain length in the container */
    } cases[] = {
        {"", 0},
        {"abcdefgh", 8},
        {"abcdefghi", 9},
        {longText(), 1000},
        {"one\r\ntwo\r\n", 8}, /* read as text: one byte per line end */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.size());
        std::string container = encipher(c.text);
        uint32_t blocks = (c.stored + 7) / 8 * 8;
        ASSERT_EQ(container.size(), 4 + blocks);
        EXPECT_EQ(readWordLE(container, 0), c.stored);

        /* the body deciphers to the text (CR LF read as LF) and zero padding */
        std::string body;
        for (uint32_t at = 4; at < container.size(); at += 8) {
            uint32_t l = readWordLE(container, at), r = readWordLE(container, at + 4);
            enDecryptBlock(l, r);
            body += wordLE(l) + wordLE(r);
        }
        std::string text = c.text;
        for (size_t p; (p = text.find("\r\n")) != std::string::npos;) text.erase(p, 1);
        EXPECT_EQ(body, text + std::string(blocks - c.stored, '\0'));

        ASSERT_TRUE(enDecryptFile("cipher.dat", "back.txt"));
        EXPECT_EQ(testReadFile("back.txt"), withCrLf(c.text));
    }
}

TEST(Cipher, DecryptFileOfPlainShortAndMissingFiles)
{
    /* a plain text is copied, its lone LFs written as CR LF */
    testWriteFile("plain.txt", "part a {\n}\r\n");
    ASSERT_TRUE(enDecryptFile("plain.txt", "out.txt"));
    EXPECT_EQ(testReadFile("out.txt"), "part a {\r\n}\r\n");

    /* fewer than four bytes: neither deciphered nor copied */
    testWriteFile("short.dat", "abc");
    EXPECT_FALSE(enDecryptFile("short.dat", "out2.txt"));
    enText text{};
    EXPECT_FALSE(enDecryptToMemory("short.dat", &text));
    FILE *f = fopen("short.dat", "rb");
    enStream stream{};
    EXPECT_FALSE(enDecryptStream(f, &stream));
    fclose(f);

    /* paths must be given; a missing file is a warning naming it */
    EXPECT_FALSE(enEncryptFile(nullptr, "x"));
    EXPECT_FALSE(enDecryptFile("plain.txt", ""));
    testClearMessages();
    EXPECT_FALSE(enDecryptFile("absent.dat", "out3.txt"));
    EXPECT_EQ(testLastMessage(), "File absent.dat could not be opened.\n");
    EXPECT_FALSE(enEncryptFile("plain.txt", "nofolder/out.dat"));
    EXPECT_EQ(testLastMessage(), "File nofolder/out.dat could not be opened.\n");
}

TEST(Cipher, FailedFileWritesLeaveTheDestinationAsItWas)
{
    enInitKey("tests42", 7);
    const std::string text = longText();
    encipher(text); /* plain.txt and its container cipher.dat */
    const std::string old = "the previous file\r\n";
    testWriteFile("plain", "a file, not a folder");
    struct Case {
        const char *what;
        bool (*write)(const char *source, const char *dest);
        const char *source;
        const char *dest;
        bool limitSize; /* writes fail as on a full device */
    } cases[] = {
        {"encipher, device full", enEncryptFile, "plain.txt", "out", true},
        {"decipher, device full", enDecryptFile, "cipher.dat", "out", true},
        {"encipher, folder that is a file", enEncryptFile, "plain.txt", "plain/out", false},
        {"decipher, folder that is a file", enDecryptFile, "cipher.dat", "plain/out", false},
    };
    for (const Case &c : cases) {
        testWriteFile("out", old);
        testWriteFile(utLogFileName, ""); /* a warning may be logged */
        std::vector<std::string> before = testFolderEntries(".");
        testClearMessages();
        bool written;
        if (c.limitSize) {
            TestFileSizeLimit limit(text.size() / 2);
            written = c.write(c.source, c.dest);
        } else {
            written = c.write(c.source, c.dest);
            EXPECT_EQ(testLastMessage(), "File plain/out could not be opened.\n") << c.what;
        }
        EXPECT_FALSE(written) << c.what;
        EXPECT_EQ(testReadFile("out"), old) << c.what;
        EXPECT_EQ(testFolderEntries("."), before) << c.what;
    }

    /* the source may be the destination */
    ASSERT_TRUE(enDecryptFile("cipher.dat", "cipher.dat"));
    EXPECT_EQ(testReadFile("cipher.dat"), withCrLf(text));
}

/*
** Plain or enciphered: a container is exactly 4 + m bytes.  The stream and
** in-memory forms use this rule; the file form keeps its own (plain only
** when the stored length exceeds the size).
*/
TEST(Cipher, PlainOrEnciphered)
{
    enInitKey("tests42", 7);
    std::string text23(0x23, 'a');   /* the container starts with '#' */
    std::string text123(0x123, 'b'); /* and so does this one */
    std::string c23 = encipher(text23);
    std::string c123 = encipher(text123);
    ASSERT_EQ(c23[0], '#');
    ASSERT_EQ(c123[0], '#');
    std::string smallLength = std::string("\x05\0\0\0hello", 9);

    struct Case {
        const char *what;
        std::string file;
        bool enciphered;
        std::string text; /* what the stream and memory forms give */
    } cases[] = {
        {"length 0x23", c23, true, text23},
        {"length 0x123", c123, true, text123},
        {"empty container", wordLE(0), true, ""},
        {"text starting with #", "# parts\nfamily f { }\n", false, "# parts\nfamily f { }\n"},
        {"text read as a small length", smallLength, false, smallLength},
        {"container cut short", c23.substr(0, c23.size() - 1), false, c23.substr(0, c23.size() - 1)},
        {"container with a byte more", c23 + "x", false, c23 + "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(enIsEnciphered((const uint8_t *)c.file.data(), (uint32_t)c.file.size()),
                  c.enciphered);

        enText text{};
        ASSERT_TRUE(enDecryptBytes((const uint8_t *)c.file.data(), (uint32_t)c.file.size(), &text));
        EXPECT_EQ(std::string((const char *)text.bytes, text.length), c.text);
        enReleaseText(&text);
        EXPECT_EQ(text.bytes, nullptr);

        testWriteFile("in.dat", c.file);
        FILE *f = fopen("in.dat", "rb");
        ASSERT_NE(f, nullptr);
        enStream stream{};
        ASSERT_TRUE(enDecryptStream(f, &stream));
        fclose(f); /* the stream no longer needs the file */
        EXPECT_EQ(readStream(&stream), c.text);
        EXPECT_TRUE(enReleaseStreamBuffer(&stream));
        EXPECT_EQ(stream.text.bytes, nullptr);
    }

    /* the file form deciphers the '#' container too */
    testWriteFile("c23.dat", c23);
    ASSERT_TRUE(enDecryptFile("c23.dat", "out.txt"));
    EXPECT_EQ(testReadFile("out.txt"), text23);
}

TEST(Cipher, StreamReadsAndRelease)
{
    enInitKey("tests42", 7);
    std::string text = longText();
    encipher(text);
    FILE *f = fopen("cipher.dat", "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 100, SEEK_SET); /* the position does not matter */
    enStream stream{};
    ASSERT_TRUE(enDecryptStream(f, &stream));
    fclose(f);

    char area[600];
    ASSERT_EQ(enStreamRead(&stream, area, 600), 600u);
    EXPECT_EQ(std::string(area, 600), text.substr(0, 600));
    EXPECT_EQ(enStreamGetc(&stream), (uint8_t)text[600]);
    EXPECT_EQ(enStreamRead(&stream, area, 600), 399u); /* up to the end, no padding */
    EXPECT_EQ(std::string(area, 399), text.substr(601));
    EXPECT_EQ(enStreamRead(&stream, area, 600), 0u);
    EXPECT_EQ(enStreamGetc(&stream), EOF);

    EXPECT_TRUE(enReleaseStreamBuffer(&stream));
    EXPECT_EQ(enStreamGetc(&stream), EOF);
    EXPECT_TRUE(enReleaseStreamBuffer(&stream)); /* releasing an empty stream is harmless */
    EXPECT_FALSE(enReleaseStreamBuffer(nullptr));
    EXPECT_FALSE(enDecryptStream(nullptr, &stream));
}

TEST(Cipher, DecryptToMemoryWritesNothing)
{
    enInitKey("tests42", 7);
    std::string text = "family f {\n  data string Technology = \"t\";\n}\n";
    encipher(text);
    std::vector<std::string> before = testFolderEntries(".");
    enText plain{};
    ASSERT_TRUE(enDecryptToMemory("cipher.dat", &plain));
    EXPECT_EQ(std::string((const char *)plain.bytes, plain.length), text);
    enReleaseText(&plain);
    EXPECT_EQ(testFolderEntries("."), before);

    testClearMessages();
    EXPECT_FALSE(enDecryptToMemory("absent.dat", &plain));
    EXPECT_EQ(testLastMessage(), "File absent.dat could not be opened.\n");
}

/* Each of the key tests starts as a process whose key has not been scheduled. */
TEST(CipherKey, FromSettings)
{
    enForgetKey();
    char folder[UT_TEXT_SIZE];
    utIniPath("fenx", folder, testFolder().c_str());
    ASSERT_TRUE(utIniSetString(EN_KEY_SECTION, EN_KEY_KEY, "qwert12"));
    std::string fromSetting = encipher("abcdefghij");

    enInitKey("qwert12", 7);
    EXPECT_EQ(encipher("abcdefghij"), fromSetting);
    enInitKey(EN_DEFAULT_KEY, 7);
    EXPECT_NE(encipher("abcdefghij"), fromSetting);
}

TEST(CipherKey, DefaultWhenSettingEmpty)
{
    enForgetKey();
    char folder[UT_TEXT_SIZE];
    utIniPath("fenx", folder, testFolder().c_str());
    ASSERT_TRUE(utIniSetString(EN_KEY_SECTION, EN_KEY_KEY, ""));
    std::string fromDefault = encipher("abcdefghij");

    enInitKey(EN_DEFAULT_KEY, 7);
    EXPECT_EQ(encipher("abcdefghij"), fromDefault);
    enInitKey("qwert12", 7);
    EXPECT_NE(encipher("abcdefghij"), fromDefault);
}
