/*
** gdparts.cpp -- the parts database's store and queries (gdparts.h).
**
** The four classes are descriptors over the arrays below, kept by the
** generic record storage as an unregistered store.  The scans are linear
** with case-blind comparisons: the database is small and is queried a few
** times per design; only the symbol tree, which interns every token while
** the file loads, is a search tree.
*/
#include "gd/gdparts.h"

#include <cstring>
#include <vector>

#include "dd/ddmem.h"
#include "dd/ddrutil.h"
#include "dd/ddstore.h"
#include "gd/gdload.h"

// The values follow the member order of gdPTRoot: free head, first, last, Used and Allocated for
// each class, then the pool counters, SymRoot and Loaded. List heads start at none because 0 would
// be taken for an id; a query before any load therefore finds no group and ends at once.
gdPTRoot gdPT_ = {
    GD_NONE, GD_NONE, GD_NONE, 0, 0,
    GD_NONE, GD_NONE, GD_NONE, 0, 0,
    GD_NONE, GD_NONE, GD_NONE, 0, 0,
    GD_NONE, GD_NONE, GD_NONE, 0, 0,
    0, 0, GD_NONE, 0,
};

uint32_t *gdGroupData_Type, *gdGroupData_NameSym, *gdGroupData_fAttribute;
uint32_t *gdGroupData_nGroupData_, *gdGroupData_pGroupData_;
uint32_t *gdAttribute_NameSym, *gdAttribute_Value, *gdAttribute_ObjectType;
uint32_t *gdAttribute_ObjectName, *gdAttribute_oGroupData, *gdAttribute_nGroupDataAttribute;
uint32_t *gdAttribute_nAttribute_, *gdAttribute_pAttribute_;
uint32_t *gdOpt_Type, *gdOpt_StringValSym;
double *gdOpt_DoubleVal;
int32_t *gdOpt_IntVal;
uint8_t *gdOpt_BoolVal;
uint32_t *gdOpt_nOpt_, *gdOpt_pOpt_;
uint32_t *gdSym_fxString_, *gdSym_sString_, *gdSym_fLeftSym, *gdSym_fRightSym;
uint32_t *gdSym_nSym_, *gdSym_pSym_;
char *gdSymStrings;

#define GD_NONE_DEFAULT DD_STORE_NONE_DEFAULT

/* Field indexes of the descriptors (the n/p list fields first). */
enum { GG_N, GG_P, GG_TYPE, GG_NAMESYM, GG_FATTRIBUTE };
// These positions must stay in step with the rows of gdAttributeFields, since the class and the
// relation address fields by index. GA_OGROUPDATA is 6, for example, and row 6 is oGroupData.
enum { GA_N, GA_P, GA_NAMESYM, GA_VALUE, GA_OBJECTTYPE, GA_OBJECTNAME, GA_OGROUPDATA,
       GA_NGROUPDATAATTRIBUTE };
enum { GS_N, GS_P, GS_FXSTRING, GS_SSTRING, GS_FLEFT, GS_FRIGHT };

// Each row carries the address of the global array pointer, not the array itself, so the store can
// set the pointer that the rest of the code indexes through.
static ddStoreField gdGroupDataFields[] = {
    {"nGroupData_", 4, 0, (void **)&gdGroupData_nGroupData_, GD_NONE_DEFAULT},
    {"pGroupData_", 4, 0, (void **)&gdGroupData_pGroupData_, GD_NONE_DEFAULT},
    {"Type", 4, 0, (void **)&gdGroupData_Type, 0},
    {"NameSym", 4, 0, (void **)&gdGroupData_NameSym, GD_NONE_DEFAULT},
    {"fAttribute", 4, 0, (void **)&gdGroupData_fAttribute, GD_NONE_DEFAULT},
};
static ddStoreClass gdGroupDataClass = {
    .store = "gd", .storeName = "gdPT_", .name = "GroupData", .idSize = 4, .hasList = 1,
    .registered = 0, .extension = 0, .freeHead = &gdPT_.GroupDataFree,
    .first = &gdPT_.GroupDataFirst, .last = &gdPT_.GroupDataLast, .used = &gdPT_.GroupDataUsed,
    .allocated = &gdPT_.GroupDataAllocated, .next = GG_N, .prev = GG_P,
    .fields = gdGroupDataFields, .fieldCount = 5, .pools = nullptr, .poolCount = 0,
    .dbmObj = 0xFFFF};

