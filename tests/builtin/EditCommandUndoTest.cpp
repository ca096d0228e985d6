// Every edit command on a project of real effects: the project after the command is as
// the command promises; undo brings back the file bytes exactly; redo gives the edited
// bytes again.
#include <functional>

#include "EditCommandSupport.h"
#include "edit/Group.h"
#include "edit/Layer.h"
#include "effect/item/EffectItemNumber.h"

namespace {

using Edit::EditCommand;
using EditCommandTest::Fixture;

class EditCommandUndoTest : public Fixture {
public:
    struct Row {
        const char* name;
        std::function<void(EditCommandUndoTest&)> setup;
        std::function<void(EditCommandUndoTest&, EditCommand&)> run;
        std::function<void(EditCommandUndoTest&)> check;
        bool viewMoves = false;
    };

    void runRows(const std::vector<Row>& rows)
    {
        for (const auto& row : rows) {
            SCOPED_TRACE(row.name);
            reset();
            row.setup(*this);
            const std::string before = serialise(row.viewMoves);
            auto edit = command();
            row.run(*this, edit);
            ASSERT_TRUE(errors.empty()) << System::toNarrow(errors.front());
            row.check(*this);
            const std::string after = serialise(row.viewMoves);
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

    std::shared_ptr<Edit::Object> a;
    std::shared_ptr<Edit::Object> b;
    std::shared_ptr<Edit::Object> c;
};

TEST_F(EditCommandUndoTest, ObjectCommands)
{
    runRows({
        { "delete the selected objects",
            [](auto& t) {
                t.three();
                t.select({ t.a, t.c });
            },
            [](auto&, EditCommand& e) { e.deleteObject(); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:40-59");
                EXPECT_TRUE(t.scene().selection.objects.empty());
            } },
        { "delete the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.b;
            },
            [](auto&, EditCommand& e) { e.deleteObject(); }, [](auto& t) { EXPECT_EQ(t.layout(), "0:0-29 1:0-9"); },
            true },
        { "split at the last frame",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.splitObject(29); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:0-28 0:29-29 0:40-59 1:0-9");
                EXPECT_EQ(t.scene().focusObject, t.at(0, 29));
            },
            true },
        { "split three grouped objects",
            [](auto& t) {
                auto group = std::make_shared<Edit::Group>();
                for (auto [layer, start, end] : { std::tuple { 0, 0, 29 }, { 1, 10, 39 }, { 2, 5, 49 } }) {
                    auto o = t.add(layer, start, end);
                    o->joinGroup(group);
                    t.select({ o });
                }
            },
            [](auto&, EditCommand& e) { e.splitObject(20); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:0-19 0:20-29 1:10-19 1:20-39 2:5-19 2:20-49");
                const auto left = t.at(0, 0)->group;
                const auto right = t.at(0, 20)->group;
                ASSERT_TRUE(left && right);
                EXPECT_NE(left, right);
                EXPECT_EQ(t.at(1, 10)->group, left);
                EXPECT_EQ(t.at(2, 5)->group, left);
                EXPECT_EQ(t.at(1, 20)->group, right);
                EXPECT_EQ(t.at(2, 20)->group, right);
                // The removed sources are no longer selected: a later split or delete
                // must not act on them.
                for (const auto& o : t.scene().selection.objects)
                    EXPECT_GE(o->layer, 0);
                EXPECT_TRUE(t.command().targets().empty() || t.command().targets().front()->layer >= 0);
            } },
        { "cut and close the gap",
            [](auto& t) {
                t.three();
                t.select({ t.a });
            },
            [](auto&, EditCommand& e) { e.cutObject(true); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:10-29 1:0-9");
                EXPECT_EQ(t.spans(t.service->objectClipboard), "0:0-29");
            } },
        { "cut two objects with a third behind both",
            [](auto& t) {
                t.a = t.add(0, 0, 9);
                t.b = t.add(0, 20, 29);
                t.add(0, 40, 49);
                t.select({ t.a, t.b });
            },
            [](auto&, EditCommand& e) { e.cutObject(true); }, [](auto& t) { EXPECT_EQ(t.layout(), "0:20-29"); } },
        { "cut without closing the gap",
            [](auto& t) {
                t.three();
                t.select({ t.a });
            },
            [](auto&, EditCommand& e) { e.cutObject(false); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:40-59 1:0-9"); } },
        { "paste over layers moves behind a colliding object",
            [](auto& t) {
                t.select({ t.add(2, 100, 109), t.add(3, 105, 114), t.add(4, 100, 119) });
                t.add(1, 5, 9);
                t.command().copyObject();
                t.service->clearSelection(false);
            },
            [](auto&, EditCommand& e) { e.pasteObject(0, 0); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:5-14 1:5-9 1:10-19 2:5-24 2:100-109 3:105-114 4:100-119"); } },
        { "paste the same objects twice",
            [](auto& t) {
                t.select({ t.add(0, 0, 9) });
                t.command().copyObject();
                t.service->clearSelection(false);
                t.command().pasteObject(1, 0);
            },
            [](auto&, EditCommand& e) { e.pasteObject(1, 0); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-9 1:0-9 1:10-19"); } },
        { "duplicate onto the first free layer below",
            [](auto& t) {
                t.a = t.add(0, 0, 29);
                t.add(1, 10, 19);
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.duplicateObject(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "0:0-29 1:10-19 2:0-29"); } },
        { "duplicate objects of layers 2 and 4",
            [](auto& t) {
                t.select({ t.add(2, 0, 9), t.add(4, 0, 9) });
            },
            [](auto&, EditCommand& e) { e.duplicateObject(); },
            [](auto& t) { EXPECT_EQ(t.layout(), "2:0-9 4:0-9 5:0-9 7:0-9"); } },
        { "separate the audio of a movie with two tracks",
            [](auto& t) {
                t.a = t.add(0, 0, 49, L"動画ファイル");
                t.add(1, 20, 29);
                t.scene().focusObject = t.a;
                ASSERT_TRUE(t.command().canSeparateAudioObject());
            },
            [](auto&, EditCommand& e) { e.separateAudioObject(); },
            [](auto& t) {
                EXPECT_EQ(t.layout(), "0:0-49 1:20-29 2:0-49 3:0-49");
                EXPECT_EQ(t.a->effects.at(1)->name, std::wstring(L"標準描画"));
                EXPECT_EQ(t.at(2, 0)->effects.at(1)->name, std::wstring(L"音声再生"));
                EXPECT_EQ(t.at(3, 0)->effects.at(1)->name, std::wstring(L"音声再生"));
                EXPECT_EQ(EditCommandTest::TwoTrackMovie::tracks(), (std::vector<int> { 0, 1 }));
            } },
        { "nudge the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.moveFocusObject(1, -1); },
            [](auto& t) {
                EXPECT_EQ(t.number(t.a, 1, L"X"), 1.0);
                EXPECT_EQ(t.number(t.a, 1, L"Y"), -1.0);
            } },
        { "zoom the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.zoomFocusObject(1); },
            [](auto& t) { EXPECT_EQ(t.number(t.a, 1, L"拡大率"), 101.0); } },
        { "rotate the focus object",
            [](auto& t) {
                t.three();
                t.scene().focusObject = t.a;
            },
            [](auto&, EditCommand& e) { e.rotateFocusObject(-1); },
            [](auto& t) { EXPECT_EQ(t.number(t.a, 1, L"Z軸回転"), -1.0); } },
    });
}

} // namespace
