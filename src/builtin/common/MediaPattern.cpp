// A missing picture must not fail the frame: the effect draws nothing of its own, and
// the log says why once rather than on every frame.
#include "builtin/common/MediaPattern.h"

#include <mutex>
#include <set>
#include <string>

#include "effect/context/VideoContext.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"

namespace Effect {

MediaPattern::MediaPattern(EffectItemMediaFile& item, RenderContext& section, bool loop, const char* place)
    : chosen(!item.path.empty() || item.sceneIndex >= 0)
{
    if (!chosen)
        return;
    image = item.getImage(VideoContext::of(section), loop);
    if (!missing())
        return;
    static std::mutex mutex;
    static std::set<std::wstring> reported;
    const std::wstring key = item.path.empty() ? L"scene " + std::to_wstring(item.sceneIndex) : item.path;
    std::lock_guard lock(mutex);
    if (reported.insert(key).second)
        System::Log::warn(place, "no picture of [%s] for \"%s\": the object is drawn without it.",
            System::toNarrow(key).c_str(), System::toNarrow(item.name).c_str());
}

bool MediaPattern::missing() const { return chosen && !(image && image->getTexture()); }

} // namespace Effect