static ddStoreField gdAttributeFields[] = {
    {"nAttribute_", 4, 0, (void **)&gdAttribute_nAttribute_, GD_NONE_DEFAULT},
    {"pAttribute_", 4, 0, (void **)&gdAttribute_pAttribute_, GD_NONE_DEFAULT},
    {"NameSym", 4, 0, (void **)&gdAttribute_NameSym, GD_NONE_DEFAULT},
    {"Value", 4, 0, (void **)&gdAttribute_Value, GD_NONE_DEFAULT},
    {"ObjectType", 4, 0, (void **)&gdAttribute_ObjectType, GD_NONE_DEFAULT},
    {"ObjectName", 4, 0, (void **)&gdAttribute_ObjectName, GD_NONE_DEFAULT},
    {"oGroupData", 4, 0, (void **)&gdAttribute_oGroupData, GD_NONE_DEFAULT},
    {"nGroupDataAttribute", 4, 0, (void **)&gdAttribute_nGroupDataAttribute, GD_NONE_DEFAULT},
};
static ddStoreClass gdAttributeClass = {
    .store = "gd", .storeName = "gdPT_", .name = "Attribute", .idSize = 4, .hasList = 1,
    .registered = 0, .extension = 0, .freeHead = &gdPT_.AttributeFree,
    .first = &gdPT_.AttributeFirst, .last = &gdPT_.AttributeLast, .used = &gdPT_.AttributeUsed,
    .allocated = &gdPT_.AttributeAllocated, .next = GA_N, .prev = GA_P,
    .fields = gdAttributeFields, .fieldCount = 8, .pools = nullptr, .poolCount = 0,
    .dbmObj = 0xFFFF};

static ddStoreField gdOptFields[] = {
    {"nOpt_", 4, 0, (void **)&gdOpt_nOpt_, GD_NONE_DEFAULT},
    {"pOpt_", 4, 0, (void **)&gdOpt_pOpt_, GD_NONE_DEFAULT},
    {"Type", 4, 0, (void **)&gdOpt_Type, 0},
    {"StringValSym", 4, 0, (void **)&gdOpt_StringValSym, GD_NONE_DEFAULT},
    {"DoubleVal", 8, 0, (void **)&gdOpt_DoubleVal, 0},
    {"IntVal", 4, 0, (void **)&gdOpt_IntVal, 0},
    {"BoolVal", 1, 0, (void **)&gdOpt_BoolVal, 0},
};
// Opt has no index enum: next 0 and prev 1 are the literal positions of nOpt_ and pOpt_, so those
// two rows must stay first.
static ddStoreClass gdOptClass = {
    .store = "gd", .storeName = "gdPT_", .name = "Opt", .idSize = 4, .hasList = 1,
    .registered = 0, .extension = 0, .freeHead = &gdPT_.OptFree, .first = &gdPT_.OptFirst,
    .last = &gdPT_.OptLast, .used = &gdPT_.OptUsed, .allocated = &gdPT_.OptAllocated,
    .next = 0, .prev = 1, .fields = gdOptFields, .fieldCount = 7, .pools = nullptr,
    .poolCount = 0, .dbmObj = 0xFFFF};

static ddStoreField gdSymFields[] = {
    {"nSym_", 4, 0, (void **)&gdSym_nSym_, GD_NONE_DEFAULT},
    {"pSym_", 4, 0, (void **)&gdSym_pSym_, GD_NONE_DEFAULT},
    {"fxString_", 4, 0, (void **)&gdSym_fxString_, 0},
    {"sString_", 4, 0, (void **)&gdSym_sString_, 0},
    {"fLeftSym", 4, 0, (void **)&gdSym_fLeftSym, GD_NONE_DEFAULT},
    {"fRightSym", 4, 0, (void **)&gdSym_fRightSym, GD_NONE_DEFAULT},
};
// The pool row ties the shared text bytes to two fields of each Sym: fxString_ gives the start of
// its text and sString_ the length.
static ddStorePool gdSymPools[] = {
    {"String", 1, 0, GS_FXSTRING, GS_SSTRING, (void **)&gdSymStrings, &gdPT_.SymStringsUsed,
     &gdPT_.SymStringsAllocated}};
