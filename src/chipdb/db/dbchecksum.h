/*
** dbchecksum.h -- the link checksum of the current design.
**
** The checksum condenses the links to program (the design's ProgLink list)
** and the positions of their wires into a 23-bit number.  It is stored
** with the design, written into chip files and LOF headers and compared
** with the checksum held in a programmed device's silicon signature, so
** its value must not change: it is built on the utility layer's 23-bit
** shift step and hash (ddrutil.h) and reseeds their shared generator.
**
** Values hashed per link (each cut to 16 bits by the hash):
**   a route:  T, the Index of its wire's track less the part's NumHTrack
**             unless the wire's bundle lies in a horizontal channel; then B,
**             the StartIndex of that bundle;
**   a clock-enable link: the clock wire's track Index less NumHTrack
**             (always), its bundle's StartIndex, Enabled as a signed byte.
** A value whose records are missing (a link without route, a wire without
** track or bundle) is left out rather than read from a none id.
**
**   dbLinkChecksum: 0 when the sequencer tool (type 17) has version 0 or
**     is absent; the older form below version 9400; otherwise the sum of
**     the plain hash of every value (independent of the order of links),
**     plus 1 when the sequencer option "DisableJTag" is true and 16 when
**     "EnableEPROM" is true (these two are not cut to 23 bits).
**   dbLinkChecksumLegacy: the older form whatever the version: the drawn
**     hash of every value after seeding with 42, so the order counts; a
**     link in one orientation first hashes its multi-path partner's routes
**     when its Method is not 0; then Critical and Method.  No option flags.
**   dbLinkChecksumLegacyAdd: one link's older-form values added to the
**     running sum without seeding; returns the sum.
*/
#ifndef DB_DBCHECKSUM_H
#define DB_DBCHECKSUM_H

#include <cstdint>

/* The sequencer version from which the current form is used. */
#define DB_CHECKSUM_VERSION 9400

uint32_t dbLinkChecksum(void);
uint32_t dbLinkChecksumLegacy(void);
uint32_t dbLinkChecksumLegacyAdd(uint32_t link);

#endif /* DB_DBCHECKSUM_H */
