/*
** cfpaths.h -- path, false-path and multicycle-path constraints.
**
** An explicit chain of nets is a Path (a "path" statement, with its limit
** in Constraint) or, for "set_false_path" on a chain, a FalsePath; both
** hold their nets as Pane records in chain order.  The -from, -through and
** -to forms become a FalsePathConst or MulticyclePathConst whose sides are
** GroupedNet records; a side's Flags bit says which side it is (1 from,
** 2 through, 4 to).  Groups are inserted at the head of the constraint's
** list in the order from, through, to, so the list reads to, through, from.
** Side patterns match names with regard to case (unlike the point-to-point
** sides of cfportlist.h).
*/
#ifndef CF_CFPATHS_H
#define CF_CFPATHS_H

#include <cstdint>

/* Side bits of a group (GroupedNet.Flags). */
#define CF_SIDE_FROM 1
#define CF_SIDE_THROUGH 2
#define CF_SIDE_TO 4

/*
** Chains.
**   cfRemoveDuplicatePath: destroys the first other path over the same
**     nets (with its panes).
**   cfSamePathNets, cfSameFalsePathNets: the same nets in the same order
**     and the same number of them.
**   cfMakeFalsePath: the path's panes moved, in order, to a new FalsePath,
**     which is destroyed again when an equal one exists; the Path record is
**     released, its panes kept.
*/
void cfRemoveDuplicatePath(uint16_t path);
bool cfSamePathNets(uint16_t a, uint16_t b);
void cfMakeFalsePath(uint16_t path);
bool cfSameFalsePathNets(uint32_t a, uint32_t b);

/*
** Side groups.
**   cfBuildPatternGroup: from the list's name pattern; side 1 nets ending
**     at a pad input, flip-flop output or RAM read data, side 2 every
**     matching net, side 4 pad outputs, flip-flop outputs or RAM read data;
**     another side warns "error in set up false path groupnet flag", none.
**   cfBuildListGroup: from an explicit list's members (each once), Flags
**     the side when a member was added.
*/
uint16_t cfBuildPatternGroup(uint16_t list, uint8_t side);
uint16_t cfBuildListGroup(uint16_t list, uint8_t side);
/* The side's group would hold a net: an explicit list with a member, or a
   pattern that keeps one; false for a list of none. */
bool cfSideNamesNet(uint16_t list, uint8_t side);

/*
** Constraints.  cfAddFalsePath and cfAddMulticyclePath take the three
** port lists of a statement (each may be none; nothing when all are),
** build the constraint and store the statement's line (kinds 47 and 38).
*/
uint32_t cfNewFalsePathConst(uint16_t from, uint16_t through, uint16_t to);
uint32_t cfNewMulticyclePathConst(uint16_t from, uint16_t through, uint16_t to, uint16_t cycle);
void cfAddFalsePath(uint16_t from, uint16_t through, uint16_t to);
void cfAddMulticyclePath(uint16_t from, uint16_t through, uint16_t to, uint16_t cycle);

/*
** Side lookups: the first group of the constraint's list with the side
** bit; none for an empty list or a constraint of none.
*/
uint16_t cfFalsePathFromGroup(uint32_t constraint);
uint16_t cfFalsePathThroughGroup(uint32_t constraint);
uint16_t cfFalsePathToGroup(uint32_t constraint);
uint16_t cfMulticyclePathFromGroup(uint32_t constraint);
uint16_t cfMulticyclePathThroughGroup(uint32_t constraint);
uint16_t cfMulticyclePathToGroup(uint32_t constraint);
bool cfGroupedNetIsFrom(uint16_t group);
bool cfGroupedNetIsThrough(uint16_t group);
bool cfGroupedNetIsTo(uint16_t group);

#endif /* CF_CFPATHS_H */
