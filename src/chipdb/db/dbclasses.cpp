/*
** dbclasses.cpp -- the destroys of module Main that differ from the
** generated pattern (see dbclasses.h).  Each reads the ids it needs before
** it changes a list, handles what it owns, leaves the owner lists it is in
** and releases the record last.
*/
#include "db/dbclasses.h"

#include <vector>

#include "db/dbhash.h"
#include "db/dbregister.h"
#include "db/dbsym.h"

/*
** The members of a list (first, next array), read before any of them
** changes.  The walk stops at an id that is not a record of the member class
** and after as many steps as the class has records, so a damaged chain ends
** the walk instead of running past the arrays.
*/
template <typename T>
static std::vector<T> dbListMembers(T first, const T *next, uint32_t used)
{
    std::vector<T> ids;
    for (T id = first; id < used && ids.size() < used; id = next[id]) ids.push_back(id);
    return ids;
}

void dbdNet(uint32_t id)
{
    if (!dbtNetExists(id)) return;
    for (uint32_t r : dbListMembers(dbNet_fRoute[id], dbRoute_nNetRoute, dbMainBlock.RouteUsed)) dbdRoute(r);
    for (uint32_t t : dbListMembers(dbNet_fTerm[id], dbTerm_nNetTerm, dbMainBlock.TermUsed)) dbdTerm(t);
    for (uint32_t p : dbListMembers(dbNet_fPort[id], dbPort_nNetPort, dbMainBlock.PortUsed)) dbPort_oNet[p] = db0Net;
    for (uint16_t p : dbListMembers(dbNet_fPane[id], dbPane_nNetPane, dbMainBlock.PaneUsed)) dbdPane(p);
    for (uint32_t b : dbListMembers(dbNet_fBort[id], dbBort_nNetBort, dbMainBlock.BortUsed)) dbBort_oNet[b] = db0Net;
    for (uint16_t c : dbListMembers(dbNet_fPinToPinConst[id], dbPinToPinConst_nNetPinToPinConst,
                                    dbMainBlock.PinToPinConstUsed))
        dbPinToPinConst_oSourceNet[c] = db0Net;
    /* the clock's destroy clears fClock */
    if (dbtClockExists(dbNet_fClock[id])) dbdClock(dbNet_fClock[id]);
    for (uint32_t f : dbListMembers(dbNet_fFreqConst[id], dbFreqConst_nNetFreqConst, dbMainBlock.FreqConstUsed))
        dbFreqConst_oNet[f] = db0Net;
    uint32_t signal = dbNet_oSignal[id];
    if (dbtSignalExists(signal)) dbSignal_fNet[signal] = db0Net;
    uint16_t portList = dbNet_oPortList[id];
    if (dbtPortListExists(portList)) dbrPortListNet(portList, id);
    /* fZebNet is a plain reference: the block net keeps its oNet */
    /* the name no longer finds the net */
    uint32_t sym = dbNet_NameSym[id];
    if (dbtSymExists(sym) && dbSym_Net[sym] == id) dbSym_Net[sym] = db0Net;
    dbFreeNet(id);
}

void dbdGate(uint16_t id)
{
    if (!dbtGateExists(id)) return;
    /* The name no longer finds the gate: its entry in the gate-name table
       (the one of its name that holds this gate; a renamed namesake keeps
       its own) and the Sym's gate. */
    uint32_t sym = dbGate_NameSym[id];
    if (dbtSymExists(sym)) {
        if (dbGateNameHtbl != dbHtblNone) {
            dbHtblStartKey();
            dbHtblAddKeyString(dbSymText(sym));
            for (uint32_t e = dbHtblFindEntry(dbGateNameHtbl); e != db0Entry; e = dbEntry_fEntry[e]) {
                if (dbEntry_Data[e] == id && dbEntry_HashValue[e] == dbHtblKeyHash) {
                    dbHtblDeleteEntry(dbGateNameHtbl, e);
                    break;
                }
            }
        }
        if (dbSym_Gate[sym] == id) dbSym_Gate[sym] = db0Gate;
    }
    dbdGenericGate(id);
}

