// A new user's 1920 × 1080 project: a movie with its sound (made with ffmpeg here), a
// picture with 色調補正, グロー and a fade in and out, and a text, loaded into an edit
// service with the services its effects and the input readers need.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "FiveLayerScene.h"
#include "catalogue/EffectService.h"
#include "edit/EditService.h"
#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "media/FontManager.h"
#include "plugin/InputService.h"
#include "render/CacheService.h"

namespace Bench {

class TypicalProject {
public:
    static constexpr int framesPerSecond = 30;
    static constexpr int frameCount = 360;

    // Makes the files when ffmpeg can (error() says why not) and loads the project.
    TypicalProject();
    ~TypicalProject();
    TypicalProject(const TypicalProject&) = delete;
    TypicalProject& operator=(const TypicalProject&) = delete;

    // Empty when the project loaded; otherwise why the benchmark cannot run.
    const std::string& error() const { return error_; }

    Edit::EditService& edit() { return *edit_; }
    Event::EventService& events() { return *events_; }
    Cache::CacheService& caches() { return **caches_; }

private:
    std::filesystem::path folder_;
    std::string error_;
    GpuServices gpu_;
    System::IniFile settings_;
    System::Singleton<Setting::SettingService>::Hold settingService_;
    System::Singleton<Event::EventService>::Hold events_;
    std::unique_ptr<System::Singleton<Media::FontManager>::Hold> fonts_;
    std::unique_ptr<System::Singleton<Effect::EffectService>::Hold> effects_;
    std::unique_ptr<Plugin::InputService> input_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
    std::unique_ptr<Undo::UndoService> undo_;
    std::unique_ptr<Edit::EditService> edit_;
};

} // namespace Bench
