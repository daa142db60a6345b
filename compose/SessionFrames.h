#pragma once
// The frame composer over the session's layers and effects.

#include "compose/FrameComposer.h"
#include "compose/Session.h"

namespace compose {

// For the encoder's and the player's hooks: every call takes the session's
// layer lock.
inline TFrameComposer HookFrames(TSession& session, TComposeMode mode) {
  return TFrameComposer(session.LayerList, &session.LayersLock, session.EffectParams, session.EffectEngine, mode);
}

// For the editors' preview, which runs while its editor holds the layer lock.
inline TFrameComposer EditorFrames(TSession& session) {
  return TFrameComposer(session.LayerList, nullptr, session.EffectParams, session.EffectEngine, kEditorPreview);
}

}  // namespace compose
