// Shared pieces of the edit tests: two small effects, a section host that owns a project,
// an installation of the effect operations the data model asks for, and a text dump of a
// scene that two states can be compared with.
#pragma once

#include <initializer_list>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "edit/EditLock.h"
#include "edit/EffectOperations.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Project.h"
#include "edit/Scene.h"
#include "edit/SectionHost.h"
#include "edit/SettingPaneRefresh.h"
#include "edit/UndoService.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/item/EffectItemText.h"
#include "effect/movement/MovementList.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"

namespace EditTest {

inline const wchar_t inputName[] = L"テスト入力";
inline const wchar_t controlName[] = L"グループ制御";

// A new group that the objects join.
inline std::shared_ptr<Edit::Group> joinNewGroup(std::initializer_list<std::shared_ptr<Edit::Object>> objects)
{
    auto group = std::make_shared<Edit::Group>();
    for (const auto& object : objects)
        object->joinGroup(group);
    return group;
}

inline const Effect::MovementBase* linearMove()
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == L"直線移動")
            return movement.get();
    return nullptr;
}

// An input with a number item that keeps one value per section point, and a text.
class TestInput : public Effect::EffectBase {
public:
    TestInput()
        : EffectBase(inputName, typeInput, mediaVideo)
    {
        x.setFixedMovement(linearMove());
        x.resizeValues(2);
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TestInput>(); }

    Effect::EffectItemNumber x { items, L"X", 0.0, -10000.0, 10000.0, 1.0 };
    Effect::EffectItemText text { items, L"text", L"" };
};

// A control acting on the layers below, with its layer range.
class TestControl : public Effect::EffectBase {
public:
    TestControl()
        : EffectBase(controlName, typeControl, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TestControl>(); }
    Effect::EffectItemLayerRange& getLayerRange() override { return range; }

    Effect::EffectItemLayerRange range { items, L"対象レイヤー数", 0, 0, 1000 };
};

// What the effect manager provides, built from the two effects above: enough for the
// data model's copies, splits and object creation in these tests.
inline void installOperations()
{
    Edit::EffectOperations operations;
    operations.setEffectByName = [](Edit::Object& object, const std::wstring& name) {
        std::shared_ptr<Effect::EffectBase> effect;
        if (name == inputName)
            effect = std::make_shared<TestInput>();
        else if (name == controlName)
            effect = std::make_shared<TestControl>();
        else
            throw System::Exception("EditTest::setEffectByName", "not found effect.");
        object.hasLayerRange = name == controlName ? 1 : 0;
        object.effects.push_back(effect);
        for (auto* item : object.numberItems())
            item->resizeValues(static_cast<int>(object.middlePoints.size()) + 2);
        return static_cast<int>(object.effects.size()) - 1;
    };
    operations.cloneEffects = [](const Edit::Object& from, Edit::Object& to) {
        to.effects.clear();
        for (const auto& effect : from.effects) {
            auto copy = effect->createInstance();
            copy->setItemData(*effect);
            copy->disable = effect->disable;
            copy->displayHide = effect->displayHide;
            to.effects.push_back(copy);
        }
        to.hasLayerRange = from.hasLayerRange;
    };
    operations.captureItemValues = [](const Edit::Scene&, const Edit::Object& object, int frame, bool) {
        Edit::Object::PointOverrides values;
        for (auto* item : object.numberItems())
            values[item] = { item->valueAt(object.sectionIndexAtFrame(frame)) + 0.5, -1 };
        return values;
    };
    Edit::EffectOperations::install(std::move(operations));
}

