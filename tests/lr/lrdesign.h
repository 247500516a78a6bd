/*
** lrdesign.h -- small designs in the chip database for the optimizer's
** network tests: the verifier tests' design builders (master cells and
** ports by name, a gate type per gate, nets joined by terminal name), with
** the optimizer closed at the end of each test.  A test indexes the master
** ports (indexMports) once its gates are made, then starts the optimizer
** (lrInit).
*/
#ifndef TESTS_LR_LRDESIGN_H
#define TESTS_LR_LRDESIGN_H

#include "../db/dbfixture.h"
#include "../vr/vrfixture.h"
#include "dmlr/dmlr.h"
#include "lr/lrstore.h"

class LrDesignTest : public VrFixture {
protected:
    void TearDown() override
    {
        if (lrPT_.Started) lrClose();
        VrFixture::TearDown();
    }
    static void family(uint32_t f) { dbsPartFamilyType(dbPart, f); }
};

#endif /* TESTS_LR_LRDESIGN_H */
