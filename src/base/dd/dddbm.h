/*
** dddbm.h -- the data dictionary's registry and module registration.
**
** The registry dbmRoot_ describes every registered module (a tool), its
** record classes (objects), their fields and pools (arrays), and holds the
** names of all of them.  The schema compiler fills it from the dictionary
** model; the dictionary file carries it (dddbmls.h).  A registered module
** binds its own variables into it by name (its header block, the counters of
** each class and pool, the array pointer of each field); from then on the
** storage operations below allocate, grow and release the module's arrays
** and the file code saves and loads them without knowing the module.
**
** Stable (other modules build on it): the record structs and their field
** names, the index/none conventions, the kinds, property and handle types,
** dbmRoot_ with its tables and counts, every function declared here.  New
** things are only ever added.
**
** Bindings (HeaderBlock, Used, Allocated, Storage) are addresses and exist
** only in memory: the file form writes them as 0 and leaves them empty on
** reading, so the in-memory records are not file images (see dddbmls.cpp).
*/
#ifndef DD_DDDBM_H
#define DD_DDDBM_H

#include <cstdint>
#include <string>
#include <unordered_map>

#include "dd/ddsite.h"

/*
** Indexes.  A record is known by its index in its table: 32-bit with none
** DBM_NONE, except class (Objs) indexes, 16-bit with none DBM_NONE16.
*/
#define DBM_NONE 0xFFFFFFFFu   /* none of a 32-bit index */
#define DBM_NONE16 0xFFFFu     /* none of a class index */

/* The largest record count of any table (the file header's counts are 16-bit). */
#define DBM_MAX_TABLE 65535u

/*
** Field kinds, set by the schema compiler.  Kinds 3 and 4 are not produced.
*/
enum dbmKind {
    DBM_KIND_PROP = 0,        /* a property value, "%s" */
    DBM_KIND_VALUE_START = 1, /* start of a value array in its pool, "fx%s_" */
    DBM_KIND_VALUE_COUNT = 2, /* count of a value array, "s%s_" */
    DBM_KIND_OWNER = 5,       /* owner of a member, "o%s%s" */
    DBM_KIND_FIRST = 6,       /* first member of an owner list, "f%s%s" */
    DBM_KIND_LAST = 7,        /* last member of an owner list, "l%s%s" */
    DBM_KIND_NEXT = 8,        /* next member in an owner list, "n%s%s%s" */
    DBM_KIND_LIST_NEXT = 9,   /* next record in the list of all records, "n%s_" */
    DBM_KIND_LIST_PREV = 10,  /* previous record in that list, "p%s_" */
    DBM_KIND_SLOT_START = 11, /* first slot of an array relation, "fx%s%s_" */
    DBM_KIND_SLOT_COUNT = 12  /* slot count of an array relation, "s%s%s_" */
};

/*
** Handle types: the model class's HandleType, the id width of a class.
** Note the order: 1 is the 32-bit type.
*/
enum dbmHandleType {
    DBM_HANDLE_8 = 0,   /* 1-byte ids, none 255 */
    DBM_HANDLE_32 = 1,  /* 4-byte ids, none 4294967295 */
    DBM_HANDLE_16 = 2   /* 2-byte ids, none 65535 */
};

/*
** Property types (the model property's Type) and their element widths
** (getPropSize): 0 U8, 3 S8, 8 boolean, 9 char: 1 byte; 1 U16, 4 S16: 2;
** 2 U32, 5 S32, 6 float, 10 enum: 4; 7 double: 8; 11 typedef: 0 (set by
** the registration); 12 a class reference: that class's id width.
*/
enum dbmPropType {
    DBM_PROP_U8 = 0,
    DBM_PROP_U16 = 1,
    DBM_PROP_U32 = 2,
    DBM_PROP_S8 = 3,
    DBM_PROP_S16 = 4,
    DBM_PROP_S32 = 5,
    DBM_PROP_FLOAT = 6,
    DBM_PROP_DOUBLE = 7,
    DBM_PROP_BOOLEAN = 8,
    DBM_PROP_CHAR = 9,
    DBM_PROP_ENUM = 10,
    DBM_PROP_TYPEDEF = 11,
    DBM_PROP_REF = 12
};

