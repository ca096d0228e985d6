// Drawing of the object area's rows: background, layer ranges, tempo grid, the end of the
// scene, the objects with their names and section markers, hover, focus and cursor.
#include "ui/timeline/ObjectArea.h"

#include <algorithm>
#include <cmath>

#include "edit/EffectManager.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/context/VideoContext.h"
#include "effect/core/EffectBase.h"
#include "media/WaveformBuffer.h"
#include "ui/timeline/TimelineBrush.h"
#include "ui/timeline/TimelineView.h"
#include "window/Canvas.h"
#include "window/StyleBrushList.h"

namespace Component {

namespace {

// Holds brush names, not colours: drawObjects looks them up in the current brush list, using both
// ends of gradient for an unselected strip and one flat colour of select for a selected one.
struct ObjectColour {
    const char* gradient;
    const char* select;
};

ObjectColour colourOf(const Edit::Object& object)
{
    // 10 has no case in the switch, so if getObjectType throws before the assignment the object
    // ends up in default.
    int type = 10;
    if (object.effects.empty())
        return { "ObjectControl", "ObjectControlSelect" };
    try {
        type = Edit::EffectManager::getObjectType(object.effects);
    } catch (const std::exception&) {
        // An object without a usable first effect is drawn like a control.
    }
    switch (type) {
    case 1:
    case 3:
        return { "ObjectVideo", "ObjectVideoSelect" };
    case 2:
        return { "ObjectAudio", "ObjectAudioSelect" };
    case 4:
    case 6:
        return { "ObjectVideoFilter", "ObjectVideoFilterSelect" };
    case 5:
        return { "ObjectAudioFilter", "ObjectAudioFilterSelect" };
    case 7:
    case 9:
        return { "ObjectVideoEffect", "ObjectVideoEffectSelect" };
    case 8:
        return { "ObjectAudioEffect", "ObjectAudioEffectSelect" };
    default:
        return { "ObjectControl", "ObjectControlSelect" };
    }
}

bool objectEnabled(const Edit::Object& object)
{
    if (object.effects.empty())
        return true;
    // In an object led by a filter, one effect still switched on is enough; otherwise the first
    // effect alone decides, whatever the later ones say.
    if (object.effects.front()->type == Effect::EffectBase::typeFilter) {
        for (const auto& effect : object.effects)
            if (!effect->disable)
                return true;
        return false;
    }
    return !object.effects.front()->disable;
}

// A movie input whose output takes its sound: the first effect brings video and audio,
// and so does the second.
bool isMovieWithAudio(const Edit::Object& object)
{
    if (object.effects.size() < 2)
        return false;
    const auto& input = *object.effects[0];
    const auto& output = *object.effects[1];
    return input.type == Effect::EffectBase::typeInput && input.mediaType == Effect::EffectBase::mediaVideoAudio
        && output.mediaType == Effect::EffectBase::mediaVideoAudio;
}

// Whether the object's first effect has a sound the timeline can draw as a waveform.
bool showsWaveform(const Edit::Object& object)
{
    if (object.effects.empty())
        return false;
    auto& input = *object.effects.front();
    if (input.type != Effect::EffectBase::typeInput || input.disable)
        return false;
    if (input.mediaType == Effect::EffectBase::mediaAudio)
        return true;
    if (input.mediaType != Effect::EffectBase::mediaVideoAudio || object.effects.size() < 2)
        return false;
    // The track query stands last, so the input is asked for its audio track only once the second
    // effect is known to take sound.
    const uint8_t output = object.effects[1]->mediaType;
    return (output == Effect::EffectBase::mediaAudio || output == Effect::EffectBase::mediaVideoAudio)
        && input.getAudioTrackInfo(0) != 0;
}

} // namespace

void ObjectArea::setLook(Window::StyleBrushList* brushes, Window::TextFormat format)
{
    brushes_ = brushes;
    format_ = std::move(format);
    // The cached advances were measured with the old format and would cut names at the wrong
    // character under the new one.
    advances_.clear();
}

void ObjectArea::setTextTop(int lineHeight)
{
    // Centres the line in the strip, which starts 6 pixels below the row's top: a row of 30 and a
    // line of 14 give 6 + 10 / 2 = 11.
    nameTop_ = 6 + static_cast<int>((view_.layerHeight - 6 - lineHeight) / 2.0);
}

// The object's own name wins, then the display name of an effect; with neither the result is
// empty.
std::wstring ObjectArea::objectName(const Edit::Object& object) const
{
    if (!object.name.empty())
        return object.name;
    if (object.effects.empty())
        return {};
    const auto& first = *object.effects.front();
    if (std::wstring_view(first.name) == L"フィルタオブジェクト" && object.effects.size() >= 2)
        return object.effects[1]->getDisplayName();
    return first.getDisplayName();
}

// Returns how many leading characters of name to keep for room pixels. With advances of 10 and a
// room of 25 the characters start at 0, 10, 20 and 30; the fourth is the first to start outside
// and is still kept, giving 4.
size_t ObjectArea::visibleLength(Window::Canvas& canvas, const std::wstring& name, int room)
{
    // A character's measured advance is rounded up, so one pixel less never places it
    // later than it is drawn; one more character covers kerning pulling it closer.
    int start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        if (start >= room)
            return std::min(name.size(), i + 1);
        // Each distinct character is measured once and its advance reused for later names, until
        // setLook drops the cache.
        auto [entry, added] = advances_.try_emplace(name[i], 0);
        if (added) {
            int width = 0;
            int height = 0;
            canvas.measureText(std::wstring(1, name[i]), format_, width, height);
            entry->second = std::max(width - 1, 0);
        }
        start += entry->second;
    }
    return name.size();
}

