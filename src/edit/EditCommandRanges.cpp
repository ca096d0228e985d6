// Edits along the time axis: cutting and trimming at the frame-range selection, closing
// the gap left of an object and inserting empty frames.
#include <algorithm>

#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SectionFile.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectEvent.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"

namespace Edit {

namespace {

// Edits objects along the time axis. The selected range includes both its ends, so cutting and
// trimming work with a half-open range from f = rangeStart to g = rangeEnd + 1. They sort objects
// by which border they cross, and cutPieces builds the pieces, keeps some and puts the rest on the
// clipboard. Cutting with gap closing then takes its spans from that clipboard. Removing a left
// gap and inserting empty frames shift whole objects instead.
void rangeFlags(UpdateSection& section)
{
    section.updateLayer = section.resetSection = section.updateTimeSetting = section.notifyObject = true;
}

bool hasRange(const Scene& scene) { return scene.rangeStart >= 0 && scene.rangeEnd >= 0; }

// Takes a piece out of the scene; layer -1 marks it as no longer on a layer.
void dropPiece(Scene& scene, Object& piece)
{
    scene.markObjectRemoved(piece);
    piece.layer = -1;
}

} // namespace

// Clears the range and tells listeners. A range that is already clear returns early, so no
// needless notification is sent.
void EditCommand::clearFrameRange(Scene& scene)
{
    if (scene.rangeStart == -1 && scene.rangeEnd == -1)
        return;
    scene.rangeStart = scene.rangeEnd = -1;
    if (auto* events = service_.events())
        events->selectedRange.notify(-1, -1);
}

// Cuts source at f, or at f and g, and keeps the pieces named by piece. With one cut g is not
// used, so callers pass the frame to cut at as f. For an object at 0 to 99 with f 20 and g 50,
// keepOuter leaves 0 to 19 and 50 to 99 and clips 20 to 49. Each cut must lie after the start and
// no later than the end of the object it divides.
void EditCommand::cutPieces(
    UpdateSection& section, const std::shared_ptr<Object>& source, Piece piece, int32_t f, int32_t g)
{
    auto& scene = *section.scene;
    auto& undo = section.undoService();
    // One cut at f, or two: at f, then the right piece again at g.
    const bool twoCuts = piece == Piece::keepOuter || piece == Piece::keepMiddle;
    const int32_t cut = f;
    auto left = scene.addObject(source->layer, source->start, cut - 1);
    auto right = scene.addObject(source->layer, cut, source->end);
    std::vector<std::shared_ptr<Object>> made { left, right };
    // The list is captured by reference, so pieces added for the second cut are withdrawn as well.
    // Undo entries are written after both splits have succeeded, so a refusal has none to take
    // back.
    const auto refuse = [&] {
        for (const auto& object : made)
            dropPiece(scene, *object);
    };
    if (!source->splitAt(cut, *left, *right, scene)) {
        refuse();
        return;
    }
    sendEditEvent(section, *left, Effect::EffectEvent::objectSplit, source.get(), 0);
    sendEditEvent(section, *right, Effect::EffectEvent::objectSplit, source.get(), 0);
    std::shared_ptr<Object> middle;
    std::shared_ptr<Object> outer;
    if (twoCuts) {
        middle = scene.addObject(source->layer, cut, g - 1);
        outer = scene.addObject(source->layer, g, source->end);
        made.push_back(middle);
        made.push_back(outer);
        // The second cut divides the right piece and not the source, after that piece has received
        // its own split event.
        if (!right->splitAt(g, *middle, *outer, scene)) {
            refuse();
            return;
        }
        sendEditEvent(section, *middle, Effect::EffectEvent::objectSplit, right.get(), 0);
        sendEditEvent(section, *outer, Effect::EffectEvent::objectSplit, right.get(), 0);
    }
    // After two cuts the intermediate right piece is in neither list; it is dropped at the end
    // with the clipped ones.
    std::vector<std::shared_ptr<Object>> kept;
    std::vector<std::shared_ptr<Object>> clipped;
    switch (piece) {
    case Piece::keepLeft:
        kept = { left };
        clipped = { right };
        break;
    case Piece::keepRight:
        kept = { right };
        clipped = { left };
        break;
    case Piece::keepOuter:
        kept = { left, outer };
        clipped = { middle };
        break;
    case Piece::keepMiddle:
        kept = { middle };
        clipped = { left, outer };
        break;
    }
    for (const auto& object : kept)
        undo.addObjectUndoCreate(object);
    undo.addObjectUndoDelete(source);
    // Kept pieces stay in the source's own group.
    if (source->group)
        for (const auto& object : kept) {
            undo.addObjectUndoGroup(object);
            object->joinGroup(source->group);
        }
    if (scene.focusObject == source) {
        // Of several kept pieces the focus goes to the latest one.
        scene.focusObject = kept.back();
        section.notifyFocusObject = true;
    }
    // The pieces are copied before dropPiece sets their layer to -1, since closing gaps later
    // reads the layer from the copies.
    for (const auto& object : clipped)
        service_.objectClipboard.pushObject(*object);
    dropPiece(scene, *source);
    for (const auto& object : made)
        if (std::find(kept.begin(), kept.end(), object) == kept.end())
            dropPiece(scene, *object);
}

// Cuts the part of each object that lies in the range. For range 20 to 49, f is 20 and g is 50: an
// object at 10 to 30 keeps 10 to 19, one at 30 to 60 keeps 50 to 60, one at 25 to 40 goes whole,
// and one at 0 to 10 is left alone.
void EditCommand::cutRange(bool closeGap, const std::vector<std::shared_ptr<Object>>& objects)
{
    // cutPieces appends to the clipboard, so it is emptied once before the loop.
    service_.objectClipboard.objects.clear();
    UpdateSection section(service_);
    rangeFlags(section);
    section.beginUndoStep();
    auto& scene = *section.scene;
    const int64_t f = scene.rangeStart;
    // A range end at the largest int32_t would overflow on the addition, hence the 64-bit values;
    // frame brings them back within 32 bits.
    const int64_t g = static_cast<int64_t>(scene.rangeEnd) + 1;
    const auto frame = [](int64_t value) { return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)); };
    for (const auto& source : objects) {
        const int64_t s = source->start;
        const int64_t e = source->end;
        const bool crossesF = s < f && e >= f;
        const bool crossesG = s < g && e >= g;
        if (crossesF && crossesG)
            cutPieces(section, source, Piece::keepOuter, frame(f), frame(g));
        else if (crossesF)
            cutPieces(section, source, Piece::keepLeft, frame(f), frame(g));
        else if (crossesG)
            cutPieces(section, source, Piece::keepRight, frame(g), frame(g));
        else if (s >= f && e < g) {
            service_.objectClipboard.pushObject(*source);
            removeFromScene(section, source);
        }
    }
    clearSelection(scene);
    if (!closeGap)
        return;
    // The clipboard now holds exactly the cut parts, with their layers and frames.
    std::vector<Span> spans;
    for (const auto& copy : service_.objectClipboard.objects)
        spans.push_back({ copy->layer, copy->start, copy->end });
    closeGaps(section, spans, true);
    const int64_t o = scene.cursorFrame;
    if (f < o) {
        // A cursor behind the cut moves left by its length, one inside it goes to f. With f 20 and
        // g 50, frame 80 becomes 50 and frame 35 becomes 20.
        const int64_t moved = g < o ? o - (g - f) : f;
        // The upper bound is kept at 0 or more because clamp needs its bounds in order.
        scene.cursorFrame = static_cast<int32_t>(std::clamp<int64_t>(moved, 0, std::max(scene.lastFrame, 0)));
        section.notifyFrame = true;
    }
    // The range is cleared when gaps are closed, as its frames now show other content; without
    // closing it stays set.
    clearFrameRange(scene);
}

