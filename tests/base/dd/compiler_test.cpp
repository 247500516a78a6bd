/*
** Tests of the schema compiler, the signatures and the consistency checks.
*/
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dd/ddcomp.h"
#include "dd/dddbmls.h"
#include "modelblock.h"
#include "testsupport.h"
#include "toymodel.h"

/* A class's field chain as "name kind size" texts. */
static std::vector<std::string> fieldChain(uint16_t obj)
{
    // Walks from FirstField along NextObjField, so the texts come in chain order, not in the order
    // the fields were made.
    std::vector<std::string> out;
    // The cap of 100 ends the walk if a broken chain runs in a circle; the comparison then fails
    // instead of the test hanging.
    for (uint32_t f = dbmRoot_.Objs[obj].FirstField; f != DBM_NONE && out.size() < 100;
         f = dbmRoot_.Fields[f].NextObjField) {
        const dbmField &d = dbmRoot_.Fields[f];
        // Kind is printed before Size: "lTerm 7 2" is a field of kind 7 whose elements are 2 bytes
        // wide.
        out.push_back(std::string(dbmgIdentName(d.NameIdent)) + " " + std::to_string(d.Kind) + " " +
                      std::to_string(d.Size));
    }
    return out;
}

// Gives a tool's class names in chain order. Class indexes are 16 bits wide, so this chain ends at
// DBM_NONE16 where a field chain ends at DBM_NONE. The same cap of 100 guards against a circle.
static std::vector<std::string> toolChain(uint32_t tool)
{
    std::vector<std::string> out;
    for (uint16_t o = dbmRoot_.Tools[tool].FirstObj; o != DBM_NONE16 && out.size() < 100;
         o = dbmRoot_.Objs[o].NextToolObj)
        out.push_back(dbmgIdentName(dbmRoot_.Objs[o].NameIdent));
    return out;
}

// The result is an index into dbmRoot_.Objs as it stands now, so it has to be taken after the
// dictionary is built or loaded, and taken again once another one replaces it.
static uint16_t regObj(const char *tool, const char *name)
{
    return dbmFindObj(dbmFindTool(tool), name);
}

using Texts = std::vector<std::string>;

