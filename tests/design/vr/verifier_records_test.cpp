/*
** verifier_records_test.cpp -- module Verifier: its life and registration,
** the owner lists between its classes and the chip database's, destroys
** that leave members orphaned, the name pools and the binary image.
*/
#include "vrfixture.h"

#include <filesystem>

#include "dd/dddbm.h"

namespace {

// Every test gets a running chip database with an empty Verifier instance on top of it. The base
// class's TearDown stops the records first and the database after them, so a test need not stop
// either itself.
class VerifierRecords : public VrFixture {
protected:
    void SetUp() override
    {
        VrFixture::SetUp();
        // A failed assertion in the base SetUp returns only from that function, so without this
        // check the records would be started on a database that did not start.
        if (HasFatalFailure()) return;
        vrStartRecords();
    }
};

} // namespace

TEST_F(VerifierRecords, StateBlockStartsFromItsImageAndAnotherStampIsRefused)
{
    const uint32_t *words = reinterpret_cast<const uint32_t *>(&vrVerifierBlock);
    EXPECT_EQ(words[0], 0x0FF00FF0u);
    EXPECT_EQ(words[1], 0x67F68DD2u);
    EXPECT_TRUE(vrStarted());
    for (int w : {4, 5, 6, 9, 10, 11, 17, 18, 19, 23, 24, 25, 30, 31, 32}) EXPECT_EQ(words[w], 0xFFFFFFFFu) << w;
    uint32_t tool = vrVerifierTool;
    ASSERT_LT(tool, dbmRoot_.ToolsUsed);
    uint32_t stamp = dbmRoot_.Tools[tool].Signature;
    // Flipping the lowest bit gives a stamp that is sure to differ from the registered one,
    // whatever its value.
    dbmRoot_.Tools[tool].Signature = stamp ^ 1;
    EXPECT_UT_ERROR(vrInitRecords(), "Initialization of vr failed - version mismatch");
    // The stamp has to be restored before the next call. That call then finds the module's
    // existing entry and returns the same tool index.
    dbmRoot_.Tools[tool].Signature = stamp;
    EXPECT_EQ(vrInitRecords(), tool);
}

TEST_F(VerifierRecords, StartingTwiceLeavesOneEmptyInstance)
{
    // These records give the restart below something to discard.
    vrNewGroup();
    vrNewRoot();
    vrNewDriveGate();
    vrNewSdChan(4);
    vrNewSdPort(2);
    vrStartRecords();
    vrStartRecords();
    EXPECT_TRUE(vrStarted());
    EXPECT_EQ(vrVerifierBlock.GroupUsed, 0u);
    EXPECT_EQ(vrVerifierBlock.DriveGateUsed, 0u);
    EXPECT_EQ(vrVerifierBlock.SdChanUsed, 0u);
    EXPECT_EQ(vrVerifierBlock.SdPortFirst, vr0SdPort);
    // Index 0 for the first record of each class shows that numbering begins anew and does not go
    // on after the records made before the restart.
    EXPECT_EQ(vrNewGroup(), 0u);
    EXPECT_EQ(vrNewRoot(), 0u);
    EXPECT_EQ(vrNewDriveGate(), 0u);
    // TearDown stops the records once more after this, so a second stop has to be harmless.
    vrStopRecords();
    EXPECT_FALSE(vrStarted());
    EXPECT_EQ(vrVerifierBlock.GroupAllocated, 0u);
}

TEST_F(VerifierRecords, DestroyedNetLeavesItsDriveGatesAliveWithoutOwner)
{
    vrInitNetFields();
    uint32_t n = vrBuildNet("n");
    uint32_t a = vrNewDriveGate(), b = vrNewDriveGate();
    vrAttachNetDriveGate(n, a);
    vrAttachNetDriveGate(n, b);
    // Attaching puts the new member at the head: after a and then b the list reads b, a.
    EXPECT_EQ(vrfNetDriveGate(n), b);
    EXPECT_EQ(vrnNetDriveGate(b), a);
    vrDestroyNet(n);
    for (uint32_t dg : {a, b}) {
        EXPECT_TRUE(vrtDriveGateExists(dg));
        EXPECT_EQ(vroNetDriveGate(dg), db0Net) << dg;
    }
    /* a DriveGate destroyed while on its net leaves the list */
    uint32_t m = vrBuildNet("m");
    uint32_t c = vrNewDriveGate(), d = vrNewDriveGate();
    vrAttachNetDriveGate(m, c);
    vrAttachNetDriveGate(m, d);
    // The list reads d, c here, so this removes the head; c must become first and still end the
    // list.
    vrDestroyDriveGate(d);
    EXPECT_EQ(vrfNetDriveGate(m), c);
    EXPECT_EQ(vrnNetDriveGate(c), vr0DriveGate);
}

