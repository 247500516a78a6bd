/*
** lofgangfixture.h -- a LOF design read from our own fixture file, with
** the simulated gang connected behind COM1, every socket holding a device
** that passed its insertion; helpers that read the byte trace of runs.
*/
#ifndef TESTS_DF_LOFGANGFIXTURE_H
#define TESTS_DF_LOFGANGFIXTURE_H

#include <cstdio>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "df/dfdo.h"
#include "df/dflinkdat.h"
#include "df/dfquery.h"
#include "df/dfsetup.h"
#include "gangfixture.h"
#include "lf/lfobjects.h"
#include "lf/lfread.h"
#include "lf/lfrecords.h"
#include "lofwriter.h"

/* The raw shift data of a fixture object (113 slices): the uncompressed pairs of its bytes. */
inline std::vector<uint8_t> lofRawShift(uint32_t obj)
{
    std::vector<uint8_t> raw(113, 0);
    lfUncompressShift(raw.data(), (uint32_t)raw.size(), obj);
    return raw;
}

/*
** The host bytes after each sync of the trace that opens a download (not
** a results phase): the four size bytes and the bytes sent.
*/
inline std::vector<std::vector<uint8_t>> traceDownloads(const std::vector<gsTraceEntry> &trace)
{
    std::vector<std::vector<uint8_t>> out;
    bool results = false;
    for (size_t i = 0; i < trace.size(); i++) {
        const gsTraceEntry &e = trace[i];
        if (!e.fromHost || e.what.empty()) continue;
        if (e.what == "sync") results = false;
        if (e.what == "results") results = true;
        if (e.what != "sync-end" || results) continue;
        std::vector<uint8_t> bytes;
        for (size_t k = i + 1; k < trace.size() && (trace[k].fromHost ? trace[k].what.empty() : true); k++)
            if (trace[k].fromHost) bytes.push_back(trace[k].byte);
        if (!bytes.empty()) out.push_back(bytes);
        results = true; /* the next sync-end before a sync closes a results phase */
    }
    return out;
}

/* The n host bytes after each command of the trace named what. */
inline std::vector<std::vector<uint8_t>> traceArguments(const std::vector<gsTraceEntry> &trace, const char *what,
                                                        size_t n)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < trace.size(); i++) {
        if (!trace[i].fromHost || trace[i].what != what) continue;
        std::vector<uint8_t> bytes;
        for (size_t k = i + 1; k < trace.size() && bytes.size() < n; k++)
            if (trace[k].fromHost) bytes.push_back(trace[k].byte);
        out.push_back(bytes);
    }
    return out;
}

/* The program-run headers of the trace: count, S, W, mask, LogIpp, DynCalib. */
inline std::vector<std::vector<uint8_t>> traceHeaders(const std::vector<gsTraceEntry> &trace)
{
    std::vector<std::vector<uint8_t>> out = traceArguments(trace, "program", 10);
    for (const auto &h : traceArguments(trace, "log-program", 10)) out.push_back(h);
    return out;
}

class LofGangFixture : public GangFixture {
protected:
    void SetUp() override
    {
        GangFixture::SetUp();
        testLoadPartsText();
        remove((testFolder() + "/link.dat").c_str());
    }
    void TearDown() override
    {
        dfFreeLinkDatTable();
        GangFixture::TearDown();
    }
    /* The file loaded as the design and the gang connected; every socket holds a device that passed its insertion. */
    void connect(const TestLof &lof, const std::vector<gsProgrammer> &programmers = {gangProgrammer(0x1234)})
    {
        std::string path = testFolder() + "/fixture.lof";
        testWriteFile(path, testLofFile(testLofBody(lof)));
        testClearMessages();
        ASSERT_TRUE(lfLoadLof(path.c_str())) << (warnings().empty() ? "<no warning>" : warnings().back());
        ASSERT_NE(dfCurrentInfo(), DF_NONE);
        dfInfo_LofFile[dfCurrentInfo()] = 1;
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0);
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++) gsInsertDevice(sim, p, k);
        dfCheckInsertion();
        gsClearTrace(sim);
        testClearMessages();
    }
    /* Closes the port and stops the gang, for a test that connects again. */
    void disconnect(void)
    {
        dfCloseComPort();
        gsStop(sim);
        sim = nullptr;
    }
    static uint32_t object(const char *name)
    {
        bool found = false;
        uint32_t obj = lfFindObjDataByName(name, &found);
        EXPECT_TRUE(found) << name;
        return obj;
    }
    void failItem(uint32_t p, uint32_t item, uint8_t socket, uint8_t reason)
    {
        gsProgrammer o = gsGetProgrammer(sim, p);
        o.itemFailures.push_back({item, socket, reason});
        gsSetOutcomes(sim, p, o);
    }
    /* Whether socket (from 1) of programmer p holds the shift data of the object. */
    bool programmed(uint32_t p, uint32_t socket, const char *name)
    {
        gsProgrammer g = gsGetProgrammer(sim, p);
        return socket <= g.antifuses.size() && g.antifuses[socket - 1].count(lofRawShift(object(name))) == 1;
    }
};

#endif /* TESTS_DF_LOFGANGFIXTURE_H */