static ddStoreClass gdSymClass = {
    .store = "gd", .storeName = "gdPT_", .name = "Sym", .idSize = 4, .hasList = 1,
    .registered = 0, .extension = 0, .freeHead = &gdPT_.SymFree, .first = &gdPT_.SymFirst,
    .last = &gdPT_.SymLast, .used = &gdPT_.SymUsed, .allocated = &gdPT_.SymAllocated,
    .next = GS_N, .prev = GS_P, .fields = gdSymFields, .fieldCount = 6, .pools = gdSymPools,
    .poolCount = 1, .dbmObj = 0xFFFF};

/* A group's attributes, newest first. */
static const ddStoreRel gdGroupDataAttribute = {&gdGroupDataClass, &gdAttributeClass,
                                                GG_FATTRIBUTE, DD_STORE_NO_FIELD,
                                                GA_NGROUPDATAATTRIBUTE, GA_OGROUPDATA,
                                                DD_STORE_NO_FIELD};

const char *gdSymText(uint32_t sym)
{
    // The result points into the pool, so it is good only until the pool is released or grown;
    // copy the text if it must outlive either.
    if (sym == GD_NONE || sym >= gdPT_.SymUsed || !gdSymStrings) return "";
    return gdSymStrings + gdSym_fxString_[sym];
}

/* The Sym's text equals text without regard to case; none equals nothing. */
static bool gdSymIs(uint32_t sym, const char *text)
{
    // None is tested first because gdSymText gives "" for it, which would otherwise match an empty
    // text.
    return sym != GD_NONE && text && utStricmp(gdSymText(sym), text) == 0;
}

static bool gdSymsEqual(uint32_t a, uint32_t b)
{
    // Two none ids are not equal here. A group without a name is therefore never found again by
    // gdFindOrCreateGroup.
    return a != GD_NONE && b != GD_NONE && utStricmp(gdSymText(a), gdSymText(b)) == 0;
}

/*
** Building and clearing.
*/

void gdFreeAll(void)
{
    ddStoreFreeAll(&gdGroupDataClass, UT_HERE);
    ddStoreFreeAll(&gdAttributeClass, UT_HERE);
    ddStoreFreeAll(&gdOptClass, UT_HERE);
    ddStoreFreeAll(&gdSymClass, UT_HERE);
    // The root and the loaded mark belong to no class descriptor, so they are reset by hand. A
    // stale root would send the next gdInternSym into released arrays.
    gdPT_.SymRoot = GD_NONE;
    gdPT_.Loaded = 0;
}

bool gdKeepParts = false;

/* The store as a load left it: the state words and every array whole. */
namespace {
// The arrays carry no labels: position alone says which is which, class by class in the order of
// gdClasses, fields before pools. An empty entry stands for an array that was not allocated.
struct gdKeptTables {
    std::string key;
    gdPTRoot root;
    std::vector<std::vector<uint8_t>> arrays;
};
} // namespace
static gdKeptTables gdKept;

static ddStoreClass *const gdClasses[] = {&gdGroupDataClass, &gdAttributeClass, &gdOptClass, &gdSymClass};

void gdKeepTables(const std::string &key)
{
    gdKept.key = key;
    gdKept.root = gdPT_;
    gdKept.arrays.clear();
    for (ddStoreClass *c : gdClasses) {
        for (uint16_t i = 0; i < c->fieldCount; i++) {
            const uint8_t *at = (const uint8_t *)*c->fields[i].storage;
            gdKept.arrays.emplace_back();
            // The whole allocated span is copied, not just the used part, because the Allocated
            // counter is restored with it and must describe the new array. With 42 records
            // allocated, a 4-byte field takes 168 bytes and DoubleVal 336.
            if (at) gdKept.arrays.back().assign(at, at + (size_t)*c->allocated * c->fields[i].size);
        }
        for (uint16_t i = 0; i < c->poolCount; i++) {
            const uint8_t *at = (const uint8_t *)*c->pools[i].storage;
            gdKept.arrays.emplace_back();
            if (at) gdKept.arrays.back().assign(at, at + (size_t)*c->pools[i].allocated * c->pools[i].size);
        }
    }
}

