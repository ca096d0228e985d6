/*
 * Generates media with ffmpeg, writes a project text that names it, then starts the services in
 * dependency order and loads the project through them. A failure to make the files ends
 * construction early with only the error text set, and teardown copes with that half-built state.
 * Later services hold pointers or references to earlier ones, so the destructor releases them in
 * reverse.
 */
#include "TypicalProject.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "builtin/common/BuiltinEffects.h"
#include "builtin/common/MediaFileAccess.h"
#include "edit/EffectManager.h"
#include "edit/ProjectFile.h"
#include "edit/UpdateSection.h"
#include "foundation/StringHelper.h"
#include "plugin/InputServiceAccess.h"

namespace Bench {

namespace {

// A missing program and a failing one both give a non-zero status, so both count as false.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// The movie with its sound and the picture, made by ffmpeg; the project naming them.
bool makeProject(const std::filesystem::path& folder)
{
    const std::string movie = (folder / "movie.avi").string();
    const std::string picture = (folder / "picture.png").string();
    // Media left in the folder by an earlier run is used again; the project text below is written
    // each time.
    if (!std::filesystem::exists(movie)
        && !run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1920x1080:r=30:d=12 -f lavfi -i "
                "sine=frequency=440:sample_rate=48000:duration=12 -c:v mjpeg -q:v 5 -pix_fmt yuvj420p -c:a pcm_s16le "
            + movie))
        return false;
    if (!std::filesystem::exists(picture)
        && !run("ffmpeg -hide_banner -loglevel error -y -f lavfi -i color=c=orange:s=960x540 -frames:v 1 " + picture))
        return false;
    std::ofstream project(folder / "typical.vtp2", std::ios::binary);
    // Frame ranges include both ends: 0 to 359 is 360 frames, which at 30 a second matches the 12
    // seconds of movie and sound made above.
    project << "[scene.0]\nscene=0\nname=Root\nvideo.width=1920\nvideo.height=1080\nvideo.rate=30\nvideo.scale=1\n"
               "audio.rate=48000\n"
               "[0]\nlayer=0\nframe=0,359\n[0.0]\neffect.name=動画ファイル\nファイル="
            << movie
            << "\n[0.1]\neffect.name=標準描画\n"
               "[1]\nlayer=1\nframe=0,359\n[1.0]\neffect.name=音声ファイル\nファイル="
            << movie
            << "\n[1.1]\neffect.name=音声再生\n"
               "[2]\nlayer=2\nframe=0,359\n[2.0]\neffect.name=画像ファイル\nファイル="
            << picture
            << "\n[2.1]\neffect.name=色調補正\n明るさ=120\n[2.2]\neffect.name=グロー\n"
               "[2.3]\neffect.name=フェード\nイン=0.5\nアウト=0.5\n[2.4]\neffect.name=標準描画\n"
               "[3]\nlayer=3\nframe=0,359\n[3.0]\neffect.name=テキスト\nテキスト=Typical project\n"
               "[3.1]\neffect.name=標準描画\n";
    return project.good();
}

} // namespace

TypicalProject::TypicalProject()
    : folder_(std::filesystem::temp_directory_path() / "vetrel2-player-typical-bench")
{
    std::filesystem::create_directories(folder_);
    // After this return the service pointers stay null, so callers must check error() before using
    // edit() or caches(), which dereference them.
    if (!makeProject(folder_)) {
        error_ = "ffmpeg could not make the movie (scripts/bench installs it)";
        return;
    }
    fonts_ = std::make_unique<System::Singleton<Media::FontManager>::Hold>(
        Media::FontManager::environmentLocale(), L"Noto Sans CJK JP");
    effects_ = std::make_unique<System::Singleton<Effect::EffectService>::Hold>(
        [](const std::wstring& text) { std::fprintf(stderr, "%s\n", System::toNarrow(text).c_str()); },
        Effect::BuiltinEffects::classes());
    Edit::EffectManager::installOperations();
    input_ = std::make_unique<Plugin::InputService>(settings_, Plugin::InputService::Hooks {});
    input_->updateExtTypeList();
    caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(
        std::make_shared<Plugin::InputServiceAccess>(*input_), settings_);
    // The installed callback refers to the input service itself, so it must be removed before that
    // service is destroyed.
    Plugin::InputService& input = *input_;
    Effect::MediaFileAccess::install(
        caches(), [&input](const std::wstring& extension) { return input.isImageExtension(extension); });
    undo_ = std::make_unique<Undo::UndoService>(nullptr);
    edit_ = std::make_unique<Edit::EditService>(&*events_, undo_.get(), nullptr);
    // Stays open to the end of the constructor, so loading and choosing the scene fall in one
    // section.
    Edit::UpdateSection section(*edit_);
    Edit::ProjectFile::loadProjectFile(edit_->project, System::toWide((folder_ / "typical.vtp2").string()));
    edit_->setCurrentScene(0);
}

TypicalProject::~TypicalProject()
{
    // Set just before the file access is installed, so a null here means there is nothing to
    // remove.
    if (caches_)
        Effect::MediaFileAccess::remove();
    // The edit service was given a raw pointer to the undo service, so it goes first.
    edit_.reset();
    undo_.reset();
    caches_.reset();
    input_.reset();
    effects_.reset();
    fonts_.reset();
    std::error_code ignored;
    // Runs after the services are gone; the error code overload reports a failed deletion there
    // instead of throwing a filesystem error out of the destructor.
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace Bench
