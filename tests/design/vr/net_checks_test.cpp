/*
** net_checks_test.cpp -- the checks of every net: drivers and loads, the
** driver limits, fanout notes by driver kind, hi-drive pads, clock-network
** nets without loads, firm-block nets that drive nothing, arrival and
** departure, and whether auto-buffering is off.
*/
#include "vrfixture.h"

#include <functional>

#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbtables.h"
#include "vr/vrnets.h"

namespace {

// Builds small nets with chosen drivers and loads and compares what the net checks report with
// expected message counts and log text. Most tests wire the net through the helpers here, run
// vrBuildData and then vrCheckNets; the arrival and departure test calls its check directly on one
// net. The message counters, the log and the tool options are global, so cases that count messages
// begin from a restart or a new fixture. Options that steer auto-buffering are set per case and
// decide whether a summary warning is added.
class NetChecks : public VrFixture {
public:
    /* A logic gate driving the net from AZ. */
    void logicDriver(uint32_t n, const char *name) { on(n, gate(name, "LOGIC", {{"AZ", 2}}), "AZ"); }
    /* A clock buffer driving the net from IZ. */
    void bufferDriver(uint32_t n) { on(n, gate("buf", "HSCK", {{"IZ", 2}}), "IZ"); }
    /* A fixed clock pad driving the net from IZ and a PLL's input from IC; its cell in a PLL group when grouped. */
    void pllPad(uint32_t n, bool grouped)
    {
        uint16_t mc = mcell("CLOCK");
        dbsMcellIsIO(mc, 1);
        uint16_t c = dbBuildCell("CK1", mc, db0Vmcell, 0, 0, 0);
        // Group membership is the one difference between the two uses of this helper. The pad, its
        // cell and the PLL connection are the same, so a change in the warning about net n comes
        // from the group.
        if (grouped) dbiPLLGroupCell(dbcPLLGroup(), c);
        uint16_t ck = gate("ck", "CLOCK", {{"IZ", 2}, {"IC", 2}});
        place(ck, c);
        // Net n gets a driver and no load. The pad's second output IC feeds the PLL through net m,
        // which is the reason a loadless n can be acceptable.
        on(n, ck, "IZ");
        uint32_t m = net("m");
        on(m, ck, "IC");
        on(m, gate("pll", "PLL", {{"PLLIN", 1}}), "PLLIN");
    }
    /* Loads of the net: count logic gates, each on its port. */
    void loads(uint32_t n, int count, const char *port)
    {
        for (int i = 0; i < count; i++)
            on(n, gate(("load" + std::to_string(i)).c_str(), "LOGIC", {{port, 1}}), port);
    }
    /* Hi-drive input pads driving the net from IZ. */
    void inputPads(uint32_t n, int count)
    {
        for (int i = 0; i < count; i++) on(n, gate(("pad" + std::to_string(i)).c_str(), "INPUT", {{"IZ", 2}}), "IZ");
    }
    /* The number of log lines that hold the text. */
    static int countLines(const std::string &text)
    {
        std::string log = logText();
        int count = 0;
        // Counts occurrences, which equals lines as long as a text stands at most once in a line.
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) count++;
        return count;
    }
};

// The table fills this by position, so the order fatal, error, warning, note must stay as it is.
struct Counts {
    int fatal, error, warning, note;
    bool operator==(const Counts &) const = default;
};
// Lets a failed EXPECT_EQ print the four named counts; GoogleTest would otherwise show the raw
// bytes of the struct.
std::ostream &operator<<(std::ostream &os, const Counts &c)
{
    return os << "fatal " << c.fatal << " error " << c.error << " warning " << c.warning << " note " << c.note;
}

} // namespace

