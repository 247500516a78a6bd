/*
** lsplaceholders.h -- steps of the chip-file load whose modules are not
** built yet.  Each does nothing where the loaded design owes it no work,
** and otherwise ends the load with a message naming what is missing, so
** that no load reports a success it did not earn.  The modules that own
** these steps replace the bodies.
*/
#ifndef LS_LSPLACEHOLDERS_H
#define LS_LSPLACEHOLDERS_H

/*
** Embedded-block corrections after a load.
**   lsRebuildPllPads, lsPlaceSerdesGates, lsPlaceMipsGates: PLACEHOLDERS
**     until the PLL, SERDES and processor blocks are built: when the design
**     has gates for them to handle, the error "Embedded-block part %s is
**     not supported yet".
*/
void lsRebuildPllPads(void);
void lsPlaceSerdesGates(void);
void lsPlaceMipsGates(void);

#endif /* LS_LSPLACEHOLDERS_H */
