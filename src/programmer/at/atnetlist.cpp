/*
** atnetlist.cpp -- the generator's gate model of the design (see
** atnetlist.h).
*/
#include "at/atnetlist.h"

#include <vector>

#include "at/atjtag.h"
#include "at/atrecords.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

// The answer decides several things at once: whether pad registers are modelled, which select
// wiring a logic cell has, whether buildNetList needs the Jbit chain, and how atControlTrace
// judges a pad.
bool atFamilyHasChain(void)
{
    uint32_t family = dbgPartFamilyType(dbPart);
    return family == 6 || family == 3 || family == 5;
}

static bool atIsSupply(uint16_t net) { return net == atVccNetId || net == atGndNetId; }

/* ------------------------------------------------------------------ */
/* Nets and ports of the design                                       */
/* ------------------------------------------------------------------ */

uint16_t atNetOfDbNet(uint32_t dbNet)
{
    // Generator nets are made on first request and remembered in atDbNets, so every port on one
    // design net gets the same generator net. The two supplies are mapped first, onto the shared
    // supply nets, because the builders recognise constants by comparing net ids.
    if (dbNet == db0Net) return AT_NONE16;
    if (dbNet == dbgDesignNetVcc(dbDesign)) return atVccNetId;
    if (dbNet == dbgDesignNetGnd(dbDesign)) return atGndNetId;
    // A design net numbered past the table counts as unconnected instead of being read out of
    // bounds.
    if (dbNet >= atNumDbNets) return AT_NONE16;
    if (atDbNets[dbNet] == AT_NONE16) {
        uint16_t net = atNewNet();
        atNets[net].DbNet = dbNet;
        atDbNets[dbNet] = net;
    }
    return atDbNets[dbNet];
}

uint32_t atDbPortNet(uint32_t dbPort) { return dbPort == db0Port ? db0Net : dboNetPort(dbPort); }

/* The cell's port of a master-port type, none when the device lacks it. */
static uint32_t atCellPort(uint16_t cell, uint32_t type)
{
    // The type is checked before it indexes the table; a missing table or master port yields the
    // null port, which atDbPortNet turns into the null net.
    if (!dbIndexedMports || type > DB_MAX_MPORT_TYPE) return db0Port;
    uint16_t mport = dbIndexedMports[type];
    return mport == db0Mport ? db0Port : dbqCellMportPort(cell, mport);
}

/* The generator net of the cell's port, none when unconnected. */
static uint16_t atOutNet(uint16_t cell, uint32_t type) { return atNetOfDbNet(atDbPortNet(atCellPort(cell, type))); }

/* An input the builder reads: unconnected counts as on GND. */
static uint16_t atInNet(uint16_t cell, uint32_t type)
{
    // With GND in place of "none" the logic builders can fold an open input like any constant.
    // Callers that must tell open from grounded use atOutNet instead.
    uint16_t net = atOutNet(cell, type);
    return net == AT_NONE16 ? atGndNetId : net;
}

// Used for outputs, where a gate needs a net to drive even if the design connects nothing there.
static uint16_t atNetOrNew(uint16_t net) { return net == AT_NONE16 ? atNewNet() : net; }

/* ------------------------------------------------------------------ */
/* Logic builders                                                      */
/* ------------------------------------------------------------------ */

/* A one-input gate of the type from in to out (new when none). */
static uint16_t atOneInputGate(uint32_t type, uint16_t out, uint16_t in, uint32_t port, bool mark)
{
    // The input port is flagged only when it stands on a real cell port; with db0Port the gate is
    // pure helper logic. The caller's mark goes to the input, never to the output.
    uint32_t gate = atNewGate(AT_NONE16, type);
    atNewPort(in, gate, port, AT_PORT_INPUT, port != db0Port, mark);
    out = atNetOrNew(out);
    atNewPort(out, gate, AT_NONE32, AT_PORT_OUT, false, false);
    return out;
}

/* A two-input and gate from a and b to out (new when none). */
static uint16_t atTwoInputAnd(uint16_t out, uint16_t a, uint32_t pa, bool markA, uint16_t b, uint32_t pb, bool markB)
{
    uint32_t gate = atNewGate(AT_NONE16, AT_GATE_AND);
    atNewPort(a, gate, pa, AT_PORT_INPUT, pa != db0Port, markA);
    atNewPort(b, gate, pb, AT_PORT_INPUT, pb != db0Port, markB);
    out = atNetOrNew(out);
    atNewPort(out, gate, AT_NONE32, AT_PORT_OUT, false, false);
    return out;
}

uint16_t atBuf(uint16_t out, uint16_t in, uint32_t port, bool mark)
{
    // Without a required output net, a constant or a helper signal passes straight through and no
    // gate is made. A real cell port still gets its one-input AND, so that port keeps a place of
    // its own in the model, and a given output net gets a gate because it needs a driver.
    if (out == AT_NONE16 && (atIsSupply(in) || port == db0Port)) return in;
    return atOneInputGate(AT_GATE_AND, out, in, port, mark);
}

