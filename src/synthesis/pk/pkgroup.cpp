/*
** pkgroup.cpp -- which gates share a logic cell: the configuration
** candidates of every used logic gate, the driver slots (the logic gates
** feeding a gate's pass-through fragments) and the packing groups.
*/
#include "pk/pk.h"

#include <cstring>

#include "db/dbelem.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "dbmain.h"
#include "dd/ddmem.h"
#include "dd/ddrutil.h"

/* ------------------------------------------------------ configurations */

uint16_t pkFragmentUsage(uint16_t gate, uint8_t states[13], uint8_t outputs[6])
{
    // A state tells how one fragment is used: 0 not at all, 1 by one signal, 2 by more, 15 by an
    // open input or a constant other than the port's own tie. The returned count goes by suggested
    // port, so a net arriving on two ports counts twice.
    memset(states, 0, 13);
    memset(outputs, 0, 6);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    uint16_t count = 0;
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint32_t net = dboNetTerm(t);
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
            uint16_t m = dboMportSugg(s);
            if (dbgMportDirection(m) != 1) {
                outputs[dbgMportElement(m)] = 1;
                continue;
            }
            uint8_t &state = states[utLowestBit(dbgMportFragment(m))];
            if (net == vcc || net == gnd) {
                if (net != dboUNetMport(m)) state = 15;
            } else if (net == db0Net) {
                state = 15;
            } else {
                count++;
                if (dboUNetMport(m) == gnd) state = 2;
                else if (state == 0) state = 1;
                else if (state == 1) state = 2;
            }
        }
    }
    return count;
}

// Packs the usage into four two-bit fields, from the low end A, F, multiplexer and flip-flop. For
// A and F, 00 is free, 01 passes one signal through and can still take a partner, 10 is in full
// use. A gate with only the A output and A state 2 gets 0x02 | 0x30 | 0xC0 = 0xF2; the 11 fields
// there are unused ones.
void pkConfigCode(const uint8_t states[13], const uint8_t outputs[6], uint8_t *code, uint8_t *outputMask)
{
    uint8_t a = states[0], f = states[1], m = states[2];
    bool az = outputs[0], fz = outputs[1], nz = outputs[2], oz = outputs[3], qz = outputs[4];
    uint8_t c = 0;
    if (az || a == 2 || a == 15) c |= 0x02;
    else if (a == 1) c |= 0x01;
    if (fz || f == 2 || f == 15) c |= 0x08;
    else if (f == 1) c |= 0x04;
    if ((!qz || (a == 0 && f == 0)) && !nz && !oz && m != 2 && m != 15) {
        if (m == 1) {
            // A flip-flop fed by one signal leaves A and F open to partners as well: states 0, 0,
            // 1 with only the flip-flop output give 0x10 | 0x04 | 0x01, and the 0x80 below makes
            // it 0x95.
            c |= 0x10;
            if (f == 0) c |= 0x04;
            if (a == 0 && (oz || qz)) c |= 0x01;
        } else if (m == 0 && (az || fz)) {
            c |= 0x30;
        }
    } else {
        c |= 0x20;
        if (f == 0) c |= 0x0C;
        if (a == 0 && (oz || qz)) c |= 0x03;
    }
    if (!qz) {
        if (az || fz || nz || oz) c |= 0xC0;
    } else {
        c |= 0x80;
        if (m == 0) {
            c |= 0x20;
            if (f == 0) c |= 0x0C;
            if (a == 0) c |= 0x03;
        }
    }
    *code = c;
    *outputMask = (uint8_t)((az ? 1 : 0) | (fz ? 2 : 0) | (nz ? 4 : 0) | (oz ? 8 : 0) | (qz ? 16 : 0));
}

// A gate owns three consecutive entries, so a fourth candidate would overwrite the next gate's
// first. The order counts too: entry 0 is the gate's own code, while the searches for partners
// start at the last entry.
static void pkAddCandidate(uint16_t gate, uint8_t code, uint8_t outputs, uint8_t kind)
{
    pkConfigEntry &e = pkConfigs[3 * gate + pkGates[gate].NumConfigs++];
    e.Config = code;
    e.Outputs = outputs;
    e.Kind = kind;
}

