/*
** lsblockhooks.cpp -- the block-save slots and the case-insensitive
** substring test (lsblockhooks.h).
*/
#include "ls/lsblockhooks.h"

#include <cctype>
#include <string>

#include "dd/ddrutil.h"

// Forwards calls through function pointers that the layers above fill at start-up, and offers a
// case-blind substring test. The wrapper and symbol calls answer false while their pointer is
// null, so a caller can't tell an empty slot from a step that failed. The net-direction call
// raises an error instead.
lsGenerateWrappersFunc lsGenerateWrappersFn = nullptr;
lsZizuvaZadbolFunc lsZizuvaZadbolFn = nullptr;
lsNetTermDirectionsFunc lsNetTermDirectionsFn = nullptr;

bool lsGenerateWrappers(const char *vhdlModel, const char *verilogModel)
{
    return lsGenerateWrappersFn ? lsGenerateWrappersFn(vhdlModel, verilogModel) : false;
}

bool lsZizuvaZadbol(void)
{
    return lsZizuvaZadbolFn ? lsZizuvaZadbolFn() : false;
}

bool lsNetHasNoPadDirection(uint32_t net)
{
    if (!lsNetTermDirectionsFn) utError("lsNetHasNoPadDirection: no net-direction check installed");
    bool input = false, output = false;
    // Both flags start false because the check sets just the ones that apply.
    lsNetTermDirectionsFn(net, &input, &output);
    return !input && !output;
}

static std::string euLowered(const char *text)
{
    std::string out(text);
    // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char &c : out) c = (char)tolower((unsigned char)c);
    return out;
}

bool euStrContainsNoCase(const char *text, const char *pattern)
{
    return euLowered(text).find(euLowered(pattern)) != std::string::npos;
}