uint16_t atInv(uint16_t out, uint16_t in, uint32_t port, bool mark)
{
    // Constants fold only when the caller names no output. With a named output, even an inverted
    // supply becomes a gate, or that net would be left undriven.
    if (out == AT_NONE16 && in == atGndNetId) return atVccNetId;
    if (out == AT_NONE16 && in == atVccNetId) return atGndNetId;
    return atOneInputGate(AT_GATE_INV, out, in, port, mark);
}

uint16_t atAnd(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark)
{
    // In the two-input builders mark belongs to the second operand, so it travels with b and is
    // dropped where only a survives. With no output named, a on VCC and b on GND give GND through
    // atBuf.
    if (a == atVccNetId) return atBuf(out, b, pb, mark);
    // A zero can be returned as a net only when no output is named; otherwise the code goes on and
    // builds a gate that drives the named net.
    if (out == AT_NONE16 && (a == atGndNetId || b == atGndNetId)) return atGndNetId;
    if (b == atVccNetId) return atBuf(out, a, pa, false);
    return atTwoInputAnd(out, a, pa, false, b, pb, mark);
}

uint16_t atOr(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark)
{
    if (out == AT_NONE16 && (a == atVccNetId || b == atVccNetId)) return atVccNetId;
    if (a == atGndNetId) return atBuf(out, b, pb, mark);
    if (b == atGndNetId) return atBuf(out, a, pa, false);
    // The model has no OR gate here, so a or b is built as not (not a and not b). The cell ports
    // sit on the two inverters, where the original signals enter; the inner nets carry db0Port.
    uint16_t na = atOneInputGate(AT_GATE_INV, AT_NONE16, a, pa, false);
    uint16_t nb = atOneInputGate(AT_GATE_INV, AT_NONE16, b, pb, mark);
    uint16_t both = atTwoInputAnd(AT_NONE16, na, db0Port, false, nb, db0Port, false);
    return atOneInputGate(AT_GATE_INV, out, both, db0Port, false);
}

uint16_t atAndNot(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark)
{
    // A constant one on a leaves not b. The later tests handle a result that is always zero, then
    // b on GND, which leaves a alone.
    if (a == atVccNetId) return atInv(out, b, pb, mark);
    if (out == AT_NONE16 && (a == atGndNetId || b == atVccNetId)) return atGndNetId;
    if (b == atGndNetId) return atBuf(out, a, pa, false);
    // Only b needs an inverter, so its cell port and mark go there while a enters the AND
    // directly.
    uint16_t nb = atOneInputGate(AT_GATE_INV, AT_NONE16, b, pb, mark);
    return atTwoInputAnd(out, a, pa, false, nb, db0Port, false);
}

uint16_t atOrNot(uint16_t out, uint16_t a, uint16_t b, uint32_t pa, uint32_t pb, bool mark)
{
    if (out == AT_NONE16 && (a == atVccNetId || b == atGndNetId)) return atVccNetId;
    if (a == atGndNetId) return atInv(out, b, pb, mark);
    if (b == atVccNetId) return atBuf(out, a, pa, false);
    // Built as not (not a and b): for a = 0 and b = 1 the AND gives 1 and the result is 0; any
    // other input pair makes the AND 0 and the result 1.
    uint16_t na = atOneInputGate(AT_GATE_INV, AT_NONE16, a, pa, false);
    uint16_t both = atTwoInputAnd(AT_NONE16, na, db0Port, false, b, pb, mark);
    return atOneInputGate(AT_GATE_INV, out, both, db0Port, false);
}

uint16_t atMux(uint16_t out, uint16_t sel, uint16_t a, uint16_t b, bool mark)
{
    // The result is a when sel is 0 and b when it is 1. Constant data is folded first: a on GND
    // leaves b and sel, a on VCC leaves b or not sel. These builders then fold a constant select
    // themselves, so the two select tests below see only non-constant data.
    if (a == atGndNetId) return atAnd(out, b, sel, db0Port, db0Port, mark);
    if (b == atGndNetId) return atAndNot(out, a, sel, db0Port, db0Port, mark);
    if (a == atVccNetId) return atOrNot(out, b, sel, db0Port, db0Port, mark);
    if (b == atVccNetId) return atOr(out, a, sel, db0Port, db0Port, mark);
    if (sel == atGndNetId) return atBuf(out, a, db0Port, false);
    if (sel == atVccNetId) return atBuf(out, b, db0Port, false);
    uint16_t low, high;
    if (atNets[sel].DbNet != AT_NONE32) {
        /* one marked copy of a design select feeds both products */
        uint16_t copy = atOneInputGate(AT_GATE_AND, AT_NONE16, sel, db0Port, mark);
        low = atAndNot(AT_NONE16, a, copy, db0Port, db0Port, false);
        high = atAnd(AT_NONE16, b, copy, db0Port, db0Port, false);
    } else {
        // A select made by the generator has no design net, so it feeds both products directly and
        // both inputs take the mark.
        low = atAndNot(AT_NONE16, a, sel, db0Port, db0Port, mark);
        high = atAnd(AT_NONE16, b, sel, db0Port, db0Port, mark);
    }
    // At most one product can be 1, since one needs sel at 0 and the other at 1, so the OR passes
    // the chosen input through.
    return atOr(out, low, high, db0Port, db0Port, false);
}

