/*
** cfportlist.h -- the net lists of constraint statements and the groups of
** the IO timing and point-to-point statements.
**
** A statement's set of nets (a name pattern, a bus range or an explicit
** list) is collected in a PortList record: NameSym is the pattern (none
** for an explicit list), members are inserted at the head, so a list reads
** in the reverse of the order nets were added.  A net belongs to one list
** at a time (its oPortList); cfNextPortListNet steps over nets another list
** took since.  Groups (GroupedNet) hold GNet members, inserted at the head
** as well.  Names match by the wildcard matcher ('*' any run, '?' one
** character), here without regard to case.
*/
#ifndef CF_CFPORTLIST_H
#define CF_CFPORTLIST_H

#include <cstdint>

/* Kinds of the IO timing statements, as cfBuildIOTimingGroup takes them. */
enum {
    CF_GROUP_DEPARTURE = 1,   /* set_departure_time */
    CF_GROUP_SETUP = 2,       /* set_setup_time */
    CF_GROUP_CLK_TO_OUT = 3,  /* set_clk_to_out_delay */
    CF_GROUP_ARRIVAL = 4      /* set_arrival_time */
};

/*
** Lists.
**   cfBuildPortList: a new list named by the pattern holding every design
**     net whose name matches, in net order (so the list reads reversed).
**   cfPortListHasNet: the net is met walking the list.
**   cfNextPortListNet: the member after the net; none for a net of none or
**     at the end.
**   cfFirstPortListNet: the first member still in the list, or none.
**   cfInsertPortListNet: the net added at the head, unless it is already a
**     member of this list (inserting it twice would close its chain on
**     itself).
*/
uint16_t cfBuildPortList(const char *pattern);
bool cfPortListHasNet(uint16_t list, uint32_t net);
uint32_t cfNextPortListNet(uint32_t net, uint16_t list);
uint32_t cfFirstPortListNet(uint16_t list);
void cfInsertPortListNet(uint16_t list, uint32_t net);

/*
** Groups.
**   cfNewGroupedNet: a group named by the Sym (none: no name), no members.
**   cfAddGNet: a GNet for the net at the head of the group.
**   cfBuildPointToPointGroup: the nets whose names match the list's name
**     and whose end is a pad input, a flip-flop output or RAM read data
**     (from side) or a pad output, a flip-flop output or RAM read data (to
**     side).
**   cfBuildIOTimingGroup: the list's members up to the first VCC or GND
**     net that are pad outputs reached by the reference clock (kinds 1, 3;
**     UseDeparture set) or pad inputs feeding it (kinds 2, 4; UseArrival
**     set); a member the clock does not reach is warned about and left out.
**   cfCheckReferenceClockValue: the value is at most BaseMultiple x Period
**     of the clock net's base clock; else, or without a base clock, a level
**     0 warning and false.
*/
uint16_t cfNewGroupedNet(uint32_t nameSym);
void cfAddGNet(uint16_t group, uint32_t net);
uint16_t cfBuildPointToPointGroup(uint16_t list, bool fromSide);

/*
** Whether a statement's side names a net.  cfListNamesNet: an explicit
** list with a member, or a pattern for which keeps holds for some design
** net (the side passed on); false for a list of none.
** cfPointToPointSideNamesNet: so for the point-to-point groups.
*/
typedef bool (*cfPatternKeeps)(const char *pattern, uint32_t net, uint8_t side);
bool cfListNamesNet(uint16_t list, cfPatternKeeps keeps, uint8_t side);
bool cfPointToPointSideNamesNet(uint16_t list, bool fromSide);
uint16_t cfBuildIOTimingGroup(uint32_t kind, uint16_t list, uint32_t clockNet);
bool cfCheckReferenceClockValue(float value, uint32_t clockNet);

/*
** Bus names.  cfExpandBusName: a name with '*' gives every net beginning
** with the text before it (case-sensitive, net order); base[a:b] or
** base[a-b] every existing base[i] from the smaller bound to the larger;
** anything else none.  cfExpandBusNameSorted: base[*] in ascending index
** order, '*' elsewhere an empty list; a range from the second bound to the
** first, a missing member warning "1. Wrong constraint buddy" (first bound
** smaller) or "2. Wrong constraint buddy".  Indices are 16-bit; the walks
** count past the last one, so a range up to 65535 ends.
*/
uint16_t cfExpandBusName(const char *name);
uint16_t cfExpandBusNameSorted(const char *name);

#endif /* CF_CFPORTLIST_H */
