/*
 * Turns lists of definitions into popup menus whose entries carry out edits. The add-object,
 * effect, font and preset-colour builders reduce their definitions to Entry values, which
 * buildEntries sorts into folders; the switch menus insert flat radio items instead. Actions hold
 * plain pointers to definitions, so those must outlive the menu. The hooks copy the EditTarget,
 * but its registry and edit members are references, so both services must outlive the hooks.
 */
#include "app/MenuBuilder.h"

#include <algorithm>

#include "catalogue/EffectService.h"
#include "edit/EditCommand.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "effect/core/EffectBase.h"
#include "effect/define/AliasDefine.h"
#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/palette/PresetColorDefine.h"
#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/MenuDefineBase.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "media/FontDefine.h"

namespace Menu {

size_t MenuBuilder::PathHash::operator()(const std::wstring& path) const
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : path) {
        // Hashes 16 bits of each character. Where wchar_t is wider the upper bits are dropped,
        // which can cost a collision but not a wrong match, as the map still compares whole paths.
        const uint16_t unit = static_cast<uint16_t>(c);
        // Low byte first, whatever the machine's byte order: L'A' feeds 0x41, then 0x00.
        for (uint8_t byte : { uint8_t(unit & 0xFF), uint8_t(unit >> 8) }) {
            hash ^= byte;
            hash *= 1099511628211ull;
        }
    }
    return static_cast<size_t>(hash);
}

std::wstring MenuBuilder::getDefineLabel(const MenuDefineBase& define)
{
    // The whole label is looked up before it is split into folders, so a translated label decides
    // the folder names and their nesting.
    return Translate::TranslateService::shown(Translate::TranslateService::Effect, define.label.get());
}

// Walks down the label one part at a time, using the path so far as the key. "A\B" makes A under
// menu and B under A; a later "A\C" finds A again and makes just C. Keying on the path rather than
// the part keeps the B of "A\B" apart from the B of "C\B".
Window::BaseMenu& MenuBuilder::getLabelSubmenu(const std::wstring& label, Window::BaseMenu& menu, FolderMap& folders)
{
    if (label.empty())
        return menu;
    Window::BaseMenu* current = &menu;
    std::wstring path;
    for (const std::wstring& part : System::splitString(label, L'\\')) {
        // Below the top level path can still be empty if the first part was empty; the second test
        // adds the separator then too, so "\B" does not share a key with "B".
        if (!path.empty() || current != &menu)
            path += L'\\';
        path += part;
        auto found = folders.find(path);
        if (found == folders.end())
            found = folders.emplace(path, std::make_unique<Window::BaseMenu>(*current, part)).first;
        current = found->second.get();
    }
    return *current;
}

void MenuBuilder::buildEntries(Window::BaseMenu& menu, const std::vector<Entry>& entries)
{
    // Lives for one call, so folders are shared among these entries but not with an earlier build
    // into the same menu.
    FolderMap folders;
    for (const Entry& entry : entries) {
        // Tested before the folder is looked up, so a folder whose entries are all hidden is not
        // made.
        if (entry.hidden)
            continue;
        Window::BaseMenu& target = getLabelSubmenu(entry.label, menu, folders);
        auto item = target.insertItem(entry.text, entry.action);
        if (!entry.marked)
            continue;
        item.setRadioCheck().setChecked(true);
        // The folder is marked too when it is an entry of this menu; a deeper folder is
        // not, and stays unmarked.
        if (&target != &menu)
            menu.radioCheckByPosition(menu.getSubMenuPosition(target), true);
    }
}

void MenuBuilder::buildPresetColorMenu(Window::BaseMenu& menu,
    const std::vector<const Effect::PresetColorDefine*>& defines,
    std::function<void(const Effect::PresetColorDefine*)> callback)
{
    std::vector<Entry> entries;
    // The defines are taken in the order given, without sorting, and none is marked.
    for (const Effect::PresetColorDefine* define : defines)
        entries.push_back({ define->getDisplayName(), getDefineLabel(*define), define->hide != 0, false,
            [callback, define] { callback(define); } });
    buildEntries(menu, entries);
}