/*
** Registry records.  Field names and widths are those of the file form
** (dddbmls.h gives the byte offsets); the bindings are native pointers.
*/
struct dbmEntity {            /* one per class that heads an entity */
    uint32_t FirstField;      /* head of the entity's field chain */
    uint32_t FirstArray;      /* head of the entity's pool chain */
    uint32_t NameIdent;       /* the entity's name */
    uint16_t OwnerObj;        /* the class heading the entity; its counters size all arrays */
    uint32_t FirstObj;        /* head of the entity's class chain (a class index; 65535 none) */
};

struct dbmTool {              /* one per registered module */
    uint16_t FirstObj;        /* head of the tool's class chain */
    uint32_t NameIdent;       /* the tool's name */
    void *HeaderBlock;        /* binding: the module's header block */
    uint16_t HeaderSize;      /* its size in bytes, set by the registration */
    uint32_t Signature;       /* tool signature of the module's schema */
};

struct dbmObj {               /* one per class of a tool */
    uint32_t FirstField;      /* head of the class's field chain */
    uint32_t FirstArray;      /* head of the class's pool chain */
    uint32_t NameIdent;       /* the class name */
    uint32_t Tool;            /* the tool */
    uint32_t ModelObj;        /* the class's ddObj record in the dictionary model */
    uint16_t NextToolObj;     /* next class of the same tool */
    uint32_t Entity;          /* the entity */
    uint16_t NextEntityObj;   /* next class of the same entity */
    uint32_t *Used;           /* binding: the class's Used counter */
    uint32_t *Allocated;      /* binding: the class's Allocated counter */
    uint32_t InitialSize;     /* capacity of the first allocation */
    uint8_t GrowthRate;       /* growth in percent */
    void *Store;              /* binding: the class's store descriptor (ddStoreClass) */
};

#define DBM_SWAP_NAME 12      /* bytes of a field's SwapName, NUL included */

struct dbmField {             /* one per field of a class */
    uint16_t Size;            /* element width in bytes */
    uint32_t Kind;            /* dbmKind */
    void **Storage;           /* binding: the module's array pointer of the field */
    uint32_t FileOffset;      /* where the array began in the file last written */
    uint32_t NameIdent;       /* the field name */
    uint32_t TypeIdent;       /* name of a typedef property's type; else none */
    uint32_t Entity;          /* the entity */
    uint32_t NextEntityField; /* next field of the same entity */
    uint16_t Obj;             /* the class */
    uint32_t NextObjField;    /* next field of the same class */
    uint32_t ModelLink;       /* relation fields: the ddRel record; else none */
    uint32_t Array;           /* the pool whose CountField this field is; else none */
    uint8_t Loaded;           /* the array is in memory */
    uint8_t DictAllocated;    /* the array was allocated by the dictionary */
    uint8_t ReadOnlySwap;     /* read back from its swap file for reading only */
    uint8_t SwappedOut;       /* the array is in its swap file */
    char SwapName[DBM_SWAP_NAME]; /* swap file name, NUL-terminated */
};

struct dbmArray {             /* one per pool of a class */
    uint16_t Size;            /* element width in bytes */
    void **Storage;           /* binding: the module's pool pointer */
    uint32_t *Used;           /* binding: the pool's Used counter */
    uint32_t *Allocated;      /* binding: the pool's Allocated counter */
    uint32_t CountField;      /* companion field ("fx%s_" start or "s%s%s_" count) */
    uint32_t FileOffset;      /* where the pool began in the file last written */
    uint32_t NameIdent;       /* the pool name */
    uint32_t Entity;          /* the entity */
    uint32_t NextEntityArray; /* next pool of the same entity */
    uint16_t Obj;             /* the class */
    uint32_t NextObjArray;    /* next pool of the same class */
    uint8_t Loaded;           /* the pool is in memory */
    uint8_t DictAllocated;    /* allocated by the dictionary */
    uint8_t Reserved;         /* always 0 */
};