/* ------------------------------------------------------------------ */
/* Cell expanders                                                      */
/* ------------------------------------------------------------------ */

/*
** The product of six inputs, the odd ones true and the even ones inverted
** (AZ from A1-A6, FZ from F1-F6), onto the output's net.
*/
static uint16_t atSixInputProduct(uint16_t cell, uint32_t firstInput, uint32_t outputType)
{
    // For AZ the result is A1, A3 and A5 with A2, A4 and A6 inverted. Counting from zero, the
    // inverted inputs have odd i.
    uint16_t out = atOutNet(cell, outputType);
    uint32_t ports[6];
    uint16_t nets[6];
    bool zero = false, one = true;
    for (int i = 0; i < 6; i++) {
        ports[i] = atCellPort(cell, firstInput + (uint32_t)i);
        nets[i] = atNetOfDbNet(atDbPortNet(ports[i]));
        bool inverted = i % 2 == 1;
        // One dominant input forces the product to 0: GND on a true input, VCC on an inverted one.
        // A neutral input, the opposite supply, changes nothing, and six neutral inputs make a
        // constant one.
        uint16_t dominant = inverted ? atVccNetId : atGndNetId;
        uint16_t neutral = inverted ? atGndNetId : atVccNetId;
        if (nets[i] == dominant) zero = true;
        if (nets[i] != neutral) one = false;
    }
    // The constant goes through atBuf so that a connected output still gets a driving gate, while
    // an unconnected one just returns the supply net.
    if (zero) return atBuf(out, atGndNetId, db0Port, false);
    if (one) return atBuf(out, atVccNetId, db0Port, false);
    uint32_t gate = atNewGate(AT_NONE16, AT_GATE_AND);
    for (int i = 0; i < 6; i++) {
        // Any supply net still present is neutral, since a dominant one has already returned, so
        // leaving it out keeps the product. With A1 on x, A2 on GND, A3 on VCC and A4 on y, the
        // gate becomes x and not y.
        if (nets[i] == AT_NONE16 || atIsSupply(nets[i])) continue;
        if (i % 2 == 0) {
            atNewPort(nets[i], gate, ports[i], AT_PORT_INPUT, ports[i] != db0Port, false);
        } else {
            // The cell port stands on the inverter's input, where the design signal enters, so the
            // AND input behind it has no cell port.
            uint16_t inverted = atOneInputGate(AT_GATE_INV, AT_NONE16, nets[i], ports[i], false);
            atNewPort(inverted, gate, AT_NONE32, AT_PORT_INPUT, false, false);
        }
    }
    out = atNetOrNew(out);
    atNewPort(out, gate, AT_NONE32, AT_PORT_OUT, false, false);
    return out;
}

/* a and not b of two cell inputs, both fault sites. */
static uint16_t atCellAndNot(uint16_t cell, uint32_t typeA, uint32_t typeB)
{
    // When the second input is open or on GND, the first still passes through a one-input gate,
    // because atBuf keeps a gate for a real cell port.
    uint32_t pa = atCellPort(cell, typeA), pb = atCellPort(cell, typeB);
    return atAndNot(AT_NONE16, atInNet(cell, typeA), atInNet(cell, typeB), pa, pb, false);
}

/* A multiplexer select from its pair (P, S) and signal s: P ? s : S. */
static uint16_t atSelectPair(uint16_t cell, uint32_t typeP, uint32_t typeS, uint16_t s)
{
    uint16_t p = atInNet(cell, typeP);
    // P on VCC chooses the signal s and P on GND, or open, chooses S, both without a gate. Only a
    // P driven by the design costs a real multiplexer.
    if (p == atVccNetId) return s;
    uint16_t sNet = atInNet(cell, typeS);
    if (p == atGndNetId) return sNet;
    return atMux(AT_NONE16, p, sNet, s, false);
}

