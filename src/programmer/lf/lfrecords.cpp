/*
** lfrecords.cpp -- the LOF module's records (lfrecords.h).
**
** Three class descriptors of the shared record storage; the slots of a
** group are a pool of ObjData ids (fresh slots read none), the texts and
** data bytes pools of bytes.
*/
#include "lf/lfrecords.h"

#include <cstring>

#include "dd/ddrutil.h"
#include "dd/ddstore.h"

/* Store state of the three classes and their pools. */
struct lfPTRoot {
    // The list and free heads start at LF_NONE because 0 can be a record id. lfCurrentHeader
    // returns HeaderFirst as it stands, so a zero here would read as header 0 being loaded.
    uint32_t HeaderFree = LF_NONE, HeaderFirst = LF_NONE, HeaderLast = LF_NONE, HeaderUsed = 0,
             HeaderAllocated = 0;
    uint32_t LofFree = LF_NONE, LofFirst = LF_NONE, LofLast = LF_NONE, LofUsed = 0, LofAllocated = 0;
    uint32_t ObjDataFree = LF_NONE, ObjDataFirst = LF_NONE, ObjDataLast = LF_NONE, ObjDataUsed = 0,
             ObjDataAllocated = 0;
    // The pool tables below take the addresses of these entries by fixed index: 0 to 3 are the
    // header texts, 4 the group slots, 5 the comments and 6 the data bytes. A further pool needs a
    // larger array and an index of its own.
    uint32_t PoolUsed[7] = {}, PoolAllocated[7] = {}; /* the pools below, in order */
    uint8_t Init = 0;                                 /* lfInit done, no lfFreeAll since */
};
// The class descriptors hold addresses of members of this object, which is why lfInit assigns
// fresh values into it and keeps the object itself.
static lfPTRoot lfPT_;

/* Header. */
uint32_t *lfHeader_nHeader_, *lfHeader_pHeader_;
uint8_t *lfHeader_QXX_VirtualID2, *lfHeader_QX_VirtualID;
uint32_t *lfHeader_QI_NumBitsJtagVector, *lfHeader_QL_TotalJtagVectors, *lfHeader_QO_TotalOptionLinks,
    *lfHeader_QN_Total3rdPartySilSig, *lfHeader_QM_TotalValidate, *lfHeader_QH_TotalPreSilSig,
    *lfHeader_QE_TotalBlankCheck, *lfHeader_QF_TotalProgCycles, *lfHeader_U_LofFileCheckSum,
    *lfHeader_QU_DesignCheckSum;
uint16_t *lfHeader_PackType, *lfHeader_PartBaseType, *lfHeader_FamilyBaseType, *lfHeader_QG_Mask2,
    *lfHeader_QJ_OptionValue, *lfHeader_QT_NumBitsLongestCWReg, *lfHeader_QZ_Mask, *lfHeader_QY_FirmZEB,
    *lfHeader_QR_LofRev, *lfHeader_QV_TotalProgBits, *lfHeader_QP_TotalPulses, *lfHeader_QW_CWByteSize,
    *lfHeader_QC_TotalCW, *lfHeader_QB_ShiftByteSize, *lfHeader_QS_NumBitsLongestShiftReg;
// An fx array holds the offset at which a record's text starts in its pool; the accessors below
// add it to the pool's base.
static uint32_t *lfHeader_fxQK_PartBaseName_, *lfHeader_sQK_PartBaseName_, *lfHeader_fxQA_PartName_,
    *lfHeader_sQA_PartName_, *lfHeader_fxQD_PackName_, *lfHeader_sQD_PackName_, *lfHeader_fxDesignName_,
    *lfHeader_sDesignName_;
static char *lfHeaderQK_PartBaseNames, *lfHeaderQA_PartNames, *lfHeaderQD_PackNames, *lfHeaderDesignNames;

/* Lof. */
static uint32_t *lfLof_nLof_, *lfLof_pLof_, *lfLof_fxObjData_, *lfLof_sObjData_;
uint32_t *lfLof_Index, *lfLof_Total, *lfLof_Count, *lfLof_Type, *lfLof_TotalObjData;
static uint32_t *lfLofObjDatas;