TEST_F(NetChecks, DriversLoadsAndFanoutOfOneNet)
{
    // Several rows sit on both sides of a limit. Sixteen logic loads are quiet and seventeen give
    // a fanout note; with three hi-drive pads, 23 loads add an error that 24 loads do not, while
    // the fatal error remains. Other neighbouring rows change one property, such as the PLL group
    // or the buffer's cell.
    struct Case {
        const char *what;
        uint32_t family, partType;
        std::function<void(NetChecks &, uint32_t)> build;
        // Used to set a net's clock value once vrBuildData has run, so that vrCheckNets sees
        // exactly the value of the row and not one derived from the drivers.
        std::function<void(NetChecks &, uint32_t)> afterBuild; /* after the data build; may be null */
        Counts counts;
        std::vector<std::string> lines;   /* each must stand in the log */
        // Guards against a second, less exact message for the same net, such as the plain
        // no-inputs warning on a net already reported for its global clock buffer.
        std::vector<std::string> absent;  /* none may */
    } cases[] = {
        {"one logic driver, 16 inputs", 6, 9,
         [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); f.loads(n, 16, "A1"); }, nullptr,
         {0, 0, 0, 0}, {}, {"high logic cell fanout"}},
        {"one logic driver, 17 inputs", 6, 9,
         [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); f.loads(n, 17, "A1"); }, nullptr,
         {0, 0, 0, 1}, {"; NNote: Net .n has high logic cell fanout of 17\n"}, {"clock compatible"}},
        {"one logic driver, 17 clock inputs", 6, 9,
         [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); f.loads(n, 17, "QC"); }, nullptr,
         {0, 0, 0, 1}, {"; NNote: Net .n has high logic cell fanout of 17 (17 are clock compatible inputs)\n"}, {}},
        {"three hi-drive pads, 23 inputs", 6, 9,
         [](NetChecks &f, uint32_t n) { f.inputPads(n, 3); f.loads(n, 23, "A1"); }, nullptr,
         {1, 1, 0, 0},
         {"; NError: Net .n has fanout < 24, but > 2 drivers\n",
          "; NFatal Error: Net n is driven by more than one hi-drive pad in a Tarrox 2/3 device\n"},
         {"multiple sources"}},
        {"three hi-drive pads, 24 inputs", 6, 9,
         [](NetChecks &f, uint32_t n) { f.inputPads(n, 3); f.loads(n, 24, "A1"); }, nullptr,
         {1, 0, 0, 0}, {}, {"fanout < 24"}},
        {"an I/O pad and a logic driver", 6, 9,
         [](NetChecks &f, uint32_t n) {
             // Two independent fatal errors are expected: the net mixes a logic driver with a pad,
             // and the pad io has no placement.
             f.logicDriver(n, "drv");
             f.on(n, f.gate("io", "BIDIR", {{"IZ", 2}}), "IZ");
             f.loads(n, 1, "A1");
         },
         nullptr, {2, 0, 0, 0},
         {"; NFatal Error: Net .n driven by multiple sources of different types\n",
          "; IFatal Error: Pad .io must be pre-placed\n"},
         {}},
        {"two logic drivers go to the drive checks", 6, 9,
         [](NetChecks &f, uint32_t n) {
             // These gates drive from QZ, and the report names the two gates. The limit of two
             // logic outputs is not exceeded, so its message must stay away; the next row exceeds
             // it with three drivers.
             for (const char *g : {"a", "b"}) f.on(n, f.gate(g, "LOGIC", {{"QZ", 2}}), "QZ");
             f.loads(n, 1, "A1");
         },
         nullptr, {2, 0, 0, 0}, {"; IFatal Error: Gate .a and gate .b illegally paralleled\n"},
         {"more than two logic outputs"}},
        {"three logic drivers", 6, 9,
         [](NetChecks &f, uint32_t n) {
             for (const char *g : {"a", "b", "c"}) f.logicDriver(n, g);
             f.loads(n, 1, "A1");
         },
         nullptr, {1, 0, 0, 0}, {"; NFatal Error: Net .n driven by more than two logic outputs\n"}, {}},
        {"loads without a driver", 6, 9, [](NetChecks &f, uint32_t n) { f.loads(n, 2, "A1"); }, nullptr,
         {0, 1, 0, 0}, {"; NError: Net .n has no driver\n"}, {}},
        {"a driver without loads", 6, 9, [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); }, nullptr,
         {0, 0, 1, 0}, {"; NWarning: Net .n drives no inputs\n"}, {}},
        {"a driver without loads on the clock pad of a PLL", 6, 9,
         [](NetChecks &f, uint32_t n) { f.pllPad(n, true); }, nullptr, {0, 0, 0, 0}, {}, {"drives no inputs"}},
        {"the same pad outside any PLL group", 6, 9, [](NetChecks &f, uint32_t n) { f.pllPad(n, false); }, nullptr,
         {0, 0, 1, 0}, {"; NWarning: Net .n drives no inputs\n"}, {}},
        {"a clock-network net without loads", 6, 9, [](NetChecks &f, uint32_t n) { f.bufferDriver(n); },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 3); }, {1, 0, 0, 0},
         {"; NFatal Error: Net .n has a global clock buffer that drives nothing\n"}, {"drives no inputs"}},
        {"a clock-network net from the block's clock buffer without loads", 2, 21,
         [](NetChecks &f, uint32_t n) {
             uint16_t buf = f.gate("buf", "HSCK", {{"IZ", 2}});
             f.on(n, buf, "IZ");
             // The cell name zeb_gclkbuf marks the block's own clock buffer. Placed there, a
             // loadless clock net is a warning; the following row has the same buffer without this
             // cell and gets a fatal error.
             f.place(buf, dbBuildCell("zeb_gclkbuf", f.mcell("HSCK"), db0Vmcell, 0, 0, 0));
         },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 3); }, {0, 0, 1, 0},
         {"; NWarning: Net n connected to ZEB CLK drives nothing\n"}, {}},
        {"the same from another buffer", 2, 21, [](NetChecks &f, uint32_t n) { f.bufferDriver(n); },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 3); }, {1, 0, 0, 0},
         {"; NFatal Error: Net .n has a global clock buffer that drives nothing\n"}, {}},
        {"a clock-network net driving F1", 6, 9,
         [](NetChecks &f, uint32_t n) { f.bufferDriver(n); f.loads(n, 1, "F1"); },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 3); }, {0, 0, 0, 1},
         {"; NNote: Net n uses global clock to drive F1 logic input\n"}, {"incompatible"}},
        {"a clock pad net driving a logic input", 6, 9,
         [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); f.loads(n, 1, "A1"); },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 1); }, {1, 0, 0, 0},
         {"; NFatal Error: Net n uses array clock pad to drive incompatible inputs. Clock nets can drive sets, "
          "resets, and clocks of logic cell flip-flops only.  Use a CKTPAD to drive logic \n"},
         {}},
        {"the same on a SERDES part after the optimizer", 1, 23,
         [](NetChecks &f, uint32_t n) {
             f.logicDriver(n, "drv");
             f.loads(n, 1, "A1");
             // Combined with part type 23, this tool version makes the logic load acceptable. The
             // row before has the same driver, load and clock value on another part without the
             // optimizer and gets a fatal error.
             dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 1);
         },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 1); }, {0, 0, 0, 0}, {}, {"incompatible"}},
        {"a pad's own net used inside the chip", 6, 9,
         [](NetChecks &f, uint32_t n) {
             f.logicDriver(n, "drv");
             // IP is the pad's outside connection, so the logic driver and this port put one net
             // on both sides of the chip boundary.
             f.on(n, f.gate("in", "INPUT", {{"IP", 3}}), "IP");
         },
         nullptr, {1, 0, 0, 0},
         {"; NFatal Error: The same net name (n) cannot be used both inside and outside the chip.\n"}, {}},
        {"two I/O pads", 6, 9,
         [](NetChecks &f, uint32_t n) {
             // Each unplaced pad adds a fatal error and the shared net adds one error. Both
             // drivers are of the same kind, so the message about different types is not expected.
             for (const char *g : {"io1", "io2"}) f.on(n, f.gate(g, "BIDIR", {{"IZ", 2}}), "IZ");
             f.loads(n, 1, "A1");
         },
         nullptr, {2, 1, 0, 0},
         {"; NError: Net .n driven by multiple I/O pads\n", "; IFatal Error: Pad .io1 must be pre-placed\n",
          "; IFatal Error: Pad .io2 must be pre-placed\n"},
         {"multiple sources"}},
        {"a hi-drive net into a clock buffer on the first Tarrox generation", 7, 3,
         [](NetChecks &f, uint32_t n) {
             f.logicDriver(n, "drv");
             f.loads(n, 1, "A1");
             // Clock value 2 marks n as hi-drive, and IC is the buffer's input, so the row has a
             // hi-drive net feeding a global clock buffer.
             f.on(n, f.gate("buf", "HSCK", {{"IC", 1}}), "IC");
         },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 2); }, {1, 0, 0, 0},
         {"; NFatal Error: High-drive net n drives a global clock buffer\n"}, {}},
        {"a net marked for a global clock buffer", 6, 9,
         [](NetChecks &f, uint32_t n) { f.logicDriver(n, "drv"); f.loads(n, 1, "QC"); },
         [](NetChecks &, uint32_t n) { dbsNetClock(n, 4); }, {0, 0, 0, 1},
         {"; NNote: Net .n will have a global clock buffer inserted\n"}, {}},
    };
    for (Case &k : cases) {
        SCOPED_TRACE(k.what);
        // Restarts at the head of each pass, as family and part type vary from row to row. The net
        // must be created after it.
        restart(k.family, k.partType);
        uint32_t n = net("n");
        k.build(*this, n);
        vrBuildData();
        if (k.afterBuild) k.afterBuild(*this, n);
        vrCheckNets();
        // All four counters are compared at once, so an additional message fails the row even when
        // every listed text is found. The extra parentheses keep the commas inside the braces from
        // splitting the macro's arguments.
        EXPECT_EQ((Counts{vrNumFatal, vrNumError, vrNumWarning, vrNumNote}), k.counts) << logText();
        for (const std::string &line : k.lines) EXPECT_NE(logText().find(line), std::string::npos) << line;
        for (const std::string &text : k.absent) EXPECT_EQ(logText().find(text), std::string::npos) << text;
    }
}