bool gdRestoreTables(const std::string &key)
{
    // The test for an empty key matters before the first gdKeepTables: the kept key is then empty
    // too, and an empty argument would compare equal with nothing kept.
    if (key != gdKept.key || gdKept.key.empty()) return false;
    gdFreeAll();
    // This stands between two steps that depend on it. gdFreeAll has to see the counters of the
    // old arrays, while the calls of put below read their counts through the descriptors, which
    // point into gdPT_.
    gdPT_ = gdKept.root;
    size_t next = 0;
    auto put = [&](void **storage, uint32_t count, uint16_t size) {
        // The index moves on even for an empty entry; otherwise every later array would land in
        // the wrong field.
        const std::vector<uint8_t> &bytes = gdKept.arrays[next++];
        if (bytes.empty()) return;
        // The store gets its own block, and the kept copy stays intact for another restore. The
        // count comes from the kept Allocated word, so the block is exactly as large as the bytes
        // copied into it.
        void *p = utCalloc(count, size, UT_HERE);
        if (!p) utExit("Out of memory for parts data");
        memcpy(p, bytes.data(), bytes.size());
        *storage = p;
    };
    for (ddStoreClass *c : gdClasses) {
        for (uint16_t i = 0; i < c->fieldCount; i++) put(c->fields[i].storage, *c->allocated, c->fields[i].size);
        for (uint16_t i = 0; i < c->poolCount; i++) put(c->pools[i].storage, *c->pools[i].allocated, c->pools[i].size);
    }
    return true;
}

void gdInitTables(void)
{
    if (!utStarted) utStart();
    // The copy in gdKept is not touched, so gdRestoreTables can still put it back afterwards.
    gdFreeAll();
}

// Walks the unbalanced search tree and remembers the last node and the side taken, so a new text
// can be hung there. After "B", "A" and "C", B is the root with A on its left and C on its right;
// interning "A" again goes left at B and returns the existing Sym.
uint32_t gdInternSym(const char *text)
{
    // Null and the empty text therefore share one Sym.
    if (!text) text = "";
    uint32_t last = GD_NONE;
    int cmp = 0;
    for (uint32_t node = gdPT_.SymRoot; node != GD_NONE;) {
        cmp = utStrcmp(text, gdSymText(node));
        if (cmp == 0) return node;
        last = node;
        node = cmp > 0 ? gdSym_fRightSym[node] : gdSym_fLeftSym[node];
    }
    // The terminator is counted and copied, so "Part" takes 5 bytes and gdSymText can return a
    // pointer straight into the pool.
    uint32_t length = (uint32_t)strlen(text) + 1;
    uint32_t sym = ddStoreCreateFreeFirst(&gdSymClass, &length, UT_HERE);
    memcpy(gdSymStrings + gdSym_fxString_[sym], text, length);
    // No last node means the tree was empty. Otherwise the walk ended on a none link at last, on
    // the side given by the final comparison, and that link is filled.
    if (last == GD_NONE) gdPT_.SymRoot = sym;
    else if (cmp > 0) gdSym_fRightSym[last] = sym;
    else gdSym_fLeftSym[last] = sym;
    return sym;
}

uint32_t gdFindSym(const char *text)
{
    // The list of all records is scanned because the tree is ordered with regard to case:
    // spellings that differ only in case may lie in different branches.
    for (uint32_t sym = gdPT_.SymFirst; sym != GD_NONE; sym = gdSym_nSym_[sym])
        if (gdSymIs(sym, text)) return sym;
    return GD_NONE;
}

