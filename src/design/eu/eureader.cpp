/*
** eureader.cpp -- what the two HDL port-list readers share (eureader.h).
*/
#include "eu/eureader.h"

#include <cstdio>

#include "dd/ddrutil.h"
#include "platform/plpath.h"

bool euReaderErrorFlag;

/* A scanner stopped the read in progress (euStopRead). */
static bool euReadStopped;

void euStopRead(void)
{
    euReadStopped = true;
    utLongjmp();
}

int euRunParse(int (*parse)(void))
{
    euReadStopped = false;
    int result = 1;
    if (!UT_PROTECT([&] { result = parse(); })) {
        if (!euReadStopped) utLongjmp(); /* another error goes on to the caller's frame */
        euReadStopped = false;
        return 1;
    }
    /* a full stack is bison's result 2: a failed read like a syntax error */
    return result == 0 ? 0 : 1;
}

bool euReadTextFile(const char *name, std::string &bytes)
{
    bytes.clear();
    FILE *f = plFopen(name, "rb");
    if (!f) return false;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) bytes.append(buf, n);
    fclose(f);
    /* text mode: each CR LF reads as one newline */
    std::string text;
    text.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); i++)
        if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) text.push_back(bytes[i]);
    bytes.swap(text);
    return true;
}
