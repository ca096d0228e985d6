// The real start-up of every service, in process and without a main loop: the fixed
// order, the reverse release, and a failure at each step, which releases exactly the
// services made before it and then shows the failure with the exception caption.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/MenuBuilder.h"
#include "app/MessageDialogs.h"
#include "app/Program.h"
#include "builtin/common/EffectNotice.h"
#include "builtin/input/TextObjectInput.h"
#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/SceneLayer.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/EffectItemMaskSelectProbe.h"
#include "effect/EffectItemMediaFileProbe.h"
#include "effect/anchor/MoveEffect.h"

#include "effect/anchor/AnchorEffectBase.h"
#include "effect/anchor/AnchorItem.h"
#include "effect/core/EffectBase.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemMediaFile.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemNumberGroup.h"

#include "effect/item/FontSelectList.h"
#include "effect/movement/MovementBase.h"
#include "effect/script/ScriptEffect.h"
#include "foundation/Clipboard.h"
#include "foundation/FileName.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "media/Direct3DService.h"
#include "media/FontManager.h"
#include "platform/gui/DesktopMetrics.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/InputRecord.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "platform/gui/Surface.h"
#include "platform/os/SystemMetrics.h"
#include "plugin/CallPlugin.h"
#include "plugin/OutputService.h"
#include "plugin/OutputServiceProbe.h"
#include "render/CacheKey.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/PreLoadCacheProbe.h"
#include "render/SizedCacheProbe.h"
#include "script/ScriptAudioSource.h"
#include "script/ScriptAudioSourceProbe.h"

#include "render/RenderVideoWorker.h"
#include "script/ScriptEffectLookup.h"
#include "script/ScriptModuleLink.h"
#include "support/GpuSkip.h"
#include "support/Patience.h"
#include "support/ProgramHome.h"
#include "support/TempFolder.h"
#include "ui/preview/AnchorItem.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewWidget.h"
#include "ui/settings/EffectTextSettingComponent.h"

#include "ui/settings/SettingComponent.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/TimeGaugeControl.h"
#include "ui/timeline/TimelineView.h"
#include "window/PopupMenu.h"
#include "window/ToolTips.h"
#include "window/WidgetPane.h"
#include "window/WindowClient.h"
#include "window/WindowFooter.h"
#include "window/WindowService.h"

// After the program's headers: Qt's keyword macros (emit) would clash with their names.
#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "support/ControlAt.h"
#include "support/DialogRunner.h"
#include "ui/preview/AnchorControlProbe.h"
#include "window/PopupMenuProbe.h"

