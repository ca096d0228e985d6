// A render worker over an edit service whose scenes a benchmark builds, with the caches the
// picture inputs need, and a frame render that waits for its picture.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "FiveLayerScene.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "render/CacheService.h"

namespace Edit {
class EditService;
}
namespace Render {
class RenderVideoWorker;
}

namespace Bench {

// Renders the frame of the scene on the worker and waits until its picture is drawn.
void renderAndWait(Render::RenderVideoWorker& worker, int scene, int frame);

class RenderStudio {
public:
    // Builds the scenes inside one edit section before the worker starts; folder holds the
    // layer pictures and goes with the studio.
    using Build = std::function<void(Edit::EditService& edit, const std::filesystem::path& folder)>;

    RenderStudio(const char* folderName, const Build& build);
    ~RenderStudio();
    RenderStudio(const RenderStudio&) = delete;
    RenderStudio& operator=(const RenderStudio&) = delete;

    void renderFrame(int scene, int frame);

private:
    GpuServices gpu_;
    System::IniFile settings_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
    std::unique_ptr<Edit::EditService> edit_;
    std::filesystem::path folder_;
    std::unique_ptr<Render::RenderVideoWorker> worker_;
};

} // namespace Bench