uint32_t gdFindOrCreateGroup(uint32_t type, uint32_t nameSym)
{
    // The type is part of the match, so a family and a part with the same name become two groups.
    for (uint32_t g = gdPT_.GroupDataFirst; g != GD_NONE; g = gdGroupData_nGroupData_[g])
        if (gdGroupData_Type[g] == type && gdSymsEqual(gdGroupData_NameSym[g], nameSym)) return g;
    uint32_t g = ddStoreCreateFreeFirst(&gdGroupDataClass, nullptr, UT_HERE);
    gdGroupData_Type[g] = type;
    gdGroupData_NameSym[g] = nameSym;
    return g;
}

uint32_t gdNewOpt(uint32_t tag)
{
    uint32_t opt = ddStoreCreateFreeFirst(&gdOptClass, nullptr, UT_HERE);
    // Only the tag is set here; the caller fills the value field that belongs to it.
    gdOpt_Type[opt] = tag;
    return opt;
}

/*
** An attribute with the same name already in the group makes the new one a
** duplicate when either has no qualifier.  Otherwise the first older one
** whose object type is the same decides: a duplicate when either object
** name is missing or the two are equal; later ones are not looked at.
*/
static bool gdIsDuplicateAttr(uint32_t group, uint32_t nameSym, uint32_t objectTypeSym,
                              uint32_t objectNameSym)
{
    for (uint32_t a = gdGroupData_fAttribute[group]; a != GD_NONE;
         a = gdAttribute_nGroupDataAttribute[a]) {
        if (!gdSymsEqual(gdAttribute_NameSym[a], nameSym)) continue;
        if (objectTypeSym == GD_NONE || gdAttribute_ObjectType[a] == GD_NONE) return true;
        // Another object type is no conflict, so the same name may stand once under each of
        // several types.
        if (!gdSymsEqual(gdAttribute_ObjectType[a], objectTypeSym)) continue;
        if (objectNameSym == GD_NONE || gdAttribute_ObjectName[a] == GD_NONE) return true;
        // With Speed (tool : Sequencer) in the group, a new Speed (tool : sequencer) is a
        // duplicate, while Speed (tool : Router) is not.
        return gdSymsEqual(gdAttribute_ObjectName[a], objectNameSym);
    }
    return false;
}

// Takes over opt in both outcomes: it becomes the attribute's Value or is released. After false
// the caller must drop the id, since a later gdNewOpt may hand it out again.
bool gdAddAttribute(uint32_t group, uint32_t nameSym, uint32_t opt, uint32_t objectTypeSym,
                    uint32_t objectNameSym)
{
    if (gdIsDuplicateAttr(group, nameSym, objectTypeSym, objectNameSym)) {
        utLogMessage("Duplicate Attribute at line no %d: Ignored Entry", (int)gdLineNo);
        ddStoreFree(&gdOptClass, opt);
        return false;
    }
    uint32_t a = ddStoreCreateFreeFirst(&gdAttributeClass, nullptr, UT_HERE);
    gdAttribute_NameSym[a] = nameSym;
    gdAttribute_Value[a] = opt;
    gdAttribute_ObjectType[a] = objectTypeSym;
    gdAttribute_ObjectName[a] = objectNameSym;
    // The insertion fills in the owner and the next link, which is why neither is set above.
    // Putting the new attribute in front is what lets gdFindAttr meet the newest one first.
    ddStoreInsert(&gdGroupDataAttribute, group, a);
    return true;
}

/*
** Releasing records one by one.  Nothing in the load or the queries does
** this; the operations keep the lists consistent for a caller that edits
** the store.
*/

void gdDestroyGroupData(uint32_t group)
{
    if (!ddStoreExists(&gdGroupDataClass, group))
        utError("DBM0260: Corrupt record list of %s", gdGroupDataClass.name);
    // Done before the release so that no attribute keeps an owner id that may later be handed to
    // another group.
    ddStoreOrphanMembers(&gdGroupDataAttribute, group);
    ddStoreFree(&gdGroupDataClass, group);
}

void gdDestroyAttribute(uint32_t attribute)
{
    if (!ddStoreExists(&gdAttributeClass, attribute))
        utError("DBM0260: Corrupt record list of %s", gdAttributeClass.name);
    uint32_t owner = gdAttribute_oGroupData[attribute];
    // An attribute whose group was destroyed has no owner any more and hence no list to leave.
    if (owner != GD_NONE) ddStoreRemove(&gdGroupDataAttribute, owner, attribute);
    ddStoreFree(&gdAttributeClass, attribute);
}

