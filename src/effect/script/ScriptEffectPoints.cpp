// Script effects' points: the track values at the object's points, table parameters as
// lists of numbers, and the drags of the handles a script put on the preview for them.
#include <algorithm>
#include <charconv>
#include <string>

#include "effect/anchor/AnchorEvent.h"
#include "effect/anchor/AnchorSink.h"
#include "effect/context/ObjectFrames.h"
#include "effect/context/RenderContext.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemString.h"
#include "effect/script/ScriptEffect.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Connects a script's track and table parameters with points on the preview. getTrackPoints and
// getTableValues give the numbers behind the points, and anchorEvent sends a drag back, either
// into tracks through getTrackItem or into a table's text through getTableValues and
// setTableValues. Tables are stored only as comma-separated text, so each drag of a table point
// parses the text, changes the numbers and writes it all again.
EffectItemNumber* ScriptEffect::getTrackItem(int index) const
{
    EffectItem* item = findItem("track" + std::to_string(index));
    if (!item || item->type != EffectItem::typeNumber)
        return nullptr;
    auto* number = dynamic_cast<EffectItemNumber*>(item);
    if (!number)
        throw System::Exception("Effect::EffectItem::to", "invalid effect item type.");
    return number;
}

std::vector<float> ScriptEffect::getTrackPoints(const RenderContext& context, int trackCount, int pointCount) const
{
    std::vector<float> points;
    const int middle = context.object ? static_cast<int>(context.object->middlePoints.size()) : 0;
    // Values are grouped by point: with two tracks the order is point 0 track 0, point 0 track 1,
    // point 1 track 0 and so on. A missing track adds 0 so that the grouping holds.
    for (int i = 0; i < pointCount; ++i)
        for (int j = 0; j < trackCount; ++j) {
            const EffectItemNumber* track = getTrackItem(j);
            const int k = track ? static_cast<int>(track->values.size()) : 0;
            if (k == 0) {
                points.push_back(0);
                continue;
            }
            const double scale = track->scale;
            double value;
            // Without an object, middle is 0, so point 0 ends in this branch and later points in
            // the next one; the object is therefore not dereferenced below when it is null.
            if (k < 2 || i == 0)
                value = track->values.front() / scale;
            else if (i >= middle + 1)
                value = track->values.back() / scale;
            else if (k == middle + 2)
                value = track->values[static_cast<size_t>(i)] / scale;
            else {
                // The track has its own number of values: its value at the point's frame.
                const ObjectFrames& object = *context.object;
                // Middle points are offsets from the object's start: a start of 100 and an offset
                // of 30 give frame 130.
                const int frame
                    = i - 1 < middle ? object.start + object.middlePoints[static_cast<size_t>(i - 1)] : object.end + 1;
                value = track->getValueAtFrame(context, frame);
            }
            points.push_back(static_cast<float>(value));
        }
    return points;
}

EffectItemString* ScriptEffect::findTable(const std::string& key) const
{
    EffectItem* item = findItem(key);
    if (!item)
        item = findItem("@local " + key);
    // The type test is needed because plain strings and script values use the same class. A null
    // item passes through the cast as null.
    auto* table = dynamic_cast<EffectItemString*>(item);
    return table && table->type == EffectItem::typeScriptTable ? table : nullptr;
}

std::vector<float> ScriptEffect::getTableValues(const std::string& key) const
{
    const EffectItemString* table = findTable(key);
    if (!table)
        return {};
    const std::string text = System::toNarrow(table->text);
    std::vector<float> values;
    size_t at = 0;
    // The bound includes the size, so empty text or a trailing comma leads to one empty piece,
    // which fails to parse and ends the loop.
    while (at <= text.size()) {
        const size_t comma = std::min(text.find(',', at), text.size());
        const char* begin = text.data() + at;
        const char* const end = text.data() + comma;
        // from_chars does not skip leading blanks itself. "1, 2.5,x,4" gives 1 and 2.5.
        while (begin < end && (*begin == ' ' || *begin == '\t'))
            ++begin;
        float value = 0;
        // Read the same in every locale; the first piece that is no number ends the list.
        if (std::from_chars(begin, end, value).ec != std::errc())
            break;
        values.push_back(value);
        at = comma + 1;
    }
    return values;
}

void ScriptEffect::setTableValues(const std::string& key, const std::vector<float>& values)
{
    EffectItemString* table = findTable(key);
    if (!table)
        return;
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        char number[64];
        // Two decimals are kept, so 0.126 is stored as 0.13. The largest float needs 39 digits
        // before the point, which fits the buffer.
        const auto written = std::to_chars(number, number + sizeof number, values[i], std::chars_format::fixed, 2);
        if (i)
            text += ',';
        text.append(number, written.ec == std::errc() ? written.ptr : number);
    }
    table->text = System::toWide(text);
}

bool ScriptEffect::anchorEvent(Anchor::AnchorEvent& event)
{
    if (event.kind != Anchor::AnchorEvent::kindDrag)
        return false;
    // A drag gives true even when there is nothing to change; only other event kinds give false.
    if (!event.anchor || !event.list || !event.object)
        return true;
    Anchor::AnchorItem& anchor = *event.anchor;
    const bool threeD = (anchor.flags & Anchor::AnchorItem::flagScriptPoint3D) != 0;
    const int coordinates = threeD ? 3 : 2;
    const Float4 local = event.list->cursorToLocal(anchor, event.cursorX, event.cursorY);
    // Must be taken before anchor.current is overwritten. Adding the movement, not the position,
    // keeps any offset between the handle and the stored value.
    const float delta[3] = { local.x - anchor.current.x, local.y - anchor.current.y, local.z - anchor.current.z };
    anchor.current = { local.x, local.y, threeD ? local.z : anchor.current.z, 1 };
    if (anchor.scriptName == "track") {
        for (int j = 0; j < coordinates; ++j)
            if (EffectItemNumber* track = getTrackItem(j))
                track->addValueAtTarget(anchor.index, *event.object, delta[j]);
        return true;
    }
    std::vector<float> values = getTableValues(anchor.scriptName);
    // Fits the table to the count the anchor carries: missing entries become 0, so a short or
    // empty table can be dragged, and extra ones are cut off.
    values.resize(static_cast<size_t>(std::max(0, anchor.scriptValueCount)), 0.0f);
    const size_t first = static_cast<size_t>(anchor.index) * coordinates;
    // Point 2 in 3D starts at entry 6 and needs 9 values. A negative index is tested first because
    // it makes first wrap around.
    if (anchor.index < 0 || first + coordinates > values.size())
        return true;
    for (int j = 0; j < coordinates; ++j)
        values[first + static_cast<size_t>(j)] += delta[j];
    setTableValues(anchor.scriptName, values);
    return true;
}

} // namespace Effect