// Adds the objects that overlap the range on all used layers to the selection, then cuts. As the
// range is set, cutObject takes its range path.
void EditCommand::selectRangeAndCutObject(bool closeGap)
{
    const auto scene = service_.currentScene();
    if (!hasRange(*scene))
        return;
    for (int32_t layer = 0; layer <= scene->lastLayer && layer < scene->layerCount(); ++layer) {
        const auto& slot = scene->getLayerSlot(layer);
        for (const auto& object : slot.objects) {
            // Objects in a slot are ordered by start, so the rest of the layer lies behind the
            // range too.
            if (object->start > scene->rangeEnd)
                break;
            if (object->end < scene->rangeStart || object->selected || object->layer < 0)
                continue;
            scene->selection.selectObject(object, *scene);
        }
    }
    cutObject(closeGap);
}

// Cuts off what sticks out of the range and puts it on the clipboard. An object trimmed on its
// left is then moved back to its old start: with range 20 to 49, an object at 0 to 99 keeps 20 to
// 49 and ends at 0 to 29. Objects that cross neither border stay unchanged.
void EditCommand::trimObject()
{
    const auto scene = service_.currentScene();
    const auto list = targets();
    if (!hasRange(*scene) || list.empty())
        return;
    System::Log::info("Edit::EditCommand::trimObject", "clip object num=%d", static_cast<int>(list.size()));
    service_.objectClipboard.objects.clear();
    UpdateSection section(service_);
    rangeFlags(section);
    section.beginUndoStep();
    const int64_t f = scene->rangeStart;
    const int64_t g = static_cast<int64_t>(scene->rangeEnd) + 1;
    const auto frame = [](int64_t value) { return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX)); };
    std::vector<Span> remembered;
    for (const auto& source : list) {
        const int64_t s = source->start;
        const int64_t e = source->end;
        const bool crossesF = s < f && e >= f;
        const bool crossesG = s < g && e >= g;
        if (crossesF) {
            // The span is noted first because cutPieces takes the source off its layer.
            remembered.push_back({ source->layer, source->start, source->end });
            cutPieces(section, source, crossesG ? Piece::keepMiddle : Piece::keepRight, frame(f), frame(g));
        } else if (crossesG)
            cutPieces(section, source, Piece::keepLeft, frame(g), frame(g));
    }
    clearSelection(*scene);
    // The new pieces have to be sorted into their slots before the look-up below can find them.
    scene->updateLayer();
    for (const auto& span : remembered) {
        // The old span serves to find the kept piece, which lies within it.
        const auto piece = scene->getLayerSlot(span.layer).findObjectNearRange(span.start, span.end);
        if (!piece)
            continue;
        section.undoService().addObjectUndoUpdate(piece);
        const int32_t shift = span.start - piece->start;
        piece->start += shift;
        piece->end += shift;
        scene->markObjectChanged(*piece);
    }
    clearFrameRange(*scene);
}

