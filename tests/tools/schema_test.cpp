/*
** schema_test.cpp -- the record schema reader: field derivation, the header
** block, faults in small schemas, and the checker's comparisons.
*/
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "buildpaths.h"
#include "schema/ddschema.h"
#include "toyschema.h"

using namespace ddschema;

namespace {

// Joins the field names in their stored order, so one string comparison checks names, number and
// order together.
std::string names(const Class &c)
{
    std::string out;
    for (const Field &f : c.fields)
        out += (out.empty() ? "" : " ") + f.name;
    return out;
}

// A missing class is recorded as a failure and the first class stands in, so the test goes on;
// with no classes at all, at() throws. The reference points into s.classes and must not be used
// after s is parsed again.
const Class &cls(const Schema &s, const std::string &name)
{
    int i = s.findClass(name);
    EXPECT_GE(i, 0) << name;
    return s.classes.at(static_cast<size_t>(i < 0 ? 0 : i));
}

/* The toy schema with room to spare in its block. */
const std::string good = toySchema(128);

TEST(SchemaDerive, FieldsPoolsAndOrderFollowTheCompilerRules)
{
    Schema s;
    std::vector<std::string> errors;
    // The message looks at errors[0] only when there is one, as a parse could fail without a
    // message.
    ASSERT_TRUE(parseSchemaText(good, "toy.schema", s, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_EQ(s.module, "Toy");
    EXPECT_EQ(s.prefix, "ty");
    EXPECT_EQ(s.stamp, 0x1234u);
    ASSERT_EQ(s.classes.size(), 4u);

    /* Made: list fields, props, owner ends; registered in reverse. */
    EXPECT_EQ(names(cls(s, "Box")), "sSlotItem_ fxSlotItem_ fSpareItem lItem fItem NameSym Width nBox_ pBox_");
    /* One owner field for the two unnamed Box relations, one per named role. */
    EXPECT_EQ(names(cls(s, "Item")),
              "nShelfTopItem oUpperShelf oHomeBox nBoxItem oBox Raw Weight nItem_ pItem_");
    EXPECT_EQ(names(cls(s, "Sym")), "sText_ fxText_ nSym_ pSym_");
    EXPECT_EQ(names(cls(s, "Shelf")), "fBox fTopItem");
    // 9 fields in Box, 9 in Item, 4 in Sym and 2 in Shelf make 24.
    EXPECT_EQ(s.fieldCount(), 24u);

    const Class &box = cls(s, "Box");
    ASSERT_EQ(box.pools.size(), 1u);
    // A class keeps indexes into the schema's one pool list, not the pools themselves.
    const Pool &slots = s.pools[static_cast<size_t>(box.pools[0])];
    EXPECT_EQ(slots.name, "SlotItemsArray");
    EXPECT_TRUE(slots.ids);
    // The array holds ids of Item, an id32 class, so an element takes 4 bytes; the char array
    // below takes 1.
    EXPECT_EQ(slots.size, 4);
    EXPECT_EQ(slots.countField, "sSlotItem_");
    const Pool &text = s.pools[static_cast<size_t>(cls(s, "Sym").pools[0])];
    EXPECT_EQ(text.name, "TextsArray");
    EXPECT_FALSE(text.ids);
    EXPECT_EQ(text.size, 1);

    /* Widths, kinds and defaults of a few fields. */
    const Class &item = cls(s, "Item");
    // On an unknown name this records a failure and returns the first field, so the checks after
    // it still run; the class must have at least one field.
    auto field = [](const Class &c, const std::string &n) -> const Field & {
        for (const Field &f : c.fields)
            if (f.name == n)
                return f;
        ADD_FAILURE() << n;
        return c.fields[0];
    };
    // A relation field is as wide as the id it holds: oBox names a Box (id16, 2 bytes), nBoxItem
    // names an Item (id32, 4 bytes).
    EXPECT_EQ(field(item, "oBox").size, 2);
    EXPECT_EQ(field(item, "oBox").kind, FieldKind::Owner);
    EXPECT_EQ(field(item, "nBoxItem").size, 4);
    EXPECT_EQ(field(item, "nBoxItem").kind, FieldKind::Next);
    // Word is declared "0 width 2": the field keeps size 0, and the 2 bytes given for the
    // registration do not show up here.
    EXPECT_EQ(field(item, "Raw").size, 0);
    EXPECT_EQ(field(item, "Raw").dflt, DefaultKind::Unset);
    // The default is kept as the text of the schema, not as a converted number.
    EXPECT_EQ(field(item, "Weight").dfltText, "1.5");
    EXPECT_EQ(field(box, "lItem").kind, FieldKind::Last);
    EXPECT_EQ(field(box, "NameSym").size, 4);
    EXPECT_EQ(field(box, "NameSym").dflt, DefaultKind::None);
    // Item states its own size 7 but no growth, so the 25 comes from the module's default line;
    // Box states neither and gets 10.
    EXPECT_EQ(item.initialSize, 7);
    EXPECT_EQ(item.growth, 25);
    EXPECT_EQ(box.initialSize, 10);

    // Owner relations stand in the order of the has lines, so index 0 is "has many Item tail
    // cascade".
    const Rel &tailRel = s.rels[static_cast<size_t>(box.ownerRels[0])];
    EXPECT_TRUE(tailRel.tail);
    EXPECT_TRUE(tailRel.cascade);
    EXPECT_EQ(tailRel.type, RelType::Many);
}

TEST(SchemaDerive, PoolsRegisterInReverseAndCreateArgumentsFollowMaking)
{
    Schema s;
    std::vector<std::string> errors;
    ASSERT_TRUE(parseSchemaText("module M prefix m stamp 1\nclass D id32 nolist\n  create a b\n"
                                "  prop P char array\n  prop Q double array\n",
                                "m.schema", s, errors));
    const Class &d = s.classes[0];
    ASSERT_EQ(d.pools.size(), 2u);
    // pools is in registration order and poolsMade in declaration order: P is declared first, so Q
    // registers first.
    EXPECT_EQ(s.pools[static_cast<size_t>(d.pools[0])].name, "QsArray");
    EXPECT_EQ(s.pools[static_cast<size_t>(d.poolsMade[0])].name, "PsArray");
    EXPECT_EQ(s.pools[static_cast<size_t>(d.pools[0])].size, 8);
    // The class is nolist, so no next and previous fields follow the array fields.
    EXPECT_EQ(names(d), "sQ_ fxQ_ sP_ fxP_");
    // Arguments without a named array count the pools in declaration order, so a counts P and b
    // counts Q.
    EXPECT_EQ(d.createPools, d.poolsMade);
    /* arguments that name their value arrays count those, in the order they stand */
    ASSERT_TRUE(parseSchemaText("module M prefix m stamp 1\nverbs long plural\nclass D id32\n  create q:Q p:P\n"
                                "  prop P char array\n  prop Q double array\n",
                                "m.schema", s, errors));
    // The second parse filled s anew, so the class is fetched again; d must not be used from here
    // on.
    const Class &e = s.classes[0];
    ASSERT_EQ(e.createPools.size(), 2u);
    // The arguments name q:Q before p:P, so Q comes first although P is declared first.
    EXPECT_EQ(s.pools[static_cast<size_t>(e.createPools[0])].name, "QsArray");
    EXPECT_EQ(s.pools[static_cast<size_t>(e.createPools[1])].name, "PsArray");
    EXPECT_TRUE(s.longVerbs && s.pluralFreeAll);
}

TEST(SchemaBlock, EntriesPadHeadsAndAddPoolWords)
{
    Schema s;
    std::vector<std::string> errors;
    ASSERT_TRUE(parseSchemaText(good, "toy.schema", s, errors));
    std::vector<BlockEntry> e;
    // Fills e with one entry per class, in the order the schema declares them, and returns the
    // bytes the whole block needs.
    int total = blockLayout(s, e);
    ASSERT_EQ(e.size(), 4u);
    /* Box: 3 x 2 bytes padded to 8, Used, Allocated, one pool. */
    EXPECT_EQ(e[0].offset, 12);
    // 8 for the padded heads, 4 + 4 for the two counts and 8 for the pool's two words give 24, so
    // the next entry starts at 12 + 24 = 36.
    EXPECT_EQ(e[0].size, 24);
    EXPECT_EQ(e[0].headBits, 16);
    /* Sym: 3 x 4 bytes, Used, Allocated, one pool. */
    EXPECT_EQ(e[1].offset, 36);
    // 12 + 4 + 4 + 8 = 28, and 36 + 28 = 64 is where Item starts.
    EXPECT_EQ(e[1].size, 28);
    /* Item: 3 x 4 bytes, Used, Allocated. */
    EXPECT_EQ(e[2].offset, 64);
    // Without a pool it is 12 + 4 + 4 = 20, which puts Shelf at 84.
    EXPECT_EQ(e[2].size, 20);
    /* Shelf: no lists. */
    EXPECT_EQ(e[3].offset, 84);
    // Only the two counts remain, 4 + 4 bytes; a head width of 0 marks the class as having no
    // heads.
    EXPECT_EQ(e[3].size, 8);
    EXPECT_EQ(e[3].headBits, 0);
    // The schema declares block 128, so the result is the space needed, not the space declared. 84
    // + 8 = 92 is also the size with which the generator's test fills its block exactly.
    EXPECT_EQ(total, 92);
}

/* A module that adds fields to another module's classes. */
TEST(SchemaDerive, ExtensionClassesAddFieldsWithoutListsOrHeads)
{
    Schema s;
    std::vector<std::string> errors;
    ASSERT_TRUE(parseSchemaText("module Rt prefix rt stamp 7 block 32\n"
                                "enum Side Left=1 Right=2\n"
                                "extern Chan id16 from Main\n"
                                "class Net id32 extends Main\n"
                                "  prop Side Side\n"
                                "  ref Chan ownerrole Home\n"
                                "  has many Tap\n"
                                "class Tap id16 parallel\n"
                                "  in Net\n",
                                "rt.schema", s, errors))
        << (errors.empty() ? "" : errors[0]);
    // The extern class Chan serves relations only and is not counted.
    EXPECT_EQ(s.classCount(), 2u);
    // Net extends a class of Main, so it gets no nNet_ and pNet_ fields, while Tap, declared here,
    // has its own pair.
    EXPECT_EQ(names(cls(s, "Net")), "fTap oHomeChan Side");
    EXPECT_EQ(names(cls(s, "Tap")), "nNetTap oNet nTap_ pTap_");
    // oHomeChan holds a Chan id, 2 bytes by the width on the extern line; the enum field after it
    // takes 4.
    EXPECT_EQ(cls(s, "Net").fields[1].size, 2);
    EXPECT_EQ(cls(s, "Net").fields[2].size, 4);
    ASSERT_EQ(s.enums.size(), 1u);
    EXPECT_EQ(s.enums[0].items[1].value, 2);
    std::vector<BlockEntry> e;
    /* Net binds Allocated only; Tap has heads, Used and Allocated. */
    EXPECT_EQ(blockLayout(s, e), 32);
    ASSERT_EQ(e.size(), 2u);
    // One word for Net moves Tap to 12 + 4 = 16; Tap's 8 + 4 + 4 bytes then end the block at 32.
    EXPECT_EQ(e[0].size, 4);
    EXPECT_EQ(e[1].offset, 16);

    /* Modules made of extensions keep 12 bytes and one word per class, plus
       the two words of each pool (a clock router's four extensions: 28). */
    struct Shape {
        const char *classes;
        int block;
    };
    // Four classes: 12 + 4 x 4 = 28. Two: 12 + 2 x 4 = 20. One with a value array: 12 + 4 + 8 =
    // 24.
    const Shape shapes[] = {
        {"class Bank id32 extends Main\nclass CNDesc id16 extends Main\nclass Net id32 extends Main\n"
         "class Link id32 extends Main\n",
         28},
        {"class Net id32 extends Main\nclass Cell id16 extends Main\n", 20},
        {"class Net id32 extends Main\n  create n\n  prop Tag char array\n", 24},
    };
    for (const Shape &sh : shapes) {
        SCOPED_TRACE(sh.classes);
        // s and e are used again for each shape, so the sizes come out right only if parsing and
        // layout start afresh on what they are given.
        ASSERT_TRUE(parseSchemaText(std::string("module X prefix x stamp 1\n") + sh.classes, "x.schema", s, errors));
        EXPECT_EQ(blockLayout(s, e), sh.block);
    }

    // A ref to Chan was accepted above, but owning Chans is refused: the list would need member
    // fields in a class that belongs to another module.
    EXPECT_FALSE(parseSchemaText("module Rt prefix rt stamp 7\nextern Chan id16 from Main\n"
                                 "class Net id32 extends Main\n  has many Chan\n",
                                 "rt.schema", s, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("rt.schema:4: class Net: relation to Chan of module Main"), std::string::npos)
        << errors.back();
}

// One schema with a fault; message is a part of the text expected, so it may leave out the file
// and line.
struct BadCase {
    const char *what;
    const char *body; /* after the module line */
    const char *message;
};

TEST(SchemaFaults, MessagesNameFileLineAndClass)
{
    const BadCase cases[] = {
        {"unknown type", "class A id16\n  prop X u24\n", "m.schema:3: class A: property X: unknown type \"u24\""},
        {"relation to a missing class", "class A id16\n  has many Nope\n",
         "m.schema:3: class A: relation to unknown class \"Nope\""},
        {"member end of a missing class", "class A id16\n  in Nope\n",
         "m.schema:3: class A: relation to unknown class \"Nope\""},
        {"duplicate field", "class A id16\n  prop X u8\n  prop X u16\n", "m.schema:4: class A: duplicate field X"},
        {"field clash of relation and prop", "class A id16\n  prop fB u8\n  has one B\nclass B id16\n",
         "class A: duplicate field fB"},
        {"duplicate class", "class A id16\nclass A id32\n", "m.schema:3: class A: declared twice"},
        {"bad id width", "class A id12\n", "m.schema:2: class A: id width must be id8, id16 or id32"},
        {"in without relation", "class A id16\nclass B id16\n  in A role R\n",
         "m.schema:4: class B: no relation from A to B with role R"},
        {"member fields without in", "class A id16\n  has many B\nclass B id16\n",
         "m.schema:3: class A: relation to B makes fields in B but has no \"in A\" there"},
        {"member placed twice", "class A id16\n  has many B\nclass B id16\n  in A\n  in A\n",
         "m.schema:6: class B: relation from A placed twice (line 5)"},
        {"tail on has one", "class A id16\n  has one B tail dir down\nclass B id16\n",
         "m.schema:3: class A: tail needs a has many relation"},
        {"cascade on dir up", "class A id16\n  has one B dir up cascade\nclass B id16\n",
         "class A: cascade needs the owner to reach its members"},
        {"create without pool counts", "class A id16\n  prop T char array\n",
         "m.schema:2: class A: create takes one count per pool: 1 pool(s), 0 argument(s)"},
        {"none on a float", "class A id16\n  prop F float = none\n", "class A: property F: none needs"},
        {"default out of range", "class A id16\n  prop F u8 = 256\n", "m.schema:3: class A: property F: default 256 does not fit u8"},
        {"negative default of an unsigned", "class A id16\n  prop F u16 = -1\n", "property F: default -1 does not fit u16"},
        {"statement outside a class", "prop X u8\n", "m.schema:2: \"prop\" outside a class"},
        {"unknown statement", "class A id16\n  field X u8\n", "m.schema:3: class A: unknown statement \"field\""},
        {"registration width of a sized typedef", "typedef W 2 width 4\n",
         "m.schema:2: typedef W: \"width <bytes>\" (1, 2, 4 or 8) follows width 0 only"},
        {"registration width not a width", "typedef W 0 width 3\n", "typedef W: \"width <bytes>\""},
        {"handget on a value array", "class A id16\n  create n\n  prop T char array handget\n",
         "m.schema:4: class A: property T: handget needs a plain value"},
        {"uses without prefix", "uses Main\n", "m.schema:2: uses needs <Module> prefix <p>"},
        {"create naming a missing array", "class A id16\n  create n:U\n  prop T char array\n",
         "m.schema:3: class A: create argument n names no value array \"U\" of the class"},
        {"create naming some arrays", "class A id16\n  create n:T m\n  prop T char array\n  prop U char array\n",
         "m.schema:3: class A: create names the value array of every argument or of none"},
        {"create counting a pool twice", "class A id16\n  create n:T m:T\n  prop T char array\n  prop U char array\n",
         "m.schema:3: class A: create arguments n and m count the same pool"},
        {"verbs of another kind", "verbs short plural\n", "m.schema:2: verbs needs long, long plural, short, store or store nextfirst"},
        {"uses twice", "uses Main prefix db\nuses Main prefix dc\n", "m.schema:3: uses Main twice (line 2)"},
    };
    for (const BadCase &c : cases) {
        // Fresh for each case, so a message left by an earlier case cannot satisfy this one.
        Schema s;
        std::vector<std::string> errors;
        std::string text = std::string("module M prefix m stamp 1\n") + c.body;
        EXPECT_FALSE(parseSchemaText(text, "m.schema", s, errors)) << c.what;
        bool found = false;
        // One fault may bring further messages, so the expected one may stand anywhere in the
        // list.
        for (const std::string &e : errors)
            found = found || e.find(c.message) != std::string::npos;
        EXPECT_TRUE(found) << c.what << ": got " << (errors.empty() ? "no message" : errors[0]);
    }
    // These two faults concern the module line itself, which the loop above always supplies, so
    // they are parsed apart.
    Schema s;
    std::vector<std::string> errors;
    EXPECT_FALSE(parseSchemaText("class A id16\n", "m.schema", s, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "m.schema:1: the file must start with a module statement");
    // Emptied so that errors[0] below can only come from the second parse.
    errors.clear();
    EXPECT_FALSE(parseSchemaText("module M prefix m\n", "m.schema", s, errors));
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0], "m.schema:1: module M has no stamp");
}

/* Runs the checker on the Main schema with its output captured. */
int runCheck(const std::string &args, std::string &out)
{
    // The joined error stream lets the tests find the checker's messages whichever stream they are
    // written to.
    std::string cmd = std::string(SCHEMACHECK_PATH) + " " + MAIN_SCHEMA + " " + args + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return -1;
    char buf[512];
    // Cleared so that one string can serve several runs; if the checker cannot be started, the old
    // text stays and -1 is returned.
    out.clear();
    while (fgets(buf, sizeof buf, p))
        out += buf;
    int st = pclose(p);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(SchemaCheck, ReportsWrongCountsOffsetsAndNames)
{
    std::string out;
    // The checker is expected to exit with 1 when a comparison fails, which keeps a plain mismatch
    // apart from the -1 of a run that broke off.
    EXPECT_EQ(runCheck("--expect-classes 110 --expect-pools 10", out), 1);
    EXPECT_NE(out.find("module Main: 111 classes, expected 110"), std::string::npos) << out;

    std::string offsets = testing::TempDir() + "offsets.txt";
    {
        // The inner block closes the stream, so the list is complete on disk before the checker
        // opens it.
        std::ofstream f(offsets);
        // Each line holds class, offset, head bits and pools. Bank takes 20 bytes from 12 and
        // String, with a pool, 28 from 32, so Vect belongs at 60 and the 64 is wrong. The list
        // also stops without its end line, which is reported too.
        f << "Bank 12 32\nString 32 32 ValsArray\nVect 64 16 ScansArray\n";
    }
    EXPECT_EQ(runCheck("--block-offsets " + offsets, out), 1);
    EXPECT_NE(out.find("class Vect: entry at 60, expected 64"), std::string::npos) << out;
    EXPECT_NE(out.find("no end line"), std::string::npos) << out;

    std::string fieldNames = testing::TempDir() + "names.txt";
    {
        std::ofstream f(fieldNames);
        // "ConstVal:2" gives a name and a width, "Statement" a name only. The first has a wrong
        // width, the second a wrong name, and fields are counted from 1 in the messages.
        f << "ConstraintTable: ConstVal:2 Statement\n";
    }
    EXPECT_EQ(runCheck("--field-names " + fieldNames, out), 1);
    EXPECT_NE(out.find("class ConstraintTable: field ConstVal has 4 bytes, expected 2"), std::string::npos) << out;
    EXPECT_NE(out.find("class ConstraintTable: field 2 is ConstString, expected Statement"), std::string::npos)
        << out;
    // Leaving classes out of the list is a mismatch as well, reported besides the two field
    // faults.
    EXPECT_NE(out.find("lists 1 classes, the schema has 111"), std::string::npos) << out;
}

} // namespace
