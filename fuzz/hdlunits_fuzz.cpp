/*
** hdlunits_fuzz.cpp -- arbitrary bytes as a VHDL and as a Verilog
** simulation model for the unit-name scan that builds the model
** converter's command line.
**
** The bytes are written as a file of the driver's scratch folder and
** scanned as each kind.  The unit list must stay a terminated text inside
** its area whatever the lines hold (long lines, no line ends, NUL bytes,
** words without end).
**
** Seeds: a VHDL entity with its closing line and a Verilog module with its
** ports and endmodule.
*/
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "ls/lsip.h"

static std::string fuzzModel;

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzModel = fuzzStart() + "/model.txt";
    fuzzSeed(fuzzCorpus(*argc, *argv),
             {{"entity.vhd", "library ieee;\nentity blk7 is\n  port (a : in bit);\nend entity blk7;\n"},
              {"module.v", "module blk7(a, q);\n  input a;\n  output q;\nendmodule\nmodule  (x);\n"}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!fuzzWrite(fuzzModel, data, size)) return 0;
    for (int kind : {LS_HDL_VERILOG, LS_HDL_VHDL}) {
        memset(lsHdlUnits, 0x5a, sizeof lsHdlUnits);
        lsScanHdlUnits(fuzzModel.c_str(), kind);
        if (memchr(lsHdlUnits, 0, sizeof lsHdlUnits) == nullptr) abort();
    }
    return 0;
}