void MenuBuilder::buildFontMenu(Window::BaseMenu& menu, const std::vector<const Media::FontDefine*>& fonts,
    std::function<void(const Media::FontDefine*)> callback, const std::wstring& current)
{
    std::vector<const Media::FontDefine*> sorted = fonts;
    // Sorts a copy of the pointers, leaving the caller's list alone. Fonts of equal order keep
    // their given sequence, and the sort must come before the entries are built because folders
    // appear at their first member.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Media::FontDefine* a, const Media::FontDefine* b) { return a->order < b->order; });
    std::vector<Entry> entries;
    // The mark goes by the font's name, not its label, so a current name that matches no font
    // leaves the menu without a bullet.
    for (const Media::FontDefine* font : sorted)
        entries.push_back({ font->name, getDefineLabel(*font), font->hide != 0, font->name == current,
            [callback, font] { callback(font); } });
    buildEntries(menu, entries);
}

namespace {

const wchar_t* const filterObjectName = L"フィルタオブジェクト";

// The definition creates its object (a filter inside a new filter object, or an alias
// file's objects) through the edit requests the program installed.
std::function<void()> createAction(Effect::EffectMenuDefine* define, int layer, int frame, bool asFilterObject)
{
    // Layer and frame are copied now, when the menu is built; the action runs later and uses the
    // place the menu was opened for.
    return [define, layer, frame, asFilterObject] { define->createObject(layer, frame, asFilterObject); };
}

// The definition puts its effect (or its alias file's effects) at the position.
std::function<void()> applyAction(Effect::EffectMenuDefine* define, const std::shared_ptr<Edit::Object>& object,
    const std::shared_ptr<Effect::EffectBase>& position)
{
    // The shared pointers keep the object and the position effect alive until the action is
    // dropped. The final false asks for an insertion, not a replacement.
    return [define, object, position] { define->applyToObject(object, position, false); };
}

bool isInput(const Effect::EffectBase& effect) { return effect.type == Effect::EffectBase::typeInput; }

} // namespace

void MenuBuilder::buildAddObjectMenu(
    Window::BaseMenu& menu, const EditTarget& target, int layer, int frame, uint8_t kind)
{
    // Without the filter-object effect a filter object cannot be made: offer none.
    const bool asFilterObject = kind == Effect::EffectService::listFilterObjects;
    // The effect made here is a probe and is dropped at once; what counts is whether one comes
    // back. The other kinds skip it.
    if (asFilterObject && !target.registry.createEffect(filterObjectName))
        return;
    std::vector<Entry> entries;
    for (Effect::EffectMenuDefine* define : target.registry.getEffectList(kind, 0, 0))
        entries.push_back({ define->getDisplayName(), getDefineLabel(*define), define->hide != 0, false,
            createAction(define, layer, frame, asFilterObject) });
    buildEntries(menu, entries);
}

void MenuBuilder::buildEffectMenu(Window::BaseMenu& menu, const EditTarget& target,
    const std::shared_ptr<Edit::Object>& object, uint8_t kind, uint8_t media,
    const std::shared_ptr<Effect::EffectBase>& position)
{
    // The input is the first effect; the output follows it.
    const Effect::EffectBase* current = nullptr;
    const auto& effects = object->effects;
    if (!effects.empty() && isInput(*effects[0])) {
        // With effects [input, output, filter], kind 1 compares the entries with effects[0] and
        // kind 2 with effects[1]. Filter lists, and objects that do not start with an input, leave
        // current null and nothing marked.
        if (kind == Effect::EffectBase::typeInput)
            current = effects[0].get();
        else if (kind == Effect::EffectBase::typeOutput && effects.size() > 1)
            current = effects[1].get();
    }
    std::vector<Entry> entries;
    // current is compared while the entries are built and is not captured, so a plain pointer is
    // enough.
    for (Effect::EffectMenuDefine* define : target.registry.getEffectList(kind, media, 0))
        entries.push_back({ define->getDisplayName(), getDefineLabel(*define), define->hide != 0,
            current && define->isDefineOf(*current), applyAction(define, object, position) });
    buildEntries(menu, entries);
}

void MenuBuilder::buildFilterMenu(Window::BaseMenu& menu, const EditTarget& target,
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& position)
{
    const auto& effects = object->effects;
    const bool filterObject = !effects.empty() && effects[0]->name == std::wstring(filterObjectName);
    // An object without effects asks for media 0 and counts as no filter object, which also keeps
    // effects[0] from being read.
    const uint8_t media = effects.empty() ? 0 : effects[0]->mediaType;
    buildEffectMenu(menu, target, object,
        filterObject ? Effect::EffectService::listFilterObjectFilters : Effect::EffectService::listFilters, media,
        position);
}

