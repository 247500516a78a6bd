/*
** dbpredicates.h -- choices by device family and part type, and the part
** features read from the parts database with a built-in answer for parts
** the database does not describe.
**
** The current part is the Part record dbPart, the current root dbRoot.
** The part's own RAM flag is the generated accessor dbgPartIsRam.
*/
#ifndef DB_DBPREDICATES_H
#define DB_DBPREDICATES_H

#include <cstdint>

/* Set by the chip-file loader while it reads a design's embedded-block section. */
extern int lsInZebSection;

/* Family and part type.  dbgCurrentFamilyType: the current part's family
   type, 0 while no part is loaded. */
uint32_t dbgCurrentFamilyType(void);
bool dbtPartIsT3Family(uint32_t part);
bool dbtPartIsZebFamily(uint32_t part);
bool dbtPartTypeIsSerdes(uint32_t partType);
bool dbtPartIsSerdes(uint32_t part);
bool dbtPartTypeIsMips1(uint32_t partType);
bool dbtPartTypeIsMips2(uint32_t partType);
bool dbtPartTypeIsMips(uint32_t partType);
bool dbtPartIsMips(uint32_t part);
bool dbtPartTypeIsKXD20(uint32_t partType);
bool dbtPartIsRam(uint32_t part);

/* Firm embedded block: on the current part for a user design, or being designed itself. */
bool dbIsUserFirmZeb(void);
bool dbIsDesignFirmZeb(void);
bool dbtPartSupportsFirmZeb(uint32_t part);

/* Serdes resources by part type. */
uint32_t dbgPartNumSerdesChannels(uint32_t part);
uint32_t dbgPartNumSerdesClkPairs(uint32_t part);

/* Features from the parts database, looked up under the part's name. */
bool dbqPartIsRam(uint32_t part);
bool dbqPartIsMulvane(uint32_t part);
bool dbqPartIsKestrix(uint32_t part);
bool dbqPartHasPLLFeedBack(uint32_t part);
int32_t dbqPartNumQuads(uint32_t part);

#endif /* DB_DBPREDICATES_H */