struct dbmIdent {             /* one per name */
    uint16_t Number;          /* number for lookups by number; 0 from the compiler */
    uint32_t NameOffset;      /* offset of the name in IdentNames */
    uint32_t NameLength;      /* its length, terminating NUL included */
    uint32_t Entity;          /* the entity named, or none */
    uint32_t Tool;            /* the tool named, or none */
    uint16_t Obj;             /* the class named, or none */
    uint32_t Field;           /* the field named, or none */
    uint32_t Array;           /* the pool named, or none */
};

/*
** The dictionary header as held in memory (the file's first 48 bytes,
** dddbmls.h): filled by dbmFillHeader or by a dictionary load, written back
** as it is.
*/
#define DBM_HEADER_WORD 4080u        /* words at offsets 0 and 4 */
#define DBM_MAGIC 0x96631CBBu        /* the generator's version stamp, offset 8 */

struct dbmHeader {
    uint32_t Word0;           /* 4080 */
    uint32_t Word4;           /* 4080 */
    uint32_t Magic;           /* DBM_MAGIC */
    uint32_t Signature;       /* dictionary signature */
    uint32_t Word16;          /* 0 */
    uint16_t Entitys;         /* counts, in this order (tables follow in file order) */
    uint16_t Objs;
    uint16_t Tools;
    uint16_t Fields;
    uint16_t Arrays;
    uint16_t Idents;
    uint16_t IdentNames;      /* bytes */
    uint8_t Byte34;           /* 0 */
    uint8_t Byte35;           /* 0 */
    uint32_t TablesLength;    /* bytes of the header and the seven tables */
    uint32_t BlocksLength;    /* bytes of the model and drawing blocks */
    uint32_t Word44;          /* 0 */
};

/*
** The registry root.  Each table is an array with its Used and Allocated
** counts (those of Objs are 16-bit); IdentNames counts bytes.
*/
struct dbmRootType {
    uint8_t Valid;               /* set by dbmInit and by a dictionary load */
    dbmHeader Header;            /* the dictionary header */
    dbmEntity *Entitys;
    uint32_t EntitysUsed, EntitysAllocated;
    dbmTool *Tools;
    uint32_t ToolsUsed, ToolsAllocated;
    dbmObj *Objs;
    uint16_t ObjsUsed, ObjsAllocated;
    dbmField *Fields;
    uint32_t FieldsUsed, FieldsAllocated;
    dbmArray *Arrays;
    uint32_t ArraysUsed, ArraysAllocated;
    dbmIdent *Idents;
    uint32_t IdentsUsed, IdentsAllocated;
    char *IdentNames;
    uint32_t IdentNamesUsed, IdentNamesAllocated;
};

extern dbmRootType dbmRoot_;

/*
** Registry life.  dbmInit starts the utility layer when needed, releases an
** existing registry and leaves an empty valid one; dbmFreeAll releases the
** seven tables ("DBM0100: Free dbmRoot_.Entitys" ... errors when the
** allocator refuses) and clears every pointer and count.
*/
void dbmInit(void);
void dbmFreeAll(void);

/*
** Table sizing: Allocated becomes n, allocated zero-filled when it was 0,
** else resized keeping its contents.  dbmReallocIdents also sizes the names
** to `names` bytes when that differs from their Allocated.
*/
void dbmReallocEntitys(uint32_t n);
void dbmReallocTools(uint32_t n);
void dbmReallocObjs(uint16_t n);
void dbmReallocFields(uint32_t n);
void dbmReallocArrays(uint32_t n);
void dbmReallocIdents(uint32_t n, uint32_t names);

/*
** Creates: grow a full table (42, then by half), initialise the next record
** (indexes none, counts and flags 0, bindings empty, SwapName empty) and
** return its index.  A table that already holds DBM_MAX_TABLE records (the
** file's limit) raises "DBM0107: Exceeded maximum size of dbmRoot_.%s".
*/
uint32_t dbmNewEntity(void);
uint32_t dbmNewTool(void);
uint16_t dbmNewObj(void);
uint32_t dbmNewField(void);
uint32_t dbmNewArray(void);
uint32_t dbmNewIdent(void);

