/*
** dbmfixture.h -- a toy registered module over a registry filled by hand.
**
** Tool "Toy" (prefix ty, stamp TOY_STAMP) with two classes:
**   Box (16-bit ids, list): Weight (U32), an owner list of Pins appended
**     at the tail (fPin, lPin) and an array relation of Pins under the role
**     Slot (fxSlotPin_, sSlotPin_, pool SlotPinsArray);
**   Pin (32-bit ids, list): oBox, nBoxPin, a value array of U8 Tag
**     (fxTag_, sTag_, pool TagsArray).
** Tool "Ext" (prefix ex, stamp EXT_STAMP) extends Box with Color (U8): its
** class Box joins the entity of Toy's Box.
**
** The registry is built the way the schema compiler builds it: records
** enter their chains at the front, so each chain lists the fields in the
** reverse of their creation.
*/
#ifndef TESTS_DD_DBMFIXTURE_H
#define TESTS_DD_DBMFIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "dd/ddcomp.h"
#include "dd/dddbm.h"
#include "dd/ddedit.h"
#include "dd/ddmodel.h"
#include "dd/ddsite.h"
#include "dd/ddstore.h"

#define TOY_STAMP 0x1234ABCDu
#define EXT_STAMP 0x0BADF00Du

/* The header block of Toy: marker, stamp, flag, then each class's state. */
struct ToyHeader {
    uint32_t marker, stamp;
    uint8_t init, pad[3];
    uint16_t boxFree, boxFirst, boxLast, pad2;
    uint32_t boxUsed, boxAllocated, slotUsed, slotAllocated;
    uint32_t pinFree, pinFirst, pinLast, pinUsed, pinAllocated, tagUsed, tagAllocated;
};
static_assert(sizeof(ToyHeader) == 64);

struct ExtHeader {
    uint32_t marker, stamp;
    uint8_t init, pad[3];
    uint32_t boxAllocated;
};

inline ToyHeader toyHeader;
inline ExtHeader extHeader;

/* Toy's arrays. */
inline uint16_t *tyBox_n, *tyBox_p, *tyPin_oBox;
inline uint32_t *tyBox_Weight, *tyBox_fPin, *tyBox_lPin, *tyBox_fx, *tyBox_s, *tyBoxSlotPins;
inline uint32_t *tyPin_n, *tyPin_p, *tyPin_nBoxPin, *tyPin_fx, *tyPin_s;
inline uint8_t *tyPinTags, *exBox_Color;

enum { BOX_N, BOX_P, BOX_WEIGHT, BOX_FPIN, BOX_LPIN, BOX_FX, BOX_S };
enum { PIN_N, PIN_P, PIN_OBOX, PIN_NBOXPIN, PIN_FX, PIN_S };

inline ddStoreField toyBoxFields[] = {
    {"nBox_", 2, 0, (void **)&tyBox_n, DD_STORE_NONE_DEFAULT},
    {"pBox_", 2, 0, (void **)&tyBox_p, DD_STORE_NONE_DEFAULT},
    {"Weight", 4, 0, (void **)&tyBox_Weight, 0},
    {"fPin", 4, 0, (void **)&tyBox_fPin, DD_STORE_NONE_DEFAULT},
    {"lPin", 4, 0, (void **)&tyBox_lPin, DD_STORE_NONE_DEFAULT},
    {"fxSlotPin_", 4, 0, (void **)&tyBox_fx, 0},
    {"sSlotPin_", 4, 0, (void **)&tyBox_s, 0},
};
inline ddStorePool toyBoxPools[] = {
    {"SlotPin", 4, 1, BOX_FX, BOX_S, (void **)&tyBoxSlotPins, &toyHeader.slotUsed, &toyHeader.slotAllocated},
};
inline ddStoreClass toyBox = {
    .store = "ty", .storeName = "tyRoot_", .name = "Box", .idSize = 2, .hasList = 1, .registered = 1,
    .extension = 0, .freeHead = &toyHeader.boxFree, .first = &toyHeader.boxFirst,
    .last = &toyHeader.boxLast, .used = &toyHeader.boxUsed, .allocated = &toyHeader.boxAllocated,
    .next = BOX_N, .prev = BOX_P, .fields = toyBoxFields, .fieldCount = 7, .pools = toyBoxPools,
    .poolCount = 1, .dbmObj = DBM_NONE16};

