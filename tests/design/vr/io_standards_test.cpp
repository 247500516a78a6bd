/*
** io_standards_test.cpp -- IO standards of the pads of an IO bank, the
** positions of the differential banks and the ties of a pad's select,
** pull-down and slew-rate inputs, on small devices of IO banks built in
** the test (family type 1).
*/
#include "vrfixture.h"

#include "db/dbnames.h"
#include "db/dbtables.h"
#include "vr/vriostandards.h"

namespace {

// Checks pad standards against banks and against each other, counts positions in differential
// banks, and looks at the nets tied to a pad's setting inputs. Tests build banks and pads, place
// the pads they want fixed, then call indexMports and vrBuildData before the check. The router's
// tool version splits the behaviour: once routed() has set it, the tests look for messages, and
// without it they look for ties to VCC or GND. Verdicts come from return values, the global
// message counters and the log text, and restart separates the passes of a table.
enum Dir { IN, OUT, BOTH };

class IOStandards : public VrFixture {
public:
    void SetUp() override
    {
        VrFixture::SetUp();
        setPart(1, 24);
        // pad() gives a gate terminals for IE and IP only. These three ports are created on the
        // master beforehand, and the tie tests later look for them as terminals of the gate.
        for (const char *p : {"ISEL", "WPD", "SLEWRATE"}) mport("BIDIR", p, 1);
    }
    void restart(void) { VrFixture::restart(1, 24); }
    /* A used pad of the standard and direction (its enable on GND, VCC or a net). */
    uint16_t pad(const char *name, uint32_t standard, Dir dir)
    {
        uint16_t g = gate(name, "BIDIR", {{"IE", 1}, {"IP", 3}});
        dbsGateStandard(g, standard);
        // The direction is not stored on the gate; it follows from the enable. IE on GND makes an
        // input, on VCC an output, and a net of the pad's own, such as p_oe, makes it
        // bidirectional.
        on(dir == IN ? gnd() : dir == OUT ? vcc() : net((std::string(name) + "_oe").c_str()), g, "IE");
        on(net((std::string(name) + "_io").c_str()), g, "IP");
        return g;
    }
    // Sets the flag along with the standard. A bank straight from ioBank, without this call,
    // serves as the unconfigured bank in the pair test.
    static Bank configured(Bank b, uint32_t standard)
    {
        dbsIOBankStandard(b.bank, standard);
        dbsIOBankConfigured(b.bank, 1);
        return b;
    }
    void routed(void) { dbsToolVersion(dbqToolOfType(DB_TOOL_ROUTER), 1); }
    static size_t count(const std::string &what)
    {
        std::string text = logText();
        size_t n = 0;
        // The search resumes one character after each hit, so a message printed twice counts as
        // two and the tests can demand exactly one.
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
        return n;
    }
    static uint32_t netOf(uint16_t g, const char *port)
    {
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t))
            if (std::string(dbSymText(dbgMtermNameSym(dboMtermTerm(t)))) == port) return dboNetTerm(t);
        // Returned when the gate has no terminal of that name; the tests read it as an input that
        // was not tied.
        return db0Net;
    }
};

} // namespace

TEST_F(IOStandards, FixedPadAgainstItsConfiguredBank)
{
    // Direction can decide the result for the same two standards: SSTL2 in a GTL bank fits as an
    // output but not as an input. LVTTL in an LVCMOS2 bank fails both ways, and a bidirectional
    // misfit is named Input/Output.
    struct Case {
        uint32_t bank, pad;
        Dir dir;
        const char *misfit;  /* the kind in the message; null when it fits */
    } cases[] = {
        {DB_IO_LVCMOS2, DB_IO_LVTTL, IN, "Input"},
        {DB_IO_LVCMOS2, DB_IO_LVTTL, OUT, "Output"},
        {DB_IO_GTL, DB_IO_SSTL2, OUT, nullptr},
        {DB_IO_GTL, DB_IO_SSTL2, IN, "Input"},
        {DB_IO_SSTL2, DB_IO_GTL, OUT, nullptr},
        {DB_IO_SSTL3, DB_IO_PCI, BOTH, nullptr},
        {DB_IO_LVTTL, DB_IO_LVCMOS2, BOTH, "Input/Output"},
        {DB_IO_GTL, DB_IO_LVCMOS2, BOTH, nullptr},
        {DB_IO_SSTL2, DB_IO_SSTL3, IN, "Input"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bank) + " " + std::to_string(c.pad) + " " + std::to_string(c.dir));
        Bank b = configured(ioBank("B1", 2), c.bank);
        uint16_t p = pad("p", c.pad, c.dir);
        place(p, b.sites[0]);
        indexMports();
        vrBuildData();
        routed();
        // The return value is a verdict and no error count: 1 goes with a fatal misfit, 4 with a
        // pad that fits. The number of fatal errors is compared separately below.
        EXPECT_EQ(vrCheckIOStandards(false), c.misfit ? 1u : 4u);
        if (c.misfit) {
            char bankName[16], padName[16];
            dbgIOStandardName(bankName, c.bank);
            dbgIOStandardName(padName, c.pad);
            // The match covers the whole sentence, for example pad .p configured as .LVTTL in Bank
            // .B1 with Input Standard .LVCMOS2, so a swap of the pad's and the bank's standard
            // would be noticed.
            std::string text = std::string("IFatal Error: IO Pad .p configured as .") + padName +
                               " placed in a Bank .B1 of Incompatible " + c.misfit + " Standard ." + bankName + " ";
            EXPECT_EQ(count(text), 1u) << text;
        }
        EXPECT_EQ(vrNumFatal, c.misfit ? 1u : 0u);
        restart();
    }
}

