/*
** nmrecords.cpp -- module Netlist's registration as callers without a
** tool use it (nmrecords.h); its life and binary image are generated from
** the schema.
*/
#include "nm/nmrecords.h"

#include "dd/dddbm.h"
#include "dd/dddbmls.h"
#include "dd/ddrutil.h"

void nmRegister(void)
{
    nmRegisterTool();
}
