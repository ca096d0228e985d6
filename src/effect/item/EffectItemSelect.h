// A choice from a list; the list is shared by all instances of one definition.
#pragma once

#include <initializer_list>
#include <list>
#include <map>
#include <unordered_map>
#include <utility>

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemSelect : public EffectItem {
public:
    class SharedList {
    public:
        // A list of fixed texts (static, not owned), each with its value, in one call.
        static std::shared_ptr<SharedList> of(std::initializer_list<std::pair<int32_t, const wchar_t*>> choices);

        // Maps value to a text that the list keeps itself.
        void addItem(int32_t value, std::wstring text);
        // Maps value to a text owned elsewhere (a static text), unless value is mapped already.
        void insert(int32_t value, const wchar_t* text);
        // Throws std::out_of_range for a text not in the list.
        int32_t findValue(const std::wstring& text) const;
        bool contains(const std::wstring& text) const;
        // The smallest value, or fallback for an empty list.
        int32_t smallestValue(int32_t fallback) const;

        std::map<int32_t, const wchar_t*> choices;
        // Text to value; a text that occurs more than once keeps its smallest value.
        std::unordered_map<std::wstring, int32_t> index;
        std::list<std::wstring> texts;

    private:
        void updateIndex();
    };

    EffectItemSelect(EffectItemList& items, std::wstring name, int32_t defaultValue, std::shared_ptr<SharedList> list);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // The text of value; for a value missing from the list, unlistedText, or else the
    // empty text (which reads back as the item's default) with a WARN line.
    std::string toString() const override;
    // A text the list does not hold leaves the value unchanged.
    void fromString(std::string_view text) override;
    // The older format stored choice positions as numbers of at most two digits.
    void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber) override;

    SharedList* list;
    int32_t value;
    std::shared_ptr<SharedList> listHolder; // empty for the process-wide font list
    // A choice read from a file that this machine's list lacks (a font that is not
    // installed here), kept so that saving writes it back for a machine that has it.
    // Only meaningful while value is not one of the list's choices.
    std::wstring unlistedText;

protected:
    EffectItemSelect(EffectItemList& items, uint8_t type, std::wstring name, int32_t defaultValue, SharedList* list,
        std::shared_ptr<SharedList> holder);
    EffectItemSelect(const EffectItemSelect&) = default;
    std::optional<ItemControlKind> controlKind() const override;
    // value, or the smallest value of the list when value is not one of its choices.
    int32_t listedOrSmallest(int32_t value) const;
    bool isListed() const;
};

} // namespace Effect
