// Cache::MediaSources: where the caches get their media from: the input service's files
// (fixed when the caches are built) and the scenes with their render workers (installed
// later by the render service).
#pragma once

#include <memory>
#include <mutex>

#include "render/InputAccess.h"
#include "render/SceneSource.h"

namespace Cache {

class MediaSources {
public:
    // input may be empty: then no file opens.
    explicit MediaSources(std::shared_ptr<InputAccess> input)
        : input_(std::move(input))
    {
    }
    MediaSources(const MediaSources&) = delete;
    MediaSources& operator=(const MediaSources&) = delete;

    InputAccess* input() const { return input_.get(); }
    // The open file, or empty when there is no input access or no reader opens it.
    std::shared_ptr<InputAccess::File> getInputFile(const std::wstring& path, int kind) const
    {
        return input_ ? input_->getInputFile(path, kind) : nullptr;
    }
    std::shared_ptr<InputAccess::File> openChosenFile(const std::wstring& path, int kind, std::string& reason) const
    {
        reason.clear();
        return input_ ? input_->openChosenFile(path, kind, reason) : nullptr;
    }

    void setSceneSource(std::shared_ptr<SceneSource> scenes)
    {
        std::lock_guard lock(mutex_);
        scenes_ = std::move(scenes);
    }
    // Empty until the render service installed itself: then no scene exists.
    std::shared_ptr<SceneSource> sceneSource() const
    {
        std::lock_guard lock(mutex_);
        return scenes_;
    }

private:
    const std::shared_ptr<InputAccess> input_;
    mutable std::mutex mutex_;
    std::shared_ptr<SceneSource> scenes_;
};

} // namespace Cache
