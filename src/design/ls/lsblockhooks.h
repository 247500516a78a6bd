/*
** lsblockhooks.h -- what the chip-file side asks of the block-save
** support, which lies above it: the two steps of a block's IP-file save
** (its HDL wrappers, its schematic symbol) as slots that the block-save
** support fills when it starts (euInstallLoaderHooks), and the
** case-insensitive substring test that both sides use; and the verifier's
** pad-direction test of a net, which the chip-file writer asks of it.
*/
#ifndef LS_LSBLOCKHOOKS_H
#define LS_LSBLOCKHOOKS_H

#include <cstdint>

/*
** Slots.  Empty (null) until filled; a call through an empty slot does
** nothing and answers false.
**   lsGenerateWrappersFn: writes the block's VHDL and Verilog wrappers from
**     its two simulation models; true.
**   lsZizuvaZadbolFn: writes the symbol description and starts the symbol
**     generator; true when it started.
*/
typedef bool (*lsGenerateWrappersFunc)(const char *vhdlModel, const char *verilogModel);
typedef bool (*lsZizuvaZadbolFunc)(void);
extern lsGenerateWrappersFunc lsGenerateWrappersFn;
extern lsZizuvaZadbolFunc lsZizuvaZadbolFn;

/* The calls through the slots: false while a slot is empty. */
bool lsGenerateWrappers(const char *vhdlModel, const char *verilogModel);
bool lsZizuvaZadbol(void);

/*
** Net directions.  The verifier fills the slot when it starts
** (vrInstallLoaderHooks).
**   lsNetTermDirectionsFn: sets *input when the net is used as a pad input,
**     *output when used as a pad output.
**   lsNetHasNoPadDirection: true when the net is used neither way; an empty
**     slot is the error "lsNetHasNoPadDirection: no net-direction check
**     installed".
*/
typedef void (*lsNetTermDirectionsFunc)(uint32_t net, bool *input, bool *output);
extern lsNetTermDirectionsFunc lsNetTermDirectionsFn;
bool lsNetHasNoPadDirection(uint32_t net);

/* True when the pattern occurs in the text, both compared in lower case; an empty pattern occurs everywhere. */
bool euStrContainsNoCase(const char *text, const char *pattern);

#endif /* LS_LSBLOCKHOOKS_H */
