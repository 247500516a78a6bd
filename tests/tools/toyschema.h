/*
** toyschema.h -- the small schema the schema reader and the record-code
** generator tests both read.
*/
#ifndef TESTS_TOOLS_TOYSCHEMA_H
#define TESTS_TOOLS_TOYSCHEMA_H

#include <string>

/* Module Toy with the header block size given.  Two owners with roles,
   owner lists with tail and cascade, a has-one, a shared unnamed owner
   field, an array relation kept down, a value array, a float default, a
   typedef of width 0 and a class without lists owning members. */
inline std::string toySchema(int block)
{
    return "module Toy prefix ty stamp 0x1234 block " + std::to_string(block) + "\n" + R"(default size 10 grow 25
typedef Word 0 width 2  # a word the registration sizes
class Box id16
  create n
  prop Width u16 handget  # computed by hand
  prop NameSym Sym = none
  has many Item tail cascade
  has one Item role Spare
  has array Item role Slot dir down
class Sym id32
  create n
  prop Text char array
class Item id32 size 7
  prop Weight float = 1.5
  prop Raw Word = unset
  in Box
  in Box role Spare
  ref Box ownerrole Home
  in Shelf role Top ownerrole Upper
class Shelf id16 nolist handdestroy
  has many Item role Top ownerrole Upper dir both
  has one Box dir down
)";
}

#endif /* TESTS_TOOLS_TOYSCHEMA_H */
