// The mask source of an effect: a built-in figure, an image file, a script cache buffer
// ("*" + name) or a scene.
#pragma once

#include <cstdint>
#include <functional>

#include "effect/item/EffectItemSelect.h"

namespace Media {
class ResourceBuffer;
} // namespace Media

namespace Resource {
class FigureList;
} // namespace Resource
namespace System {
template <class Hook> class InstalledHook;
}

namespace Effect {

class EffectItemCheck;
struct RenderContext;

class EffectItemMaskSelect : public EffectItem {
public:
    // The number of a figure this machine's list lacks: never a key of the list, and not
    // negative, which means a scene or a path.
    static constexpr int32_t unlistedFigure = INT32_MAX;

    // Starts at figure 1 with no scene. list: the figure names; figures: the figure list
    // that draws them; fitSceneCheck: the effect's "シーンの長さを合わせる" item or null.
    EffectItemMaskSelect(EffectItemList& items, std::wstring name, const EffectItemSelect::SharedList* list,
        const Resource::FigureList* figures, EffectItemCheck* fitSceneCheck = nullptr);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // The scene's name, the figure's name, or the path.
    std::string toString() const override;
    // A figure name, then a scene name, then a text with a "." or a leading "*" as path;
    // any other text is kept as the name of a figure this machine lacks.
    void fromString(std::string_view text) override;
    const wchar_t* getFilePath() const override;
    void setFilePath(const std::wstring& path) override;

    // Scene `number` when the project has it; otherwise no scene and the list's first figure.
    void setScene(int number);

    // The mask image, drawn or loaded by the render pipeline; none for scene 0, an empty
    // path, a figure the list lacks, or while no pipeline is installed.
    std::shared_ptr<Media::ResourceBuffer> renderMask(RenderContext& section, int width, int height) const;
    // Asks the caches to load the source ahead (files and scenes only).
    void preloadSource(RenderContext& section) const;

    // Seconds into the mask scene: the object time t, stretched over the scene's whole
    // length when fitting is on (sceneDuration and objectDuration in seconds).
    static double fitTime(double t, bool fit, double sceneDuration, double objectDuration);

    // The render pipeline's part: drawing figures, the cache buffers, the image cache and scene frames.
    struct Renderer {
        std::function<std::shared_ptr<Media::ResourceBuffer>(
            const EffectItemMaskSelect& item, RenderContext& section, int width, int height)>
            render;
        std::function<void(const EffectItemMaskSelect& item, RenderContext& section)> preload;
    };
    static void setRenderer(Renderer renderer);

    const EffectItemSelect::SharedList* list;
    const Resource::FigureList* figures;
    int32_t figureIndex = 1;
    int32_t sceneIndex = -1;
    std::wstring path;
    // The name of a figure the list lacks, kept so that saving writes it back for a machine
    // that has it. Only meaningful while figureIndex is unlistedFigure.
    std::wstring unlistedName;
    EffectItemCheck* fitSceneCheck;

protected:
    EffectItemMaskSelect(const EffectItemMaskSelect&) = default;
    std::optional<ItemControlKind> controlKind() const override;

private:
    // The render pipeline's part installed at start-up, which every item reads.
    static System::InstalledHook<Renderer>& rendererHook();
    friend struct EffectItemMaskSelectProbe; // the start-up test reads whether the renderer is installed
};

} // namespace Effect
