/*
** dddbmls.h -- the dictionary binary file.
**
** The dictionary file dbddr.bin and every module file (device files, the
** sequencer's dumps) share one form: a dictionary part (the 48-byte header,
** the seven registry tables, the dictionary model block, the schema-drawing
** block), then in a module file the data block of one module (its header
** block, then the field arrays and pools of its classes).  Little-endian,
** no byte swapped or converted; registry records are written field by field
** in their 32-bit layout, bindings as 0.
**
** Layout, to stay in step with every file the system has written:
**   header:  0 4080, 4 4080, 8 magic 0x96631CBB, 12 signature, 16 0,
**            20..32 u16 counts Entitys, Objs, Tools, Fields, Arrays,
**            Idents, IdentNames bytes, 34 0, 35 0, 36 length of header and
**            tables, 40 length of model and drawing blocks, 44 0;
**   tables:  Entitys (20 bytes each), Tools (20), Objs (48), Fields (64),
**            Arrays (48), Idents (32), IdentNames (bytes).
**
** Readers trust nothing: before the registry is reset or any array
** changed, a dictionary part is checked against the file's size and its
** own indexes, and a module data block against the file's size and the
** dictionary in memory: every id its reference fields hold against the
** records of the class it names, its lists for their ends and its
** segments for their pools (fields the reading module did not bind are
** passed over); a file that fails is refused (an error, which unwinds) and
** memory stays as it was.  Besides "DBM0999: Binary file
** generated with incorrect version of Tabulon" and the block transfer's
** "UT0510: Error on read" / "UT0509: Error on write", the refusals are:
**   "DBM0900: Dictionary part is longer than its file"
**   "DBM0901: Corrupt dictionary table %s" (an index outside its table, a
**     chain that does not end, a name outside IdentNames or without its
**     NUL, a width or kind no field has, a class whose InitialSize or
**     GrowthRate is beyond DBM_MAX_INITIAL_SIZE or DBM_MAX_GROWTH_RATE)
**   "DBM0902: Module file was written with another dictionary" (skip: the
**     file's counts, signature or dictionary length differ from memory)
**   "DBM0903: Module data block of %s does not match the module" (marker
**     or stamp of the header block)
**   "DBM0904: Module data block of %s is truncated or corrupt" (Used above
**     Allocated, a capacity not below the class's none, a list head not
**     below Used, more bytes claimed than the file holds)
**   "DBM0905: Module data block of %s needs more memory than allowed"
**   "DBM0906: Field %s of %s in the module data block of %s points past
**     the records of %s" (an owner, first, last or next field, a list
**     field or a property whose type is a class, holding an id that is
**     neither the named class's none nor below its Used)
**   "DBM0907: List %s of %s in the module data block of %s does not end"
**     (a free list or list of all records, named by its next field, that
**     comes back to a record or shares one with the other; an owner's list
**     of members that comes back to one of its own)
**   "DBM0908: Field %s of %s in the module data block of %s runs past its
**     pool %s" (a live record's value array or slots, named by its start
**     field, reaching beyond the pool's Used)
** and, when writing, "DBM0263: Module %s is not registered" and "DBM0264:
** Arrays of %s are shorter than the records of %s".
**
** Stable: every function and constant declared here.
*/
#ifndef DD_DDDBMLS_H
#define DD_DDDBMLS_H

#include <cstdint>

#include "dd/dddbm.h"
#include "dd/ddrutil.h"

/* Byte sizes of the file's header and registry records. */
#define DBM_HEADER_SIZE 48u
#define DBM_ENTITY_SIZE 20u
#define DBM_TOOL_SIZE 20u
#define DBM_OBJ_SIZE 48u
#define DBM_FIELD_SIZE 64u
#define DBM_ARRAY_SIZE 48u
#define DBM_IDENT_SIZE 32u

/* The marker that opens a module's header block (and the model roots). */
#define DBM_BLOCK_MARKER 0x0FF00FF0u

/*
** Seek modes of the block transfers: 0 to offset from the start of the
** file, 1 by offset from the current position (no seek when offset is 0).
*/
#define DBM_SEEK_SET 0
#define DBM_SEEK_CUR 1

/*
** Bounds on the class sizes a dictionary file gives, checked when it is
** read: a first allocation of more records than a 16-bit class can hold,
** or growth by more than twice the capacity at once, is taken for a
** damaged file rather than a schema (the schema tool refuses both too).
*/
#define DBM_MAX_INITIAL_SIZE 65536u   /* largest InitialSize of a class */
#define DBM_MAX_GROWTH_RATE 200u      /* largest GrowthRate, in percent */

/*
** The largest number of bytes a module data block may make the reader
** allocate (every field array and pool at the writer's capacity); a block
** that claims more is refused.  Tools such as the fuzz driver lower it.
*/
extern uint64_t dbmMaxLoadBytes;

