// The flat output's view record and its choice between the pixel-exact copy and the
// screen-space object draw.
#include "builtin/output/SimpleOutput.h"

#include <algorithm>
#include <cmath>

#include "effect/context/VideoContext.h"

namespace Effect {

namespace {
bool isWhole(float v) { return std::trunc(v) == v; }

// Restores the context's draw record when the output is done with its changes.
class RecordRestore {
public:
    explicit RecordRestore(VideoContext& context)
        : context_(context)
        , saved_(context.drawRecord)
        , resolved_(context.positionResolved)
    {
    }
    ~RecordRestore()
    {
        context_.drawRecord = saved_;
        context_.positionResolved = resolved_;
    }
    RecordRestore(const RecordRestore&) = delete;
    RecordRestore& operator=(const RecordRestore&) = delete;

private:
    VideoContext& context_;
    DrawRecord saved_;
    uint8_t resolved_;
};
} // namespace

SimpleOutput::SimpleOutput()
    : EffectBase(L"基本出力", typeOutput, mediaVideo, mediaVideo, L"")
{
    label.noSave = 1;
}

std::shared_ptr<EffectBase> SimpleOutput::createInstance() { return std::make_shared<SimpleOutput>(); }

DrawRecord SimpleOutput::getOutputView(RenderContext& section)
{
    const VideoContext& context = VideoContext::of(section);
    DrawRecord view = context.drawRecord;
    if (!context.positionResolved) {
        view.x += static_cast<float>(std::round(x.getValue(section)));
        view.y += static_cast<float>(std::round(y.getValue(section)));
    }
    const double z = zoom.getValue(section) / 100;
    if (z != 1) {
        view.sx *= static_cast<float>(z);
        view.sy *= static_cast<float>(z);
        view.sz *= static_cast<float>(z);
    }
    view.alpha *= static_cast<float>(1 - transparency.getValue(section) / 100);
    if (blendMode.value != 0)
        view.blend = std::clamp(blendMode.value, 0, 23);
    return view;
}

void SimpleOutput::outputVideo(RenderContext& section, Media::RenderBuffer& target, Media::ResourceBuffer& image)
{
    VideoContext& context = VideoContext::of(section);
    RecordRestore restore(context);
    DrawRecord& record = context.drawRecord;
    const bool exact = zoom.getValue(section) / 100 == 1 && record.sx == 1 && record.sy == 1 && record.sz == 1
        && record.rx == 0 && record.ry == 0 && record.rz == 0 && isWhole(record.x) && isWhole(record.y)
        && isWhole(record.z) && isWhole(record.cx) && isWhole(record.cy) && isWhole(record.cz);
    if (exact) {
        if (!context.positionResolved) {
            record.x += static_cast<float>(std::round(x.getValue(section)));
            record.y += static_cast<float>(std::round(y.getValue(section)));
            // The view below must not add the offsets a second time.
            context.positionResolved = 1;
        }
        if (record.layerMatrix) {
            // The layer's whole-pixel offset, which the matrix holds in clip units of the frame.
            const Matrix4& layer = *record.layerMatrix;
            record.x += static_cast<float>(std::round(layer.m[3][0] * static_cast<float>(target.width) / 2));
            record.y += static_cast<float>(std::round(-layer.m[3][1] * static_cast<float>(target.height) / 2));
        }
        drawDirect(context, target, image);
        return;
    }
    // A flat output draws in screen space even under an active camera control.
    record.camera.reset();
    record.group.reset();
    draw(context, target, &image);
}

} // namespace Effect