namespace {

// The switch loop: candidates already in menu order, those hidden or of another label
// left out, each a flat radio item ticked when it is the effect's own define.
void buildSwitchEntries(Window::BaseMenu& menu, const MenuBuilder::EditTarget& target,
    const std::vector<Effect::EffectMenuDefine*>& candidates, const std::shared_ptr<Edit::Object>& object,
    const std::shared_ptr<Effect::EffectBase>& effect, bool replace)
{
    // An effect no longer registered (a plug-in removed since the project was opened)
    // has no family to switch within: the menu stays empty.
    Effect::EffectDefine* own = nullptr;
    try {
        own = target.registry.findEffect(effect->name);
    } catch (const System::Exception& e) {
        System::Log::warn("Menu::MenuBuilder::buildSwitchEntries", L"%ls", System::toWide(e.what()).c_str());
        return;
    }
    // Labels are compared untranslated, so the family of alternatives does not change with the
    // language.
    const std::wstring label = own->label.get();
    // When replacing, the position names the effect to be swapped out. Otherwise it stays null and
    // applyToObject gets replace as false, which is how an input is set.
    const std::shared_ptr<Effect::EffectBase> position = replace ? effect : nullptr;
    for (Effect::EffectMenuDefine* define : candidates) {
        // The effect's own define gets no exception: if it is hidden it is not listed, and no item
        // is ticked.
        if (define->hide != 0 || define->label.get() != label)
            continue;
        auto action = [define, object, position, replace] { define->applyToObject(object, position, replace); };
        menu.insertItem(define->getDisplayName(), action).setRadioCheck().setChecked(define->isDefineOf(*effect));
    }
}

} // namespace

void MenuBuilder::buildFilterSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect)
{
    const auto& effects = object->effects;
    const bool filterObject = !effects.empty() && effects[0]->name == std::wstring(filterObjectName);
    // The object decides which filter list is used, but the media is that of the effect being
    // switched, not of the object's first effect as in buildFilterMenu.
    const auto candidates = target.registry.getEffectList(
        filterObject ? Effect::EffectService::listFilterObjectFilters : Effect::EffectService::listFilters,
        effect->mediaType, 0);
    buildSwitchEntries(menu, target, candidates, object, effect, true);
}

void MenuBuilder::buildInputSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect)
{
    const auto candidates = target.registry.getEffectList(Effect::EffectBase::typeInput, effect->mediaType, 0);
    // An input is set without a position and without replacing, unlike filters and controls.
    buildSwitchEntries(menu, target, candidates, object, effect, false);
}

void MenuBuilder::buildControlSwitchMenu(Window::BaseMenu& menu, const EditTarget& target,
    const std::shared_ptr<Edit::Object>& object, const std::shared_ptr<Effect::EffectBase>& effect)
{
    // The media rule admits nothing for media 5, so the controls are matched on it here.
    std::vector<Effect::EffectMenuDefine*> candidates;
    // Asks with media 0 and then narrows by exact equality: for an effect of media 5 just the
    // controls of media 5 stay, in the registry's order.
    for (Effect::EffectMenuDefine* define : target.registry.getEffectList(Effect::EffectBase::typeControl, 0, 0))
        if (define->getMediaType() == effect->mediaType)
            candidates.push_back(define);
    buildSwitchEntries(menu, target, candidates, object, effect, true);
}

std::vector<const Effect::MovementBase*> MenuBuilder::movementsFor(
    Effect::EffectService& registry, const Effect::EffectItemNumber& item)
{
    std::vector<const Effect::MovementBase*> movements;
    // The extras are added inside the callback, so they take their place in the menu order instead
    // of trailing behind the registry's movements.
    const auto defines = registry.getMovementList([&](std::vector<Effect::MovementDefine*>& list) {
        if (!item.extraMovements)
            return;
        std::vector<const Effect::MovementBase*> extra;
        item.extraMovements(extra);
        // An extra is a bare movement, while hide belongs to its define, so the define is looked
        // up by name. The hidden test below then covers extras as well.
        for (const Effect::MovementBase* movement : extra)
            list.push_back(registry.findMovement(movement->name));
    });
    for (Effect::MovementDefine* define : defines)
        if (define->hide == 0)
            movements.push_back(define->movement.get());
    return movements;
}

