/*
 * Keeps the footer texts and the window title in step with the current scene. Events lead to one
 * of three refreshes: the whole scene, the cursor frame, or the frame shown during playback. Each
 * renews the value texts held in the members and then expands the left and right templates from
 * them, so the values must be updated before the footer. The last shown frame numbers are
 * remembered, which lets repeated events for the same position end early.
 */
#include "app/StatusComponent.h"

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "foundation/EventService.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Component {
namespace {

// A value text is at most 15 characters, as wide as the footer lays out.
std::wstring limited(std::wstring text)
{
    if (text.size() > 15)
        text.resize(15);
    return text;
}

std::wstring formatNumber(double value)
{
    // For example 29.97 is printed as "29.970000" and cut back to "29.97". The trimming works on
    // narrow text, hence the two conversions.
    std::string text = System::toNarrow(System::formatString(L"%f", value));
    System::trimTrailingZeros(text);
    return System::toWide(text);
}

// The file's name after its last folder separator.
std::wstring fileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

} // namespace

StatusComponent::StatusComponent(
    Edit::EditService& edit, Output output, std::wstring leftTemplate, std::wstring rightTemplate)
    : edit_(edit)
    , output_(std::move(output))
    , leftTemplate_(std::move(leftTemplate))
    , rightTemplate_(std::move(rightTemplate))
{
    // Without an event service nothing is subscribed, and the texts change only when a refresh is
    // called directly.
    Event::EventService* events = eventService_;
    if (!events)
        return;
    events->currentFrame.add(this, [this](int) { refreshFrame(); });
    // While the preview plays, the times follow the frame it shows; the cursor stays
    // where playback began until it stops.
    events->frameReady.add(this, [this](int pane, int frame) {
        // Frames made ready for other panes say nothing about the playback position.
        if (pane == previewPane)
            showPlayFrame(frame);
    });
    events->sceneSettings.add(this, [this](int) { refreshScene(); });
    events->objectChanged.add(this, [this](const std::shared_ptr<Edit::Object>&) { refreshFrame(); });
    // A project opened, created or cleared changes the scene and the file name.
    events->projectLoaded.add(this, [this] { refreshScene(); });
}

void StatusComponent::refreshScene()
{
    auto scene = edit_.currentScene();
    const std::wstring file = fileNameOf(edit_.project.path);
    // Only the last extension goes: "a.b.c" gives the project name "a.b". The window title below
    // keeps the full file name.
    const size_t dot = file.rfind(L'.');
    projectName_ = dot == std::wstring::npos ? file : file.substr(0, dot);
    // With no current scene the scene texts keep their former values, while project name and title
    // are still renewed.
    if (scene) {
        sceneName_ = scene->name;
        resolution_ = limited(System::formatString(L"%dx%d", scene->width, scene->height));
        frameRate_
            = limited(formatNumber(Edit::EditService::getFrameRateValue(scene->videoRate, scene->videoScale)) + L"fps");
        // The rate is shown in thousands: 44100 becomes "44.1khz".
        samplingRate_ = limited(formatNumber(scene->audioRate / 1000.0) + L"khz");
    }
    // Called directly and not through refreshFrame, whose early return would leave old times
    // standing when the frame rate changed but the frame numbers did not.
    updateTimes();
    updateFooter();
    const std::wstring title = file.empty() ? std::wstring(L"Vetrel Lumeda2") : file;
    if (title != title_) {
        title_ = title;
        if (output_.setTitle)
            output_.setTitle(title_);
    }
}

void StatusComponent::refreshFrame()
{
    auto scene = edit_.currentScene();
    if (!scene)
        return;
    // Both numbers are compared because an object change can move the scene's end while the cursor
    // stays. After playback lastFrame_ still holds the last frame shown, so a cursor elsewhere
    // counts as a change.
    if (scene->cursorFrame == lastFrame_ && scene->lastFrame == lastFinalFrame_)
        return;
    updateTimes();
    updateFooter();
}

void StatusComponent::showPlayFrame(int frame)
{
    auto scene = edit_.currentScene();
    // Frames also become ready without playback; the cursor then decides what is shown.
    if (!scene || !scene->playing)
        return;
    if (frame == lastFrame_ && scene->lastFrame == lastFinalFrame_)
        return;
    updateTimes(frame);
    updateFooter();
}

void StatusComponent::updateTimes() { updateTimes(-1); }

void StatusComponent::updateTimes(int frame)
{
    auto scene = edit_.currentScene();
    if (!scene)
        return;
    // Zero is a real frame, so only a negative number means the cursor's frame.
    lastFrame_ = frame >= 0 ? frame : scene->cursorFrame;
    lastFinalFrame_ = scene->lastFrame;
    // A rate of 30000 with a scale of 1001 gives about 0.0334 seconds per frame. A rate of zero
    // gives zero times instead of a division by zero.
    const double secondsPerFrame = scene->videoRate > 0 ? double(scene->videoScale) / scene->videoRate : 0.0;
    currentTime_ = limited(System::formatTimeCode(lastFrame_ * secondsPerFrame));
    // Frames count from 0, so a last frame of 299 means 300 frames: at 30 per second the total is
    // 10 seconds. The current time is the start of its frame and gets no such addition, but both
    // frame numbers are shown counted from 1.
    totalTime_ = limited(System::formatTimeCode((lastFinalFrame_ + 1) * secondsPerFrame));
    currentFrame_ = limited(std::to_wstring(lastFrame_ + 1));
    totalFrame_ = limited(std::to_wstring(lastFinalFrame_ + 1));
}

// The pointer returned leads into a member string, or the static empty one, and is good only until
// that text is next changed. Names must match exactly, including case.
const wchar_t* StatusComponent::expandStatusVariable(const std::wstring& name)
{
    static const std::wstring empty;
    const std::pair<const wchar_t*, const std::wstring*> variables[] = {
        { L"ProjectName", &projectName_ },
        { L"SceneName", &sceneName_ },
        { L"Resolution", &resolution_ },
        { L"FrameRate", &frameRate_ },
        { L"SamplingRate", &samplingRate_ },
        { L"CurrentTime", &currentTime_ },
        { L"TotalTime", &totalTime_ },
        { L"CurrentFrame", &currentFrame_ },
        { L"TotalFrame", &totalFrame_ },
    };
    for (const auto& [variable, text] : variables)
        if (name == variable)
            return text->c_str();
    System::Log::warn(
        "Component::StatusComponent::expandStatusVariable", L"invalid footer text variable. {%ls}", name.c_str());
    return empty.c_str();
}

void StatusComponent::updateFooter()
{
    auto expand = [this](const std::wstring& name) { return expandStatusVariable(name); };
    // Expansion overwrites the string it is given, so it starts from a fresh copy each time and
    // the template keeps its braces for the next update.
    left_ = leftTemplate_;
    System::expandBraces(left_, expand);
    right_ = rightTemplate_;
    System::expandBraces(right_, expand);
    if (output_.setFooter)
        output_.setFooter(left_, right_);
}

} // namespace Component
