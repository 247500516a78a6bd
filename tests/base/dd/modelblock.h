/*
** modelblock.h -- the model and drawing blocks as bytes, for the tests.
*/
#ifndef TESTS_DD_MODELBLOCK_H
#define TESTS_DD_MODELBLOCK_H

#include <cstdint>
#include <cstring>
#include <string>

#include "dd/edtdraw.h"
#include "testsupport.h"

/* Closes a buffered file however the block transfer ends. */
struct BlockFile {
    uint16_t file;
    BlockFile(const char *name, const char *mode) : file(utFopen(name, mode)) {}
    ~BlockFile()
    {
        if (file != UT_NO_FILE) utFclose(file);
    }
};

/* The model block, followed by the drawing block when drawing is set. */
inline std::string blockSave(bool drawing)
{
    {
        BlockFile f("block.bin", "wb");
        ddSave(f.file, 1, 0);
        if (drawing) edtSave(f.file, 1, 0);
    }
    return testReadFile("block.bin");
}

/* Reads bytes as a model block, then a drawing block when drawing is set. */
inline void blockLoad(const std::string &bytes, bool drawing)
{
    testWriteFile("block.bin", bytes);
    BlockFile f("block.bin", "rb");
    ddLoad(f.file, 1, 0);
    if (drawing) edtLoad(f.file, 1, 0);
}

/* Reads bytes as a drawing block over the model in memory. */
inline void drawingLoad(const std::string &bytes)
{
    testWriteFile("drawing.bin", bytes);
    BlockFile f("drawing.bin", "rb");
    edtLoad(f.file, 1, 0);
}

inline uint32_t blockWord(const std::string &bytes, size_t offset)
{
    uint32_t v;
    memcpy(&v, bytes.data() + offset, 4);
    return v;
}

inline void blockSetWord(std::string &bytes, size_t offset, uint32_t v)
{
    memcpy(&bytes[offset], &v, 4);
}

#endif /* TESTS_DD_MODELBLOCK_H */
