// The edits a user makes on the objects of the current scene from the menus and keys:
// each one decides its targets, logs one line, and runs as one update section and one
// undo step. The commands keep no state of their own.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Effect {
class EffectBase;
class EffectItemNumber;
class EffectItemNumberGroup;
}

namespace System {
class IniFile;
}

namespace Edit {

class CommandDialogs;
class EditService;
struct Layer;
class Object;
class Scene;
class UpdateSection;

class EditCommand {
public:
    // A span an object left on its layer, for closing the gap behind it.
    struct Span {
        int32_t layer = 0;
        int32_t start = 0;
        int32_t end = 0;
    };
    using ObjectCallback = std::function<void(Object* object, UpdateSection& section)>;

    // dialogs may be null: the commands that need one then do nothing.
    explicit EditCommand(EditService& service, CommandDialogs* dialogs = nullptr);

    // The selected objects in selection order, else the live focus object, else none.
    std::vector<std::shared_ptr<Object>> targets() const;

    // Objects.
    void deleteObject();
    void splitObject(int32_t frame);
    void cutObject(bool closeGap);
    void copyObject();
    void pasteObject(int32_t layer, int32_t frame);
    void pasteObject();
    void duplicateObject();
    bool canSeparateAudioObject() const;
    void separateAudioObject();
    void moveFocusObject(int dx, int dy);
    void zoomFocusObject(int d);
    void rotateFocusObject(int d);

    // Creation, sections, length, name, groups, layers, cursor.
    void createObject(const std::wstring& name, int32_t layer, int32_t frame, const ObjectCallback& callback);
    // A new scene set up for the file (after the scene dialog) holding one object for it.
    bool createSceneFromMediaFile(const std::wstring& file, int32_t position);
    void createSection(const std::shared_ptr<Object>& object, int32_t frame);
    void createSection(int32_t frame);
    void deleteSection(const std::shared_ptr<Object>& object, int index);
    void deleteSection(int32_t frame);
    void changeObjectLength();
    void changeSectionLength(const std::shared_ptr<Object>& object, int index);
    void changeSectionSpaceEvenly(const std::shared_ptr<Object>& object);
    void renameObject(const std::shared_ptr<Object>& object);
    void setGroup();
    void clearGroup();
    void toggleLayerLock();
    void toggleLayerHide();
    void moveCursorToTime();
    void moveCursorToNextSection();
    void moveCursorToPreviousSection();
    void adjustTargetLayerRange();

    // Effects, movements, caches and view.
    void setEffect(const std::shared_ptr<Object>& object, const std::wstring& name,
        const std::shared_ptr<Effect::EffectBase>& target, bool replace);
    void removeEffect(const std::shared_ptr<Object>& object, const std::shared_ptr<Effect::EffectBase>& effect);
    void setEnableSelectedObject(const std::shared_ptr<Object>& object, bool enable);
    void setEnableObject(const std::vector<std::shared_ptr<Object>>& objects, bool enable);
    void setLockSelectedObject(const std::shared_ptr<Object>& object, bool lock);
    void setLockObject(const std::vector<std::shared_ptr<Object>>& objects, bool lock);
    void showMovementSettingDialog(const std::shared_ptr<Object>& object, Effect::EffectItemNumber& item);
    void setMovementSettings(
        const std::shared_ptr<Object>& object, Effect::EffectItemNumber& item, const std::vector<double>& parameters);
    void toggleMovementGroup(
        const std::shared_ptr<Object>& object, Effect::EffectItemNumberGroup& group, Effect::EffectItemNumber& item);
    void clearCache();
    // Puts the keyboard into the text pane for the single target's text.
    void editObjectText();
    void setGridXY(bool enable);
    void setCameraGrid(bool enable);
    void setCameraFreeView(bool enable);
    void setVisibleClippingObjectView(bool enable);
    // Counts the cache clearings; media inputs compare it with the value of their load.
    static uint32_t cacheGeneration();
    // Empties media caches through empty and moves the generation on, in a section that
    // rebuilds the setting pane and refreshes the other panes; no undo step.
    void clearMediaCaches(const std::function<void()>& empty);

    // Aliases.
    void saveObjectAlias();
    void saveFocusObjectAlias(const std::shared_ptr<Object>& object);
    void saveEffectAlias(const std::shared_ptr<Effect::EffectBase>& effect);
    void loadObjectAlias(const std::wstring& path, int32_t layer, int32_t frame);
    void loadEffectAlias(const std::shared_ptr<Object>& object, const std::wstring& path,
        const std::shared_ptr<Effect::EffectBase>& target, bool replace);

    // Effect presets: applies a preset file to the object's chosen effect and to the same
    // effect of the other selected objects, as one undo step.
    void loadMultiEffectPresetFile(const std::wstring& path, const std::shared_ptr<Object>& object,
        const std::shared_ptr<Effect::EffectBase>& chosen);

    // Frame ranges.
    void selectRangeAndCutObject(bool closeGap);
    void trimObject();
    void removeObjectLeftGap();
    void insertNullFrame(int32_t frame);

    // Shared steps of the commands.
    // Records the deletion for undo, marks the slot and takes the object off its layer.
    static void removeFromScene(UpdateSection& section, const std::shared_ptr<Object>& object);
    static void clearSelection(Scene& scene);
    // Moves the objects behind the removed spans left over them; tidy first unless the
    // slots are tidy already.
    static void closeGaps(UpdateSection& section, const std::vector<Span>& spans, bool tidy);
    // Sends an edit event to the object's first effect when that is an input effect.
    static void sendEditEvent(UpdateSection& section, Object& object, int32_t code, const Object* source,
        int32_t number, const std::wstring& fileName = {});
    // The end frame of a new object at start, at the scene's timeline zoom.
    static int32_t defaultEnd(const Scene& scene, int32_t start);

private:
    // Flips a lock or hide flag of the layer under the cursor, as one undo step.
    void toggleCursorLayerFlag(uint8_t Layer::*flag);
    // Reads the preset's effect sections into the object from effect index first on.
    static void loadEffectPresetFile(UpdateSection& section, const System::IniFile& ini,
        const std::shared_ptr<Object>& object, size_t first, size_t end, bool all);
    enum class Piece { keepLeft, keepRight, keepOuter, keepMiddle };
    void cutRange(bool closeGap, const std::vector<std::shared_ptr<Object>>& objects);
    void cutPieces(UpdateSection& section, const std::shared_ptr<Object>& source, Piece piece, int32_t f, int32_t g);
    void clearFrameRange(Scene& scene);
    void nudge(const std::function<void(Object& object)>& change);
    void goToFrame(int32_t frame);
    void setDisplayOption(const char* function, const char* text, std::atomic<int32_t>& option, bool enable);
    // Asks for a name until the user confirms one whose file may be written; the path, or
    // nothing when cancelled.
    std::optional<std::wstring> askAliasPath(
        const std::wstring& subtitle, const wchar_t* extension, std::wstring& name, std::wstring& label);
    void finishAliasSave(const std::wstring& name, const std::wstring& label);

    EditService& service_;
    CommandDialogs* dialogs_;
};

} // namespace Edit
