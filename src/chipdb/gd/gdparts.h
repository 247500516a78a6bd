/*
** gdparts.h -- the parts database: its store and its queries.
**
** For every part and part family the program knows, the parts database holds
** a set of named, typed attributes read from parts.dat (gdload.h): part type
** and technology, names of device and architecture files, feature flags,
** electrical constants per corner, settings of tools.  An attribute may be
** qualified by an object type and an object name, as (tool : Sequencer); a
** group inherits every attribute it lacks from the group its Parent
** attribute names.
**
** The store is a private set of record classes (an unregistered store of
** ddstore.h: 32-bit ids, none all bits set, a free list and the list of all
** records per class, 42 records first and then half plus one more).  It is
** filled once by the load and answers queries with a GdResult by value.
** Names of groups, attributes, object types and object names match without
** regard to case; the symbol tree that interns the scanner's texts is
** case-sensitive, so two spellings are two symbols.
**
** One thread; all of it is process-wide and unguarded.
*/
#ifndef GD_GDPARTS_H
#define GD_GDPARTS_H

#include <cstdint>

#define GD_NONE 0xFFFFFFFFu   /* none of every id of the store */

/*
** Value tags of an Opt and of a GdResult.  Fixed by the typed forms of a
** data line in parts.dat (untyped and string, bool, double, int).
*/
enum {
    GD_OPTSTRING = 0,  /* text: StringValSym */
    GD_OPTBOOL = 1,    /* 0 or 1: BoolVal */
    GD_OPTDOUBLE = 2,  /* f64: DoubleVal */
    GD_OPTINT = 3      /* i32: IntVal */
};

/* Group types: the keyword of a block of parts.dat. */
enum {
    GD_GROUP_FAMILY = 0,  /* family block */
    GD_GROUP_PART = 1     /* part block */
};

/* The group a part inherits from is named by this attribute (a string). */
#define GD_PARENT_ATTR "Parent"

/*
** The answer of a query: 520 bytes, zeroed before it is filled.  value
** holds the text with its terminator (tag 0; at most GD_VALUE_SIZE - 1
** characters), one byte 1 or 0 (tag 1), an f64 (tag 2) or an i32 (tag 3)
** at its start; every other byte is 0.
*/
#define GD_VALUE_SIZE 512

struct GdResult {
    uint32_t found;              /* 1 when found (its first byte), else 0 */
    uint32_t type;               /* value tag; 0 when not found */
    char value[GD_VALUE_SIZE];   /* the value, as above */
};
static_assert(sizeof(GdResult) == 520, "a GdResult is 520 bytes");

/*
** The store's state: the five counters of each class (free-list head, first
** and last of the list of all records, Used, Allocated), the text pool's
** counters, the root of the symbol tree and the loaded mark.
*/
struct gdPTRoot {
    uint32_t GroupDataFree, GroupDataFirst, GroupDataLast, GroupDataUsed, GroupDataAllocated;
    uint32_t AttributeFree, AttributeFirst, AttributeLast, AttributeUsed, AttributeAllocated;
    uint32_t OptFree, OptFirst, OptLast, OptUsed, OptAllocated;
    uint32_t SymFree, SymFirst, SymLast, SymUsed, SymAllocated;
    uint32_t SymStringsUsed, SymStringsAllocated;  /* the text pool, in bytes */
    uint32_t SymRoot;   /* root of the symbol tree: the first Sym made */
    uint8_t Loaded;     /* 1 once parts.dat has loaded */
};
extern gdPTRoot gdPT_;

/*
** Field arrays, indexed by id.
**
** GroupData (a family or part block): Type (GD_GROUP_*), NameSym, fAttribute
** (first attribute; the list runs newest first).
** Attribute (one data line): NameSym, Value (Opt), ObjectType and ObjectName
** (Syms of the qualifier, none without one), oGroupData (owner),
** nGroupDataAttribute (next, older, attribute of the owner).
** Opt (a value): Type (tag), StringValSym, DoubleVal, IntVal, BoolVal.
** Sym (an interned text): fxString_ and sString_ (start in SymStrings and
** length with the terminator), fLeftSym and fRightSym (smaller and larger
** texts in the tree).
** Each class has its list of all records n<Class>_ / p<Class>_.
*/
extern uint32_t *gdGroupData_Type, *gdGroupData_NameSym, *gdGroupData_fAttribute;
extern uint32_t *gdGroupData_nGroupData_, *gdGroupData_pGroupData_;
extern uint32_t *gdAttribute_NameSym, *gdAttribute_Value, *gdAttribute_ObjectType;
extern uint32_t *gdAttribute_ObjectName, *gdAttribute_oGroupData, *gdAttribute_nGroupDataAttribute;
extern uint32_t *gdAttribute_nAttribute_, *gdAttribute_pAttribute_;
extern uint32_t *gdOpt_Type, *gdOpt_StringValSym;
extern double *gdOpt_DoubleVal;
extern int32_t *gdOpt_IntVal;
extern uint8_t *gdOpt_BoolVal;
extern uint32_t *gdOpt_nOpt_, *gdOpt_pOpt_;
extern uint32_t *gdSym_fxString_, *gdSym_sString_, *gdSym_fLeftSym, *gdSym_fRightSym;
extern uint32_t *gdSym_nSym_, *gdSym_pSym_;
extern char *gdSymStrings;

