// Render::FrameAnchors: the anchor list that main-preview renders fill and hand to their
// callback; the preview pane implements it.
#pragma once

#include "effect/anchor/AnchorSink.h"

namespace Render {

class FrameAnchors : public Anchor::AnchorSink {
public:
    // Empties the list before a frame is rendered (walking thread, no drawing running).
    virtual void clear() = 0;
};

} // namespace Render