void dbdZebNet(uint32_t id)
{
    if (!dbtZebNetExists(id)) return;
    uint16_t port = dbZebNet_fZebPort[id];
    if (dbtZebPortExists(port)) dbZebPort_oZebNet[port] = db0ZebNet;
    /* the net's fZebNet is a plain reference the net keeps */
    dbFreeZebNet(id);
}

void dbdWire(uint32_t id)
{
    if (!dbtWireExists(id)) return;
    /* a connection of this wire's list names the other wire it joins */
    for (uint32_t c :
         dbListMembers(dbWire_fConnection[id], dbConnection_nWireConnection, dbMainBlock.ConnectionUsed))
        dbConnection_oOtherWire[c] = db0Wire;
    /* the route (and its links), the port's oWire, the bundle and track lists */
    dbdGenericWire(id);
}

void dbdConnection(uint32_t id)
{
    if (!dbtConnectionExists(id)) return;
    /* The connection stands in its first wire's list, which no field names:
       the wires are searched.  No caller destroys single connections in bulk. */
    uint32_t steps = 0;
    for (uint32_t w = dbMainBlock.WireFirst; w < dbMainBlock.WireUsed && steps < dbMainBlock.WireUsed;
         w = dbWire_nWire_[w], steps++) {
        bool held = false;
        for (uint32_t c :
             dbListMembers(dbWire_fConnection[w], dbConnection_nWireConnection, dbMainBlock.ConnectionUsed))
            if (c == id) held = true;
        if (held) {
            dbrWireConnection(w, id);
            break;
        }
    }
    dbFreeConnection(id);
}

void dbdAdj(uint32_t id)
{
    if (!dbtAdjExists(id)) return;
    /* The entry leaves the list of the bundle it names.  An entry made by
       dbBuildAdj sits in its owner's list, not in that one: its caller takes
       it out of the owner's list (dbrBundAdj) first. */
    uint32_t other = dbAdj_oOtherBund[id];
    if (dbtBundExists(other)) dbrBundAdj(other, id);
    dbFreeAdj(id);
}

void dbdBund(uint32_t id)
{
    if (!dbtBundExists(id)) return;
    /* the entries of its adjacency list stay alive and chained */
    for (uint32_t a : dbListMembers(dbBund_fAdj[id], dbAdj_nBundAdj, dbMainBlock.AdjUsed))
        dbAdj_oOtherBund[a] = db0Bund;
    for (uint32_t w : dbListMembers(dbBund_fWire[id], dbWire_nBundWire, dbMainBlock.WireUsed)) dbdWire(w);
    uint16_t corr = dbBund_oCorr[id];
    if (dbtCorrExists(corr)) dbrCorrBund(corr, id);
    uint16_t chan = dbBund_oChan[id];
    if (dbtChanExists(chan)) dbrChanBund(chan, id);
    /* routes, fPreBund / fPostBund and the neighbours' links are left as they are */
    dbFreeBund(id);
}

