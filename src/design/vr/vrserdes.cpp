/*
** vrserdes.cpp -- SERDES channel checks (vrserdes.h).
*/
#include "vr/vrserdes.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "db/dbblock.h"
#include "db/dbclasses.h"
#include "db/dbelem.h"
#include "db/dbpredicates.h"
#include "db/dbregister.h"
#include "dd/ddrutil.h"
#include "vr/vrddr.h"
#include "vr/vrmessage.h"
#include "vr/vrports.h"


// Checks how the channels of one SERDES gate are enabled, tied and clocked, and reports what does
// not fit. vrCheckSerdes first has vrBuildSerdesChannels turn the gate's terminals into channel
// and port records, and the later checks read only those records. Ports are found by a piece of
// their name, and a net tied to VCC or GND is read as a fixed setting. While the channels are
// walked, vrClockUsers counts the data channels on each channel clock, and the count is judged
// after the last channel.
static const char *vrChanName(uint32_t ch) { return &vrSdChanNames[vrgSdChanfxName_(ch)]; }
static const char *vrPortName(uint32_t p) { return &vrSdPortNames[vrgSdPortfxName_(p)]; }
static const char *vrChanType(uint32_t ch) { return vrgSdChanType(ch) == 0 ? "data" : "clock"; }
static bool vrIsData(uint32_t ch) { return vrgSdChanType(ch) == 0; }

/* The 208-pin package of part type 23, whose channels 2 to 5 are not bonded. */
static bool vrSerdesPQ208(void)
{
    uint16_t pack = dbgDesignPack(dbDesign);
    return dbgPartType(dbPart) == 23 && pack != db0Pack && dbtPackExists(pack) && dbgPackType(pack) == 16;
}
static bool vrUnbonded(uint32_t index) { return index >= 2 && index <= 5; }

// Gives vr0SdChan when the part has no such channel. Callers may pass that on: vrFindSdPort then
// finds no port, and its tie value is VR_TIE_NONE.
uint32_t vrFindSdChan(uint32_t index)
{
    for (uint32_t ch = vrVerifierBlock.SdChanFirst; ch != vr0SdChan; ch = vrnSdChan_(ch))
        if (vrgSdChanIndex(ch) == index) return ch;
    return vr0SdChan;
}

/* The first port of the channel whose name holds the key, with the hardwired-clock names kept apart. */
static uint32_t vrFindSdPort(uint32_t ch, const char *key)
{
    if (ch == vr0SdChan) return vr0SdPort;
    // "_hwclk" is also the start of "_hwclksel", so a plain substring search for the clock could
    // return the select port instead.
    bool hwclk = strstr(key, "_hwclk") && !strstr(key, "_hwclksel");
    for (uint32_t p = vrfSdChanSdPort(ch); p != vr0SdPort; p = vrnSdChanSdPort(p)) {
        const char *name = vrPortName(p);
        // The key may stand anywhere in the name and the first hit in list order wins, so a new
        // key must not be contained in the name of another port of the channel.
        if (!strstr(name, key)) continue;
        if (hwclk && strstr(name, "_hwclksel")) continue;
        return p;
    }
    return vr0SdPort;
}

static uint32_t vrPortNet(uint32_t p) { return p == vr0SdPort ? db0Net : vrgSdPortNet(p); }

uint16_t vrSerdesMportChannel(uint16_t mport) { return dbgSerdesMportChannel(0, mport); }

// VR_TIE_NONE covers three cases: no port, a port without a net, and a port on an ordinary signal.
// Where the difference matters, vrHasNet or vrHasSignal is used as well.
uint32_t vrSdPortTieValue(uint32_t p)
{
    uint32_t net = vrPortNet(p);
    // Must come before the supply comparisons, or an unconnected port would count as tied in a
    // design that has no VCC or GND net.
    if (net == db0Net) return VR_TIE_NONE;
    if (net == dbgDesignNetVcc(dbDesign)) return VR_TIE_VCC;
    if (net == dbgDesignNetGnd(dbDesign)) return VR_TIE_GND;
    return VR_TIE_NONE;
}
static uint32_t vrTieOf(uint32_t ch, const char *key) { return vrSdPortTieValue(vrFindSdPort(ch, key)); }