/* Reserves n bytes of IdentNames (compacting first, then growing): their offset. */
uint32_t dbmAllocIdentNames(uint32_t n);
/* A new name: an ident with its text copied (NUL included) into IdentNames. */
uint32_t dbmNewName(const char *text);
/* The text of an ident, "" for none or a name outside IdentNames. */
const char *dbmgIdentName(uint32_t ident);

/*
** Chains.  Adding puts the record at the front of the owner's chain and
** sets its owner link; removing walks the chain, relinks around the record
** and sets its next and owner link to none (nothing when it is not there).
*/
void dbmAddToolObj(uint32_t tool, uint16_t obj);
void dbmAddEntityObj(uint32_t entity, uint16_t obj);
void dbmAddObjField(uint16_t obj, uint32_t field);
void dbmAddEntityField(uint32_t entity, uint32_t field);
void dbmAddObjArray(uint16_t obj, uint32_t array);
void dbmAddEntityArray(uint32_t entity, uint32_t array);
void dbmRemoveToolObj(uint32_t tool, uint16_t obj);
void dbmRemoveEntityObj(uint32_t entity, uint16_t obj);
void dbmRemoveObjField(uint16_t obj, uint32_t field);
void dbmRemoveEntityField(uint32_t entity, uint32_t field);
void dbmRemoveObjArray(uint16_t obj, uint32_t array);
void dbmRemoveEntityArray(uint32_t entity, uint32_t array);

/*
** Lookups by name, without regard to case: the first match of a walk over
** the tools in index order, or the tool's class chain, or the class's field
** or pool chain.  none (65535 for classes) when nothing matches.
*/
uint32_t dbmFindTool(const char *name);
uint16_t dbmFindObj(uint32_t tool, const char *name);
uint32_t dbmFindField(uint16_t obj, const char *name);
uint32_t dbmFindArray(uint16_t obj, const char *name);

/* Lookups by the Number of a name. */
uint32_t dbmFindToolByNumber(uint16_t number);
uint16_t dbmFindObjByNumber(uint16_t number);
uint16_t dbmFindToolObjByNumber(uint32_t tool, uint16_t number);
uint32_t dbmFindFieldByNumber(uint16_t number);
uint32_t dbmFindObjFieldByNumber(uint16_t obj, uint16_t number);
uint32_t dbmFindToolFieldByNumber(uint32_t tool, uint16_t number);

/*
** Widths.  getHandleSize (model class): 1, 2 or 4 bytes by its HandleType
** ("getHandleSize: Unknown Size of handle" exit otherwise); getPropSize
** (model property): the element width of the property's type
** ("getPropSize: Unknown Size of handle" exit outside 0..12).  The others
** take the values directly.  dbmNullHandle (registry class): 255, 65535 or
** 4294967295 by its model class's HandleType ("DBM0200: ..." error else).
*/
uint8_t getHandleSize(uint32_t modelObj);
uint8_t getPropSize(uint32_t modelProp);
uint8_t dbmHandleTypeSize(uint32_t handleType);    /* 0 for an unknown type */
uint32_t dbmHandleTypeNone(uint32_t handleType);   /* 0 for an unknown type */
uint32_t dbmNullHandle(uint16_t obj);
/*
** The id width of a registry class: its model class's HandleType; for a
** class without a model record (a registry built by hand), the width of its
** list fields, or of its entity owner's for an extension; 0 when unknown.
*/
uint8_t dbmObjIdSize(uint16_t obj);

/*
** Registration handshake, the steps a generated registration runs after
** the dictionary is loaded.  Every failure (tool missing, Signature not the
** stamp, class, field or pool missing) raises "Initialization of %s failed
** - version mismatch" with the module's prefix, and nothing is bound
** through a none index.
**   dbmRegisterTool: finds the tool, compares the stamp, binds the header
**     block and sets HeaderSize; returns the tool.
**   dbmRegisterObj: finds the class in the tool, binds Used (when given; an
**     extension class passes null) and Allocated; returns the class.
**   dbmRegisterField: finds the field, binds Storage; a size other than 0
**     sets the field's Size (typedef properties); returns the field.
**   dbmRegisterArray: finds the pool, binds Storage, Used and Allocated.
*/
uint32_t dbmRegisterTool(const char *prefix, const char *toolName, uint32_t stamp,
                         void *headerBlock, uint16_t headerSize);
