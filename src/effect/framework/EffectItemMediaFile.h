// An image or video file, or a scene, used as a pattern by the effects that draw one.
#pragma once

#include <functional>
#include <optional>

#include "effect/framework/EffectItem.h"

namespace Effect {

class EffectItemMediaFile : public EffectItem {
public:
    // fileFilter: the input service's image filter followed by its video filter.
    EffectItemMediaFile(EffectItemList& items, std::wstring name, std::wstring fileFilter);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // The path, else the scene's name, else the empty text.
    std::string toString() const override;
    // A scene name selects the scene; otherwise a text with a "." becomes the path.
    void fromString(std::string_view text) override;
    std::shared_ptr<ItemControl> createControl(
        ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect) override;
    const wchar_t* getFilePath() const override;
    void setFilePath(const std::wstring& path) override;

    // Scene `number` when the project has it, otherwise none; the path is cleared.
    void setScene(int number);
    // Takes the frame count of the chosen media once it is known (only ever replaces 0).
    void updateFrameCount();

    // The media time for an object time t (seconds): with loop set and more than one
    // frame, wrapped at the media's duration when that is positive.
    static double loopTime(double t, bool loop, int frameCount, double duration);

    // What the media layer knows of a file or scene: its frame count, when it can describe it.
    struct FrameCounter {
        std::function<std::optional<int>(const std::wstring& path)> ofFile;
        std::function<std::optional<int>(int scene)> ofScene; // the scene's last frame number
    };
    static void setFrameCounter(FrameCounter counter);

    std::wstring fileFilter;
    std::wstring path;
    int32_t sceneIndex = -1;
    int32_t frameCount = 0;

protected:
    EffectItemMediaFile(const EffectItemMediaFile&) = default;
};

} // namespace Effect
