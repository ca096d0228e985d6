// The effect registry: registration of movements and effects, and the lookups by name.
#include "catalogue/EffectService.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwctype>
#include <string_view>

#include "catalogue/BuiltinRegistration.h"
#include "effect/movement/MovementList.h"
#include "effect/script/ScriptEffect.h"
#include "effect/script/ScriptMovement.h"
#include "foundation/Exception.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "foundation/TypeName.h"

namespace Effect {

namespace {

// Keeps the registered effects and movements under their names and answers name lookups, menu
// lists and the script information list from them. The constructor installs the global finders and
// the name translator, then has the built-ins registered through registerBuiltin and addMovement.
// Both kinds draw their order from one counter, and the list methods collect pointers to the
// defines and sort them by order. Registration reports a failure and goes on, whereas findEffect
// and findMovement throw for an unknown name and createEffect returns null.
std::wstring formatFailure(const wchar_t* what, const std::wstring& key, const wchar_t* reason)
{
    return std::wstring(what) + L" [" + key + L"]\n\n" + reason;
}

} // namespace

EffectService::EffectService(ErrorReporter reportError, BuiltinClasses builtinClasses)
    : reportError_(std::move(reportError))
    , builtinClasses_(std::move(builtinClasses))
{
    // The finder answers null for an unknown name, unlike findEffect. It is in place before
    // registration starts, so entries become visible through it one by one as they are added.
    EffectDefine::setFinder([this](const std::wstring& name) -> EffectDefine* {
        const auto found = effects_.find(name);
        return found == effects_.end() ? nullptr : &found->second;
    });
    // Display names in menus and panes go through the "Effect" table of the language file.
    EffectBase::setNameTranslator([](const wchar_t* name) -> const wchar_t* {
        // The service is looked up on each call, so one that is created or activated later takes
        // effect without installing the translator again.
        auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
        if (!translate || !Translate::TranslateService::isActive())
            return nullptr;
        return translate->find(Translate::TranslateService::Effect, name);
    });
    // The pointer handed out is not an owner; the registry entry keeps the movement alive.
    MovementList::setFinder([this](const std::wstring& name) -> const MovementBase* {
        const auto found = movements_.find(name);
        return found == movements_.end() ? nullptr : found->second.movement.get();
    });
    // The movements come first: effect constructors give their numeric items the
    // no-move movement, and registration hooks use the time-control movement.
    BuiltinRegistration::registerMovements(*this);
    BuiltinRegistration::registerEffects(*this);
}

// The finders capture this, so they are removed here, before the members they search are
// destroyed.
EffectService::~EffectService()
{
    EffectDefine::setFinder({});
    MovementList::setFinder({});
    EffectBase::setNameTranslator({});
}

bool EffectService::addEffect(const std::shared_ptr<EffectBase>& prototype, const std::type_info& type)
{
    try {
        // The number is drawn before the insertion, so a rejected duplicate still uses one up: if
        // it drew 40, the next registration gets 41.
        const int32_t order = registrationCounter_++;
        const std::wstring key = prototype->name;
        // try_emplace leaves an existing entry untouched, so the first effect registered under a
        // name wins.
        const auto [entry, inserted] = effects_.try_emplace(key, prototype, order);
        if (!inserted) {
            report("Effect::EffectService::registerEffect",
                formatFailure(L"Failed to register effect.", key, L"Duplicate effects with the same key exist."));
            return false;
        }
        System::Log::info("Effect::EffectService::registerEffect", L"register effect [%ls]", key.c_str());
        // The defaults are set up on the define stored in the registry, which is why this follows
        // the insertion.
        prototype->initDefaultSettings(entry->second);
        return true;
    } catch (const std::exception& e) {
        reportConstructionFailure(
            "Effect::EffectService::registerEffect", "Failed to register effect. [%s]\n\n%s", type, e);
        return false;
    }
}

// Chooses the class for one entry of the built-in table, makes the prototype and hands it to
// addEffect, which draws the order number. A drawing class given to the constructor takes
// precedence over the catalogue's own definition.
void EffectService::registerBuiltin(const wchar_t* name, std::shared_ptr<EffectBase> (*define)())
{
    const auto maker = builtinClasses_.find(name);
    // Given the drawing classes (the program), a definition without its class would be
    // offered in the menus and fail when drawn, so it is left out like one not built yet.
    // Without them (the catalogue on its own) the definitions stand for themselves.
    const bool drawable = maker != builtinClasses_.end() || (define && builtinClasses_.empty());
    if (!drawable) {
        // An effect not built yet keeps its place, so that the effects after it have the
        // same menu orders now as when it lands.
        ++registrationCounter_;
        return;
    }
    std::shared_ptr<EffectBase> prototype;
    try {
        prototype = maker != builtinClasses_.end() ? maker->second() : define();
        // addEffect files the prototype under its own name, so a mismatch would register it under
        // a key other than the table's. The exception is caught just below, which gives this case
        // the same report as a failing constructor.
        if (!prototype || prototype->name != std::wstring_view(name))
            throw System::Exception("Effect::EffectService::registerEffect", "built-in class has another name.");
    } catch (const std::exception& e) {
        // The class is not known here, so the failure names the effect.
        report("Effect::EffectService::registerEffect",
            System::toWide("Failed to register effect. [" + System::toNarrow(name) + "]\n\n" + e.what()));
        return;
    }
    // typeid on a dereferenced polymorphic object yields its dynamic class, so a later failure
    // report names the concrete effect and not EffectBase.
    const EffectBase& instance = *prototype;
    addEffect(prototype, typeid(instance));
}

bool EffectService::addMovement(std::shared_ptr<MovementBase> movement)
{
    // This is the counter the effects use too; as the constructor registers the movements first,
    // the built-in ones get lower numbers than the built-in effects.
    const int32_t order = registrationCounter_++;
    const std::wstring key = movement->name;
    try {
        // The pointer is passed without std::move because the catch block below still needs the
        // movement for its type name.
        if (!movements_.try_emplace(key, movement, order).second) {
            report("Effect::EffectService::registerMovement",
                formatFailure(L"Failed to register movement.", key, L"Duplicate movements with the same key exist."));
            return false;
        }
    } catch (const std::exception& e) {
        const MovementBase& movementObject = *movement;
        reportConstructionFailure("Effect::EffectService::registerMovement", "Failed to register movement. [%s]\n\n%s",
            typeid(movementObject), e);
        return false;
    }
    System::Log::info("Effect::EffectService::registerMovement", L"register movement [%ls]", key.c_str());
    return true;
}

// Measures the text first, then writes it: with a null buffer snprintf only returns the length
// without the terminator. For 40 characters the string gets size 40 and the second call may write
// 41, the last being the terminator that std::wstring's narrow counterpart already reserves. A
// negative result is clamped to 0 and leaves an empty text.
void EffectService::reportConstructionFailure(
    const char* function, const char* format, const std::type_info& type, const std::exception& e)
{
    const std::string name = System::typeName(type);
    const std::string message = e.what();
    // The format is one of the two fixed texts above, with two %s.
    const int size = std::snprintf(nullptr, 0, format, name.c_str(), message.c_str());
    std::string text(static_cast<size_t>(std::max(size, 0)), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str(), message.c_str());
    report(function, System::toWide(text));
}

// The reporter replaces the log instead of adding to it. In the log the text goes through a fixed
// %ls, so a percent sign in a name or message is not read as a format.
void EffectService::report(const char* function, const std::wstring& text)
{
    if (reportError_)
        reportError_(text);
    else
        System::Log::error(function, L"%ls", text.c_str());
}

// The result is never null, as an unknown name throws. It points at the registry's own define, so
// changes made through it affect every later user.
EffectDefine* EffectService::findEffect(const std::wstring& name)
{
    const auto found = effects_.find(name);
    if (found == effects_.end())
        throw System::Exception(
            "Effect::EffectService::findEffect", "not found effect.", System::toNarrow(name).c_str());
    return &found->second;
}

std::shared_ptr<EffectBase> EffectService::createEffect(const std::wstring& name)
{
    // An unknown name gives an empty pointer here, so callers can test for it without catching
    // anything.
    const auto found = effects_.find(name);
    if (found == effects_.end())
        return {};
    return found->second.createEffect();
}

EffectDefine* EffectService::findEffectByOldName(const std::wstring& name)
{
    // A registered name wins over the table of old names, so an effect that now bears such a name
    // stays reachable.
    if (const auto found = effects_.find(name); found != effects_.end())
        return &found->second;
    std::wstring current = name;
    if (auto* settings = System::Singleton<Setting::SettingService>::findInstance()) {
        // The table is followed for one step only: the new name is not looked up in it again.
        // Without a settings service or an entry with text, the name stays as given and findEffect
        // throws for it.
        const auto& value = settings->effectConf.getSection("OldScript").find(System::toNarrow(name));
        if (!value.text.empty())
            current = System::toWide(value.text);
    }
    return findEffect(current);
}

MovementDefine* EffectService::findMovement(const std::wstring& name)
{
    const auto found = movements_.find(name);
    if (found == movements_.end())
        throw System::Exception("Effect::EffectService::findMovement", "not found movement.");
    return &found->second;
}

void EffectService::throwDefaultEffectNotFound(const std::type_info& type)
{
    throw System::Exception(
        "Effect::EffectService::getDefaultEffect", "default effect not found", System::typeName(type).c_str());
}

// Request 0 accepts every define and request 5 none. Request 3 also takes defines of 1 and 2, and
// a define of 3 fits every request but 4 and 5. So define 1 fits request 3 but not request 2, and
// define 3 fits request 1 but not request 4.
bool EffectService::fitsMedia(uint8_t defineMedia, uint8_t requested)
{
    // This must come first, because the tests below would let a define of 5 or 3 through.
    if (requested == 5)
        return false;
    return requested == 0 || defineMedia == requested || ((defineMedia == 1 || defineMedia == 2) && requested == 3)
        || (defineMedia == 3 && requested != 4);
}

namespace {

// Whether a define of this type belongs to a list kind; prototype is null for aliases.
bool admitsType(uint8_t listKind, uint8_t type, EffectBase* prototype)
{
    switch (listKind) {
    case EffectService::listAll:
        return true;
    case EffectService::listObjects:
        // An output that brings its own input can stand as an object too.
        return type == EffectBase::typeInput || type == EffectBase::typeControl || type == AliasDefine::kindObject
            || (prototype && prototype->getDefaultInputEffect());
    case EffectService::listFilters:
    case EffectService::listFilterObjectFilters:
        return type == EffectBase::typeFilter || type == AliasDefine::kindEffect;
    // The type is only half of the test for the two filter-object lists; getEffectList also asks
    // for isFilterObjectCapable.
    case EffectService::listFilterObjects:
        return type == EffectBase::typeFilter || type == EffectBase::typeControl || type == AliasDefine::kindObject;
    // A list kind without a case of its own is taken as a type number and must match exactly.
    default:
        return type == listKind;
    }
}

// Defines with equal order keep the sequence in which they were collected, so effects stay ahead
// of aliases where both are listed.
template <class Define> void sortByOrder(std::vector<Define*>& defines)
{
    std::stable_sort(
        defines.begin(), defines.end(), [](Define* a, Define* b) { return a->order.get() < b->order.get(); });
}

} // namespace

std::vector<EffectMenuDefine*> EffectService::getEffectList(uint8_t listKind, uint8_t media, uint8_t kind)
{
    std::vector<EffectMenuDefine*> candidates;
    for (auto& [name, define] : effects_)
        candidates.push_back(&define);
    for (auto& alias : aliases_)
        candidates.push_back(alias.get());

    std::vector<EffectMenuDefine*> list;
    for (EffectMenuDefine* define : candidates) {
        if (define->isListExcluded())
            continue;
        // The cast gives null for an alias, which admitsType then judges by its type alone.
        auto* effectDefine = dynamic_cast<EffectDefine*>(define);
        if (!admitsType(listKind, define->getType(), effectDefine ? effectDefine->prototype.get() : nullptr))
            continue;
        // The same matching rule serves both the media type and the effect class, and a define
        // must pass both.
        if (!fitsMedia(define->getMediaType(), media) || !fitsMedia(define->getEffectClass(), kind))
            continue;
        const bool frameFilter = define->isFilterObjectCapable();
        // A control that is filter-object capable passes the type test of both object lists; this
        // keeps it out of the ordinary one, and the next test lets it into the other.
        if (listKind == listObjects && frameFilter)
            continue;
        if ((listKind == listFilterObjects || listKind == listFilterObjectFilters) && !frameFilter)
            continue;
        list.push_back(define);
    }
    sortByOrder(list);
    return list;
}

std::vector<MovementDefine*> EffectService::getMovementList(
    const std::function<void(std::vector<MovementDefine*>&)>& extra)
{
    std::vector<MovementDefine*> list;
    for (auto& [name, define] : movements_)
        if (define.movement->listed)
            list.push_back(&define);
    // The hook runs before the sort, so movements it adds, even ones not marked as listed, still
    // land at their place by order.
    if (extra)
        extra(list);
    sortByOrder(list);
    return list;
}

std::vector<const wchar_t*> EffectService::getLabelList()
{
    std::vector<Menu::MenuDefineBase*> defines;
    for (auto& [name, define] : effects_)
        defines.push_back(&define);
    for (auto& alias : aliases_)
        defines.push_back(alias.get());
    // Sorting before the labels are gathered puts each label at the position of its first define.
    sortByOrder(defines);
    std::vector<const wchar_t*> labels;
    for (Menu::MenuDefineBase* define : defines) {
        const std::wstring& label = define->label.get();
        if (label.empty())
            continue;
        // The comparison is by content, so equal labels held by different defines appear once. The
        // result stores pointers and no copies, and is valid only as long as the label texts are.
        if (std::none_of(labels.begin(), labels.end(), [&](const wchar_t* seen) { return label == seen; }))
            labels.push_back(label.c_str());
    }
    return labels;
}

namespace {

// Whether folder lies in root, comparing case-insensitively over root's length.
bool isUnder(const std::wstring& folder, const std::wstring& root)
{
    // This keeps folder[i] in range in the loop below. An empty root lets every folder pass.
    if (folder.size() < root.size())
        return false;
    for (size_t i = 0; i < root.size(); ++i)
        if (std::towlower(folder[i]) != std::towlower(root[i]))
            return false;
    return true;
}

// Falls back to the text given when the service is absent, inactive or has no entry for it.
std::wstring dialogText(const wchar_t* text)
{
    auto* translate = System::Singleton<Translate::TranslateService>::findInstance();
    if (translate && Translate::TranslateService::isActive())
        if (const wchar_t* found = translate->find(Translate::TranslateService::Dialog, text))
            return found;
    return text;
}

} // namespace

std::vector<std::vector<std::wstring>> EffectService::getScriptInformationList()
{
    std::wstring root = L"%Script%/";
    System::FileName::expandVariable(root);
    // Without this, a script folder equal to the root but written without the final separator
    // would be one character shorter than the root and fail isUnder.
    while (!root.empty() && (root.back() == L'/' || root.back() == L'\\'))
        root.pop_back();

    std::vector<EffectDefine*> effects;
    for (auto& [name, define] : effects_)
        effects.push_back(&define);
    sortByOrder(effects);
    std::vector<MovementDefine*> movements;
    for (auto& [name, define] : movements_)
        movements.push_back(&define);
    sortByOrder(movements);

    std::vector<std::vector<std::wstring>> rows;
    auto addRow = [&](const std::wstring& information, const std::wstring& name, const wchar_t* kind) {
        rows.push_back({ information.empty() ? name : information, dialogText(kind) });
    };
    // Filters, objects and camera effects, each a pass of its own.
    const auto scriptPass = [&](uint8_t type, bool camera, const wchar_t* kind) {
        for (EffectDefine* define : effects) {
            auto* script = dynamic_cast<ScriptEffect*>(define->prototype.get());
            // Comparing the camera test with the flag separates the two filter passes, so no
            // script gets a row in both.
            if (!script || script->type != type || (script->mediaType == EffectBase::mediaCamera) != camera)
                continue;
            if (isUnder(script->resource()->script->folder, root))
                addRow(script->resource()->information, define->getName(), kind);
        }
    };
    // The passes run one after the other, so rows are grouped by kind and follow the menu order
    // only within a group.
    scriptPass(EffectBase::typeFilter, false, L"フィルタ効果");
    scriptPass(EffectBase::typeInput, false, L"オブジェクト");
    scriptPass(EffectBase::typeFilter, true, L"カメラ効果");
    // Movements that are not scripts drop out at the cast, so the built-in ones get no row.
    for (MovementDefine* define : movements)
        if (auto* script = dynamic_cast<ScriptMovement*>(define->movement.get()))
            if (isUnder(script->scriptFolder(), root))
                addRow(script->information(), define->getName(), L"トラックバー");
    return rows;
}

} // namespace Effect