/* The text of a Sym; "" for none. */
const char *gdSymText(uint32_t sym);

/*
** Building and clearing.
**   gdInitTables: starts the utility layer when needed, frees a database
**     already loaded and leaves every class and the pool empty.
**   gdFreeAll: releases every array and the pool, marks the store not
**     loaded; a failed release ends the program ("Free gdPT_.<Class>_<Field>").
**   gdInternSym: the Sym of a text, made when new.
**   gdFindSym: the first Sym in creation order whose text equals the text
**     without regard to case; none when there is none.
**   gdFindOrCreateGroup: the first group of the type whose name equals the
**     name's text without regard to case, else a new group.
**   gdNewOpt: a new value of the tag.
**   gdAddAttribute: adds the attribute at the front of the group's list and
**     returns true; a duplicate (name and qualifier rule in gdparts.cpp) is
**     logged as "Duplicate Attribute at line no %d: Ignored Entry" with the
**     scanner's line, its value released, and false returned.
** Growth failures: "Exceeded maximum size of gd<Class>s" (error), "Out of
** memory for <Class>s" and "Out of memory for SymStrings" (exit).
*/
void gdInitTables(void);
void gdFreeAll(void);

#include <string>
/*
** For the fuzz drivers (nothing else turns it on): with gdKeepParts set (by a driver whose inputs never
** change parts.dat), gdLoadPartsFile keeps the store a load of the file
** left, under a key of the file's path and bytes (gdKeepTables), and a
** later load of the same bytes puts that store back (gdRestoreTables,
** false when the key is not the one kept) instead of deciphering and
** parsing them again.
*/
extern bool gdKeepParts;
void gdKeepTables(const std::string &key);
bool gdRestoreTables(const std::string &key);
uint32_t gdInternSym(const char *text);
uint32_t gdFindSym(const char *text);
uint32_t gdFindOrCreateGroup(uint32_t type, uint32_t nameSym);
uint32_t gdNewOpt(uint32_t tag);
bool gdAddAttribute(uint32_t group, uint32_t nameSym, uint32_t opt, uint32_t objectTypeSym,
                    uint32_t objectNameSym);

/*
** Releasing records (the load and the queries never do; the duplicate
** test releases an Opt itself).  Each leaves the list of all records and
** goes on the free list; its fields stay until the id is handed out again.
**   gdDestroyGroupData: every attribute of the group first gets its owner
**     none (the attributes stay, with their links to one another); then
**     the group is released.
**   gdDestroyAttribute: the attribute leaves its group's list (its owner
**     and next become none); then it is released.  Its Opt stays.
**   gdFreeSymTree: the Sym and every Sym below it in the tree are released,
**     after the link that held it (its parent's child or the root) is set
**     to none, so the tree stays searchable without them.
** An id that is not a record raises "DBM0260: Corrupt record list of %s".
*/
void gdDestroyGroupData(uint32_t group);
void gdDestroyAttribute(uint32_t attribute);
void gdFreeSymTree(uint32_t sym);

/*
** Lookups the queries are made of.
**   gdFindGroupByName: the first group in creation order, of either type,
**     whose name equals the text without regard to case; none when none.
**   gdFindAttr: the newest attribute of the group with the name that
**     matches the qualifier: a null objectType matches any qualifier, a null
**     objectName any object name of the type; an attribute without a
**     qualifier matches only a query without an object type.
**   gdParentGroup: the group named by the newest Parent attribute of the
**     group (whatever its qualifier); none when the group has none, when
**     its value is not a string or when no group has that name.
*/
uint32_t gdFindGroupByName(const char *name);
uint32_t gdFindAttr(uint32_t group, const char *objectType, const char *objectName,
                    const char *attributeName);
uint32_t gdParentGroup(uint32_t group);

/*
** Queries.  gdQuery answers from the named group, else from its parent, its
** parent's parent and so on; never fails: an unknown group or a missing
** attribute gives a result not found.  The walk up the parents stops after
** as many steps as there are groups, so a chain that loops (refused by the
** load) cannot hang a query.
*/
GdResult gdQuery(const char *partName, const char *objectType, const char *objectName,
                 const char *attributeName);
GdResult gdGetAttr(const char *partName, const char *attributeName);

/*
** The same queries for the current part of the chip database: the part
** named by the NameSym of the Part record dbPart (gdcurpart.cpp).  With no
** current part, or one without a name, the result is not found.
*/
GdResult gdGetPartAttr(const char *attributeName);
GdResult gdGetPartGroupAttr(const char *objectType, const char *objectName,
                            const char *attributeName);

/*
** Reading a result.  Each accessor first checks the tag; another tag is the
** assertion failure "gd.type == GD_OPT..." in file "gd", which ends the
** program.  gdStringVal copies the text and its terminator into buffer
** (GD_VALUE_SIZE bytes) and returns buffer.
*/
bool gdFound(GdResult gd);
int32_t gdIntVal(GdResult gd);
bool gdBoolVal(GdResult gd);
double gdDoubleVal(GdResult gd);
char *gdStringVal(GdResult gd, char *buffer);

#endif /* GD_GDPARTS_H */