void pkLogicConfigs(void)
{
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        if (pkGateMcellType(g) != DB_MCELL_LOGIC) continue;
        uint8_t states[13], outputs[6], code, mask;
        uint16_t count = pkFragmentUsage(g, states, outputs);
        pkConfigCode(states, outputs, &code, &mask);
        pkGatePack &p = pkGates[g];
        if ((code & 0x03) == 0x01) p.Flags |= 1;
        if ((code & 0x0C) == 0x04) p.Flags |= 2;
        if ((code & 0x30) == 0x10) p.Flags |= 4;
        pkAddCandidate(g, code, mask, 0);
        // A gate that fits one half fits the other, so the mirrored code is offered too. Kind 1
        // moves it from A to F, kind 2 from F to A, and pkMapGateTerms shifts the ports to match.
        if (code == PK_CODE_A_ONLY) pkAddCandidate(g, PK_CODE_F_ONLY, 2, 1);
        else if (code == PK_CODE_F_ONLY) pkAddCandidate(g, PK_CODE_A_ONLY, 1, 2);
        int used = outputs[0] + outputs[1] + outputs[2] + outputs[3] + outputs[4] + outputs[5];
        // Two or three signal inputs and one output other than the flip-flop's can also be built
        // in the multiplexer, unless A or F has state 15. Added last, this form is the one
        // pkSeedGroup picks.
        if ((count == 2 || count == 3) && !outputs[4] && used == 1 &&
            ((code & 0x03) == 0x02 || (code & 0x0C) == 0x08) && states[0] != 15 && states[1] != 15) {
            p.Flags |= 8;
            pkAddCandidate(g, PK_CODE_MUX, 8, 4);
        }
    }
}

/* ------------------------------------------------------ driver slots */

static bool pkIsLogicOutput(uint16_t mport)
{
    return dbgMportDirection(mport) == 2 && dbgMcellType(dboMcellMport(mport)) == DB_MCELL_LOGIC;
}

// A net has a usable driver only when exactly one logic output port is suggested on it. With none,
// or with two even on the same gate, the result is db0Gate and the net fills no slot.
uint16_t pkNetLogicDriver(uint32_t net)
{
    uint16_t driver = db0Gate;
    int pairs = 0;
    for (uint32_t t = dbfNetTerm(net); t != db0Term; t = dbnNetTerm(t))
        for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s))
            if (pkIsLogicOutput(dboMportSugg(s))) {
                driver = dboGateTerm(t);
                pairs++;
            }
    return pairs == 1 ? driver : db0Gate;
}

// The first driver to claim a slot keeps it. The bit goes on the term only then, because
// pkMapGateTerms reads it to tell which input came through the slot.
static void pkFillSlot(uint16_t &slot, uint16_t driver, uint32_t term, uint16_t bit)
{
    if (slot != PK_NONE16) return;
    slot = driver;
    pkTermFeed[term] |= bit;
}