TEST_F(IOStandards, PairsOfAnUnconfiguredBank)
{
    struct Case {
        uint32_t first;
        Dir firstDir;
        uint32_t second;
        Dir secondDir;
        bool fits;
    } cases[] = {
        {DB_IO_GTL, IN, DB_IO_SSTL2, IN, false},
        {DB_IO_GTL, IN, DB_IO_SSTL2, OUT, true},
        {DB_IO_LVTTL, BOTH, DB_IO_SSTL3, IN, true},
        {DB_IO_LVCMOS2, IN, DB_IO_LVTTL, IN, false},
        {DB_IO_LVCMOS2, OUT, DB_IO_GTL, IN, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " " + std::to_string(c.second));
        Bank b = ioBank("B1", 3);
        uint16_t p1 = pad("p1", c.first, c.firstDir), p2 = pad("p2", c.second, c.secondDir);
        // Sites 0 and 2 leave a free one between the pads, so the pair is compared through their
        // common bank and not as neighbours.
        place(p1, b.sites[0]);
        place(p2, b.sites[2]);
        indexMports();
        vrBuildData();
        routed();
        vrCheckIOStandards(false);
        char n1[16], n2[16];
        dbgIOStandardName(n1, c.first);
        dbgIOStandardName(n2, c.second);
        /* the pad met first in the bank's list is named first; these pairs fit either way round */
        std::string one = std::string("IFatal Error: Pad .p1 .") + n1 + " and Pad .p2 ." + n2 +
                          " have Incompatible Input/Output Standards ";
        std::string other = std::string("IFatal Error: Pad .p2 .") + n2 + " and Pad .p1 ." + n1 +
                            " have Incompatible Input/Output Standards ";
        // The two orders are added up and must give one message for a pair that does not fit. A
        // pair reported once in each order would give 2 and fail.
        EXPECT_EQ(count(one) + count(other), c.fits ? 0u : 1u) << one;
        /* every differential pad of an unconfigured bank is refused as well */
        unsigned differential = 0;
        // GTL, SSTL2 and SSTL3 count as differential here. The row GTL input with SSTL2 output
        // expects 2 of these messages although the pair itself fits, and LVCMOS2 with LVTTL
        // expects none.
        for (uint32_t s : {c.first, c.second}) differential += s == DB_IO_GTL || s == DB_IO_SSTL2 || s == DB_IO_SSTL3;
        EXPECT_EQ(count("Can only be fixed in  a Pre-Configured Differntial Bank "), differential);
        restart();
    }
}

TEST_F(IOStandards, UnfixedDifferentialPadsNeedBankPositions)
{
    // Missing and insufficient banks have different messages: three GTL inputs on two positions
    // are insufficient, one input with no GTL bank asks for a bank. In the mixed rows one input
    // uses one of two GTL positions, leaving one there and one in the SSTL3 bank, so two outputs
    // fit and a third does not.
    struct Case {
        int gtlBankSites;     /* bonded free cells of a configured GTL bank; -1 none */
        int sstl3BankSites;   /* the same for SSTL3 */
        int gtlInputs, sstl2Outputs;
        const char *message;  /* null when the positions suffice */
    } cases[] = {
        {2, -1, 3, 0, "IFatal Error: Insufficient number of Banks Assigned for GTL Differntial Inputs "},
        {-1, -1, 1, 0, "IFatal Error: Please Assign a Bank for GTL Differntial Inputs "},
        {2, -1, 2, 0, nullptr},
        {2, 1, 1, 2, nullptr},  /* outputs take the spare GTL and SSTL3 positions */
        {2, 1, 1, 3, "IFatal Error: Insufficient number of Banks Assigned for Differntial Outputs"},
        {-1, -1, 0, 1, "IFatal Error: Please Assign a Bank for Differntial Outputs"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message ? c.message : "fits");
        if (c.gtlBankSites >= 0) configured(ioBank("G", c.gtlBankSites), DB_IO_GTL);
        if (c.sstl3BankSites >= 0) configured(ioBank("S", c.sstl3BankSites), DB_IO_SSTL3);
        configured(ioBank("L", 4), DB_IO_LVTTL); /* not a differential bank: no positions */
        // These pads are never placed, so they have to be covered by free positions and not by a
        // site of their own.
        for (int i = 0; i < c.gtlInputs; i++) pad(("g" + std::to_string(i)).c_str(), DB_IO_GTL, IN);
        for (int i = 0; i < c.sstl2Outputs; i++) pad(("s" + std::to_string(i)).c_str(), DB_IO_SSTL2, OUT);
        indexMports();
        vrBuildData();
        routed();
        vrCheckIOStandards(false);
        EXPECT_EQ(vrNumFatal, c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(count(c.message), 1u);
        }
        restart();
    }
}

