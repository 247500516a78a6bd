/*
** lsversion.h -- tool-version rules of the chip-file loader.
**
** Every Tool record holds the version of the design tool that last ran it
** (0: not run).  After a successful parse the loader checks each recorded
** version against the lowest version this program accepts for the tool's
** type and against a table of known-bad combinations, and undoes the
** tools that fail (the design tool would re-run them); a version above the
** highest one this program understands gives a warning.  The document
** compares versions with lsSupportedToolVersion before it opens a design.
*/
#ifndef LS_LSVERSION_H
#define LS_LSVERSION_H

#include <cstdint>

/*
** One row of the re-run rules: a tool run by a version in [low, high] on a
** design of these family, part and package types (0 matches any) must be
** re-run when the condition holds (none: always).
*/
typedef bool (*lsToolRuleCondition)(void);
struct lsToolVersionRule {
    uint32_t toolType;             /* tool type (DB_TOOL_* of dbtables.h) */
    uint32_t familyType;           /* family type of the part, 0 any */
    uint32_t partType;             /* part type, 0 any */
    uint32_t packType;             /* Type of the design's package, 0 any */
    uint16_t low;                  /* lowest version matched */
    uint16_t high;                 /* highest version matched */
    lsToolRuleCondition condition; /* further test, or none */
};
extern const lsToolVersionRule lsToolVersionRules[]; /* examined in order; the first match decides */
extern const uint32_t lsToolVersionRuleCount;        /* rows of lsToolVersionRules */

/*
** Versions.
**   lsSupportedToolVersion: the highest version this program understands
**     for the tool's type (9400, 9410 for the router, 1 for the tools the
**     design flow does not version).
**   lsLowestToolVersion: the lowest version accepted for a tool type on a
**     part of the family type; an older one needs a re-run.
**   lsApplyToolVersionRules: every tool with a recorded version is checked
**     ("Tool %s was run with an earlier version ..." and fwUndoTool, or
**     "Tool %s was run with a later version ..."); then the pin warning of
**     one verifier release, the optional removal of needless multipath
**     marks ("RemoveOppMP" of section "System") and the undo of one router
**     release on the first family.  Findings are warnings only.
*/
uint16_t lsSupportedToolVersion(uint16_t tool);
uint16_t lsLowestToolVersion(uint32_t toolType, uint32_t familyType);
void lsApplyToolVersionRules(void);

#endif /* LS_LSVERSION_H */