// Compiles the toy model of two tools and compares the registry with it piece by piece: chains,
// pools, entities, links back to the model and header.
TEST(Compiler, ToyRegistryHasTheFieldsInChainOrder)
{
    // The compiler reads the model, so the model comes first; m keeps the model's own indexes for
    // the comparisons with ModelLink and ModelObj.
    ToyModel m = toyBuildModel();
    dbmBuildDictionary();
    ASSERT_EQ(dbmRoot_.ToolsUsed, 2u);
    EXPECT_STREQ(dbmgIdentName(dbmRoot_.Tools[0].NameIdent), "Main");
    EXPECT_STREQ(dbmgIdentName(dbmRoot_.Tools[1].NameIdent), "Tester");
    // The compiler stores in the tool record the signature that dbmToolSignature computes from the
    // model; registration later compares a module's stamp with this number.
    EXPECT_EQ(dbmRoot_.Tools[0].Signature, dbmToolSignature(m.mainTool));
    EXPECT_EQ(dbmRoot_.Tools[1].Signature, dbmToolSignature(m.testerTool));
    EXPECT_EQ(toolChain(0), (Texts{"String", "Term", "Net"}));
    EXPECT_EQ(toolChain(1), (Texts{"String", "Net"}));

    uint16_t net = regObj("Main", "Net"), term = regObj("Main", "Term"),
             string = regObj("Main", "String"), tNet = regObj("Tester", "Net"),
             tString = regObj("Tester", "String");
    // A reference is as wide as the ids of the class it points at: lTerm and fTerm take Term's 2
    // bytes, while nNet_ and pNet_ take Net's own 4.
    EXPECT_EQ(fieldChain(net),
              (Texts{"lTerm 7 2", "fTerm 6 2", "Weight 0 2", "nNet_ 9 4", "pNet_ 10 4"}));
    EXPECT_EQ(fieldChain(term),
              (Texts{"nNetTerm 8 2", "oNet 5 4", "Pin 0 1", "nTerm_ 9 2", "pTerm_ 10 2"}));
    EXPECT_EQ(fieldChain(string), (Texts{"sVal_ 2 4", "fxVal_ 1 4"}));
    // Tester's Net extends Main's Net and so gets no nNet_ and pNet_ of its own; the parallel
    // class String below does get its pair.
    EXPECT_EQ(fieldChain(tNet), (Texts{"fString 6 4", "Mark 0 1"}));
    EXPECT_EQ(fieldChain(tString), (Texts{"nNetString 8 4", "oOwnerNet 5 4", "Len 0 4",
                                          "nString_ 9 4", "pString_ 10 4"}));

    /* the pool of the value array, its companion field and links */
    uint32_t pool = dbmFindArray(string, "ValsArray");
    // An assertion that ends the test, because the lines below use the index and DBM_NONE would
    // reach far outside the table.
    ASSERT_NE(pool, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Arrays[pool].Size, 1);
    uint32_t start = dbmFindField(string, "fxVal_");
    // Pool and start field name each other: CountField leads from the pool to fxVal_, and fxVal_'s
    // Array leads back. The size field sVal_ names no pool.
    EXPECT_EQ(dbmRoot_.Arrays[pool].CountField, start);
    EXPECT_EQ(dbmRoot_.Fields[start].Array, pool);
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(string, "sVal_")].Array, DBM_NONE);
    // A field made from a relationship keeps that relationship's model index, which the
    // consistency checks need to learn whether an owner is mandatory; a plain property such as Pin
    // has none.
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(term, "oNet")].ModelLink, m.netTerm);
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(term, "Pin")].ModelLink, DBM_NONE);
    EXPECT_EQ(dbmRoot_.Fields[start].Loaded, 1);
    EXPECT_EQ(dbmRoot_.Fields[start].DictAllocated, 0);

    /* entities: the extension joins Net's, the parallel class String's */
    uint32_t netEntity = dbmRoot_.Objs[net].Entity;
    // Five classes make three entities: Net with its extension, Term, and String with its parallel
    // class.
    EXPECT_EQ(dbmRoot_.EntitysUsed, 3u);
    EXPECT_EQ(dbmRoot_.Objs[tNet].Entity, netEntity);
    EXPECT_EQ(dbmRoot_.Entitys[netEntity].OwnerObj, net);
    EXPECT_EQ(dbmRoot_.Objs[tString].Entity, dbmRoot_.Objs[string].Entity);
    // An extension has no count of its own and is measured by Main's Net; a parallel class shares
    // the entity but counts its own records.
    EXPECT_EQ(dbmCountingObj(tNet), net);
    EXPECT_EQ(dbmCountingObj(tString), tString);
    // Later classes go to the front of the entity's chain, so Tester's Net stands before the Net
    // it extends.
    EXPECT_EQ(dbmRoot_.Entitys[netEntity].FirstObj, tNet);
    EXPECT_EQ(dbmRoot_.Objs[tNet].NextEntityObj, net);

    /* the model and the registry name each other; the marks are left clear */
    for (uint32_t obj : {m.net, m.term, m.string, m.testerNet, m.testerString}) {
        // Goes from the model class to its registry class and back; landing on another class would
        // mean that one of the two links is wrong.
        EXPECT_EQ(dbmRoot_.Objs[ddgObjDBMObj(obj)].ModelObj, obj);
        // The marks live in the drawing's class fields and are used during the compile, so one
        // left set could mislead the next compile.
        EXPECT_EQ(edtgObjMarked(obj), 0);
    }
    EXPECT_EQ(dbmRoot_.Objs[term].InitialSize, 42u);
    EXPECT_EQ(dbmRoot_.Objs[term].GrowthRate, 50);
    EXPECT_EQ(dbmRoot_.Objs[tNet].Tool, 1u);

    /* the header */
    EXPECT_EQ(dbmRoot_.Header.Magic, DBM_MAGIC);
    // The header's signature covers the whole dictionary, not one tool.
    EXPECT_EQ(dbmRoot_.Header.Signature, dbmDictionarySignature());
    EXPECT_EQ(dbmRoot_.Header.Objs, 5);
    // The length of the blocks is the size of the model block plus that of the drawing block,
    // which follow the tables in a dictionary file.
    EXPECT_EQ(dbmRoot_.Header.BlocksLength, ddFileSize(UT_NO_FILE) + edtFileSize(UT_NO_FILE));
}