// Setting panes that count their refreshes; one refresh may be made to throw.
class CountingPanes : public Edit::SettingPaneRefresh {
public:
    void resetSection() override { ++calls["resetSection"]; }
    void resetSetting() override { ++calls["resetSetting"]; }
    void updateSetting() override { ++calls["updateSetting"]; }
    void updateTimeSetting(const std::shared_ptr<Edit::Object>&) override
    {
        ++calls["updateTimeSetting"];
        if (throwOnTime)
            throw System::Exception("EditTest::CountingPanes", "pane failed.");
    }
    void updateColorSetting() override { ++calls["updateColorSetting"]; }
    void updateTextSetting() override { ++calls["updateTextSetting"]; }

    std::map<std::string, int> calls;
    bool throwOnTime = false;
};

// Owns what the edit service will own: the project, its lock, the current scene and the
// undo service (without a settings store).
class Host : public Edit::SectionHost {
public:
    Host()
        : undo(nullptr)
    {
        installOperations();
        setCurrentScene(project.getOrCreateScene(0, Edit::SceneDefaults {}));
    }

    Edit::EditLock& editLock() override { return lock; }
    std::shared_ptr<Edit::Scene> currentScene() override { return current; }
    Undo::UndoService* undoService() override { return &undo; }
    void stopPlayback() override { ++playbackStops; }
    Edit::SettingPaneRefresh* settingPanes() override { return &panes; }

    void setCurrentScene(const std::shared_ptr<Edit::Scene>& scene)
    {
        current = scene;
        undo.setScene(scene);
    }
    Edit::Scene& scene() { return *current; }

    Edit::EditLock lock;
    Edit::Project project;
    std::shared_ptr<Edit::Scene> current;
    Undo::UndoService undo;
    CountingPanes panes;
    int playbackStops = 0;
};

// Every object-visible part of a scene as text: the slots up to the last used layer (and
// any slot with non-default settings) with their layer records, objects with frames,
// sections, flags, name, group and effects (each thing by identity, numbered in order of
// first sight across every dump of one Dumper) and their item values; focus and selection.
class Dumper {
public:
    std::string operator()(const Edit::Scene& scene)
    {
        std::ostringstream out;
        out << "last=" << scene.lastLayer << "," << scene.lastFrame << "\n";
        for (int i = 0; i < scene.layerCount(); ++i) {
            const auto& slot = scene.getLayerSlot(i);
            const auto& l = *slot.layer;
            if (i > scene.lastLayer && l.isDefault() && slot.objects.empty())
                continue;
            out << "slot " << i << " layer#" << id(&l) << " idx=" << l.layerIndex << " x=" << l.x << " y=" << l.y
                << " vol=" << l.volume << " bal=" << l.balance << " hide=" << int(l.hide) << " lock=" << int(l.lock)
                << " name=" << System::toNarrow(l.name) << "\n";
            for (const auto& r : slot.controlRanges)
                out << "  range " << r.start << "-" << r.end << " reach=" << r.reach << "\n";
            for (const auto& o : slot.objects) {
                out << "  obj#" << id(o.get()) << " L" << o->layer << " " << o->start << "-" << o->end << " [";
                for (int m : o->middlePoints)
                    out << m << " ";
                out << "] clip=" << int(o->clipping) << " cam=" << int(o->camera)
                    << " name=" << System::toNarrow(o->name) << " group#" << id(o->group.get())
                    << " ranged=" << int(o->hasLayerRange) << "\n";
                for (const auto& e : o->effects) {
                    out << "    effect#" << id(e.get()) << " dis=" << int(e->disable)
                        << " lock=" << int(e->displayLock);
                    for (const auto* item : e->items)
                        out << " " << System::toNarrow(item->name) << "=" << item->toString();
                    out << "\n";
                }
            }
        }
        out << "focus#" << id(scene.focusObject.get()) << " selection:";
        for (const auto& o : scene.selection.objects)
            out << " #" << id(o.get());
        out << "\n";
        return out.str();
    }

private:
    int id(const void* p)
    {
        if (!p)
            return 0;
        return ids_.try_emplace(p, static_cast<int>(ids_.size()) + 1).first->second;
    }
    std::map<const void*, int> ids_;
};

} // namespace EditTest
