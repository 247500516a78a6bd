/*
** mapper_port_types_test.cpp -- the master port each mapper port type is
** written on and the usage bit a written port gives its block; ports the
** mapper never writes end the run.
*/
#include "tmfixture.h"

#include "db/dbmports.h"

namespace {

class MapperPortTypes : public TmFixture {};

} // namespace

TEST_F(MapperPortTypes, EachMapperPortHasItsMasterPortAndUsage)
{
    struct Case {
        uint32_t wt;
        uint32_t mcell;
        const char *port;
        uint16_t usage;
    } cases[] = {
        {WT_CK_Q1, DB_MCELL_CLOCK, "IC", 128}, {WT_BI_P, DB_MCELL_BIDIR, "IP", 128},
        {WT_HD_P, DB_MCELL_INPUT, "IP", 128},  {WT_CK_P, DB_MCELL_CLOCK, "IP", 128},
        {WT_CK_Q0, DB_MCELL_CLOCK, "IN", 128}, {WT_CK_Q2, DB_MCELL_CLOCK, "IZ", 128},
        {WT_HD_Q0, DB_MCELL_INPUT, "IN", 128}, {WT_HD_Q1, DB_MCELL_INPUT, "IZ", 128},
        {WT_QS, DB_MCELL_LOGIC, "QS", 8},      {WT_QR, DB_MCELL_LOGIC, "QR", 8},
        {WT_QC, DB_MCELL_LOGIC, "QC", 8},      {WT_QD, DB_MCELL_LOGIC, "QD", 8},
        {WT_QZ, DB_MCELL_LOGIC, "QZ", 8},      {WT_BI_A2, DB_MCELL_BIDIR, "I2", 128},
        {WT_BI_A1, DB_MCELL_BIDIR, "I1", 128}, {WT_EN, DB_MCELL_BIDIR, "IE", 128},
        {WT_BI_Q, DB_MCELL_BIDIR, "IZ", 128},  {WT_FZ, DB_MCELL_LOGIC, "FZ", 2},
        {WT_AZ, DB_MCELL_LOGIC, "AZ", 1},      {WT_NZ, DB_MCELL_LOGIC, "NZ", 64},
        {WT_F6, DB_MCELL_LOGIC, "F6", 2},      {WT_F5, DB_MCELL_LOGIC, "F5", 2},
        {WT_F4, DB_MCELL_LOGIC, "F4", 2},      {WT_F3, DB_MCELL_LOGIC, "F3", 2},
        {WT_F2, DB_MCELL_LOGIC, "F2", 2},      {WT_F1, DB_MCELL_LOGIC, "F1", 2},
        {WT_E2, DB_MCELL_LOGIC, "E2", 64},     {WT_E1, DB_MCELL_LOGIC, "E1", 64},
        {WT_D2, DB_MCELL_LOGIC, "D2", 64},     {WT_D1, DB_MCELL_LOGIC, "D1", 64},
        {WT_C2, DB_MCELL_LOGIC, "C2", 32},     {WT_C1, DB_MCELL_LOGIC, "C1", 32},
        {WT_B2, DB_MCELL_LOGIC, "B2", 32},     {WT_B1, DB_MCELL_LOGIC, "B1", 32},
        {WT_A6, DB_MCELL_LOGIC, "A6", 1},      {WT_A5, DB_MCELL_LOGIC, "A5", 1},
        {WT_A4, DB_MCELL_LOGIC, "A4", 1},      {WT_A3, DB_MCELL_LOGIC, "A3", 1},
        {WT_A2, DB_MCELL_LOGIC, "A2", 1},      {WT_A1, DB_MCELL_LOGIC, "A1", 1},
        {WT_OZ, DB_MCELL_LOGIC, "OZ", 32},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.port);
        uint32_t type = wtPortTypeToDbPortType(k.wt);
        EXPECT_EQ(dbgMportTypeMcellType((int32_t)type), k.mcell);
        EXPECT_STREQ(dbgMportTypeName((int32_t)type), k.port);
        EXPECT_EQ(getUsage(type), k.usage);
    }
    /* the N and O selects have no port of their own */
    for (uint32_t wt : {(uint32_t)WT_NS, (uint32_t)WT_OS}) {
        try {
            wtPortTypeToDbPortType(wt);
            ADD_FAILURE() << "no exit for " << wt;
        } catch (const TestExit &e) {
            EXPECT_EQ(e.text, "wtPortTypeToDbPortType: unknown port type");
        }
    }
    /* the selects' ports count in the usage of their fragments */
    EXPECT_EQ(getUsage(dbqMportTypeMcellTypeName(DB_MCELL_LOGIC, "NS")), 64);
    EXPECT_EQ(getUsage(dbqMportTypeMcellTypeName(DB_MCELL_LOGIC, "OS")), 32);
    /* ports of a logic cell the mapper never writes: Q2Z, MS, PS; a port
       of another cell; no type */
    for (uint32_t type : {384u, 421u, 392u, 249u, 0u}) {
        try {
            getUsage(type);
            ADD_FAILURE() << "no exit for " << type;
        } catch (const TestExit &e) {
            EXPECT_EQ(e.text, "getUsage: Unkown mport");
        }
    }
}
