// The footer texts and the window title of a real edit service's project.
#include <gtest/gtest.h>

#include "app/StatusComponent.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "support/LogCapture.h"

namespace {

// Runs the status component against a real edit service holding one scene, and captures what it
// outputs so tests can compare texts. A test builds a StatusRun, sets the project path if it needs
// one, calls make with two templates, then triggers a refresh directly, by moving the cursor or by
// a frame event. The results arrive in left, right and titles through callbacks that point back
// into the StatusRun, so it must outlive the component and stay where it is.
struct StatusRun {
    // Declared before edit, whose initialiser dereferences it: members are constructed in this
    // order and destroyed in reverse.
    System::Singleton<Event::EventService>::Hold events;
    Edit::EditService edit { &*events, nullptr, nullptr };
    std::wstring left;
    std::wstring right;
    std::vector<std::wstring> titles;

    StatusRun(int rate, int scale, int lastFrame)
    {
        Edit::UpdateSection section(edit);
        auto scene = edit.project.getOrCreateScene(0);
        scene->name = L"Root";
        scene->width = 1280;
        scene->height = 720;
        scene->videoRate = rate;
        scene->videoScale = scale;
        scene->audioRate = 48000;
        // A zero-based, inclusive index: 299 makes a scene of 300 frames.
        scene->lastFrame = lastFrame;
        edit.setCurrentScene(0);
    }
    std::unique_ptr<Component::StatusComponent> make(
        const std::wstring& leftTemplate, const std::wstring& rightTemplate)
    {
        Component::StatusComponent::Output output;
        output.setFooter = [this](const std::wstring& l, const std::wstring& r) {
            left = l;
            right = r;
        };
        // Titles are appended, not overwritten, so a test also sees how often the title was set.
        output.setTitle = [this](const std::wstring& title) { titles.push_back(title); };
        return std::make_unique<Component::StatusComponent>(edit, output, leftTemplate, rightTemplate);
    }
};

TEST(StatusComponent, TemplatesExpandTheProjectAndSceneFacts)
{
    // For {TotalTime}, 300 frames at 30000/1001 last 300 * 1001 / 30000 = 10.01 seconds. Empty
    // braces stay as text, while an unknown name expands to nothing.
    struct Case {
        const wchar_t* templateText;
        int rate;
        int scale;
        const wchar_t* expected;
    } cases[] = {
        { L"{ProjectName} - {SceneName}", 30, 1, L"clip - Root" },
        { L"{CurrentFrame}/{TotalFrame}", 30, 1, L"1/300" },
        { L"{TotalTime}", 30000, 1001, L"00:00:10.01" },
        { L"{Resolution} {FrameRate} {SamplingRate}", 30, 1, L"1280x720 30fps 48khz" },
        { L"{} stays", 30, 1, L"{} stays" },
        { L"a{Unknown}b", 30, 1, L"ab" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.templateText));
        StatusRun run(c.rate, c.scale, 299);
        run.edit.project.path = L"/work/films/clip.vtp2";
        auto status = run.make(c.templateText, L"");
        status->refreshScene();
        EXPECT_EQ(run.left, c.expected);
    }
}

TEST(StatusComponent, AnUnknownNameIsLoggedEachTimeItIsExpanded)
{
    StatusRun run(30, 1, 9);
    auto status = run.make(L"{Nope}", L"{Nope}");
    TestSupport::LogCapture log;
    status->refreshScene();
    int warnings = 0;
    for (const auto& line : log.lines())
        if (line.type == "WARN" && line.text.find("invalid footer text variable. {Nope}") != std::string::npos)
            ++warnings;
    // Both templates hold the unknown name, so a single refresh warns twice.
    EXPECT_EQ(warnings, 2);
    EXPECT_EQ(run.left, L"");
}

TEST(StatusComponent, TheTitleFollowsTheProjectFileAndTheFrameFollowsTheCursor)
{
    StatusRun run(30, 1, 99);
    auto status = run.make(L"{CurrentFrame}", L"{ProjectName}");
    status->refreshScene();
    // Without a project path the title is the program's name, and {ProjectName} is empty.
    EXPECT_EQ(run.titles, std::vector<std::wstring> { L"Vetrel Lumeda2" });
    EXPECT_EQ(run.right, L"");
    run.edit.project.path = L"/tmp/other.vtp2";
    status->refreshScene();
    status->refreshScene();
    // The second refresh with an unchanged path adds no title, or a third entry would stand here.
    EXPECT_EQ(run.titles, (std::vector<std::wstring> { L"Vetrel Lumeda2", L"other.vtp2" }));
    EXPECT_EQ(run.right, L"other");
    // The cursor moves through the edit service, whose frame listeners refresh the footer.
    run.edit.setCurrentFrame(41);
    // Frames count from zero but are shown from one, so 41 reads as 42.
    EXPECT_EQ(run.left, L"42");
}

TEST(StatusComponent, TheTimesFollowThePreviewWhileItPlays)
{
    StatusRun run(30, 1, 299);
    auto status = run.make(L"{CurrentFrame}/{TotalFrame}", L"");
    auto scene = run.edit.currentScene();
    run.edit.setCurrentFrame(10);
    EXPECT_EQ(run.left, L"11/300");

    // Still frames of the preview come while nothing plays: the cursor stays what is shown.
    run.events->frameReady.notify(1, 40);
    EXPECT_EQ(run.left, L"11/300");

    // Setting this notifies nobody here; the text changes with the next frame event.
    scene->playing = 1;
    run.events->frameReady.notify(1, 90);
    EXPECT_EQ(run.left, L"91/300");
    run.events->frameReady.notify(2, 120); // the scene preview's playback is not the cursor's
    EXPECT_EQ(run.left, L"91/300");

    // Stopped where playback reached: the cursor moves there and the times stay with it.
    scene->playing = 0;
    // 95 differs from the 90 last shown, so a text left over from playback would fail the check.
    run.edit.setCurrentFrame(95);
    EXPECT_EQ(run.left, L"96/300");
}

} // namespace
