/*
** lrgen -- writes a random bare netlist on FNX6A40 (lrgennet.h).
**
**   lrgen <file> <gates> <seed>
**
** Exit status 0 when the file was written, 1 when it could not be (the file
** is then as it was), 2 for wrong arguments.
*/
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "lrgennet.h"

/* A whole decimal number below 2^32, or false. */
static bool lrgenNumber(const char *text, uint32_t &value)
{
    char *end = nullptr;
    errno = 0;
    unsigned long long v = strtoull(text, &end, 10);
    if (errno || !end || *end || end == text || text[0] == '-' || v > 0xFFFFFFFFull) return false;
    value = (uint32_t)v;
    return true;
}

int main(int argc, char **argv)
{
    uint32_t gates = 0, seed = 0;
    if (argc != 4 || !lrgenNumber(argv[2], gates) || gates < 1 || !lrgenNumber(argv[3], seed)) {
        fprintf(stderr, "usage: lrgen <file> <gates, at least 1> <seed>\n");
        return 2;
    }
    if (!lrgenWrite(argv[1], gates, seed)) {
        fprintf(stderr, "lrgen: cannot write %s: %s\n", argv[1], strerror(errno));
        return 1;
    }
    return 0;
}