namespace {

using Platform::Gui::MessageBox;

// How long a test waits for an export or a playback in the started program: on a busy
// machine running the suite in parallel they take seconds longer than alone. The waits
// end as soon as the work is done.
const int exportPatience = static_cast<int>(
    std::chrono::duration_cast<std::chrono::milliseconds>(TestSupport::patience(std::chrono::seconds(60))).count());

// The widget the user sees over a pane's place: the child of the pane's window that
// covers the middle of the pane; null while the pane is hidden.
QWidget* widgetOver(const Window::WindowClient* pane)
{
    if (!pane || pane->isHidden() || !pane->window)
        return nullptr;
    auto* host = static_cast<QWidget*>(pane->window->nativeHandle());
    int x = pane->rectangle.x + pane->rectangle.w / 2;
    int y = pane->rectangle.y + pane->rectangle.h / 2;
    pane->window->clientToScreen(x, y);
    QWidget* hit = host->childAt(host->mapFromGlobal(QPoint(x, y)));
    while (hit && hit->parentWidget() != host)
        hit = hit->parentWidget();
    return hit;
}

class ProgramStartup : public TestSupport::ProgramHome {
protected:
    ProgramStartup()
        : ProgramHome("vetrel2-startup")
    {
    }
    // The running program's timeline pane.
    static Component::EditComponent* timelinePane()
    {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        return dynamic_cast<Component::EditComponent*>(windows.findClient(Component::EditComponent::paneTitle));
    }
    // Drags files over the running preview and drops them there, as the desktop would;
    // whether the drop was taken.
    static bool dropOnPreview(const std::vector<std::wstring>& files)
    {
        QWidget* view
            = widgetOver(System::Singleton<Window::WindowService>::getInstance().findClient(L"プレビュー編集"));
        if (!view)
            return false;
        QMimeData data;
        QList<QUrl> urls;
        for (const std::wstring& file : files)
            urls.push_back(QUrl::fromLocalFile(QString::fromStdWString(file)));
        data.setUrls(urls);
        const QPoint at(view->width() / 2, view->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QCoreApplication::sendEvent(view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        drop.setAccepted(false);
        QCoreApplication::sendEvent(view, &drop);
        return drop.isAccepted();
    }
    // Drags files over the running timeline's second visible layer, a little right of the
    // area's left edge, and drops them there; whether the drop was taken.
    static bool dropOnTimeline(const std::vector<std::wstring>& files)
    {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto* timeline = timelinePane();
        if (!timeline)
            return false;
        using Kind = Platform::Gui::InputRecord::Kind;
        Platform::Gui::InputRecord drop;
        drop.kind = Kind::dropOver;
        drop.x = timeline->objectArea().fullRect.x + 40;
        drop.y = timeline->objectArea().fullRect.y + timeline->view().layerHeight * 3 / 2;
        drop.files = files;
        windows.filterInput(&windows.mainWindow(), drop);
        if (!drop.accepted)
            return false;
        drop.kind = Kind::drop;
        drop.accepted = false;
        windows.filterInput(&windows.mainWindow(), drop);
        return drop.accepted;
    }

    // One start-up and release; failAt: the step that throws, or "" for none.
    void run(const std::string& failAt, App::Program::Options options = {})
    {
        started.clear();
        released.clear();
        options.stepWatch = [&](const std::string& name) {
            if (name == failAt)
                throw std::runtime_error("injected failure at " + name);
            started.push_back(name);
            if (onStep)
                onStep(name);
        };
        options.releaseWatch = [&](const std::string& name) { released.push_back(name); };
        int argc = 1;
        char name[] = "vetrel2";
        char* argv[] = { name, nullptr };
        EXPECT_EQ(App::Program::run(argc, argv, options), failAt.empty() ? 0 : EXIT_FAILURE);
    }

    std::vector<std::string> started;
    std::vector<std::string> released;
    // Runs as each start-up step begins.
    std::function<void(const std::string&)> onStep;
};

App::Program::Options withoutLoop()
{
    App::Program::Options options;
    options.runLoop = false;
    return options;
}

TEST_F(ProgramStartup, EveryServiceStartsInItsOrderAndIsReleasedInReverse)
{
    run("", withoutLoop());
    const std::vector<std::string> names = App::Program::stepNames();
    EXPECT_EQ(started, names);
    std::vector<std::string> reversed(names.rbegin(), names.rend());
    EXPECT_EQ(released, reversed);
    EXPECT_TRUE(boxes.empty());
    // The order the panes and menus rely on: the edit and render services exist before
    // the status bar and the menus, and the begin callbacks run last.
    auto at = [&](const char* step) { return std::find(names.begin(), names.end(), step) - names.begin(); };
    EXPECT_LT(at("settings"), at("logger"));
    EXPECT_LT(at("window service"), at("output service"));
    EXPECT_LT(at("edit service"), at("render service"));
    EXPECT_LT(at("render service"), at("status bar"));
    EXPECT_LT(at("status bar"), at("menus"));
    // The panes between the render service and the menus, in the order each relies on
    // the ones before it (the preview panes' anchor list is the video worker's); the
    // display menu lists every pane that exists when it is built.
    const char* const panes[] = { "render service", "timeline pane", "status bar", "object setting pane",
        "preview panes", "layer setting pane", "scene list pane", "object list pane", "media explorer panes", "menus" };
    for (size_t i = 1; i < std::size(panes); ++i)
        EXPECT_LT(at(panes[i - 1]), at(panes[i])) << panes[i];
    EXPECT_EQ(names.back(), "application begin");
    EXPECT_EQ(System::Singleton<Edit::EditService>::findInstance(), nullptr);
    EXPECT_EQ(System::Singleton<Window::WindowService>::findInstance(), nullptr);
    EXPECT_EQ(System::Singleton<Setting::SettingService>::findInstance(), nullptr);
}

TEST_F(ProgramStartup, AFailureAtEachStepReleasesWhatExistsInReverseAndShowsTheFailure)
{
    // The box comes while the services, the desktop application among them, still exist.
    std::vector<size_t> releasedBeforeBox;
    answerBoxes([&](const std::wstring& caption, const std::wstring& text, MessageBox::Buttons,
                    MessageBox::Result defaultButton) {
        boxes.push_back(System::toNarrow(caption) + " | " + System::toNarrow(text));
        releasedBeforeBox.push_back(released.size());
        return defaultButton;
    });
    const std::vector<std::string> names = App::Program::stepNames();
    for (size_t failing = 0; failing < names.size(); ++failing) {
        SCOPED_TRACE(names[failing]);
        boxes.clear();
        releasedBeforeBox.clear();
        run(names[failing], withoutLoop());
        EXPECT_EQ(releasedBeforeBox, std::vector<size_t> { 0 });
        std::vector<std::string> before(names.begin(), names.begin() + long(failing));
        EXPECT_EQ(started, before);
        std::vector<std::string> reversed(before.rbegin(), before.rend());
        EXPECT_EQ(released, reversed);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], System::toNarrow(Dialog::exceptionCaption()) + " | injected failure at " + names[failing]);
        EXPECT_EQ(System::Singleton<Edit::EditService>::findInstance(), nullptr);
        EXPECT_EQ(System::Singleton<Window::WindowService>::findInstance(), nullptr);
        EXPECT_EQ(System::Singleton<Setting::SettingService>::findInstance(), nullptr);
    }
}

// A device without rasterizer-ordered views (the software renderer here) is told of in one
// warning box as the GPU service starts, before the main window exists, in the words of the
// language file in use; the start goes on to the main loop once the box is closed.
TEST_F(ProgramStartup, ADeviceWithoutRasterizerOrderedViewsIsWarnedOfOnceAndTheStartGoesOn)
{
    struct Case {
        const char* settings;
        const char* shown;
    } cases[] = {
        { "", "Vetrel Lumeda2 | D3D ROVs not supported.\n\n一部の機能が正しく動作しない可能性があります" },
        { "[Translate]\r\nLanguage=English\r\n",
            "Vetrel Lumeda2 | The graphics driver offers no fragment shader interlock.\n\nSome features may not "
            "work correctly" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        std::filesystem::create_directories(home.file("config/vetrel2"));
        std::ofstream(home.file("config/vetrel2/vetrel2.ini"), std::ios::binary) << c.settings;
        startWarnings.clear();
        boxes.clear();
        bool rovsSupported = true;
        std::optional<size_t> warningsAtLoop;
        App::Program::Options options;
        options.onLoopStart = [&] {
            warningsAtLoop = startWarnings.size();
            rovsSupported = Media::Direct3DService::get().rovsSupported;
            Platform::Gui::MainLoop::quit();
        };
        run("", options);
        ASSERT_TRUE(warningsAtLoop.has_value());
        EXPECT_TRUE(boxes.empty()) << boxes.front();
        if (rovsSupported) {
            EXPECT_TRUE(startWarnings.empty());
            continue;
        }
        EXPECT_EQ(*warningsAtLoop, 1u);
        EXPECT_EQ(startWarnings, std::vector<std::string> { c.shown });
    }
}

} // namespace

namespace {

bool has(const std::vector<std::wstring>& labels, const wchar_t* label)
{
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST_F(ProgramStartup, AnExceptionLeavingAMenuCommandShowsItsBoxKeepsTheWorkAndShutsDownInOrder)
{
    const std::string project = home.file("figure.vtp2");
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/figure.vtp2", project);
    App::Program::Options options;
    options.arguments = { System::toWide(project) };
    options.onLoopStart = [] {
        // An edit the user made: the only object, duplicated.
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto scene = edit.currentScene();
        ASSERT_TRUE(scene && !scene->getLayerSlot(0).objects.empty());
        edit.setFocusObject(scene->getLayerSlot(0).objects.front());
        Edit::EditCommand(edit).duplicateObject();
        // Then a menu command that does not catch its own exception.
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        Window::WindowMenuManager::Item item = menus.insertItem(
            Window::WindowMenuManager::edit, L"broken", [] { throw std::runtime_error("broken command"); });
        menus.runCommand(item.id);
    };
    run("", options);
    // The shut-down was marked as one after an exception.
    EXPECT_EQ(Edit::EditService::exceptionFlag.exchange(0), 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
        System::toNarrow(Dialog::exceptionCaption()) + " | broken command" + System::toNarrow(Dialog::exceptionTail));
    const std::vector<std::string> names = App::Program::stepNames();
    EXPECT_EQ(started, names);
    EXPECT_EQ(released, std::vector<std::string>(names.rbegin(), names.rend()));
    // The work is in the recover file that the next start offers: both objects.
    const std::string recover = readText(home.file("config/vetrel2/recover.vtp2"));
    EXPECT_NE(recover.find("[0]\r\n"), std::string::npos) << recover;
    EXPECT_NE(recover.find("[1]\r\n"), std::string::npos) << recover;
    // No resume file replaces it, and the project file itself was left as it was.
    EXPECT_FALSE(std::filesystem::exists(home.file("config/vetrel2/resume.vtp2")));
    EXPECT_EQ(readText(project), readText(VETREL2_FIXTURES "/app/figure.vtp2"));
}

// exit() while the program runs (a trusted script's os.exit on a worker, Qt's own exit
// when the display goes away): the services still alive end newest first, each saving
// into stores that are still there, and the process ends with the code it was given.
namespace {

// The program's run, in which exit(3) is called from the main loop or a worker thread.
void runUntilExit(bool fromWorker)
{
    App::Program::Options options;
    options.onLoopStart = [fromWorker] {
        if (!fromWorker)
            std::exit(3);
        // The main thread waits for the worker, as it does for a script it runs.
        std::thread([] { std::exit(3); }).join();
    };
    int argc = 1;
    char name[] = "vetrel2";
    char* argv[] = { name, nullptr };
    App::Program::run(argc, argv, options);
    std::_Exit(99);
}

} // namespace

TEST_F(ProgramStartup, AnExitDuringTheRunEndsWithItsOwnCode)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* from;
        bool worker;
    } cases[] = { { "a worker thread", true }, { "the main loop", false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EXIT(runUntilExit(c.worker), testing::ExitedWithCode(3), "");
    }
}

// The parts below the program entry reach the services above them through seams that only
// the entry fills; a test's stand-in for one hides a seam the real start leaves empty.
TEST_F(ProgramStartup, EverySeamIsFilledByTheRealStart)
{
    // A user's effect.conf names an older parameter of 図形.
    std::filesystem::create_directories(home.file("config/vetrel2"));
    std::ofstream(home.file("config/vetrel2/effect.conf"), std::ios::binary) << "[OldScript.図形]\r\nsize=サイズ\r\n";
    std::vector<std::pair<std::string, bool>> seams;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto& effects = System::Singleton<Effect::EffectService>::getInstance();
        const auto control = std::dynamic_pointer_cast<Effect::ScriptEffect>(effects.createEffect(L"スクリプト制御"));
        auto text = std::dynamic_pointer_cast<Effect::TextObjectInput>(effects.createEffect(L"テキスト"));
        std::wstring printed;
        if (text) {
            text->text.text = L"<?=6*7?>";
            printed = text->expandText(nullptr);
        }
        const auto& hooks = edit.commandHooks;
        Component::PreviewEditComponent* preview = nullptr;
        auto* previewPane = dynamic_cast<Window::WidgetPane*>(
            System::Singleton<Window::WindowService>::getInstance().findClient(L"プレビュー編集"));
        if (previewPane)
            preview = Component::PreviewWidget::paneOf(widgetOver(previewPane));
        // Closing the preview's pane hides the preview; showing it again shows it.
        bool hiddenWithItsPane = false;
        if (preview && !preview->isHidden()) {
            previewPane->toggleVisible();
            hiddenWithItsPane = preview->isHidden();
            previewPane->toggleVisible();
            hiddenWithItsPane = hiddenWithItsPane && !preview->isHidden();
        }
        const std::wstring font = System::Singleton<Media::FontManager>::getInstance().getDefaultFamily();
        // The preview's context menu ends with the placement items of the pane it is in.
        bool placementLast = false;
        if (preview) {
            Window::PopupMenu menu;
            preview->buildContextMenu(menu, -100, -100, false, L"");
            const auto& items = Window::PopupMenuProbe::node(menu).items;
            placementLast = !items.empty() && items.back().subMenu && items.back().subMenu->title == L"ウィンドウ配置";
        }
        auto* textPane = dynamic_cast<Component::EffectTextSettingComponent*>(
            System::Singleton<Window::WindowService>::getInstance().findClient(
                Component::EffectTextSettingComponent::paneTitle));
        auto* timeline = timelinePane();
        const auto figure = effects.createEffect(L"図形");
        const Effect::EffectItem* oldName = figure ? figure->findOldScriptItem(L"size") : nullptr;
        const bool oldNameFound = oldName && oldName->name == std::wstring(L"サイズ");

        // The anchors read the edit service's options.
        const int centre = edit.displayObjectCenterAnchor.get();
        edit.displayObjectCenterAnchor = 1;
        const bool anchorOptions = Effect::AnchorEffectBase::editSettings().displayObjectCenterAnchor;
        edit.displayObjectCenterAnchor = centre;

        // The add-object menu has a definition create its object in the edit model.
        Effect::EffectDefine::find(L"図形").createObject(5, 100, false);
        const auto& made = edit.currentScene()->getLayerSlot(5).objects;
        const bool createdByDefine = made.size() == 1 && made.front()->effects.front()->name == std::wstring(L"図形");

        // The layer and object operations find what they require of the effect manager.
        bool effectOperations = true;
        try {
            Edit::EffectOperations::require("ProgramStartup");
        } catch (const std::exception&) {
            effectOperations = false;
        }
        // A picture the clipboard cannot take is shown in the exception box; that box is
        // this check's own, not a failure of the start.
        const size_t boxesBefore = boxes.size();
        System::Clipboard::setImage({});
        const bool clipboardBox = boxes.size() == boxesBefore + 1
            && boxes.back().rfind(System::toNarrow(Dialog::exceptionCaption()) + " | ", 0) == 0;
        if (clipboardBox)
            boxes.pop_back();
        seams = {
            { "the desktop's metrics",
                dynamic_cast<const Platform::Gui::DesktopMetrics*>(Platform::Os::SystemMetrics::current().get())
                    != nullptr },
            { "the anchors' options", anchorOptions },
            { "the setting pane's view for the preview's anchors",
                preview && preview->services().video.settings().settingView },
            { "the keys of an anchor drag", preview && preview->anchors().keyCommand },
            { "the recover copy before a plug-in's call", Plugin::hasBeforeMainThreadCall() },
            { "the clipboard's failure box", clipboardBox },
            { "the samples of obj.getaudio", Plugin::ScriptAudioSourceProbe::installed() },
            { "the old parameter names of the user's effect.conf", oldNameFound },
            { "the edit requests of the effect definitions", createdByDefine },
            { "the text pane's colour tag menu", textPane && textPane->colorMenu },
            { "the layer header's timeline menu",
                timeline && timeline->layerHeader().header().addOptionItems != nullptr },
            { "the script control's engine", control && control->resource() && control->resource()->engine },
            { "the text blocks' script runner", printed == L"42" },
            { "the effects' script lookup", Plugin::ScriptEffectLookup::create(L"スクリプト制御") != nullptr },
            { "the script modules", Plugin::ScriptModuleLink::installed() != nullptr },
            { "the cache discard", hooks.emptyMediaCaches != nullptr },
            { "the clear-cache handlers", hooks.afterCacheCleared != nullptr },
            { "the media file opening", hooks.openMediaFile != nullptr },
            { "the input effect of a file", hooks.inputEffectNameForFile != nullptr },
            { "why no input reads a file", hooks.whyNoInputForFile != nullptr },
            { "the text pane's focus", hooks.focusTextPane != nullptr },
            { "the alias refresh", hooks.refreshAliases != nullptr },
            { "the scene cache reset", edit.sceneCacheReset != nullptr },
            { "the playback stopper", edit.playbackStopper != nullptr },
            { "the effect operations", effectOperations },
            { "the section colours of the preview's anchors", preview && preview->anchors().sectionView },
            { "the preview's window-placement items", placementLast },
            { "the preview's showing and hiding", hiddenWithItsPane },
            { "the sound separation of movies dropped on the preview",
                preview && preview->services().separateVideoAudio },
            { "the media access", Effect::EffectItemMediaFileProbe::hasMediaAccess() },
            { "the mask renderer", Effect::EffectItemMaskSelectProbe::hasRenderer() },
            { "the font source", Effect::FontSelectList::get().contains(font) },
            { "the figures", Effect::InputSources::figureList() != nullptr },
            { "the file filters",
                *Effect::InputSources::imageFilter() != 0 && *Effect::InputSources::videoFilter() != 0
                    && *Effect::InputSources::audioFilter() != 0 },
        };
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    ASSERT_FALSE(seams.empty());
    for (const auto& [seam, filled] : seams)
        EXPECT_TRUE(filled) << seam << " is left empty";
    EXPECT_TRUE(boxes.empty());
}

// The edit menu's cache discard reads the script files again: an edited script acts at
// once; one added since the start waits for the next start.
TEST_F(ProgramStartup, TheCacheDiscardReadsTheEditedScriptsAgain)
{
    const std::string folder = System::toNarrow(System::FileName::expanded(L"%Script%"));
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(home.file("config/vetrel2"));
    std::ofstream(folder + "/probe.anm2") << "obj.alpha = 0.5\n";
    std::ofstream(home.file("config/vetrel2/module.ini")) << "[probe.anm2]\r\ntrust=1\r\n[added.anm2]\r\ntrust=1\r\n";
    std::string before;
    std::string after;
    bool discardOffered = false;
    bool addedRegistered = true;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& effects = System::Singleton<Effect::EffectService>::getInstance();
        const auto probe = std::dynamic_pointer_cast<Effect::ScriptEffect>(effects.findEffect(L"probe")->prototype);
        Platform::Gui::MainLoop::quit();
        ASSERT_TRUE(probe);
        before = probe->resource()->script->text;
        std::ofstream(folder + "/probe.anm2") << "obj.alpha = 0.25\n";
        std::ofstream(folder + "/added.anm2") << "obj.alpha = 0\n";
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::edit).items)
            if (item.label.rfind(L"キャッシュを破棄", 0) == 0)
                discardOffered = menus.runCommand(item.id);
        after = probe->resource()->script->text;
        try {
            effects.findEffect(L"added");
        } catch (const std::exception&) {
            addedRegistered = false;
        }
    };
    run("", options);
    ASSERT_TRUE(discardOffered);
    EXPECT_NE(before.find("0.5"), std::string::npos) << before;
    EXPECT_NE(after.find("0.25"), std::string::npos) << after;
    EXPECT_FALSE(addedRegistered);
    EXPECT_TRUE(boxes.empty());
}

