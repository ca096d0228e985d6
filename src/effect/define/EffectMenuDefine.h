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
        // Adds the named effect to the object.
        std::function<void(Edit::Object& object, const std::wstring& effectName, int position, int flag)> setEffect;
        // Inserts an object alias file at the layer and frame, or an effect alias file into an object.
        std::function<void(const std::wstring& path, int layer, int frame)> loadObjectAlias;
        std::function<void(Edit::Object& object, const std::wstring& path, int flag)> loadEffectAlias;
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
    virtual void addToObject(Edit::Object& object, int position, int flag) = 0;
    virtual bool isDefineOf(const EffectBase& effect) const = 0;

protected:
    static EditRequests editRequests();
};

} // namespace Effect
