// Choice item and its shared choice list.
#include "effect/item/EffectItemSelect.h"

#include <stdexcept>

#include "effect/item/ItemText.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"

namespace Effect {

// Stores a choice as a number and saves it as the text that a shared list gives for that number.
// The list keeps two maps in step: choices leads from value to text for writing, index from text
// to value for reading, and both addItem and insert refresh the index after changing choices.
// Items reach the list through a raw pointer, while listHolder keeps it alive when the list is not
// owned elsewhere. Reading falls back on the current value or the smallest choice, so an unknown
// text raises no error.
std::shared_ptr<EffectItemSelect::SharedList> EffectItemSelect::SharedList::of(
    std::initializer_list<std::pair<int32_t, const wchar_t*>> choices)
{
    auto list = std::make_shared<SharedList>();
    for (const auto& [value, text] : choices)
        list->insert(value, text);
    return list;
}

void EffectItemSelect::SharedList::addItem(int32_t value, std::wstring text)
{
    if (texts.size() >= texts.max_size())
        throw std::length_error("list too long");
    texts.push_back(std::move(text));
    // choices holds a bare pointer into the string just stored. A std::list never moves its
    // elements, so earlier pointers stay valid as texts grows; a vector would leave them dangling.
    choices[value] = texts.back().c_str();
    updateIndex();
}

void EffectItemSelect::SharedList::insert(int32_t value, const wchar_t* text)
{
    choices.emplace(value, text);
    updateIndex();
}

int32_t EffectItemSelect::SharedList::findValue(const std::wstring& text) const
{
    auto found = index.find(text);
    if (found == index.end())
        throw std::out_of_range("the text is not one of the list's choices: " + System::toNarrow(text));
    return found->second;
}

bool EffectItemSelect::SharedList::contains(const std::wstring& text) const { return index.count(text) != 0; }

int32_t EffectItemSelect::SharedList::smallestValue(int32_t fallback) const
{
    // The map is ordered by value, so its first entry is the smallest.
    return choices.empty() ? fallback : choices.begin()->first;
}

void EffectItemSelect::SharedList::updateIndex()
{
    // Ascending order, first one kept: a repeated text keeps its smallest value.
    for (const auto& [value, text] : choices)
        index.emplace(text, value);
}

// The list is passed twice, as the pointer to read through and as the owner. It must not be moved
// into the second argument: arguments are evaluated in no fixed order, and get() could then see an
// empty pointer.
EffectItemSelect::EffectItemSelect(
    EffectItemList& items, std::wstring name, int32_t defaultValue, std::shared_ptr<SharedList> list)
    : EffectItemSelect(items, typeSelect, std::move(name), defaultValue, list.get(), list)
{
}

EffectItemSelect::EffectItemSelect(EffectItemList& items, uint8_t type, std::wstring name, int32_t defaultValue,
    SharedList* list, std::shared_ptr<SharedList> holder)
    : EffectItem(items, type, std::move(name))
    , list(list)
    , value(defaultValue)
    , listHolder(std::move(holder))
{
}

void EffectItemSelect::copyValue(const EffectItem& other)
{
    const auto& source = other.to<EffectItemSelect>();
    // Only the choice is taken over; list and listHolder stay, so value means the same choice only
    // if both items use the same list.
    value = source.value;
    unlistedText = source.unlistedText;
}

bool EffectItemSelect::equals(const EffectItem& other) const
{
    const auto& source = other.to<EffectItemSelect>();
    // unlistedText can be left over from an earlier value, so it counts only while value is not in
    // the list.
    return value == source.value && (isListed() || unlistedText == source.unlistedText);
}

bool EffectItemSelect::isListed() const { return list->choices.count(value) != 0; }

std::unique_ptr<EffectItem> EffectItemSelect::clone() const
{
    // The copy constructor is protected, which rules out make_unique. The copy shares the list
    // instead of duplicating it.
    return std::unique_ptr<EffectItem>(new EffectItemSelect(*this));
}

std::string EffectItemSelect::toString() const
{
    auto found = list->choices.find(value);
    if (found != list->choices.end())
        return System::toNarrow(found->second);
    if (!unlistedText.empty())
        return System::toNarrow(unlistedText);
    // Failing here would fail the whole save over one choice; the empty text reads back
    // as the item's default.
    System::Log::warn("Effect::EffectItemSelect::toString", "choice %d of [%s] is not in its list, written empty.",
        static_cast<int>(value), System::toNarrow(name).c_str());
    return {};
}

int32_t EffectItemSelect::listedOrSmallest(int32_t candidate) const
{
    // With choices 1, 2 and 5, candidate 2 stays 2 and candidate 7 becomes 1. For an empty list
    // the fallback is the current value, so nothing changes.
    return list->choices.count(candidate) ? candidate : list->smallestValue(value);
}

void EffectItemSelect::fromString(std::string_view text)
{
    auto found = list->index.find(System::toWide(text));
    if (found != list->index.end())
        value = listedOrSmallest(found->second);
}

void EffectItemSelect::fromLmoString(
    std::string_view text, const std::wstring& oldName, const wchar_t* effectName, bool isNumber)
{
    int32_t number = 0;
    // The length test comes first: "7" is tried as a value, while "100" goes to the text lookup
    // below.
    if (text.size() <= 2 && ItemText::tryParseDecimal(text, number)) {
        value = listedOrSmallest(number);
        return;
    }
    fromString(text);
}

std::optional<ItemControlKind> EffectItemSelect::controlKind() const { return ItemControlKind::Select; }

} // namespace Effect
