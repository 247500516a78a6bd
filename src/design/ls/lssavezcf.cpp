/*
** lssavezcf.cpp -- the design's constraint file (lssavezcf.h).
*/
#include "ls/lssavezcf.h"

#include "db/dbclasses.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/ddrutil.h"
#include "dmcf/dmcf.h"

// Names a constraint file after the current design and passes on the constraint writer's result; a
// missing design and an empty name both end at -1 first.
int16_t fwSaveConstraintFile(void)
{
    uint32_t name = dbtDesignExists(dbDesign) ? dbgDesignNameSym(dbDesign) : db0Sym;
    if (name == db0Sym || dbSymText(name)[0] == '\0') return -1;
    char path[UT_TEXT_SIZE];
    utSnprintf(path, sizeof path, "%s" LS_ZCF_EXTENSION, dbSymText(name));
    return cfWriteConstraintFile(path);
}
