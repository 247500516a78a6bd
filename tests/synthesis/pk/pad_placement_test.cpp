/*
** pad_placement_test.cpp -- pad gates on IO cells: fixed pads checked and
** kept, free pads on the next bonded cell of their type, the clock and
** clock-buffer pads sharing one search position, one pad too many.
*/
#include "pkfixture.h"

namespace {

struct PadCase {
    const char *what;
    std::vector<std::pair<std::string, std::string>> pads; /* master, fixed pin ("" free) */
    std::string error;                                    /* "" when the run succeeds */
    std::vector<std::string> cells;                       /* the pads' cells after a success */
};

/* One pad gate per entry, each on a net of its own (an output pad reads
   a net driven by nothing). */
PkDesign pkPads(const PadCase &c)
{
    PkDesign d;
    for (size_t k = 0; k < c.pads.size(); k++) {
        std::string g = "p" + std::to_string(k), n = "n" + std::to_string(k);
        const std::string &master = c.pads[k].first, &pin = c.pads[k].second;
        if (master == "INPAD") d.input(g, n, pin);
        else if (master == "OUTORPAD") d.output(g, n, pin);
        else if (master == "HDDPAD") d.gate(g, master, pin).net(n, {{g, "Q1"}});
        else if (master == "CKTPAD") d.gate(g, master, pin).net(n, {{g, "Q2"}});
        else d.gate(g, master, pin).net(n, {{g, "Q"}});
    }
    return d;
}

} // namespace

TEST_F(PkTest, PadsTakeTheBondedCellsOfTheirType)
{
    const std::pair<std::string, std::string> in = {"INPAD", ""};
    const PadCase cases[] = {
        {"a fixed pad's cell is skipped, unbonded cells are never chosen",
         {in, {"INPAD", "P3"}, in, in, in, in},
         "",
         {"IO1", "IO3", "IO2", "IO4", "IO5", "IO6"}},
        {"one bidirectional pad more than bonded cells", {in, in, in, in, in, in, in}, "PK0002: Too many I/O pads used", {}},
        {"a fixed pad on a cell of another type", {in, {"INPAD", "P7"}}, "PK0004: Illegal Fixed IO Location", {}},
        {"input-only pads", {{"HDDPAD", ""}, {"HDDPAD", ""}}, "", {"IN1", "IN2"}},
        {"one input-only pad too many",
         {{"HDDPAD", ""}, {"HDDPAD", ""}, {"HDDPAD", ""}},
         "PK0001: Too many HDPADS (input-only pads) used",
         {}},
        {"a clock-buffer pad after a clock pad", {{"CKTPAD", ""}, {"CKBPAD", ""}}, "", {"CK1", "CKB1"}},
        {"a clock pad after the clock-buffer pad finds no cell past it",
         {{"CKBPAD", ""}, {"CKTPAD", ""}},
         "PK0003: Too many CKPADS (clock pads) used",
         {}},
        {"one clock-buffer pad too many", {{"CKBPAD", ""}, {"CKBPAD", ""}}, "PK0005: Too many CKPADS (clock pads) used",
         {}},
    };
    for (const PadCase &c : cases) {
        SCOPED_TRACE(c.what);
        load(pkPads(c));
        utAbortFlag = 0;
        bool ok = pkMain();
        EXPECT_EQ(ok, c.error.empty());
        if (!ok) {
            EXPECT_EQ(lastError(), c.error);
            EXPECT_EQ(countJoins(), 0u);
        }
        for (size_t k = 0; ok && k < c.cells.size(); k++)
            EXPECT_EQ(cellName(pkGateCell(gate(("p" + std::to_string(k)).c_str()))), c.cells[k]) << k;
        dbStop();
        ASSERT_EQ(dbStart(), 0);
    }
}

TEST_F(PkTest, APadJoinsEveryTermToEverySuggestedPort)
{
    PkDesign d;
    d.input("pa", "a").output("po", "a");
    load(d);
    ASSERT_TRUE(pkMain());
    EXPECT_EQ(joins(term(gate("pa"), "GND")), "IO1.I1 IO1.IE");
    EXPECT_EQ(joins(term(gate("pa"), "P")), "IO1.IP");
    EXPECT_EQ(joins(term(gate("po"), "VCC")), "IO2.IE");
}
