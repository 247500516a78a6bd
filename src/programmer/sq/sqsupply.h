/*
** sqsupply.h -- VPP and GND supply assignment of the shift-register
** families: for a link or a set of links programmed together, which
** sub-shifts are driven from a VPP supply and which from a ground, and
** which supply each gets, in SubShift.SupplyValue.
**
** Supply values: 0 none, 1 to 8 VPP A to H, 9 to 16 GND A to H.  A part has
** 4 supplies of each kind (part types 8 to 13 and 17 to 21) or 8 (part
** types 22 to 25, 27, 28 and any other family-1 part); other parts end the
** program with "Unsupported Part type".  A sub-shift's mask is its
** register's Vpp (on 8-supply parts shifted right by 8 for an odd sub-shift
** Type): bit 4 << k allows letter k, for VPPs and grounds alike.  Grounds
** are handed out from GND A upwards within one assignment (sqSupplyInUse).
** Direction 0 is the top-down pulse ("TD"), 1 the bottom-up one ("BU").
*/
#ifndef SQ_SQSUPPLY_H
#define SQ_SQSUPPLY_H

#include <cstdint>

/*
** Assignment.
**   sqAssignSupplyValues: on 4-supply parts, and on 8-supply parts for a
**     set (n > 0), the multi-link assignment: the VPP and GND sets built
**     from the n + 1 links (along nDesignProgLink, or fSequLink with
**     followList 1) and the sub-shifts of held registers (families other
**     than 5, 4 and 2), VPPs by least contention, grounds from GND A; false
**     (supply values reset when a VPP or GND could not be given) when a
**     sub-shift would enter a set twice, a set overflows, or a supply
**     cannot be found.  On 8-supply parts a single link takes the first
**     supply its masks allow on each side; true.
**   sqAssignSingleVpp, sqAssignSingleGnd: the lowest supply the mask allows
**     ("sqAssignSingleVpp: Fail to assign VPP to subshift %s" / "... GND
**     ...").
**   findNewGnd: the lowest free ground, marked in use ("findNewGnd: No more
**     GND is available").
**   sqCheckUniqueSupplyValue: "sqCheckUniqueSupplyValue: failed" on two
**     members of a set with one value.
**   sqInitSupplyFlags: every supply free.
*/
bool sqAssignSupplyValues(uint32_t link, uint16_t n, uint8_t followList, uint8_t direction);
void sqAssignSingleVpp(uint32_t subShift);
void sqAssignSingleGnd(uint32_t subShift);
uint32_t findNewGnd(void);
void sqCheckUniqueSupplyValue(uint32_t set, uint16_t count);
void sqInitSupplyFlags(void);
uint32_t sqNumSupplies(void);  /* 4 or 8 by the current part */

/*
** Choices.
**   sqChooseVppSubShift: the VPP side of a non-cross link by the routes'
**     bundle starts, the first route's channel and the direction (equal
**     starts: the second).
**   sqChooseExpVppSubShift: the VPP side of a cross link (HSHIFT and IS
**     links the other way round).
**   getExpWireDriverSubShift: the sub-shifts of the route's wire's passes
**     (or its parent's) into out[0] and out[1], none where a slot is left
**     empty.
*/
uint32_t sqChooseVppSubShift(uint32_t link, uint32_t s1, uint32_t s2, uint8_t direction);
uint32_t sqChooseExpVppSubShift(uint32_t link, uint32_t a, uint32_t b, uint8_t direction);
void getExpWireDriverSubShift(uint32_t link, int which, uint32_t out[2]);

/*
** Diagnostics of the sequence test.
**   sqLogUnassignableLinks: "Cannot assign Vpps(TD) for links:" (BU for
**     direction 1) and the names of the n + 1 links.
**   sqCheckSupplies: "checkSubShifts: Two shifts have the same supply
**     value", then "checkNumSupplys: Number of supplys do not match!" (2, 3
**     or 4 supplies a link by its express routes, against the sub-shifts of
**     unheld registers that have one).
*/
void sqLogUnassignableLinks(uint32_t link, uint16_t n, uint8_t direction);
void sqCheckSupplies(uint32_t link, uint16_t n);

#endif /* SQ_SQSUPPLY_H */
