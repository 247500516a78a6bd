/*
** dbmterm.cpp -- direction of a master terminal from its suggested ports.
*/
#include "db/dbmterm.h"

#include "db/dbregister.h"
#include "dd/ddrutil.h"

// Walks the suggestions of the master terminal and folds the directions of their ports into two
// flags, from which the result is formed after the loop.
uint32_t dbgMtermDirection(uint16_t mterm)
{
    bool in = false, out = false;
    for (uint16_t sugg = dbfMtermSugg(mterm); sugg != db0Sugg; sugg = dbnMtermSugg(sugg)) {
        uint16_t mport = dboMportSugg(sugg);
        uint32_t direction = mport == db0Mport ? 0 : dbgMportDirection(mport);
        // Nothing later in the list can change a 3, so the remaining suggestions are not read.
        if (direction == 3)
            return 3;
        if (direction == 1)
            in = true;
        else if (direction == 2)
            out = true;
        else
            utExit("ba:dbgMtermDirection: Mterm has no direction");
    }
    if (in && out)
        return 3;
    if (in)
        return 1;
    return out ? 2 : 0;
}