/*
** For the fuzz drivers (nothing else turns it on): module files under the folder (one the process never
** changes) are read from the file once; a later dbmLoadModule of the same
** unchanged file, without its dictionary part, over the same dictionary,
** puts back what the first read gave.  A null folder forgets every folder
** and every kept read.
*/
void dbmKeepLoads(const char *folder);

/*
** The dictionary part.
**   dbmSaveDictionary: header as held in memory, the seven tables, the
**     model block (ddSave) and the drawing block (edtSave), from offset 0.
**   dbmLoadDictionary: checks the file, resets the registry, reads header
**     and tables, then the model (ddLoad) and drawing (edtLoad) blocks;
**     the expected signature is not compared.  A registered module whose
**     tool the file holds under the same name and signature keeps its
**     bindings (header block, counters, arrays, field sizes); every other
**     binding is empty afterwards, and its module registers again.
**   dbmSkipDictionary: seeks past the file's dictionary part by the length
**     of the dictionary in memory, after checking that the file's header
**     matches the dictionary in memory.
**   dbmDictionarySize: that length.
**   dbmCheckBinaryHeader: "DBM0999: Binary file generated with incorrect
**     version of Tabulon" unless the magic is right.
**   dbmFillHeader: the header filled from the registry (constants, the
**     dictionary signature, the counts, both lengths).
*/
bool dbmSaveDictionary(uint16_t file);
bool dbmLoadDictionary(uint16_t file, uint32_t expectedSignature);
void dbmSkipDictionary(uint16_t file);
uint32_t dbmDictionarySize(void);
void dbmCheckBinaryHeader(const dbmHeader *header);
void dbmFillHeader(void);

/*
** Module data blocks (mode UT_RW_READ, UT_RW_WRITE or UT_RW_SIZE; the size
** pass returns through utGetByteCount, as the model block's does).
**   dbmLoadSaveTool: one module's header block, then the arrays of each
**     class of its chain whose Allocated is not 0.  The seek (seek mode,
**     offset) happens after the header block, before the first array.
**   dbmSaveTool / dbmLoadTool: write or read it; true on success.
**   dbmToolSize / dbmObjSize / dbmFieldSize: byte lengths of a module's
**     block, of one class's arrays, of one field's array.
**   dbmSaveAllTools / dbmLoadAllTools: every module's block in tool order.
**   dbmLoadSaveObj / dbmLoadSaveField: one class's arrays or one field's
**     array at the current position.  A read is checked as a module's
**     block is (references, lists, segments), against the counters and
**     list heads in memory, before anything changes.
*/
bool dbmLoadSaveTool(uint16_t file, uint32_t tool, utReadWriteMode mode, int seekMode,
                     int32_t offset);
bool dbmSaveTool(uint16_t file, uint32_t tool, int seekMode, int32_t offset);
bool dbmLoadTool(uint16_t file, uint32_t tool, int seekMode, int32_t offset);
uint32_t dbmToolSize(uint32_t tool);
uint32_t dbmObjSize(uint16_t obj);
uint32_t dbmFieldSize(uint32_t field);
bool dbmSaveAllTools(uint16_t file);
bool dbmLoadAllTools(uint16_t file);
bool dbmLoadSaveObj(uint16_t file, uint16_t obj, utReadWriteMode mode);
bool dbmLoadSaveField(uint16_t file, uint32_t field, utReadWriteMode mode, int seekMode,
                      int32_t offset);

/*
** The class whose ids a field holds (its own for the list fields, the
** relation's owner or member for the fields of a relation, the class of a
** property whose type is a class), found in the registry through the
** model; DBM_NONE16 for every other field.  A module data block is read
** only when each such id is that class's none or below its Used.
*/
uint16_t dbmRefObj(uint32_t field);

/*
** Swap files of single fields: the array written to the file named by the
** field's SwapName ("swap") from offset 0 and released, and read back.
** A size pass over a swap file exits "Swap File sizes cannot be calculated".
** A swap file that is not exactly the field's array as long as its class's
** records now are is refused ("DBM0904: ...") before the array changes.
*/
void dbmSwapOutField(uint32_t field);
void dbmSwapInField(uint32_t field, bool readOnly);
void dbmSwapSizeField(uint32_t field);

/*
** Module entry points that every registered module's generated save and
** load are built on.
**   dbmSaveModule: open for writing ("Could not open file %s for writing"),
**     dictionary part, the tool's data block, close.  The file is replaced
**     whole: when a write fails (false, or an error that unwinds) the
**     previous file is left as it was.
**   dbmLoadModule: open for reading ("Could not open file %s for reading");
**     load or skip the dictionary part; the registration (registerModule,
**     which returns the module's tool); unless dictionary only, the data
**     block.  The file is closed on every way out.
*/
typedef uint32_t (*dbmRegisterFunc)(void);
bool dbmSaveModule(const char *fileName, uint32_t tool);
bool dbmLoadModule(const char *fileName, dbmRegisterFunc registerModule, bool loadDictionary,
                   bool dictionaryOnly);

#endif /* DD_DDDBMLS_H */
