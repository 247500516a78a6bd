/*
** golden_reports_test.cpp -- whole design reports with the timing part off
** (the delay modeler has not run): the routed FNX6A10 design with its pin
** table (no IO banks, pins without a cell on every plane) and the FNX1E20
** design with its clock-network tables, IO banks and select-driven pin
** types.  The local time and file-date lines are compared by form.
*/
#include "orlendfixture.h"

#include "db/dbbuild.h"
#include "db/dblookup.h"
#include "fwreport/fwreport.h"

namespace {

/* Both designs end alike: no fixed cells, the removed nets switched off. */
const char *closingSections =
    "++++++++++++++++++++\n"
    "| Fixed Flip Flops |\n"
    "++++++++++++++++++++\n"
    "None\n"
    "\n"
    "\n"
    "+++++++++++++++++++\n"
    "| Fixed RAM cells |\n"
    "+++++++++++++++++++\n"
    "None\n"
    "\n"
    "\n"
    "+++++++++++++++++++\n"
    "| Fixed VMB cells |\n"
    "+++++++++++++++++++\n"
    "None\n"
    "\n"
    "\n"
    "+++++++++++++++++++++++++++++++++++++\n"
    "| Nets Removed by Technology Mapper |\n"
    "+++++++++++++++++++++++++++++++++++++\n"
    "Removed Nets option is FALSE.\n"
    "Removed Nets information will not be displayed.\n"
    "\n"
    "\n"
    "\n"
    "++++++++++  The end of report file  ++++++++++\n";

// Adds the report options and the clean-up of routed.rpt to the routed design of the base fixture,
// so that a test only has to arrange pins, ports and usage before it writes the report. The file
// is named after the design and lies in the working directory, which is why SetUp and TearDown
// both delete it by that name.
class GoldenRouted : public ReportRouted {
  protected:
    void SetUp() override
    {
        // Comes first: the calls below look up the system tool and store options in the database,
        // which the base fixture has to have built by then.
        ReportRouted::SetUp();
        // Clears a report left by a run that ended early; otherwise a writer that produced no file
        // could still pass on the old one. The result is ignored, as there is usually nothing to
        // delete.
        std::remove("routed.rpt");
        uint16_t system = dbqToolOfType(DB_TOOL_SYSTEM);
        dbSetOptBoolVal(system, "TimingReport", true); /* the delay modeler has not run */
        // Turns on the pin table, the section that the pins and ties of the test are arranged for.
        dbSetOptBoolVal(system, "ReportPinInfo", true);
        // With this off, the section on removed nets shrinks to the two lines at the end of
        // closingSections, and no list of nets has to be matched.
        dbSetOptBoolVal(system, "ReportDeletedNets", false);
        utIniSetString("Debug", "ShowATVG", "FALSE");
    }
    // Runs after a failed assertion too, so the report is deleted even when ASSERT_NE leaves the
    // test early. The base part comes last, in the reverse order of SetUp.
    void TearDown() override
    {
        std::remove("routed.rpt");
        ReportRouted::TearDown();
    }
};

/*
** The routed design on its PL84 package, pins named with the package's
** two-letter prefix, four pins without a cell on planes 1, 2, 3 and none;
** the logic optimizer has run; IO1 (IE on GND) and IO2 (IE on VCC) and the
** clock pad are used, IO3 (IE on GND) and IO4 (I2 on VCC) are not.
*/
TEST_F(GoldenRouted, PinTableWithoutIOBanks)
{
    // The package supplies both the line "84 PIN PLCC" and the pins that the table lists, so it
    // has to be set before the report is written.
    uint16_t pack = dbqPackName("PL84");
    dbsDesignPack(dbDesign, pack);
    // The + 1 skips the P of the old name before the longer prefix goes on, so P5 gives "5" and
    // then P_5. The table drops two characters from a pin name and prints 5; from an unchanged P5
    // it would drop the number as well. Only the name symbol changes, so the walk along the
    // package's list is not disturbed.
    for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin))
        dbsPinNameSym(pin, dbBuildSym(("P_" + std::string(dbSymText(dbgPinNameSym(pin)) + 1)).c_str())); /* P1: P_1 */
    // Finds the end of the package's pin list, or db0Pin if it is empty, as the place where the
    // pins built below are attached.
    uint16_t last = db0Pin;
    for (uint16_t pin = dbfPackPin(pack); pin != db0Pin; pin = dbnPackPin(pin)) last = pin;
    // The name follows from the plane: 1 gives P_8 (VCC), 2 gives P_9 (GND), 3 gives P_10
    // (GND/THERM) and 0 gives P_7 (NC). P_7 is built last, yet the table lists it before 8, so its
    // rows follow the names and not the order of building.
    for (uint32_t plane : {1u, 2u, 3u, 0u}) {
        // Moves on to the pin just built, so that the four form one chain instead of each being
        // attached to the same pin.
        last = dbBuildPin(("P_" + std::to_string(7 + plane)).c_str(), last);
        dbsPinPlane(last, plane);
    }
    // The tool list prints 9400 as 9.4. The version also marks the optimizer as having run;
    // without it a used BIDIR pad gets no pin type, and the INPUT and OUTPUT of pins 1 and 2 would
    // be blank.
    dbsToolVersion(dbqToolOfType(DB_TOOL_LOGIC_OPTIMIZER), 9400);
    // Gives the counts of 1 of 1 clock cells (100.0%) and 2 of 4 bidirectional cells (50.0%). IO3
    // and IO4 are left unused, so their rows carry an NU text in place of the pad and net names.
    for (const char *name : {"IO1", "IO2", "CLK0"}) dbsCellUsage(dbqCellName(name), 1);
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    // Each entry puts one port of a cell on a net. The net on IP is the one printed in the row:
    // in1, in2 and clkpad. For the used pads IE decides the type, GND making IO1 an INPUT and VCC
    // making IO2 an OUTPUT. For the unused pads the ties choose the text: IE on GND gives NU (HIZ)
    // for IO3, and I2 on VCC without a tie on IE gives NU (VCC) for IO4.
    struct Tie {
        const char *cell, *mport;
        uint32_t net;
    } ties[] = {{"IO1", "IP", f.in1}, {"IO1", "IE", gnd},  {"IO2", "IP", f.in2}, {"IO2", "IE", vcc},
                {"CLK0", "IP", f.clkpad}, {"IO3", "IE", gnd}, {"IO4", "I2", vcc}};
    // The assertion also does the work: it evaluates tf1Join once, which makes the tie. A missing
    // port ends the test here, with the cell and port named, instead of showing up later as a
    // puzzling difference in the report.
    for (const Tie &t : ties) ASSERT_NE(tf1Join(t.cell, t.mport, t.net), db0Port) << t.cell << "." << t.mport;
    // Has to follow the last tie, so that the port index takes in the ports just joined.
    BuildIndexedPorts();
    fwWriteReport(false);
    // The writer must finish without a message. front() is evaluated only when the check fails, so
    // it is never called on an empty list.
    EXPECT_TRUE(testMessages().empty()) << testMessages().front().text;
    // Dates are replaced before the comparison, and everything else has to match character for
    // character, the padding at the end of each row included. Pins 1 to 5 come from the package
    // and 7 to 10 from the loop over the planes, so there is no row 6. Row 10 stands after 9,
    // where a plain text sort would put it before 2.
    EXPECT_EQ(withoutDates(testReadCrLfText("routed.rpt")),
              std::string("++++++++++++++++++++++\n"
        "| Design Information |\n"
        "++++++++++++++++++++++\n"
        "Design:            routed\n"
        "Torbel Version:    Torbel 9.4 Release Build1\n"
        "Report Generated:  <date>\n"
        "CHIP Last Updated: N/A\n"
        "Part Type:         FNX6A10\n"
        "Speed Grade:       0\n"
        "Operating Range:   Commercial\n"
        "Package Type:      84 PIN PLCC\n"
        "Link Check Sum: Undetermined: sequencer has not yet been run\n"
        "\n"
        "+++++++++++++++++++++++++++\n"
        "| Utilization Information |\n"
        "+++++++++++++++++++++++++++\n"
        "Utilized cells (preplacement):                   0 of      40  (0.0%)\n"
        "Utilized Logic cell Frags (preplacement):        0 of     240  (0.0%)\n"
        "Utilized Fragment A :                            0\n"
        "Utilized Fragment F :                            0\n"
        "Utilized Fragment O :                            0\n"
        "Utilized Fragment N :                            0\n"
        "Input only cells:                                0 of       0  (0.0%)\n"
        "Clock only cells:                                1 of       1  (100.0%)\n"
        "Bi directional cells:                            2 of       4  (50.0%)\n"
        "Flip-Flop of IO cells:                           0 of       5  (0.0%)\n"
        "Flip-Flop of Logic cells:                        0 of      40  (0.0%)\n"
        "Routing/Pontrel resource utilization undetermined:  router has not yet been run\n"
        "\n"
        "\n"
        "++++++++++++++++++++++++++++++\n"
        "| Tools run on design routed |\n"
        "++++++++++++++++++++++++++++++\n"
        "logic optimizer 9.4    \n"
        "\n"
        "\n"
        "+++++++++++++\n"
        "| Pin Table |\n"
        "+++++++++++++\n"
        "Pin # Pad Name                     Net Name                      PinType         Fixed\n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "    1 IO1                          in1                           INPUT                  N  \n"
        "    2 IO2                          in2                           OUTPUT                 N  \n"
        "    3 NU (HIZ)                                                                             \n"
        "    4 NU (VCC)                                                                             \n"
        "    5 CLK0                         clkpad                        CLKPAD                 N  \n"
        "    7 NC                                                                                   \n"
        "    8 VCC                                                                                  \n"
        "    9 GND                                                                                  \n"
        "   10 GND/THERM                                                                            \n"
        "\n"
        "\n") +
                  closingSections);
}

