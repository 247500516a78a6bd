/*
** trtest.h -- what the timing report's tests share: hand-made paths of
** the path analyzer between two nets, and what a section writes.
*/
#ifndef TESTS_TR_TRTEST_H
#define TESTS_TR_TRTEST_H

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "dd/ddrutil.h"
#include "pa/paddr.h"
#include "testsupport.h"

/* A one-element path from start to stop with the delay. */
inline uint32_t trTestPath(uint32_t start, uint32_t stop, float delay = 1.0f)
{
    const uint32_t trail = pacTrail();
    paiNetPostTrail(start, trail);
    paiNetPreTrail(stop, trail);
    const uint32_t p = pacPath();
    const uint32_t e = pacElem();
    pasElemoTrail(e, trail);
    paiPathElem(p, e);
    pasPathLastElem(p, e);
    pasPathDelay(p, delay);
    return p;
}

/* What the writer puts into a report file opened as the reports open
   theirs, newlines read back as LF. */
inline std::string trTestWritten(const std::function<void(uint16_t)> &writer)
{
    return testWrittenThrough(utFopenReplace, writer);
}

#endif
