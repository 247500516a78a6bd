/*
** edtdrawio.h -- what the drawing's block code shares with the drawing's
** records (internal to edtdraw.cpp and edtdrawio.cpp).
*/
#ifndef DD_EDTDRAWIO_H
#define DD_EDTDRAWIO_H

#include <cstddef>
#include <cstdint>

#include "dd/edtdraw.h"

/* The drawing fields of one model class. */
struct edtExtension {
    ddStoreClass *ext;         /* their descriptor: counted by the model, sized by the drawing */
    ddStoreClass *model;       /* the model class they extend */
    uint32_t loadedLength;     /* elements of each array after a read (the model's count) */
};

/* The seven extensions, in the order of the drawing root. */
edtExtension *edtExtensionTable(size_t *count);
/* Elements each of the extension's arrays holds. */
uint32_t edtExtensionLength(const edtExtension &ext);
/* Marks the drawing as read from a file (edtDrawingReadOnly). */
void edtSetDrawingReadOnly(void);

#endif /* DD_EDTDRAWIO_H */