/*
** A flip-flop of the cell: data onto the output port's net, clocked by the
** clock port's net; reset, set and enable are optional (none).
*/
static void atFlipFlop(uint16_t cell, uint16_t data, uint32_t outPort, uint32_t clockPort, uint16_t reset,
                       uint16_t set, uint16_t enable)
{
    uint16_t out = atNetOfDbNet(atDbPortNet(outPort));
    uint16_t clock = atNetOfDbNet(atDbPortNet(clockPort));
    // An open clock is modelled as GND. atControlTrace then finds no pad behind it, so the
    // flip-flop loses its loadable and observable flags.
    if (clock == AT_NONE16) clock = atGndNetId;
    // A flip-flop whose output goes nowhere is dropped when its data is constant, and on families
    // without a chain also when its clock is constant. One with a connected output is kept in
    // every case, since its net needs a driver.
    if (out == AT_NONE16 && (atIsSupply(data) || (!atFamilyHasChain() && atIsSupply(clock)))) return;
    uint32_t gate = atNewGate(cell, AT_GATE_FF);
    // Set and reset get the same port type, so the flip-flop marking treats both alike. An input
    // on GND is inactive and gets no port.
    if (set != AT_NONE16 && set != atGndNetId) atNewPort(set, gate, AT_NONE32, AT_PORT_RESET, false, false);
    if (reset != AT_NONE16 && reset != atGndNetId) atNewPort(reset, gate, AT_NONE32, AT_PORT_RESET, false, false);
    // The output net must exist before the enable logic is built, because the hold path feeds it
    // back to the data input.
    out = atNetOrNew(out);
    uint16_t input = data;
    // With enable at 0 the multiplexer returns the flip-flop's own output and it holds; at 1 it
    // takes data. An enable on GND reduces this to a buffer from out. The feedback is no loop for
    // atVisitNet, which stops at flip-flop outputs.
    if (enable != AT_NONE16 && enable != atVccNetId) input = atMux(atNewNet(), enable, out, data, true);
    atNewPort(input, gate, AT_NONE32, AT_PORT_INPUT, false, false);
    atNewPort(clock, gate, clockPort, AT_PORT_CLOCK, false, false);
    atNewPort(out, gate, outPort, AT_PORT_OUT, false, false);
}

static void atLogicCell(uint16_t cell)
{
    // Both products are needed first, since AZ and FZ steer the multiplexers below. Their nets are
    // also driven in their own right when the design uses them.
    uint16_t az = atSixInputProduct(cell, DB_MPORT_LOGIC_A1, DB_MPORT_LOGIC_AZ);
    uint16_t fz = atSixInputProduct(cell, DB_MPORT_LOGIC_F1, DB_MPORT_LOGIC_FZ);
    uint16_t b = atCellAndNot(cell, DB_MPORT_LOGIC_B1, DB_MPORT_LOGIC_B2);
    uint16_t c = atCellAndNot(cell, DB_MPORT_LOGIC_C1, DB_MPORT_LOGIC_C2);
    uint16_t d = atCellAndNot(cell, DB_MPORT_LOGIC_D1, DB_MPORT_LOGIC_D2);
    uint16_t e = atCellAndNot(cell, DB_MPORT_LOGIC_E1, DB_MPORT_LOGIC_E2);
    uint32_t family = dbgPartFamilyType(dbPart);
    uint16_t oz;
    if (family == 7) {
        // FZ picks between b and c and between d and e, then AZ picks the pair: AZ 0 and FZ 0 give
        // b, 0 and 1 give c, 1 and 0 give d, 1 and 1 give e.
        uint16_t nz = atMux(atOutNet(cell, DB_MPORT_LOGIC_NZ), fz, d, e, false);
        uint16_t m = atMux(AT_NONE16, fz, b, c, false);
        oz = atMux(atOutNet(cell, DB_MPORT_LOGIC_OZ), az, m, nz, false);
    } else {
        // The select pairs below are built only for the chain families; any other family apart
        // from 7 trips this assertion.
        if (!atFamilyHasChain())
            utAssert(UT_FILE, (uint16_t)__LINE__,
                     "type == KX_TARROX_2 || type == KX_TARROX_3L || type == KX_TARROX_3H");
        // Each multiplexer has its own select, which may bypass AZ or FZ: with OP on GND, for
        // example, OS alone steers the last stage. The two FZ multiplexers can therefore switch
        // independently.
        uint16_t oa = atSelectPair(cell, DB_MPORT_LOGIC_OP, DB_MPORT_LOGIC_OS, az);
        uint16_t mf = atSelectPair(cell, DB_MPORT_LOGIC_MP, DB_MPORT_LOGIC_MS, fz);
        uint16_t nf = atSelectPair(cell, DB_MPORT_LOGIC_NP, DB_MPORT_LOGIC_NS, fz);
        uint16_t nz = atMux(atOutNet(cell, DB_MPORT_LOGIC_NZ), nf, d, e, false);
        uint16_t m = atMux(AT_NONE16, mf, b, c, false);
        oz = atMux(atOutNet(cell, DB_MPORT_LOGIC_OZ), oa, m, nz, false);
    }
    // The data is the OZ net, whether or not the design connects it. A logic cell passes no
    // enable, so its flip-flop loads on every clock.
    atFlipFlop(cell, oz, atCellPort(cell, DB_MPORT_LOGIC_QZ), atCellPort(cell, DB_MPORT_LOGIC_QC),
               atInNet(cell, DB_MPORT_LOGIC_QR), atInNet(cell, DB_MPORT_LOGIC_QS), AT_NONE16);
}

