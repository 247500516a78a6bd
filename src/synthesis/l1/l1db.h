/*
** l1db.h -- the chip-database services the re-optimizer reads and writes.
*/
#ifndef L1_L1DB_H
#define L1_L1DB_H

#include "db/dbbuilddesign.h"
#include "db/dbindex.h"
#include "db/dblookup.h"
#include "db/dbmports.h"
#include "db/dbnames.h"
#include "db/dboptions.h"
#include "db/dbpredicates.h"
#include "db/dbquery.h"
#include "db/dbregister.h"
#include "db/dbsym.h"
#include "db/dbtrails.h"
#include "dbmain.h"
#include "dd/ddrutil.h"
#include "hooks/hooks.h"

#endif /* L1_L1DB_H */