static bool vrHasNet(uint32_t p) { return vrPortNet(p) != db0Net; }
/* A net other than VCC and GND. */
static bool vrHasSignal(uint32_t p) { return vrHasNet(p) && vrSdPortTieValue(p) == VR_TIE_NONE; }

/* GND, or a net of one terminal. */
static bool vrNetIsUnshared(uint32_t net)
{
    // GND is unshared however many terminals it has. VCC gets no such exception, so a port on a
    // VCC net with several terminals counts as shared.
    if (net == dbgDesignNetGnd(dbDesign)) return true;
    uint32_t first = dbfNetTerm(net);
    return first != db0Term && dbnNetTerm(first) == db0Term;
}
static bool vrHasSharedNet(uint32_t p) { return vrHasNet(p) && !vrNetIsUnshared(vrPortNet(p)); }

static uint32_t vrNewNamedChan(uint32_t index, uint32_t type, const char *name)
{
    // The length includes the closing zero, since vrChanName hands the stored characters out as a
    // C string: "CH0" takes 4.
    size_t n = strlen(name) + 1;
    uint32_t ch = vrNewSdChan((uint32_t)n);
    for (size_t i = 0; i < n; i++) vrsSdChanName(ch, (uint32_t)i, name[i]);
    vrsSdChanIndex(ch, index);
    vrsSdChanType(ch, type);
    return ch;
}

void vrBuildSerdesChannels(uint16_t gate)
{
    // The records hold one gate at a time; a new build throws away those of the gate before. Ports
    // go before the channels they are attached to.
    vrFreeAllSdPorts();
    vrFreeAllSdChans();
    uint32_t numData = dbgPartNumSerdesChannels(dbPart), numClock = dbgPartNumSerdesClkPairs(dbPart);
    for (uint32_t i = 0; i < numData; i++) {
        // Room for the longest case: "CH", ten digits and the closing zero make 13 characters.
        char name[16];
        snprintf(name, sizeof name, "CH%u", i);
        vrNewNamedChan(i, 0, name);
    }
    // Clock channels get indices from VR_SD_CLOCK_A upward, so VR_SD_CLOCK_B must be the next
    // number for vrCheckChannelClocks to find CLKB. More than two pairs are ignored.
    for (uint32_t i = 0; i < numClock && i < 2; i++) vrNewNamedChan(VR_SD_CLOCK_A + i, 1, i == 0 ? "CLKA" : "CLKB");
    bool pq208 = vrSerdesPQ208();
    for (uint32_t t = dbfGateTerm(gate); t != db0Term; t = dbnGateTerm(t)) {
        uint16_t sugg = dbfMtermSugg(dboMtermTerm(t));
        if (sugg == db0Sugg) continue;
        // A SERDES terminal is expected to have a single suggestion, because the port name and the
        // channel are both taken from the first.
        if (dbnMtermSugg(sugg) != db0Sugg) utAssert(UT_FILE, (uint16_t)__LINE__, "!dbtSuggExists(sugg)");
        uint16_t mport = dboMportSugg(sugg);
        uint16_t index = vrSerdesMportChannel(mport);
        uint32_t net = dboNetTerm(t);
        // Ports of unbonded channels get no record. GND or a net with no other terminal is
        // accepted on them; a net that leads elsewhere is a fatal error.
        if (pq208 && vrUnbonded(index)) {
            if (net != db0Net && !vrNetIsUnshared(net))
                vrFatal("NFatal Error:  Can't use port %s in SERDES package 208", vrMportName(mport));
            continue;
        }
        uint32_t ch = vrFindSdChan(index);
        if (ch == vr0SdChan) continue;
        // Names are cut to 49 characters, 50 with the closing zero, which the loop below copies
        // too by running up to and including the size.
        std::string name = std::string(vrMportName(mport)).substr(0, 49);
        uint32_t p = vrNewSdPort((uint32_t)name.size() + 1);
        for (size_t i = 0; i <= name.size(); i++) vrsSdPortName(p, (uint32_t)i, name.c_str()[i]);
        vrsSdPortMportType(p, dbgMportType(mport));
        vrsSdPortDirType(p, dbgTermDirection(t));
        vrsSdPortNet(p, net);
        vrAttachSdChanSdPort(ch, p);
    }
}

