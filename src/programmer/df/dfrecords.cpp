/*
** dfrecords.cpp -- the engine's session record store (dfrecords.h).
**
** Each class is a descriptor of the shared record storage over the arrays
** below, built from the field tables of the header: the list links first
** (list classes), then the fields, then each pool's start and count.
** Growth, pools, compaction and releases are the storage's; this file adds
** the fixed 200-record batches, the owner relations and the store's life.
*/
#include "df/dfrecords.h"

#include <bit>
#include <cstring>
#include <type_traits>

#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "df/dfreset.h"

// Turns the field tables of the header into the arrays, row indexes and descriptors the shared
// storage works from, then wraps that storage in typed creates, releases and owner links. A create
// passes its class descriptor and one count per pool, and gets back an id that indexes the class's
// arrays. The descriptors point into dfPT_ and at the array pointers themselves, so the storage
// updates counters and arrays in place. dfStartStore sets the initial image, dfNewCurrentInfo then
// supplies the current Info, and dfFreeStore ends the session.
dfPTRoot dfPT_;

/* The bit pattern of a field's default as the storage keeps it. */
template <class T>
static constexpr uint64_t dfDefaultBits(double value)
{
    // Table defaults all arrive as double, which holds a 32-bit value exactly: DF_NONE becomes
    // 4294967295.0 and casts back to 0xFFFFFFFF. A double field keeps its own bit pattern instead,
    // so 3.0 is stored as 0x4008000000000000 and not as the integer 3.
    if constexpr (std::is_floating_point_v<T>) return std::bit_cast<uint64_t>(value);
    else return (uint64_t)(T)value;
}

/* Arrays. */
#define DF_DEFINE_FIELD(C, T, N, D) T *df##C##_##N;
// Each pool has two arrays indexed by record id (start and count) and one element array shared by
// the whole class. An element is therefore reached through the record's start, never by the id
// directly.
#define DF_DEFINE_POOL(C, T, N)                                                           \
    uint32_t *df##C##_fx##N##_, *df##C##_s##N##_;                                         \
    T *df##C##N##s;
#define DF_DEFINE_LIST(C, L) DF_DEFINE_LIST_##L(C)
#define DF_DEFINE_LIST_1(C) uint32_t *df##C##_n##C##_, *df##C##_p##C##_;
#define DF_DEFINE_LIST_0(C)