using GoldenOrlend = ReportOrlend;

// Covers what the other design lacks: clock networks, IO banks and pads typed by their select
// port. The fixture has made all ties and placements, so the test only marks the optimizer as run
// and writes the report. The file is deleted in the body, since this fixture has no clean-up of
// its own for it.
TEST_F(GoldenOrlend, ClockTablesBanksAndSelectDrivenPins)
{
    // Needed for the pin types: the used pads IO1, IO3 and IO4 get BIDIR, INPUT and OUTPUT only
    // once the optimizer counts as run. It also adds the optimizer's line to the tool list.
    makeOptimized();
    // The fixture switched this option off. With it on, the missing timing section in the expected
    // text shows that the option alone does not bring the section into the report.
    dbSetOptBoolVal(dbqToolOfType(DB_TOOL_SYSTEM), "TimingReport", true); /* the delay modeler has not run */
    std::remove("orlend.rpt");
    fwWriteReport(false);
    // Taken into memory before the file is deleted, so the checks below work on the copy and leave
    // no file behind when they fail.
    std::string text = withoutDates(testReadCrLfText("orlend.rpt"));
    std::remove("orlend.rpt");
    // The fixture cleared the messages at the end of its SetUp, so one found here arose in this
    // test.
    EXPECT_TRUE(testMessages().empty()) << testMessages().front().text;
    // The counts follow from the cells the fixture marks as used: L1 and L2 are 2 of 2 logic
    // cells, CK1 and CK2 are 2 of 7 clock cells (28.6%), and IO1, IO3 and IO4 are 3 of 6
    // bidirectional cells. M3 has load 0 because nothing loads gclk, while the PLL rows show 1 for
    // L1.PP on pllclk. In the top left quadrant M1 carries clka and M4 is free, hence 1 of 2. The
    // pin table prints bare numbers and takes A from BANK_A; the bank table keeps the full P_
    // names and is not sorted by them.
    EXPECT_EQ(text,
              std::string("++++++++++++++++++++++\n"
        "| Design Information |\n"
        "++++++++++++++++++++++\n"
        "Design:            orlend\n"
        "Torbel Version:    Torbel 9.4 Release Build1\n"
        "Report Generated:  <date>\n"
        "CHIP Last Updated: N/A\n"
        "Part Type:         fnx1e20\n"
        "Speed Grade:       \n"
        "Operating Range:   Commercial\n"
        "Package Type:      208 PIN PQFP\n"
        "Link Check Sum: Undetermined: sequencer has not yet been run\n"
        "\n"
        "+++++++++++++++++++++++++++\n"
        "| Utilization Information |\n"
        "+++++++++++++++++++++++++++\n"
        "Utilized cells (preplacement):                   2 of       2  (100.0%)\n"
        "Utilized Logic cell Frags (preplacement):        2 of      12  (16.7%)\n"
        "Utilized Fragment A :                            2\n"
        "Utilized Fragment F :                            0\n"
        "Utilized Fragment O :                            0\n"
        "Utilized Fragment N :                            0\n"
        "IO control cells:                                0 of       2  (0.0%)\n"
        "Clock only cells:                                2 of       7  (28.6%)\n"
        "Bi directional cells:                            3 of       6  (50.0%)\n"
        "RAM cells:                                       1 of       1  (100.0%)\n"
        "VMB cells:                                       1 of       1  (100.0%)\n"
        "PLL cells:                                       0 of       2  (0.0%)\n"
        "Flip-Flop of IO cells:                           0 of       6  (0.0%)\n"
        "1st Flip-Flop of Logic cells:                    1 of       2  (50.0%)\n"
        "2nd Flip-Flop of Logic cells:                    1 of       2  (50.0%)\n"
        "Routing/Pontrel resource utilization undetermined:  router has not yet been run\n"
        "\n"
        "\n"
        "\n"
        "+++++++++++++++++++++++++++++++++++++++++++\n"
        "| Clock Network Utilization by clock pads |\n"
        "+++++++++++++++++++++++++++++++++++++++++++\n"
        "\tClock Network                  Net                                  Pin      Quad                  Load    \n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "\tM1                             clka                                 11       Top Left               4       \n"
        "\n"
        "\n"
        "+++++++++++++++++++++++++++++++++++++++++++++++\n"
        "| Clock Network Utilization by Internal Logic |\n"
        "+++++++++++++++++++++++++++++++++++++++++++++++\n"
        "\tClock Network                  Net                                  Driver   Quad                  Load    \n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "\tM3                             n1                                   L1       Bottom Left            0       \n"
        "\n"
        "\n"
        "++++++++++++++++++++++++++++++++++++\n"
        "| Clock Network Utilization by PLL |\n"
        "++++++++++++++++++++++++++++++++++++\n"
        "\tClock Network                  Net                                  PLL      Quad                  Load    \n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "\tPM1A                           pllclk                               PLLA     Top Left               1       \n"
        "\tPM1B                           pllclk                               PLLA     Top Left               1       \n"
        "\n"
        "|Available HSCK Clock Networks|\n"
        "\tQuad TOP LEFT     : \t1 of 2 QuadNets available\t(50.0%)\n"
        "\tQuad TOP RIGHT    : \t1 of 1 QuadNets available\t(100.0%)\n"
        "\tQuad BOTTOM LEFT  : \t0 of 1 QuadNets available\t(0.0%)\n"
        "\tQuad BOTTOM RIGHT : \t0 of 0 QuadNets available\t(0.0%)\n"
        "\n"
        "\n"
        "\n"
        "\n"
        "++++++++++++++++++++++++++++++\n"
        "| Tools run on design orlend |\n"
        "++++++++++++++++++++++++++++++\n"
        "partdef         Pre 2.1   \n"
        "logic optimizer 9.4     Mode = Quality Goal = Speed t2Level = 1 IgnorePack = TRUE UseNonBondedPads = TRUE\n"
        "\n"
        "\n"
        "+++++++++++++\n"
        "| Pin Table |\n"
        "+++++++++++++\n"
        "Pin # Pad Name                     Net Name                      PinType    bankName  Fixed\n"
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "    1 IO1                          ina                           BIDIR      I/O<A>      N  \n"
        "    2 NU (HIZ)                                                              I/O<A>         \n"
        "    3 IO3                          rst                           INPUT      I/O<A>      N  \n"
        "    4 IO4                          fb                            OUTPUT     I/O<B>      N  \n"
        "    5 NU (VCC)                                                              I/O<B>         \n"
        "    6 NU (GND)                                                              I/O<B>         \n"
        "    7 NU                                                         IOCONTROL  IOCTL<A>       \n"
        "    8 NU                                                         IOCONTROL  IOCTL<B>       \n"
        "    9 INREF                                                                 INREF<A>    Y  \n"
        "   10 INREF                                                                 INREF<B>    Y  \n"
        "   11 CK1                                                        CLKPAD                 N  \n"
        "   12 CK2                                                        CLKPAD                 N  \n"
        "   13 NU (Connect to Vcc or Gnd)                                                           \n"
        "   14 NU (Connect to Vcc or Gnd)                                                           \n"
        "   15 NU (Connect to Vcc or Gnd)                                                           \n"
        "   16 NU (Connect to Vcc or Gnd)                                            PCK1           \n"
        "   17 NU (Connect to Vcc or Gnd)                                            PR1            \n"
        "   18 NU (Connect to Vcc or Gnd)                                 PLLOUT     PO1            \n"
        "   19 NU (Connect to Vcc or Gnd)                                            PCK2           \n"
        "   20 NU (Connect to Vcc or Gnd)                                            PR2            \n"
        "   21 NU (Connect to Vcc or Gnd)                                 PLLOUT     PO2            \n"
        "   22 VCC                                                                                  \n"
        "   23 VCC                                                                                  \n"
        "   24 GND                                                                                  \n"
        "   25 GND                                                                                  \n"
        "\n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "| IO Banks, Bank-I/Os info. and their VCCIO, VRef values |\n"
        "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "IO Bank        IO Standard    VCCIO          VREF           Pin #\n"
        "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++\n"
        "BANK_A         DEFAULT                                      \n"
        "                                                            P_9  \n"
        "                                                            P_7  \n"
        "                                                            P_3  \n"
        "                                                            P_2  \n"
        "                                                            P_1  \n"
        "\n"
        "BANK_B         DEFAULT                                      \n"
        "                                                            P_10 \n"
        "                                                            P_8  \n"
        "                                                            P_6  \n"
        "                                                            P_5  \n"
        "                                                            P_4  \n"
        "\n"
        "\n"
        "\n"
        "\n"
        "Each of the INREF pins should be connected to GND if no differential input\n"
        "is specified, otherwise connect the INREF pin to the appropriate reference voltage.\n"
        "\n"
        "Please make sure that different IO banks (VCCIO pins) are connected to the desirable voltage \n"
        "according to the IO configuration standard.\n"
        "\n") +
                  closingSections);
}

} // namespace
