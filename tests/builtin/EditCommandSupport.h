// The edit service with the real registry, effect manager and built-in effects, the
// answers of the command dialogs, and the helpers the edit-command tests share: a
// compact picture of where the live objects lie and the project as its file bytes.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "builtin/common/BuiltinEffects.h"
#include "catalogue/EffectService.h"
#include "catalogue/MovieLoad.h"
#include "edit/CommandDialogs.h"
#include "edit/EditCommand.h"
#include "edit/EditEvent.h"
#include "edit/EditService.h"
#include "edit/EditServiceUi.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/ProjectFile.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemLayerRange.h"
#include "effect/output/MovieOutput.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "support/TempFolder.h"

namespace EditCommandTest {

// The movie input with a decoder that found two audio tracks (no movie decoder runs in
// the tests); it remembers the tracks it was told to play.
class TwoTrackMovie : public Effect::MovieLoad {
public:
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<TwoTrackMovie>(); }
    // Query 0 is answered with 1 and any other query with 2. The rows that separate a movie's
    // audio depend on this: they expect two audio objects on two layers.
    int getAudioTrackInfo(int query) override { return query == 0 ? 1 : 2; }
    bool onEvent(Effect::EffectEvent& event) override
    {
        // The code is tested before the cast, so number is read only from an event that carries
        // the audioTrack code.
        if (event.code == Edit::EditEvent::audioTrack)
            tracks().push_back(static_cast<Edit::EditEvent&>(event).number);
        return false;
    }
    // Static because the registry's factory makes the instances and a test has no handle on them.
    // They all append to this one list in the order the events come, so Fixture::reset() has to
    // clear it between rows.
    static std::vector<int>& tracks()
    {
        static std::vector<int> received;
        return received;
    }
};

// Answers the command dialogs from its fields and records what they were opened with. An answer
// left unset counts as a cancelled dialog: the optionals start empty, and askAlias returns false
// once its names run out. Fixture::reset() assigns a new Dialogs, so a row must set its answers
// after the reset.
class Dialogs : public Edit::CommandDialogs {
public:
    std::optional<int32_t> askFrameLength(const std::wstring& title, const Edit::Scene&, int32_t initial) override
    {
        titles.push_back(title);
        initialFrames.push_back(initial);
        return frames;
    }
    std::optional<std::wstring> inputString(const std::wstring& title, const std::wstring&) override
    {
        titles.push_back(title);
        return text;
    }
    std::optional<std::vector<double>> askMovementSettings(
        const std::wstring& title, const std::vector<std::wstring>& labels, const std::vector<double>& values) override
    {
        titles.push_back(title);
        movementLabels = labels;
        movementValues = values;
        return movementAnswer;
    }
    bool askAlias(const std::wstring& subtitle, std::wstring& name, std::wstring& label) override
    {
        titles.push_back(subtitle);
        // The name is passed in and out: the proposed one is recorded here, before the answer
        // below overwrites it.
        shownAliasNames.push_back(name);
        if (aliasAnswers.empty())
            return false;
        name = aliasAnswers.front();
        aliasAnswers.erase(aliasAnswers.begin());
        label = L"label";
        return true;
    }
    bool isCtrlKeyDown() const override { return ctrl; }

    std::optional<int32_t> frames;
    std::optional<std::wstring> text;
    std::optional<std::vector<double>> movementAnswer;
    std::vector<std::wstring> movementLabels;
    std::vector<double> movementValues;
    std::vector<std::wstring> aliasAnswers; // the names entered at each showing
    std::vector<std::wstring> shownAliasNames;
    bool ctrl = false;
    std::vector<std::wstring> titles;
    std::vector<int32_t> initialFrames;
};

// Records the errors the edit service shows or posts; every question is answered Cancel.
class RecordingErrors : public Edit::EditServiceUi {
public:
    Answer askYesNoCancel(const std::wstring&) override { return Answer::cancel; }
    bool askOkCancel(const std::wstring&, bool) override { return false; }
    std::optional<std::wstring> chooseSaveFile(FileKind, const std::wstring&) override { return std::nullopt; }
    std::optional<std::wstring> chooseOpenFile(FileKind) override { return std::nullopt; }
    std::optional<std::wstring> inputText(const std::wstring&, const std::wstring&) override { return std::nullopt; }
    bool editScene(const std::wstring&, Edit::SceneSettings& values) override
    {
        shownScenes.push_back(values);
        return acceptScene;
    }
    void showError(const std::wstring& text) override { errors.push_back(text); }
    void postError(const std::wstring& text) override { errors.push_back(text); }
    void setStatusText(const std::wstring&) override { }
    void showTooltip(const std::wstring&) override { }
    std::vector<std::wstring> errors;
    bool acceptScene = false;
    std::vector<Edit::SceneSettings> shownScenes;
};

