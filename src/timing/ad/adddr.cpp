/*
** adddr.cpp -- module ArrivalDeparture's constructors with arguments and
** hand-written destroys (adddr.h); its life and binary image are generated
** from the schema.
*/
#include "ad/adddr.h"

#include <vector>

#include "ad/adinit.h"
#include "db/dbclasses.h"
#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

// Makes and destroys the timing graph's records while keeping the owner lists that join them
// consistent. Destruction cascades downward: a block takes its ports with it, and a port its
// trails and time objects. Destroying a net or a cell clears references instead, leaving the graph
// records that pointed at it in place. Ports made, released or affected by a lost net or cell are
// reported through the adNotePort calls.
uint32_t adNewADBlock(uint16_t cell, uint32_t type)
{
    uint32_t block = adNewADBlockFreeFirst();
    adsADBlockoCell(block, cell);
    adsADBlockType(block, type);
    return block;
}

uint32_t adNewADBlock(uint16_t cell)
{
    return adNewADBlock(cell, 0);
}

uint32_t adNewADPort(uint32_t block, uint16_t mport, uint32_t direction)
{
    uint32_t port = adNewADPortFreeFirst();
    adsADPortoMport(port, mport);
    adAttachADBlockADPort(block, port);
    adsADPortIgnore(port, 1);
    adsADPortSlack(port, 0.0f);
    adsADPortCritical(port, 1.0f);
    adsADPortDirection(port, direction);
    adsADPortNLPort(port, AD_NONE);
    adNotePortMade(port);
    return port;
}

uint32_t adNewTimeObj(uint16_t clock, uint16_t p2p)
{
    uint32_t obj = adNewTimeObjFreeFirst();
    adsTimeObjArrival(obj, 0.0f);
    adsTimeObjDeparture(obj, 0.0f);
    adsTimeObjRefClock(obj, clock);
    adsTimeObjPinToPinConst(obj, p2p);
    return obj;
}

// The trail joins the leaving list of from and the entering list of to, at the front of each, so
// both lists run newest first.
uint32_t adNewTrail(uint32_t from, uint32_t to, float delay)
{
    utAssertTrue(delay >= 0.0f);
    uint32_t trail = adNewTrailFreeFirst();
    adAttachADPortPostTrail(from, trail);
    adAttachADPortPreTrail(to, trail);
    adsTrailDelay(trail, delay);
    adsTrailVisited(trail, 0);
    return trail;
}

void adDestroyTrail(uint32_t trail)
{
    if (!adtTrailExists(trail)) return;
    // The owners are read while the record is still live; each is then tested, since a trail may
    // be on no net.
    uint32_t to = adoPostADPortPreTrail(trail), from = adoPreADPortPostTrail(trail), net = adoADNetTrail(trail);
    if (adtADPortExists(to)) adDetachADPortPreTrail(to, trail);
    if (adtADPortExists(from)) adDetachADPortPostTrail(from, trail);
    if (adtADNetExists(net)) adDetachADNetTrail(net, trail);
    adFreeTrail(trail);
}

void adDestroyTimeObj(uint32_t obj)
{
    if (!adtTimeObjExists(obj)) return;
    uint32_t port = adoADPortTimeObj(obj);
    if (adtADPortExists(port)) adDetachADPortTimeObj(port, obj);
    adFreeTimeObj(obj);
}

// Each loop takes the list head afresh, because destroying a record unlinks it and moves the head
// on: with entering trails 7 then 5, 7 goes, 5 becomes the head, then the list is empty.
void adDestroyADPort(uint32_t port)
{
    if (!adtADPortExists(port)) return;
    while (adfADPortPreTrail(port) != AD_NONE) adDestroyTrail(adfADPortPreTrail(port));
    while (adfADPortPostTrail(port) != AD_NONE) adDestroyTrail(adfADPortPostTrail(port));
    while (adfADPortTimeObj(port) != AD_NONE) adDestroyTimeObj(adfADPortTimeObj(port));
    uint32_t block = adoADBlockADPort(port), net = adoADNetADPort(port);
    if (adtADBlockExists(block)) adDetachADBlockADPort(block, port);
    if (adtADNetExists(net)) adDetachADNetADPort(net, port);
    adFreeADPort(port);
    adNotePortGone(port);
}

void adDestroyADBlock(uint32_t block)
{
    if (!adtADBlockExists(block)) return;
    while (adfADBlockADPort(block) != AD_NONE) adDestroyADPort(adfADBlockADPort(block));
    adFreeADBlock(block);
}

void adDestroyADNet(uint32_t net)
{
    if (!adtADNetExists(net)) return;
    // Ids are collected first because the loops below clear the very next links these walks
    // follow; clearing during the walk would end it after one record.
    std::vector<uint32_t> ports, trails;
    for (uint32_t p = adfADNetADPort(net); p != AD_NONE; p = adnADNetADPort(p)) ports.push_back(p);
    for (uint32_t t = adfADNetTrail(net); t != AD_NONE; t = adnADNetTrail(t)) trails.push_back(t);
    for (uint32_t p : ports) {
        adsADPortoADNet(p, AD_NONE);
        adADPort_nADNetADPort[p] = AD_NONE;
        adNotePortChanged(p);
    }
    for (uint32_t t : trails) {
        adsTrailoADNet(t, AD_NONE);
        adTrail_nADNetTrail[t] = AD_NONE;
    }
    uint32_t dbnet = adgADNetoNet(net);
    // The net's fADNet is touched only for ids below NetAllocated, the same bound adDestroyNet
    // checks before reading it.
    if (dbtNetExists(dbnet) && dbnet < adArrivalDepartureBlock.NetAllocated) adsNetfADNet(dbnet, AD_NONE);
    adFreeADNet(net);
}

void adDestroyNet(uint32_t id)
{
    uint32_t adnet = id < adArrivalDepartureBlock.NetAllocated ? adgNetfADNet(id) : AD_NONE;
    if (adtADNetExists(adnet)) {
        adsADNetoNet(adnet, AD_NONE);
        // The ADNet survives without its database net, so its ports stay listed and each is noted
        // as changed.
        for (uint32_t p = adfADNetADPort(adnet); p != AD_NONE; p = adnADNetADPort(p)) adNotePortChanged(p);
    }
    adDestroyGenericNet(id);
    dbdNet(id);
}

void adDestroyCell(uint16_t id)
{
    // Every block is scanned, since several may share the cell; matching blocks stay, with no
    // cell.
    for (uint32_t b = adArrivalDepartureBlock.ADBlockFirst; b != AD_NONE; b = adnADBlock_(b))
        if (adgADBlockoCell(b) == id) {
            adsADBlockoCell(b, AD_NONE16);
            for (uint32_t p = adfADBlockADPort(b); p != AD_NONE; p = adnADBlockADPort(p)) adNotePortChanged(p);
        }
    adDestroyGenericCell(id);
    dbdCell(id);
}