void pkDriverSlots(void)
{
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    for (uint32_t n = dbMainBlock.NetFirst; n != db0Net; n = dbnNet_(n)) {
        if (n == vcc || n == gnd) continue;
        uint16_t driver = pkNetLogicDriver(n);
        if (driver == db0Gate) continue;
        // Pass 0 binds the driver to the slot named by the port's letter. Pass 1 serves
        // multiplexer candidates, which take whichever slot is still empty, and skips a driver
        // that already holds one.
        for (int pass = 0; pass < 2; pass++)
            for (uint32_t t = dbfNetTerm(n); t != db0Term; t = dbnNetTerm(t)) {
                uint16_t g = dboGateTerm(t);
                if (g == driver) continue;
                pkGatePack &p = pkGates[g];
                for (uint16_t s = dbfMtermSugg(dboMtermTerm(t)); s != db0Sugg; s = dbnMtermSugg(s)) {
                    uint16_t m = dboMportSugg(s);
                    if (dbgMcellType(dboMcellMport(m)) != DB_MCELL_LOGIC) continue;
                    if (pass == 0) {
                        if (!(p.Flags & 7)) continue;
                        char letter = dbSymText(dbgMportNameSym(m))[0];
                        if (letter == 'A' && (p.Flags & 1)) pkFillSlot(p.DriverA, driver, t, 1);
                        else if (letter >= 'B' && letter <= 'E' && (p.Flags & 4)) pkFillSlot(p.DriverMux, driver, t, 4);
                        else if (letter == 'F' && (p.Flags & 2)) pkFillSlot(p.DriverF, driver, t, 2);
                    } else {
                        if (!(p.Flags & 8)) continue;
                        if (p.DriverA == driver || p.DriverF == driver || p.DriverMux == driver) continue;
                        if (p.DriverA == PK_NONE16) pkFillSlot(p.DriverA, driver, t, 1);
                        else if (p.DriverF == PK_NONE16) pkFillSlot(p.DriverF, driver, t, 2);
                        else if (p.DriverMux == PK_NONE16) pkFillSlot(p.DriverMux, driver, t, 4);
                    }
                }
            }
    }
}

/* ------------------------------------------------------------ groups */

static bool pkAssigned(uint16_t gate) { return pkGates[gate].Chosen != 255; }

void pkSeedFlipFlopGroup(uint16_t g)
{
    pkGatePack &gp = pkGates[g];
    if (gp.NumConfigs == 0 || (pkConfigs[3 * g].Config & 0xC0) != 0x80) return;
    uint16_t group = pkNewGroup(g);
    pkPackGroup &G = pkGroups[group];
    G.Config = pkConfigs[3 * g].Config;
    G.FixedCell = dboCellGate(g);
    gp.Chosen = 0;
    uint16_t p = gp.DriverMux;
    if (p == PK_NONE16 || pkAssigned(p) || pkGates[p].NumConfigs == 0) return;
    // Tries the forms of the multiplexer's driver beside the flip-flop. For a group at 0x95 and a
    // driver at 0xF8, clearing the unused fields leaves 0x08 and the route adds 0x22, giving 0x2A.
    // As 0x95 & 0x2A & 0xAA is 0, no field is in full use twice, and the group becomes 0xBF.
    for (int i = pkGates[p].NumConfigs - 1; i >= 0; i--) {
        const pkConfigEntry &e = pkConfigs[3 * p + i];
        uint8_t x = e.Config;
        if ((x & 0xC0) == 0x80) return;
        if ((x & 0xC0) == 0xC0) x &= 0x3F;
        if ((x & 0x30) == 0x30) x &= 0xCF;
        uint16_t route = 0;
        bool need;
        switch (e.Outputs) {
        // An A or F output reaches the flip-flop through the multiplexer, so the other half and
        // the multiplexer must not be in full use and are claimed here. The route flag later makes
        // pkRoutePorts tie the data pairs.
        case 1: need = (x & 0x28) == 0; x |= 0x28; route = 4; break;
        case 2: need = (x & 0x22) == 0; x |= 0x22; route = 8; break;
        case 4: need = (x & 0x02) == 0; x |= 0x02; break;
        case 8: need = true; break;
        default: continue;
        }
        if (!need || (x & G.Config & 0xAA) != 0) continue;
        G.Config |= x;
        // The driver now heads the member list, so pkFillGroup will look for partners in the
        // driver's slots, not the flip-flop's.
        pkAddToGroup(group, p);
        G.Flags |= route;
        gp.Internal |= 4;
        pkGates[p].Chosen = (uint8_t)i;
        return;
    }
}

