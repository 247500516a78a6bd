/*
** lsblockhooks.cpp -- the block-save slots and the case-insensitive
** substring test (lsblockhooks.h).
*/
#include "ls/lsblockhooks.h"

#include <cctype>
#include <string>

// Two optional hooks start out null, and their wrappers return false until a function is
// installed. The substring test lowers a copy of each string and searches those, leaving the
// callers' text untouched.
lsGenerateWrappersFunc lsGenerateWrappersFn = nullptr;
lsZizuvaZadbolFunc lsZizuvaZadbolFn = nullptr;

bool lsGenerateWrappers(const char *vhdlModel, const char *verilogModel)
{
    return lsGenerateWrappersFn ? lsGenerateWrappersFn(vhdlModel, verilogModel) : false;
}

bool lsZizuvaZadbol(void)
{
    return lsZizuvaZadbolFn ? lsZizuvaZadbolFn() : false;
}

static std::string euLowered(const char *text)
{
    std::string out(text);
    // The unsigned char cast matters for bytes above 127: where char is signed they would reach
    // tolower as negative values, which is undefined.
    for (char &c : out) c = (char)tolower((unsigned char)c);
    return out;
}

bool euStrContainsNoCase(const char *text, const char *pattern)
{
    return euLowered(text).find(euLowered(pattern)) != std::string::npos;
}