/* ObjData. */
static uint32_t *lfObjData_nObjData_, *lfObjData_pObjData_, *lfObjData_fxComment_, *lfObjData_sComment_,
    *lfObjData_fxK_Array_, *lfObjData_sK_Array_;
uint32_t *lfObjData_Number, *lfObjData_Type, *lfObjData_oLof;
uint16_t *lfObjData_QD_TotalBytes, *lfObjData_QX_TotalCompBytes;
static char *lfObjDataComments;
static uint8_t *lfObjDataK_Arrays;

// The array name is pasted together from class and field, so an array must be called
// lf<Class>_<Field> to be listed. LF_FIELD(Lof, Type, 0) gives the name "Type", the element size
// 4, the address of the pointer lfLof_Type and the default 0. The sizeof does not evaluate its
// operand, so the pointer may still be null.
#define LF_FIELD(C, N, D) {#N, sizeof(*lf##C##_##N), 0, (void **)&lf##C##_##N, D}
#define LF_NONE_DEFAULT DD_STORE_NONE_DEFAULT

// These are positions in lfHeaderFields, used by the pool table and by next and prev, so the first
// ten entries there must keep this order: LH_FX_QK is 2, the third entry. Fields without a
// constant here belong after them.
enum { LH_N, LH_P, LH_FX_QK, LH_S_QK, LH_FX_QA, LH_S_QA, LH_FX_QD, LH_S_QD, LH_FX_DN, LH_S_DN };
static ddStoreField lfHeaderFields[] = {
    LF_FIELD(Header, nHeader_, LF_NONE_DEFAULT), LF_FIELD(Header, pHeader_, LF_NONE_DEFAULT),
    LF_FIELD(Header, fxQK_PartBaseName_, 0), LF_FIELD(Header, sQK_PartBaseName_, 0),
    LF_FIELD(Header, fxQA_PartName_, 0), LF_FIELD(Header, sQA_PartName_, 0),
    LF_FIELD(Header, fxQD_PackName_, 0), LF_FIELD(Header, sQD_PackName_, 0),
    LF_FIELD(Header, fxDesignName_, 0), LF_FIELD(Header, sDesignName_, 0),
    LF_FIELD(Header, QXX_VirtualID2, 0), LF_FIELD(Header, QI_NumBitsJtagVector, 0),
    LF_FIELD(Header, QL_TotalJtagVectors, 0), LF_FIELD(Header, PackType, 0),
    LF_FIELD(Header, PartBaseType, 0), LF_FIELD(Header, FamilyBaseType, 0),
    LF_FIELD(Header, QG_Mask2, 0), LF_FIELD(Header, QO_TotalOptionLinks, 0),
    LF_FIELD(Header, QN_Total3rdPartySilSig, 0), LF_FIELD(Header, QM_TotalValidate, 0),
    LF_FIELD(Header, QH_TotalPreSilSig, 0), LF_FIELD(Header, QE_TotalBlankCheck, 0),
    LF_FIELD(Header, QF_TotalProgCycles, 0), LF_FIELD(Header, QJ_OptionValue, 0),
    LF_FIELD(Header, QT_NumBitsLongestCWReg, 0), LF_FIELD(Header, U_LofFileCheckSum, 0),
    LF_FIELD(Header, QZ_Mask, 0), LF_FIELD(Header, QY_FirmZEB, 0), LF_FIELD(Header, QX_VirtualID, 0),
    LF_FIELD(Header, QR_LofRev, 0), LF_FIELD(Header, QV_TotalProgBits, 0),
    LF_FIELD(Header, QP_TotalPulses, 0), LF_FIELD(Header, QW_CWByteSize, 0),
    LF_FIELD(Header, QC_TotalCW, 0), LF_FIELD(Header, QB_ShiftByteSize, 0),
    LF_FIELD(Header, QS_NumBitsLongestShiftReg, 0), LF_FIELD(Header, QU_DesignCheckSum, 0),
};
// The order of the pools is also the order of the counts that lfNewHeader passes at creation.
static ddStorePool lfHeaderPools[] = {
    {"QK_PartBaseName", 1, 0, LH_FX_QK, LH_S_QK, (void **)&lfHeaderQK_PartBaseNames, &lfPT_.PoolUsed[0],
     &lfPT_.PoolAllocated[0]},
    {"QA_PartName", 1, 0, LH_FX_QA, LH_S_QA, (void **)&lfHeaderQA_PartNames, &lfPT_.PoolUsed[1],
     &lfPT_.PoolAllocated[1]},
    {"QD_PackName", 1, 0, LH_FX_QD, LH_S_QD, (void **)&lfHeaderQD_PackNames, &lfPT_.PoolUsed[2],
     &lfPT_.PoolAllocated[2]},
    {"DesignName", 1, 0, LH_FX_DN, LH_S_DN, (void **)&lfHeaderDesignNames, &lfPT_.PoolUsed[3],
     &lfPT_.PoolAllocated[3]},
};
// fieldCount follows the field table by itself, but poolCount is a literal and must be changed
// together with the pool table.
static ddStoreClass lfHeaderClass = {
    .store = "lf", .storeName = "lfPT_", .name = "Header", .idSize = 4, .hasList = 1, .registered = 0,
    .extension = 0, .freeHead = &lfPT_.HeaderFree, .first = &lfPT_.HeaderFirst, .last = &lfPT_.HeaderLast,
    .used = &lfPT_.HeaderUsed, .allocated = &lfPT_.HeaderAllocated, .next = LH_N, .prev = LH_P,
    .fields = lfHeaderFields, .fieldCount = sizeof lfHeaderFields / sizeof *lfHeaderFields,
    .pools = lfHeaderPools, .poolCount = 4, .dbmObj = 0xFFFF};