inline ddStoreField toyPinFields[] = {
    {"nPin_", 4, 0, (void **)&tyPin_n, DD_STORE_NONE_DEFAULT},
    {"pPin_", 4, 0, (void **)&tyPin_p, DD_STORE_NONE_DEFAULT},
    {"oBox", 2, 0, (void **)&tyPin_oBox, DD_STORE_NONE_DEFAULT},
    {"nBoxPin", 4, 0, (void **)&tyPin_nBoxPin, DD_STORE_NONE_DEFAULT},
    {"fxTag_", 4, 0, (void **)&tyPin_fx, 0},
    {"sTag_", 4, 0, (void **)&tyPin_s, 0},
};
inline ddStorePool toyPinPools[] = {
    {"Tag", 1, 0, PIN_FX, PIN_S, (void **)&tyPinTags, &toyHeader.tagUsed, &toyHeader.tagAllocated},
};
inline ddStoreClass toyPin = {
    .store = "ty", .storeName = "tyRoot_", .name = "Pin", .idSize = 4, .hasList = 1, .registered = 1,
    .extension = 0, .freeHead = &toyHeader.pinFree, .first = &toyHeader.pinFirst,
    .last = &toyHeader.pinLast, .used = &toyHeader.pinUsed, .allocated = &toyHeader.pinAllocated,
    .next = PIN_N, .prev = PIN_P, .fields = toyPinFields, .fieldCount = 6, .pools = toyPinPools,
    .poolCount = 1, .dbmObj = DBM_NONE16};

inline ddStoreRel toyBoxPin = {&toyBox, &toyPin, BOX_FPIN, BOX_LPIN, PIN_NBOXPIN, PIN_OBOX,
                               DD_STORE_NO_FIELD};
inline ddStoreRel toyBoxSlotPin = {&toyBox, &toyPin, DD_STORE_NO_FIELD, DD_STORE_NO_FIELD,
                                   DD_STORE_NO_FIELD, DD_STORE_NO_FIELD, 0};

inline ddStoreField extBoxFields[] = {{"Color", 1, 0, (void **)&exBox_Color, 3}};
inline uint32_t extBoxUsedUnbound;
inline ddStoreClass extBox = {
    .store = "ex", .storeName = "exRoot_", .name = "Box", .idSize = 2, .hasList = 0, .registered = 1,
    .extension = 1, .freeHead = nullptr, .first = nullptr, .last = nullptr,
    .used = &extBoxUsedUnbound, .allocated = &extHeader.boxAllocated, .next = DD_STORE_NO_FIELD,
    .prev = DD_STORE_NO_FIELD, .fields = extBoxFields, .fieldCount = 1, .pools = nullptr,
    .poolCount = 0, .dbmObj = DBM_NONE16};

/* Registry building blocks. */
inline uint32_t fxTool(const char *name, uint32_t signature)
{
    uint32_t t = dbmNewTool();
    uint32_t n = dbmNewName(name);
    dbmRoot_.Tools[t].NameIdent = n;
    dbmRoot_.Tools[t].Signature = signature;
    dbmRoot_.Idents[n].Tool = t;
    return t;
}

/* A class of the tool; entity none makes a new entity headed by the class. */
inline uint16_t fxObj(uint32_t tool, const char *name, uint32_t entity, uint32_t initial,
                      uint8_t growth)
{
    uint16_t o = dbmNewObj();
    uint32_t n = dbmNewName(name);
    dbmRoot_.Objs[o].NameIdent = n;
    dbmRoot_.Objs[o].InitialSize = initial;
    dbmRoot_.Objs[o].GrowthRate = growth;
    dbmRoot_.Idents[n].Obj = o;
    dbmAddToolObj(tool, o);
    if (entity == DBM_NONE) {
        entity = dbmNewEntity();
        dbmRoot_.Entitys[entity].NameIdent = dbmNewName(name);
        dbmRoot_.Entitys[entity].OwnerObj = o;
    }
    dbmAddEntityObj(entity, o);
    return o;
}

