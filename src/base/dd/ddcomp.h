/*
** ddcomp.h -- the schema compiler, the schema signatures and the
** consistency checks of registered records.
**
** The compiler derives the registry (dddbm.h) from the dictionary model
** (ddmodel.h): a registry tool per model tool, a registry class per model
** class with its entity, and the fields and pools that the class's
** properties and relationships give, named by the formats of the storage
** form (ddstore.h).  Chains take their records at the front, so a class's
** field chain (the order in which the files carry its arrays) lists the
** fields in the reverse of their creation:
**   created: "p%s_", "n%s_" (classes with their own list of all records),
**   then per property (its value, or "fx%s_", "s%s_" and a pool
**   "%ssArray"), then per relation as child ("o%s%s" owner, "n%s%s%s"
**   next), then per relation as parent ("f%s%s", "l%s%s", or "fx%s%s_",
**   "s%s%s_" and a pool "%s%ssArray").
** The signatures mix the schema's relationship and property flags; a
** registered module compares its tool's Signature with its stamp.  The
** checks read a registered class's records and warn about references that
** point nowhere.  The programmer itself runs none of this: it is what
** builds a dictionary file from a model and what checks stored records.
*/
#ifndef DD_DDCOMP_H
#define DD_DDCOMP_H

#include <cstdint>

#include "dd/dddbm.h"

/*
** The compiler: dbmInit, the registry built from the model, dbmFillHeader.
** Every model class's DBMObj becomes its registry class.  A relationship
** type other than has-many, has-a and has-array-of followed from the parent
** exits with "initEntityChildFields: Unsupported relationship type"; a
** relationship without its classes raises "DBM0800: ...", a class whose
** main class was not compiled before it "DBM0801: ...", a model whose
** classes lack their drawing fields (the compiler's marks) "DBM0802: ...".
*/
void dbmBuildDictionary(void);

/*
** Signatures.  A 32-bit accumulator: dbmSignatureMix(v) makes it s XOR v,
** shifted left by one with the lowest bit set when the bit shifted out was
** 0.  dbmSchemaSignature mixes one model tool (its classes in chain order:
** each child relation's Dir, Type, AddToTail, CascDel, Strong; each parent
** relation's same five and a 1 when the parent role is named; each
** property's Type and Union, then a 1 when it is named and a 1 when it is
** an array) and returns the accumulator; dbmToolSignature resets first;
** dbmDictionarySignature resets once and mixes every tool of the model.
*/
void dbmResetSignature(void);
uint32_t dbmGetSignature(void);
void dbmSignatureMix(uint16_t value);
uint32_t dbmSchemaSignature(uint32_t modelTool);
uint32_t dbmToolSignature(uint32_t modelTool);
uint32_t dbmDictionarySignature(void);

/*
** Consistency checks.  dbmgInstVal: the unsigned value of 1, 2 or 4 bytes
** at address ("DBM0201: Unsupported type for dbmgInstVal" otherwise).
** dbmCheckField: every element of the field (ids below its class's Used)
** checked by kind: owners (5) against the owner class, first, last and next
** members (6, 7, 8) against the member class, the list of all records (9,
** 10) against the class itself; a mandatory relationship's members also
** against their owner's list.  Each fault is a warning ("Field %s of %s-%s
** is pointing to an invalid instance %u of obj %s-%s", "Parent %s-%s
** instance %u does not exist for child %s-%s instance %u", "Parent %s-%s
** instance %u does not contain child %s-%s instance %u"); the result is
** non-zero when one was given.  Value kinds and fields without an array
** give 0; a kind above 12 exits "dbmCheckField: Bad case".
** dbmCheckObjLoadedFields runs it over the class's fields in memory,
** dbmCheckObjAllFields over all of them (a swapped-out field read back
** from its swap file for the check and put out again); with stop set both
** stop at the first field that warned.  Results are ORed.
*/
uint32_t dbmgInstVal(const void *address, uint16_t width);
int dbmCheckField(uint32_t field);
int dbmCheckObjLoadedFields(uint16_t obj, bool stop);
int dbmCheckObjAllFields(uint16_t obj, bool stop);

#endif /* DD_DDCOMP_H */
