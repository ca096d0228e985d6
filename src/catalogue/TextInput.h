// The text input: draws a text with a font, colours, decoration and alignment.
#pragma once

#include <memory>
#include <optional>

#include "catalogue/NotifyingItem.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemCheckButton.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemFontSelect.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemSelectButton.h"
#include "effect/item/EffectItemText.h"

namespace Effect {

// The definition: display name, catalogue values and the items in file order.
class TextInput : public EffectBase {
public:
    TextInput();
    std::shared_ptr<EffectBase> createInstance() override;

    EffectItemNumber size { items, L"サイズ", 40, 1, 1000, 0.01 };
    EffectItemNumber letterSpacing { items, L"字間", 0, -500, 500, 0.01 };
    EffectItemNumber lineSpacing { items, L"行間", 0, -500, 500, 0.01 };
    Notifying<EffectItemNumber> displaySpeed { items, L"表示速度", 0, 0, 100, 0.01 };
    // The family of the setting "DefaultFamily", else the first family.
    EffectItemFontSelect font { items, L"フォント", std::nullopt };
    EffectItemColor color { items, L"文字色", 0xff, 0xff, 0xff };
    EffectItemColor shadowColor { items, L"影・縁色", 0x00, 0x00, 0x00 };
    // These four share one row of the setting pane.
    EffectItemSelectButton decoration { items, L"文字装飾", 0, decorationList(), 0.0f, 0.4f };
    EffectItemSelectButton alignment { items, L"文字揃え", 0, alignmentList(), 0.4f, 0.8f };
    EffectItemCheckButton bold { items, L"B", false, 0.8f, 0.9f };
    EffectItemCheckButton italic { items, L"I", false, 0.9f, 1.0f };
    Notifying<EffectItemText> text { items, L"テキスト", L"" };
    Notifying<EffectItemCheck> separateObjects { items, L"文字毎に個別オブジェクト", false };
    EffectItemCheck autoScroll { items, L"自動スクロール", false };
    EffectItemCheck onMovePath { items, L"移動座標上に表示", false };
    Notifying<EffectItemCheck> fitLength { items, L"オブジェクトの長さを自動調節", false };

private:
    static std::shared_ptr<EffectItemSelect::SharedList> decorationList();
    static std::shared_ptr<EffectItemSelect::SharedList> alignmentList();
};

} // namespace Effect
