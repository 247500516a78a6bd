/*
** sqlegdeps.h -- the first family's link dependencies: for every pass link
** (a link along one track across the pass between two of its segments) the
** multipath link that must be programmed before it: a link further along
** the track on the pre or the post side, whichever has the lower estimated
** programming resistance, or, for a critical pass link on a part with
** critical-link rules whose best candidate is missing or too resistive, a
** new short path from a free wire of an adjacent bundle.
**
** Runs once per sequencer run, after the first family's arrays are built
** and before the link records; the routes and links it makes stay until
** the first family's restore removes them.
*/
#ifndef SQ_SQLEGDEPS_H
#define SQ_SQLEGDEPS_H

#include <cstdint>

/* A critical pass link keeps a candidate of at most this resistance. */
#define SQL_MAX_CANDIDATE_RESISTANCE 128.0f

/*
** Dependencies.
**   genLinkDependencies: Link.fMultiPathLink of every chip-database link
**     (none where none is chosen); error "SQ0108: Out of memory" when the
**     pass-link table cannot be had.
**   findProgResistance: the estimated programming resistance of a candidate
**     link seen in the direction (0 to 3: 0 and 3 along the vertical wire,
**     1 and 2 along the horizontal one), single precision; fatal exit
**     "findProgResistance: Unknown direction" for any other.
**   buildMultiPath: a new link from a free wire of an HSHORT, VUP or VDOWN
**     bundle beside one of the pass link's track wires, none when there is
**     no free wire.
**   findHorizScalingFactor, findVertScalingFactor: the distance scaling of
**     the part type (2 to 7); fatal exit of the function's name otherwise.
*/
void genLinkDependencies(void);
float findProgResistance(uint16_t direction, uint32_t link);
uint32_t buildMultiPath(uint32_t link);
float findHorizScalingFactor(void);
float findVertScalingFactor(void);

#endif /* SQ_SQLEGDEPS_H */