// OK in the input plug-in settings empties what the old readers decoded and moves the
// media generation on, so every object reads its media again through the new readers.
TEST_F(ProgramStartup, TheInputPluginSettingsEmptyTheMediaCachesOnOk)
{
    const std::string picture = home.file("dot.png");
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(QString::fromStdString(picture)));
    bool offered = false;
    uint32_t generationBefore = 0;
    uint32_t generationAfter = 0;
    std::shared_ptr<Media::ImageBuffer> cachedBefore;
    std::shared_ptr<Media::ImageBuffer> cachedAfter;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& caches = System::Singleton<Cache::CacheService>::getInstance();
        cachedBefore = caches.imageCache.getImage(System::toWide(picture));
        generationBefore = Edit::EditCommand::cacheGeneration();
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        TestSupport::whenOpen([](QWidget& open) { TestSupport::pressOk(open); });
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::settings).items)
            if (item.label.rfind(L"入力プラグインの設定", 0) == 0)
                offered = menus.runCommand(item.id);
        generationAfter = Edit::EditCommand::cacheGeneration();
        cachedAfter = caches.imageCache.getImage(System::toWide(picture));
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    ASSERT_TRUE(offered);
    ASSERT_NE(cachedBefore, nullptr);
    EXPECT_NE(cachedAfter, cachedBefore) << "the picture is read again";
    EXPECT_EQ(generationAfter, generationBefore + 1);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramStartup, ALanguageSwitchBuildsTheMenusAgainInTheNewLanguage)
{
    const std::string language = home.file("Tester.vtl2");
    std::ofstream(language) << "[Menu]\nプロジェクトを保存=Save project\n元に戻す=Undo\n";
    std::vector<std::wstring> before;
    std::vector<std::wstring> after;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        auto labels = [&menus] {
            std::vector<std::wstring> shown;
            for (int position : { Window::WindowMenuManager::file, Window::WindowMenuManager::edit })
                for (const auto& item : menus.subMenu(position).items)
                    shown.push_back(item.label.substr(0, item.label.find(L'\t')));
            return shown;
        };
        before = labels();
        System::Singleton<Translate::TranslateService>::getInstance().registerLanguageFile(System::toWide(language));
        after = labels();
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(has(before, L"プロジェクトを保存"));
    EXPECT_FALSE(has(before, L"Save project"));
    EXPECT_TRUE(has(after, L"Save project"));
    EXPECT_TRUE(has(after, L"Undo"));
    EXPECT_EQ(after.size(), before.size());
    EXPECT_TRUE(boxes.size() <= 1u); // the switch may tell that the file was set
}

TEST_F(ProgramStartup, TheShippedEnglishTranslatesMenusPanesAndDialogsAtOnce)
{
    std::vector<std::wstring> languages;
    std::vector<std::wstring> file;
    std::wstring paneTitle;
    QString dialogTitle;
    QStringList dialogTexts;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& translate = System::Singleton<Translate::TranslateService>::getInstance();
        languages = translate.listLanguages();
        // What the language dialog does on OK with English chosen.
        translate.applyLanguage(L"English");
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& menus = windows.menus();
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::file).items)
            file.push_back(item.label);
        if (Window::WindowClient* pane = windows.findClient(L"レイヤー編集"))
            paneTitle = pane->getWindowTitle();
        // A dialog opened from the rebuilt menu shows its texts in English.
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::settings).items)
            if (item.label == L"Cache size settings") {
                QTimer::singleShot(0, [&] {
                    QWidget* open = QApplication::activeModalWidget();
                    if (!open)
                        return;
                    dialogTitle = open->windowTitle();
                    for (const QLabel* label : open->findChildren<QLabel*>())
                        dialogTexts << label->text();
                    open->close();
                });
                menus.runCommand(item.id);
            }
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_NE(std::find(languages.begin(), languages.end(), L"English"), languages.end());
    EXPECT_TRUE(has(file, L"Open project\tCtrl+O"));
    EXPECT_TRUE(has(file, L"Save project as\tCtrl+Shift+S"));
    EXPECT_EQ(paneTitle, L"Layer editing");
    EXPECT_EQ(dialogTitle, QStringLiteral("Cache size settings"));
    EXPECT_TRUE(dialogTexts.contains(QStringLiteral("Image cache size [MB]"))) << dialogTexts.join('|').toStdString();
    // No built-in text of these is left in Japanese.
    for (const std::wstring& label : file)
        for (wchar_t c : label)
            EXPECT_LT(c, 0x3000) << System::toNarrow(label);
}

TEST_F(ProgramStartup, AFreshStartLogsNoErrorForTheOptionalFilesNotMadeYet)
{
    // Empty settings and data folders, as at the very first start; the log file takes
    // errors only.
    App::Program::Options options;
    options.onLoopStart = [] { Platform::Gui::MainLoop::quit(); };
    run("", options);
    EXPECT_TRUE(boxes.empty());
    std::string errors;
    const std::filesystem::path logs = home.file("data/vetrel2/Log");
    ASSERT_TRUE(std::filesystem::is_directory(logs));
    for (const auto& entry : std::filesystem::directory_iterator(logs))
        errors += readText(entry.path().string());
    EXPECT_EQ(errors, "");
}

TEST_F(ProgramStartup, EachMenuEntryShowsTheKeyTheShortcutTableHoldsForIt)
{
    std::vector<std::wstring> file;
    std::vector<std::wstring> edit;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::file).items)
            file.push_back(item.label);
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::edit).items)
            edit.push_back(item.label);
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    // The text after the tab is what the menu shows in its shortcut column.
    EXPECT_TRUE(has(file, L"プロジェクトを開く\tCtrl+O"));
    EXPECT_TRUE(has(edit, L"元に戻す\tCtrl+Z"));
    for (const auto* labels : { &file, &edit })
        for (const std::wstring& label : *labels) {
            const size_t tab = label.find(L'\t');
            EXPECT_TRUE(tab == std::wstring::npos || tab + 1 < label.size()) << System::toNarrow(label);
        }
}

TEST_F(ProgramStartup, ErrorsPostedByAWorkerThreadAreShownByTheMainThread)
{
    App::Program::Options options;
    options.onLoopStart = [&] {
        std::thread worker([] {
            Dialog::postError(L"cannot read %s%n from the worker");
            Dialog::postException(std::runtime_error("worker failed"));
        });
        worker.join();
        // Posted after the worker's two, so it runs after they were shown.
        Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    };
    run("", options);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "Vetrel Lumeda2 | cannot read %s%n from the worker");
    EXPECT_EQ(boxes[1], System::toNarrow(Dialog::exceptionCaption()) + " | worker failed");
    // The program goes on after either: it ended by the quit, not by an exception.
    EXPECT_EQ(released.size(), App::Program::stepNames().size());
}