/* A pad gate of the cell with its pad-side and core-side ports; the core-side net. */
static uint16_t atInpadGate(uint16_t cell, uint32_t padType, uint32_t coreType)
{
    uint32_t gate = atNewGate(cell, AT_GATE_INPAD);
    uint32_t padPort = atCellPort(cell, padType);
    // Both sides get a net even when the design leaves them open, so the pad gate has its input
    // and output ports in every case.
    atNewPort(atNetOrNew(atNetOfDbNet(atDbPortNet(padPort))), gate, padPort, AT_PORT_INPUT, false, false);
    uint32_t corePort = atCellPort(cell, coreType);
    uint16_t core = atNetOrNew(atNetOfDbNet(atDbPortNet(corePort)));
    atNewPort(core, gate, corePort, AT_PORT_OUT, false, false);
    return core;
}

static void atBidirPad(uint16_t cell)
{
    if (!dbtCellUsed(cell)) return;
    // The pad drives I2 or not I1. With both inputs open they read as GND and the value is
    // constant 1. The cell ports are attached to this logic, so the pad gate's data input carries
    // none.
    uint16_t data = atOrNot(AT_NONE16, atInNet(cell, DB_MPORT_BIDIR_I2), atInNet(cell, DB_MPORT_BIDIR_I1),
                            atCellPort(cell, DB_MPORT_BIDIR_I2), atCellPort(cell, DB_MPORT_BIDIR_I1), false);
    uint32_t gate = atNewGate(cell, AT_GATE_BIPAD);
    atNewPort(data, gate, AT_NONE32, AT_PORT_INPUT, false, false);
    uint32_t ip = atCellPort(cell, DB_MPORT_BIDIR_IP);
    atNewPort(atNetOrNew(atNetOfDbNet(atDbPortNet(ip))), gate, ip, AT_PORT_BIDIR, false, false);
    // An open IE reads as GND, which leaves the pad as a pure input; atControlTrace relies on this
    // to accept such a pad as a clock or reset source.
    atNewPort(atInNet(cell, DB_MPORT_BIDIR_IE), gate, AT_NONE32, AT_PORT_EN, false, false);
    uint32_t iz = atCellPort(cell, DB_MPORT_BIDIR_IZ);
    uint16_t izNet = atNetOrNew(atNetOfDbNet(atDbPortNet(iz)));
    atNewPort(izNet, gate, iz, AT_PORT_OUT, false, false);
    // The pad register samples the core-side net IZ, so it captures what the pad delivers inward,
    // not the data the core sends out.
    if (atFamilyHasChain())
        atFlipFlop(cell, izNet, atCellPort(cell, DB_MPORT_BIDIR_IQ), atCellPort(cell, DB_MPORT_BIDIR_IC),
                   atInNet(cell, DB_MPORT_BIDIR_IR), AT_NONE16, atInNet(cell, DB_MPORT_BIDIR_IQE));
}

static void atInputPad(uint16_t cell)
{
    bool chain = atFamilyHasChain();
    // A pad with no core-side output in use contributes nothing and is left out. IQ counts only
    // where the family models pad registers.
    if (atOutNet(cell, DB_MPORT_INPUT_IZ) == AT_NONE16 && atOutNet(cell, DB_MPORT_INPUT_IN) == AT_NONE16 &&
        (!chain || atOutNet(cell, DB_MPORT_INPUT_IQ) == AT_NONE16))
        return;
    uint16_t iz = atInpadGate(cell, DB_MPORT_INPUT_IP, DB_MPORT_INPUT_IZ);
    uint16_t in = atOutNet(cell, DB_MPORT_INPUT_IN);
    // IN is the inverse of IZ and gets an inverter only when connected; atInv then has a named
    // output, so it really builds the gate.
    if (in != AT_NONE16) atInv(in, iz, db0Port, false);
    if (chain)
        atFlipFlop(cell, iz, atCellPort(cell, DB_MPORT_INPUT_IQ), atCellPort(cell, DB_MPORT_INPUT_IC),
                   atInNet(cell, DB_MPORT_INPUT_IR), AT_NONE16, atInNet(cell, DB_MPORT_INPUT_IQE));
}

