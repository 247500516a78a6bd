/*
** legrun.h -- a routed design on FNX7B08's device (part type 3) for the
** first family's sequencer, its replay and snapshots: logic-cell port links
** (an output and an input), the ground line of the last vertical channel to
** the shift wire, a critical pass link without candidates (its multipath a
** new path), a critical pass link whose candidate is a cross link further
** along its track, a critical cross link to the clock line (no near rule)
** and IO1's supply link.  The wires are chosen so that every link can be
** programmed apart in its turn on this small grid.
*/
#ifndef TESTS_SQ_LEGRUN_H
#define TESTS_SQ_LEGRUN_H

#include <string>
#include <vector>

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dboptions.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "shiftdevice.h"
#include "sq/sqinit.h"
#include "sq/sqlegseq.h"

class LegacyRun : public ShiftDeviceBase {
protected:
    void SetUp() override
    {
        ShiftDeviceBase::SetUp();
        vcc = dbBuildNet("VCC");
        gnd = dbBuildNet("GND");
        dbsDesignNetVcc(dbDesign, vcc);
        dbsDesignNetGnd(dbDesign, gnd);
        utSetLogFileName("seq.log");
        testWriteFile("seq.log", "");
    }
    static uint32_t routeOn(uint32_t wire, uint32_t net)
    {
        uint32_t r = dbfWireRoute(wire);
        return r != db0Route ? r : dbBuildRoute(net, wire);
    }
    static uint32_t joined(uint32_t net, uint32_t wire1, uint32_t wire2)
    {
        return dbBuildLink(routeOn(wire1, net), routeOn(wire2, net));
    }
    /* The routed design: every kind of link the sequencer places. */
    void buildDesign()
    {
        outLink = link(vw(2, 1, 0), hw(2, 2, 0));  /* L2_3's output */
        inLink = link(hw(0, 1, 0), vw(1, 0, 1));   /* L1_2's input */
        uint32_t hshift = wireAt(dbIndexedHChans[1], DB_WIRE_HSHIFT, 0, 34);
        gndLink = joined(gnd, wireAt(dbIndexedVChans[3], DB_WIRE_VGND, 0, 2), hshift);
        freePass = link(hw(1, 1, 10), hw(1, 0, 10));
        dbsLinkCritical(freePass, 1);
        uint32_t n = dbBuildNet("crit");
        critPass = joined(n, hw(1, 2, 1), hw(1, 1, 1));
        critCross = joined(n, hw(1, 0, 1), vw(0, 0, 1));
        dbsLinkCritical(critPass, 1);
        clkCross = link(hw(2, 0, 0), wireAt(dbIndexedVChans[1], DB_WIRE_VCLOCK, 0, 2));
        dbsLinkCritical(clkCross, 1);
        dbiNetPort(vcc, dbfWirePort(hw(0, 0, 1)));  /* IO1's pad on VCC */
        ioLink = joined(vcc, hw(0, 0, 1), vw(0, 0, 1));
    }
    /* The link is a live record: in the all-records list. */
    static bool isLink(uint32_t link)
    {
        for (uint32_t l = dbMainBlock.LinkFirst; l != db0Link; l = dbnLink_(l))
            if (l == link) return true;
        return false;
    }
    static std::vector<uint32_t> progList()
    {
        std::vector<uint32_t> links;
        for (uint32_t l = dbfDesignProgLink(dbDesign); l != db0Link && links.size() < 100; l = dbnDesignProgLink(l))
            links.push_back(l);
        return links;
    }
    uint32_t vcc = db0Net, gnd = db0Net;
    uint32_t outLink = db0Link, inLink = db0Link, gndLink = db0Link, freePass = db0Link, critPass = db0Link,
             critCross = db0Link, clkCross = db0Link, ioLink = db0Link;
};


#endif /* TESTS_SQ_LEGRUN_H */
