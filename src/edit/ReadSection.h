// A shared hold on the edit lock for readers on any thread (render workers, read-only
// plug-in calls), with the scene that was current when it was taken.
#pragma once

#include <memory>

namespace Edit {

class EditLock;
class Scene;
class SectionHost;

class ReadSection {
public:
    // Takes the lock shared first, then reads the current scene, which only changes under
    // the exclusive lock.
    explicit ReadSection(SectionHost& host);
    ~ReadSection();
    ReadSection(const ReadSection&) = delete;
    ReadSection& operator=(const ReadSection&) = delete;

    const std::shared_ptr<Scene>& scene() const { return scene_; }

private:
    EditLock* lock_;
    std::shared_ptr<Scene> scene_;
};

} // namespace Edit