// A value of the user's conf file that cannot be read runs on the shipped one, and the
// status bar says so once the window is there, naming the value; no box waits for an answer.
TEST_F(ProgramStartup, AConfValueThatCannotBeReadIsToldInTheStatusBar)
{
    std::filesystem::create_directories(home.file("config/vetrel2"));
    home.write("config/vetrel2/system.conf", "[Config]\r\nShadowBufferSize=large\r\nMaskFormat=wide\r\n");
    std::wstring status;
    App::Program::Options options;
    options.onLoopStart = [&status] {
        // What the status bar draws: the status stands in for its left text, drawn last.
        struct DrawnTexts : Window::Painter {
            std::vector<std::wstring> texts;
            void fillRect(int, int, int, int, uint32_t) override { }
            void drawText(int, int, int, int, const std::wstring& text, uint32_t, const Window::TextFormat&) override
            {
                texts.push_back(text);
            }
            void measureText(const std::wstring&, const Window::TextFormat&, int& width, int& height) override
            {
                width = height = 0;
            }
        } drawn;
        System::Singleton<Window::WindowService>::getInstance().footer().paint(drawn, 1000, 600);
        if (!drawn.texts.empty())
            status = drawn.texts.back();
        Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
    };
    run("", options);
    EXPECT_TRUE(boxes.empty());
    const std::wstring start = L"設定ファイルの値が読み込めないため既定値を使用します: system.conf [Config] ";
    EXPECT_EQ(status.rfind(start, 0), 0u) << System::toNarrow(status);
    EXPECT_NE(status.find(L"cannot be read; the shipped value"), std::wstring::npos) << System::toNarrow(status);
    EXPECT_EQ(status.substr(status.size() - 5), L" (+1)") << System::toNarrow(status);
}

TEST_F(ProgramStartup, AnImageDroppedOnTheTimelineBecomesAnImageObject)
{
    const std::wstring image = System::toWide(std::string(VETREL2_FIXTURES) + "/image/two-pixels.png");
    std::vector<std::wstring> inputs;
    bool accepted = false;
    App::Program::Options options;
    options.onLoopStart = [&] {
        ASSERT_NE(timelinePane(), nullptr);
        accepted = dropOnTimeline({ image });
        auto scene = System::Singleton<Edit::EditService>::getInstance().currentScene();
        for (int layer = 0; layer <= scene->lastLayer; ++layer)
            for (const auto& object : scene->getLayerSlot(layer).objects)
                inputs.push_back(object->effects.front()->name);
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(std::count(inputs.begin(), inputs.end(), std::wstring(L"画像ファイル")), 1);
    EXPECT_TRUE(boxes.empty());
}

// Space plays and stops, as the play button does, also once a click on the timeline's
// ruler or its object area has taken the focus there.
TEST_F(ProgramStartup, SpacePlaysAndStopsAfterAClickOnTheRulerOrTheTimeline)
{
    struct Step {
        std::string where;
        bool playingAfterFirst;
        bool playingAfterSecond;
    };
    std::vector<Step> steps;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto* timeline = timelinePane();
        ASSERT_NE(timeline, nullptr);
        // Ten seconds of a figure to play.
        {
            auto& effects = System::Singleton<Effect::EffectService>::getInstance();
            Edit::UpdateSection section(edit);
            auto object = edit.currentScene()->addObject(0, 0, 299);
            object->effects = { effects.createEffect(L"図形"), effects.createEffect(L"標準描画") };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            edit.currentScene()->updateLayer();
        }
        auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto playing = [&] { return edit.currentScene() && edit.currentScene()->playing != 0; };
        // The key goes where a person's key would: to the widget that has the focus.
        const auto space = [&] {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Space);
        };
        const auto clickAndPlay = [&](const std::string& where, const Window::MouseRect& area) {
            QTest::mouseClick(
                &window, Qt::LeftButton, Qt::NoModifier, QPoint(area.x + area.w / 3, area.y + std::max(area.h / 2, 1)));
            space();
            // Still playing a while later: nothing the click left behind stops it.
            QTest::qWait(500);
            const bool first = playing();
            space();
            steps.push_back({ where, first, playing() });
        };
        // The ruler: what a press just above the object area reaches.
        const Window::MouseRect& area = timeline->objectArea().fullRect;
        clickAndPlay("ruler",
            TestSupport::controlAt<Component::TimeGaugeControl>(&windows.mainWindow(), area.x + 2, area.y - 1)
                .fullRect);
        clickAndPlay("object area", timeline->objectArea().fullRect);
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    ASSERT_EQ(steps.size(), 2u);
    for (const Step& step : steps) {
        EXPECT_TRUE(step.playingAfterFirst) << "after a click on the " << step.where;
        EXPECT_FALSE(step.playingAfterSecond) << "after a click on the " << step.where;
    }
    EXPECT_TRUE(boxes.empty());
}

// A waveform summary is built only while nothing plays: a build asked for during playback
// gives up and stores nothing, and the same request once playback stopped builds it.
TEST_F(ProgramStartup, WaveformSummariesWaitUntilPlaybackStops)
{
    bool playingAtRequest = false;
    bool builtWhilePlaying = true;
    bool builtAfterwards = false;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto& waveforms = System::Singleton<Cache::CacheService>::getInstance().waveformCache;
        // Ten seconds of a figure to play.
        {
            auto& effects = System::Singleton<Effect::EffectService>::getInstance();
            Edit::UpdateSection section(edit);
            auto object = edit.currentScene()->addObject(0, 0, 299);
            object->effects = { effects.createEffect(L"図形"), effects.createEffect(L"標準描画") };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            edit.currentScene()->updateLayer();
        }
        auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto space = [&] {
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : &window, Qt::Key_Space);
        };
        const std::wstring sound = System::toWide(VETREL2_FIXTURES "/media/pcm16.wav");
        const Cache::WaveformCacheKey key(sound, 0);
        space();
        playingAtRequest = edit.currentScene()->playing != 0;
        EXPECT_FALSE(waveforms.requestWaveform(sound, 0));
        Cache::SizedCacheProbe::preloadCache(waveforms).flushWorker();
        builtWhilePlaying = System::PreLoadCacheProbe::isCached(Cache::SizedCacheProbe::preloadCache(waveforms), key);
        space();
        EXPECT_FALSE(waveforms.requestWaveform(sound, 0));
        Cache::SizedCacheProbe::preloadCache(waveforms).flushWorker();
        builtAfterwards = waveforms.requestWaveform(sound, 0) != nullptr;
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(playingAtRequest);
    EXPECT_FALSE(builtWhilePlaying);
    EXPECT_TRUE(builtAfterwards);
    EXPECT_TRUE(boxes.empty());
}

// A dropped file no input reads is not added, and the user is told why: the program's
// message, with the file and the reader's reason as its note. The preview takes such a
// drop as the timeline does, so that it can say so.
TEST_F(ProgramStartup, AFolderOrADamagedFileDroppedOnTheTimelineOrThePreviewSaysWhyItWasNotAdded)
{
    const std::string truncated = home.file("truncated.avi");
    {
        std::ifstream whole(std::string(VETREL2_FIXTURES) + "/media/mjpeg.avi", std::ios::binary);
        std::string head(300, '\0');
        whole.read(head.data(), std::streamsize(head.size()));
        std::ofstream(truncated, std::ios::binary) << head;
    }
    const std::string emptySound = home.file("empty.wav");
    std::ofstream(emptySound, std::ios::binary).flush();
    const std::string folder = home.file("clips");
    std::filesystem::create_directories(folder);
    struct Case {
        std::string file;
        const char* reason;
    } cases[] = { { folder, "a folder, not a file" }, { truncated, "" }, { emptySound, "invalid RIFF file." } };
    for (const bool onPreview : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file + (onPreview ? " on the preview" : " on the timeline"));
            boxes.clear();
            bool accepted = true;
            size_t objects = 1;
            App::Program::Options options;
            options.onLoopStart = [&] {
                const std::vector<std::wstring> files { System::toWide(c.file) };
                accepted = onPreview ? dropOnPreview(files) : dropOnTimeline(files);
                auto scene = System::Singleton<Edit::EditService>::getInstance().currentScene();
                objects = 0;
                for (int layer = 0; layer <= scene->lastLayer; ++layer)
                    objects += scene->getLayerSlot(layer).objects.size();
                // After the posted message was shown.
                Platform::Gui::MainLoop::post([] { Platform::Gui::MainLoop::quit(); });
            };
            run("", options);
            EXPECT_FALSE(accepted);
            EXPECT_EQ(objects, 0u);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find("このファイルには対応していません\n\n[Note]\n" + c.file + "\n" + c.reason),
                std::string::npos)
                << boxes[0];
            // The reader's own words, not a bare "not supported".
            EXPECT_EQ(boxes[0].find("[Note]\n" + c.file + "\n\n"), std::string::npos) << boxes[0];
        }
}

// A plug-in's call on the main thread may never return, and the window freezes with it:
// the recover copy takes the edits made up to the call before the plug-in runs, although
// the copy would wait for a pause in the editing otherwise.
TEST_F(ProgramStartup, ThePluginCallOnTheMainThreadFindsTheRecoverCopyHoldingTheEdits)
{
    const std::wstring image = System::toWide(std::string(VETREL2_FIXTURES) + "/image/two-pixels.png");
    bool copiedBefore = true;
    std::string copyDuringCall;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        const std::string copy = System::toNarrow(edit.recoverCopy.path());
        ASSERT_TRUE(dropOnTimeline({ image }));
        copiedBefore = std::filesystem::exists(copy);
        Plugin::callPlugin<void>([&] { copyDuringCall = readText(copy); }, "func_proc", "test", L"frozen.vta2");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_FALSE(copiedBefore) << "the edit is too fresh for the timed copy";
    EXPECT_NE(copyDuringCall.find("effect.name=画像ファイル"), std::string::npos) << copyDuringCall;
}

