/*
 * Keeps the preview bar's seek state and button states in step with the current scene. Edit events
 * lead to updateState() or updateButtons(), which recompute everything from the scene, compare it
 * with the stored state and call repaint only on a difference. User actions go the other way:
 * click(), seekTo() and the menu entries act on the edit service, the player or the scene's range,
 * not on the stored state.
 */
#include "ui/preview/PlayerNavigateControl.h"

#include <algorithm>

#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "render/MoviePlayerService.h"

namespace Component {

PlayerNavigateControl::PlayerNavigateControl(Edit::EditService& edit, Event::EventService& events,
    Render::MoviePlayerService* player, std::function<bool()> paneHidden, Edit::CommandDialogs* dialogs)
    : NavigateControlBase(events, player, Render::RenderTaskType::mainPlay, dialogs)
    , edit_(edit)
    , paneHidden_(std::move(paneHidden))
{
    enabled_.fill(true);
    const void* owner = eventOwner();
    events_.visibleRange.add(owner, [this](int first, int count) {
        visibleFirst_ = first;
        visibleCount_ = count;
        // The visible range is kept here because the scene is not asked for it; updateState()
        // reads these two fields.
        if (first != seekBar_.firstStart || first + count != seekBar_.firstEnd)
            updateState();
    });
    events_.selectedRange.add(owner, [this](int start, int end) {
        if (start != seekBar_.secondStart || end != seekBar_.secondEnd)
            updateState();
    });
    events_.currentFrame.add(owner, [this](int) { updateState(); });
    events_.focusObject.add(owner, [this](const std::shared_ptr<Edit::Object>&) { updateButtons(); });
    events_.objectChanged.add(owner, [this](const std::shared_ptr<Edit::Object>&) { updateState(); });
    events_.sceneSettings.add(owner, [this](int) { updateState(); });
    updateState();
}

bool PlayerNavigateControl::scenePlaying() const
{
    auto scene = edit_.currentScene();
    // A true result also proves that player_ is not null, which the callers rely on when they ask
    // for playFrame().
    return scene && scene->playing && player_ && player_->isPlaying();
}

void PlayerNavigateControl::updateState()
{
    auto scene = edit_.currentScene();
    if (!scene)
        return;
    const int last = std::max(scene->lastFrame, 0);
    int cursor = scene->cursorFrame;
    int first = visibleFirst_, firstEnd = visibleFirst_ + visibleCount_;
    // During main playback the position follows the player instead of the cursor, and the visible
    // range collapses to 0..0.
    if (scenePlaying() && player_->playMode() == Render::RenderTaskType::mainPlay) {
        first = firstEnd = 0;
        cursor = player_->playFrame();
    }
    SeekBarState next;
    next.minimum = 0;
    next.maximum = last;
    // With last frame 299, a cursor at 400 shows at 299, and a visible range of 250 + 100 ends at
    // 299 instead of 350.
    next.position = std::clamp(cursor, 0, last);
    next.firstStart = std::clamp(first, 0, last);
    next.firstEnd = std::clamp(firstEnd, next.firstStart, last);
    // A negative bound means no selection and passes through unclamped. For the end, the lower
    // limit is at least 0 and never above last, as std::clamp requires.
    next.secondStart = scene->rangeStart < 0 ? scene->rangeStart : std::clamp(scene->rangeStart, 0, last);
    next.secondEnd
        = scene->rangeEnd < 0 ? scene->rangeEnd : std::clamp(scene->rangeEnd, std::max(next.secondStart, 0), last);
    // An unchanged seek bar does not mean unchanged buttons: a new focus object, for instance,
    // affects only them.
    if (next == seekBar_) {
        updateButtons();
        return;
    }
    // Stored before updateButtons(), whose repaint may already read it through seekBar().
    seekBar_ = next;
    updateButtons();
    if (repaint)
        repaint();
}

void PlayerNavigateControl::updateButtons()
{
    auto scene = edit_.currentScene();
    if (!scene)
        return;
    const int cursor = scene->cursorFrame;
    const auto& focus = scene->focusObject;
    std::array<bool, buttonCount> next;
    next.fill(true);
    next[previousFrame] = cursor != 0;
    next[nextFrame] = cursor != std::max(scene->lastFrame, 0);
    // For a focused object from 10 to 50, a cursor at 10 allows only the next section, one at 30
    // both, and one at 50 only the previous. Without a focus object both are off.
    next[previousSection] = focus && focus->start < cursor;
    next[nextSection] = focus && cursor < focus->end;
    if (next != enabled_) {
        enabled_ = next;
        if (repaint)
            repaint();
    }
}

void PlayerNavigateControl::seekTo(int frame) { edit_.setCurrentFrame(frame); }

void PlayerNavigateControl::setSelection(int start, int end)
{
    auto scene = edit_.currentScene();
    if (!scene || (scene->rangeStart == start && scene->rangeEnd == end))
        return;
    // View state of the scene: written directly, without an edit section.
    scene->rangeStart = start;
    scene->rangeEnd = end;
    // Sent after the scene is written, because this control's own handler calls updateState(),
    // which takes the range from the scene and not from the arguments.
    events_.selectedRange.notify(start, end);
}

void PlayerNavigateControl::click(Button button)
{
    auto scene = edit_.currentScene();
    if (!scene)
        return;
    const int cursor = scene->cursorFrame;
    const int last = std::max(scene->lastFrame, 0);
    switch (button) {
    case playPause:
        if (!player_ || (paneHidden_ && paneHidden_()))
            return;
        // Pausing stops without returning to the start; the stop button below passes true for
        // that.
        if (scenePlaying())
            stop(false);
        else
            play(false);
        return;
    case stopButton:
        stop(true);
        return;
    case previousFrame:
        edit_.setCurrentFrame(cursor - 1);
        return;
    case nextFrame:
        edit_.setCurrentFrame(cursor + 1);
        return;
    case previousSection:
        Edit::EditCommand(edit_).moveCursorToPreviousSection();
        return;
    case nextSection:
        Edit::EditCommand(edit_).moveCursorToNextSection();
        return;
    case selectionStart: {
        int start = cursor;
        // An old end before the cursor is dropped in favour of the last frame: with last frame 299
        // and the cursor at 50, a range of 20..80 becomes 50..80, but 20..40 becomes 50..299. The
        // swap matters only when the cursor is past the last frame.
        int end = scene->rangeEnd >= 0 && scene->rangeEnd >= cursor ? scene->rangeEnd : last;
        if (start > end)
            std::swap(start, end);
        setSelection(start, end);
        return;
    }
    case selectionEnd: {
        // The mirror case: with the cursor at 50, an old start of 20 is kept, while one of 60 is
        // dropped and the range becomes 0..50.
        const int start = scene->rangeStart >= 0 && scene->rangeStart <= cursor ? scene->rangeStart : 0;
        setSelection(start, cursor);
        return;
    }
    default:
        return;
    }
}

std::vector<PreviewMenuEntry> PlayerNavigateControl::contextMenu()
{
    const bool playing = scenePlaying();
    auto scene = edit_.currentScene();
    const bool noSelection = !scene || scene->rangeStart < 0 || scene->rangeEnd < 0;
    // The flag after each text greys the entry. The actions capture this, so the entries must not
    // be used after the control is gone.
    return {
        PreviewMenuEntry::command(L"再生", playing, [this] { play(false); }),
        PreviewMenuEntry::command(L"一時停止", !playing, [this] { stop(false); }),
        PreviewMenuEntry::command(L"停止", !playing, [this] { stop(true); }),
        PreviewMenuEntry::separator(),
        PreviewMenuEntry::command(L"再生バッファの最大まで取得して再生", playing, [this] { play(true); }),
        PreviewMenuEntry::separator(),
        PreviewMenuEntry::command(
            L"指定時間に移動", !scene || !dialogs_, [this] { Edit::EditCommand(edit_, dialogs_).moveCursorToTime(); }),
        PreviewMenuEntry::command(L"フレーム範囲選択を解除", noSelection, [this] { setSelection(-1, -1); }),
    };
}

double PlayerNavigateControl::counterValue() const
{
    auto scene = edit_.currentScene();
    return scene ? secondsAt(*scene, scenePlaying() ? player_->playFrame() : scene->cursorFrame) : 0;
}

std::wstring PlayerNavigateControl::tooltip(Button button) const { return buttonTip(button, showsPause_); }

std::wstring PlayerNavigateControl::buttonTip(int button, bool pause)
{
    // Listed in the order of the button numbers, since the number is the index.
    static const wchar_t* const texts[buttonCount]
        = { L"プレビュー再生", L"プレビュー停止", L"前のフレームに移動", L"次のフレームに移動", L"前のセクションに移動",
              L"次のセクションに移動", L"範囲選択の開始フレームに設定", L"範囲選択の終了フレームに設定" };
    if (button < 0 || button >= buttonCount)
        return {};
    if (button == playPause && pause)
        return L"プレビュー一時停止";
    return texts[button];
}

} // namespace Component