Effect::EffectMenuDefine::EditRequests MenuBuilder::editRequests(const EditTarget& target)
{
    // Copied out as pointers because the requests are called after this method has returned, when
    // the target passed in may be gone.
    Edit::EditService* edit = &target.edit;
    Edit::CommandDialogs* dialogs = target.dialogs;
    Effect::EffectMenuDefine::EditRequests requests;
    requests.createObject = [edit, dialogs](const std::wstring& name, int layer, int frame,
                                const std::function<void(Edit::Object & object)>& whenMade) {
        // Stays empty when the caller wants no notice. Otherwise it adapts the command's callback,
        // dropping the update section and skipping whenMade if no object was made.
        Edit::EditCommand::ObjectCallback made;
        if (whenMade)
            made = [whenMade](Edit::Object* object, Edit::UpdateSection&) {
                if (object)
                    whenMade(*object);
            };
        Edit::EditCommand(*edit, dialogs).createObject(name, layer, frame, made);
    };
    // Asked inside the edit that makes the object (a filter object's filter).
    requests.setEffect = [](Edit::Object& object, const std::wstring& name, int, int) {
        // Changes the object directly instead of through an EditCommand, so the filter belongs to
        // the edit already running. Layer and frame are not needed, as the object exists.
        Edit::EffectManager(object).setEffectByName(name, nullptr);
    };
    requests.applyEffect = [edit, dialogs](const std::shared_ptr<Edit::Object>& object, const std::wstring& name,
                               const std::shared_ptr<Effect::EffectBase>& position, bool replace) {
        Edit::EditCommand(*edit, dialogs).setEffect(object, name, position, replace);
    };
    requests.loadEffectAlias = [edit, dialogs](const std::shared_ptr<Edit::Object>& object, const std::wstring& path,
                                   const std::shared_ptr<Effect::EffectBase>& position, bool replace) {
        Edit::EditCommand(*edit, dialogs).loadEffectAlias(object, path, position, replace);
    };
    requests.loadObjectAlias = [edit, dialogs](const std::wstring& path, int layer, int frame) {
        Edit::EditCommand(*edit, dialogs).loadObjectAlias(path, layer, frame);
    };
    return requests;
}

MenuBuilder::ObjectMenuFiller MenuBuilder::addObjectMenuHook(const EditTarget& target)
{
    return [target](Window::BaseMenu& menu, int layer, int frame, int kind) {
        // The list kinds, such as 202, fit in a uint8_t, so the narrowing keeps their value.
        buildAddObjectMenu(menu, target, layer, frame, static_cast<uint8_t>(kind));
    };
}

MenuBuilder::EffectMenuFiller MenuBuilder::filterMenuHook(const EditTarget& target)
{
    return [target](Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>& object,
               const std::shared_ptr<Effect::EffectBase>& position) {
        // A null position is passed on, as it has a meaning of its own; a null object leaves the
        // menu empty.
        if (object)
            buildFilterMenu(menu, target, object, position);
    };
}

MenuBuilder::EffectMenuFiller MenuBuilder::switchMenuHook(const EditTarget& target)
{
    return [target](Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>& object,
               const std::shared_ptr<Effect::EffectBase>& effect) {
        // Both are needed: the effect's type picks the builder, and the object is what the chosen
        // define is applied to.
        if (!object || !effect)
            return;
        switch (effect->type) {
        case Effect::EffectBase::typeFilter:
            buildFilterSwitchMenu(menu, target, object, effect);
            break;
        case Effect::EffectBase::typeInput:
            buildInputSwitchMenu(menu, target, object, effect);
            break;
        case Effect::EffectBase::typeControl:
            buildControlSwitchMenu(menu, target, object, effect);
            break;
        // Other kinds, outputs among them, have no switch menu here and leave the menu empty.
        default:
            break;
        }
    };
}

MenuBuilder::EffectMenuFiller MenuBuilder::inputOutputMenuHook(const EditTarget& target, uint8_t kind)
{
    return [target, kind](Window::BaseMenu& menu, const std::shared_ptr<Edit::Object>& object,
               const std::shared_ptr<Effect::EffectBase>&) {
        // The emptiness test must come first, since the media is read from effects[0]. The
        // caller's position is ignored and null passed on, because an input or output is not
        // placed relative to another effect.
        if (object && !object->effects.empty())
            buildEffectMenu(menu, target, object, kind, object->effects[0]->mediaType, nullptr);
    };
}

MenuBuilder::MovementLister MenuBuilder::movementListHook(Effect::EffectService& registry)
{
    // The list is worked out anew on each call, so the registry must outlive the returned
    // function.
    return [&registry](const Effect::EffectItemNumber& item) { return movementsFor(registry, item); };
}

} // namespace Menu