void vrCheckSerdesInputs(void)
{
    for (uint32_t p = vrVerifierBlock.SdPortFirst; p != vr0SdPort; p = vrnSdPort_(p)) {
        // A tie to VCC or GND counts as connected. The list spans the channels of the gate, so
        // inputs of disabled channels are reported too.
        if (vrgSdPortDirType(p) != 1 || vrHasNet(p)) continue;
        uint32_t ch = vroSdChanSdPort(p);
        vrError("NError:  SERDES %s Channel %s has input %s unconnected", vrChanType(ch), vrChanName(ch),
                vrPortName(p));
    }
}

static bool vrNameHasAny(const char *name, std::initializer_list<const char *> keys)
{
    for (const char *k : keys)
        if (strstr(name, k)) return true;
    return false;
}

void vrCheckSerdesChannel(uint32_t ch)
{
    const char *type = vrChanType(ch), *name = vrChanName(ch);
    // Only "_en" on GND means disabled. A channel enabled by a signal, or with "_en" open, goes
    // through the full checks, while a disabled one is searched just for signals on its other
    // inputs.
    if (vrTieOf(ch, "_en") == VR_TIE_GND) {
        for (uint32_t p = vrfSdChanSdPort(ch); p != vr0SdPort; p = vrnSdChanSdPort(p))
            if (vrgSdPortDirType(p) == 1 && !strstr(vrPortName(p), "_en") && vrHasSignal(p))
                vrWarning("NWarning: SERDES %s channel %s is disabled, but has net %s on port %s", type, name,
                          vrNetName(vrPortNet(p)), vrPortName(p));
        return;
    }
    // "_oe" on VCC means transmit and on GND receive. On a signal the direction is unknown:
    // neither of the next two loops reports, but the later tests for "not VCC" still apply.
    uint32_t oe = vrTieOf(ch, "_oe");
    for (uint32_t p = vrfSdChanSdPort(ch); p != vr0SdPort; p = vrnSdChanSdPort(p)) {
        const char *port = vrPortName(p);
        // Outputs are judged by a shared net, since a net that ends at the port uses nothing. The
        // inputs in the next loop are judged by a signal, so a tied input is no finding.
        if (oe == VR_TIE_VCC && vrNameHasAny(port, {"_lock", "_rxclk", "_rxd"}) && vrHasSharedNet(p))
            vrWarning("NWarning: SERDES %s channel %s is in transmit mode, but has net %s on output %s", type, name,
                      vrNetName(vrPortNet(p)), port);
    }
    for (uint32_t p = vrfSdChanSdPort(ch); p != vr0SdPort; p = vrnSdChanSdPort(p)) {
        const char *port = vrPortName(p);
        if (oe == VR_TIE_GND && vrNameHasAny(port, {"_sync", "_pre_emp", "_txd"}) && vrHasSignal(p))
            vrWarning("NWarning: SERDES %s channel %s is in receive mode, but has net %s on input %s", type, name,
                      vrNetName(vrPortNet(p)), port);
    }
    // Data channels have "_mode[0]" to "_mode[2]", clock channels just the first two.
    int modes = vrIsData(ch) ? 3 : 2;
    for (int i = 0; i < modes; i++) {
        char key[16];
        snprintf(key, sizeof key, "_mode[%d]", i);
        uint32_t p = vrFindSdPort(ch, key);
        if (p != vr0SdPort && vrSdPortTieValue(p) == VR_TIE_NONE)
            vrWarning("NWarning: SERDES %s channel %s has input %s driven by a net. All mode pins should be tied to "
                      "VCC or GND.  If using this configuration, you need to be aware of the special mapping of data "
                      "bits",
                      type, name, vrPortName(p));
    }
    uint32_t mode0 = vrTieOf(ch, "_mode[0]"), mode1 = vrTieOf(ch, "_mode[1]");
    if (!vrIsData(ch)) {
        // Both mode pins on GND is the 1:1 mode. The remaining checks concern data channels, so a
        // clock channel ends here.
        if (oe != VR_TIE_VCC && mode0 == VR_TIE_GND && mode1 == VR_TIE_GND && !vrHasSharedNet(vrFindSdPort(ch, "_rxclk")))
            vrWarning("NWarning: SERDES %s channel %s is in 1:1 receive mode, but rxclk is not used", type, name);
        return;
    }
    // A tied reset matters only if the channel is in use, which is taken from at least one input
    // or output that is not tied.
    if (vrTieOf(ch, "_rst") != VR_TIE_NONE) {
        bool loose = false;
        for (uint32_t p = vrfSdChanSdPort(ch); p != vr0SdPort; p = vrnSdChanSdPort(p))
            if ((vrgSdPortDirType(p) == 1 || vrgSdPortDirType(p) == 2) && vrSdPortTieValue(p) == VR_TIE_NONE) loose = true;
        if (loose) vrWarning("NWarning: SERDES %s channel %s is enabled, but reset is tied to VCC/GND", type, name);
    }
    if (oe != VR_TIE_VCC && mode1 == VR_TIE_GND && !vrHasNet(vrFindSdPort(ch, "_rxclk")))
        vrWarning("NWarning: SERDES %s channel %s is in embedded-clock receive mode, but rxclk is not used", type, name);
    // "_mode[1]" on VCC selects a channel clock, on GND the embedded clock. On a signal neither
    // set of checks applies.
    if (mode1 == VR_TIE_VCC) {
        uint32_t sync = vrFindSdPort(ch, "_sync"), lock = vrFindSdPort(ch, "_lock");
        if (vrSdPortTieValue(sync) == VR_TIE_GND && oe == VR_TIE_VCC)
            vrError("NError: SERDES %s channel %s is in channel clock mode, but is using the port %s, which is "
                    "connected to GND.",
                    type, name, vrPortName(sync));
        if (vrHasSharedNet(lock))
            vrWarning("NWarning: SERDES %s channel %s is in channel clock mode, but is using the port %s, which is "
                      "only used in embedded clock mode.",
                      type, name, vrPortName(lock));
    }
    if (mode1 == VR_TIE_GND && !vrHasNet(vrFindSdPort(ch, "txclk")))
        vrError("NError: SERDES %s channel %s is enabled for an embedded clock mode, but no txclk is provided", type,
                name);
}