static void atClockPad(uint16_t cell)
{
    uint16_t ic = atOutNet(cell, DB_MPORT_CLOCK_IC);
    // The register output IQ is not tested here, unlike in atInputPad: a clock pad used only
    // through IQ gets no gates.
    if (atOutNet(cell, DB_MPORT_CLOCK_IZ) == AT_NONE16 && atOutNet(cell, DB_MPORT_CLOCK_IN) == AT_NONE16 &&
        ic == AT_NONE16)
        return;
    uint16_t iz = atInpadGate(cell, DB_MPORT_CLOCK_IP, DB_MPORT_CLOCK_IZ);
    uint16_t in = atOutNet(cell, DB_MPORT_CLOCK_IN);
    if (in != AT_NONE16) atInv(in, iz, db0Port, false);
    // IC repeats IZ through a one-input gate. Because IC is an output of this cell type, the
    // register below takes its clock from IQC.
    if (ic != AT_NONE16) atBuf(ic, iz, db0Port, false);
    if (atFamilyHasChain())
        atFlipFlop(cell, iz, atCellPort(cell, DB_MPORT_CLOCK_IQ), atCellPort(cell, DB_MPORT_CLOCK_IQC),
                   atInNet(cell, DB_MPORT_CLOCK_IR), AT_NONE16, atInNet(cell, DB_MPORT_CLOCK_IQE));
}

static void atHighSpeedClock(uint16_t cell)
{
    uint16_t iz = atOutNet(cell, DB_MPORT_HSCK_IZ), ic = atOutNet(cell, DB_MPORT_HSCK_IC);
    // The signal runs from IC to IZ here, the reverse of a clock pad; with either end open there
    // is nothing to connect.
    if (iz != AT_NONE16 && ic != AT_NONE16) atBuf(iz, ic, db0Port, false);
}

/* ------------------------------------------------------------------ */
/* Loops                                                               */
/* ------------------------------------------------------------------ */

static void atVisitNet(uint16_t net)
{
    atNetRec &n = atNets[net];
    // Each net is expanded once. Reaching a finished net again is ordinary reconvergence, not a
    // loop; only a net still on the current path closes a cycle.
    if (n.Flags & AT_NET_VISITED) return;
    n.Flags |= AT_NET_VISITED | AT_NET_ON_PATH;
    for (uint32_t d = n.fDriver; attPortExists(d); d = atPorts[d].nNetPort) {
        uint32_t gate = atPorts[d].oGate;
        // The walk does not pass backward through a flip-flop output or a pad's bidirectional
        // port, so only purely combinational cycles are cut.
        if (atPorts[d].Type == AT_PORT_BIDIR || (atPorts[d].Type == AT_PORT_OUT && atGates[gate].Type == AT_GATE_FF))
            continue;
        for (uint32_t in = atGates[gate].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
            uint16_t inNet = atPorts[in].oNet;
            // The input that closes the cycle is ignored, which breaks the loop at that one port.
            // For q = x and q, the walk from q reaches the gate's q input while q is on the path,
            // so that input is cut and x stays active.
            if (atNets[inNet].Flags & AT_NET_ON_PATH) {
                atPorts[in].Flags |= AT_PORT_IGNORED;
                atGates[gate].Flags |= AT_GATE_BLOCKED;
                atNets[inNet].Flags |= AT_NET_LOOP;
            } else {
                atVisitNet(inNet);
            }
        }
    }
    // The path flag is cleared on the way out while the visited flag stays. Left set, it would
    // make later walks cut inputs that merely share this net.
    atNets[net].Flags &= (uint16_t)~AT_NET_ON_PATH;
}

void atCutLoops(void)
{
    for (uint32_t net = 0; net < atNumNets; net++) atNets[net].Flags &= (uint16_t)~AT_NET_LOOP;
    // Where a loop is cut depends on where the walk enters it. The walks begin at the inputs of
    // gates that belong to cells, the pads and flip-flops, in cell order; changing that order can
    // move the cuts.
    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell))
        for (uint32_t g = atCells[cell].fGate; attGateExists(g); g = atGates[g].nCellGate)
            for (uint32_t in = atGates[g].fInput; attPortExists(in); in = atPorts[in].nGatePort)
                atVisitNet(atPorts[in].oNet);
    // This picks up nets the first pass did not reach, such as a combinational loop that feeds no
    // pad or flip-flop.
    for (uint32_t net = 0; net < atNumNets; net++) atVisitNet((uint16_t)net);
}

/* ------------------------------------------------------------------ */
/* Flip-flop marks                                                     */
/* ------------------------------------------------------------------ */

/* Pads that may not drive a reset, or neither input, by part type. */
struct atBadPadRow {
    uint32_t partType;
    uint16_t noReset;    /* 0 when none */
    uint16_t neither;    /* 0 when none */
};
// A row of zeros is not redundant: it says the part has no barred pads, whereas a type without a
// row makes gateIsBadPad end the program.
static const atBadPadRow atBadPadRows[] = {
    {2, 16, 0}, {3, 16, 54}, {4, 21, 0}, {5, 11, 65}, {6, 17, 93}, {7, 25, 133},
    {8, 0, 0},  {9, 0, 0},   {10, 0, 0}, {11, 0, 0},  {12, 0, 0},  {13, 0, 0},
};

