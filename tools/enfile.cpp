/*
** enfile.cpp -- build tool: writes the cipher container of a text file.
**
**   enfile SOURCE DEST
**
** The container is enciphered with the installation's default key, the key
** the program's own data files use.  Exit status 0 on success, 1 on failure.
*/
#include <cstdio>

#include "dd/ddrutil.h"
#include "hooks/hooks.h"
#include "en/encipher.h"

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: enfile SOURCE DEST\n");
        return 1;
    }
    utStart();
    hkInstallHostDelays();
    enInitKey(EN_DEFAULT_KEY, EN_KEY_LENGTH);
    if (!enEncryptFile(argv[1], argv[2])) {
        fprintf(stderr, "enfile: cannot encipher %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
