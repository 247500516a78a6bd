/*
** fnddr.cpp -- module FragNetlister's life, binary image, link-keeping
** creates and destroys, and the set-up of a fragment netlist (fnddr.h).
*/
#include "fn/fnddr.h"

#include "db/dbclasses.h"
#include "db/dbhash.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"
#include "fn/fnlib.h"

// Runs the module's life cycle and keeps nets and NL nets linked in both directions, with FN_NONE
// for no link. fnInitNetlist starts the module, clears the links, renews the name tables and
// builds the primitives when needed; fnCloseNetlist frees the tables and stops the module. The
// link arrays can be shorter than the classes they extend, so the code sizes them or checks an
// index against the allocated count before touching a link.
uint16_t fnNetlist = 0;
uint8_t fnMakeNames = 0;
uint16_t fnNameCount = 0;

void fnSetNetlist(uint16_t netlist)
{
    fnNetlist = netlist;
}

void fnSetMakeNames(bool makeNames)
{
    fnMakeNames = makeNames ? 1 : 0;
}

/* The module is registered while its tool in the registry holds our header. */
static bool fnRegistered(void)
{
    // The index is compared with ToolsUsed before it is used on Tools. The header comparison tells
    // our entry from another tool in the same slot.
    return dbmRoot_.Valid && fnFragNetlisterTool < dbmRoot_.ToolsUsed &&
           dbmRoot_.Tools[fnFragNetlisterTool].HeaderBlock == &fnFragNetlisterBlock;
}

uint32_t fnRegister(void)
{
    return fnRegisterFragNetlister();
}

void fnStart(void)
{
    if (!utStarted) utStart();
    // A running module is stopped first, so that its registered tool is freed before the defaults
    // overwrite the header block.
    if (fnFragNetlisterBlock.Init) fnStop();
    fnFragNetlisterBlock = fnFragNetlisterDefaultBlock;
    // Must follow the copy, which replaces the whole block including this flag.
    fnFragNetlisterBlock.Init = 1;
    fnRegister();
}

void fnStop(void)
{
    fnFragNetlisterBlock.Init = 0;
    // When the registry does not hold our header, stopping only clears the flag.
    if (fnRegistered()) dddbmFreeTool_(fnFragNetlisterTool, UT_HERE);
}

bool fnSave(const char *fileName)
{
    return dbmSaveModule(fileName, fnRegister());
}

bool fnLoad(const char *fileName, bool withDictionary, bool registerOnly)
{
    // The load receives the register function itself, whereas fnSave registers at once and passes
    // the result.
    return dbmLoadModule(fileName, fnRegister, withDictionary, registerOnly);
}

/* The link arrays follow their owner classes (the store sizes them on every
   growth); a module stopped since leaves them unallocated until sized. */
static void fnSizeNetLinks(void)
{
    if (fnFragNetlisterBlock.NetAllocated < dbMainBlock.NetAllocated) ddStoreSizeExtension(&fnClassNet, UT_HERE);
}

static void fnSizeNLNetLinks(void)
{
    if (fnFragNetlisterBlock.NLNetAllocated < dbMainBlock.NLNetAllocated)
        ddStoreSizeExtension(&fnClassNLNet, UT_HERE);
}

uint32_t fnNewNet(void)
{
    uint32_t net = dbcNet();
    // Sizing comes after the create, because the new net may lie past the end of the link array.
    // The bound check then skips a net that still has no slot.
    fnSizeNetLinks();
    if (net < fnFragNetlisterBlock.NetAllocated) fnsNetfNLNet(net, FN_NONE);
    return net;
}

uint32_t fnNewNLNet(void)
{
    uint32_t nlNet = dbcNLNet();
    fnSizeNLNetLinks();
    if (nlNet < fnFragNetlisterBlock.NLNetAllocated) fnsNLNetoNet(nlNet, FN_NONE);
    return nlNet;
}

void fnDestroyNet(uint32_t net)
{
    if (!dbtNetExists(net)) return;
    if (net < fnFragNetlisterBlock.NetAllocated) {
        // The partner must be read before this net's own link is cleared. If net 5 is linked to NL
        // net 9, the link of 9 is cleared, then that of 5, and only then is net 5 destroyed, so no
        // link to it remains on 9.
        uint32_t nlNet = fngNetfNLNet(net);
        if (nlNet != FN_NONE && nlNet < fnFragNetlisterBlock.NLNetAllocated) fnsNLNetoNet(nlNet, FN_NONE);
        fnsNetfNLNet(net, FN_NONE);
    }
    dbdNet(net);
}