bool gateIsBadPad(uint32_t gate, uint32_t portType)
{
    // Only dedicated input pads are restricted; a bidirectional pad used as an input passes this
    // test.
    if (atGates[gate].Type != AT_GATE_INPAD) return false;
    uint32_t partType = dbgPartType(dbPart);
    const atBadPadRow *row = nullptr;
    for (const atBadPadRow &r : atBadPadRows)
        if (r.partType == partType) row = &r;
    if (!row) utExit("gateIsBadPad");
    uint16_t pad = dbgCellPadNumber(atGates[gate].oCell);
    // On part type 5, pad 65 is refused for clock and reset alike, while pad 11 is refused only
    // for reset. The nonzero checks keep a pad number of 0 from matching an empty entry.
    if (row->neither && pad == row->neither) return true;
    if (portType == AT_PORT_RESET && row->noReset && pad == row->noReset) return true;
    /* one more clock restriction on one package */
    if (partType == 6 && portType == AT_PORT_CLOCK && pad == 90 && dbgPackType(dbgDesignPack(dbDesign)) == 6)
        return true;
    return false;
}

uint16_t atFreeChainNeighbour(uint16_t cell)
{
    // The cell must already have its register bit in the chain, so atBuildJbits has to run before
    // any call. The result is the register bit of the next cell in the chain, or none when that
    // cell cannot be used.
    uint16_t own = dbqJbitCellType(cell, AT_JBIT_FF);
    if (!(own != db0Jbit && dbtJbitExists(own))) utAssert(UT_FILE, (uint16_t)__LINE__, "dbtJbitExists(jbit)");
    uint16_t j = dbnJbit_(own);
    while (j != db0Jbit && dboCellJbit(j) == cell) j = dbnJbit_(j);
    if (j == db0Jbit) return db0Jbit;
    uint16_t next = dboCellJbit(j);
    // The neighbour must be another I/O cell. The last pad register is followed by logic-cell
    // bits, or by nothing, and so has no usable neighbour.
    if (next == db0Cell || !dbtCellExists(next) || !dbgMcellIsIO(dboMcellCell(next))) return db0Jbit;
    if (dbgCellUsage(next) & 256) return db0Jbit;
    // Chain order runs down the cell indexes, so the cells between the two lie above the
    // neighbour's index and below the given cell's. Any of them that has ports rules the neighbour
    // out.
    for (uint32_t i = (uint32_t)dbgCellIndex(next) + 1; i < dbNumIndexedICells; i++) {
        uint16_t passed = dbIndexedICells[i];
        if (passed == cell) break;
        if (passed != db0Cell && dbfCellPort(passed) != db0Port) return db0Jbit;
    }
    return dbqJbitCellType(next, AT_JBIT_FF);
}

/* Whether a clock or reset port traces back to a pad that may drive it. */
static bool atControlTrace(uint32_t port)
{
    uint32_t portType = atPorts[port].Type;
    uint16_t net = atPorts[port].oNet;
    bool inverted = false;
    bool ok = false;
    std::vector<uint16_t> marked;
    // Follows the first driver of each net back through inverters and one-input gates until a pad
    // or other logic ends the walk. Only a pad can set ok; a supply, a flip-flop or a wider AND
    // leaves it false.
    for (;;) {
        uint32_t driver = atNets[net].fDriver;
        // The path flag stops a ring of inverters or buffers from looping here forever.
        if (!attPortExists(driver) || (atNets[net].Flags & AT_NET_ON_PATH)) break;
        uint32_t gate = atPorts[driver].oGate;
        const atGateRec &g = atGates[gate];
        if (g.Type == AT_GATE_INV || (g.Type == AT_GATE_AND && attPortExists(g.fInput) &&
                                      !attPortExists(atPorts[g.fInput].nGatePort))) {
            if (!attPortExists(g.fInput)) break;
            // Only the parity matters: two inverters cancel, so the pad behind them counts as
            // driving directly.
            if (g.Type == AT_GATE_INV) inverted = !inverted;
            atNets[net].Flags |= AT_NET_ON_PATH;
            marked.push_back(net);
            net = atPorts[g.fInput].oNet;
            continue;
        }
        bool inputPad = g.Type == AT_GATE_INPAD;
        if (g.Type == AT_GATE_BIPAD) {
            uint32_t en = atFindGatePort(gate, AT_PORT_EN);
            // A bidirectional pad qualifies only if its enable is tied to GND, so that it can
            // never drive against the applied clock or reset.
            inputPad = attPortExists(en) && atPorts[en].oNet == atGndNetId;
        }
        if (inputPad && g.oCell != AT_NONE16) {
            // The polarity is recorded on the pad's cell even if the checks below then reject it,
            // and one pad can have both marks when it feeds several control ports.
            if (inverted) atCells[g.oCell].DrivesInverted = 1;
            else atCells[g.oCell].DrivesDirect = 1;
            if (atFamilyHasChain()) ok = atFreeChainNeighbour(g.oCell) != db0Jbit;
            else ok = !gateIsBadPad(gate, portType);
        }
        break;
    }
    // The flag is shared with atVisitNet and with later traces, so it must be cleared on every net
    // this trace marked.
    for (uint16_t m : marked) atNets[m].Flags &= (uint16_t)~AT_NET_ON_PATH;
    return ok;
}

