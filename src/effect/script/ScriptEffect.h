// Effect::ScriptEffect: an effect rendered by a script. All instances of one script share
// a resource (name, text, folder, engine, declared items); each instance makes its own
// items from the declarations and hands their values to the script when it runs.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "effect/core/EffectBase.h"
#include "effect/script/ScriptDeclaration.h"
#include "effect/script/ScriptEffectEngine.h"
#include "effect/script/ScriptFileParser.h"
#include "effect/script/ScriptParameter.h"
#include "effect/script/ScriptResource.h"

namespace Effect {

class EffectItemNumber;
class EffectItemString;

class ScriptEffect : public EffectBase {
public:
    // Finds the engine of a key (none: the default engine); throws for an unknown key.
    using EngineFinder = std::function<std::shared_ptr<const ScriptEffectEngine>(const std::string* key)>;

    struct CommonResource {
        std::wstring information;
        std::shared_ptr<ScriptResource> script = std::make_shared<ScriptResource>();
        std::shared_ptr<const ScriptEffectEngine> engine;
        std::vector<ScriptDeclaration> declarations;
    };

    // A prototype named after its script; instances share the prototype's resource.
    ScriptEffect(const std::wstring& name, uint8_t type, uint8_t mediaType, const wchar_t* category);
    ScriptEffect(std::shared_ptr<CommonResource> resource, uint8_t type, uint8_t mediaType, const wchar_t* category);

    // The resource is made with the effect (it holds the name the base points at).
    void createCommonResource() override;
    void shareResource(EffectBase& prototype) override;
    // Fills a prototype from a block of a script file and reads its directives.
    void mergeDefine(ScriptFileParser::Block block, const std::wstring& directory, std::wstring* label,
        const std::string* engineKey, const EngineFinder& findEngine);
    // A refresh of the script file: the new text for every instance; the items stay.
    void setScriptText(std::string text) { resource_->script->text = std::move(text); }
    // The parameters a run hands to the script: each item's value at the context.
    std::vector<ScriptParameter> scriptParameters(const RenderContext& context) const;

    const std::shared_ptr<CommonResource>& resource() const { return resource_; }
    EffectItem* findItem(const std::string& key) const;

    // The numeric item "track0" to "track2"; null when the script declares none there.
    EffectItemNumber* getTrackItem(int index) const;
    // For each of the object's points in turn, the values of tracks 0 to trackCount - 1.
    std::vector<float> getTrackPoints(const RenderContext& context, int trackCount, int pointCount) const;
    // The numbers of a table parameter (by its key, or as a local of that name), up to the
    // first piece that is not one; empty when there is no such table.
    std::vector<float> getTableValues(const std::string& key) const;
    void setTableValues(const std::string& key, const std::vector<float>& values);
    // Dragging a script's point moves the track values or the table entries it stands for.
    bool anchorEvent(Anchor::AnchorEvent& event) override;
    // A script's globals live on from one frame's run to the next.
    bool dependsOnRenderOrder() const override { return true; }

protected:
    // Runs the script on the image; a failing run is logged at place and gives no image.
    std::unique_ptr<Media::ResourceBuffer> runScript(
        RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image, const char* place, float progress = 0);
    // The same with a text of the instance's own in place of the shared script's.
    std::unique_ptr<Media::ResourceBuffer> runText(RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image,
        const std::string& text, const char* place);

private:
    void makeItems();
    EffectItemString* findTable(const std::string& key) const;

    std::shared_ptr<CommonResource> resource_;
    std::vector<std::unique_ptr<EffectItem>> ownedItems_;
    std::unordered_map<std::string, EffectItem*> itemMap_;
};

} // namespace Effect
