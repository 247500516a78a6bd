/*
** eflexer.h -- what the scanner of the configuration file hands its
** parser besides the token codes: the texts of names and strings, kept
** for the read (an index each).
*/
#ifndef EF_EFLEXER_H
#define EF_EFLEXER_H

#include <cstddef>
#include <cstdint>

int eflex(void);
/* Keeps a text for the read; its index. */
uint32_t efKeepText(const char *text, size_t length);
/* The text of an index ("" for none). */
const char *efText(uint32_t index);

#endif /* EF_EFLEXER_H */
