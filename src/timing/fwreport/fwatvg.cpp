/*
** fwatvg.cpp -- the test-vector figures, the nets the technology mapper
** removed and the embedded block's configuration bits in the design
** report.
*/
#include "db/dbclasses.h"
#include "db/dblookup.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtables.h"
#include "db/dbtrails.h"
#include "dd/ddrutil.h"
#include "fw/fwmisc.h"
#include "fwreport/fwreport.h"

// Writes three independent sections of the design report, each under its own heading, into a file
// the caller has already opened. The sections only read the database and leave the file open.
// Missing names are printed as empty text.
static const char *fwText(uint32_t sym) { return sym != db0Sym ? dbSymText(sym) : ""; }

void fwReportATVG(uint16_t file)
{
    fwReportLine(file, true, true, "ATVG Information");
    uint16_t atvg = dbqToolOfType(DB_TOOL_ATVG);
    // A tool with version 0 is reported like a missing one, and the figures are not fetched.
    if (atvg == db0Tool || dbgToolVersion(atvg) == 0) {
        utFputs("None\n", file);
        return;
    }
    uint16_t vectors = 0, sa0 = 0, sa1 = 0, total = 0;
    float coverage = 0;
    dbGetFaultCoverage(&vectors, &sa0, &sa1, &total, &coverage);
    utFprintf(file, "Total test vectors: %04d\n", (int)vectors);
    utFprintf(file, "Stuck at Zero (SA0) faults: %03d\n", (int)sa0);
    utFprintf(file, "Stuck at One  (SA1) faults: %03d\n", (int)sa1);
    utFprintf(file, "Fault grading: %.2f%%\n", (double)coverage);
}

void fwReportRemovedNets(uint16_t file)
{
    utFputs("\n", file);
    fwReportLine(file, true, true, "Nets Removed by Technology Mapper");
    uint32_t vcc = dbgDesignNetVcc(dbDesign), gnd = dbgDesignNetGnd(dbDesign);
    bool listed = false;
    for (uint32_t net = dbMainBlock.NetFirst; net != db0Net; net = dbnNet_(net)) {
        if (net == vcc || net == gnd || dbgNetFirmZeb(net)) continue;
        // A net is listed when it has a terminal but no port left. One with neither is passed
        // over, as are the supply nets above.
        if (dbfNetPort(net) != db0Port || dbfNetTerm(net) == db0Term) continue;
        utFprintf(file, "Net %s\n", fwText(dbgNetNameSym(net)));
        listed = true;
    }
    if (!listed) utFputs("None\n", file);
}

void fwReportZebConfigBits(uint16_t file)
{
    fwReportLine(file, true, true, "ZEB Configuration Bits");
    uint16_t sequencer = dbqToolOfType(DB_TOOL_SEQUENCER);
    // Without the sequencer tool the section is just its heading, with no "None" line.
    if (sequencer == db0Tool) return;
    for (uint16_t o = dbfToolOpt(sequencer); o != db0Opt; o = dbnToolOpt(o)) {
        uint32_t info = dbfOptOInfo(o);
        // The info record must exist before its visibility is read; hidden options are left out.
        if (info == db0OInfo || !dbgOInfoVisible(info)) continue;
        utFprintf(file, "%s:\tValue: %s \tMaxLen: %ld,\n", fwText(dbgOptNameSym(o)), fwText(dbgOptStringValSym(o)),
                  (long)dbgOInfoMaxLen(info));
    }
}