// Builds six relationships among four classes, differing in type, direction and role names, and
// reads from the chains which fields each one produced.
TEST(Compiler, RelationshipFieldsFollowTypeDirectionAndRoles)
{
    uint32_t sheet = ddCreateModel();
    auto cls = [&](const char *name) { return toyClass(ddMainTool, sheet, name, 1, 0, 0, 0); };
    uint32_t a = cls("A"), b = cls("B"), c = cls("C"), d = cls("D");
    // Makes one relationship and then sets its type and direction. The child role is set only when
    // given, so nullptr leaves the relationship without one.
    auto rel = [&](uint32_t parent, uint32_t child, uint32_t type, uint32_t dir,
                   const char *parentRole, const char *childRole) {
        uint32_t r = toyRel(ddMainTool, sheet, parent, child, parentRole);
        ddsRelType(r, type);
        ddsRelDir(r, dir);
        if (childRole) ddsReloChildSym(r, ddGetSym(childRole));
        return r;
    };
    rel(a, b, 1, 0, nullptr, nullptr);   /* unnamed owner: oA once */
    rel(a, b, 1, 0, nullptr, "Other");   /* ... not a second time */
    rel(a, b, 2, 0, "Alt", "Spare");     /* named owner: oAltA; has-a: no next */
    rel(c, b, 1, 1, nullptr, nullptr);   /* followed to the children: no owner field */
    rel(d, b, 1, 2, nullptr, nullptr);   /* followed to the parent: owner only */
    rel(a, c, 3, 0, nullptr, "Slot");    /* an array of children */
    // The type is made before the property that names it, and its name has to arrive in the
    // TypeIdent of the field Delay.
    uint32_t type = ddCreateType();
    ddsTypeSym(type, ddGetSym("Time"));
    ddAppendObjProp(d, ddCreateProp("Delay", 11, 0, "Time", DD_NONE, ddMainTool));
    dbmBuildDictionary();

    uint16_t ra = regObj("Main", "A"), rb = regObj("Main", "B"), rc = regObj("Main", "C"),
             rd = regObj("Main", "D");
    // Fields are added at the front, so the chain reads backwards: oA came first, then nAB,
    // nAOtherB, oAltA, nCB and last oD. The third relationship gave B the owner oAltA but no next
    // field.
    EXPECT_EQ(fieldChain(rb), (Texts{"oD 5 4", "nCB 8 4", "oAltA 5 4", "nAOtherB 8 4", "nAB 8 4",
                                     "oA 5 4"}));
    // The array relationship gives the parent a start and a size field, fxSlotC_ and sSlotC_, in
    // place of a first-member field.
    EXPECT_EQ(fieldChain(ra), (Texts{"sSlotC_ 12 4", "fxSlotC_ 11 4", "fSpareB 6 4", "fOtherB 6 4",
                                     "fB 6 4"}));
    // C's oA was added before its fB although the relationship with B is the older one: a class
    // gets its fields as a child before those as a parent.
    EXPECT_EQ(fieldChain(rc), (Texts{"fB 6 4", "oA 5 4"}));
    // The relationship of D and B is followed to the parent only, so D gets no field for it and
    // keeps just its property.
    EXPECT_EQ(fieldChain(rd), (Texts{"Delay 0 0"}));
    uint32_t pool = dbmFindArray(ra, "SlotCsArray");
    ASSERT_NE(pool, DBM_NONE);
    // For an array of children the pool names the size field; for the value array of the toy model
    // it names the start field.
    EXPECT_EQ(dbmRoot_.Arrays[pool].CountField, dbmFindField(ra, "sSlotC_"));
    EXPECT_EQ(dbmRoot_.Arrays[pool].Size, 4);
    EXPECT_STREQ(dbmgIdentName(dbmRoot_.Fields[dbmFindField(rd, "Delay")].TypeIdent), "Time");
    EXPECT_EQ(dbmRoot_.Fields[dbmFindField(rb, "oA")].TypeIdent, DBM_NONE);
}

