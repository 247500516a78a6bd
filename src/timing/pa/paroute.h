/*
** paroute.h -- route priorities of nets and the path counts of nets.
**
** A net on a timing-critical path can be given a routing priority, kept in
** the chip database's Net.RoutePriority; the constraint file's
** route-priority statement and the path elements set it by name or value,
** and the path report reads it per element.  The search leaves behind, in
** the PathCount field this module adds to nets, how many listed path
** elements start at each net; the counts of several searches of one run
** add up.
*/
#ifndef PA_PAROUTE_H
#define PA_PAROUTE_H

#include <cstdint>

/*
** Route-priority values; the name table (paroute.cpp) holds "Normal",
** "High" and "Very High" in this order.  A value without a name is stored
** as PA_PRIORITY_VERY_HIGH; PA_PRIORITY_UNKNOWN answers a name that is not
** in the table.
*/
#define PA_PRIORITY_NORMAL 0        /* "Normal" */
#define PA_PRIORITY_HIGH 1          /* "High" */
#define PA_PRIORITY_VERY_HIGH 2     /* "Very High" */
#define PA_PRIORITY_UNKNOWN 0xFFFFu /* no entry of that name */

/*
** Setting and reading priorities.
**   paSetNetRoutePriority: the net of the name ("GND" and "VCC" the
**     design's supply nets) takes the priority (2 for a value without a
**     name); no such net is the warning "Invalid Net".
**   paSetElemRoutePriority: the same for the pre net of the element's
**     trail; a trail without pre net is the warning "Invalid Net".
**   paGetElemRoutePriority, paElemNetName, paElemPathCount: RoutePriority,
**     name and PathCount of that pre net (0, "" and 0 when the trail has
**     none); paElemPathCount of no element is the error "Invalid Elem".
**   paRoutePriorityByName: value of the first entry named like the text,
**     case ignored; PA_PRIORITY_UNKNOWN when none.
**   paRoutePriorityName: name of the first entry of the value; nullptr.
*/
void paSetNetRoutePriority(const char *netName, uint16_t priority);
void paSetElemRoutePriority(uint32_t elem, uint16_t priority);
uint16_t paGetElemRoutePriority(uint32_t elem);
const char *paElemNetName(uint32_t elem);
uint16_t paElemPathCount(uint32_t elem);
uint16_t paRoutePriorityByName(const char *text);
const char *paRoutePriorityName(uint16_t value);

/*
** paCountNetPaths: for every path in record order and every element of its
** chain, 1 added to the PathCount of the pre net of the element's trail.
*/
void paCountNetPaths(void);

#endif /* PA_PAROUTE_H */