TEST_F(NetChecks, FirmBlockNetsWithoutLoadsAreSummedUp)
{
    /* a user design on a part with a firm block: five of its nets drive nothing, one net of the user's too */
    dbsPartIsFirmZeb(dbPart, 1);
    // Stops the test if the part is not seen as a user design with a firm block, since the summary
    // checked below depends on that mode.
    ASSERT_TRUE(dbIsUserFirmZeb());
    for (int i = 1; i <= 5; i++) {
        std::string name = "f" + std::to_string(i);
        uint32_t n = net(name.c_str());
        logicDriver(n, ("g" + name).c_str());
        // This flag separates the five block nets from the net named user, which is otherwise
        // built in the same way.
        dbsNetFirmZeb(n, 1);
    }
    logicDriver(net("user"), "gu");
    vrBuildData();
    vrCheckNets();
    // Each block net still gets its own line in the log, although these lines do not enter the
    // warning counter.
    for (int i = 1; i <= 5; i++)
        EXPECT_EQ(countLines("; NWarning: Net .f" + std::to_string(i) + " drives no inputs\n"), 1) << i;
    EXPECT_EQ(countLines("; NWarning: Net .user drives no inputs\n"), 1);
    EXPECT_EQ(countLines("; NWarning: 5 ZEB net(s) drives no inputs. Please see .trb file for details.\n"), 1);
    // Seven warning lines are in the log, five for block nets, one for the user's net and one
    // summary, but only the last two kinds are counted.
    EXPECT_EQ(vrNumWarning, 2u) << logText(); /* the user's net and the summary */
    EXPECT_EQ(vrNumFirmZebNetsNoLoads, 5u);
}