/*
** The link that holds sym in the tree: the root word or a child field of
** its parent, found by the same walk as the interning; null when sym is not
** reached (already cut off).
*/
static uint32_t *gdSymLink(uint32_t sym)
{
    const char *text = gdSymText(sym);
    uint32_t *link = &gdPT_.SymRoot;
    // The step limit ends the walk if damaged links form a loop, since a sound path cannot be
    // longer than the number of Syms.
    for (uint32_t steps = 0; *link != GD_NONE && steps <= gdPT_.SymUsed; steps++) {
        uint32_t node = *link;
        if (node >= gdPT_.SymUsed) return nullptr;
        if (node == sym) return link;
        int cmp = utStrcmp(text, gdSymText(node));
        // Equal text under another id means that a different Sym holds this place in the tree, so
        // sym itself has no link to return.
        if (cmp == 0) return nullptr;
        link = cmp > 0 ? &gdSym_fRightSym[node] : &gdSym_fLeftSym[node];
    }
    return nullptr;
}

// Groups, attributes and Opts that still refer to a released Sym are not looked for here; the
// caller has to deal with those ids.
void gdFreeSymTree(uint32_t sym)
{
    if (!ddStoreExists(&gdSymClass, sym))
        utError("DBM0260: Corrupt record list of %s", gdSymClass.name);
    /* cut the subtree off first, so the interning never walks into freed records */
    uint32_t *link = gdSymLink(sym);
    if (link) *link = GD_NONE;
    /* an explicit stack: a tree built from sorted texts is one long branch */
    std::vector<uint32_t> pending{sym};
    // Each pass releases one record, so reaching SymUsed passes with work still pending means the
    // links are corrupt. For root B with children A and C, the order of release is B, C, A.
    for (uint32_t steps = 0; !pending.empty(); steps++) {
        uint32_t node = pending.back();
        pending.pop_back();
        if (steps >= gdPT_.SymUsed || node >= gdPT_.SymUsed)
            utError("DBM0260: Corrupt record list of %s", gdSymClass.name);
        // The children are read before the release, so the walk does not depend on what a released
        // record still holds.
        if (gdSym_fLeftSym[node] != GD_NONE) pending.push_back(gdSym_fLeftSym[node]);
        if (gdSym_fRightSym[node] != GD_NONE) pending.push_back(gdSym_fRightSym[node]);
        ddStoreFree(&gdSymClass, node);
    }
}

/*
** Lookups and queries.
*/

uint32_t gdFindGroupByName(const char *name)
{
    if (!name) return GD_NONE;
    for (uint32_t g = gdPT_.GroupDataFirst; g != GD_NONE; g = gdGroupData_nGroupData_[g])
        if (gdSymIs(gdGroupData_NameSym[g], name)) return g;
    return GD_NONE;
}

uint32_t gdFindAttr(uint32_t group, const char *objectType, const char *objectName,
                    const char *attributeName)
{
    if (group == GD_NONE || !attributeName) return GD_NONE;
    for (uint32_t a = gdGroupData_fAttribute[group]; a != GD_NONE;
         a = gdAttribute_nGroupDataAttribute[a]) {
        if (!gdSymIs(gdAttribute_NameSym[a], attributeName)) continue;
        // Without an object type the name alone decides, and a given objectName is ignored. With
        // Speed (tool : B) newer than Speed (tool : A), a null type yields B, tool with a null
        // name also yields B, and tool with A yields the older one.
        if (!objectType) return a;
        if (!gdSymIs(gdAttribute_ObjectType[a], objectType)) continue;
        if (!objectName || gdSymIs(gdAttribute_ObjectName[a], objectName)) return a;
    }
    return GD_NONE;
}

