/*
** layerclose.h -- what a test that closes the utility layer first lets go.
**
** A program closes the layer last, after the dictionary registry, the
** model and the drawing released their memory.  Earlier tests of the same
** process may have left those behind; a test that closes the layer
** releases them first, so that its close finds only what it holds itself.
*/
#ifndef TESTS_DD_LAYERCLOSE_H
#define TESTS_DD_LAYERCLOSE_H

#include "dd/dddbm.h"
#include "dd/ddmodel.h"
#include "dd/edtdraw.h"

inline void testReleaseDictionaryModules(void)
{
    dbmFreeAll();
    ddFreeAll();
    edtFreeAll();
}

#endif /* TESTS_DD_LAYERCLOSE_H */
