/*
** dcapp.cpp -- the application record below the widgets.
*/
#include "dc/dcapp.h"

static dcAppState dcProcessApp;
static dcAppState *dcCurrentApp = &dcProcessApp;

dcAppState &dcApp(void) { return *dcCurrentApp; }

void dcSetApp(dcAppState *state) { dcCurrentApp = state ? state : &dcProcessApp; }
