/*
** dbmterm.h -- the direction of a master terminal of a master gate.
**
** A master terminal may be placed on the master ports it suggests; its
** direction follows from theirs: 3 (both) as soon as one suggested port is
** bidirectional, else 3 when inputs and outputs are both suggested, 1 for
** inputs only, 2 for outputs only, 0 when it suggests no port.
*/
#ifndef DB_DBMTERM_H
#define DB_DBMTERM_H

#include <cstdint>

/* A suggested port of any other direction ends the program. */
uint32_t dbgMtermDirection(uint16_t mterm);

#endif /* DB_DBMTERM_H */