// The display menu's layer zoom on the real timeline: in goes one table entry up, out to
// the entry just below the zoom, so that from between two entries it lands on the lower.
TEST_F(ProgramStartup, TheDisplayMenusLayerZoomStepsAlongTheZoomTable)
{
    std::vector<int> zooms;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto* timeline = timelinePane();
        ASSERT_NE(timeline, nullptr);
        auto& menus = windows.menus();
        menus.refresh();
        const Window::MenuNode* layerZoom = nullptr;
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::view).items)
            if (item.subMenu && item.label == L"レイヤー編集の拡大表示")
                layerZoom = item.subMenu.get();
        ASSERT_NE(layerZoom, nullptr);
        // A label is followed by a tab when the item shows its key.
        auto choose = [&](int32_t from, const std::wstring& label) {
            timeline->view().setFrameZoom(from, 0, false);
            for (const auto& item : layerZoom->items)
                if (item.label.substr(0, item.label.find(L'\t')) == label)
                    menus.runCommand(item.id);
            zooms.push_back(timeline->view().zoom());
        };
        choose(60, L"ズームアウト(レイヤー)");
        choose(50, L"ズームアウト(レイヤー)");
        choose(20, L"ズームアウト(レイヤー)");
        choose(60, L"ズームイン(レイヤー)");
        choose(100000, L"ズームイン(レイヤー)");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(zooms, (std::vector<int> { 50, 40, 20, 75, 100000 }));
    EXPECT_TRUE(boxes.empty());
}

TEST_F(ProgramStartup, EverySettingsItemIsOfferedUnlessItsOwnerIsMissing)
{
    std::vector<std::pair<std::wstring, bool>> items;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& menus = System::Singleton<Window::WindowService>::getInstance().menus();
        menus.refresh();
        for (const auto& item : menus.subMenu(Window::WindowMenuManager::settings).items)
            if (!item.separator)
                items.emplace_back(item.label, item.enabled);
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    // Greyed: the plug-in settings, which no plug-in registered.
    const std::set<std::wstring> greyed = { L"プラグイン設定" };
    ASSERT_EQ(items.size(), 15u);
    for (const auto& [label, enabled] : items)
        EXPECT_EQ(enabled, greyed.count(label) == 0) << System::toNarrow(label);
}

TEST_F(ProgramStartup, AnEffectsInformationTooltipIsShownAtTheCursorAndGoesWithTheProgram)
{
    bool shown = false;
    App::Program::Options options;
    options.onLoopStart = [&] {
        Window::ToolTips::hide();
        Effect::EffectNotice::showToolTip(L"information");
        shown = Window::ToolTips::isShown();
        Window::ToolTips::hide();
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(shown);
    // After the program a notice shows nothing and reaches no released window.
    Effect::EffectNotice::showToolTip(L"information");
    EXPECT_FALSE(Window::ToolTips::isShown());
}

// While a file export runs the five menus are greyed and the windows take no input,
// hosted panes such as the preview included; Escape, a close of the window and the one
// entry of a right click on the preview each ask whether to abort. The window stays; the
// export ends as an aborted one and the menus come back.
TEST_F(ProgramStartup, DuringAnExportOnlyEscapeACloseOrTheRightClickEntryReachTheAbortQuestion)
{
    // A small picture over many frames: an export that lasts while the window is tried.
    const std::string project = home.file("long.vtp2");
    std::ofstream(project, std::ios::binary)
        << "[scene.0]\r\nscene=0\r\nname=Root\r\nvideo.width=32\r\nvideo.height=18\r\nvideo.rate=30\r\n"
           "video.scale=1\r\naudio.rate=44100\r\n[0]\r\nlayer=0\r\nframe=0,29999\r\n[0.0]\r\n"
           "effect.name=図形\r\n[0.1]\r\neffect.name=標準描画\r\n";
    const std::string exported = home.file("export.avi");
    Platform::Gui::FileDialog::setAnswerer([&](const Platform::Gui::FileDialog::Request&) {
        return std::optional<std::wstring>(System::toWide(exported));
    });
    // Escape and the close are answered no; the right-click entry's question yes.
    std::vector<MessageBox::Result> answers { MessageBox::Result::cancel, MessageBox::Result::cancel,
        MessageBox::Result::ok };
    answerBoxes(
        [&](const std::wstring&, const std::wstring& text, MessageBox::Buttons, MessageBox::Result defaultButton) {
            boxes.push_back(System::toNarrow(text));
            if (answers.empty())
                return defaultButton;
            const MessageBox::Result answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        });
    struct Seen {
        std::vector<bool> menusDuring;
        std::vector<bool> menusAfterQuestions;
        std::vector<bool> menusAfter;
        size_t questionsAfterEscape = 0;
        size_t questionsAfterClose = 0;
        size_t questionsAfterOtherKeys = 0;
        bool openAfterClose = false;
        bool runningAfterRefusals = false;
        std::vector<std::string> rightClickEntries;
        bool abortedByTheEntry = false;
        bool endedAfterAbort = false;
        size_t objectsAfterDelete = 0;
    } seen;
    App::Program::Options options;
    options.arguments = { System::toWide(project) };
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto& output = System::Singleton<Plugin::OutputService>::getInstance();
        auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
        auto* previewPane = dynamic_cast<Window::WidgetPane*>(windows.findClient(L"プレビュー編集"));
        ASSERT_NE(previewPane, nullptr);
        QWidget* preview = widgetOver(previewPane);
        // The main window's menu titles as its menu bar shows them, greyed or not (a bar
        // replaced by a new menu is hidden until it goes).
        const auto menuTitlesEnabled = [&window] {
            std::vector<bool> enabled;
            for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
                if (!bar->isHidden())
                    for (int menu = 0; menu < Window::WindowMenuManager::menuCount && menu < bar->actions().size();
                         ++menu)
                        enabled.push_back(bar->actions()[menu]->isEnabled());
            return enabled;
        };
        edit.setFocusObject(edit.currentScene()->getLayerSlot(0).objects.front());
        output.outputFile(0); // the AVI writer
        ASSERT_TRUE(output.isRunning());
        seen.menusDuring = menuTitlesEnabled();
        // Keys that would run commands do nothing, in the window as over the preview.
        QTest::keyClick(&window, Qt::Key_Delete);
        QTest::keyClick(preview, Qt::Key_Delete);
        QTest::keyClick(preview, Qt::Key_8, Qt::KeypadModifier);
        seen.objectsAfterDelete = edit.currentScene()->getLayerSlot(0).objects.size();
        seen.questionsAfterOtherKeys = boxes.size();
        QTest::keyClick(&window, Qt::Key_Escape);
        seen.questionsAfterEscape = boxes.size();
        window.close();
        seen.questionsAfterClose = boxes.size();
        seen.openAfterClose = window.isVisible();
        seen.runningAfterRefusals = output.isRunning() && !Plugin::OutputServiceProbe::current(output)->abort;
        // The questions disabled the windows and enabled them again: the menus stay grey.
        seen.menusAfterQuestions = menuTitlesEnabled();
        // The right click on the preview offers its one entry, which asks again.
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                seen.rightClickEntries.push_back(action->text().toStdString());
            if (menu->actions().isEmpty()) {
                menu->close();
                return;
            }
            menu->setActiveAction(menu->actions().front());
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(
            preview, Qt::RightButton, Qt::NoModifier, QPoint(preview->width() / 2, preview->height() / 2));
        seen.abortedByTheEntry = !output.isRunning() || Plugin::OutputServiceProbe::current(output)->abort;
        seen.endedAfterAbort = QTest::qWaitFor([&] { return !output.isRunning(); }, exportPatience);
        seen.menusAfter = menuTitlesEnabled();
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    Platform::Gui::FileDialog::setAnswerer({});
    EXPECT_EQ(seen.menusDuring, std::vector<bool>(5, false));
    EXPECT_EQ(seen.menusAfterQuestions, std::vector<bool>(5, false));
    EXPECT_EQ(seen.objectsAfterDelete, 1u);
    EXPECT_EQ(seen.questionsAfterOtherKeys, 0u);
    EXPECT_EQ(seen.questionsAfterEscape, 1u);
    EXPECT_EQ(seen.questionsAfterClose, 2u);
    EXPECT_TRUE(seen.openAfterClose);
    EXPECT_TRUE(seen.runningAfterRefusals);
    EXPECT_EQ(seen.rightClickEntries, std::vector<std::string> { "ファイル出力を中断" });
    EXPECT_TRUE(seen.abortedByTheEntry);
    EXPECT_TRUE(seen.endedAfterAbort);
    EXPECT_EQ(seen.menusAfter, std::vector<bool>(5, true));
    EXPECT_EQ(boxes, std::vector<std::string>(3, "ファイル出力を中断しますか？"));
}

// The end of an export plays OutputCompleteSoundFile; a file that does not play is an
// error in the log and the export still ends complete.
TEST_F(ProgramStartup, AnExportEndsWithItsSoundOrLogsWhyItDidNotPlay)
{
    const std::string project = home.file("figure.vtp2");
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/figure.vtp2", project);
    // A tenth of a second of silence: 16-bit mono at 8000 Hz.
    const std::string sound = home.file("done.wav");
    {
        std::ofstream wav(sound, std::ios::binary);
        auto put32 = [&](uint32_t v) { wav.write(reinterpret_cast<const char*>(&v), 4); };
        auto put16 = [&](uint16_t v) { wav.write(reinterpret_cast<const char*>(&v), 2); };
        wav << "RIFF";
        put32(36 + 1600);
        wav << "WAVEfmt ";
        put32(16);
        put16(1);
        put16(1);
        put32(8000);
        put32(16000);
        put16(2);
        put16(16);
        wav << "data";
        put32(1600);
        wav << std::string(1600, '\0');
    }
    struct Case {
        std::string file;
        bool failureLogged;
    };
    const std::vector<Case> cases { { sound, false }, { home.file("missing.wav"), true } };
    // The log file takes the errors; each run's are what it added.
    size_t seen = 0;
    const auto loggedErrors = [&] {
        std::string errors;
        const std::filesystem::path logs = home.file("data/vetrel2/Log");
        if (std::filesystem::is_directory(logs))
            for (const auto& entry : std::filesystem::directory_iterator(logs))
                errors += readText(entry.path().string());
        const std::string added = errors.substr(std::min(seen, errors.size()));
        seen = errors.size();
        return added;
    };
    for (const Case& c : cases) {
        const std::string exported = home.file("export.avi");
        std::filesystem::remove(exported);
        Platform::Gui::FileDialog::setAnswerer([&](const Platform::Gui::FileDialog::Request&) {
            return std::optional<std::wstring>(System::toWide(exported));
        });
        bool ended = false;
        App::Program::Options options;
        options.arguments = { System::toWide(project) };
        options.onLoopStart = [&] {
            System::Singleton<Edit::EditService>::getInstance().outputCompleteSoundFile = System::toWide(c.file);
            auto& output = System::Singleton<Plugin::OutputService>::getInstance();
            output.outputFile(0);
            ended = QTest::qWaitFor([&] { return !output.isRunning(); }, exportPatience);
            Platform::Gui::MainLoop::quit();
        };
        run("", options);
        Platform::Gui::FileDialog::setAnswerer({});
        EXPECT_TRUE(ended) << c.file;
        const std::string errors = loggedErrors();
        EXPECT_EQ(errors.find("PlaySound") != std::string::npos, c.failureLogged) << c.file << "\n" << errors;
    }
    EXPECT_TRUE(boxes.empty());
}

// Keys of the keypad run the commands registered on them (the focus object moves up
// with its 8 and grows with its +), not those of their twins on the main block.
TEST_F(ProgramStartup, KeypadKeysRunTheirOwnShortcuts)
{
    struct Case {
        const char* key;
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        int moves; // steps of MediaMoveDelta down
        int grows; // steps of MediaZoomDelta
    };
    const std::vector<Case> cases {
        { "keypad 8", Qt::Key_8, Qt::KeypadModifier, -1, 0 },
        { "keypad 2", Qt::Key_2, Qt::KeypadModifier, 1, 0 },
        { "keypad +", Qt::Key_Plus, Qt::KeypadModifier, 0, 1 },
        { "keypad -", Qt::Key_Minus, Qt::KeypadModifier, 0, -1 },
        { "8 of the main block", Qt::Key_8, Qt::NoModifier, 0, 0 },
        { "+ of the main block", Qt::Key_Plus, Qt::NoModifier, 0, 0 },
    };
    std::vector<std::pair<double, double>> changes;
    double moveDelta = 0;
    double zoomDelta = 0;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto& effects = System::Singleton<Effect::EffectService>::getInstance();
        std::shared_ptr<Edit::Object> object;
        {
            Edit::UpdateSection section(edit);
            object = edit.currentScene()->addObject(0, 0, 59);
            object->effects = { effects.createEffect(L"図形"), effects.createEffect(L"標準描画") };
            for (auto& effect : object->effects)
                Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
            edit.currentScene()->updateLayer();
        }
        edit.setFocusObject(object);
        moveDelta = edit.mediaMoveDelta.get();
        zoomDelta = edit.mediaZoomDelta.get();
        auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        const auto move = Edit::EffectManager(*object).getMoveEffect();
        ASSERT_TRUE(move && move->positionGroup && move->positionGroup->members.size() >= 2 && move->zoomItem);
        for (const Case& c : cases) {
            const double y = move->positionGroup->members[1]->valueAt(0);
            const double zoom = move->zoomItem->valueAt(0);
            QTest::keyClick(&window, Qt::Key(c.qtKey), c.modifiers);
            changes.emplace_back(move->positionGroup->members[1]->valueAt(0) - y, move->zoomItem->valueAt(0) - zoom);
        }
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    ASSERT_EQ(changes.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_DOUBLE_EQ(changes[i].first, cases[i].moves * moveDelta) << cases[i].key;
        EXPECT_DOUBLE_EQ(changes[i].second, cases[i].grows * zoomDelta) << cases[i].key;
    }
    EXPECT_TRUE(boxes.empty());
}

// No shortcut runs while an edit records its undo step (a drag of the preview's anchors
// or of a setting begins one at the press): Delete then leaves the object alone; once the
// step is made, Delete deletes it.
TEST_F(ProgramStartup, NoShortcutRunsWhileAnEditRecordsItsUndoStep)
{
    const std::string project = home.file("figure.vtp2");
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/figure.vtp2", project);
    size_t duringStep = 0;
    size_t afterStep = 0;
    App::Program::Options options;
    options.arguments = { System::toWide(project) };
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto& edit = System::Singleton<Edit::EditService>::getInstance();
        auto& undo = System::Singleton<Undo::UndoService>::getInstance();
        auto& window = *static_cast<QWidget*>(windows.mainWindow().nativeHandle());
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        edit.setFocusObject(edit.currentScene()->getLayerSlot(0).objects.front());
        undo.beginStep();
        QTest::keyClick(&window, Qt::Key_Delete);
        duringStep = edit.currentScene()->getLayerSlot(0).objects.size();
        undo.commit();
        QTest::keyClick(&window, Qt::Key_Delete);
        afterStep = edit.currentScene()->getLayerSlot(0).objects.size();
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(duringStep, 1u);
    EXPECT_EQ(afterStep, 0u);
}

// The play position of the four media inputs offers 再生範囲 among its movements, so it
// can be chosen again after another; other numbers do not.
TEST_F(ProgramStartup, ThePlayPositionOfMediaInputsOffersThePlayRange)
{
    std::vector<std::pair<std::string, bool>> offered;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto& effects = System::Singleton<Effect::EffectService>::getInstance();
        const std::vector<std::pair<std::wstring, std::wstring>> items { { L"動画ファイル", L"再生位置" },
            { L"音声ファイル", L"再生位置" }, { L"シーン", L"再生位置" }, { L"音声波形表示", L"再生位置" },
            { L"図形", L"サイズ" } };
        for (const auto& [effectName, itemName] : items) {
            const auto effect = effects.createEffect(effectName);
            Effect::EffectItemNumber* number = nullptr;
            for (Effect::EffectItem* item : effect ? effect->items : Effect::EffectItemList {})
                if (item->name == itemName)
                    number = dynamic_cast<Effect::EffectItemNumber*>(item);
            bool range = false;
            if (number)
                for (const Effect::MovementBase* movement : Menu::MenuBuilder::movementsFor(effects, *number))
                    range = range || movement->name == std::wstring(L"再生範囲");
            offered.emplace_back(System::toNarrow(effectName), range);
        }
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(offered,
        (std::vector<std::pair<std::string, bool>> { { "動画ファイル", true }, { "音声ファイル", true },
            { "シーン", true }, { "音声波形表示", true }, { "図形", false } }));
}

// The layer header's menu ends with the timeline's own menu: its display and option items
// and the placement of its pane.
TEST_F(ProgramStartup, TheLayerHeadersMenuEndsWithTheTimelinesOwnMenu)
{
    std::vector<std::string> labels;
    App::Program::Options options;
    options.onLoopStart = [&] {
        auto* timeline = timelinePane();
        ASSERT_NE(timeline, nullptr);
        timeline->view().hoveredLayer = 0;
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    labels.push_back(action->text().toStdString());
            menu->close();
        });
        timeline->layerHeader().procContextMenu(0, 0);
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    for (const char* label :
        { "レイヤーのロック", "グリッド(BPM)の表示", "音声波形の表示", "オプション", "ウィンドウ配置" })
        EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(labels.front(), "レイヤーのロック");
}

