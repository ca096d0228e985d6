// Update and read sections: counting, playback, the closing flags with their pane
// refreshes and listeners in order, failures that must not escape the closing, and what
// may run after the lock is released.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "EditTestSupport.h"
#include "edit/EditLockProbe.h"
#include "edit/ReadSection.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "support/LogCapture.h"

namespace {

using EditTest::Host;

// Opens update and read sections on a test host and checks what happens when they close. The
// fixture listens to the event service and writes each call into one list of strings, so that
// tests can compare both the calls and their order. Flags set on a section take effect only at its
// closing, which is why most sections sit in a block of their own and the checks follow it.
class Sections : public testing::Test {
protected:
    void SetUp() override
    {
        auto& e = *events;
        e.objectChanged.add(
            this, [this](const std::shared_ptr<Edit::Object>& o) { calls.push_back(o ? "object" : "object(none)"); });
        e.layerChanged.add(this, [this] { calls.push_back("layer"); });
        e.sceneSettings.add(this, [this](int scene) { calls.push_back("scene " + std::to_string(scene)); });
        e.focusObject.add(
            this, [this](const std::shared_ptr<Edit::Object>& o) { calls.push_back(o ? "focus" : "focus(none)"); });
        e.currentFrame.add(this, [this](int frame) { calls.push_back("frame " + std::to_string(frame)); });
        e.selectedLayer.add(this, [this](int layer) { calls.push_back("layer " + std::to_string(layer)); });
    }
    // The listeners capture this fixture, so they are removed before it is destroyed. Listeners
    // that tests add under the same owner go with them.
    void TearDown() override { events->removeInstance(this); }

    // Declared before the host, so the event service exists when the host is built and is
    // destroyed after it.
    System::Singleton<Event::EventService>::Hold events;
    Host host;
    std::vector<std::string> calls;
};

TEST_F(Sections, OrdinaryOpeningCountsAndStopsPlaybackQuietOpeningDoesNeither)
{
    // The counter is static and shared by all sections, so the test compares it with its value at
    // the start and not with a fixed number.
    const auto counted = Edit::UpdateSection::editCounter();
    {
        Edit::UpdateSection section(host);
        EXPECT_TRUE(host.lock.writerInside());
        EXPECT_EQ(section.scene, host.current);
    }
    EXPECT_EQ(Edit::UpdateSection::editCounter(), counted + 1);
    EXPECT_EQ(host.playbackStops, 1);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(host.panes.calls.empty());
    {
        // A quiet section still gives access to the scene for a change, but the counter and the
        // playback stops must stay as they were.
        Edit::UpdateSection quiet(host, Edit::UpdateSection::Quiet {});
        quiet.scene->expandLayer(4);
    }
    EXPECT_EQ(Edit::UpdateSection::editCounter(), counted + 1);
    EXPECT_EQ(host.playbackStops, 1);
    EXPECT_FALSE(host.lock.writerInside());
}

TEST_F(Sections, ListenersRunInListOrderAfterThePanes)
{
    {
        Edit::UpdateSection section(host);
        section.scene->cursorFrame = 12;
        section.scene->cursorLayer = 3;
        section.sceneIndex = 2;
        // The flags are raised in a different order from the one expected below, since the closing
        // has its own fixed order. The frame 12, layer 3 and scene 2 come from the values set
        // above, and the object listener gets no object because none was set.
        section.notifyCurrentLayer = section.notifyFrame = section.notifyFocusObject = true;
        section.notifyScene = section.notifyLayer = section.notifyObject = true;
    }
    EXPECT_EQ(
        calls, (std::vector<std::string> { "object(none)", "layer", "scene 2", "focus(none)", "frame 12", "layer 3" }));
}

TEST_F(Sections, DeletingTheFocusObjectEmptiesItAndTellsTheFocusListeners)
{
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        host.scene().focusObject = host.scene().createObject(EditTest::inputName, 0, 0, 9);
    }
    // Drops whatever the first section reported, so that the list shows the deletion alone.
    calls.clear();
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        auto focus = host.scene().focusObject;
        // No notify flag is raised in this section. The closing itself has to notice that the
        // focus object is gone, and the object listeners are not told.
        host.scene().markObjectRemoved(*focus);
        focus->layer = -1;
    }
    EXPECT_EQ(host.scene().focusObject, nullptr);
    EXPECT_EQ(calls, (std::vector<std::string> { "focus(none)" }));
}