enum { LL_N, LL_P, LL_FX, LL_S };
static ddStoreField lfLofFields[] = {
    LF_FIELD(Lof, nLof_, LF_NONE_DEFAULT), LF_FIELD(Lof, pLof_, LF_NONE_DEFAULT),
    LF_FIELD(Lof, fxObjData_, 0),          LF_FIELD(Lof, sObjData_, 0),
    LF_FIELD(Lof, Index, 0),               LF_FIELD(Lof, Total, 0),
    LF_FIELD(Lof, Count, 0),               LF_FIELD(Lof, Type, 0),
    LF_FIELD(Lof, TotalObjData, 0),
};
static ddStorePool lfLofPools[] = {
    {"ObjData", 4, 1, LL_FX, LL_S, (void **)&lfLofObjDatas, &lfPT_.PoolUsed[4], &lfPT_.PoolAllocated[4]}};
static ddStoreClass lfLofClass = {
    .store = "lf", .storeName = "lfPT_", .name = "Lof", .idSize = 4, .hasList = 1, .registered = 0,
    .extension = 0, .freeHead = &lfPT_.LofFree, .first = &lfPT_.LofFirst, .last = &lfPT_.LofLast,
    .used = &lfPT_.LofUsed, .allocated = &lfPT_.LofAllocated, .next = LL_N, .prev = LL_P,
    .fields = lfLofFields, .fieldCount = sizeof lfLofFields / sizeof *lfLofFields, .pools = lfLofPools,
    .poolCount = 1, .dbmObj = 0xFFFF};

