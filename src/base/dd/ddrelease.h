/*
** ddrelease.h -- how a store's refused release is met, for the stores
** whose refused release unwinds, and the utility layer's refusal of a
** release on request.
*/
#ifndef DD_DDRELEASE_H
#define DD_DDRELEASE_H

#include <cstdint>

struct ddStoreClass;

/*
** ddStoreFreeAllRaising: ddStoreFreeAll of a class whose store meets a
** release the utility layer refuses with an error that unwinds to the
** caller's frame ("Free <storeName>.<name>_<field>", "Free
** <storeName>.<name><pool>s") in place of the end of the program: the
** arrays released before it stay released, the refused one and the rest
** stay held with the class's counts.
*/
void ddStoreFreeAllRaising(ddStoreClass *cls, const char *file, uint16_t line);

/*
** utRefuseNextFree: the next utFree of this tracked block reports a
** failure (0) and leaves it allocated and tracked; null: none.  The system
** allocator itself never refuses, so this is how the callers' handling of
** a refused release is reached.
*/
void utRefuseNextFree(const void *pointer);

#endif /* DD_DDRELEASE_H */