/* Users of each channel clock among the data channels checked in this pass. */
static unsigned vrClockChecked, vrClockUsers[2];

// False for a missing channel too, because its ties are VR_TIE_NONE.
static bool vrOneToOne(uint32_t x) { return vrTieOf(x, "_mode[0]") == VR_TIE_GND && vrTieOf(x, "_mode[1]") == VR_TIE_GND; }

/* A data channel with "_en" not on GND and "_mode[1]" on VCC uses clock A with "_mode[0]" on VCC, B with it on GND. */
static void vrNoteClockUser(uint32_t ch, int clock)
{
    if (!vrIsData(ch)) return;
    uint32_t mode0 = vrTieOf(ch, "_mode[0]");
    if (vrTieOf(ch, "_mode[1]") != VR_TIE_VCC || vrTieOf(ch, "_en") == VR_TIE_GND) return;
    // With "_mode[0]" on VCC the channel adds to count 0, on GND to count 1; on a signal it adds
    // to neither.
    if (mode0 == (clock == 0 ? VR_TIE_VCC : VR_TIE_GND)) vrClockUsers[clock]++;
}

// Each call adds to the count, and vrCheckChannelClocks already makes both calls, so a further
// call for the same channel would count it twice.
void vrCheckClockAUsed(uint32_t ch) { vrNoteClockUser(ch, 0); }
void vrCheckClockBUsed(uint32_t ch) { vrNoteClockUser(ch, 1); }