// The scene preview's playback stopped where it got to: the pane keeps that frame as its
// preview frame, which its counter shows, and draws it.
TEST_F(ProgramStartup, TheScenePreviewKeepsTheFrameItsPlaybackReached)
{
    const std::string project = home.file("figure.vtp2");
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/figure.vtp2", project);
    int reached = -1;
    int kept = -1;
    int followed = -1;
    App::Program::Options options;
    options.arguments = { System::toWide(project) };
    options.onLoopStart = [&] {
        auto& windows = System::Singleton<Window::WindowService>::getInstance();
        auto* pane = dynamic_cast<Window::WidgetPane*>(windows.findClient(L"シーンプレビュー"));
        ASSERT_NE(pane, nullptr);
        if (pane->isHidden())
            pane->toggleVisible();
        Component::PreviewEditComponent* preview = Component::PreviewWidget::paneOf(widgetOver(pane));
        ASSERT_NE(preview, nullptr);
        Render::MoviePlayerService* player = preview->services().player;
        ASSERT_NE(player, nullptr);
        player->play(Render::RenderTaskType::scenePlay, false);
        // Ten frames, or as many as the scene has.
        (void)QTest::qWaitFor([&] { return player->playFrame() >= 10 || !player->isPlaying(); }, exportPatience);
        player->stop(false);
        reached = player->playFrame();
        kept = preview->scene()->previewFrame;
        followed = preview->positionFrame();
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_GT(reached, 0);
    EXPECT_EQ(kept, reached);
    EXPECT_EQ(followed, reached);
}

TEST_F(ProgramStartup, ANewInputPluginIsAskedAboutOnceTheDialogsExistAndThenUsed)
{
    std::wstring pluginFolder = L"%Plugin%";
    System::FileName::expandVariable(pluginFolder);
    std::filesystem::create_directories(System::toNarrow(pluginFolder));
    std::filesystem::copy_file(VETREL2_TEST_INPUT_PLUGIN, System::toNarrow(pluginFolder) + "/test_input_ok.vti2");
    const std::string movie = home.file("clip.vtt");
    std::ofstream(movie) << "frames";
    // The trust question is answered "use" as soon as it shows.
    std::vector<std::string> asked;
    onStep = [&](const std::string&) {
        if (!QCoreApplication::instance() || !asked.empty())
            return;
        QTimer::singleShot(0, [&asked] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !asked.empty())
                return;
            asked.push_back(modal->windowTitle().toStdString());
            for (auto* button : modal->findChildren<QPushButton*>())
                if (button->text() == QString::fromStdWString(L"このプラグイン・スクリプトを信頼して使用する"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
    };
    bool opened = false;
    App::Program::Options options;
    options.onLoopStart = [&] {
        opened = System::Singleton<Cache::CacheService>::getInstance().sources.getInputFile(System::toWide(movie), 1)
            != nullptr;
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(asked, std::vector<std::string> { "スクリプト・プラグインの追加" });
    EXPECT_TRUE(opened) << "the trusted plug-in reads its files";
    EXPECT_NE(
        readText(home.file("config/vetrel2/module.ini")).find("[test_input_ok.vti2]\r\ntrust=1"), std::string::npos);
}

namespace {

// The focused picture of tests/fixtures/app/anchors.vtp2 (a 160 x 90 picture moving from
// left to right through a middle point), opened in the running program.
class FocusedPicture {
public:
    // Writes the picture and the project beside it in folder; the program's arguments.
    static std::vector<std::wstring> prepare(TestSupport::TempFolder& folder)
    {
        QImage picture(160, 90, QImage::Format_RGB32);
        picture.fill(QColor(255, 128, 0));
        picture.save(QString::fromStdString(folder.file("picture.png")));
        std::string project = readText(VETREL2_FIXTURES "/app/anchors.vtp2");
        const std::string work = folder.file("");
        project.replace(project.find("@work@/"), 7, work.back() == '/' ? work : work + "/");
        std::ofstream(folder.file("anchors.vtp2"), std::ios::binary) << project;
        return { System::toWide(folder.file("anchors.vtp2")) };
    }

    // On the loop: the preview pane of the running program, with the object of the layer
    // (the picture) focused.
    explicit FocusedPicture(int layer = 0)
        : edit(System::Singleton<Edit::EditService>::getInstance())
    {
        auto* pane = dynamic_cast<Window::WidgetPane*>(
            System::Singleton<Window::WindowService>::getInstance().findClient(L"プレビュー編集"));
        view = widgetOver(pane);
        preview = view ? Component::PreviewWidget::paneOf(view) : nullptr;
        auto scene = edit.currentScene();
        if (scene && !scene->getLayerSlot(layer).objects.empty())
            object = scene->getLayerSlot(layer).objects.front();
        if (object)
            edit.setFocusObject(object);
    }
    bool ready() const { return view && preview && object; }

    // The anchors on the screen once they hold what the test waits for (painted first, so
    // that they are laid out in the view's pixels); empty when they never do.
    std::vector<const Preview::AnchorItem*> anchorsOnceThey(
        const std::function<bool(const std::vector<const Preview::AnchorItem*>&)>& hold)
    {
        for (int attempt = 0; attempt < 200; ++attempt) {
            view->grab();
            std::vector<const Preview::AnchorItem*> items;
            for (const Preview::AnchorItem& item : preview->anchors().anchorList().items())
                if (item.owner == object.get())
                    items.push_back(&item);
            if (hold(items))
                return items;
            QTest::qWait(50);
        }
        return {};
    }
    static std::vector<const Preview::AnchorItem*> ofKind(
        const std::vector<const Preview::AnchorItem*>& items, int kind, uint32_t flags = 0)
    {
        std::vector<const Preview::AnchorItem*> found;
        for (const Preview::AnchorItem* item : items)
            if (item->kind == kind && (item->flags & flags) == flags)
                found.push_back(item);
        return found;
    }
    // The corner handles of the size frame, and the corner nearest to the bottom right.
    static std::vector<const Preview::AnchorItem*> corners(const std::vector<const Preview::AnchorItem*>& items)
    {
        return ofKind(items, Preview::AnchorItem::kindCorner, Preview::AnchorItem::flagCorner);
    }
    static const Preview::AnchorItem* cornerAt(const std::vector<const Preview::AnchorItem*>& items, int sx, int sy)
    {
        const Preview::AnchorItem* best = nullptr;
        for (const Preview::AnchorItem* item : corners(items))
            if (!best
                || sx * item->screenPoints[0].x + sy * item->screenPoints[0].y
                    > sx * best->screenPoints[0].x + sy * best->screenPoints[0].y)
                best = item;
        return best;
    }
    double number(size_t effect, const wchar_t* name) const
    {
        for (Effect::EffectItem* item : object->effects[effect]->items)
            if (item->name == name)
                return item->to<Effect::EffectItemNumber>().valueAt(0);
        return 0;
    }
    // A left-button drag on the view, in steps, as a hand makes it.
    void drag(QPointF from, QPointF to)
    {
        const QPoint start = from.toPoint();
        QTest::mouseMove(view, start);
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, start);
        for (int step = 1; step <= 8; ++step) {
            const QPointF at = from + (to - from) * (step / 8.0);
            QMouseEvent move(
                QEvent::MouseMove, at, view->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view, &move);
        }
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to.toPoint());
    }
    // Runs the preview's context menu entry with this label (in its sub-menus too).
    bool chooseInContextMenu(const std::wstring& label)
    {
        std::function<bool(const std::vector<Component::PreviewMenuEntry>&)> find
            = [&](const std::vector<Component::PreviewMenuEntry>& entries) {
                  for (const auto& entry : entries) {
                      if (entry.label == label && entry.action) {
                          entry.action();
                          return true;
                      }
                      if (find(entry.children))
                          return true;
                  }
                  return false;
              };
        return find(preview->contextMenu(-100, -100, false, L""));
    }

    Edit::EditService& edit;
    QWidget* view = nullptr;
    Component::PreviewEditComponent* preview = nullptr;
    std::shared_ptr<Edit::Object> object;
};

} // namespace

// The focused picture shows in the preview the anchors of every section point, its path
// and the size frame with its four corner handles; a drag of the bottom right corner
// scales the picture, its top left corner staying where it was.
TEST_F(ProgramStartup, AFocusedPictureShowsItsSectionAnchorsAndACornerDragScalesIt)
{
    App::Program::Options options;
    options.arguments = FocusedPicture::prepare(home);
    std::vector<std::string> failures;
    double zoom = 0, x = 0;
    options.onLoopStart = [&] {
        FocusedPicture shown;
        ASSERT_TRUE(shown.ready());
        using Item = Preview::AnchorItem;
        const auto before = shown.anchorsOnceThey([](const auto& items) {
            return FocusedPicture::corners(items).size() == 4 && !FocusedPicture::ofKind(items, Item::kindLine).empty();
        });
        std::set<int> points;
        for (const Item* item : before)
            if (item->index < Item::objectIndex && (item->flags & Anchor::AnchorItem::flagSection))
                points.insert(item->index);
        if (points != std::set<int> { 0, 1, 2 })
            failures.push_back("the anchors of the section points 0, 1 and 2 are not all shown");
        if (FocusedPicture::ofKind(before, Item::kindLine).empty())
            failures.push_back("no path is drawn");
        const Item* grip = FocusedPicture::cornerAt(before, 1, 1);
        const Item* fixed = FocusedPicture::cornerAt(before, -1, -1);
        if (!grip || !fixed) {
            failures.push_back("no corner handles");
            Platform::Gui::MainLoop::quit();
            return;
        }
        const QPointF from(grip->screenPoints[0].x, grip->screenPoints[0].y);
        const QPointF stays(fixed->screenPoints[0].x, fixed->screenPoints[0].y);
        const QPointF away = from - stays;
        shown.drag(from, from + away * 0.5);
        zoom = shown.number(1, L"拡大率");
        x = shown.number(1, L"X");
        // The new frame's top left corner is where the old one was.
        const auto after = shown.anchorsOnceThey([&](const auto& items) {
            const Item* moved = FocusedPicture::cornerAt(items, 1, 1);
            return moved && std::abs(moved->screenPoints[0].x - from.x()) > 4;
        });
        const Item* kept = FocusedPicture::cornerAt(after, -1, -1);
        if (!kept)
            failures.push_back("no corner handles after the drag");
        else if (std::abs(kept->screenPoints[0].x - stays.x()) > 2 || std::abs(kept->screenPoints[0].y - stays.y()) > 2)
            failures.push_back("the opposite corner moved");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(failures, std::vector<std::string> {});
    // Half the diagonal again: half as large again, and the centre moved right by a
    // quarter of the picture's width.
    EXPECT_NEAR(zoom, 150, 3);
    EXPECT_NEAR(x, -160 + 160 * 0.25, 3);
    EXPECT_TRUE(boxes.empty());
}

// The preview's options for the anchors act on the picture at once: section anchors at
// the centre take the size frame away, and the points on the path come and go.
TEST_F(ProgramStartup, ThePreviewsAnchorOptionsChangeWhatItDraws)
{
    App::Program::Options options;
    options.arguments = FocusedPicture::prepare(home);
    struct Option {
        std::wstring label;
        std::function<bool(const std::vector<const Preview::AnchorItem*>&)> before, after;
    };
    using Item = Preview::AnchorItem;
    const auto framed
        = [](const std::vector<const Item*>& items) { return FocusedPicture::corners(items).size() == 4; };
    const auto dotted
        = [](const std::vector<const Item*>& items) { return !FocusedPicture::ofKind(items, Item::kindDot).empty(); };
    const std::vector<Option> table {
        { L"区間のアンカー表示をオブジェクトの中心位置にする", framed,
            [&](const auto& items) { return !framed(items); } },
        { L"オブジェクトの移動軌跡に点を表示", dotted, [&](const auto& items) { return !dotted(items); } },
    };
    std::vector<std::string> failures;
    options.onLoopStart = [&] {
        FocusedPicture shown;
        ASSERT_TRUE(shown.ready());
        for (const Option& option : table) {
            const std::string name = System::toNarrow(option.label);
            if (shown.anchorsOnceThey(option.before).empty())
                failures.push_back(name + ": not as it starts");
            const QImage drawn = shown.view->grab().toImage();
            if (!shown.chooseInContextMenu(option.label))
                failures.push_back(name + ": not offered");
            if (shown.anchorsOnceThey(option.after).empty())
                failures.push_back(name + ": changed nothing");
            else if (shown.view->grab().toImage() == drawn)
                failures.push_back(name + ": the picture stays the same");
            shown.chooseInContextMenu(option.label);
            if (shown.anchorsOnceThey(option.before).empty())
                failures.push_back(name + ": not back once chosen again");
        }
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(failures, std::vector<std::string> {});
    EXPECT_TRUE(boxes.empty());
}

// The nudge keys reach a held anchor through the shortcut table, by the steps of the
// general settings: keypad + (its virtual key, as the platform hands it on) zooms the
// picture by MediaZoomDelta, keypad 6 moves it right by MediaMoveDelta.
TEST_F(ProgramStartup, TheNudgeKeysMoveAndZoomTheHeldPictureByTheSettingsSteps)
{
    App::Program::Options options;
    options.arguments = FocusedPicture::prepare(home);
    double zoom = 0, x = 0;
    bool held = false;
    options.onLoopStart = [&] {
        FocusedPicture shown;
        ASSERT_TRUE(shown.ready());
        shown.edit.mediaZoomDelta = 5;
        shown.edit.mediaMoveDelta = 7;
        const auto items
            = shown.anchorsOnceThey([](const auto& found) { return FocusedPicture::corners(found).size() == 4; });
        if (const Preview::AnchorItem* corner = FocusedPicture::cornerAt(items, 1, 1)) {
            const QPoint at(static_cast<int>(corner->screenPoints[0].x), static_cast<int>(corner->screenPoints[0].y));
            QTest::mouseMove(shown.view, at);
            QTest::mousePress(shown.view, Qt::LeftButton, Qt::NoModifier, at);
            held = Preview::AnchorControlProbe::dragMode(shown.preview->anchors()) == 1;
            shown.preview->anchors().procDragKey(0x6B);
            shown.preview->anchors().procDragKey(0x66);
            QTest::mouseRelease(shown.view, Qt::LeftButton, Qt::NoModifier, at);
        }
        zoom = shown.number(1, L"拡大率");
        x = shown.number(1, L"X");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(held);
    EXPECT_DOUBLE_EQ(zoom, 105);
    EXPECT_DOUBLE_EQ(x, -160 + 7);
    EXPECT_TRUE(boxes.empty());
}

// Clicks on anchors that answer without a drag: the frame of the last section point makes
// the setting pane show that point, whose size handles the preview then draws there; the
// clipping marker of a clipping picture switches the clipping view, and its icon with it.
TEST_F(ProgramStartup, AClickOnASectionPointShowsItAndOneOnTheClippingMarkerSwitchesTheView)
{
    App::Program::Options options;
    options.arguments = FocusedPicture::prepare(home);
    std::vector<std::string> failures;
    int shownPoint = -1;
    int viewBefore = -1, viewAfter = -1;
    options.onLoopStart = [&] {
        FocusedPicture shown;
        ASSERT_TRUE(shown.ready());
        using Item = Preview::AnchorItem;
        const auto click = [&](const Item& item) {
            const QPoint at(static_cast<int>(item.centre.x), static_cast<int>(item.centre.y));
            QTest::mouseMove(shown.view, at);
            QTest::mouseClick(shown.view, Qt::LeftButton, Qt::NoModifier, at);
        };
        auto items
            = shown.anchorsOnceThey([](const auto& found) { return FocusedPicture::corners(found).size() == 4; });
        const Item* last = nullptr;
        for (const Item* item : FocusedPicture::ofKind(items, Item::kindPolygon))
            if (item->index == 2)
                last = item;
        const Item* corner = FocusedPicture::cornerAt(items, 1, 1);
        if (!last || !corner) {
            failures.push_back("no frame of the last point or no corner handle");
        } else {
            const float cornerX = corner->screenPoints[0].x;
            const float lastRight = last->screenPoints[2].x;
            click(*last);
            auto* setting = dynamic_cast<Component::SettingComponent*>(shown.edit.settingPanes());
            shownPoint = setting ? setting->pointIndex : -1;
            items = shown.anchorsOnceThey([&](const auto& found) {
                const Item* moved = FocusedPicture::cornerAt(found, 1, 1);
                return moved && moved->screenPoints[0].x > cornerX + 100;
            });
            const Item* moved = FocusedPicture::cornerAt(items, 1, 1);
            if (!moved || std::abs(moved->screenPoints[0].x - lastRight) > 2)
                failures.push_back("the size handles did not go to the last point's frame");
        }
        {
            Edit::UpdateSection section(shown.edit);
            shown.object->clipping = 1;
            section.notifyObject = true;
        }
        viewBefore = shown.edit.commandHooks.visibleClippingObject.load();
        const auto markerShowing = [&](int image) {
            return [image](const auto& found) {
                for (const Item* item : FocusedPicture::ofKind(found, Item::kindMarker))
                    if (item->index == Item::clippingMarkerIndex && item->image == image)
                        return true;
                return false;
            };
        };
        // Lit (3) while clipping objects are shown, dark (4) while not.
        items = shown.anchorsOnceThey(markerShowing(viewBefore ? 3 : 4));
        const auto markers = FocusedPicture::ofKind(items, Item::kindMarker);
        if (markers.empty()) {
            failures.push_back("no clipping marker");
        } else {
            click(*markers.front());
            viewAfter = shown.edit.commandHooks.visibleClippingObject.load();
            if (shown.anchorsOnceThey(markerShowing(viewAfter ? 3 : 4)).empty())
                failures.push_back("the marker's icon stays as it was");
        }
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(failures, std::vector<std::string> {});
    EXPECT_EQ(shownPoint, 2);
    EXPECT_EQ(viewAfter, viewBefore == 0 ? 1 : 0);
    EXPECT_TRUE(boxes.empty());
}

// In the edit viewpoint a focused camera control's eye shows a handle at each of its
// section points; a double click on the last one moves the cursor to the camera's end.
TEST_F(ProgramStartup, ADoubleClickOnACameraEyesLastPointMovesTheCursorThere)
{
    std::ofstream(home.file("camera.vtp2"), std::ios::binary)
        << "[scene.0]\nscene=0\nname=Root\nvideo.width=640\nvideo.height=360\nvideo.rate=30\nvideo.scale=1\n"
           "audio.rate=44100\n[0]\nlayer=0\nfocus=1\nframe=0,29,59\n[0.0]\neffect.name=カメラ制御\n"
           "X=-150.00,0.00,150.00,直線移動,0\nZ=-600.00\n[1]\nlayer=1\nframe=0,59\n[1.0]\neffect.name=図形\n"
           "[1.1]\neffect.name=標準描画\n";
    App::Program::Options options;
    options.arguments = { System::toWide(home.file("camera.vtp2")) };
    int cursor = -1;
    bool found = false;
    options.onLoopStart = [&] {
        FocusedPicture camera;
        ASSERT_TRUE(camera.ready());
        Edit::EditCommand(camera.edit).setCameraFreeView(true);
        using Item = Preview::AnchorItem;
        const auto lastPoint = [](const std::vector<const Item*>& items) -> const Item* {
            for (const Item* item : items)
                if (item->effect && item->index == 2 && (item->flags & Anchor::AnchorItem::flagSection))
                    return item;
            return nullptr;
        };
        const auto items = camera.anchorsOnceThey([&](const auto& all) { return lastPoint(all) != nullptr; });
        if (const Item* last = lastPoint(items)) {
            found = true;
            const QPoint at(static_cast<int>(last->centre.x), static_cast<int>(last->centre.y));
            QTest::mouseMove(camera.view, at);
            QTest::mouseDClick(camera.view, Qt::LeftButton, Qt::NoModifier, at);
        }
        cursor = camera.edit.currentScene()->cursorFrame;
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(found) << "no handle at the eye's last point";
    EXPECT_EQ(cursor, 59);
    EXPECT_TRUE(boxes.empty());
}

// A focused group control, which has no picture of its own, shows its position as a handle
// (not as a frame of no size); dragging it moves the group.
TEST_F(ProgramStartup, AFocusedGroupControlsHandleMovesTheGroup)
{
    std::ofstream(home.file("group.vtp2"), std::ios::binary)
        << "[scene.0]\nscene=0\nname=Root\nvideo.width=640\nvideo.height=360\nvideo.rate=30\nvideo.scale=1\n"
           "audio.rate=44100\n[0]\nlayer=0\nfocus=1\nframe=0,59\n[0.0]\neffect.name=グループ制御\n[1]\nlayer=1\n"
           "frame=0,59\n[1.0]\neffect.name=図形\n[1.1]\neffect.name=標準描画\n";
    App::Program::Options options;
    options.arguments = { System::toWide(home.file("group.vtp2")) };
    bool handle = false;
    double x = 0;
    options.onLoopStart = [&] {
        FocusedPicture group;
        ASSERT_TRUE(group.ready());
        using Item = Preview::AnchorItem;
        const auto items = group.anchorsOnceThey(
            [](const auto& all) { return !FocusedPicture::ofKind(all, Item::kindPoint, Item::flagObject).empty(); });
        const auto points = FocusedPicture::ofKind(items, Item::kindPoint, Item::flagObject);
        if (!points.empty()) {
            handle = true;
            const QPointF at(points.front()->centre.x, points.front()->centre.y);
            group.drag(at, at + QPointF(40, 0));
        }
        x = group.number(0, L"X");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_TRUE(handle) << "the group control shows no handle";
    EXPECT_GT(x, 20);
    EXPECT_TRUE(boxes.empty());
}

// A figure under a camera control gets, at its chosen point, the axis handles that move it
// along X, Y and Z in the camera's space (Z's points at the eye here, so it is not drawn);
// dragging the X handle moves it along X only.
TEST_F(ProgramStartup, AFigureUnderACameraShowsAxisHandlesThatMoveIt)
{
    const std::string project = home.file("camera.vtp2");
    std::filesystem::copy_file(VETREL2_FIXTURES "/app/camera.vtp2", project);
    App::Program::Options options;
    options.arguments = { System::toWide(project) };
    size_t axes = 0;
    double x = 0, y = 0;
    options.onLoopStart = [&] {
        FocusedPicture figure(1);
        ASSERT_TRUE(figure.ready());
        using Item = Preview::AnchorItem;
        const auto items = figure.anchorsOnceThey(
            [](const auto& all) { return FocusedPicture::ofKind(all, Item::kindAxis).size() == 2; });
        axes = FocusedPicture::ofKind(items, Item::kindAxis).size();
        for (const Item* axis : FocusedPicture::ofKind(items, Item::kindAxis, Item::flagAxisX)) {
            // The handle's end, dragged further along the axis as it shows on the screen.
            const QPointF start(axis->screenPoints[0].x, axis->screenPoints[0].y);
            const QPointF end(axis->screenPoints[1].x, axis->screenPoints[1].y);
            figure.drag(end, end + (end - start));
        }
        x = figure.number(1, L"X");
        y = figure.number(1, L"Y");
        Platform::Gui::MainLoop::quit();
    };
    run("", options);
    EXPECT_EQ(axes, 2u);
    EXPECT_GT(std::abs(x), 5);
    EXPECT_EQ(y, 0);
    EXPECT_TRUE(boxes.empty());
}