void ObjectArea::paint(Window::Canvas& canvas)
{
    for (int i = 0; i < view_.visibleLayers; ++i)
        drawLayer(canvas, view_.firstLayer() + i);
    // Drawn after the rows so that no row's background covers it. A zero width or height counts as
    // no rectangle.
    if (rect_.width != 0 && rect_.height != 0 && brushes_)
        canvas.drawRectOutline(float(rect_.left), float(rect_.top), float(rect_.right), float(rect_.bottom),
            TimelineBrush::first(*brushes_, "BorderSelect"), 2, Window::Canvas::Dash::dash);
}

// Paints one row from back to front. The order of the steps is the stacking order, so a fill moved
// further down would cover what was drawn before it.
void ObjectArea::drawLayer(Window::Canvas& canvas, int layer)
{
    if (!brushes_ || layer < 0 || layer >= view_.firstLayer() + view_.visibleLayers || layer < view_.firstLayer())
        return;
    auto& brushes = *brushes_;
    const auto& scene = view_.scene();
    const int width = view_.objectAreaWidth();
    const int height = view_.layerHeight;
    const int top = (layer - view_.firstLayer()) * height;
    // The y coordinates below count from the row's own top, as top goes into the clip alone. The
    // clip also shortens a row cut off by the area's foot: with rows of 30 in an area of 100, the
    // fourth starts at 90 and gets 10 pixels.
    Window::CanvasClip clip(canvas, 0, top, width, std::min(height, std::max(0, view_.objectAreaHeight() - top)));
    const auto& slot = scene.getLayerSlot(layer);
    const bool hidden = slot.layer->hide;
    // The first match wins: hover goes before the cursor layer, and that before a hidden layer.
    const char* background = layer == view_.hoveredLayer ? "LayerHover"
        : layer == scene.cursorLayer                     ? "LayerSelect"
        : hidden                                         ? "LayerDisable"
                                                         : "Layer";
    canvas.fillRect(0, 0, width, height, TimelineBrush::first(brushes, background));

    const int64_t v0 = view_.firstFrame();
    // Zoom counts pixels per 10000 frames, so a width of 800 at zoom 20000 spans 400 frames. The
    // extra 1 makes up for the integer division, which could drop a frame cut by the right edge.
    const int64_t v1 = v0 + int64_t(width) * 10000 / view_.zoom() + 1;
    if (view_.displayLayerRange) {
        const uint32_t range = TimelineBrush::first(brushes, "LayerRange");
        const uint32_t frame = TimelineBrush::first(brushes, "LayerRangeFrame");
        scene.forEachControlRange(layer, static_cast<int>(v0), static_cast<int>(std::min<int64_t>(v1, INT32_MAX)),
            [&](int32_t s, int32_t e, bool last) {
                const float t = float(view_.xOfFrame(s));
                // e is the last frame inside the range, so its right border is where e + 1 begins.
                // Clamping to v1 keeps a long range from yielding a huge coordinate.
                const float u = float(view_.xOfFrame(std::min<int64_t>(v1, int64_t(e) + 1)));
                canvas.fillRect(int(t), 0, int(u - t), height, range);
                canvas.drawLine(t + 1, 0, t + 1, float(height), frame, 2, Window::Canvas::Dash::solid);
                canvas.drawLine(u - 1, 0, u - 1, float(height), frame, 2, Window::Canvas::Dash::solid);
                if (last)
                    canvas.drawLine(
                        t + 2, float(height - 1), u - 2, float(height - 1), frame, 2, Window::Canvas::Dash::solid);
            });
    }
    ObjectHitTest::TempoGrid grid;
    if (view_.tempoGrid && hitTest_.tempoGrid(grid)) {
        const auto first = static_cast<int64_t>((v0 - grid.u) * grid.v / grid.w);
        const auto last = static_cast<int64_t>((v1 - grid.u) * grid.v / grid.w);
        // Keeps the remainder in the loop from dividing by zero when the scene's beat count is 0.
        const int beats = std::max(scene.tempoBeatTime, 1);
        for (int64_t i = first; i <= last; ++i) {
            const float x = float(view_.xOfFrame(int64_t(std::ceil(double(i) * grid.w / grid.v + grid.u))));
            const bool bar = grid.bars || i % beats == 0;
            canvas.drawLine(x, 1, x, float(height), TimelineBrush::first(brushes, bar ? "Border" : "GuideLine"), 1,
                Window::Canvas::Dash::dash);
        }
    }
    // lastFrame still belongs to the scene, so the shading starts one frame later. If xe is
    // negative, the fill covers the whole row.
    const int64_t xe = view_.xOfFrame(int64_t(scene.lastFrame) + 1);
    if (xe <= width) {
        canvas.fillRect(int(xe), 0, int(width - xe), height,
            TimelineBrush::first(brushes, layer == scene.cursorLayer ? "LayerSelect" : "LayerDisable"));
        canvas.drawLine(float(xe), 1, float(xe), float(height), TimelineBrush::first(brushes, "GuideLine"), 1,
            Window::Canvas::Dash::solid);
    }
    canvas.drawLine(
        -1, 0, float(width + 1), 0, TimelineBrush::first(brushes, "Border"), 1, Window::Canvas::Dash::solid);
    drawObjects(canvas, layer, width);
    drawOverlays(canvas, layer, width);
}