void vrCheckChannelClocks(uint32_t ch)
{
    if (!vrIsData(ch)) return;
    const char *type = vrChanType(ch), *name = vrChanName(ch);
    uint32_t en = vrTieOf(ch, "_en"), oe = vrTieOf(ch, "_oe");
    uint32_t mode0 = vrTieOf(ch, "_mode[0]"), mode1 = vrTieOf(ch, "_mode[1]");
    // Counted before the early return, so that vrCheckSerdes knows a data channel was seen even if
    // it uses no channel clock.
    vrClockChecked++;
    vrCheckClockAUsed(ch);
    vrCheckClockBUsed(ch);
    // Stricter than the user count: here "_en" must be on VCC, while vrNoteClockUser takes any
    // channel whose "_en" is not on GND.
    if (en != VR_TIE_VCC || mode1 != VR_TIE_VCC || mode0 == VR_TIE_NONE) return;
    uint32_t x = vrFindSdChan(mode0 == VR_TIE_GND ? VR_SD_CLOCK_B : VR_SD_CLOCK_A);
    const char *clock = mode0 == VR_TIE_GND ? "B" : "A";
    // The directions are compared as tie values, so two untied "_oe" ports agree. If the part
    // lacks the clock channel, its "_en" reads as VR_TIE_NONE and the warning comes.
    if (!(vrTieOf(x, "_en") == VR_TIE_VCC && vrTieOf(x, "_oe") == oe))
        vrWarning("NWarning: SERDES %s channel %s is using channel clock %s, but channel clock %s is not enabled or "
                  "set to an incompatible direction",
                  type, name, clock, clock);
    // A shared rxclk net on either the data channel or its clock channel is enough.
    if (oe != VR_TIE_VCC && !vrHasSharedNet(vrFindSdPort(ch, "_rxclk")) && !vrHasSharedNet(vrFindSdPort(x, "_rxclk")))
        vrWarning("NWarning: SERDES %s channel %s is in receive mode using channel clock %s, but there is no net "
                  "attached to the rxclk on either channel",
                  type, name, clock);
    // Nets are compared by number, and two open txclk ports are equal. That case is left to the
    // next check, which asks for a txclk unless the clock channel is in 1:1 mode.
    if (oe != VR_TIE_GND && vrPortNet(vrFindSdPort(ch, "_txclk")) != vrPortNet(vrFindSdPort(x, "_txclk")))
        vrWarning("NWarning: SERDES %s channel %s is in transmit mode using channel clock %s, but uses a different "
                  "txclk than channel clock %s",
                  type, name, clock, clock);
    if (x != vr0SdChan && !vrOneToOne(x) && !vrHasNet(vrFindSdPort(ch, "_txclk")))
        vrError("NError: SERDES data %s channel %s is enabled for a mode other than 1-bit, but no txclk provided", type,
                name);
}

void vrCheckSerdes(uint16_t gate)
{
    vrBuildSerdesChannels(gate);
    vrCheckSerdesInputs();
    // The counters belong to one gate and are cleared before its channels are walked; otherwise
    // users on an earlier gate would hide an unused clock on this one.
    vrClockChecked = 0;
    vrClockUsers[0] = vrClockUsers[1] = 0;
    bool pq208 = vrSerdesPQ208();
    for (uint32_t ch = vrVerifierBlock.SdChanFirst; ch != vr0SdChan; ch = vrnSdChan_(ch)) {
        if (pq208 && vrUnbonded(vrgSdChanIndex(ch))) continue;
        vrCheckSerdesChannel(ch);
        vrCheckChannelClocks(ch);
    }
    if (vrClockChecked == 0) return;
    for (int i = 0; i < 2; i++) {
        uint32_t x = vrFindSdChan(VR_SD_CLOCK_A + i);
        // A clock channel in 1:1 mode is not serving as a channel clock, so having no data channel
        // on it is no finding.
        if (x == vr0SdChan || vrClockUsers[i] > 0 || vrOneToOne(x)) continue;
        vrWarning("NWarning: SERDES Clock %s is configured as a channel clock, but no data channels are connected to it",
                  i == 0 ? "A" : "B");
    }
}
