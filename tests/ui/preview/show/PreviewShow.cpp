// Shows the preview pane on a project file, with the anchors of its focus object.
#include <QApplication>
#include <QWidget>

#include <clocale>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "catalogue/InputSources.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "media/BlendStateList.h"
#include "media/Direct3DService.h"
#include "media/FigureList.h"
#include "media/PathData.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"
#include "media/ShaderSet.h"
#include "media/XAudio2Service.h"
#include "platform/gui/MainLoop.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoPlayback.h"
#include "render/RenderVideoWorker.h"
#include "render/TestMediaAccess.h"
#include "support/TempFolder.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewPanes.h"

namespace {

// Two figures and a smaller one in front, the last one focused and selected.
int writeSample(const std::wstring& path)
{
    Edit::Project project;
    auto root = project.getOrCreateScene(0, Edit::SceneDefaults {});
    root->width = 640;
    root->height = 360;
    root->createObject(L"図形", 0, 0, 120);
    auto second = root->createObject(L"図形", 1, 0, 120);
    auto third = root->createObject(L"図形", 2, 0, 120);
    // Effect 0 is the figure itself and effect 1 its drawing, which holds the position. Setting X
    // to 120 puts the third object apart from the two that keep their defaults.
    for (auto* item : third->effects[1]->items)
        if (item->name == L"X")
            item->fromString("120");
    // When main opens a project, it selects the focus object of the current scene, if there is
    // one.
    root->focusObject = third;
    root->updateLayer();
    Edit::ProjectFile::saveProjectFile(project, path);
    return 0;
}

} // namespace

// Either writes the sample project or opens a project and runs the preview windows until the main
// loop ends. Services are locals, built from the bottom up, so they are torn down in reverse and
// each outlives what was built on it. Returns 2 for missing arguments, 1 when the project cannot
// be loaded and 0 otherwise.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: preview_show [--write] <project.vtp2> [frame]\n");
        return 2;
    }
    // With --write the path is the second argument and the frame stays 0. Otherwise the path comes
    // first: "a.vtp2 30" opens a.vtp2 at frame 30, and a frame that is not a number counts as 0
    // through atoi.
    const bool write = std::string(argv[1]) == "--write";
    const std::wstring path = System::toWide(argv[write ? 2 : 1]);
    const int frame = !write && argc > 2 ? std::atoi(argv[2]) : 0;

    // A temporary folder stands in for the application data, so a run does not use the user's own
    // settings folder. It is declared before the settings that point into it and so outlives them.
    TestSupport::TempFolder appData { "vetrel2-preview-show" };
    Setting::SettingService::Locations locations;
    locations.appData = System::toWide(appData.path());
    locations.appInstall = System::toWide(VETREL2_DATA);
    System::Singleton<Setting::SettingService>::Hold settings(locations);
    Effect::EffectService registry(
        [](const std::wstring& text) { std::fprintf(stderr, "%s\n", System::toNarrow(text).c_str()); },
        Effect::BuiltinEffects::classes());
    // The registry and these operations come before the branch below, because both writing the
    // sample and loading a project work with effects.
    Edit::EffectManager::installOperations();
    // Leaves before the Direct3D, cache and sound services exist, so writing a sample needs none
    // of them.
    if (write)
        return writeSample(path);

    System::IniFile systemConf, style, store;
    systemConf.loadFile(System::toWide(VETREL2_DATA "/system.conf"));
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    System::Singleton<Media::Direct3DService>::Hold direct3D(systemConf, nullptr);
    System::Singleton<Shader::SamplerStateList>::Hold samplers;
    System::Singleton<Shader::BlendStateList>::Hold blends;
    System::Singleton<Shader::RasterizerStateList>::Hold rasterizers;
    System::Singleton<Shader::ShaderSet>::Hold shaders;
    std::vector<Resource::PathData> paths = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures { paths };
    // Hands over the address of the local figure list, which therefore has to stay alive while
    // effects look figures up.
    Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures });
    System::Singleton<Event::EventService>::Hold events;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<RenderTest::TestMediaAccess>(), store);
    Undo::UndoService undo { nullptr };
    Edit::EditService edit(&*events, &undo, nullptr);
    if (!edit.loadProject(path, false, false, false)) {
        std::fprintf(stderr, "cannot open %s\n", System::toNarrow(path).c_str());
        return 1;
    }
    // One anchor list goes to both the video worker and the panes, so the two work on the same
    // anchors.
    auto anchors = Component::PreviewPanes::createAnchorList(edit);
    Render::RenderVideoWorker::Settings videoSettings;
    videoSettings.anchorList = anchors;
    Render::RenderVideoWorker video(edit, std::move(videoSettings));
    Render::RenderAudioWorker audio(edit, nullptr);
    Media::XAudio2Service sound;
    Render::RenderVideoPlayback playback(video);
    // Declared after the playback, audio worker and sound service it is given, so it is destroyed
    // before them.
    Render::MoviePlayerService player(edit, playback, audio, sound, {});
    {
        // The inner scope destroys the panes, and the widgets taken from them, while the workers,
        // player and sound service they use are still alive.
        std::optional<Component::PreviewPanes> panes;
        panes.emplace(Component::PreviewServices { edit, *events, video, &audio, &player, anchors, &store, &style,
            &systemConf, [&sound](int volume) { sound.setVolume(volume); } });
        auto scene = edit.currentScene();
        if (scene->focusObject)
            edit.selectObject(scene->focusObject, true);
        QWidget* window = panes->previewWidget();
        window->setWindowTitle(QStringLiteral("preview"));
        window->resize(720, 460);
        window->show();
        QWidget* scenePreview = panes->scenePreviewWidget();
        scenePreview->setWindowTitle(QStringLiteral("scene preview"));
        scenePreview->move(740, 230);
        scenePreview->resize(280, 230);
        scenePreview->show();
        panes->scenePreview().refresh();
        // The edit service's current frame is set first, then the same frame is requested from the
        // preview, so both agree when the loop starts.
        edit.setCurrentFrame(frame);
        panes->preview().requestFrame(frame);
        // Blocks until the loop ends; only then does the scope close and the teardown begin.
        Platform::Gui::MainLoop::run();
    }
    return 0;
}