void dbdCell(uint16_t id)
{
    if (!dbtCellExists(id)) return;
    for (uint32_t p : dbListMembers(dbCell_fPort[id], dbPort_nCellPort, dbMainBlock.PortUsed)) dbdPort(p);
    for (uint16_t g : dbListMembers(dbCell_fGate[id], dbGate_nCellGate, dbMainBlock.GateUsed))
        dbGate_oCell[g] = db0Cell;
    uint16_t attr = dbCell_fAttr[id];
    if (dbtAttrExists(attr)) dbAttr_oCell[attr] = db0Cell;
    for (uint32_t t : dbListMembers(dbCell_fTrail[id], dbTrail_nCellTrail, dbMainBlock.TrailUsed))
        dbTrail_oCell[t] = db0Cell;
    for (uint16_t b : dbListMembers(dbCell_fBlock[id], dbBlock_nCellBlock, dbMainBlock.BlockUsed)) dbdBlock(b);
    for (uint16_t j : dbListMembers(dbCell_fJbit[id], dbJbit_nCellJbit, dbMainBlock.JbitUsed)) dbdJbit(j);
    /* the clock-network walk stops at the first id that is no record yet */
    for (uint32_t d : dbListMembers(dbCell_fCNDesc[id], dbCNDesc_nCellCNDesc, dbMainBlock.CNDescUsed))
        dbCNDesc_oICell[d] = db0Cell;
    uint16_t pin = dbCell_oPin[id];
    if (dbtPinExists(pin)) dbPin_fICell[pin] = db0Cell;
    uint32_t group = dbCell_oPLLGroup[id];
    if (dbtPLLGroupExists(group)) dbrPLLGroupCell(group, id);
    uint32_t bank = dbCell_oIOBank[id];
    if (dbtIOBankExists(bank)) dbrIOBankCell(bank, id);
    dbFreeCell(id);
}

void dbdNLBlock(uint16_t id)
{
    if (!dbtNLBlockExists(id)) return;
    /* noted first: leaving the block list clears oNetlist */
    uint16_t netlist = dbNLBlock_oNetlist[id];
    for (uint16_t p : dbListMembers(dbNLBlock_fMNLPort[id], dbMNLPort_nNLBlockMNLPort, dbMainBlock.MNLPortUsed))
        dbMNLPort_oNLBlock[p] = db0NLBlock;
    for (uint32_t i : dbListMembers(dbNLBlock_fSubNLInst[id], dbNLInst_nNLBlockSubNLInst, dbMainBlock.NLInstUsed))
        dbdNLInst(i);
    for (uint32_t n : dbListMembers(dbNLBlock_fNLNet[id], dbNLNet_nNLBlockNLNet, dbMainBlock.NLNetUsed))
        dbNLNet_oNLBlock[n] = db0NLBlock;
    for (uint32_t i : dbListMembers(dbNLBlock_fNLInst[id], dbNLInst_nNLBlockNLInst, dbMainBlock.NLInstUsed))
        dbNLInst_oDefNLBlock[i] = db0NLBlock;
    if (dbtNetlistExists(netlist)) {
        dbrNetlistNLBlock(netlist, id);
        if (dbNetlist_fRootNLBlock[netlist] == id) dbNetlist_fRootNLBlock[netlist] = db0NLBlock;
    }
    dbFreeNLBlock(id);
}

void dbdNLPort(uint32_t id)
{
    if (!dbtNLPortExists(id)) return;
    uint32_t inst = dbNLPort_oNLInst[id], net = dbNLPort_oNLNet[id];
    if (dbtDelayExists(dbNLPort_fDelay[id])) dbdDelay(dbNLPort_fDelay[id]);
    if (dbtNLInstExists(inst)) {
        dbrNLInstNLPort(inst, id);
        dbrNLInstOutNLPort(inst, id);
    }
    if (dbtNLNetExists(net)) dbrNLNetNLPort(net, id);
    dbFreeNLPort(id);
}

void dbdSym(uint32_t id)
{
    /* Right subtree, then left subtree, then the symbol, each subtree by the
       same rule.  That order is the reverse of a walk taking the node, then
       its left subtree, then its right one; the walk keeps its own stack, as
       a tree built from sorted names is as deep as it is large. */
    uint32_t used = dbMainBlock.SymUsed;
    if (id >= used) return;
    std::vector<uint32_t> order, stack{id};
    while (!stack.empty() && order.size() < used) {
        uint32_t s = stack.back();
        stack.pop_back();
        order.push_back(s);
        if (dbSym_fRightSym[s] < used) stack.push_back(dbSym_fRightSym[s]);
        if (dbSym_fLeftSym[s] < used) stack.push_back(dbSym_fLeftSym[s]);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it) dbFreeSym(*it);
    dbSymIndexForget();
}