inline uint32_t fxField(uint16_t obj, const char *name, uint16_t size, uint32_t kind)
{
    uint32_t f = dbmNewField();
    uint32_t n = dbmNewName(name);
    dbmRoot_.Fields[f].NameIdent = n;
    dbmRoot_.Fields[f].Size = size;
    dbmRoot_.Fields[f].Kind = kind;
    dbmRoot_.Fields[f].Loaded = 1;
    dbmRoot_.Idents[n].Field = f;
    dbmAddObjField(obj, f);
    dbmAddEntityField(dbmRoot_.Objs[obj].Entity, f);
    return f;
}

inline uint32_t fxArray(uint16_t obj, const char *name, uint16_t size, uint32_t countField)
{
    uint32_t a = dbmNewArray();
    uint32_t n = dbmNewName(name);
    dbmRoot_.Arrays[a].NameIdent = n;
    dbmRoot_.Arrays[a].Size = size;
    dbmRoot_.Arrays[a].CountField = countField;
    dbmRoot_.Arrays[a].Loaded = 1;
    dbmRoot_.Idents[n].Array = a;
    dbmAddObjArray(obj, a);
    dbmAddEntityArray(dbmRoot_.Objs[obj].Entity, a);
    return a;
}

/* The toy registry: Toy's Box and Pin and Ext's Box, as a compiler makes them. */
inline void toyBuildRegistry(uint32_t boxInitial = 100, uint8_t boxGrowth = 50)
{
    dbmInit();
    uint32_t toy = fxTool("Toy", TOY_STAMP);
    uint32_t ext = fxTool("Ext", EXT_STAMP);
    /* classes enter the tool's chain at the front: Pin is created first so
       that the chain reads Box, Pin */
    uint16_t pin = fxObj(toy, "Pin", DBM_NONE, 42, 50);
    uint16_t box = fxObj(toy, "Box", DBM_NONE, boxInitial, boxGrowth);
    uint16_t xbox = fxObj(ext, "Box", dbmRoot_.Objs[box].Entity, 0, 0);
    (void)xbox;
    /* fields in reverse chain order */
    uint32_t s = fxField(box, "sSlotPin_", 4, DBM_KIND_SLOT_COUNT);
    fxField(box, "fxSlotPin_", 4, DBM_KIND_SLOT_START);
    fxField(box, "lPin", 4, DBM_KIND_LAST);
    fxField(box, "fPin", 4, DBM_KIND_FIRST);
    fxField(box, "Weight", 4, DBM_KIND_PROP);
    fxField(box, "pBox_", 2, DBM_KIND_LIST_PREV);
    fxField(box, "nBox_", 2, DBM_KIND_LIST_NEXT);
    fxArray(box, "SlotPinsArray", 4, s);
    fxField(pin, "sTag_", 4, DBM_KIND_VALUE_COUNT);
    uint32_t fx = fxField(pin, "fxTag_", 4, DBM_KIND_VALUE_START);
    fxField(pin, "nBoxPin", 4, DBM_KIND_NEXT);
    fxField(pin, "oBox", 2, DBM_KIND_OWNER);
    fxField(pin, "pPin_", 4, DBM_KIND_LIST_PREV);
    fxField(pin, "nPin_", 4, DBM_KIND_LIST_NEXT);
    fxArray(pin, "TagsArray", 1, fx);
    fxField(xbox, "Color", 1, DBM_KIND_PROP);
}

/* Toy's default header block: heads none, counts 0, flag 0. */
inline void toyResetHeader(void)
{
    memset(&toyHeader, 0, sizeof toyHeader);
    toyHeader.marker = 0x0FF00FF0u;
    toyHeader.stamp = TOY_STAMP;
    toyHeader.boxFree = toyHeader.boxFirst = toyHeader.boxLast = 0xFFFF;
    toyHeader.pinFree = toyHeader.pinFirst = toyHeader.pinLast = 0xFFFFFFFFu;
}

/* Toy's registration: returns its tool. */
inline uint32_t toyRegister(void)
{
    uint32_t tool = dbmRegisterTool("ty", "Toy", TOY_STAMP, &toyHeader, sizeof toyHeader);
    ddStoreClass *classes[] = {&toyBox, &toyPin};
    ddStoreRegister("ty", tool, classes, 2);
    toyHeader.init = 1;
    return tool;
}

