// A file path with the file-type filter of its file dialog; the path is kept expanded.
#pragma once

#include "effect/item/EffectItem.h"

namespace Effect {

class EffectItemFile : public EffectItem {
public:
    // fileFilter is not owned (the input service's list, or the script file filter).
    EffectItemFile(EffectItemList& items, std::wstring name, const wchar_t* fileFilter, std::wstring path = {});

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    std::string toString() const override;
    void fromString(std::string_view text) override;
    const wchar_t* getFilePath() const override;
    void setFilePath(const std::wstring& path) override;

    const wchar_t* fileFilter;
    std::wstring path;

protected:
    EffectItemFile(const EffectItemFile&) = default;
    std::optional<ItemControlKind> controlKind() const override;
};

} // namespace Effect
