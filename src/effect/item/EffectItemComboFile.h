// A built-in figure chosen from a list, or a figure file; the base of the figure select.
#pragma once

#include <cstdint>

#include "effect/item/EffectItemSelect.h"

namespace Effect {

class EffectItemComboFile : public EffectItem {
public:
    // The number of a figure this machine's list lacks (a figure file of another machine's
    // figure folder): never a key of the list, and not negative, which means the file.
    static constexpr int32_t unlistedFigure = INT32_MAX;

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    // The figure's name, or the path while a file is chosen.
    std::string toString() const override;
    // A figure name selects the figure; otherwise a text with a "." becomes the file, and
    // any other text is kept as the name of a figure this machine lacks.
    void fromString(std::string_view text) override;
    // The older format wrote figure numbers of at most two digits.
    void fromLmoString(
        std::string_view value, const std::wstring& oldName, const wchar_t* effectName, bool isNumber) override;
    const wchar_t* getFilePath() const override;
    // An empty path is ignored, so a figure stays chosen.
    void setFilePath(const std::wstring& path) override;

    const EffectItemSelect::SharedList* list; // the figure names, not owned
    int32_t figureIndex; // -1 while a file is chosen
    std::wstring path;
    // The name of a figure the list lacks, kept so that saving writes it back for a machine
    // that has it. Only meaningful while figureIndex is unlistedFigure.
    std::wstring unlistedName;

    // Whether a figure of the list or a file is chosen (false for a figure kept by name).
    bool isDrawable() const;

protected:
    // No figure name: figure 1.
    EffectItemComboFile(EffectItemList& items, uint8_t type, std::wstring name,
        const EffectItemSelect::SharedList* list, const std::wstring* figureName);
    EffectItemComboFile(const EffectItemComboFile&) = default;
    void selectFigure(int32_t index);
};

} // namespace Effect
