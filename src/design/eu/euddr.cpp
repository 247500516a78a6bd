/*
** euddr.cpp -- module ZebUI's entity building and hand-written destroys
** (euddr.h); its life and binary image are generated from the schema.
*/
#include "eu/euddr.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "db/dbclasses.h"
#include "db/dbsym.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

// Builds the Entity and Ports records of a port-list read and takes them apart again.
// euBuildEntity makes the record whose port list euqEntityPortName searches, and euPopulatePorts
// gives one declaration's attributes to the ports linked by NextPorts, undoing that chain on the
// way. The destroys work from the outside in: chained ports before their first port, ports before
// their entity, and the module's part of a net, port, symbol or cell before the chip database's
// record.
uint32_t euBuildEntity(const char *name, uint8_t isVhdl)
{
    uint32_t entity = euNewEntityFreeFirst();
    eusEntityNameSym(entity, dbBuildSym(name));
    eusEntityIsVhdl(entity, isVhdl);
    return entity;
}

uint32_t euqEntityPortName(uint32_t entity, const char *name, int ignoreCase)
{
    uint32_t steps = 0;
    // The step count ends the walk even if the links form a loop: at most PortsUsed + 1 ports are
    // looked at.
    for (uint32_t p = eufEntityPListPorts(entity); p != eu0Ports && steps <= euZebUIBlock.PortsUsed;
         p = eunEntityPListPorts(p), steps++) {
        uint32_t sym = eugPortsNameSym(p);
        if (sym == eu0Sym) continue;
        const char *text = dbSymText(sym);
        // Only the value 1 ignores case; any other value compares exactly.
        if (ignoreCase == 1 ? strcasecmp(text, name) == 0 : strcmp(text, name) == 0) return p;
    }
    return eu0Ports;
}

bool euPopulatePorts(uint32_t first, uint32_t direction, const char *typeName, uint8_t isVector,
                     const char *rangeText, const char *initText)
{
    if (first == eu0Ports) {
        utWarning("Last Port is not correct in euPopulatePorts function call");
        return false;
    }
    uint32_t steps = 0;
    for (uint32_t p = first; p != eu0Ports && steps <= euZebUIBlock.PortsUsed; steps++) {
        uint32_t next = eufPortsNextPorts(p);
        // next is read before the link is cut. The cut matters to euDestroyPorts, which follows
        // NextPorts and would otherwise take the rest of the declaration along with one port.
        if (next != eu0Ports) euDetachPortsNextPorts(p, next);
        eusPortsDirection(p, direction);
        if (typeName) eusPortsSubtypeNameSym(p, dbBuildSym(typeName));
        eusPortsIsVector(p, isVector);
        if (isVector == 1) eusPortsRangeSym(p, dbBuildSym(rangeText));
        // A null or empty text leaves the field as it was.
        if (initText && *initText) eusPortsInitValSym(p, dbBuildSym(initText));
        p = next;
    }
    return true;
}

/* The chain below a port goes first, from its far end, so that each port
   destroyed is the last of what is left; then the port leaves its entity's
   lists and its owner port, and is freed. */
void euDestroyPorts(uint32_t id)
{
    if (!eutPortsExists(id)) return;
    std::vector<uint32_t> chain;
    // The chain is collected before anything is freed, because the links are read from the ports
    // themselves; p != id ends a chain that leads back to its start.
    for (uint32_t p = eufPortsNextPorts(id); p != eu0Ports && p != id && chain.size() <= euZebUIBlock.PortsUsed;
         p = eufPortsNextPorts(p))
        chain.push_back(p);
    for (size_t i = chain.size(); i-- > 0;) euDestroyGenericPorts(chain[i]);
    euDestroyGenericPorts(id);
}

void euDestroyEntity(uint32_t id)
{
    if (!eutEntityExists(id)) return;
    for (uint32_t p = eufEntityPListPorts(id); p != eu0Ports;) {
        uint32_t next = eunEntityPListPorts(p);
        euDestroyPorts(p);
        p = next;
    }
    for (uint32_t p = eufEntityGListPorts(id); p != eu0Ports;) {
        uint32_t next = eunEntityGListPorts(p);
        euDestroyPorts(p);
        p = next;
    }
    euDestroyGenericEntity(id);
}

void euFreeAllEntitys(void) { euFreeAllEntity(); }
void euFreeAllZebAreas(void) { euFreeAllZebArea(); }
void euFreeAllZebPorts(void) { euFreeAllZebPort(); }
void euFreeAllZebNets(void) { euFreeAllZebNet(); }

void euInitNetFields(void) { euInitNetExt(); }
void euInitPortFields(void) { euInitPortExt(); }
void euInitSymFields(void) { euInitSymExt(); }
void euInitCellFields(void) { euInitCellExt(); }

void euDestroyNet(uint32_t id)
{
    // Runs while the id still names a chip database record, as in the three destroys below.
    euDestroyGenericNet(id);
    dbdNet(id);
}

void euDestroyPort(uint32_t id)
{
    euDestroyGenericPort(id);
    dbdPort(id);
}

void euDestroySym(uint32_t id)
{
    euDestroyGenericSym(id);
    dbdSym(id);
}

void euDestroyCell(uint16_t id)
{
    euDestroyGenericCell(id);
    dbdCell(id);
}