// Here each field has a constant, since the slot relation needs oLof by position: LO_OLOF is 10,
// the eleventh entry of the table. A field inserted before it must be inserted in both places.
enum { LO_N, LO_P, LO_FX_C, LO_S_C, LO_FX_K, LO_S_K, LO_NUMBER, LO_TYPE, LO_TOTAL, LO_COMP, LO_OLOF };
// Type and oLof do not default to 0, because 0 would read as object type 0 and as membership of
// group 0.
static ddStoreField lfObjDataFields[] = {
    LF_FIELD(ObjData, nObjData_, LF_NONE_DEFAULT), LF_FIELD(ObjData, pObjData_, LF_NONE_DEFAULT),
    LF_FIELD(ObjData, fxComment_, 0),              LF_FIELD(ObjData, sComment_, 0),
    LF_FIELD(ObjData, fxK_Array_, 0),              LF_FIELD(ObjData, sK_Array_, 0),
    LF_FIELD(ObjData, Number, 0),                  LF_FIELD(ObjData, Type, LF_OBJ_UNKNOWN),
    LF_FIELD(ObjData, QD_TotalBytes, 0),           LF_FIELD(ObjData, QX_TotalCompBytes, 0),
    LF_FIELD(ObjData, oLof, LF_NONE_DEFAULT),
};
static ddStorePool lfObjDataPools[] = {
    {"Comment", 1, 0, LO_FX_C, LO_S_C, (void **)&lfObjDataComments, &lfPT_.PoolUsed[5], &lfPT_.PoolAllocated[5]},
    {"K_Array", 1, 0, LO_FX_K, LO_S_K, (void **)&lfObjDataK_Arrays, &lfPT_.PoolUsed[6], &lfPT_.PoolAllocated[6]},
};
static ddStoreClass lfObjDataClass = {
    .store = "lf", .storeName = "lfPT_", .name = "ObjData", .idSize = 4, .hasList = 1, .registered = 0,
    .extension = 0, .freeHead = &lfPT_.ObjDataFree, .first = &lfPT_.ObjDataFirst,
    .last = &lfPT_.ObjDataLast, .used = &lfPT_.ObjDataUsed, .allocated = &lfPT_.ObjDataAllocated,
    .next = LO_N, .prev = LO_P, .fields = lfObjDataFields,
    .fieldCount = sizeof lfObjDataFields / sizeof *lfObjDataFields, .pools = lfObjDataPools,
    .poolCount = 2, .dbmObj = 0xFFFF};

/* A group's object slots. */
static const ddStoreRel lfLofObjDataRel = {&lfLofClass, &lfObjDataClass, DD_STORE_NO_FIELD,
                                           DD_STORE_NO_FIELD, DD_STORE_NO_FIELD, LO_OLOF, 0};

// The accessors work out the address from base and offset on every call and do not check the id,
// so LF_NONE must be ruled out by the caller.
char *lfHeaderQK_PartBaseName(uint32_t h) { return lfHeaderQK_PartBaseNames + lfHeader_fxQK_PartBaseName_[h]; }
char *lfHeaderQA_PartName(uint32_t h) { return lfHeaderQA_PartNames + lfHeader_fxQA_PartName_[h]; }
char *lfHeaderQD_PackName(uint32_t h) { return lfHeaderQD_PackNames + lfHeader_fxQD_PackName_[h]; }
char *lfHeaderDesignName(uint32_t h) { return lfHeaderDesignNames + lfHeader_fxDesignName_[h]; }
char *lfObjDataComment(uint32_t obj) { return lfObjDataComments + lfObjData_fxComment_[obj]; }
uint8_t *lfObjDataK_Array(uint32_t obj) { return lfObjDataK_Arrays + lfObjData_fxK_Array_[obj]; }

uint32_t lfCurrentHeader(void) { return lfPT_.HeaderFirst; }

/*
** Creation and removal.
*/

uint32_t lfNewHeader(void)
{
    // One count for each header pool, in table order. Each text gets its full LF_TEXT_SIZE bytes
    // at once, which is what allows the clearing below to run over the whole field.
    const uint32_t counts[] = {LF_TEXT_SIZE, LF_TEXT_SIZE, LF_TEXT_SIZE, LF_TEXT_SIZE};
    uint32_t h = ddStoreCreateFreeFirst(&lfHeaderClass, counts, UT_HERE);
    memset(lfHeaderQK_PartBaseName(h), 0, LF_TEXT_SIZE);
    memset(lfHeaderQA_PartName(h), 0, LF_TEXT_SIZE);
    memset(lfHeaderQD_PackName(h), 0, LF_TEXT_SIZE);
    memset(lfHeaderDesignName(h), 0, LF_TEXT_SIZE);
    return h;
}

uint32_t lfNewLof(uint32_t type, uint32_t slots)
{
    // A group has a single pool, so the address of slots serves as a counts array of one element.
    uint32_t g = ddStoreCreateFreeFirst(&lfLofClass, &slots, UT_HERE);
    lfLof_Type[g] = type;
    lfLof_TotalObjData[g] = slots;
    // Taken only after the creation, which gives the new group its offset in the pool.
    uint32_t *slot = lfLofObjDatas + lfLof_fxObjData_[g];
    // An empty slot must hold LF_NONE, the value the queries skip; a 0 would be taken for object
    // 0.
    for (uint32_t i = 0; i < slots; i++) slot[i] = LF_NONE;
    return g;
}