// Builds the effect registry once per test and lets reset() make a new service, undo service and
// dialog answers as often as needed. Because reset() replaces the service, a Scene reference or an
// EditCommand taken before it must not be used afterwards.
class Fixture : public ::testing::Test {
public:
    void SetUp() override
    {
        auto classes = Effect::BuiltinEffects::classes();
        classes[L"動画ファイル"] = [] { return std::make_shared<TwoTrackMovie>(); };
        classes[L"映像再生"] = [] { return std::make_shared<Effect::MovieOutput>(); };
        effects.emplace(std::move(classes));
        reset();
    }
    void TearDown() override { service.reset(); }

    // A fresh service with an empty root scene and an empty clipboard.
    void reset()
    {
        // The old service is dropped first: it was given a raw pointer to the undo service that
        // the next line destroys.
        service.reset();
        undo = std::make_unique<Undo::UndoService>(nullptr);
        // Assigned in place, so the address handed to EditCommand stays the same while the answers
        // and records of the previous row are gone.
        dialogs = Dialogs {};
        TwoTrackMovie::tracks().clear();
        service = std::make_unique<Edit::EditService>(nullptr, undo.get(), nullptr,
            Edit::EditService::Folders {
                System::toWide(folder.file("appdata")), System::toWide(folder.file("backup")) });
    }

    Edit::EditCommand command() { return Edit::EditCommand(*service, &dialogs); }
    Edit::Scene& scene() { return *service->currentScene(); }

    // An object made outside any undo step, as a loaded project holds it.
    std::shared_ptr<Edit::Object> add(int32_t layer, int32_t start, int32_t end, const wchar_t* name = L"図形")
    {
        // The section stays open until the return value has been made, so the creation lies wholly
        // inside it. No undo step results, which lets a test add objects in its setup and still
        // expect canUndo() to be false.
        Edit::UpdateSection section(*service);
        section.updateLayer = true;
        return scene().createObject(name, layer, start, end);
    }
    // Adds the filters to the object by name, in one update outside any undo step.
    void addFilters(Edit::Object& object, std::initializer_list<const wchar_t*> filters)
    {
        Edit::UpdateSection section(*service);
        for (const wchar_t* name : filters)
            Edit::EffectManager(object).setEffectByName(name);
    }
    std::shared_ptr<Edit::Object> at(int32_t layer, int32_t frame)
    {
        return scene().getLayerSlot(layer).findObjectAtFrame(frame);
    }
    void select(const std::vector<std::shared_ptr<Edit::Object>>& objects)
    {
        for (const auto& object : objects)
            service->selectObject(object, false);
    }
    // The selection afresh: every live object of the scene.
    void selectEveryObject()
    {
        service->clearSelection(false);
        for (int32_t layer = 0; layer < scene().layerCount(); ++layer)
            for (const auto& object : scene().getLayerSlot(layer).objects)
                if (object->layer >= 0)
                    service->selectObject(object, false);
    }

