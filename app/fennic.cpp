/*
** fennic.cpp -- the programmer application.
*/
#include "gui/qtapp.h"

int main(int argc, char **argv) { return dcRunApplication(argc, argv); }
