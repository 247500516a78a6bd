/*
** sqrecords.cpp -- module Sequencer's life and .bin file (sqrecords.h), and
** the destroys of its four extensions of chip-database classes.
*/
#include "sq/sqrecords.h"

#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

/* The module is registered while its tool in the registry holds our block. */
static bool sqRegistered(void)
{
    return dbmRoot_.Valid && sqSequencerTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[sqSequencerTool].HeaderBlock == &sqSequencerBlock;
}

uint32_t sqRegisterClasses(void)
{
    /* the stamp check comes first: nothing is bound for a foreign schema */
    return sqRegisterSequencer();
}

void sqStartRecords(void)
{
    if (!utStarted) utStart();
    if (sqSequencerBlock.Init) sqEndRecords();
    sqSequencerBlock = sqSequencerDefaultBlock;
    sqSequencerBlock.Init = 1;
    sqRegisterClasses();
}

void sqEndRecords(void)
{
    sqSequencerBlock.Init = 0;
    if (sqRegistered()) dddbmFreeTool_(sqSequencerTool, UT_HERE);
}

bool sqWriteBinFile(const char *path)
{
    return dbmSaveModule(path, sqRegisterClasses());
}

bool sqReadBinFile(const char *path, bool loadDictionary, bool registerOnly)
{
    return dbmLoadModule(path, sqRegisterClasses, loadDictionary, registerOnly);
}

/*
** Extension destroys: this module's part of the record is cleared (its
** passes and stub wires orphaned, its place in a parent's stub list and the
** non-programming passes on either side let go), then the chip database
** destroys the record.
*/
void sqDestroyWire(uint32_t id)
{
    sqDestroyGenericWire(id);
    dbdWire(id);
}

void sqDestroyLink(uint32_t id)
{
    sqDestroyGenericLink(id);
    dbdLink(id);
}

void sqDestroyTrack(uint16_t id)
{
    sqDestroyGenericTrack(id);
    dbdTrack(id);
}

void sqDestroyBund(uint32_t id)
{
    sqDestroyGenericBund(id);
    dbdBund(id);
}