// Relies on the layer's objects lying in frame order: the loop starts at a search by end frame and
// stops at the first object that starts after the view.
void ObjectArea::drawObjects(Window::Canvas& canvas, int layer, int width)
{
    auto& brushes = *brushes_;
    const auto& scene = view_.scene();
    const auto& slot = scene.getLayerSlot(layer);
    const bool hidden = slot.layer->hide;
    const int bottom = view_.layerHeight;
    const int64_t v0 = view_.firstFrame();
    const int64_t v1 = v0 + int64_t(width) * 10000 / view_.zoom() + 1;
    // Right side of the last object that was widened to one pixel. An object at pixels 0 to 0 is
    // drawn as 0 to 1 and sets edge to 1; a next one at 0 to 0 is then skipped, and one at 0 to 3
    // is drawn from 1.
    int64_t edge = -100000;
    for (size_t i = slot.lowerBoundByEndFrame(static_cast<int>(v0));
         i < slot.objects.size() && slot.objects[i]->start <= v1; ++i) {
        const auto& object = *slot.objects[i];
        if (object.end < v0)
            continue;
        int64_t left = view_.xOfFrame(object.start);
        int64_t right = view_.xOfFrame(int64_t(object.end) + 1);
        if (left < edge) {
            if (edge >= right)
                continue;
            left = edge;
        }
        if (right == left) {
            right = left + 1;
            edge = right;
        }
        const ObjectColour colour = colourOf(object);
        // One pixel beyond either side is enough to hide the ends of a strip that runs out of the
        // row, and it keeps the values small for the cast. The gradient therefore spans the
        // visible part, not the whole object.
        const int l = static_cast<int>(std::max<int64_t>(left, -1));
        const int r = static_cast<int>(std::min<int64_t>(right, width + 1));
        if (object.selected)
            canvas.fillRect(l, 6, r - l, bottom - 6, TimelineBrush::first(brushes, colour.select));
        else
            canvas.fillHorizontalGradient(l, 6, r - l, bottom - 6, TimelineBrush::first(brushes, colour.gradient),
                TimelineBrush::last(brushes, colour.gradient));
        // Bands at the strip's foot: a movie's sound and clipping of the objects below,
        // each fading in over its upper half and full below.
        auto fadeBand = [&](int top, const char* name) {
            // In a row of 30 the sound band starts at 18, fades until 24 and is full from there to
            // 30; the clipping band starts at 27 and is drawn over it.
            const int half = (bottom - top) / 2;
            const uint32_t full = TimelineBrush::last(brushes, name);
            canvas.fillVerticalGradient(l, top, r - l, half, TimelineBrush::first(brushes, name), full);
            canvas.fillRect(l, top + half, r - l, bottom - top - half, full);
        };
        if (!object.selected && isMovieWithAudio(object) && object.effects.front()->getAudioTrackInfo(0) != 0)
            fadeBand((bottom + 5) / 2 + 1, "ObjectAudioFade");
        if (!object.selected && object.clipping)
            fadeBand((3 * bottom + 15) / 4 + 1, "ClippingObjectFade");
        // Strips of 5 pixels or less have no room for a waveform, name or markers, which also
        // saves work when zoomed far out.
        if (right - left <= 5)
            continue;
        // The waveform comes before the name because its result decides whether the name is drawn
        // at all.
        bool nameHidden = false;
        if (view_.displayWaveform && !hidden && showsWaveform(object))
            nameHidden = drawWaveform(canvas, object, left, right, width);
        int x0 = static_cast<int>(left) + 4;
        // Once the strip's head lies 3 pixels or more left of the row, the name moves to the row's
        // edge and stays readable.
        if (left + 4 <= 1 && view_.displayObjectNameFromHead)
            x0 = 1;
        if (right - x0 > 0 && !nameHidden) {
            const bool enabled = !hidden && objectEnabled(object);
            const int room = static_cast<int>(std::min<int64_t>(right, width) - x0);
            // Characters that start beyond the room are clipped away anyway: they are
            // left out before the name is laid out and drawn.
            std::wstring name = objectName(object);
            name.resize(visibleLength(canvas, name, room));
            canvas.drawText(x0, nameTop_, room, bottom - nameTop_, name,
                TimelineBrush::first(brushes, enabled ? "Text" : "TextDisable"), format_);
        }
        for (size_t k = 0; k < object.middlePoints.size(); ++k) {
            const int64_t frame = int64_t(object.start) + object.middlePoints[k];
            // Centre of the point's frame, as doubling and adding 1 steps half a frame on: 10
            // frames into the view at zoom 20000 gives 21 * 20000 / 20000 = 21, midway between 20
            // and 22.
            const float xp = float(((frame - v0) * 2 + 1) * view_.zoom() / 20000);
            canvas.fillTriangle(std::max(float(left), xp - 4), 2, std::min(xp + 5, float(right)), 2, xp + 0.5f, 6,
                TimelineBrush::first(brushes, "ObjectSection"));
        }
    }
}