inline uint32_t extRegister(void)
{
    uint32_t tool = dbmRegisterTool("ex", "Ext", EXT_STAMP, &extHeader, sizeof extHeader);
    ddStoreClass *classes[] = {&extBox};
    ddStoreRegister("ex", tool, classes, 1);
    return tool;
}

/* A test over the toy module: the default header block before each case,
   and Toy's records and the registry freed after it. */
class ToyRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { toyResetHeader(); }
    void TearDown() override
    {
        ddStoreFreeAll(&toyBox, UT_HERE);
        ddStoreFreeAll(&toyPin, UT_HERE);
        dbmFreeAll();
    }
};


/*
** The same module compiled from a schema built with the editing
** operations: tool Main (Box with 16-bit ids, Weight, an owner list of Pins
** appended at the tail and the array relation Slot; Pin with its value
** array Tag) and tool Ext (Box extending Main's Box with Color; Pin, a
** parallel class of its own, with Mark and Host, a reference to a Box of
** Main).  The module registers as Main.
*/
/* The stamps the two modules were "generated" with: their schemas' signatures. */
inline uint32_t mainStamp, extStamp;

inline uint32_t toyProp(uint32_t obj, const char *name, uint32_t type, uint8_t array, uint32_t tool)
{
    uint32_t p = ddCreateProp(name, type, array, "", DD_NONE, tool);
    ddAppendObjProp(obj, p);
    return p;
}

inline uint32_t toyRel(uint32_t sheet, uint32_t tool, uint32_t parent, uint32_t child, uint32_t type,
                       bool tail, const char *childRole)
{
    uint32_t r = ddCreateRel(sheet);
    ddsRelType(r, type);
    ddsRelDir(r, 0);
    ddsRelAddToTail(r, tail ? 1 : 0);
    if (childRole) ddsReloChildSym(r, ddGetSym(childRole));
    ddAppendObjChildRel(parent, r);
    ddAppendObjParentRel(child, r);
    ddInsertToolRel(tool, r);
    return r;
}

inline uint32_t toyClass(uint32_t tool, const char *name, uint8_t handleType, bool parallel)
{
    uint32_t o = ddCreateObj(tool);
    ddsObjSym(o, ddGetSym(name));
    ddsObjHandleType(o, handleType);
    ddsObjParallel(o, parallel ? 1 : 0);
    ddBindMainObj(o);
    return o;
}

inline void toySchema(void)
{
    uint32_t sheet = ddCreateModel();
    uint32_t main = ddMainTool;
    uint32_t box = toyClass(main, "Box", DBM_HANDLE_16, false);
    uint32_t pin = toyClass(main, "Pin", DBM_HANDLE_32, false);
    ddsObjInitialSize(box, 4);
    toyProp(box, "Weight", DBM_PROP_U32, 0, main);
    toyProp(pin, "Tag", DBM_PROP_U8, 1, main);
    toyRel(sheet, main, box, pin, 1, true, nullptr); /* has-many, appended at the tail */
    toyRel(sheet, main, box, pin, 3, false, "Slot"); /* has-array-of, role Slot */
    uint32_t ext = ddCreateTool("Ext", "ex", "exdd", ".");
    uint32_t xbox = toyClass(ext, "Box", DBM_HANDLE_16, false);
    toyProp(xbox, "Color", DBM_PROP_U8, 0, ext);
    uint32_t xpin = toyClass(ext, "Pin", DBM_HANDLE_32, true);
    toyProp(xpin, "Mark", DBM_PROP_U8, 0, ext);
    ddAppendObjProp(xpin, ddCreateProp("Host", DBM_PROP_REF, 0, "Box", box, ext)); /* a Box of Main */
    dbmBuildDictionary();
    mainStamp = dbmRoot_.Tools[dbmFindTool("Main")].Signature;
    extStamp = dbmRoot_.Tools[dbmFindTool("Ext")].Signature;
}

inline uint32_t registerMain(void)
{
    toyResetHeader();
    toyHeader.stamp = mainStamp;
    uint32_t tool = dbmRegisterTool("db", "Main", mainStamp, &toyHeader, sizeof toyHeader);
    ddStoreClass *classes[] = {&toyBox, &toyPin};
    ddStoreRegister("db", tool, classes, 2);
    toyHeader.init = 1;
    return tool;
}


#endif /* TESTS_DD_DBMFIXTURE_H */
