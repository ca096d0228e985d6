// The base of every parameter item of an effect: name, type code, flags, and the
// operations through which files, scripts, presets, undo records and panes handle values.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "effect/item/ItemControlFactory.h"

namespace Effect {

class EffectBase;
class EffectItem;

// An effect's items in display and file order; the items are members of the effect.
using EffectItemList = std::vector<EffectItem*>;

class EffectItem {
public:
    // Type codes: readers test them to pick a class without a dynamic cast.
    static constexpr uint8_t typeInteger = 0;
    static constexpr uint8_t typeNumber = 1;
    static constexpr uint8_t typeCheck = 2;
    static constexpr uint8_t typeCheckButton = 3;
    static constexpr uint8_t typeText = 4;
    static constexpr uint8_t typeString = 5;
    static constexpr uint8_t typeFile = 6;
    static constexpr uint8_t typeColor = 7;
    static constexpr uint8_t typeSelect = 8;
    static constexpr uint8_t typeSelectButton = 9;
    static constexpr uint8_t typePlayPosition = 10;
    static constexpr uint8_t typeScene = 11;
    static constexpr uint8_t typeLayerRange = 12;
    static constexpr uint8_t typeFigureSelect = 13;
    static constexpr uint8_t typeColorOptional = 14;
    static constexpr uint8_t typeMaskSelect = 15;
    static constexpr uint8_t typeFontSelect = 16;
    static constexpr uint8_t typeScriptFigure = 17;
    static constexpr uint8_t typeYUV = 18;
    static constexpr uint8_t typeData = 19;
    static constexpr uint8_t typeMediaFile = 20;
    static constexpr uint8_t typeScriptValue = 100;
    static constexpr uint8_t typeScriptTable = 101;
    static constexpr uint8_t typeCheckInteger = 102;
    static constexpr uint8_t typeHiddenInteger = 200;
    static constexpr uint8_t typeNumberGroup = 201;
    static constexpr uint8_t typeButton = 202;
    static constexpr uint8_t typeGroupLabel = 203;

    // Appends the new item to its owner's list: construct items as members of the
    // effect, in the order in which they are to appear.
    EffectItem(EffectItemList& items, uint8_t type, std::wstring name);
    virtual ~EffectItem() = default;
    EffectItem& operator=(const EffectItem&) = delete;

    // Copies the value (and the settings that define it) from an item of the same class.
    virtual void copyValue(const EffectItem& other) = 0;
    virtual bool equals(const EffectItem& other) const = 0;
    // A free-standing copy, flags and name included.
    virtual std::unique_ptr<EffectItem> clone() const = 0;
    // The value as UTF-8 text for files and the clipboard, and back.
    virtual std::string toString() const = 0;
    virtual void fromString(std::string_view text) = 0;
    // A value that a script passed as a number.
    virtual void fromNumberString(std::string_view text);
    // A value of the older object-exchange format, or of a script that used an older name.
    virtual void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber);
    // The control that edits this item in the setting pane, of the item's controlKind;
    // empty when it shows none.
    std::shared_ptr<ItemControl> createControl(ItemControlParent& parent, const std::shared_ptr<EffectBase>& effect);
    // File-bearing items (codes 6, 13, 15, 20): the current path, or null.
    virtual const wchar_t* getFilePath() const;
    virtual void setFilePath(const std::wstring& path);

    // True for the codes whose path a dropped file may replace.
    bool acceptsFilePath() const;

    // Checked down-cast: the caller has tested `type` already, so a class that does not
    // match it is a fault and throws "invalid effect item type.".
    template <class T> T& to()
    {
        if (auto* item = dynamic_cast<T*>(this))
            return *item;
        throwInvalidType();
    }
    template <class T> const T& to() const
    {
        if (auto* item = dynamic_cast<const T*>(this))
            return *item;
        throwInvalidType();
    }

    const uint8_t type;
    const std::wstring name;
    uint8_t notifyChange = 0;
    uint8_t noSave = 0;
    uint8_t hidden = 0;
    // Whether the setting pane lets the user edit the item. The effect's updateItemState
    // clears it where the item means nothing for the current choices; the value is kept
    // and saved all the same.
    uint8_t enabled = 1;

protected:
    // For clone: copies type, name and flags, and joins no list.
    EffectItem(const EffectItem& other) = default;
    // The kind of control the setting pane shows for the item; none (the default) shows none.
    virtual std::optional<ItemControlKind> controlKind() const;

private:
    [[noreturn]] static void throwInvalidType();
};

} // namespace Effect
