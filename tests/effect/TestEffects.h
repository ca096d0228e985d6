// Small effects built from value items, shared by the effect tests.
#pragma once

#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemColor.h"
#include "effect/item/EffectItemGroupLabel.h"
#include "effect/item/EffectItemInteger.h"
#include "effect/item/EffectItemString.h"
#include "effect/item/EffectItemText.h"

namespace TestEffects {

// Gives the effect tests three small effects: a filter with a mixed row of items, a filter with a
// single integer and an input with no items. Each item joins the items list of its effect as it is
// constructed, so the order of the member declarations is the order in that list. createInstance
// builds a new effect with the default values and copies nothing from the current one.
inline const wchar_t blurName[] = L"ぼかし";
inline const wchar_t glowName[] = L"発光";
inline const wchar_t emptyName[] = L"空";

// A filter with one item of each common kind, a folded-able group label and a noSave item.
class Blur : public Effect::EffectBase {
public:
    Blur()
        : EffectBase(blurName, typeFilter, mediaVideo, L"ぼかし")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Blur>(); }

    Effect::EffectItemInteger x { items, L"X", 0, -100, 100 };
    Effect::EffectItemGroupLabel group { items, L"Group" };
    Effect::EffectItemCheck check { items, L"check", false };
    Effect::EffectItemText text { items, L"text", L"" };
    Effect::EffectItemColor color { items, L"color", 255, 255, 255 };
    Effect::EffectItemString y { items, L"Y", L"y" };
    Effect::EffectItemInteger unnamed { items, L"", 0, 0, 1 };
};

// Its X has the same name, default and range as the X of Blur, so only the effect tells the two
// items apart.
class Glow : public Effect::EffectBase {
public:
    Glow()
        : EffectBase(glowName, typeFilter, mediaVideo, L"")
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Glow>(); }

    Effect::EffectItemInteger x { items, L"X", 0, -100, 100 };
};

class Empty : public Effect::EffectBase {
public:
    Empty()
        : EffectBase(emptyName, typeInput, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Empty>(); }
};

} // namespace TestEffects
