/*
** puddr.cpp -- module PathAnalyzerUI's hand-written destroys (puddr.h);
** its life and binary image are generated from the schema.
*/
#include "pu/puddr.h"

#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

void pudNet(uint32_t id)
{
    pudGenericNet(id);
    dbdNet(id);
}

void pudSym(uint32_t id)
{
    pudGenericSym(id);
    dbdSym(id);
}

void pudZebNet(uint32_t id)
{
    pudGenericZebNet(id);
    dbdZebNet(id);
}