// Draws one vertical line per pixel column, from low to high sample value. Returns true if the
// name is to be left out; the early exits return false, so an object without a drawn waveform
// keeps its name.
bool ObjectArea::drawWaveform(
    Window::Canvas& canvas, const Edit::Object& object, int64_t left, int64_t right, int width)
{
    const int64_t firstColumn = std::max<int64_t>(0, left);
    // The last column is left out because a line sits one pixel right of its column: for a strip
    // from 10 to 20, columns 10 to 18 draw at 11 to 19.
    const int64_t endColumn = std::min<int64_t>(width, right) - 1;
    if (firstColumn >= endColumn)
        return false;
    Effect::EffectBase& input = *object.effects.front();
    const std::shared_ptr<Media::WaveformBuffer> waveform = input.getWaveform();
    if (!waveform)
        return false;
    const bool nameHidden = view_.hideObjectNameWaveform || hover_.object.get() == &object;
    const uint32_t brush = TimelineBrush::first(*brushes_, nameHidden ? "ObjectWaveform0" : "ObjectWaveform1");
    const int bottom = view_.layerHeight;
    // Maps 256 sample levels to the strip's height: in a row of 30 the middle level 128 lies 12
    // pixels above the foot, at y 18.
    const double scale = (bottom - 6) / 256.0;
    const double step = 10000.0 / view_.zoom();
    double frame = double(view_.firstFrame()) + double(firstColumn) * step;
    // While the start edge of a lone object is dragged its media has not moved yet: the
    // waveform is read where it was before the drag, so it stays under the moving edge.
    if (mode_ == trimStartMode && object.selected && selectedCount() == 1)
        frame += double(object.start - pressSelectionStart_);

    const auto& scene = view_.scene();
    Effect::VideoContext section;
    section.object = &object;
    section.layerIndex = object.layer;
    section.sceneRate = scene.videoRate;
    section.sceneScale = scene.videoScale;
    // Turns a timeline frame into an index into the sample pairs. The one context is reused: each
    // call overwrites its time, frame and position, while the fields set above stay.
    auto indexAt = [&](double at) {
        section.time = at;
        section.frame = static_cast<int>(std::trunc(at));
        section.position = object.locate(at);
        return double(input.getWaveformPosition(section));
    };

    const uint8_t* pairs = waveform->pairs();
    const int64_t count = waveform->pairCount();
    // A pair past the last is silence.
    auto pairAt = [&](int64_t i, int& low, int& high) {
        // Interpolation reads pair i + 1, which equals count when i is the last pair. Negative
        // indices are ruled out by the range test in the column loop.
        if (i >= count) {
            low = high = 128;
            return;
        }
        low = pairs[2 * i];
        high = pairs[2 * i + 1];
    };
    // A column runs from the index at its left side to the one at its right. The right index is
    // carried over as the next left one, so neighbouring columns meet and no position is computed
    // twice.
    double e = indexAt(frame);
    for (int64_t column = firstColumn; column < endColumn; ++column) {
        frame += step;
        const double g = indexAt(frame);
        const double from = e;
        e = g;
        // Floor rather than truncation: an index just below 0 must not read before the buffer.
        const double fromFloor = std::floor(from);
        const double toFloor = std::floor(g);
        // Written as a negated range test so that a NaN index fails it too, before the casts to
        // integer. With a count of 0 no column passes.
        if (!(fromFloor >= 0 && fromFloor <= double(count - 1) && toFloor >= 0 && toFloor <= double(count - 1)))
            continue;
        const auto i = static_cast<int64_t>(fromFloor);
        int low = 0;
        int high = 0;
        // When a column covers less than one pair, two neighbours are blended: an index of 3.25
        // between lows of 100 and 120 gives 105.
        if (std::abs(from - g) < 1) {
            int low0 = 0, high0 = 0, low1 = 0, high1 = 0;
            pairAt(i, low0, high0);
            pairAt(i + 1, low1, high1);
            const double fraction = from - fromFloor;
            low = static_cast<int>(low0 + (low1 - low0) * fraction);
            high = static_cast<int>(high0 + (high1 - high0) * fraction);
        } else {
            // A wider column takes the extremes of four evenly spaced pairs, so its cost does not
            // grow with the zoom: i 100 and j 108 read 100, 102, 104 and 106. If the index runs
            // backwards, quarter is negative and the loop still works.
            const auto j = static_cast<int64_t>(toFloor);
            const double quarter = double(j - i) / 4;
            low = 255;
            high = 0;
            for (int k = 0; k < 4; ++k) {
                int a = 0, b = 0;
                pairAt(i + static_cast<int64_t>(std::round(k * quarter)), a, b);
                low = std::min(low, a);
                high = std::max(high, b);
            }
        }
        // Shows the larger swing from the middle level, doubled and drawn up from the foot: low
        // 100 and high 150 give 2 * 28 = 56, and a swing of 128 fills the strip.
        if (view_.displayAbsoluteWaveform) {
            high = 2 * std::max(std::abs(low - 128), std::abs(high - 128));
            low = 0;
        }
        // One column wide, centred between this column and the next.
        const float x = float(column) + 1;
        canvas.drawLine(
            x, float(bottom - scale * high), x, float(bottom - scale * low), brush, 1, Window::Canvas::Dash::solid);
    }
    return nameHidden;
}