// Three models that the compiler has to turn down, each with its own message. The first ends in a
// program exit, the other two raise an error.
TEST(Compiler, IsARelationshipsAndIncompleteModelsAreRefused)
{
    uint32_t sheet = ddCreateModel();
    uint32_t a = toyClass(ddMainTool, sheet, "A", 1, 1, 0, 0);
    uint32_t b = toyClass(ddMainTool, sheet, "B", 1, 1, 0, 0);
    uint32_t r = toyRel(ddMainTool, sheet, a, b, nullptr);
    ddsRelType(r, 0);
    EXPECT_UT_EXIT(dbmBuildDictionary(), "initEntityChildFields: Unsupported relationship type");

    // The type is made valid again first, otherwise the compile would stop at the type and not
    // reach the relationship that has lost its child.
    ddsRelType(r, 1);
    ddRemoveObjParentRel(b, r);
    EXPECT_UT_ERROR(dbmBuildDictionary(), "DBM0800: Relationship 0 has no child class");

    // A new model replaces the one with the broken relationship, so the next compile meets only
    // the class without drawing fields.
    ddCreateModel();
    ddNewObj(); /* a class made past the drawing */
    EXPECT_UT_ERROR(dbmBuildDictionary(),
                    "DBM0802: The model's classes have no drawing fields for the compiler's marks");
}

// Pins the signature arithmetic to small numbers that can be worked by hand, then shows which
// parts of a schema change a tool's signature.
TEST(Signature, MixingAndToolSignatures)
{
    dbmResetSignature();
    EXPECT_EQ(dbmGetSignature(), 0u);
    // The expected numbers fit a mix that XORs the value in, shifts left by one and fills the
    // lowest bit with the inverse of the bit shifted out: 0 with 1 gives 1, shifted 2, plus 1 is
    // 3.
    dbmSignatureMix(1);
    EXPECT_EQ(dbmGetSignature(), 3u);
    dbmResetSignature();
    // The set bit moves to place 16 in this mix and to place 31 after fifteen zeros; the sixteenth
    // zero pushes it out of the 32-bit value.
    dbmSignatureMix(0x8000);
    for (int i = 0; i < 16; i++) dbmSignatureMix(0);
    /* the bit shifted out was 1: the lowest bit stays clear */
    EXPECT_EQ(dbmGetSignature() & 1u, 0u);

    uint32_t sheet = ddCreateModel();
    uint32_t a = toyClass(ddMainTool, sheet, "A", 1, 1, 0, 0);
    EXPECT_EQ(dbmToolSignature(ddMainTool), 0u); /* no relations, no properties */
    uint32_t pin = toyProp(a, ddMainTool, "Pin", 0);
    // Worked through: 0 mixed with 0 is 1, with 0 again 3, and 3 with 1 is 2, shifted 4, plus 1 is
    // 5.
    EXPECT_EQ(dbmToolSignature(ddMainTool), 5u); /* 0, 0, then 1 for the name */
    ddsPropArray(pin, 1);
    // One more mix of 1 goes on from 5: 5 with 1 is 4, shifted 8, plus 1 is 9.
    EXPECT_EQ(dbmToolSignature(ddMainTool), 9u); /* and 1 for the array */

    uint32_t b = toyClass(ddMainTool, sheet, "B", 1, 1, 0, 0);
    uint32_t rel = toyRel(ddMainTool, sheet, a, b, nullptr);
    uint32_t plain = dbmToolSignature(ddMainTool);
    // Each flag is cleared again after its check, so the next one is compared with the same plain
    // signature and not with two flags at once.
    for (auto flag : {ddsRelAddToTail, ddsRelCascDel, ddsRelStrong}) {
        flag(rel, 1);
        EXPECT_NE(dbmToolSignature(ddMainTool), plain);
        flag(rel, 0);
    }
    ddsReloParentSym(rel, ddGetSym("Owner"));
    EXPECT_NE(dbmToolSignature(ddMainTool), plain);

    /* the dictionary's signature runs on over every tool from one reset */
    uint32_t other = ddCreateTool("Other", "ot", "otddr", ".");
    toyProp(toyClass(other, sheet, "C", 1, 1, 0, 0), other, "Len", 2);
    dbmResetSignature();
    // dbmSchemaSignature goes on from the current value without a reset, which makes the
    // dictionary's signature depend on the order of the tools.
    dbmSchemaSignature(ddMainTool);
    dbmSchemaSignature(other);
    EXPECT_EQ(dbmDictionarySignature(), dbmGetSignature());
    EXPECT_NE(dbmDictionarySignature(), dbmToolSignature(ddMainTool) ^ dbmToolSignature(other));
}

