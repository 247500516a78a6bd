/*
** pkverify.cpp -- the last check of a packing: every port joined to a
** term has that term as its first join, and a term joined to a port fed
** inside the cell (NS by FZ, OS by AZ) finds that output joined to a term
** of the same group on the same net.  A failed check is a fault of the
** packer and ends the program.
*/
#include "pk/pk.h"

#include "db/dbelem.h"
#include "db/dblookup.h"
#include "db/dbnames.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "dbmain.h"
#include "dd/ddrutil.h"

uint16_t pkVerify(void)
{
    for (uint16_t g = dbfUsedGate(); g != db0Gate; g = dbnUsedGate(g)) {
        uint16_t group = pkGates[g].Group;
        for (uint32_t t = dbfGateTerm(g); t != db0Term; t = dbnGateTerm(t)) {
            uint32_t net = dboNetTerm(t);
            if (!pkIsRealNet(net) || dbfTermTPM(t) == db0TPM) continue;
            uint16_t cell = dboCellPort(pkTermPort(t));
            for (uint32_t tpm = dbfTermTPM(t); tpm != db0TPM; tpm = dbnTermTPM(tpm)) {
                uint32_t p = dboPortTPM(tpm);
                const char *gate = pkGateName(g), *term = pkTermName(t);
                const char *cellName = dbSymText(dbgCellNameSym(cell));
                const char *port = dbSymText(dbgMportNameSym(dboMportPort(p)));
                if (pkPortTerm(p) != t) utExit("pkVerify: mismatch %s %s / %s %s", gate, term, cellName, port);
                uint32_t type = dbgMportType(dboMportPort(p));
                uint32_t feeder;
                if (type == PK_NS) feeder = PK_FZ;
                else if (type == PK_OS) feeder = PK_AZ;
                else continue;
                uint32_t q = dbqCellMportPort(cell, pkLogicMport(feeder));
                uint32_t t2 = q == db0Port ? db0Term : pkPortTerm(q);
                if (t2 == db0Term) utExit("pkVerify: undriven h-port %s %s / %s %s", gate, term, cellName, port);
                if (pkGates[dboGateTerm(t2)].Group != group)
                    utExit("pkVerify: block h-port %s %s / %s %s", gate, term, cellName, port);
                if (dboNetTerm(t2) != net) utExit("pkVerify: net h-port %s %s / %s %s", gate, term, cellName, port);
            }
        }
    }
    return 0;
}