void fnDestroyNLNet(uint32_t nlNet)
{
    if (!dbtNLNetExists(nlNet)) return;
    if (nlNet < fnFragNetlisterBlock.NLNetAllocated) {
        // The same steps as in fnDestroyNet from the other side: the net's link back is cleared
        // while this one can still be read.
        uint32_t net = fngNLNetoNet(nlNet);
        if (net != FN_NONE && net < fnFragNetlisterBlock.NetAllocated) fnsNetfNLNet(net, FN_NONE);
        fnsNLNetoNet(nlNet, FN_NONE);
    }
    dbdNLNet(nlNet);
}

void fnResetNetLinks(void)
{
    fnSizeNetLinks();
    // Covers each index in use without asking whether the net exists; the second bound keeps the
    // loop inside the link array.
    for (uint32_t n = 0; n < dbMainBlock.NetUsed && n < fnFragNetlisterBlock.NetAllocated; n++)
        fnsNetfNLNet(n, FN_NONE);
}

void fnResetNLNetLinks(void)
{
    fnSizeNLNetLinks();
    for (uint32_t n = 0; n < dbMainBlock.NLNetUsed && n < fnFragNetlisterBlock.NLNetAllocated; n++)
        fnsNLNetoNet(n, FN_NONE);
}

/* A name table of an earlier set-up is freed before its handle is reused. */
static uint32_t fnNewNameTable(uint32_t old)
{
    // The handle may outlive its table, so both the none value and the table's existence are
    // tested before freeing.
    if (old != dbHtblNone && dbtHtblExists(old)) dbHtblFree(old);
    return dbHtblCreate();
}

void fnInitNetlist(uint16_t netlist)
{
    // Starting comes first because it replaces the header block whose allocated counts the two
    // resets consult.
    fnStart();
    fnResetNetLinks();
    fnResetNLNetLinks();
    dbNLNetNameHtbl = fnNewNameTable(dbNLNetNameHtbl);
    dbNLInstNameHtbl = fnNewNameTable(dbNLInstNameHtbl);
    // Primitives are built only for a netlist without any NL block, so repeating the set-up does
    // not duplicate them. Blocks precede ports because each port looks up its block.
    if (dbfNetlistNLBlock(netlist) == FN_NONE16) {
        fnBuildPrimNLBlocks(netlist);
        fnBuildPrimMNLPorts(netlist);
    }
}

void fnCloseNetlist(void)
{
    if (dbNLNetNameHtbl != dbHtblNone && dbtHtblExists(dbNLNetNameHtbl)) dbHtblFree(dbNLNetNameHtbl);
    if (dbNLInstNameHtbl != dbHtblNone && dbtHtblExists(dbNLInstNameHtbl)) dbHtblFree(dbNLInstNameHtbl);
    // Clearing the handles keeps a later close or set-up from using the freed tables.
    dbNLNetNameHtbl = dbHtblNone;
    dbNLInstNameHtbl = dbHtblNone;
    fnStop();
}

void fnBuildPrimNLBlocks(uint16_t netlist)
{
    // The part type is read only when the part exists; otherwise the table's own name is used.
    bool serdes4 = dbtPartExists(dbPart) && dbgPartType(dbPart) == 26;
    for (const fnPrimBlockRow &row : fnPrimBlockTable) {
        uint16_t block = dbcNLBlock();
        const char *name = row.primType == FN_PRIM_SERDES && serdes4 ? "P_SERDES4" : row.name;
        dbsNLBlockNameSym(block, dbBuildSym(name));
        dbsNLBlockPrimType(block, row.primType);
        dbsNLBlockType(block, 1);
        // The block joins the netlist after its primitive type is set, which fnBuildPrimMNLPorts
        // later searches by.
        dbiNetlistNLBlock(netlist, block);
    }
}

void fnBuildPrimMNLPorts(uint16_t netlist)
{
    const fnPrimMNLPortRow *rows = fnPrimMNLPortTable();
    for (int i = 0; i < FN_PRIM_MNLPORT_COUNT; i++) {
        const fnPrimMNLPortRow &row = rows[i];
        uint16_t port = dbcMNLPort();
        dbsMNLPortNameSym(port, dbBuildSym(row.name));
        dbsMNLPortType(port, row.type);
        uint16_t block = dbqNLBlockNetlistPrimType(netlist, row.primType);
        // A port whose primitive type has no block in this netlist is still created and filled in,
        // but is attached to none.
        if (block != FN_NONE16) dbiNLBlockMNLPort(block, port);
        dbsMNLPortUnate(port, row.unate);
        dbsMNLPortDirection(port, row.direction);
    }
}
