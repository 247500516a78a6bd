/*
** vrutilization.h -- the resources the design's used gates take against
** what the part and its package offer.
**
** checkUtilization: a fatal error for every kind of resource used beyond
**   what is available.
*/
#ifndef VR_VRUTILIZATION_H
#define VR_VRUTILIZATION_H

void checkUtilization(void);

#endif /* VR_VRUTILIZATION_H */
