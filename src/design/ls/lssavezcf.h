/*
** lssavezcf.h -- saving the design's constraint file beside its chip file:
** "<design>.zcf", written by the constraint-file writer of the design tool.
**
** The writer is the constraint module's (or, in the programmer, its
** stand-in that only logs its name): a program that calls this links one of
** the two, so the function lives in a file of its own.
*/
#ifndef LS_LSSAVEZCF_H
#define LS_LSSAVEZCF_H

#include <cstdint>

/* The constraint-file extension the design's name takes. */
#define LS_ZCF_EXTENSION ".zcf"

/*
** fwSaveConstraintFile: the writer's result for "<design>.zcf"; -1, with
** nothing written, when the design has no name.
*/
int16_t fwSaveConstraintFile(void);

#endif /* LS_LSSAVEZCF_H */