TEST_F(VerifierRecords, GroupsAndRootListsPushAtTheHeadAndDestroyOrphans)
{
    vrInitGateFields();
    vrInitCellFields();
    uint16_t g1 = dbcGate(), g2 = dbcGate(), g3 = dbcGate();
    vrInitGateFields();
    uint32_t grp = vrNewGroup();
    for (uint16_t g : {g1, g2, g3}) vrAttachGroupGate(grp, g);
    EXPECT_EQ(vrfGroupGate(grp), g3);
    EXPECT_EQ(vrnGroupGate(g3), g2);
    EXPECT_EQ(vrnGroupGate(g2), g1);
    // g2 is the middle of g3, g2, g1, so the detach has to join g3 to g1 and clear the owner of
    // g2.
    vrDetachGroupGate(grp, g2);
    EXPECT_EQ(vrnGroupGate(g3), g1);
    EXPECT_EQ(vroGroupGate(g2), vr0Group);
    vrDestroyGroup(grp);
    EXPECT_EQ(vroGroupGate(g1), vr0Group);
    EXPECT_EQ(vroGroupGate(g3), vr0Group);

    uint32_t root = vrNewRoot();
    vrAttachRootHidriveGate(root, g1);
    vrAttachRootHidriveGate(root, g2);
    EXPECT_EQ(vrfRootHidriveGate(root), g2);
    EXPECT_EQ(vrnRootHidriveGate(g2), g1);
    vrDetachRootHidriveGate(root, g2);
    EXPECT_EQ(vrfRootHidriveGate(root), g1);
}

TEST_F(VerifierRecords, NamePoolsReserveTheLengthAndCompactFreedNames)
{
    uint32_t empty = vrNewSdChan(0);
    EXPECT_EQ(vrgSdChansName_(empty), 0u);
    EXPECT_EQ(vrgSdChanfxName_(empty), vrVerifierBlock.SdChanNamesUsed);
    uint32_t a = vrNewSdChan(3), b = vrNewSdChan(3);
    // The names lie one after the other in a shared pool: a takes elements 0 to 2 and b takes 3 to
    // 5, which makes 6 used.
    for (uint32_t i = 0; i < 3; i++) {
        vrsSdChanName(a, i, "abc"[i]);
        vrsSdChanName(b, i, "xyz"[i]);
    }
    EXPECT_EQ(vrVerifierBlock.SdChanNamesUsed, 6u);
    vrDestroySdChan(a);
    /* a request that does not fit moves b's name down first */
    uint32_t big = vrAllocSdChanNames(vrVerifierBlock.SdChanNamesAllocated);
    // Once a's three elements are reclaimed, b fills 0 to 2 and the new block starts at 3. The
    // start index kept for b must change from 3 to 0 along with its text, or the name would be
    // read from the wrong place.
    EXPECT_EQ(big, 3u);
    EXPECT_EQ(vrgSdChanfxName_(b), 0u);
    std::string name;
    for (uint32_t i = 0; i < 3; i++) name += vrgSdChanName(b, i);
    EXPECT_EQ(name, "xyz");
}

TEST_F(VerifierRecords, SavedRecordsLoadBack)
{
    vrInitNetFields();
    uint32_t n = vrBuildNet("clk");
    vrsNetNumOuts(n, 7);
    vrsNetHasNonClk1Port(n, 1);
    uint32_t ch = vrNewSdChan(2);
    vrsSdChanName(ch, 0, 'c');
    vrsSdChanName(ch, 1, '0');
    vrsSdChanIndex(ch, 5);
    uint32_t port = vrNewSdPort(0);
    vrsSdPortNet(port, n);
    // The port now has a link to a Net of Main and an owner within the module, so both kinds must
    // survive the file.
    vrAttachSdChanSdPort(ch, port);
    std::string path = testFolder() + "/vr.rec";
    ASSERT_TRUE(vrSaveRecords(path.c_str()));
    /* by skipping the dictionary part and by reading it: Main, which is not
       read again, keeps its records, so the fields on its Nets come back */
    for (bool withDictionary : {false, true}) {
        SCOPED_TRACE(withDictionary ? "with the dictionary" : "dictionary skipped");
        // Starting again empties the instance, so the channel and port checked below can come only
        // from the file. They are looked up by their old indices, which loading must therefore
        // preserve.
        vrStartRecords();
        vrInitNetFields();
        EXPECT_EQ(vrVerifierBlock.SdChanUsed, 0u);
        ASSERT_TRUE(vrLoadRecords(path.c_str(), withDictionary, false));
        EXPECT_EQ(vrgNetNumOuts(n), 7u);
        EXPECT_EQ(vrgNetHasNonClk1Port(n), 1u);
        EXPECT_EQ(vrgSdChanIndex(ch), 5u);
        EXPECT_EQ(vrgSdChanName(ch, 0), 'c');
        EXPECT_EQ(vrgSdChanName(ch, 1), '0');
        EXPECT_EQ(vrfSdChanSdPort(ch), port);
        EXPECT_EQ(vrgSdPortNet(port), n);
        EXPECT_EQ(vroSdChanSdPort(port), ch);
    }
    std::string missing = testFolder() + "/absent.rec";
    // A file that cannot be opened raises an error; it is not reported through the return value.
    EXPECT_UT_ERROR(vrLoadRecords(missing.c_str(), true, false), "Could not open file " + missing + " for reading");
}
