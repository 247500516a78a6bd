/*
** sqlegchan.cpp -- the first family's channel patterns (sqlegacy.h): a
** wire driven from both sides, and a channel's supply wire with its channel
** sbits.  No command of the program asks for them.
*/
#include "db/dbgeom.h"
#include "db/dblink.h"
#include "db/dbnames.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "db/dbtables.h"
#include "dd/ddrutil.h"
#include "sq/sqlegacy.h"
#include "sq/sqlegacyutil.h"

// Builds programming patterns in the shared sqLegacy state. Each generator first clears the marked
// sbits and shift controls, then drives wire sides and selects sbits, so a new pattern replaces
// the previous one. The channel pattern also finds matching sbits near both ends of the supply
// wire through setChanSbit.
bool sqGenWireSides(uint32_t wire, uint8_t preEven)
{
    clearMarkedSbits();
    clearShiftControls();
    sqLegacy.EvenCode = 0;
    sqLegacy.OddCode = 1;
    // The two sides get opposite values: a nonzero preEven drives 0 on the pre side and 1 on the
    // post side.
    drivePreSide(wire, preEven ? 0 : 1, 0);
    return drivePostSide(wire, preEven ? 1 : 0, 0);
}

void setChanSbit(uint32_t wire, uint16_t type)
{
    uint32_t first = sqLegacy.Wires[wire].PreSbit, second = sqLegacy.Wires[wire].PostSbit;
    if (first == SQL_NO_SBIT || second == SQL_NO_SBIT) utExit("setChanSbit: no pre or post sbit");
    uint32_t steps = 0;
    // Counts the steps from the pre sbit to the wanted type; the post sbit must reach the same
    // type in equally many, so a match 3 sbits on moves both by 3.
    for (; dbgSbitType((uint16_t)first) != type; steps++) {
        first = dbnSbit_((uint16_t)first);
        if (first == db0Sbit) utExit("setChanSbit: no sbit of type %u after the pre sbit", (unsigned)type);
    }
    for (; steps > 0 && second != db0Sbit; steps--) second = dbnSbit_((uint16_t)second);
    if (second == db0Sbit || dbgSbitType((uint16_t)second) != type) utExit("setChanSbit: sbits out of sync");
    sqlSelect(first);
    sqlSelect(second);
}

/* Every shift of the channel gets the control word Control alone. */
static void sqlSetChanControls(uint16_t chan)
{
    // With db0Chan no shift is changed.
    for (uint16_t s = dbMainBlock.ShiftFirst; s != db0Shift; s = dbnShift_(s))
        if (chan != db0Chan && dboChanShift(s) == chan) sqLegacy.Shifts[s] = SQL_SHIFT_CONTROL;
}

void sqGenChanBits(uint32_t wire, uint8_t vcc)
{
    uint16_t chan = sqlTrackChan(sqlWireTrack(wire));
    uint32_t supply = sqlSupplyWire(chan, vcc ? DB_WIRE_VVCC : DB_WIRE_VGND);
    if (supply == SQL_NONE)
        utExit("sqGenChanBits: channel %c%u has no %s supply wire", sqlChanIsHorizontal(chan) ? 'H' : 'V',
               chan != db0Chan ? (unsigned)dbgChanNumber(chan) : 0u, vcc ? "VVCC" : "VGND");
    clearMarkedSbits();
    clearShiftControls();
    drivePreSide(supply, 1, 0);
    drivePostSide(supply, 1, 0);
    sqlSelect(sqLegacy.FirstQSbit);
    sqlSelect(sqLegacy.LastQSbit);
    sqlSetChanControls(sqlFirstChan(1));
    sqlSetChanControls(sqlLastChan(1));
    // Parity and bundle come from the requested wire, but the sbits from its supply wire: track
    // index 3 in a bundle starting at 0 selects type A.
    bool odd = dbgTrackChanIndex(sqlWireTrack(wire)) % 2 == 1;
    if (dbgBundStartIndex(sqlWireBund(wire)) != 0) setChanSbit(supply, odd ? SQL_SBIT_CHAN_B : SQL_SBIT_CHAN_D);
    else setChanSbit(supply, odd ? SQL_SBIT_CHAN_A : SQL_SBIT_CHAN_C);
}