void ObjectArea::drawOverlays(Window::Canvas& canvas, int layer, int width)
{
    auto& brushes = *brushes_;
    const auto& scene = view_.scene();
    const int bottom = view_.layerHeight;
    const int64_t v0 = view_.firstFrame();
    const int64_t v1 = v0 + int64_t(width) * 10000 / view_.zoom() + 1;
    // Same minimum width of one pixel as in drawObjects, so the outline of a tiny object has some
    // extent.
    auto span = [&](const Edit::Object& object, float& k, float& m) {
        k = float(view_.xOfFrame(object.start));
        m = float(view_.xOfFrame(int64_t(object.end) + 1));
        if (m == k)
            m += 1;
    };
    if (const auto& object = hover_.object;
        object && object->layer == layer && object->end >= v0 && object->start <= v1) {
        float k = 0;
        float m = 0;
        span(*object, k, m);
        const uint32_t select = TimelineBrush::first(brushes, "BorderSelect");
        // A selected object gets no hover outline; during a trim its dragged edge is marked
        // instead.
        if (object->selected) {
            if (mode_ == trimStartMode)
                canvas.drawLine(k, 6, k, float(bottom), select, 2, Window::Canvas::Dash::solid);
            else if (mode_ == trimEndMode) {
                // The pixel at end + 1 already belongs to what follows, so the mark steps back by
                // one, though not left of the object's start.
                const float x = std::max(k, float(view_.xOfFrame(int64_t(object->end) + 1) - 1));
                canvas.drawLine(x, 6, x, float(bottom), select, 2, Window::Canvas::Dash::solid);
            }
        } else {
            canvas.drawRectOutline(
                k, 6, m, float(bottom), TimelineBrush::first(brushes, "ObjectHover"), 2, Window::Canvas::Dash::solid);
        }
        if (hover_.part == HitPart::sectionPoint) {
            const float xp
                = float(((ObjectHitTest::pointFrame(*object, hover_.point) - v0) * 2 + 1) * view_.zoom() / 20000);
            if (m - k > 3)
                canvas.fillTriangle(std::max(k, xp - 4), 2, std::min(xp + 5, m), 2, xp + 0.5f, 6, select);
            if (object->selected && mode_ == sectionMode)
                canvas.drawLine(xp, 6, xp, float(bottom), select, 2, Window::Canvas::Dash::solid);
        }
    }
    // A selected object is already told apart by its fill, so the focus outline is left to
    // unselected ones.
    if (const auto& object = focusMirror_;
        object && object->layer == layer && !object->selected && object->end >= v0 && object->start <= v1) {
        float k = 0;
        float m = 0;
        span(*object, k, m);
        canvas.drawRectOutline(k + 0.5f, 6.5f, m - 0.5f, float(bottom) - 0.5f,
            TimelineBrush::first(brushes, "BorderSelect"), 2, Window::Canvas::Dash::dots);
    }
    auto drawCursor = [&](int64_t c, const char* line, const char* band) {
        if (c < v0 || c > v1)
            return;
        const float k = float(view_.xOfFrame(c));
        const float j = float(view_.xOfFrame(c + 1));
        // The wide form needs a frame of more than one pixel; at smaller zooms the cursor falls
        // back to a line.
        if (j - k > 1 && view_.displayFrameCursorWide)
            canvas.fillRect(int(k), 1, int(j - k), bottom - 1, TimelineBrush::first(brushes, band));
        else
            canvas.drawLine(
                k, 1, k, float(bottom), TimelineBrush::first(brushes, line), 1, Window::Canvas::Dash::solid);
    };
    drawCursor(scene.cursorFrame, "FrameCursor", "FrameCursorWide");
    // A negative play frame means there is none to show. Drawn second, it lies over the frame
    // cursor when both share a frame.
    if (view_.playFrame() >= 0)
        drawCursor(view_.playFrame(), "PlayerCursor", "PlayerCursor");
}

} // namespace Component
