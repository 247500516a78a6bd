/*
** vrbuffers.h -- removal of buffers and constant flip-flops before the
** verifier's checks.
**
** vrRemoveBuffers: buffers the design does not need are bypassed and
**   removed (verifier options "RemoveBuffersOnLoad", "IgnorePackOnBuffers").
** vrRemoveConstFFs: flip-flops whose output can never change are removed
**   (verifier option "RemoveConstFFs").
*/
#ifndef VR_VRBUFFERS_H
#define VR_VRBUFFERS_H

void vrRemoveBuffers(void);
void vrRemoveConstFFs(void);

#endif /* VR_VRBUFFERS_H */
