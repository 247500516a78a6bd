/*
** cfread_fuzz.cpp -- arbitrary bytes as a constraint file (.zcf) read by
** the constraint reader into a small design: a package, a few nets, one of
** them a clock, and an empty pre-pack netlist for the reachability tests.
**
** Before each input the database is put back into its known state and the
** design built anew.  Read errors (a token past the scanner's buffer
** among them) unwind into the reader's own frame; a program exit is a
** finding (fuzzsupport.h).  After a read no include file may be left open.
**
** Seeds: a file with one statement of each kind, its head and its tail.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "cf/cfread.h"
#include "cf/cfreader.h"
#include "db/dbbuild.h"
#include "db/dbbuilddesign.h"
#include "db/dbhash.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"

static std::string fuzzFile;
static bool fuzzDictionaryHeld;

/*
** The design the statements name: nets a, b, c and clk (with a clock),
** pins on a package, and each net's netlist net in the pre-pack netlist,
** so that the reader's code after each reachability test is reached.
*/
static void fuzzReaderDesign(void)
{
    fuzzNewDesign();
    uint16_t pack = dbcPack();
    dbsPackNameSym(pack, dbBuildSym("PK"));
    dbsDesignPack(dbDesign, pack);
    for (const char *name : {"IO1", "IO2"}) {
        uint16_t pin = dbcPin();
        dbsPinNameSym(pin, dbBuildSym(name));
        dbiPackPin(pack, pin);
    }
    dbFragPrePackNetlist = dbcNetlist();
    dbNLNetNameHtbl = dbHtblCreate();
    uint32_t net = db0Net;
    for (const char *name : {"a", "b", "c", "clk"}) {
        net = dbBuildNet(name);
        dbBuildNLNet(name, dbFragPrePackNetlist, dboSignalNet(net));
    }
    dbiNetClock(net, dbcClock());
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFile = fuzzStart() + "/input.zcf";
    /* the scanner echoes bytes above 0x7F to the standard output: away from the run's log */
    if (!freopen("/dev/null", "w", stdout)) abort();
    std::string every = "# every kind\n#[Section]\npartname P packname K\ncreate_baseclock 5.0\n"
                        "define_clock clk -period 10.0 -waveform { 0.0 5.0 } -setup 1.0 -clktoout 2.0\n"
                        "set_setup_time 1.0 -clock clk -rise a b\nset_clk_to_out_delay 1.0 -clock clk c*\n"
                        "set_point_to_point_delay 2.0 -from a -to b\nset_false_path -from a -to b -through c\n"
                        "set_multicycle_path 2 -to a\npath 1.5 a $zebpathstart ^zebpathstop b\n"
                        "place a IO1 place -inst g 2.0 ffplacement a L1 F1 placeram a R placevmb a V\n"
                        "window_in_placer m L1 L2 padstandard a LVTTL bankstandard B1 PCI slew a FAST\n"
                        "pulldown a TRUE UnusedIO HIZ dont buffer a b use_network a dont_use_network b\n"
                        "fanoutlimit 70000 high_fanout_net a high_fanout_net_limit b 8 dup_on dup_off\n"
                        "duplicate_all pull_ff_into_io a* pull_all_ff_into_io dont_pull_ff_into_io b\n"
                        "frozen g grade N D -base S zeb version \"v\" zeb_attr -min -setup clk 1.0\n"
                        "set_zeb_area -pll IO1 IO2 set_zeb_int_net z a L1 QZ buffer routepriority a 1\n"
                        "include \"input.zcf\" ^zebpath x $zebpath\n";
    fuzzSeed(fuzzCorpus(*argc, *argv), {{"every", every},
                                        {"head", every.substr(0, every.size() / 3)},
                                        {"tail", every.substr(every.size() / 2)}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld)) abort();
    if (!fuzzWrite(fuzzFile, data, size)) abort();
    cfSetPathSwitch(size % 2 == 1);
    bool ok = UT_PROTECT([&] {
        fuzzReaderDesign();
        try {
            cfReadConstraintFile(fuzzFile.c_str());
        } catch (const FuzzExit &) {
        }
    });
    (void)ok;
    if (cfIncludeDepth() != 0 || cfFile != UT_NO_FILE) abort();
    return 0;
}