// The parent is resolved by name on each call; no parent id is stored in the group.
uint32_t gdParentGroup(uint32_t group)
{
    uint32_t a = gdFindAttr(group, nullptr, nullptr, GD_PARENT_ATTR);
    if (a == GD_NONE) return GD_NONE;
    uint32_t opt = gdAttribute_Value[a];
    // StringValSym holds the value only under the string tag, so the tag is tested before it is
    // read.
    if (gdOpt_Type[opt] != GD_OPTSTRING) return GD_NONE;
    return gdFindGroupByName(gdSymText(gdOpt_StringValSym[opt]));
}

// Expects a zeroed result, since each case writes only the bytes its value needs.
static void gdAttrResult(uint32_t attribute, GdResult *result)
{
    uint32_t opt = gdAttribute_Value[attribute];
    uint32_t tag = gdOpt_Type[opt];
    switch (tag) {
    case GD_OPTSTRING: {
        /* a longer text (the load refuses one) is cut to fit */
        const char *text = gdSymText(gdOpt_StringValSym[opt]);
        // At most 511 characters are taken, which leaves the last byte for the terminator: a text
        // of 600 characters is cut to 511.
        size_t n = strnlen(text, GD_VALUE_SIZE - 1);
        memcpy(result->value, text, n);
        result->value[n] = 0;
        break;
    }
    // Any nonzero byte becomes exactly 1, the one value gdBoolVal reads as true.
    case GD_OPTBOOL: result->value[0] = gdOpt_BoolVal[opt] ? 1 : 0; break;
    // Copied bytewise because value is a char array with no alignment promised for a double.
    case GD_OPTDOUBLE: memcpy(result->value, &gdOpt_DoubleVal[opt], sizeof(double)); break;
    case GD_OPTINT: memcpy(result->value, &gdOpt_IntVal[opt], sizeof(int32_t)); break;
    // An unknown tag leaves found at 0, so the query reports nothing.
    default: return;
    }
    result->found = 1;
    result->type = tag;
}

GdResult gdQuery(const char *partName, const char *objectType, const char *objectName,
                 const char *attributeName)
{
    GdResult result;
    memset(&result, 0, sizeof result);
    uint32_t group = gdFindGroupByName(partName);
    // A chain without a loop visits each group at most once, so the limit does not cut it short.
    for (uint32_t steps = 0; group != GD_NONE && steps < gdPT_.GroupDataUsed; steps++) {
        // The full qualifier is tried in each group. A nearer group that has the name only under
        // another qualifier does not stop the climb to the parent.
        uint32_t a = gdFindAttr(group, objectType, objectName, attributeName);
        if (a != GD_NONE) {
            gdAttrResult(a, &result);
            return result;
        }
        group = gdParentGroup(group);
    }
    return result;
}

GdResult gdGetAttr(const char *partName, const char *attributeName)
{
    return gdQuery(partName, nullptr, nullptr, attributeName);
}

/*
** Reading a result.
*/

/* The tag check of the accessors, reported in file "gd". */
#define GD_CHECK_TAG(cond) ((cond) ? (void)0 : utAssert("gd", (uint16_t)__LINE__, #cond))

bool gdFound(GdResult gd)
{
    return (uint8_t)gd.found == 1;
}

int32_t gdIntVal(GdResult gd)
{
    // A result that was not found has type 0, the string tag, so it fails this check; call gdFound
    // first.
    GD_CHECK_TAG(gd.type == GD_OPTINT);
    int32_t value;
    memcpy(&value, gd.value, sizeof value);
    return value;
}

bool gdBoolVal(GdResult gd)
{
    GD_CHECK_TAG(gd.type == GD_OPTBOOL);
    return gd.value[0] == 1;
}

double gdDoubleVal(GdResult gd)
{
    GD_CHECK_TAG(gd.type == GD_OPTDOUBLE);
    double value;
    memcpy(&value, gd.value, sizeof value);
    return value;
}

char *gdStringVal(GdResult gd, char *buffer)
{
    // A result that was not found passes this check, since its type is 0 as well, and yields an
    // empty text. Only gdFound tells it from a stored empty string.
    GD_CHECK_TAG(gd.type == GD_OPTSTRING);
    size_t n = strnlen(gd.value, GD_VALUE_SIZE - 1);
    memcpy(buffer, gd.value, n);
    buffer[n] = 0;
    return buffer;
}
