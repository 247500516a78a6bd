/*
** ddschema.h -- reader of the record schema files (the .schema files under data/schema).
**
** A schema file describes one record module: its classes, their properties,
** the relations between classes and the value pools.  The reader parses the
** text, resolves every name, checks it, and derives from it what the schema
** compiler makes of it: the fields of every class with their names, kinds,
** widths and registered order, and the pools.  The code generator and the
** checker (schemacheck) both work on the in-memory form below.
**
** The language, one statement a line, '#' starts a comment (a comment
** after a statement is kept, by line, for the generated code):
**
**   module <Name> prefix <p> stamp <n> [block <bytes>]
**   module <Name> prefix <p> unregistered
**       First statement.  <n> is decimal or 0x hexadecimal; block gives the
**       expected size of the module's header block (checked when given).
**       unregistered: a transient store (root <p>PT_), not registered with
**       the data dictionary, never saved; it has no stamp.
**   verbs short|long|store
**       Names of the operations (short: <p>c<C> ...; long: <p>New<C> ...;
**       store: <p>Create<C>, <p>Free<C>, <p>Destroy<C>, <p>Realloc<C>s,
**       <p>Insert/<p>Remove<O><R><M>, <p>FreeAll<C>s).
**   verbs store nextfirst
**       The store names, with <p>Create<C> taking the next unused id while
**       it is below the capacity and a released id only then (the plain
**       store form takes a released id first).
**   default [size <n>] [grow <percent>] [exact]
**       Initial size and growth percentage of classes that give none.
**       exact: a transient store grows by the percentage alone, without
**       the one record added after it (42, 63, 94 ... at 50).
**   typedef <Name> <bytes>        a named value type of that width
**   typedef <Name> 0 width <bytes>
**       Width 0 in the dictionary: the registration states the width, which
**       "width" gives (1, 2, 4 or 8).
**   uses <Module> prefix <p>
**       Another module whose classes this one names (an extension's owner);
**       the generated code includes its header and names its classes.
**   enum <Name> [<Item>=<n> ...]  a named 4-byte enumeration
**   extern <Class> id8|id16|id32 from <Module>
**       A class of another module that this module's properties and "ref"
**       lines may refer to; it is not part of this module.
**   class <Name> id8|id16|id32 [nolist] [parallel] [extends <Module>]
**                [size <n>] [grow <percent>] [handdestroy] [ownercreate <arg>]...
**       Starts a class; statements up to the next class belong to it.
**       nolist: no free list and no list of all records (ids handed out in
**       order, never reused).  extends: the class adds fields to the class
**       of the same name of another module; parallel: a class of the same
**       name as another module's that is a class of its own;
**       handdestroy: the class's destroy is written by hand.
**       ownercreate: an extension whose owner's create takes pool counts
**       names them; the extension's create takes them first and passes
**       them on.
**   prop <Name> <type> [array] [= <default>] [handget]
**       A property.  Types: u8 s8 u16 s16 u32 s32 float double bool char,
**       a typedef or enum name, or a class name (a reference, of that
**       class's id width).  array: a value array (start and count fields,
**       values in a pool of the element type).  Defaults: a number, none
**       (all bits set), unset (the creator stores the value); without one
**       a value starts at 0 and a reference at none.  handget: the getter
**       of the value is written by hand (a computed value).
**   has many|one|array <Member> [role <R>] [ownerrole <Q>] [dir both|down|up]
**       [tail] [cascade]
**       This class owns members of class <Member>.  role names the members
**       (fTermFoo...), ownerrole the owner as the member sees it.  dir both:
**       the owner walks its members and each member knows its owner; down:
**       the owner walks, members do not know it; up: members know the owner,
**       the owner keeps nothing.  tail: members can be appended (a last
**       field); cascade: destroying the owner destroys its members.
**   in <Owner> [role <R>] [ownerrole <Q>]
**       Places, in this class, the member end of the relation that <Owner>
**       declares with "has" for this class, role and owner role.
**   ref <Owner> [ownerrole <Q>]
**       A plain reference to an <Owner> record: a "has one" relation, dir up,
**       declared from the member's side.
**   create <arg>[:<Prop>]...
**       The create operation takes one pool count per pool of the class, in
**       the order the pools are made; the names are the arguments'.  When
**       every argument names a value array (<arg>:<Prop>), each counts the
**       pool of that property, in the order the arguments stand.
**   life register <name> start <name> stop <name> started <name>
**        [save <name> load <name>]
**       The module's life cycle, written by the generator under these
**       names: register binds the module (returns its tool); start starts
**       the utility layer when needed, stops a started module, takes the
**       default block, sets the started flag and registers; stop clears the
**       flag and, while the registry holds the module's block, frees every
**       class; started reads the flag; save and load write and read the
**       module image (the load's arguments: read the dictionary part, stop
**       after registering).  Registered modules only; once.
**   verbs long|short  or  verbs long plural
**       Names of the operations; "long plural" keeps the short form's
**       <p>FreeAll<C>s beside the other long names.
**
** Order: classes stand in declaration order (the module's header block
** follows it; the class chain and registration take them in reverse).
** Within a class the props, the member ends (in, ref) and the owner ends
** (has) each stand in the order they are added to the model.  The compiler
** makes a class's fields in this order: list fields p<C>_ then n<C>_; for
** each prop its field (a value array: fx<P>_, s<P>_ and pool <P>sArray);
** for each member end, unless dir down, the owner field o<Q><Owner> (once
** per owner class when the owner role is empty), then, for has many unless
** dir up, the next field n<Owner><R><C>; for each owner end, unless dir up,
** f<R><Member> and with tail l<R><Member>, or for has array fx<R><Member>_,
** s<R><Member>_ and pool <R><Member>sArray.  Each new field and pool goes
** to the front of its chain, so the registered order is the reverse.
** A relation declared with "has" whose member end is not placed by "in"
** comes after the placed ones; it must then make no field there.
*/
#ifndef TOOLS_SCHEMA_DDSCHEMA_H
#define TOOLS_SCHEMA_DDSCHEMA_H

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace ddschema {

enum class PropType { U8, S8, U16, S16, U32, S32, Float, Double, Bool, Char, Enum, Typedef, Ref };

/* Relation type and direction, numbered as the dictionary model numbers them. */
enum class RelType { Many = 1, One = 2, Array = 3 };
enum class RelDir { Both = 0, Down = 1, Up = 2 };

enum class DefaultKind {
    Zero,  /* no default given: 0 for values, none for references */
    Value, /* a number (text in dfltText) */
    None,  /* all bits set */
    Unset  /* the creator stores the value */
};

/* Field kinds, numbered as the dictionary registry numbers them. */
enum class FieldKind {
    Value = 0,
    ArrayStart = 1,
    ArrayCount = 2,
    Owner = 5,
    First = 6,
    Last = 7,
    Next = 8,
    ListNext = 9,
    ListPrev = 10,
    RelArrayStart = 11,
    RelArrayCount = 12
};

struct Typedef {
    std::string name;
    int size = 0;     /* width in the dictionary; 0: the registration states it */
    int line = 0;
    int regSize = 0;  /* the width the registration states ("width"), 0 when none */
};

/* Another module whose classes this one names (extensions, extern classes). */
struct Uses {
    std::string module;
    std::string prefix;
    int line = 0;
};

struct EnumItem {
    std::string name;
    int64_t value = 0;
};

struct Enum {
    std::string name;
    std::vector<EnumItem> items;
    int line = 0;
};

struct Prop {
    std::string name;
    int cls = -1;
    PropType type = PropType::U32;
    std::string typeName;  /* as written */
    int refClass = -1;     /* Ref */
    int typedefIndex = -1; /* Typedef */
    int enumIndex = -1;    /* Enum */
    bool array = false;
    DefaultKind dflt = DefaultKind::Zero;
    std::string dfltText;
    int line = 0;
    bool handGet = false;  /* its getter is written by hand (a computed value) */
};

struct Rel {
    int owner = -1;
    int member = -1;
    std::string role;      /* member role */
    std::string ownerRole; /* owner role */
    RelType type = RelType::Many;
    RelDir dir = RelDir::Both;
    bool tail = false;
    bool cascade = false;
    bool fromRef = false; /* declared by "ref" in the member */
    int line = 0;         /* the declaring statement */
    int memberLine = 0;   /* the "in" statement, 0 when not placed */
};

struct Field {
    std::string name;
    FieldKind kind = FieldKind::Value;
    int size = 0;  /* bytes; 0 for a typedef of width 0 */
    int rel = -1;  /* relation that made it */
    int prop = -1; /* property that made it */
    int pool = -1; /* pool of a start or count field */
    /* Value of a new record (Zero for start and count fields). */
    DefaultKind dflt = DefaultKind::Zero;
    std::string dfltText;
};

struct Pool {
    std::string name;
    int cls = -1;
    int size = 0;      /* element bytes */
    bool ids = false;  /* slots hold member ids (none-filled) */
    int rel = -1;
    int prop = -1;
    std::string startField;
    std::string countField;
};

struct Class {
    std::string name;
    int line = 0;
    int idBits = 32;
    bool list = true;
    bool parallel = false;
    std::string extends; /* module whose class this extends, or "" */
    std::string externalModule; /* "extern": a class of that module, not of this one */
    int initialSize = 0;
    int growth = 0;
    bool handDestroy = false; /* its destroy is written by hand (may call the generic one) */
    std::vector<std::string> ownerCreateArgs; /* extension: the arguments of the owner's create */
    std::vector<int> props;      /* property chain */
    std::vector<int> memberRels; /* relations where this class is the member, chain order */
    std::vector<int> ownerRels;  /* relations where this class is the owner, chain order */
    std::vector<std::string> createArgs;
    std::vector<std::string> createBinds; /* per argument: the value array it counts ("" unbound) */
    int createLine = 0;
    /* Derived */
    std::vector<Field> fields; /* registered order */
    std::vector<int> pools;    /* registered order (the header block's order) */
    std::vector<int> poolsMade; /* creation order */
    std::vector<int> createPools; /* the pool of each create argument, in argument order */
};

inline bool isExternal(const Class &c)
{
    return !c.externalModule.empty();
}

/*
** The module's life cycle under the names its callers use ("life"): the
** registration wrapper, start, stop, the started flag and, when named, the
** save and load of its binary image.  Empty names: no such statement.
*/
struct Life {
    std::string registerName; /* binds the module, returns its tool */
    std::string start;        /* default block, started flag set, registered */
    std::string stop;         /* started flag cleared, storage freed */
    std::string started;      /* the started flag */
    std::string save;         /* the module image written ("" none) */
    std::string load;         /* the module image read ("" none) */
    int line = 0;
};

struct Schema {
    std::string file;
    std::string module;
    std::string prefix;
    uint32_t stamp = 0;
    int blockSize = 0; /* expected header-block size, 0 when not given */
    int moduleLine = 0;
    int defaultSize = 100;
    int defaultGrowth = 50;
    bool longVerbs = false; /* "verbs long": New/Destroy/Attach/Append/Detach names */
    bool pluralFreeAll = false; /* "verbs long plural": the free-all keeps the short form's <p>FreeAll<C>s */
    bool storeVerbs = false; /* "verbs store": Create/Free/Destroy/Insert/Remove/Realloc names */
    bool unregistered = false; /* a transient store: not in the dictionary, never saved */
    bool releaseRaises = false; /* "module ... unregistered raising": a failed release is an error that unwinds */
    bool growExact = false; /* "default ... exact": growth by the percentage without the added one */
    bool createNextFirst = false; /* "verbs store nextfirst": create takes the next unused id first */
    std::vector<Typedef> typedefs;
    std::vector<Enum> enums;
    std::vector<Class> classes; /* declaration order, extern classes among them */
    std::vector<Prop> props;
    std::vector<Rel> rels;
    std::vector<Pool> pools;
    std::vector<Uses> uses;
    Life life;              /* "life": the generated life cycle, line 0 when none */
    std::map<int, std::string> comments; /* trailing comment of a statement, by line */

    int findClass(const std::string &name) const;
    /* The trailing comment of the statement on line, "" when none. */
    std::string comment(int line) const;
    const Uses *findUses(const std::string &module) const;
    /* Classes of the module itself (extern declarations left out). */
    size_t classCount() const;
    size_t fieldCount() const;
};

/* Parses text (named file in messages) into schema and derives the fields.
   Every fault is added to errors as "file:line: class C: text" (without the
   class part outside classes); returns true when there was none. */
bool parseSchemaText(const std::string &text, const std::string &file, Schema &schema,
                     std::vector<std::string> &errors);
/* Same for a file; a file that cannot be read is one error. */
bool parseSchemaFile(const std::string &path, Schema &schema, std::vector<std::string> &errors);

/* Bytes of the id of a class: 1, 2 or 4. */
int idBytes(const Class &c);

/* One class's part of the module's header block. */
struct BlockEntry {
    int cls = -1;
    int offset = 0;
    int headBits = 0; /* id width of the head words, 0 when the class has none */
    int size = 0;
};

/* The header block: a 12-byte start (0x0FF00FF0, the stamp, the initialised
   flag byte and 3 zero bytes), then one entry per class in declaration
   order: for a class with lists the free-list head, first and last (of its
   id width, padded to 4 bytes together), Used and Allocated (4 bytes each),
   then Used and Allocated of each pool.  An extension class keeps only its
   Allocated word and its pools.  Returns the total size. */
int blockLayout(const Schema &schema, std::vector<BlockEntry> &entries);
constexpr int blockHeaderSize = 12;

} // namespace ddschema

#endif