TEST_F(IOStandards, PadTermsTiedFromTheSettingsBeforeRouting)
{
    // In these rows ISEL goes to GND for GTL and to VCC for LVTTL and LVCMOS2. WPD goes to GND for
    // pull-down 2 and SLEWRATE for the slow setting; a setting of 0 gives VCC for both.
    struct Case {
        uint32_t standard, pullDown, slew;
        bool iselVcc, wpdVcc, slewVcc;
    } cases[] = {
        {DB_IO_LVTTL, 0, 0, true, true, true},
        {DB_IO_GTL, 2, DB_SLEW_SLOW, false, false, false},
        {DB_IO_LVCMOS2, 1, DB_SLEW_FAST, true, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.standard);
        uint16_t p = pad("p", c.standard, BOTH);
        dbsGatePullDown(p, c.pullDown);
        dbsGateSlewRate(p, c.slew);
        indexMports();
        vrBuildData();
        vrCheckIOStandards(false);
        EXPECT_EQ(netOf(p, "ISEL"), c.iselVcc ? vcc() : gnd());
        EXPECT_EQ(netOf(p, "WPD"), c.wpdVcc ? vcc() : gnd());
        EXPECT_EQ(netOf(p, "SLEWRATE"), c.slewVcc ? vcc() : gnd());
        restart();
    }
    // The same check after routing must leave the pad's terminals alone, so none of the three
    // inputs gains a net.
    uint16_t p = pad("p", DB_IO_LVTTL, IN);
    indexMports();
    vrBuildData();
    routed();
    vrCheckIOStandards(false);
    for (const char *t : {"ISEL", "WPD", "SLEWRATE"}) EXPECT_EQ(netOf(p, t), db0Net) << t;
}

TEST_F(IOStandards, StandaloneRunMarksTheVerdict)
{
    Bank b = configured(ioBank("B1", 1), DB_IO_LVCMOS2);
    place(pad("p", DB_IO_LVTTL, IN), b.sites[0]);
    indexMports();
    vrBuildData();
    routed();
    // A leftover count from earlier work; the argument true is expected to clear it, so the final
    // 0 shows that the counters were reset.
    vrNumWarning = 3;
    uint16_t verifier = dbqToolOfType(DB_TOOL_VERIFIER);
    dbsToolVersion(verifier, 0);
    EXPECT_EQ(vrCheckIOStandards(true), 1u);
    EXPECT_EQ(vrNumWarning, 0u); /* counters start afresh */
    // The misfit gives verdict 1, and after such a run the verifier's version must read 0.
    EXPECT_EQ(dbgToolVersion(verifier), 0u);
}

TEST_F(IOStandards, SinglePadVariantWarns)
{
    Bank b = configured(ioBank("B1", 2), DB_IO_LVCMOS2);
    uint16_t bad = pad("bad", DB_IO_LVTTL, IN), good = pad("good", DB_IO_LVCMOS2, IN);
    place(bad, b.sites[0]);
    place(good, b.sites[1]);
    indexMports();
    vrBuildData();
    // Clears older messages, so the last one read below comes from vrConfigurePad on the
    // misfitting pad.
    testClearMessages();
    EXPECT_FALSE(vrConfigurePad(bad));
    EXPECT_EQ(testLastMessage(),
              "IO Pad .bad configured as .LVTTL cannot be  placed in a Bank .B1 of Incompatible Input Standard .LVCMOS2 ");
    EXPECT_EQ(netOf(bad, "ISEL"), db0Net);
    // Each pad is judged on its own. The misfit next to it in the bank does not keep this pad from
    // being accepted and having ISEL tied, while the refused pad stays untied.
    EXPECT_TRUE(vrConfigurePad(good));
    EXPECT_EQ(netOf(good, "ISEL"), vcc());
}

TEST_F(IOStandards, StandardOutsideTheTablesEndsTheProgram)
{
    // DB_IO_DEFAULT has no entry in the fit tables. As the second argument of the output and input
    // checks, or the first of the pad pair check, it ends the program; as the second pad of a pair
    // it only means no fit.
    EXPECT_UT_EXIT(vrOutputStandardFits(DB_IO_LVTTL, DB_IO_DEFAULT), "Unknown Output Standard Type");
    EXPECT_UT_EXIT(vrInputStandardFits(DB_IO_LVTTL, DB_IO_DEFAULT), "Unknown Input Standard Type");
    EXPECT_UT_EXIT(vrPadStandardsFit(DB_IO_DEFAULT, DB_IO_LVTTL, false), "Unknown IO Standard Type");
    EXPECT_FALSE(vrPadStandardsFit(DB_IO_LVTTL, DB_IO_DEFAULT, false)); /* a second pad outside the row: no fit */
}