// Puts p into the half of g's group given by the mask, which must read 01. Adding the partner's 10
// turns it into 11, so a half is never given twice: 0x95 with a partner in F becomes 0x95 | 0x08 =
// 0x9D. A return of 0 means nothing was changed.
uint16_t pkAddPartner(uint16_t g, uint16_t p, uint8_t mask, uint16_t slotBit)
{
    if (p == PK_NONE16 || pkAssigned(p) || pkGates[p].NumConfigs == 0) return 0;
    pkPackGroup &G = pkGroups[pkGates[g].Group];
    if ((G.Config & mask) != (mask & 0x55)) return 0;
    uint8_t code = mask == 0x03 ? PK_CODE_A_ONLY : PK_CODE_F_ONLY;
    uint8_t outputs = mask == 0x03 ? 1 : 2;
    for (int i = pkGates[p].NumConfigs - 1; i >= 0; i--) {
        const pkConfigEntry &e = pkConfigs[3 * p + i];
        if (e.Config != code || e.Outputs != outputs) continue;
        G.Config |= (uint8_t)(e.Config & mask);
        pkAddToGroup(pkGates[g].Group, p);
        pkGates[g].Internal |= slotBit;
        pkGates[p].Chosen = (uint8_t)i;
        return 1;
    }
    return 0;
}

uint16_t pkFillGroup(uint16_t group)
{
    uint16_t g = pkGroups[group].FirstGate;
    if (g == PK_NONE16 || pkGates[g].NumConfigs == 0) return 0;
    pkGatePack &p = pkGates[g];
    uint16_t added = 0;
    if (p.Flags & 8) {
        const uint16_t slots[3] = {p.DriverA, p.DriverF, p.DriverMux};
        const uint16_t bits[3] = {1, 2, 4};
        for (int k = 0; k < 3; k++) {
            if (pkAddPartner(g, slots[k], 0x0C, bits[k])) added++;
            else if (pkAddPartner(g, slots[k], 0x03, bits[k])) added++;
        }
    } else {
        if ((p.Flags & 2) && pkAddPartner(g, p.DriverF, 0x0C, 2)) added++;
        if ((p.Flags & 1) && pkAddPartner(g, p.DriverA, 0x03, 1)) added++;
    }
    return added;
}

// Only the newest group may be dissolved: the count just drops by one, and with an older group
// pkNewGroup would hand out the index of one still in use. The members become free for later
// seeds.
void pkDissolveGroup(uint16_t group, uint16_t seed)
{
    (void)seed;
    pkPackGroup &G = pkGroups[group];
    uint16_t next = PK_NONE16;
    for (uint16_t g = G.FirstGate; g != PK_NONE16; g = next) {
        pkGatePack &p = pkGates[g];
        next = p.NextInGroup;
        p.Chosen = 255;
        p.Internal &= (uint16_t)~7u;
        p.Group = p.NextInGroup = PK_NONE16;
    }
    G.FirstGate = PK_NONE16;
    G.Config = 0;
    pkGroupCount--;
}

void pkSeedGroup(uint16_t g, uint16_t minimum)
{
    pkGatePack &p = pkGates[g];
    if (pkAssigned(g) || p.NumConfigs == 0) return;
    uint16_t group = pkNewGroup(g);
    p.Chosen = (uint8_t)(p.NumConfigs - 1);
    pkGroups[group].Config = pkConfigs[3 * g + p.Chosen].Config;
    // With too few partners the whole group is given up, partners included, so that another seed
    // can still use them.
    if (pkFillGroup(group) < minimum) pkDissolveGroup(group, g);
}

void pkSingleGroup(uint16_t g)
{
    pkGatePack &p = pkGates[g];
    if (pkAssigned(g) || p.NumConfigs == 0) return;
    uint16_t group = pkNewGroup(g);
    p.Chosen = 0;
    pkGroups[group].Config = pkConfigs[3 * g].Config;
}

// The order decides who gets the partners: flip-flops claim their drivers and are filled first,
// then come gates that gather two partners, then those with one, and what remains is packed alone.
// A gate grouped earlier is passed over later.
void pkGroupGates(void)
{
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) pkSeedFlipFlopGroup(g);
    for (uint16_t group = 0; group < pkGroupCount; group++) pkFillGroup(group);
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) pkSeedGroup(g, 2);
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) pkSeedGroup(g, 1);
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) pkSingleGroup(g);
}
