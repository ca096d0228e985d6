// The menu definitions that stand for effects: the definitions of registered effects
// and of alias files. Creating objects and adding effects is the edit model's work; it
// installs its requests here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/MenuDefineBase.h"

namespace Edit {
class Object;
}

namespace Effect {

class EffectBase;

class EffectMenuDefine : public Menu::MenuDefineBase {
public:
    // What the definitions ask of the edit model.
    struct EditRequests {
        // A new object of the named effect at the layer and frame; whenMade (may be empty)
        // runs on the new object inside its edit section.
        std::function<void(const std::wstring& effectName, int layer, int frame,
            const std::function<void(Edit::Object& object)>& whenMade)>
            createObject;
        // Adds the named effect to an object being made, inside the edit that makes it.
        std::function<void(Edit::Object& object, const std::wstring& effectName, int position, int flag)> setEffect;
        // As one edit: the named effect, or an effect alias file's effects, at the place of
        // position in the object (an input or output takes the place of the object's
        // own; none: at the end); replace removes position.
        std::function<void(const std::shared_ptr<Edit::Object>& object, const std::wstring& effectName,
            const std::shared_ptr<EffectBase>& position, bool replace)>
            applyEffect;
        std::function<void(const std::shared_ptr<Edit::Object>& object, const std::wstring& path,
            const std::shared_ptr<EffectBase>& position, bool replace)>
            loadEffectAlias;
        // Inserts an object alias file at the layer and frame.
        std::function<void(const std::wstring& path, int layer, int frame)> loadObjectAlias;
    };
    // Installed by the edit model at start-up; without it the requests do nothing.
    static void setEditRequests(EditRequests requests);

    using MenuDefineBase::MenuDefineBase;

    virtual uint8_t getType() = 0;
    virtual uint8_t getMediaType() = 0;
    virtual uint8_t getEffectClass() = 0;
    virtual bool isFilterObjectCapable() = 0;
    virtual bool isListExcluded() = 0;
    virtual void createObject(int layer, int frame, bool asFilterObject) = 0;
    virtual void applyToObject(
        const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<EffectBase>& position, bool replace)
        = 0;
    virtual bool isDefineOf(const EffectBase& effect) const = 0;

protected:
    static EditRequests editRequests();
};

} // namespace Effect