void atMarkFlipFlops(void)
{
    // Every gate starts with both flags and only flip-flops can lose them, which they do together.
    for (uint32_t g = 0; g < atNumGates; g++) atGates[g].Flags |= AT_GATE_LOADABLE | AT_GATE_OBSERVABLE;
    for (uint32_t g = 0; g < atNumGates; g++) {
        if (atGates[g].Type != AT_GATE_FF) continue;
        for (uint32_t in = atGates[g].fInput; attPortExists(in); in = atPorts[in].nGatePort) {
            uint32_t type = atPorts[in].Type;
            // One clock, set or reset port without an acceptable pad is enough to disqualify the
            // flip-flop. Data inputs are not traced.
            if ((type == AT_PORT_CLOCK || type == AT_PORT_RESET) && !atControlTrace(in)) {
                atGates[g].Flags &= (uint8_t)~(AT_GATE_LOADABLE | AT_GATE_OBSERVABLE);
                break;
            }
        }
    }
}

/* ------------------------------------------------------------------ */
/* The model                                                           */
/* ------------------------------------------------------------------ */

void atDumpNetList(void)
{
    for (uint32_t g = 0; g < atNumGates; g++) {
        if (atGates[g].oCell != AT_NONE16) utLogDebug("Gate %u type %s, cell %u", g, atgGateName(g), (unsigned)atGates[g].oCell);
        else utLogDebug("Gate %u type %s", g, atgGateName(g));
    }
    for (uint32_t n = 0; n < atNumNets; n++) {
        utLogDebug("Net %u", n);
        for (uint32_t p = atNets[n].fDriver; attPortExists(p); p = atPorts[p].nNetPort)
            utLogDebug("   Outport %u type %s, gate %u", p, atgPortName(p), atPorts[p].oGate);
        for (uint32_t p = atNets[n].fFanout; attPortExists(p); p = atPorts[p].nNetPort) {
            // Ports cut by atCutLoops stay on the fanout list and are only labelled, so the dump
            // still shows the full connections.
            if (atPorts[p].Flags & AT_PORT_IGNORED)
                utLogDebug("   Inport %u type %s, gate %u: LOOP", p, atgPortName(p), atPorts[p].oGate);
            else
                utLogDebug("   Inport %u type %s, gate %u", p, atgPortName(p), atPorts[p].oGate);
        }
    }
}

void buildNetList(void)
{
    // The supplies must come before any cell: the builders fold constants by comparing against
    // these two ids, and atNetOfDbNet returns them for the design's supply nets.
    atVccNetId = atNewNet();
    atVccGate = atNewGate(AT_NONE16, AT_GATE_VCC);
    atNewPort(atVccNetId, atVccGate, AT_NONE32, AT_PORT_OUT, false, false);
    atGndNetId = atNewNet();
    atGndGate = atNewGate(AT_NONE16, AT_GATE_GND);
    atNewPort(atGndNetId, atGndGate, AT_NONE32, AT_PORT_OUT, false, false);

    for (uint16_t cell = dbMainBlock.CellFirst; cell != db0Cell; cell = dbnCell_(cell)) {
        uint16_t mcell = dboMcellCell(cell);
        switch (dbgMcellType(mcell)) {
        case DB_MCELL_LOGIC: atLogicCell(cell); break;
        case DB_MCELL_BIDIR: atBidirPad(cell); break;
        case DB_MCELL_INPUT: atInputPad(cell); break;
        case DB_MCELL_CLOCK: atClockPad(cell); break;
        case DB_MCELL_HSCK: atHighSpeedClock(cell); break;
        // These cells add no gates; the supplies are already modelled by the two gates above.
        case DB_MCELL_VCC:
        case DB_MCELL_GND:
        case DB_MCELL_PROG: break;
        default: utExit("buildNetList: unknown Mcell %u", (unsigned)mcell);
        }
    }
    // Cutting needs the finished model, since a loop may run through several cells and a gate
    // added later would not be examined.
    atCutLoops();
    // The chain must exist before the marking, because atFreeChainNeighbour asserts that a pad
    // cell has its register bit. A chain already present is kept.
    if (atFamilyHasChain() && dbMainBlock.JbitFirst == db0Jbit) atBuildJbits();
    atMarkFlipFlops();
    if (atDebug & AT_DEBUG_DUMP) atDumpNetList();
}
