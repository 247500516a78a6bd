/*
** temporary_output_records_test.cpp -- the records that temporary output
** ports take and give back: lrCycleTempOutputs leaves the port, net,
** symbol and block classes (every field of every record, the free lists,
** the counts) and the running symbol Id as making the ports on a block,
** each on a new net with a symbol, and destroying them again does, cycle
** by cycle or held over many cycles and written back at the release.
*/
#include "lrnettest.h"

#include <vector>

#include "lr/lrfitchk.h"
#include "lr/lrusage.h"

namespace {

/* Every record's fields, the free, first and last ids and the counts. */
std::vector<uint64_t> lrClassState(const ddStoreClass &cls)
{
    std::vector<uint64_t> s = {ddStoreGetState(cls.freeHead, cls.idSize), ddStoreGetState(cls.first, cls.idSize),
                               ddStoreGetState(cls.last, cls.idSize), *cls.used, *cls.allocated};
    for (uint32_t id = 0; id < *cls.used; id++)
        for (uint16_t f = 0; f < cls.fieldCount; f++) s.push_back(ddStoreGet(&cls, f, id));
    return s;
}

std::vector<uint64_t> lrTempState(void)
{
    std::vector<uint64_t> s = {lrSymCounter};
    for (const ddStoreClass *cls : {&lrClassPort, &lrClassNet, &lrClassSym, &lrClassBlock}) {
        std::vector<uint64_t> c = lrClassState(*cls);
        s.insert(s.end(), c.begin(), c.end());
    }
    return s;
}

class TempOutputRecords : public LrNetTest {
protected:
    /* A block with an input and an output, and churn ports, nets and
       symbols made and destroyed out of their order, so that the free
       lists hold ids the temporaries take. */
    uint32_t start(int churn)
    {
        uint32_t b = block();
        in(b, LR_PT_A1, net());
        out(b, LR_PT_QZ, net());
        std::vector<uint32_t> nets, ports;
        uint32_t scratch = block();
        for (int i = 0; i < churn; i++) {
            nets.push_back(net());
            ports.push_back(out(scratch, LR_PT_AZ, lr0Net));
        }
        /* the nets of odd places first, then the even ones from the end;
           the ports from the last */
        for (int i = 1; i < churn; i += 2) lrDestroyNet(nets[i]);
        for (int i = (churn - 1) & ~1; i >= 0; i -= 2) lrDestroyNet(nets[i]);
        for (int i = churn - 1; i >= 0; i--) lrDestroyPort(ports[i]);
        return b;
    }
    /* The temporaries made on the block and destroyed, port then net. */
    static void makeAndDestroy(uint32_t b, const std::vector<uint32_t> &types, const lrTempKind &kind)
    {
        std::vector<uint32_t> ports;
        for (uint32_t type : types) {
            uint32_t p = lrNewPort(b, type, kind.dbTerm);
            lrsPortFlags(p, (uint8_t)((lrgPortFlags(p) | kind.portFlagsOn) & ~kind.portFlagsOff));
            uint32_t n = lrNewNet(kind.dbNet, lr0Net, kind.suffix);
            lrsNetFlags(n, (uint16_t)(lrgNetFlags(n) & ~kind.netFlagsOff));
            lrInsertNetOutPort(n, p);
            lrNewSym(n);
            ports.push_back(p);
        }
        for (uint32_t p : ports) {
            uint32_t n = lroNetPort(p);
            lrDestroyPort(p);
            lrDestroyNet(n);
        }
    }
};

} // namespace

TEST_F(TempOutputRecords, CycleLeavesTheStoreAsMakingAndDestroyingThem)
{
    lrTempKind usage; /* the usages' temporaries */
    usage.portFlagsOff = 0x80u;
    usage.netFlagsOff = 0x400u;
    lrTempKind fit; /* the fit check's */
    fit.dbTerm = db0Term;
    fit.dbNet = db0Net;
    fit.suffix = LR_SUFFIX_NONE;
    fit.portFlagsOn = LR_PF_TEMPORARY;
    struct Case {
        const char *what;
        const lrTempKind *kind;
        std::vector<uint32_t> types, others; /* two blocks' temporaries */
        int churn;                           /* records freed before */
    } cases[] = {
        {"usage, one output, ids from the free lists", &usage, {LR_PT_AZ}, {LR_PT_FZ, LR_PT_OZ}, 6},
        {"usage, four outputs, ids from the free lists", &usage, {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ},
         {LR_PT_NZ}, 6},
        {"usage, four outputs, free lists shorter", &usage, {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ},
         {LR_PT_FZ}, 2},
        {"usage, no free ids", &usage, {LR_PT_FZ, LR_PT_NZ}, {LR_PT_AZ}, 0},
        {"fit check, two outputs", &fit, {LR_PT_FZ, LR_PT_QZ}, {LR_PT_AZ, LR_PT_NZ, LR_PT_OZ}, 5},
        {"fit check, five outputs", &fit, {LR_PT_AZ, LR_PT_FZ, LR_PT_NZ, LR_PT_OZ, LR_PT_QZ}, {}, 7},
    };
    /* a fresh run: the block, then per letter the temporaries of the
       types made and destroyed ('m') or cycled ('c'), those of the others
       the same ('M', 'C'), the cycles held ('h') and released ('r') */
    auto state = [&](const Case &k, const char *rounds) {
        lrClose();
        lrInit();
        uint32_t b = start(k.churn);
        for (const char *r = rounds; *r; r++) {
            const std::vector<uint32_t> &types = (*r == 'M' || *r == 'C') ? k.others : k.types;
            if (*r == 'h') lrHoldTempRecords();
            else if (*r == 'r') lrReleaseTempRecords();
            else if (*r == 'm' || *r == 'M') makeAndDestroy(b, types, *k.kind);
            else lrCycleTempOutputs(types.data(), (int)types.size(), *k.kind);
        }
        return lrTempState();
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(state(k, "c"), state(k, "m"));
        /* over records an earlier round left, mixed with the real thing */
        EXPECT_EQ(state(k, "cmc"), state(k, "mmm"));
        /* held: one block's, then blocks with other outputs between */
        EXPECT_EQ(state(k, "hcr"), state(k, "m"));
        EXPECT_EQ(state(k, "hcCcCCrc"), state(k, "mMmMMm"));
        EXPECT_EQ(state(k, "hCrmhcCr"), state(k, "MmmM"));
    }
}