TEST_F(NetChecks, HighFanoutAsksForAutoBufferingWhenItIsOff)
{
    uint16_t optimizer = dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER);
    uint16_t buffer = dbqToolOfType(DB_TOOL_AUTO_BUFFER);
    // In the family 7 rows, buffering is on with level 2 and goal speed; level 1 or goal Area
    // turns it off even though the buffer tool is enabled. In the family 6 rows, t2Level 0 or a
    // disabled buffer tool turns it off, and level 1 does not.
    struct Case {
        const char *what;
        uint32_t family;
        int level, t2Level;
        const char *goal;
        bool enabled, off;
    } cases[] = {
        {"family 7, level 2 for speed", 7, 2, 1, "speed", true, false},
        {"family 7, level 1", 7, 1, 1, "Speed", true, true},
        {"family 7, level 2 for area", 7, 2, 1, "Area", true, true},
        {"family 6, buffering enabled", 6, 1, 1, "Speed", true, false},
        {"family 6, t2Level 0", 6, 1, 0, "Speed", true, true},
        {"family 6, buffering disabled", 6, 2, 1, "Speed", false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        setPart(k.family, k.family == 7 ? 3 : 9);
        // Every pass sets all four options, because the loop does not restart and values of the
        // previous row would otherwise remain.
        dbSetOptIntVal(optimizer, "Level", k.level);
        dbSetOptIntVal(optimizer, "t2Level", k.t2Level);
        dbSetOptStringVal(optimizer, "Goal", k.goal);
        dbSetOptBoolVal(buffer, "Enabled", k.enabled);
        EXPECT_EQ(vrAutoBufferingOff(), k.off);
    }

    /* a net over the logic limit: with buffering off the summary warning follows its note */
    uint32_t n = net("wide");
    logicDriver(n, "drv");
    loads(n, 20, "A1");
    vrBuildData();
    vrCheckNets();
    EXPECT_EQ(vrNumHighFanoutNets, 1u);
    EXPECT_EQ(countLines("; NWarning: Some nets have high-fanout. Auto-buffering should be enabled (currently "
                         "disabled).\n"),
              1);

    /* a lower limit from the options */
    restart(6, 9);
    // Lowers the limit from 16 to 4, so five loads are already enough for the note.
    dbSetOptIntVal(dbqToolOfType(DB_TOOL_VERIFIER), "max_logic_fanout", 4);
    // The old index belonged to the design before the restart, so the net is created again.
    n = net("wide");
    logicDriver(n, "drv");
    loads(n, 5, "A1");
    vrBuildData();
    vrCheckNets();
    EXPECT_EQ(countLines("; NNote: Net .wide has high logic cell fanout of 5\n"), 1);
    // The restart also brought the options back to their defaults; the disabled buffer tool from
    // the table no longer applies and no summary is printed.
    EXPECT_EQ(countLines("Auto-buffering"), 0); /* family 6 buffers by default */
}