/* The toy registry with Main's Net and Term bound to arrays of the test. */
struct BoundToy {
    // One Net and three Terms: valid references are 0 for a Net and 0 to 2 for a Term. The checks
    // read these counts through the registry's Used pointers.
    uint32_t netUsed = 1, termUsed = 3;
    uint16_t fTerm[1] = {0};
    // 0xFFFF is the none of a 2-byte reference, so at the start no Term leads on to another.
    uint16_t nNetTerm[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    uint32_t oNet[3] = {0, 0, 0};
    // The values lie far above both counts; a check that took Pin for a reference would report
    // them.
    uint8_t pin[3] = {200, 201, 202};
    // Storage holds the address of an array pointer, not of the array, hence one pointer variable
    // for each bound array.
    uint16_t *fTermP = fTerm, *nNetTermP = nNetTerm;
    uint32_t *oNetP = oNet;
    uint8_t *pinP = pin;
    uint16_t net = 0, term = 0;
    uint32_t oNetField = 0, fTermField = 0, pinField = 0;

    // Needs a built dictionary. The registry keeps addresses of this object's members afterwards,
    // so the object must stay in place for as long as checks run.
    void bind(const ToyModel &m)
    {
        net = regObj("Main", "Net");
        term = regObj("Main", "Term");
        dbmRoot_.Objs[net].Used = &netUsed;
        dbmRoot_.Objs[term].Used = &termUsed;
        fTermField = dbmFindField(net, "fTerm");
        oNetField = dbmFindField(term, "oNet");
        pinField = dbmFindField(term, "Pin");
        // Four fields are bound here; the others keep a null Storage, which dbmCheckField passes
        // over.
        dbmRoot_.Fields[fTermField].Storage = (void **)&fTermP;
        dbmRoot_.Fields[dbmFindField(term, "nNetTerm")].Storage = (void **)&nNetTermP;
        dbmRoot_.Fields[oNetField].Storage = (void **)&oNetP;
        dbmRoot_.Fields[pinField].Storage = (void **)&pinP;
        (void)m;
    }
};

// Takes one reference field through its states: valid, out of range, none, and under a mandatory
// relationship where the owner's list must contain the member as well.
TEST(Check, ReferencesAndMandatoryOwners)
{
    ToyModel m = toyBuildDictionary();
    BoundToy t;
    t.bind(m);
    testClearMessages();
    EXPECT_EQ(dbmCheckField(t.pinField), 0);
    EXPECT_EQ(dbmCheckField(t.oNetField), 0);
    EXPECT_EQ(dbmCheckField(dbmFindField(t.net, "Weight")), 0); /* no array bound */

    // Term 1 names Net 7 although there is one Net. Term 2's none is accepted while the
    // relationship is not mandatory, so one message is expected and not two.
    t.oNet[1] = 7;
    t.oNet[2] = DD_NONE;
    EXPECT_NE(dbmCheckField(t.oNetField), 0);
    ASSERT_EQ(testMessages().size(), 1u);
    EXPECT_EQ(testMessages()[0].text,
              "Field oNet of Main-Term is pointing to an invalid instance 7 of obj Main-Net");
    EXPECT_EQ(testMessages()[0].type, utMessageWarning);

    /* a mandatory relationship: each member's owner exists and lists it */
    ddsRelMandatory(m.netTerm, 1);
    // Term 1 has a valid owner again, but Net 0's list runs from Term 0 straight to its end. Term
    // 2 still has no owner, which now counts as a fault.
    t.oNet[1] = 0;
    testClearMessages();
    EXPECT_NE(dbmCheckField(t.oNetField), 0);
    Texts texts;
    for (const TestMessage &msg : testMessages()) texts.push_back(msg.text);
    EXPECT_EQ(texts,
              (Texts{"Parent Main-Net instance 0 does not contain child Main-Term instance 1",
                     "Parent Main-Net instance 4294967295 does not exist for child Main-Term "
                     "instance 2"}));
    // Links Net 0's list as Term 0, 1, 2 and gives Term 2 its owner, so owner fields and list
    // agree.
    t.nNetTerm[0] = 1;
    t.oNet[2] = 0;
    t.nNetTerm[1] = 2;
    testClearMessages();
    EXPECT_EQ(dbmCheckField(t.oNetField), 0);
    EXPECT_TRUE(testMessages().empty());

    t.fTerm[0] = 9;
    EXPECT_NE(dbmCheckField(t.fTermField), 0);
    EXPECT_EQ(testLastMessage(),
              "Field fTerm of Main-Net is pointing to an invalid instance 9 of obj Main-Term");
    // An empty list is no fault: the 2-byte none passes where 9 was refused.
    t.fTerm[0] = 0xFFFF;
    EXPECT_EQ(dbmCheckField(t.fTermField), 0);
}

// The flag decides whether a check goes on after a faulty field. Two fields of Term are spoiled,
// so a full check gives two messages and a stopping one gives one.
TEST(Check, ClassChecksStopAtTheFirstFaultWhenAsked)
{
    ToyModel m = toyBuildDictionary();
    BoundToy t;
    t.bind(m);
    t.oNet[0] = 5;
    t.nNetTerm[2] = 40;
    testClearMessages();
    EXPECT_NE(dbmCheckObjLoadedFields(t.term, false), 0);
    EXPECT_EQ(testMessages().size(), 2u);
    testClearMessages();
    EXPECT_NE(dbmCheckObjLoadedFields(t.term, true), 0);
    EXPECT_EQ(testMessages().size(), 1u); /* nNetTerm comes first in the chain */
    EXPECT_NE(testLastMessage().find("Field nNetTerm"), std::string::npos);
    testClearMessages();
    EXPECT_NE(dbmCheckObjAllFields(t.term, false), 0);
    EXPECT_EQ(testMessages().size(), 2u);
}

TEST(Check, InstanceValuesAndBadKinds)
{
    // Values are read with the lowest byte first, so two bytes 0x78 0x56 make 0x5678; a width of 3
    // raises an error.
    const uint8_t bytes[4] = {0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(dbmgInstVal(bytes, 1), 0x78u);
    EXPECT_EQ(dbmgInstVal(bytes, 2), 0x5678u);
    EXPECT_EQ(dbmgInstVal(bytes, 4), 0x12345678u);
    EXPECT_UT_ERROR(dbmgInstVal(bytes, 3), "DBM0201: Unsupported type for dbmgInstVal");

    ToyModel m = toyBuildDictionary();
    BoundToy t;
    t.bind(m);
    // The kind is spoiled directly in the table, as the loader refuses a file with kind 13. The
    // check ends the program here and does not raise an error.
    dbmRoot_.Fields[t.pinField].Kind = 13;
    EXPECT_UT_EXIT(dbmCheckField(t.pinField), "dbmCheckField: Bad case");
}

// Saves a compiled dictionary, loads it over the one in memory, and checks that model bytes,
// chains, signatures and entity roles came through.
TEST(Compiler, CompiledToyTravelsInADictionaryFile)
{
    toyBuildDictionary();
    // The model is kept as bytes before the save; a loaded model that saves to the same bytes has
    // lost nothing in the file.
    std::string model = blockSave(true);
    {
        BlockFile f("toy.bin", "wb");
        ASSERT_TRUE(dbmSaveDictionary(f.file));
    }
    {
        BlockFile f("toy.bin", "rb");
        ASSERT_TRUE(dbmLoadDictionary(f.file, 0));
    }
    // A model that came from a dictionary file is read-only afterwards.
    EXPECT_TRUE(ddModelReadOnly());
    EXPECT_EQ(blockSave(true), model);
    uint16_t term = regObj("Main", "Term");
    EXPECT_EQ(fieldChain(term),
              (Texts{"nNetTerm 8 2", "oNet 5 4", "Pin 0 1", "nTerm_ 9 2", "pTerm_ 10 2"}));
    EXPECT_EQ(dbmRoot_.Tools[dbmFindTool("Tester")].Signature, TOY_TESTER_STAMP);
    EXPECT_EQ(dbmCountingObj(regObj("Tester", "String")), regObj("Tester", "String"));
    EXPECT_EQ(dbmCountingObj(regObj("Tester", "Net")), regObj("Main", "Net"));
}
