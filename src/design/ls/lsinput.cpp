/*
** lsinput.cpp -- input switching of the chip-file reader (lsinput.h).
*/
#include "ls/lsinput.h"

#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "db/dbpredicates.h"
#include "dd/ddrutil.h"
#include "en/encipher.h"
#include "ls/lsddr.h"
#include "ls/lslex.h"
#include "ls/lsload.h"

/* One file being read or left: its bytes and its name String. */
struct lsInputLevel {
    std::vector<uint8_t> bytes; /* the whole file */
    uint32_t name;              /* LoadSave String of its name */
    bool deciphered;            /* bytes are a block's plain text, wiped when left */
    uint32_t fileSize;          /* bytes of the file as stored (the progress counts these) */
};

/* The main file first, the current file last. */
static std::vector<lsInputLevel> lsInputs;

/* The whole file, false when it cannot be read. */
static bool lsReadWhole(const char *path, std::vector<uint8_t> &bytes)
{
    uint16_t file = utFopenRead(path);
    if (file == UT_NO_FILE) return false;
    bytes.clear();
    /* room for the size the file has now, so that the reads fill it in place
       rather than copying the bytes again at each growth; the reads decide
       what the file holds */
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(path, error);
    if (!error && size < UINT32_MAX) bytes.reserve((size_t)size);
    uint8_t chunk[65536];
    for (;;) {
        uint32_t n = utFread(chunk, (uint32_t)sizeof chunk, 1, file);
        if (!n) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    utFclose(file);
    return true;
}

void lsResetInputStack(void)
{
    lsLexClose();
    for (const lsInputLevel &level : lsInputs)
        if (lsStarted() && lstStringExists(level.name)) lsDeleteString(level.name);
    lsInputs.clear();
}

bool lsOpenMainInput(const char *path, uint32_t nameString)
{
    std::vector<uint8_t> bytes;
    if (!lsReadWhole(path, bytes)) return false;
    lsResetInputStack();
    uint32_t size = (uint32_t)bytes.size();
    lsInputs.push_back({std::move(bytes), nameString, false, size});
    lsLexOpen(lsInputs.back().bytes.data(), (uint32_t)lsInputs.back().bytes.size());
    return true;
}

void lsSwitchInputFile(uint32_t nameString)
{
    const char *path = lsStringText(nameString);
    lsInputLevel level{{}, nameString, false, 0};
    if (lsInputs.size() > LS_INPUT_STACK || !lsReadWhole(path, level.bytes))
        utError("lsSwitchInputFile: Cannot open file %s", path);
    uint32_t fileSize = (uint32_t)level.bytes.size();
    level.fileSize = fileSize;
    if (lsInZebSection) {
        /* a block's IP file is read deciphered, in memory only */
        enText text{};
        if (!enDecryptBytes(level.bytes.data(), fileSize, &text))
            utExit("Could not load ZEB file. Call Halvorn for support.");
        level.bytes.assign(text.bytes, text.bytes + text.length);
        enReleaseText(&text);
        level.deciphered = true;
    }
    if (utIniGetInt("Debug", "Debug", 0))
        utLogDebug("Switching input from %s to %s",
                   lsInputs.empty() ? "" : lsStringText(lsInputs.back().name), path);
    lsAddProgress(fileSize, lsLexPosition());
    lsInputs.push_back(std::move(level));
    lsLexSaveState(lsInputs.back().bytes.data(), (uint32_t)lsInputs.back().bytes.size());
}

bool lsSwitchInputBack(void)
{
    bool debug = utIniGetInt("Debug", "Debug", 0) != 0;
    if (lsInputs.size() <= 1) {
        if (debug) utLogDebug("Real EOF");
        return true;
    }
    lsInputLevel finished = std::move(lsInputs.back());
    lsInputs.pop_back();
    if (debug)
        utLogDebug("Going back from %s to Input %s", lsStringText(finished.name), lsStringText(lsInputs.back().name));
    lsLexRestoreState();
    lsAddProgress(0, finished.fileSize);
    if (finished.deciphered) memset(finished.bytes.data(), 0, finished.bytes.size());
    lsDeleteString(finished.name);
    return false;
}

uint32_t lsCurrentInputName(void)
{
    return lsInputs.empty() ? ls0String : lsInputs.back().name;
}

uint32_t lsInputDepth(void)
{
    return lsInputs.empty() ? 0 : (uint32_t)lsInputs.size() - 1;
}
