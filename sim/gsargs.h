/*
** gsargs.h -- the simulator program's checks of its command line beyond
** its form, and the lock that keeps one link to one live simulator.
**
** gsCheckArguments looks at the command line as main parsed it (the
** options --link, --control and --factory with their values, the
** programmers ID[:ADAPTER[:SOCKETS]]): a link or control socket in a
** folder that does not exist, an id past 16 bits or an adapter past 8, two
** programmers with one id, no sockets or more than the adapter has, a
** factory file without one item.  It gives "" when all hold, else the
** message (without the program's name) for exit status 2.
**
** gsHoldLink takes the lock of a link (the file PATH.lock, locked for as
** long as the process lives, holding its pid): false with the message when
** another live simulator holds it, so that the second never takes the link
** from under the first.  gsLetGoLink removes the lock file it holds (also
** from a signal handler: it only unlinks).
*/
#ifndef SIM_GSARGS_H
#define SIM_GSARGS_H

#include <string>

std::string gsCheckArguments(int argc, char **argv);
bool gsHoldLink(const char *link, std::string *why);
void gsLetGoLink(void);

#endif /* SIM_GSARGS_H */
