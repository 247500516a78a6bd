/*
** sqclassify.h -- link and wire classification of the shift-register
** families (family codes 1 to 6).
**
** Each predicate takes a chip-database Link, Route or Wire id and answers
** true or false; none changes a record.  A link's routes are its
** oParent1Route and oParent2Route (route 1 and route 2), a route's wire its
** oWire.  A wire's type is the WireType of its bundle's master bundle, its
** corridor type the WireType of its bundle's corridor.  A link predicate
** built on a route predicate holds when the route predicate holds for
** route 1 or for route 2.  The predicates expect links with two routes and
** routes with wires.
**
** Dual passes (links sequenced first at the edges of the array): c1, c2 are
** the Numbers of the channels of the routes' bundles, t1, t2 the ChanIndex
** of their wires' tracks, s1, s2 the StartIndex of their bundles; H and V
** are the current part's NumHChan and NumVChan.  A link is at the left edge
** when s1 or s2 is 0, at the right edge of a family-4 or family-2 part when
** s1 or s2 is V - 1.
*/
#ifndef SQ_SQCLASSIFY_H
#define SQ_SQCLASSIFY_H

#include <cstdint>

/* Route predicates: of the route's wire. */
bool sqRouteIsOutputPort(uint32_t route);  /* first port's master port has Direction 2 */
bool sqRouteIsInputPort(uint32_t route);   /* ... Direction 1 */
bool sqRouteIsSupply(uint32_t route);      /* HVCC, HGND, VVCC or VGND */
bool sqRouteIsExpress(uint32_t route);     /* corridor type HEXP, HEXL, VEXP or VEXL */
bool sqRouteIsHShift(uint32_t route);      /* HSHIFT */
bool sqRouteIsHsck(uint32_t route);        /* HSCK */
bool sqRouteInFirstVChan(uint32_t route);  /* the corridor's channel is vertical channel 0 */
bool sqRouteInLastVChan(uint32_t route);   /* ... vertical channel NumVChan - 1 */

/*
** Link predicates.
**   sqLinkIsOutputPortLink, sqLinkIsInputPortLink: only links whose
**     IsPortLink is set.
**   sqLinkIsDoubleExpressLink: both routes express.
**   sqLinkIsISLink: family-1 default links whose route wire is RVE or
**     carries the IS port of an IOCONTROL, HSCKMUX or PLLMUX cell or a port
**     S1 to S4 of a PLL cell; with the sequencer's Debug option nonzero the
**     debug line "IS_Link %s" is written.
**   sqLinkIsLeftDualPass: never a cross link; by family table ("sqLinkIsLeft
**     DualPass: Unknown Family!" ends the program off families 1 to 6).
**   sqLinkIsVertDualPass: never a cross link; families 5, 4 and 2 only.
*/
bool sqLinkIsOutputPortLink(uint32_t link);
bool sqLinkIsInputPortLink(uint32_t link);
bool sqLinkIsSupplyLink(uint32_t link);
bool sqLinkIsExpressLink(uint32_t link);
bool sqLinkIsDoubleExpressLink(uint32_t link);
bool sqLinkIsHShiftLink(uint32_t link);
bool sqLinkIsHsckLink(uint32_t link);
bool sqLinkInFirstVChan(uint32_t link);
bool sqLinkInLastVChan(uint32_t link);
bool sqLinkIsISLink(uint32_t link);
bool sqLinkIsLeftDualPass(uint32_t link);
bool sqLinkIsVertDualPass(uint32_t link);

/*
** Wire predicates.
**   isWireWithNoPasses: by the wire's type through its master wire and the
**     part type; "sq2obj: isWireWithNoPasses: Unknown Part" ends the
**     program on a part type outside its lists.
**   sqWireTypeIsQuadExpSck: HQUAD, HEXP, VQUAD, VEXP, HSCK or VSCK.
*/
bool isWireWithNoPasses(uint32_t wire);
bool sqWireTypeIsQuadExpSck(uint32_t wire);

/* The wire's type (its bundle's master bundle), 0 for a wire off the fabric. */
uint32_t sqWireType(uint32_t wire);

#endif /* SQ_SQCLASSIFY_H */