// The 16-bit size limits an object to 65535 data bytes. The slot queries and walks do not find the
// new object until lfSetLofObjData or lfShareLofObjData enters it, although its oLof already names
// the group.
uint32_t lfNewObjData(uint32_t group, uint16_t totalBytes)
{
    // The counts follow lfObjDataPools: first the comment, then the data bytes.
    const uint32_t counts[] = {LF_TEXT_SIZE, totalBytes};
    uint32_t obj = ddStoreCreateFreeFirst(&lfObjDataClass, counts, UT_HERE);
    memset(lfObjDataComment(obj), 0, LF_TEXT_SIZE);
    /* bytes a short data record leaves unread must not go to a device as
       whatever the pool held before */
    memset(lfObjDataK_Array(obj), 0, totalBytes);
    lfObjData_QD_TotalBytes[obj] = totalBytes;
    lfObjData_oLof[obj] = group;
    return obj;
}

void lfSetLofObjData(uint32_t group, uint32_t slot, uint32_t obj) { ddStoreSetSlot(&lfLofObjDataRel, group, slot, obj); }
uint32_t lfGetLofObjData(uint32_t group, uint32_t slot) { return ddStoreGetSlot(&lfLofObjDataRel, group, slot); }

// Setting a slot through the relation also writes the group into the object's oLof, so the owner
// is read beforehand and put back afterwards. For an object of group 1 shared into group 3, oLof
// goes from 1 to 3 and back to 1.
void lfShareLofObjData(uint32_t group, uint32_t slot, uint32_t obj)
{
    uint32_t owner = obj == LF_NONE ? LF_NONE : lfObjData_oLof[obj];
    ddStoreSetSlot(&lfLofObjDataRel, group, slot, obj);
    // When the slot is being cleared there is no object to restore, and LF_NONE must not be used
    // as an index.
    if (obj != LF_NONE) lfObjData_oLof[obj] = owner;
}

void lfFreeHeader(uint32_t header) { ddStoreFree(&lfHeaderClass, header); }
void lfDestroyHeader(uint32_t header) { lfFreeHeader(header); }
// Releases the group without the orphaning step that lfDestroyLof puts before it.
void lfFreeLof(uint32_t group) { ddStoreFree(&lfLofClass, group); }
void lfFreeObjData(uint32_t obj) { ddStoreFree(&lfObjDataClass, obj); }
void lfDestroyObjData(uint32_t obj) { lfFreeObjData(obj); }

void lfDestroyLof(uint32_t group)
{
    // This must come before the free: the members are reached through the group, and their oLof
    // would otherwise go on naming an id that the free list can hand out again. The objects
    // themselves stay in the store.
    ddStoreOrphanMembers(&lfLofObjDataRel, group);
    lfFreeLof(group);
}

/*
** Module life.
*/

void lfFreeAll(void)
{
    ddStoreFreeAll(&lfHeaderClass, UT_HERE);
    ddStoreFreeAll(&lfLofClass, UT_HERE);
    ddStoreFreeAll(&lfObjDataClass, UT_HERE);
    lfPT_.Init = 0;
}

void lfInit(void)
{
    if (!utStarted) utStart();
    // The release has to precede the assignment below, which wipes the counters and list heads
    // that describe the existing tables.
    lfFreeAll(); /* an initialised store's tables first; nothing when there are none */
    // Takes the member initialisers of lfPTRoot, so the heads return to LF_NONE and the counters
    // to 0.
    lfPT_ = lfPTRoot{};
    lfPT_.Init = 1;
}

// Ids and text or data pointers obtained before a reset must not be used after it, since the
// arrays behind them are released.
void lfReset(void)
{
    lfFreeAll();
    lfInit();
}

/*
** Queries.
*/

bool lfLofRevAtLeast1010(void)
{
    uint32_t h = lfCurrentHeader();
    // The header test comes first so that LF_NONE never indexes the array. With no LOF loaded the
    // answer is false; revision 1009 gives false and 1010 true.
    return h != LF_NONE && lfHeader_QR_LofRev[h] >= 1010;
}

uint32_t lfFirstLof(void) { return lfPT_.LofFirst; }
uint32_t lfNextLof(uint32_t group) { return group == LF_NONE ? LF_NONE : lfLof_nLof_[group]; }