    // "layer:start-end" of every live object, by layer and start.
    std::string layout()
    {
        std::ostringstream out;
        for (int32_t layer = 0; layer < scene().layerCount(); ++layer) {
            // A copy is sorted, so the scene's own list keeps its order. tellp() is 0 until
            // something is written, which puts the space only between entries: three() gives
            // "0:0-29 0:40-59 1:0-9", both ends inclusive.
            auto objects = scene().getLayerSlot(layer).objects;
            std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) { return a->start < b->start; });
            for (const auto& o : objects)
                if (o->layer >= 0)
                    out << (out.tellp() > 0 ? " " : "") << layer << ':' << o->start << '-' << o->end;
        }
        return out.str();
    }
    static std::string spans(const Edit::ObjectList& list)
    {
        std::ostringstream out;
        for (const auto& o : list.objects)
            out << (out.tellp() > 0 ? " " : "") << o->layer << ':' << o->start << '-' << o->end;
        return out.str();
    }

    // The project as a project file would hold it. The cursor and the focus object are
    // view state that undo leaves where they are, so they are left out when asked.
    std::string serialise(bool withoutView = false)
    {
        const std::string file = folder.file("state.vtp2");
        Edit::ProjectFile::saveProjectFile(service->project, System::toWide(file));
        std::istringstream in(TestSupport::readFile(file));
        std::string text;
        // rfind with position 0 can match only at the start of the line, so it works as a prefix
        // test, and a line that merely contains focus= further in is kept.
        for (std::string line; std::getline(in, line);)
            if (!withoutView || (line.rfind("cursor.frame=", 0) != 0 && line.rfind("focus=", 0) != 0))
                text += line + '\n';
        return text;
    }

    // One row of a command test: setup prepares the fresh fixture, run issues the command, and
    // check looks at the edited scene before it is undone. The lambdas hand objects to one another
    // through the fixture's a, b and c.
    struct Row {
        const char* name;
        std::function<void(Fixture&)> setup;
        std::function<void(Fixture&, Edit::EditCommand&)> run;
        std::function<void(Fixture&)> check;
        // Set for a command that moves the cursor or changes the focus object. Undo leaves these
        // as they are, so a comparison that included them would fail after the undo.
        bool viewMoves = false;
    };

    // Runs each row on a fresh service and makes exactly one undo and one redo, so a command that
    // spreads its work over two undo steps fails here. An ASSERT that fails directly in this
    // function ends the whole table, while one inside a row's lambda leaves only that lambda.
    void runRows(const std::vector<Row>& rows)
    {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            reset();
            row.setup(*this);
            const std::string before = serialise(row.viewMoves);
            auto edit = command();
            row.run(*this, edit);
            // The streamed part is evaluated only when the assertion fails, so front() is not
            // called on an empty list.
            ASSERT_TRUE(effects->errors.empty()) << System::toNarrow(effects->errors.front());
            row.check(*this);
            const std::string after = serialise(row.viewMoves);
            // Without this, a command that did nothing would pass the undo and redo comparisons
            // below.
            ASSERT_NE(after, before);
            ASSERT_TRUE(undo->canUndo());
            undo->undo(*service);
            expectSame(serialise(row.viewMoves), before, "after undo");
            undo->redo(*service);
            expectSame(serialise(row.viewMoves), after, "after redo");
        }
    }

    // Byte equality, reported as the first lines that differ.
    static void expectSame(const std::string& actual, const std::string& expected, const char* when)
    {
        if (actual == expected)
            return;
        std::istringstream a(actual);
        std::istringstream e(expected);
        std::string report;
        std::string la;
        std::string le;
        for (int n = 1, shown = 0; shown < 6 && (std::getline(a, la) || std::getline(e, le)); ++n) {
            if (!e.eof())
                std::getline(e, le);
            if (la != le) {
                report += "line " + std::to_string(n) + ": got [" + la + "] want [" + le + "]\n";
                ++shown;
            }
            la.clear();
            le.clear();
        }
        ADD_FAILURE() << when << ": the project differs\n" << report;
    }

    double number(const std::shared_ptr<Edit::Object>& object, size_t effect, const wchar_t* item, int point = 0)
    {
        // An effect index the object does not have makes at() throw, while an unknown item name
        // adds a failure and yields 0.
        for (auto* entry : object->effects.at(effect)->items)
            if (entry->name == item)
                return entry->to<Effect::EffectItemNumber>().valueAt(point);
        ADD_FAILURE() << "no item " << System::toNarrow(item);
        return 0;
    }

    // A(0, 0-29), B(0, 40-59), C(1, 0-9).
    void three()
    {
        a = add(0, 0, 29);
        b = add(0, 40, 59);
        c = add(1, 0, 9);
    }

    // Kept in the fixture so that run and check can reach what setup made. reset() does not clear
    // them, so a row that uses one has to assign it first.
    std::shared_ptr<Edit::Object> a;
    std::shared_ptr<Edit::Object> b;
    std::shared_ptr<Edit::Object> c;
    TestSupport::TempDataFolders folders;
    TestSupport::TempFolder folder;
    std::optional<BuiltinTest::RegistrySetting> effects;
    std::unique_ptr<Undo::UndoService> undo;
    std::unique_ptr<Edit::EditService> service;
    Dialogs dialogs;
};

} // namespace EditCommandTest