TEST_F(Sections, ResetSettingWinsOverTheInPlaceRefresh)
{
    auto object = std::make_shared<Edit::Object>();
    std::shared_ptr<Edit::Object> seen;
    {
        Edit::UpdateSection section(host);
        // Both resetSetting and updateSetting are raised, but the expected calls below lack
        // updateSetting, as rebuilding the pane makes a refresh in place needless. The second
        // section raises updateSetting alone to show that it works by itself.
        section.resetSetting = section.updateSetting = section.resetSection = true;
        section.updateTimeSetting = section.updateColorSetting = section.updateTextSetting = true;
        section.object = object;
    }
    EXPECT_EQ(host.panes.calls,
        (std::map<std::string, int> { { "resetSection", 1 }, { "resetSetting", 1 }, { "updateColorSetting", 1 },
            { "updateTextSetting", 1 }, { "updateTimeSetting", 1 } }));
    {
        Edit::UpdateSection section(host);
        section.updateSetting = true;
    }
    EXPECT_EQ(host.panes.calls["updateSetting"], 1);
}

TEST_F(Sections, FailingPanesAndListenersNeitherEscapeNorStopTheOthers)
{
    host.panes.throwOnTime = true;
    // This is a second listener on the same event, added after the fixture's own. The list below
    // must therefore show "layer" from the first one and still go on to the frame event.
    events->layerChanged.add(this, [] { throw std::runtime_error("listener failed"); });
    TestSupport::LogCapture log;
    // The section closes at the end of this block, so errors from the panes and listeners would
    // surface here if the closing let them out.
    EXPECT_NO_THROW({
        Edit::UpdateSection section(host);
        section.updateTimeSetting = section.updateColorSetting = true;
        section.notifyLayer = section.notifyFrame = true;
    });
    EXPECT_FALSE(host.lock.writerInside());
    EXPECT_EQ(host.panes.calls["updateColorSetting"], 1);
    EXPECT_EQ(calls, (std::vector<std::string> { "layer", "frame 0" }));
    EXPECT_TRUE(log.contains("ERROR", "listener failed"));
    EXPECT_TRUE(log.contains("ERROR", "pane failed."));
}

TEST_F(Sections, AnEditThatThrowsStillCommitsWhatItRecordedAndFiresItsFlags)
{
    std::shared_ptr<Edit::Object> object;
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        object = host.scene().createObject(EditTest::inputName, 0, 0, 9);
    }
    // Here the section closes while an exception is already on its way. A second exception leaving
    // a destructor at that point would end the program.
    EXPECT_THROW(
        {
            Edit::UpdateSection section(host);
            section.updateLayer = section.notifyObject = true;
            section.beginUndoStep();
            host.undo.addObjectUndoUpdate(object);
            object->end = 20;
            host.scene().markObjectChanged(*object);
            throw std::runtime_error("edit failed half-way");
        },
        std::runtime_error);
    EXPECT_FALSE(host.lock.writerInside());
    EXPECT_EQ(calls, (std::vector<std::string> { "object(none)" }));
    ASSERT_TRUE(host.undo.canUndo());
    // The end was changed from 9 to 20 before the throw. As the half-finished edit was committed,
    // it can be undone like any other.
    host.undo.undo(host);
    EXPECT_EQ(object->end, 9);
}

TEST_F(Sections, ListenersMayOpenSectionsOfTheirOwnButTheEditMayNot)
{
    bool readInListener = false;
    events->objectChanged.add(this, [this, &readInListener](const std::shared_ptr<Edit::Object>&) {
        // Listeners run after the lock is released, so a read section can open here. The captured
        // local is declared outside the section's block because the listener runs when that block
        // ends.
        Edit::ReadSection read(host);
        readInListener = read.scene() == host.current;
    });
    {
        Edit::UpdateSection section(host);
        section.notifyObject = true;
        // This thread already holds the lock as the writer. Waiting for it would never end, so
        // opening a second section of either kind has to throw.
        EXPECT_THROW(Edit::UpdateSection nested(host), std::exception);
        EXPECT_THROW(Edit::ReadSection read(host), std::exception);
    }
    EXPECT_TRUE(readInListener);
}

TEST_F(Sections, AReadSectionWaitsForTheUpdateSectionToRelease)
{
    // Declared outside the block on purpose: the destructor of a future from std::async waits for
    // its task. If an assertion returns early, the section is destroyed first and frees the lock,
    // so the reader can finish.
    std::future<std::shared_ptr<Edit::Scene>> read;
    {
        Edit::UpdateSection section(host);
        read = std::async(std::launch::async, [this] {
            Edit::ReadSection section(host);
            return section.scene();
        });
        // The reader is held at the lock (not merely slow) while the section switches scenes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Waiting for the probe to report one waiting reader proves that it has reached the lock.
        // A plain delay could not tell a blocked thread from one that has not started.
        while (Edit::EditLockProbe::readersWaiting(host.lock) != 1) {
            ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the reader never reached the lock";
            std::this_thread::yield();
        }
        EXPECT_EQ(Edit::EditLockProbe::readers(host.lock), 0);
        // The scene is switched while the reader waits. Had it picked its scene before getting the
        // lock, it would return the old one and not the scene with id 1.
        host.setCurrentScene(host.project.getOrCreateScene(1, Edit::SceneDefaults {}));
    }
    ASSERT_EQ(read.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(read.get()->id, 1); // it reads the scene that is current once it gets in
}

} // namespace
