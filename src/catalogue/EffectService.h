// The catalogue of everything a user can put on an object: the movements and the
// effects, registered once at start-up in a fixed order and looked up by their
// untranslated names.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogue/MovementDefine.h"
#include "effect/core/EffectBase.h"
#include "effect/define/AliasDefine.h"
#include "effect/define/EffectDefine.h"

namespace Effect {

// Built once on the main thread; afterwards the lookups only read the maps, so render
// workers may call them concurrently. Defines never leave the maps while the service
// lives, so a define pointer stays valid until shut-down.
class EffectService {
public:
    // Shows a registration failure to the user (the program's error box); the service
    // logs the text at ERROR when none is given.
    using ErrorReporter = std::function<void(const std::wstring& text)>;
    using Maker = std::function<std::shared_ptr<EffectBase>()>;
    // The classes that draw built-in effects live above the catalogue (deriving from its
    // definitions where it has them): makers of them, keyed by display name. The registry
    // builds each in its place of the built-in order.
    using BuiltinClasses = std::unordered_map<std::wstring, Maker>;

    // Registers the built-in movements, then the built-in effects, in their fixed order,
    // and installs the catalogue's lookups for the effect framework.
    explicit EffectService(ErrorReporter reportError = {}, BuiltinClasses builtinClasses = {});
    ~EffectService();
    EffectService(const EffectService&) = delete;
    EffectService& operator=(const EffectService&) = delete;

    // Registers a new prototype of T under its display name; empty when that failed (a
    // duplicate name or an exception, both shown to the user).
    template <class T, class... Args> std::shared_ptr<T> registerEffect(Args&&... args)
    {
        std::shared_ptr<T> prototype;
        try {
            prototype = std::make_shared<T>(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            reportConstructionFailure(
                "Effect::EffectService::registerEffect", "Failed to register effect. [%s]\n\n%s", typeid(T), e);
            return {};
        }
        if (!addEffect(prototype, typeid(T)))
            return {};
        return prototype;
    }

    // Registers the built-in effect of that name: the class handed in for it, else the
    // catalogue's definition (may be null) when no classes were handed in at all. While
    // neither applies nothing is registered, but the effect's order is taken all the same.
    void registerBuiltin(const wchar_t* name, std::shared_ptr<EffectBase> (*define)());

    // Registers a movement under its name; empty when that failed.
    template <class T, class... Args> std::shared_ptr<T> registerMovement(Args&&... args)
    {
        std::shared_ptr<T> movement;
        try {
            movement = std::make_shared<T>(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            reportConstructionFailure(
                "Effect::EffectService::registerMovement", "Failed to register movement. [%s]\n\n%s", typeid(T), e);
            return {};
        }
        if (!addMovement(movement))
            return {};
        return movement;
    }
    // Registers an existing movement instance (the framework's built-ins); false when that failed.
    bool addMovement(std::shared_ptr<MovementBase> movement);

    // Never null; throws "not found effect." with the name when it is not registered.
    EffectDefine* findEffect(const std::wstring& name);
    // A new instance of the named effect; empty (and no exception) when it is not registered.
    std::shared_ptr<EffectBase> createEffect(const std::wstring& name);
    // The define of that name, else of the current name that effect.conf's "OldScript"
    // section gives for it; throws "not found effect." when neither is registered.
    EffectDefine* findEffectByOldName(const std::wstring& name);
    // The prototype of a built-in effect as its class, to share the class's resources.
    template <class T> T* getDefaultEffect(const std::wstring& name)
    {
        const auto found = effects_.find(name);
        T* prototype = found == effects_.end() ? nullptr : dynamic_cast<T*>(found->second.prototype.get());
        if (!prototype)
            throwDefaultEffectNotFound(typeid(T));
        return prototype;
    }
    // Never null; throws "not found movement." when it is not registered.
    MovementDefine* findMovement(const std::wstring& name);

    // One alias define per file "*.<extension>" of the alias folder (folder: that folder,
    // already expanded; empty: %Alias%), in the order the folder lists them.
    void registerAlias(const std::wstring& extension, uint8_t kind, const std::wstring& folder = {});
    // Forgets every alias define (their menu settings are kept in the settings store).
    void deleteAliasDefines();
    // The label of the first alias define of that name; nothing when there is none.
    void setAliasLabel(const std::wstring& name, const std::wstring& label);
    // The alias list again from the folder, as after an alias was saved: the aliases keep
    // their places and the saved one gets its label.
    void refreshAliases(const std::wstring& savedName, const std::wstring& label, const std::wstring& folder = {});

    // The menu list kinds of getEffectList besides a plain effect type (1 to 4, 100, 101).
    static constexpr uint8_t listAll = 0;
    static constexpr uint8_t listObjects = 200;
    static constexpr uint8_t listFilters = 201;
    static constexpr uint8_t listFilterObjects = 202;
    static constexpr uint8_t listFilterObjectFilters = 203;
    // The defines a menu of that list kind offers, fitting the media and kind bytes (0
    // any, 5 none), by ascending order. Menu-excluded defines are never listed.
    std::vector<EffectMenuDefine*> getEffectList(uint8_t listKind, uint8_t media, uint8_t kind);
    // Every movement the movement menu lists, plus what extra appends, by ascending order.
    std::vector<MovementDefine*> getMovementList(const std::function<void(std::vector<MovementDefine*>&)>& extra = {});
    // The distinct non-empty labels of all defines, in menu order; each points into its
    // define's label and is valid while that label is unchanged.
    std::vector<const wchar_t*> getLabelList();
    // The rows {information text or name, kind label} of the user's scripts (those in the
    // script folder): filters, objects, camera effects, then movements. Scene changes are
    // not listed.
    std::vector<std::vector<std::wstring>> getScriptInformationList();
    // Whether a menu define of media type defineMedia fits a requested media (0 all, 5 none).
    static bool fitsMedia(uint8_t defineMedia, uint8_t requested);

private:
    // Gives the prototype its order and define; false for a duplicate name or a failure.
    bool addEffect(const std::shared_ptr<EffectBase>& prototype, const std::type_info& type);
    void reportConstructionFailure(
        const char* function, const char* format, const std::type_info& type, const std::exception& e);
    void report(const char* function, const std::wstring& text);
    [[noreturn]] static void throwDefaultEffectNotFound(const std::type_info& type);

    ErrorReporter reportError_;
    BuiltinClasses builtinClasses_;
    int32_t registrationCounter_ = 0;
    // Declared in this order so that shut-down releases the movements before the effects.
    std::unordered_map<std::wstring, EffectDefine> effects_;
    std::unordered_map<std::wstring, MovementDefine> movements_;
    std::vector<std::unique_ptr<AliasDefine>> aliases_;
    friend struct EffectServiceProbe; // tests read every define, those no menu lists too
};

} // namespace Effect
