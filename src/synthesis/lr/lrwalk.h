/*
** lrwalk.h -- a direction over a timing graph's trails, for the walks the
** optimizer's and the re-optimizer's timing graphs run both ways: back
** (arrival) over the trails entering a port towards the start points,
** forward (departure) over the trails leaving it towards the end points.
** value is the port's time of the direction; fixed, where the graph has
** given times, tells that the port's time of the direction is given and
** kept (none where it has none).
*/
#ifndef LR_LRWALK_H
#define LR_LRWALK_H

#include <cstdint>

template <typename Flag, typename Time>
struct lrTrailWalk {
    uint32_t (*first)(uint32_t port);
    uint32_t (*next)(uint32_t trail);
    uint32_t (*far)(uint32_t trail); /* the trail's port away from the walk's port */
    Flag (*end)(uint32_t port);      /* a port the walk does not pass */
    Time (*value)(uint32_t port);
    void (*setValue)(uint32_t port, Time value);
    Flag (*fixed)(uint32_t port);
};

#endif /* LR_LRWALK_H */