/* Descriptor rows. */
#define DF_ENUM_FIELD(C, T, N, D) DF_F_##C##_##N,
// The enum rows must follow the same order as the descriptor rows below, because the storage finds
// a field by its position. For Col: n 0, p 1, DbChan 2, DataLen 3, ControlWordLen 4, fxControlWord
// 5, sControlWord 6, fxData 7, sData 8, count 9.
#define DF_ENUM_POOL(C, T, N) DF_F_##C##_fx##N, DF_F_##C##_s##N,
// Pools are numbered apart from the fields, in table order; this number is also the pool's place
// in the counts array of a create.
#define DF_ENUM_POOL_INDEX(C, T, N) DF_P_##C##_##N,
#define DF_ENUM_LIST_1(C) DF_F_##C##_n, DF_F_##C##_p,
#define DF_ENUM_LIST_0(C)
// The row holds the address of the array pointer, not the array, so the storage can replace the
// array when it grows. A pointer to an element kept across a create can thus go stale; index
// through the global again.
#define DF_DESC_FIELD(C, T, N, D) {#N, sizeof(T), 0, (void **)&df##C##_##N, dfDefaultBits<T>(D)},
#define DF_DESC_POOL_FIELDS(C, T, N)                                                      \
    {"fx" #N "_", 4, 0, (void **)&df##C##_fx##N##_, 0},                                   \
    {"s" #N "_", 4, 0, (void **)&df##C##_s##N##_, 0},
// Links default to none because 0 is a valid record id; the starts and counts above can default to
// 0.
#define DF_DESC_LIST_1(C)                                                                 \
    {"n" #C "_", 4, 0, (void **)&df##C##_n##C##_, DD_STORE_NONE_DEFAULT},                 \
    {"p" #C "_", 4, 0, (void **)&df##C##_p##C##_, DD_STORE_NONE_DEFAULT},
#define DF_DESC_LIST_0(C)
#define DF_DESC_POOL(C, T, N)                                                             \
    {#N, sizeof(T), 0, DF_F_##C##_fx##N, DF_F_##C##_s##N, (void **)&df##C##N##s,          \
     &dfPT_.C##N##sUsed, &dfPT_.C##N##sAllocated},
// The list kind is pasted into the macro name, so it has to be a literal 1 or 0 in the class
// definitions.
#define DF_NEXT_1(C) DF_F_##C##_n
#define DF_NEXT_0(C) DD_STORE_NO_FIELD
#define DF_PREV_1(C) DF_F_##C##_p
#define DF_PREV_0(C) DD_STORE_NO_FIELD

/* One class: its arrays, field and pool indexes, descriptor and pool reservations. */
#define DF_DEFINE_CLASS(C, L, FIELDS, POOLS)                                              \
    DF_DEFINE_LIST_##L(C) FIELDS(DF_DEFINE_FIELD) POOLS(DF_DEFINE_POOL)                   \
    enum { DF_ENUM_LIST_##L(C) FIELDS(DF_ENUM_FIELD) POOLS(DF_ENUM_POOL) DF_F_##C##_Count }; \
    enum { POOLS(DF_ENUM_POOL_INDEX) DF_P_##C##_Count };                                  \
    static ddStoreField df##C##Fields[] = {                                               \
        DF_DESC_LIST_##L(C) FIELDS(DF_DESC_FIELD) POOLS(DF_DESC_POOL_FIELDS) {}};         \
    static ddStorePool df##C##Pools[] = {POOLS(DF_DESC_POOL){}};                          \
    static ddStoreClass df##C##Class = {                                                  \
        .store = "df", .storeName = "dfPT_", .name = #C, .idSize = 4, .hasList = L,       \
        .registered = 0, .extension = 0, .freeHead = &dfPT_.C##Free,                      \
        .first = &dfPT_.C##First, .last = &dfPT_.C##Last, .used = &dfPT_.C##Used,         \
        .allocated = &dfPT_.C##Allocated, .next = DF_NEXT_##L(C), .prev = DF_PREV_##L(C), \
        .fields = df##C##Fields, .fieldCount = DF_F_##C##_Count, .pools = df##C##Pools,   \
        .poolCount = DF_P_##C##_Count, .dbmObj = 0xFFFF};                                 \
    POOLS(DF_DEFINE_ALLOC)
// Reserves elements in the pool without naming a record, so no record's start or count changes;
// the caller has to keep the returned start.
#define DF_DEFINE_ALLOC(C, T, N)                                                          \
    uint32_t dfAlloc##C##N##s(uint32_t n)                                                 \
    {                                                                                     \
        return ddStoreAllocPool(&df##C##Class, DF_P_##C##_##N, n, UT_HERE);               \
    }

// The kind given here must agree with the one in DF_CLASSES, which decides the declarations and
// releases. The empty row closing each descriptor array keeps it valid for a class without pools,
// such as MultiLink, and is not counted.
DF_DEFINE_CLASS(Col, 1, DF_COL_FIELDS, DF_COL_POOLS)
DF_DEFINE_CLASS(Link, 0, DF_LINK_FIELDS, DF_LINK_POOLS)
DF_DEFINE_CLASS(Shift, 1, DF_SHIFT_FIELDS, DF_SHIFT_POOLS)
DF_DEFINE_CLASS(Misc, 0, DF_MISC_FIELDS, DF_MISC_POOLS)
DF_DEFINE_CLASS(Info, 1, DF_INFO_FIELDS, DF_INFO_POOLS)
DF_DEFINE_CLASS(Prog, 1, DF_PROG_FIELDS, DF_PROG_POOLS)
DF_DEFINE_CLASS(Dut, 1, DF_DUT_FIELDS, DF_DUT_POOLS)
DF_DEFINE_CLASS(EELine, 0, DF_EELINE_FIELDS, DF_EELINE_POOLS)
DF_DEFINE_CLASS(MultiLink, 1, DF_MULTILINK_FIELDS, DF_MULTILINK_POOLS)
DF_DEFINE_CLASS(EEProm, 1, DF_EEPROM_FIELDS, DF_EEPROM_POOLS)
DF_DEFINE_CLASS(Timer, 1, DF_TIMER_FIELDS, DF_TIMER_POOLS)
DF_DEFINE_CLASS(String, 1, DF_STRING_FIELDS, DF_STRING_POOLS)

/* The programmers of an Info and the sockets of a programmer. */
static const ddStoreRel dfInfoProgRel = {&dfInfoClass, &dfProgClass, DF_F_Info_fProg,
                                         DD_STORE_NO_FIELD, DF_F_Prog_nInfoProg,
                                         DF_F_Prog_oInfo, DD_STORE_NO_FIELD};
// These links run through the member's own fields and are separate from the class-wide list, so a
// socket without a programmer is still a record of Dut.
static const ddStoreRel dfProgDutRel = {&dfProgClass, &dfDutClass, DF_F_Prog_fDut,
                                        DD_STORE_NO_FIELD, DF_F_Dut_nProgDut, DF_F_Dut_oProg,
                                        DD_STORE_NO_FIELD};

/*
** Creates.
*/

/* A fixed batch allocates its 200 slots when empty and never grows past them. */
static uint32_t dfCreateBatch(ddStoreClass *cls, const uint32_t *counts)
{
    // Reserving comes before the limit test: with nothing allocated, 0 >= 0 would refuse the very
    // first create.
    if (*cls->allocated == 0) ddStoreReserve(cls, DF_BATCH_SIZE, UT_HERE);
    // ddStoreCreate also serves the growable classes, so the limit is enforced here. With 200
    // slots, a create at 199 used takes the last one and a create at 200 is refused.
    if (*cls->used >= *cls->allocated) utError("Exceeded maximum size of %s%ss", cls->store, cls->name);
    return ddStoreCreate(cls, counts, UT_HERE);
}

uint32_t dfNewCol(uint32_t controlWords, uint32_t datas)
{
    // Counts follow the order of DF_COL_POOLS. They only set the room; ControlWordLen and DataLen
    // start at 0 until the caller records how much is in use.
    const uint32_t counts[] = {controlWords, datas};
    return ddStoreCreate(&dfColClass, counts, UT_HERE);
}

uint32_t dfNewLink(uint32_t loControlWords, uint32_t hiControlWords, uint32_t datas)
{
    const uint32_t counts[] = {loControlWords, hiControlWords, datas};
    return dfCreateBatch(&dfLinkClass, counts);
}

uint32_t dfNewShift(uint32_t loControlBits, uint32_t hiControlBits)
{
    const uint32_t counts[] = {loControlBits, hiControlBits};
    return ddStoreCreate(&dfShiftClass, counts, UT_HERE);
}

uint32_t dfNewMisc(uint32_t loLinkInfos, uint32_t hiLinkInfos)
{
    const uint32_t counts[] = {loLinkInfos, hiLinkInfos};
    return dfCreateBatch(&dfMiscClass, counts);
}

uint32_t dfNewInfo(uint32_t versions)
{
    // Info has a single pool, so the address of the parameter serves as a one-element counts
    // array.
    return ddStoreCreate(&dfInfoClass, &versions, UT_HERE);
}

uint32_t dfNewProg(uint32_t algoStamps, uint32_t mainStamps)
{
    const uint32_t counts[] = {algoStamps, mainStamps};
    return ddStoreCreate(&dfProgClass, counts, UT_HERE);
}

uint32_t dfNewDut(uint32_t testReasons, uint32_t progVpps, uint32_t reasons, uint32_t postIpps,
                  uint32_t progIpps, uint32_t preIpps, uint32_t silSigReads)
{
    // All seven counts have the same type, so a swapped pair compiles silently and gives the wrong
    // pools their room. Note that the current samples run post, prog, pre, as in DF_DUT_POOLS.
    const uint32_t counts[] = {testReasons, progVpps, reasons, postIpps, progIpps, preIpps, silSigReads};
    return ddStoreCreate(&dfDutClass, counts, UT_HERE);
}

uint32_t dfNewEELine(uint32_t datas)
{
    // EELine is a batch class without the fixed limit: it bypasses dfCreateBatch and can grow past
    // 200 lines.
    return ddStoreCreate(&dfEELineClass, &datas, UT_HERE);
}

uint32_t dfNewMultiLink(void)
{
    return ddStoreCreate(&dfMultiLinkClass, nullptr, UT_HERE);
}

uint32_t dfNewEEProm(uint32_t datas)
{
    return ddStoreCreate(&dfEEPromClass, &datas, UT_HERE);
}

uint32_t dfNewTimer(uint32_t comments, uint32_t startTimeDatas)
{
    const uint32_t counts[] = {comments, startTimeDatas};
    return ddStoreCreate(&dfTimerClass, counts, UT_HERE);
}

uint32_t dfNewString(uint32_t texts)
{
    return ddStoreCreate(&dfStringClass, &texts, UT_HERE);
}

uint32_t dfReuseCol(uint32_t controlWords, uint32_t datas)
{
    const uint32_t counts[] = {controlWords, datas};
    // A released id may be handed out again here, so an id kept after its release can come to name
    // a different record.
    return ddStoreCreateFreeFirst(&dfColClass, counts, UT_HERE);
}

uint32_t dfReuseShift(uint32_t loControlBits, uint32_t hiControlBits)
{
    const uint32_t counts[] = {loControlBits, hiControlBits};
    return ddStoreCreateFreeFirst(&dfShiftClass, counts, UT_HERE);
}

uint32_t dfReuseProg(uint32_t algoStamps, uint32_t mainStamps)
{
    const uint32_t counts[] = {algoStamps, mainStamps};
    return ddStoreCreateFreeFirst(&dfProgClass, counts, UT_HERE);
}

uint32_t dfReuseDut(uint32_t testReasons, uint32_t progVpps, uint32_t reasons, uint32_t postIpps,
                    uint32_t progIpps, uint32_t preIpps, uint32_t silSigReads)
{
    const uint32_t counts[] = {testReasons, progVpps, reasons, postIpps, progIpps, preIpps, silSigReads};
    return ddStoreCreateFreeFirst(&dfDutClass, counts, UT_HERE);
}

uint32_t dfReuseEEProm(uint32_t datas)
{
    return ddStoreCreateFreeFirst(&dfEEPromClass, &datas, UT_HERE);
}

/*
** Releases.  A class without owner relations destroys by releasing.
*/
#define DF_DEFINE_RELEASES(C, L)                                                          \
    DF_DEFINE_FREE_##L(C) void dfFreeAll##C##s(void) { ddStoreFreeAll(&df##C##Class, UT_HERE); }
#define DF_DEFINE_FREE_1(C)                                                               \
    void dfFree##C(uint32_t id) { ddStoreFree(&df##C##Class, id); }
// A batch has no free list, so it gets no release of a single record, only the release of the
// whole class.
#define DF_DEFINE_FREE_0(C)
DF_CLASSES(DF_DEFINE_RELEASES)

#define DF_DEFINE_PLAIN_DESTROY(C) void dfDestroy##C(uint32_t id) { dfFree##C(id); }
DF_DEFINE_PLAIN_DESTROY(Col)
DF_DEFINE_PLAIN_DESTROY(Shift)
DF_DEFINE_PLAIN_DESTROY(MultiLink)
DF_DEFINE_PLAIN_DESTROY(EEProm)
DF_DEFINE_PLAIN_DESTROY(Timer)
DF_DEFINE_PLAIN_DESTROY(String)

void dfDestroyInfo(uint32_t id)
{
    // Releasing the Info alone would leave its programmers naming a dead owner. They are cut loose
    // first and stay alive as records without an Info.
    ddStoreOrphanMembers(&dfInfoProgRel, id);
    dfFreeInfo(id);
}

void dfDestroyProg(uint32_t id)
{
    // A programmer is both owner and member, so both sides are undone before its id is released:
    // its sockets lose their owner, then it leaves its Info's list. Destroying 1 in the list 2, 1,
    // 0 leaves 2, 0.
    ddStoreOrphanMembers(&dfProgDutRel, id);
    uint32_t info = dfProg_oInfo[id];
    if (info != DF_NONE) ddStoreRemove(&dfInfoProgRel, info, id);
    dfFreeProg(id);
}

void dfDestroyDut(uint32_t id)
{
    uint32_t prog = dfDut_oProg[id];
    // A socket owns nothing, so only its place in the programmer's list needs undoing; one without
    // an owner is in no list.
    if (prog != DF_NONE) ddStoreRemove(&dfProgDutRel, prog, id);
    dfFreeDut(id);
}

/*
** Owner relations.
*/

void dfAttachInfoProg(uint32_t info, uint32_t prog) { ddStoreInsert(&dfInfoProgRel, info, prog); }
void dfDetachInfoProg(uint32_t info, uint32_t prog) { ddStoreRemove(&dfInfoProgRel, info, prog); }
// Members are put at the head, so attaching sockets 0, 1, 2 makes a walk from fDut meet 2, 1, 0.
void dfAttachProgDut(uint32_t prog, uint32_t dut) { ddStoreInsert(&dfProgDutRel, prog, dut); }
void dfDetachProgDut(uint32_t prog, uint32_t dut) { ddStoreRemove(&dfProgDutRel, prog, dut); }

/*
** The store's life.
*/

void dfFreeStore(void)
{
    dfPT_.Started = 0;
#define DF_RELEASE_CLASS(C, L) ddStoreFreeAll(&df##C##Class, UT_HERE);
    DF_CLASSES(DF_RELEASE_CLASS)
#undef DF_RELEASE_CLASS
}

void dfStartStore(void)
{
    if (!utStarted) utStart();
    /* a started store is released first; a store never started has nothing
       to release, and releasing it is harmless */
    dfFreeStore();
// This must follow the release, since the descriptors read these same variables: clearing them
// earlier would hide the old capacities and list heads from it. Afterwards dfCurrentInfo gives
// none until an Info is created.
#define DF_IMAGE_CLASS(C, L)                                                              \
    dfPT_.C##Free = dfPT_.C##First = dfPT_.C##Last = DF_NONE;                             \
    dfPT_.C##Used = dfPT_.C##Allocated = 0;
    DF_CLASSES(DF_IMAGE_CLASS)
#undef DF_IMAGE_CLASS
    dfPT_.Started = 1;
}

void dfFreeAllSessionRecords(void)
{
    dfFreeAllCols();
    dfFreeAllEELines();
    dfFreeAllEEProms();
    dfFreeAllLinks();
    dfFreeAllMiscs();
    dfFreeAllMultiLinks();
    dfFreeAllShifts();
    dfFreeAllTimers();
    // Members go before their owners: sockets, programmers, then Infos.
    dfFreeAllDuts();
    dfFreeAllProgs();
    dfFreeAllInfos();
    // String is not in the list above; its records go here, in the pass over every class that also
    // clears Started.
    dfFreeStore();
}

uint32_t dfNewCurrentInfo(void)
{
    // New records are appended, so an older Info left in the list would remain InfoFirst and stay
    // the current one.
    dfFreeInfos();
    uint32_t versions = DF_VERSION_SIZE;
    uint32_t info = ddStoreCreateFreeFirst(&dfInfoClass, &versions, UT_HERE);
    /* the class defaults are the session defaults */
    memset(dfInfoVersion(info), 0, DF_VERSION_SIZE);
    return info;
}