uint16_t dbmRegisterObj(const char *prefix, uint32_t tool, const char *name, uint32_t *used,
                        uint32_t *allocated);
uint32_t dbmRegisterField(const char *prefix, uint16_t obj, const char *name, void **storage,
                          uint16_t size);
uint32_t dbmRegisterArray(const char *prefix, uint16_t obj, const char *name, void **storage,
                          uint32_t *used, uint32_t *allocated);

/*
** The classes of one tool by name, for a run of registrations: the answers
** of dbmFindObj (the first class of the chain whose name matches, letter
** case aside) with the chain walked once instead of once a lookup.  Valid
** while no chain or name of the registry changes (the bindings a
** registration sets may).
**   dbmFindObjIn: dbmFindObj over the index.
**   dbmRegisterObjIn: dbmRegisterObj over the index (the same bindings and
**     failures).
*/
struct dbmToolNames {
    uint32_t tool = 0xFFFFFFFFu;
    std::unordered_map<std::string, uint16_t> objs;
};
void dbmIndexToolNames(uint32_t tool, dbmToolNames &names);
uint16_t dbmFindObjIn(const dbmToolNames &names, const char *name);
uint16_t dbmRegisterObjIn(dbmToolNames &names, const char *prefix, const char *name, uint32_t *used,
                          uint32_t *allocated);

/*
** Storage operations of registered classes (file and line: the caller's
** site, UT_HERE).
**   dddbmReallocObj_: first allocation (Allocated 0, fields present, first
**     field without storage) to count or InitialSize; else growth to count
**     or Allocated + Allocated*GrowthRate/100 + 1, a growth step past the
**     class's none stopping just below it.  A capacity not below the
**     class's none raises "DBM0250: Exceeded maximum possible size of %s";
**     an unknown handle type "DBM0500: Unknown Handle type for object %s";
**     the class then stays as it was.  A class whose module has not bound
**     its counters raises "DBM0262: Record class %s used before its module
**     registered".
**   dddbmCallocField_/dddbmReallocField_, dddbmCallocArray_/
**     dddbmReallocArray_: one array to count elements (zero-filled /
**     keeping contents; the grown part is zeroed), stored through the
**     binding, marked DictAllocated and Loaded; out of memory exits.
**   dddbmFreeField_/dddbmFreeArray_: release the array when it exists and
**     clear the module's pointer.
**   dddbmFreeObj_: every field and pool, pool counters 0, then the class's
**     Used and Allocated 0.  dddbmFreeTool_: dddbmFreeObj_ on every class.
*/
void dddbmReallocObj_(uint16_t obj, uint32_t count, const char *file, uint16_t line);
void dddbmCallocField_(uint32_t field, uint32_t count, const char *file, uint16_t line);
void dddbmReallocField_(uint32_t field, uint32_t count, const char *file, uint16_t line);
void dddbmCallocArray_(uint32_t array, uint32_t count, const char *file, uint16_t line);
void dddbmReallocArray_(uint32_t array, uint32_t count, const char *file, uint16_t line);
void dddbmFreeField_(uint32_t field, const char *file, uint16_t line);
void dddbmFreeArray_(uint32_t array, const char *file, uint16_t line);
void dddbmFreeObj_(uint16_t obj, const char *file, uint16_t line);
void dddbmFreeTool_(uint32_t tool, const char *file, uint16_t line);

/*
** The counting class of a field or pool: its entity's OwnerObj, unless the
** class is Parallel in the model or the entity has no owner; then its own
** class.  Its Used is the length of the field's array in a module file.
*/
uint16_t dbmCountingObj(uint16_t obj);

#endif /* DD_DDDBM_H */
