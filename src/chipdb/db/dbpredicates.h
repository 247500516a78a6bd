/*
** dbpredicates.h -- choices by device family and part type, and the part
** features read from the parts database with a built-in answer for parts
** the database does not describe.
**
** The current part is the Part record dbPart, the current root dbRoot.
** A part argument that is no Part record (none before a device is loaded)
** has family 0 and part type 0, so the family and part-type tests answer
** false on it.  The part's own RAM flag is the generated accessor
** dbgPartIsRam.  Family types are the KX_* codes of dbnames.h; the part
** types named here (19, 23, 26, 27, 28) are those of the part-name table
** there and of the parts database's PartType attribute.
*/
#ifndef DB_DBPREDICATES_H
#define DB_DBPREDICATES_H

#include <cstdint>

#include "db/dbregister.h"

/* Set by the chip-file loader while it reads a design's embedded-block section. */
extern int lsInZebSection;

/*
** The current part.  dbgCurrentPartValue reads one field of dbPart through
** its generated getter (dbgPartNumLRow, dbgPartMidHChan ...) and gives 0
** while no part is loaded, so that a query asked before a device is read
** answers as for an empty device.
*/
template <typename T>
inline T dbgCurrentPartValue(T (*get)(uint32_t))
{
    return dbtPartExists(dbPart) ? get(dbPart) : (T)0;
}
uint32_t dbgCurrentFamilyType(void);  /* FamilyType of dbPart, 0 without a part */

/*
** Family and part type of a part.  The T3 families are KX_ZEB,
** KX_TARROX_3L, KX_TARROX_4 and KX_TARROX_3H.
*/
bool dbtPartIsT3Family(uint32_t part);         /* family 2, 3, 4 or 5 */
bool dbtPartIsZebFamily(uint32_t part);        /* family KX_ZEB (2) */
bool dbtPartTypeIsSerdes(uint32_t partType);   /* part type 23 or 26 */
bool dbtPartIsSerdes(uint32_t part);           /* the part's type is a serial-link type */
bool dbtPartTypeIsMips1(uint32_t partType);    /* part type 27: first processor block */
bool dbtPartTypeIsMips2(uint32_t partType);    /* part type 28: second processor block */
bool dbtPartTypeIsMips(uint32_t partType);     /* part type 27 or 28 */
bool dbtPartIsMips(uint32_t part);             /* the part's type has a processor block */
bool dbtPartTypeIsKXD20(uint32_t partType);    /* part type 19 */
bool dbtPartIsRam(uint32_t part);              /* a loaded part whose IsRam is set */

/*
** Firm embedded block.  A part with IsFirmZeb set is open for a user
** design while the root's DesignMode is clear, and is itself being designed
** while it is set.  Both are false without a current part and root.
** dbtPartSupportsFirmZeb: on a KX_ZEB-family part, true when the "System"
** key "DesignFirmZEB" is set, while the chip-file loader reads an
** embedded-block section, or when the part has no firm base name; with a
** base name, only the bases "KXD20-66", "KXD20-75" and "KXD20-33" qualify,
** on any family.
*/
bool dbIsUserFirmZeb(void);                     /* firm part, user design */
bool dbIsDesignFirmZeb(void);                   /* firm part, designing the block */
bool dbtPartSupportsFirmZeb(uint32_t part);     /* the part can carry a firm block */

/* Serial-link resources by part type; 0 on parts without the block. */
uint32_t dbgPartNumSerdesChannels(uint32_t part);  /* 8 on type 23, 4 on type 26 */
uint32_t dbgPartNumSerdesClkPairs(uint32_t part);  /* 2 on serial-link parts */

/*
** Features from the parts database, read from the attribute of the same
** name under the part's name ("IsRam", "IsMulvane", "IsKestrix",
** "HasPLLFeedBack", "NumQuads").  A part the database does not describe
** gets the built-in answer given here.
*/
bool dbqPartIsRam(uint32_t part);           /* built in: part types 17..20, 22..28 */
bool dbqPartIsMulvane(uint32_t part);       /* built in: part types 22..28 */
bool dbqPartIsKestrix(uint32_t part);       /* built in: kxe10, kxe20, kxe30, kxe40 */
bool dbqPartHasPLLFeedBack(uint32_t part);  /* built in: types 22..27 on a family-1 current part */
int32_t dbqPartNumQuads(uint32_t part);     /* built in: 4, 2 or 1 by part type */

#endif /* DB_DBPREDICATES_H */