// Closes the empty frames directly before each target. With objects at 0 to 9 and 20 to 40,
// targeting the second gives the gap 10 to 19; the first object on a layer is measured from frame
// 0.
void EditCommand::removeObjectLeftGap()
{
    const auto list = targets();
    if (list.empty())
        return;
    System::Log::info(
        "Edit::EditCommand::removeObjectLeftGap", "remove left gap num=%d", static_cast<int>(list.size()));
    UpdateSection section(service_);
    rangeFlags(section);
    section.beginUndoStep();
    auto& scene = *section.scene;
    // The gaps are collected for all targets before closeGaps moves anything, so each is measured
    // on the original positions.
    std::vector<Span> gaps;
    for (const auto& target : list) {
        const auto& slot = scene.getLayerSlot(target->layer);
        const size_t i = slot.lowerBoundByEndFrame(target->start);
        if (i >= slot.objects.size())
            continue;
        const auto& found = *slot.objects[i];
        if (i == 0) {
            if (found.start > 0)
                gaps.push_back({ target->layer, 0, found.start - 1 });
            continue;
        }
        const auto& before = *slot.objects[i - 1];
        // Objects that touch, such as an end at 9 and a start at 10, have no gap.
        if (before.end + 1 < found.start)
            gaps.push_back({ target->layer, before.end + 1, found.start - 1 });
    }
    clearSelection(scene);
    if (!gaps.empty())
        closeGaps(section, gaps, false);
}

// Moves the objects that start at or after frame later by the entered length. An object that
// begins earlier and runs across the frame is neither moved nor split.
void EditCommand::insertNullFrame(int32_t frame)
{
    if (!dialogs_)
        return;
    const auto scene = service_.currentScene();
    const auto entered = dialogs_->askFrameLength(L"空のフレームを挿入", *scene, 0);
    if (!entered || *entered <= 0)
        return;
    // Objects never move past the frames a project file can hold: the length is bounded
    // by the room behind the last object that moves.
    int32_t lastEnd = -1;
    for (int32_t layer = 0; layer <= scene->lastLayer && layer < scene->layerCount(); ++layer)
        for (const auto& object : scene->getLayerSlot(layer).objects)
            if (object->start >= frame)
                lastEnd = std::max(lastEnd, object->end);
    // If the last moving object ends 10 frames below the limit, an entry of 50 is reduced to 10.
    // With no object to move the entry is taken as it is.
    const int32_t length = lastEnd < 0 ? *entered : std::min(*entered, SectionFile::frameLimit - lastEnd);
    System::Log::info("Edit::EditCommand::insertNullFrame", "insert null frame length=%d", static_cast<int>(*entered));
    if (length <= 0)
        return;
    UpdateSection section(service_);
    rangeFlags(section);
    section.beginUndoStep();
    for (int32_t layer = 0; layer <= scene->lastLayer && layer < scene->layerCount(); ++layer) {
        const auto& slot = scene->getLayerSlot(layer);
        for (size_t i = slot.lowerBoundByEndFrame(frame); i < slot.objects.size(); ++i) {
            const auto& object = slot.objects[i];
            // The search goes by end frame, so it can first meet an object that runs across the
            // frame.
            if (object->start < frame)
                continue;
            section.undoService().addObjectUndoUpdate(object);
            object->start += length;
            object->end += length;
            scene->markObjectChanged(*object);
        }
    }
}

} // namespace Edit