TEST_F(NetChecks, ArrivalAndDepartureOnlyOnPadInputs)
{
    // An input pad may have arrival but not departure, a bidirectional pad may have departure, and
    // a logic input may not have arrival. The port name alone does not decide this: IP occurs on
    // both INPUT and BIDIR with different results for departure.
    struct Case {
        const char *what;
        const char *mcellType, *port;
        bool arrival, departure;
        int warnings;
        const char *text;
    } cases[] = {
        {"arrival on an input pad", "INPUT", "IP", true, false, 0, nullptr},
        {"departure on an input pad", "INPUT", "IP", false, true, 1, "; NWarning: Net .n should not have departure set.\n"},
        {"departure on a bidirectional pad", "BIDIR", "IP", false, true, 0, nullptr},
        {"arrival on a logic input", "LOGIC", "A1", true, false, 1, "; NWarning: Net .n should not have arrival set.\n"},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        restart(6, 10);
        loadPart("FNX6A10");
        uint32_t n = net("n");
        uint16_t c = dbBuildCell((std::string("site_") + k.what).c_str(), mcell(k.mcellType), db0Vmcell, 0, 0, 0);
        uint32_t port = dbBuildPort(c, mport(k.mcellType, k.port, 1), db0Vmport);
        // The net receives a cell port and no gate terminal. The check therefore has to learn the
        // kind of pad from the cell's master.
        dbiNetPort(n, port);
        dbsNetUseArrival(n, k.arrival);
        dbsNetUseDeparture(n, k.departure);
        // Called directly for this one net, without vrBuildData or vrCheckNets, so warnings about
        // missing drivers or loads do not enter the count.
        vrCheckArrivalDeparture(n);
        EXPECT_EQ(vrNumWarning, k.warnings);
        if (k.text) {
            EXPECT_NE(logText().find(k.text), std::string::npos) << logText();
        }
    }
}
