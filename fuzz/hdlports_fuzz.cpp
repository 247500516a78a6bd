/*
** hdlports_fuzz.cpp -- arbitrary bytes as a VHDL entity and as a Verilog
** module for the block wrappers' port-list readers.
**
** Before each input the database is put back into a known state (the
** build's dictionary loaded, module Main registered, no records) and
** module ZebUI is started afresh; the bytes are written as a .vhd and a .v
** file of the driver's scratch folder and each reader runs over its file.
** A program exit is a finding (fuzzsupport.h); the readers'
** refusals (a token past the scanners' buffers among them) are their
** results and the error flag.  Either way no record may be left half made:
** the port lists are walked after each read.
**
** Seeds: the fixture models' top entity and module, and pieces of them.
*/
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buildpaths.h"
#include "db/dbregister.h"
#include "eu/euddr.h"
#include "eu/eureader.h"
#include "fuzzchipdb.h"
#include "fuzzsupport.h"

static std::string fuzzFolder, fuzzVhdl, fuzzVerilog;
static bool fuzzDictionaryHeld;

/* Every entity's lists walk to their ends within the records made. */
static void fuzzWalkEntities(void)
{
    uint32_t steps = 0;
    for (uint32_t e = euZebUIBlock.EntityFirst; e != eu0Entity; e = eunEntity_(e)) {
        if (++steps > euZebUIBlock.EntityUsed) abort();
        uint32_t n = 0;
        for (uint32_t p = eufEntityPListPorts(e); p != eu0Ports; p = eunEntityPListPorts(p))
            if (++n > euZebUIBlock.PortsUsed) abort();
        n = 0;
        for (uint32_t p = eufEntityGListPorts(e); p != eu0Ports; p = eunEntityGListPorts(p))
            if (++n > euZebUIBlock.PortsUsed) abort();
    }
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzFolder = fuzzStart();
    fuzzVhdl = fuzzFolder + "/input.vhd";
    fuzzVerilog = fuzzFolder + "/input.v";
    std::string vhdl = "entity zb7_top is\n  generic (WIDTH : integer := 8; D : integer range 0 to 7 := 2);\n"
                       "  port (\n    x : in std_logic;\n    y : out std_logic;\n    z : inout std_logic;\n"
                       "    bus : in std_logic_vector(7 downto 0);\n    en, clk : in bit := '0'\n  );\nend zb7_top;\n";
    std::string verilog = "module zb7_top (x, y, z, bus, q);\n  input x; // in\n  output y;\n  /* c */ inout z;\n"
                          "  input [7:0] bus;\n  output [3:[1:0]] q;\n  wire t;\nendmodule\n";
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"vhdl", vhdl}, {"verilog", verilog}, {"vhdl-head", vhdl.substr(0, vhdl.size() / 2)},
              {"verilog-head", verilog.substr(0, verilog.size() / 2)}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzChipDbBaseline(fennicPath(FENNIC_DATA_DIR, "/dbddr.bin"), &fuzzDictionaryHeld)) abort();
    if (!fuzzWrite(fuzzVhdl, data, size) || !fuzzWrite(fuzzVerilog, data, size)) abort();
    bool ok = UT_PROTECT([&] {
        euStartRecords();
        try {
            if (euOpenVhdlPortFile(fuzzVhdl.c_str())) euvhdparse();
        } catch (const FuzzExit &) {
        }
        euCloseVhdlPortFile();
        try {
            if (euOpenVerilogPortFile(fuzzVerilog.c_str())) euvriparse();
        } catch (const FuzzExit &) {
        }
        euCloseVerilogPortFile();
        fuzzWalkEntities();
        euStopRecords();
    });
    (void)ok;
    if (utSetjmpDepth != 0) abort();
    return 0;
}
