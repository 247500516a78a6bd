/*
** siggangfixture.h -- a chip design on one of the fictional parts with
** its programming data ready (FNX6A30, FNX6A10 or FNX6R11 with its
** architecture initialised, FNX7B08 with the first family's arrays) and
** the simulated gang connected behind COM1, every socket asked for
** holding a device that passed its insertion check.
**
** Signature positions read back through the gang's antifuse model: the key
** of position p is the shift data of the record the signature-data
** generator builds for it, and a device "has" a position when the key is
** among the factory items of its socket.
*/
#ifndef TESTS_DF_SIGGANGFIXTURE_H
#define TESTS_DF_SIGGANGFIXTURE_H

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "db/dbindex.h"
#include "db/dbnames.h"
#include "df/dfcodes.h"
#include "df/dfdo.h"
#include "df/dfgeom.h"
#include "df/dfquery.h"
#include "df/dflegacy.h"
#include "df/dfsetup.h"
#include "df/dfsigdata.h"
#include "gangfixture.h"
#include "sq/sqinit.h"
#include "sq/sqlegacy.h"

class SigGang : public GangFixture {
protected:
    void TearDown() override
    {
        if (legacy_) sqCleanUpLegacyArrays();
        legacy_ = false;
        GangFixture::TearDown();
    }
    /* The part's chip design with its programming data ready. */
    void usePart(const std::string &part)
    {
        load(part);
        if (part == "FNX7B08") {
            dbBuildIndexedArrays();
            sqLegacyArrays();
            legacy_ = true;
        } else {
            for (const std::string &name : {std::string("parts.dat"), part + ".bin"})
                std::filesystem::copy_file(std::string(FENNIC_DATA_DIR) + "/" + name, testFolder() + "/" + name,
                                           std::filesystem::copy_options::overwrite_existing);
            utIniSetString("Paths", "DBM Header", FENNIC_DATA_DIR);
            dbBuildIndexedArrays();
            dbBuildCellNameTable();
            sqInit();
        }
        lfReset();
        dfReset();
    }
    /* The gang found; devices in the sockets of each programmer given by its mask (bit n-1: socket n). */
    void connect(std::vector<gsProgrammer> programmers, const std::vector<uint32_t> &devices)
    {
        /* an adapter that takes the design's package, family and part */
        int adapter = -1;
        bool multi;
        std::string fitting;
        for (uint8_t id = 0; id < 45 && adapter < 0; id++) {
            if (!dfAdapterFits(id, 0, dfPackType(), dfFamilyBaseType(), dfPartBaseType(), &multi)) continue;
            fitting += " " + std::to_string(id) + ":" + std::to_string(dfGetNumDutsPerAdapter(id));
            if (dfGetNumDutsPerAdapter(id) == programmers[0].sockets) adapter = id;
        }
        ASSERT_GE(adapter, 0) << "adapters that fit:" << fitting;
        for (gsProgrammer &p : programmers) p.adapterId = (uint8_t)adapter;
        sim = gsStart(programmers);
        ASSERT_NE(sim, nullptr);
        utIniSetString("Ports", "COM1", gsSlaveName(sim));
        utIniSetString("Paths", "Hex Files", FENNIC_SOURCE_DATA);
        ASSERT_EQ(dfDoCommand(DF_DO_FIND, 0, 0, 0), 0) << (testMessages().empty() ? "" : testMessages().back().text);
        for (uint32_t p = 0; p < programmers.size(); p++)
            for (uint8_t k = 1; k <= programmers[p].sockets; k++)
                if (p < devices.size() && (devices[p] >> (k - 1) & 1u)) gsInsertDevice(sim, p, k);
        dfCheckInsertion();
        gsClearTrace(sim);
        testClearMessages();
    }
    /* The shift data of each record the generator call left in the link batch, by record. */
    static std::vector<std::vector<uint8_t>> recordKeys(void)
    {
        uint16_t s = (uint16_t)(dfShiftBytesPerBit() * dfLongestShiftReg());
        std::vector<std::vector<uint8_t>> keys;
        for (uint32_t rec = 0; rec < dfPT_.LinkUsed; rec++) {
            std::vector<uint8_t> key(s, 0);
            for (uint32_t k = 0; k < dfLink_DataLen[rec] && k < s; k++) key[k] = dfLinkData(rec)[k];
            keys.push_back(key);
        }
        return keys;
    }
    /* The keys of the signature positions given (from 1), by the whole-signature generator. */
    static std::set<std::vector<uint8_t>> positionKeys(const std::vector<uint16_t> &positions)
    {
        bool firstFamily = dbgPartFamilyType(dbPart) == 7;
        dfFreeAllLinks();
        dfFreeAllMiscs();
        if (firstFamily) dfGenLegacySigBitsAll();
        else dfGenSilSigAllOnesData();
        std::vector<std::vector<uint8_t>> keys = recordKeys();
        dfFreeAllLinks();
        dfFreeAllMiscs();
        std::set<std::vector<uint8_t>> out;
        for (uint16_t p : positions)
            if (p >= 1 && p <= keys.size()) out.insert(keys[p - 1]);
        return out;
    }
    /* A device's factory keys in the socket (from 1) of programmer index. */
    void setFactory(uint32_t index, uint8_t socket, const std::set<std::vector<uint8_t>> &keys)
    {
        gsProgrammer o = gsGetProgrammer(sim, index);
        if (o.socketFactory.size() < o.sockets) o.socketFactory.resize(o.sockets);
        o.socketFactory[socket - 1] = keys;
        gsSetOutcomes(sim, index, o);
    }
    /* Command names of the trace, in order. */
    std::vector<std::string> commands(void)
    {
        std::vector<std::string> out;
        for (const gsTraceEntry &e : gsTrace(sim))
            if (e.fromHost && !e.what.empty()) out.push_back(e.what);
        return out;
    }
    size_t countOf(const std::string &what)
    {
        size_t n = 0;
        for (const std::string &c : commands()) n += c == what;
        return n;
    }

private:
    bool legacy_ = false;
};

#endif /* TESTS_DF_SIGGANGFIXTURE_H */
