// The scope of one edit of the project: counts the edit, stops playback, holds the edit
// lock exclusively, carries the undo step, and when it closes tidies the layers, commits
// the undo step, releases the lock and tells the panes and listeners what changed.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace Undo {
class UndoService;
}

namespace Edit {

class EditLock;
class Object;
class Scene;
class SectionHost;

class UpdateSection {
public:
    // Ordinary opening (main thread).
    explicit UpdateSection(SectionHost& host);
    // Quiet opening: only the scene and the lock; nothing counted, playback not stopped.
    struct Quiet { };
    UpdateSection(SectionHost& host, Quiet);
    // Closing; lets no exception out.
    ~UpdateSection();
    UpdateSection(const UpdateSection&) = delete;
    UpdateSection& operator=(const UpdateSection&) = delete;

    // Begins the section's undo step before the first recorder call; later calls do nothing.
    void beginUndoStep();
    // The undo service the section records into; throws "undo service not available."
    // when the host has none.
    Undo::UndoService& undoService();

    // The object's setting pane rebuilds its rows, and the time, colour and text panes
    // read their values again: what an edit of an object's effects needs.
    void resetSettingPanes() { resetSetting = updateTimeSetting = updateColorSetting = updateTextSetting = true; }

    // Ordinary openings since the program started (the auto-backup compares it).
    static uint64_t editCounter() { return editCounter_.load(std::memory_order_relaxed); }

    SectionHost& host;
    const std::shared_ptr<Scene> scene;
    bool updateLayer = false;
    bool resetSetting = false;
    bool resetSection = false;
    bool updateSetting = false;
    bool updateTimeSetting = false;
    bool updateColorSetting = false;
    bool updateTextSetting = false;
    bool notifyObject = false;
    bool notifyLayer = false;
    bool notifyScene = false;
    bool notifyFocusObject = false;
    bool notifyFrame = false;
    bool notifyCurrentLayer = false;
    std::shared_ptr<Object> object; // the one object the edit changed, for the object listeners
    int32_t sceneIndex = 0; // read only with notifyScene
    bool undoStep = false;

private:
    void close() noexcept;
    void refreshPanes() noexcept;
    void notifyListeners() noexcept;

    EditLock* lock_ = nullptr;
    static std::atomic<uint64_t> editCounter_;
};

} // namespace Edit
