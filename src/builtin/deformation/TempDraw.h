// "オフスクリーン描画": draws the object where it stands into a frame-sized image, so that
// the filters after it work on the placed picture, which the output then draws unmoved.
#pragma once

#include "builtin/common/BuiltinEffect.h"
#include "builtin/common/ImageFilter.h"
#include "effect/context/VideoContext.h"

namespace Effect {

class TempDraw : public ImageFilter<BuiltinEffect<TempDraw>> {
public:
    TempDraw();
    // Once per chain: a second one passes the image unchanged, as does an object whose
    // output cannot draw it.
    Image filterImage(RenderContext& section, Image image) override;

    // For an image already placed in the frame: the output draws it as it stands, with
    // the object's position, turn and scale spent.
    static void leaveUnmoved(VideoContext& video);
};

} // namespace Effect
