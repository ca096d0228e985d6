// A project in memory with the real render workers, the edit and undo services and the
// event service, as the program entry wires them for the preview panes.
#pragma once

#include <memory>
#include <string>

#include "edit/UndoService.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "render/RenderAudioWorker.h"
#include "render/RenderVideoWorker.h"
#include "render/TestMediaAccess.h"
#include "support/TempFolder.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewServices.h"

namespace Cache {
class CacheService;
}
namespace Edit {
class EditService;
class Object;
class Scene;
} // namespace Edit

namespace PreviewTest {

class PreviewProject {
public:
    // A root scene of width × height at 30 frames per second.
    PreviewProject(int width, int height);
    ~PreviewProject();

    Edit::EditService& edit() { return *edit_; }
    Edit::Scene& scene();
    Render::RenderVideoWorker& video() { return *video_; }
    Render::RenderAudioWorker& audio() { return *audio_; }
    Component::PreviewServices services();

    // A PNG of one straight colour, written once per name.
    std::wstring solidImage(const std::string& name, int width, int height, int r, int g, int b);
    // An image object (image-file input and standard output).
    std::shared_ptr<Edit::Object> addImage(int layer, int start, int end, const std::wstring& file);
    // An object of the test signal with the movie output.
    std::shared_ptr<Edit::Object> addSignal(int layer, int start, int end);

    System::Singleton<Event::EventService>::Hold events;
    Undo::UndoService undo { nullptr };
    System::IniFile style;
    System::IniFile settings;
    std::shared_ptr<Preview::AnchorList> anchors;

private:
    TestSupport::TempFolder folder_;
    std::shared_ptr<RenderTest::TestMediaAccess> media_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
    std::unique_ptr<Edit::EditService> edit_;
    std::unique_ptr<Render::RenderVideoWorker> video_;
    std::unique_ptr<Render::RenderAudioWorker> audio_;
};

} // namespace PreviewTest
