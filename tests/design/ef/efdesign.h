/*
** efdesign.h -- the design the embedded-block configuration tests work
** on: FNX2Z19 loaded from a bare chip file "d.chp" (the design d), with its
** block file, in a data folder of the test's own.  Its sequencer tool holds
** the block's options ZID (four bits, visible) and ZMODE (two bits).
*/
#ifndef TESTS_EF_EFDESIGN_H
#define TESTS_EF_EFDESIGN_H

#include "fnx2z19design.h"

class EfDesign : public Fnx2z19Design {
protected:
    EfDesign() : Fnx2z19Design("ef.log") {}
};

#endif /* TESTS_EF_EFDESIGN_H */
