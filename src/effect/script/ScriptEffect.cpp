// Script effects: shared resource, items from declarations, and runs.
#include "effect/script/ScriptEffect.h"

#include "effect/context/VideoContext.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckInteger.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemData.h"
#include "effect/item/EffectItemFile.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelect.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"
#include "effect/script/ScriptDirectives.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/ResourceBuffer.h"

namespace Effect {

namespace {
// Keeps one resource per script and builds effects around it. mergeDefine fills a prototype's
// resource from a script block and makes its items; an instance constructed on the same resource
// then makes its own items through shareResource, so the prototype has to be merged first. For a
// run, scriptParameters turns the items back into typed values, while runScript and runText pass
// the image to the resource's engine and turn a thrown exception into a log entry and a null
// image.
std::shared_ptr<ScriptEffect::CommonResource> namedResource(const std::wstring& name)
{
    auto resource = std::make_shared<ScriptEffect::CommonResource>();
    resource->script->name = name;
    return resource;
}
} // namespace

ScriptEffect::ScriptEffect(const std::wstring& name, uint8_t type, uint8_t mediaType, const wchar_t* category)
    : ScriptEffect(namedResource(name), type, mediaType, category)
{
}

// The base is initialised before resource_, so the name is read while the parameter still holds
// the resource, and the move comes after. Neither the resource nor its script may be null here.
ScriptEffect::ScriptEffect(
    std::shared_ptr<CommonResource> resource, uint8_t type, uint8_t mediaType, const wchar_t* category)
    : EffectBase(resource->script->name.c_str(), type, mediaType, category)
    , resource_(std::move(resource))
{
}

void ScriptEffect::createCommonResource()
{
    // An existing resource is kept: replacing it could free the name the base was given.
    if (!resource_)
        resource_ = std::make_shared<CommonResource>();
}

void ScriptEffect::mergeDefine(ScriptFileParser::Block block, const std::wstring& directory, std::wstring* label,
    const std::string* engineKey, const EngineFinder& findEngine)
{
    if (!resource_)
        createCommonResource();
    ScriptResource& script = *resource_->script;
    // The name stays the one the effect was made with: the base points at it.
    script.text = std::move(block.text);
    script.folder = directory;
    // Without an engine key the script is not legacy; the comparison is exact, so only the
    // lower-case "lua" counts.
    script.legacy = engineKey && *engineKey == "lua";
    // The callback does more than check: it stores the engine it finds, so an engine chosen by a
    // directive takes precedence over engineKey below. If findEngine throws, the assignment does
    // not happen.
    ScriptDirectives directives
        = ScriptDirectives::parse(script.text, [&](const std::string& key) { resource_->engine = findEngine(&key); });
    // A directive error is only logged. What was read before it is still used below, so the effect
    // can have some of its parameters.
    if (!directives.error.empty())
        System::Log::warn("Effect::ScriptEffect::makeScriptParams", L"script params load faild [%ls]\n%ls",
            script.name.c_str(), System::toWide(directives.error).c_str());
    resource_->information = directives.information;
    // The caller's label is left untouched when the script declares none.
    if (label && directives.label)
        *label = *directives.label;
    if (directives.filter && type == typeFilter)
        filterObjectCapable = 1;
    resource_->declarations = std::move(directives.declarations);
    // Fallback when no directive supplied an engine; a null engineKey asks for the default one. If
    // this fails too, the engine stays null and the effect still gets its items, but each run then
    // ends in a log entry and no image.
    if (!resource_->engine) {
        try {
            resource_->engine = findEngine(engineKey);
        } catch (const std::exception& e) {
            System::Log::warn("Effect::ScriptEffect::makeScriptParams", L"script params load faild [%ls]\n%ls",
                script.name.c_str(), System::toWide(e.what()).c_str());
        }
    }
    // Needs the declarations stored above. It adds to the items already there, so it belongs once
    // in the life of an effect.
    makeItems();
}

void ScriptEffect::shareResource(EffectBase& prototype)
{
    auto* model = dynamic_cast<ScriptEffect*>(&prototype);
    if (!model)
        throw System::Exception("Effect::ScriptEffect::shareResource", "not implement.");
    // Nothing is copied from the prototype: this effect must already have been constructed with
    // the very same resource object, and this only verifies it.
    if (resource_ != model->resource_)
        throw System::Exception("Effect::ScriptEffect::shareResource", "not implement.");
    makeItems();
}

void ScriptEffect::makeItems()
{
    for (const ScriptDeclaration& d : resource_->declarations) {
        std::unique_ptr<EffectItem> item;
        switch (d.type) {
        case EffectItem::typeNumber:
            item = std::make_unique<EffectItemNumber>(items, d.label, d.value, d.minimum, d.maximum, d.step);
            break;
        case EffectItem::typeCheck:
            item = std::make_unique<EffectItemCheck>(items, d.label, d.integer != 0);
            break;
        case EffectItem::typeCheckInteger:
            item = std::make_unique<EffectItemCheckInteger>(items, d.label, d.integer != 0);
            break;
        case EffectItem::typeText:
            item = std::make_unique<EffectItemText>(items, d.label, d.text);
            break;
        case EffectItem::typeString:
        // These three kinds share one class; the type passed along is what lets scriptParameters
        // and findTable tell them apart later.
        case EffectItem::typeScriptValue:
        case EffectItem::typeScriptTable:
            item = std::make_unique<EffectItemString>(items, d.label, d.text, static_cast<uint8_t>(d.type));
            break;
        case EffectItem::typeFile:
            // The filter is a description and a pattern, each ended by a null, with one more null
            // closing the list; the literal's own terminator supplies that last one.
            item = std::make_unique<EffectItemFile>(items, d.label, L"AllFile (*.*)\0*.*\0", d.text);
            break;
        case EffectItem::typeColor:
        case EffectItem::typeColorOptional:
            // The colour is packed as 0xRRGGBB and the casts keep the low byte of each shift:
            // 0xFF8000 gives 255, 128 and 0. A negative integer marks the colour as unspecified.
            item = std::make_unique<EffectItemColor>(items, d.label, static_cast<uint8_t>(d.integer >> 16),
                static_cast<uint8_t>(d.integer >> 8), static_cast<uint8_t>(d.integer), d.integer < 0,
                static_cast<uint8_t>(d.type));
            break;
        case EffectItem::typeSelect: {
            auto list = std::make_shared<EffectItemSelect::SharedList>();
            for (const auto& [value, text] : d.choices)
                list->addItem(value, text);
            item = std::make_unique<EffectItemSelect>(items, d.label, static_cast<int32_t>(d.integer), list);
            break;
        }
        case EffectItem::typeData:
            item = std::make_unique<EffectItemData>(items, d.label, static_cast<size_t>(d.integer));
            break;
        case EffectItem::typeGroupLabel:
            item = std::make_unique<EffectItemGroupLabel>(items, d.label, d.hidden);
            break;
        default:
            // Fonts and figures need their lists, which the catalogue owns; those
            // parameters are not handed over until it provides them.
            continue;
        }
        // For a duplicate key the first item stays in the map; the later one is still owned but
        // cannot be found by key. The map borrows its pointers from ownedItems_, and they stay
        // valid when that vector grows because the items themselves do not move.
        itemMap_.try_emplace(d.key, item.get());
        ownedItems_.push_back(std::move(item));
    }
}

EffectItem* ScriptEffect::findItem(const std::string& key) const
{
    // The returned pointer is borrowed and lives as long as this effect.
    const auto found = itemMap_.find(key);
    return found == itemMap_.end() ? nullptr : found->second;
}

std::vector<ScriptParameter> ScriptEffect::scriptParameters(const RenderContext& context) const
{
    using Kind = ScriptParameter::Kind;
    std::vector<ScriptParameter> parameters;
    // The map is unordered, so the parameters come out in no particular order and have to be
    // matched by key.
    for (const auto& [key, item] : itemMap_) {
        ScriptParameter p;
        p.key = key;
        switch (item->type) {
        case EffectItem::typeNumber:
            p.kind = Kind::number;
            // Numbers are the only values evaluated at the context; the other kinds are read as
            // they are stored.
            p.number = static_cast<const EffectItemNumber*>(item)->getValue(context);
            break;
        case EffectItem::typeCheck:
            p.kind = Kind::check;
            p.flag = static_cast<const EffectItemCheck*>(item)->value != 0;
            break;
        case EffectItem::typeCheckInteger:
            p.kind = Kind::checkInteger;
            // The item was made as an EffectItemCheckInteger, so this cast relies on that class
            // deriving from EffectItemCheck.
            p.flag = static_cast<const EffectItemCheck*>(item)->value != 0;
            break;
        case EffectItem::typeText:
            p.kind = Kind::text;
            p.text = System::toNarrow(static_cast<const EffectItemText*>(item)->text);
            break;
        case EffectItem::typeString:
        case EffectItem::typeScriptValue:
        case EffectItem::typeScriptTable:
            p.kind = item->type == EffectItem::typeString   ? Kind::string
                : item->type == EffectItem::typeScriptValue ? Kind::raw
                                                            : Kind::table;
            p.text = System::toNarrow(static_cast<const EffectItemString*>(item)->text);
            break;
        case EffectItem::typeFile:
            p.kind = Kind::path;
            p.text = System::toNarrow(static_cast<const EffectItemFile*>(item)->path);
            break;
        case EffectItem::typeColor:
        case EffectItem::typeColorOptional: {
            const auto* color = static_cast<const EffectItemColor*>(item);
            // Only the optional colour can become nil; a plain colour gives a number even when it
            // is marked unspecified.
            if (item->type == EffectItem::typeColorOptional && color->unspecified) {
                p.kind = Kind::nil;
            } else {
                p.kind = Kind::number;
                // Reverses the unpacking in makeItems: 255, 128 and 0 give 16711680 + 32768 + 0 =
                // 16744448.
                p.number = color->red * 65536.0 + color->green * 256.0 + color->blue;
            }
            break;
        }
        case EffectItem::typeSelect:
            p.kind = Kind::number;
            p.number = static_cast<const EffectItemSelect*>(item)->value;
            break;
        default:
            // Data items and group labels end here and give the script no parameter.
            continue;
        }
        // Non-field keys of kinds that only at-sign keys hand over stay out of the run.
        if (key[0] != '@' && (p.kind == Kind::path || p.kind == Kind::nil))
            continue;
        parameters.push_back(std::move(p));
    }
    return parameters;
}

std::unique_ptr<Media::ResourceBuffer> ScriptEffect::runScript(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image, const char* place, float progress)
{
    try {
        // Thrown inside the try on purpose of the flow: the handler below logs it like a failure
        // of the run itself.
        if (!resource_ || !resource_->engine)
            throw System::Exception(place, "no script engine for this effect");
        // The image is moved into the engine, so after a failure the caller no longer has it and
        // gets null instead.
        return resource_->engine->runEffect(*this, VideoContext::of(section), std::move(image), progress);
    } catch (const std::exception& e) {
        System::Log::warn(place, "script exception: %s", e.what());
        return nullptr;
    }
}

std::unique_ptr<Media::ResourceBuffer> ScriptEffect::runText(
    RenderContext& section, std::unique_ptr<Media::ResourceBuffer> image, const std::string& text, const char* place)
{
    try {
        if (!resource_ || !resource_->engine)
            throw System::Exception(place, "no script engine for this effect");
        // A copy keeps the name, folder and legacy flag while its text is replaced; writing to the
        // shared script would change the text for every instance of it.
        auto script = std::make_shared<ScriptResource>(*resource_->script);
        script->text = text;
        return resource_->engine->runScript(*this, script, VideoContext::of(section), std::move(image));
    } catch (const std::exception& e) {
        System::Log::warn(place, "script exception: %s", e.what());
        return nullptr;
    }
}

} // namespace Effect