// With several groups of one type, the first in list order is returned.
uint32_t lfFindLofOfType(uint32_t type)
{
    for (uint32_t g = lfPT_.LofFirst; g != LF_NONE; g = lfLof_nLof_[g])
        if (lfLof_Type[g] == type) return g;
    return LF_NONE;
}

/* Slot i of the group; none past its slots. */
static uint32_t lfSlot(uint32_t group, uint32_t i)
{
    // The bounds test lets a walk run beyond the last slot and get LF_NONE instead of reading the
    // slots of another group, which share the same pool.
    return i < lfLof_TotalObjData[group] ? lfLofObjDatas[lfLof_fxObjData_[group] + i] : LF_NONE;
}

// The result is a slot number and not an object id. Slot 0 is a valid hit, so callers must compare
// with LF_NONE and not test for zero.
uint32_t lfObjDataIndexOfType(uint32_t group, uint32_t type)
{
    for (uint32_t i = 0; i < lfLof_TotalObjData[group]; i++) {
        uint32_t obj = lfSlot(group, i);
        if (obj != LF_NONE && lfObjData_Type[obj] == type) return i;
    }
    return LF_NONE;
}

uint32_t lfFirstObjDataOfType(uint32_t group, uint32_t type)
{
    uint32_t i = lfObjDataIndexOfType(group, type);
    return i == LF_NONE ? LF_NONE : lfSlot(group, i);
}

uint32_t lfCountObjDataOfType(uint32_t group, uint32_t type)
{
    uint32_t n = 0;
    for (uint32_t i = 0; i < lfLof_TotalObjData[group]; i++) {
        uint32_t obj = lfSlot(group, i);
        if (obj != LF_NONE && lfObjData_Type[obj] == type) n++;
    }
    return n;
}

// Empty slots are compared too, so passing LF_NONE as obj gives the first empty slot, or LF_NONE
// when the group is full.
uint32_t lfObjDataIndex(uint32_t group, uint32_t obj)
{
    for (uint32_t i = 0; i < lfLof_TotalObjData[group]; i++)
        if (lfSlot(group, i) == obj) return i;
    return LF_NONE;
}

// Counts obj itself as left: with 4 objects of the type and obj in slot 1 the result is 4 - 1 = 3.
// The index counts slots of every type, so this holds when the objects of the type fill the slots
// from 0 on, and obj must be in the group.
uint32_t lfObjDataLeftOfType(uint32_t group, uint32_t obj)
{
    return lfCountObjDataOfType(group, lfObjData_Type[obj]) - lfObjDataIndex(group, obj);
}

// The buffer must have room for twice the object's bytes, not just for the count returned. For 8
// data bytes, 16 are cleared and 8 copied, which leaves the upper half zero.
uint16_t lfCopyObjDataBytes(uint8_t *buffer, uint32_t obj)
{
    uint16_t n = lfObjData_QD_TotalBytes[obj];
    memset(buffer, 0, 2u * n);
    memcpy(buffer, lfObjDataK_Array(obj), n);
    return n;
}

// The walk state lives in the group record, so a group carries one walk at a time and a second
// start discards the first. total counts slots from first on, empty ones included.
uint32_t lfStartLofWalk(uint32_t group, uint32_t first, uint32_t total)
{
    lfLof_Index[group] = first;
    lfLof_Count[group] = 0;
    lfLof_Total[group] = total;
    // An empty walk reads no slot, and lfLofWalkValid is false from the start.
    return total == 0 ? LF_NONE : lfSlot(group, first);
}

uint32_t lfNextLofObjData(uint32_t group)
{
    lfLof_Index[group]++;
    lfLof_Count[group]++;
    // The count ends the walk, not the slot number: started at slot 2 with a total of 3, it gives
    // slots 2, 3 and 4, and the third call here returns LF_NONE.
    return lfLof_Count[group] < lfLof_Total[group] ? lfSlot(group, lfLof_Index[group]) : LF_NONE;
}

// Tells the end of a walk from an empty slot within it, as both make lfNextLofObjData return
// LF_NONE.
bool lfLofWalkValid(uint32_t group) { return lfLof_Count[group] < lfLof_Total[group]; }
