// The text pane: its tag editing as tables of texts and selections, the word list file,
// and the pane itself docked in a real main window on the real edit service, typed into
// through the toolkit's input records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "effect/define/EffectDefine.h"
#include "effect/item/EffectItemRef.h"
#include "effect/item/EffectItemText.h"
#include "foundation/Clipboard.h"
#include "foundation/EventService.h"
#include "foundation/Singleton.h"
#include "platform/gui/InputRecord.h"
#include "ui/settings/EffectItemTextControl.h"
#include "ui/settings/EffectTextSettingComponent.h"
#include "ui/settings/SettingPaneFixture.h"
#include "ui/settings/TextTagEditor.h"
#include "window/VirtualKeys.h"
#include "window/WindowMouseService.h"
#include "window/WindowService.h"
#include "window/control/EditControl.h"
#include "window/control/KeyState.h"

// After the project's headers: Qt's keyword macros would rewrite their names.
#include "support/MenuAnswer.h"

namespace {

using Component::TextTagEditor;
using State = TextTagEditor::State;

// "ab[cd]e" marks the selection with brackets; "ab|c" marks a caret without one.
State parse(const std::wstring& marked)
{
    // Marks never enter the text, so the text length at a mark is the offset it stands for. A "]"
    // sets the caret along with the selection end: "ab[cd]e" gives the text "abcde" with start 2,
    // end 4 and caret 4.
    State state;
    for (wchar_t c : marked) {
        if (c == L'[')
            state.selectionStart = int(state.text.size());
        else if (c == L']')
            state.selectionEnd = state.caret = int(state.text.size());
        else if (c == L'|')
            state.caret = int(state.text.size());
        else
            state.text += c;
    }
    return state;
}

// The inverse of parse for the expected strings. A selection hides the caret, so a caret away from
// the selection end does not show up in a comparison.
std::wstring show(const State& state)
{
    std::wstring marked = state.text;
    if (state.hasSelection()) {
        // The closing bracket goes in first: inserting at the smaller offset before it would shift
        // the end by one.
        marked.insert(size_t(state.selectionEnd), L"]");
        marked.insert(size_t(state.selectionStart), L"[");
    } else {
        marked.insert(size_t(state.caret), L"|");
    }
    return marked;
}

TEST(TextTagEditor, InsertSelectsTheInsideOfATagOrTheInsertedText)
{
    struct Case {
        const wchar_t* before;
        const wchar_t* text;
        const wchar_t* closing;
        const wchar_t* after;
    };
    // With an empty closing text a selection is not replaced; the new text goes in front of it. A
    // closing text goes behind the old selection. For a control tag the new selection leaves out
    // "<", the kind letter and ">": in "ab<#ff0000>c" it runs from 4 to 10. Inserting nothing
    // drops the selection and leaves the caret where it began.
    const Case cases[] = {
        { L"ab|c", L"XY", L"", L"ab[XY]c" },
        { L"ab|c", L"<#ff0000>", L"", L"ab<#[ff0000]>c" },
        { L"a[bc]d", L"<s40>", L"<s>", L"a<s[40]>bc<s>d" },
        { L"a[bc]d", L"(", L")", L"a[(]bc)d" },
        { L"a[bc]d", L"<x>", L"", L"a[<x>]bcd" }, // not a control tag kind
        { L"|", L"<p+0,+0>", L"", L"<p[+0,+0]>" },
        { L"[abc]", L"", L"", L"|abc" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.before));
        State state = parse(c.before);
        TextTagEditor::insertText(state, c.text, c.closing);
        // The marked string compares the text and the selection in one go.
        EXPECT_EQ(show(state), c.after);
    }
}

TEST(TextTagEditor, MoveAndResizeWrapTheSelectionInTagsAndNudgeThem)
{
    struct Case {
        const wchar_t* before;
        std::vector<std::pair<char, int>> keys; // 'x', 'y' move; 's' resize
        const wchar_t* after;
    };
    // The first nudge puts a new pair of tags around the selection, and the next one finds that
    // pair touching the selection and changes its numbers instead of nesting another. The closing
    // tag gets the opposite sign, so the text after it is back in place. When "<p+9,+0>" grows
    // from 8 to 9 characters, the selection moves from 8..10 to 9..11. Without a selection nothing
    // changes.
    const Case cases[] = {
        { L"ab[cde]f", { { 'x', 1 }, { 'x', 1 } }, L"ab<p+2,+0>[cde]<p-2,+0>f" },
        { L"ab[cde]f", { { 'x', 1 }, { 'x', 1 }, { 'y', -1 } }, L"ab<p+2,-1>[cde]<p-2,+1>f" },
        { L"<s+1>[abc]<s-1>", { { 's', 1 } }, L"<s+2>[abc]<s-2>" },
        { L"[abc]", { { 's', -1 } }, L"<s-1>[abc]<s+1>" },
        // A field written without a sign is a fixed value and stays.
        { L"<p10,+0>[abc]<p+0,+0>", { { 'x', -1 } }, L"<p10,+0>[abc]<p+1,+0>" },
        // Growing numbers shift the selection with the text.
        { L"<p+9,+0>[ab]<p-9,+0>", { { 'x', 1 } }, L"<p+10,+0>[ab]<p-10,+0>" },
        { L"ab|c", { { 'x', 1 } }, L"ab|c" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.before));
        State state = parse(c.before);
        // The keys work on one state in turn, so each sees the tags and the selection the key
        // before it left.
        for (auto [kind, delta] : c.keys) {
            if (kind == 's')
                TextTagEditor::resizeSelection(state, delta);
            else
                TextTagEditor::moveSelection(state, kind == 'x' ? delta : 0, kind == 'y' ? delta : 0);
        }
        EXPECT_EQ(show(state), c.after);
    }
}

TEST(TextTagEditor, TagsAndTheFieldUnderTheCaret)
{
    using Kind = TextTagEditor::MenuTarget::Kind;
    struct Case {
        const wchar_t* text;
        int caret;
        Kind kind;
        int start;
        int end;
    };
    // "x<#ff0000,00ff00,1>y": fields at 3..9, 10..16, 17..18.
    const std::wstring colour = L"x<#ff0000,00ff00,1>y";
    // A field's end is the offset just past its last character. In "<s40,Noto Sans>" the comma is
    // at 4, so the font name is 5..14, with 14 being the ">". What decides is the kind letter
    // together with the number of the field the caret is in.
    const Case cases[] = {
        { colour.c_str(), 4, Kind::color, 3, 9 }, { colour.c_str(), 12, Kind::color, 10, 16 },
        { colour.c_str(), 17, Kind::wordList, 0, 0 }, // third field: the word list
        { colour.c_str(), 1, Kind::wordList, 0, 0 }, // on "<"
        { colour.c_str(), 0, Kind::wordList, 0, 0 }, // outside
        { L"<@Noto Sans>", 5, Kind::font, 2, 11 }, { L"<s40,Noto Sans>", 7, Kind::font, 5, 14 },
        { L"<s40,Noto Sans>", 3, Kind::wordList, 0, 0 }, // the size field
        { L"<#ff\n0000>", 3, Kind::wordList, 0, 0 }, // a tag does not span lines
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.text) + " @" + std::to_string(c.caret));
        const auto target = TextTagEditor::menuTarget(c.text, c.caret);
        EXPECT_EQ(target.kind, c.kind);
        // Only colour and font targets name a field to replace, so the zeros in the word list rows
        // are not compared.
        if (c.kind != Kind::wordList) {
            EXPECT_EQ(target.fieldStart, c.start);
            EXPECT_EQ(target.fieldEnd, c.end);
        }
    }
    EXPECT_FALSE(TextTagEditor::findTag(L"a<b", 2));
    EXPECT_FALSE(TextTagEditor::findTag(L"a>b<", 1)) << "a > before the < closes nothing";
    // Caret 5 stands between "1" and ">", which still counts as inside the tag.
    auto tag = TextTagEditor::findTag(L"ab<p1>", 5);
    // The checks below dereference the result, so the test has to stop here when no tag was found.
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->open, 2);
    EXPECT_EQ(tag->kind, L'p');
}

TEST(TextTagEditor, WordListLines)
{
    // A line is a label, a text and an optional closing text, parted by "|"; what follows a third
    // "|" is dropped. Comments, blank lines and lines without "|" give no entry, while "empty
    // text|" gives one because it has the separator. The doubled backslash puts a backslash and an
    // "n" into the file, which the parser turns into a line break. Lines may end in CRLF or LF.
    const std::string file = "; comment\r\n"
                             "\r\n"
                             "only a label\r\n"
                             "改行|a\\nb\r\n"
                             "太字|<b>|</b>|ignored\r\n"
                             "サイズ|<s40>|<s>\n"
                             "empty text|\n";
    const std::vector<TextTagEditor::Word> expected = {
        { L"改行", L"a\nb", L"" },
        { L"太字", L"<b>", L"</b>" },
        { L"サイズ", L"<s40>", L"<s>" },
        { L"empty text", L"", L"" },
    };
    EXPECT_EQ(TextTagEditor::parseWordList(file), expected);
    EXPECT_TRUE(TextTagEditor::parseWordList("").empty());
}

// The text pane as the program makes it in a main window: the text item found through the
// object's effects, the held keys and the shortcut table read from the fixture's modifiers.
std::unique_ptr<Component::EffectTextSettingComponent> makeTextPane(SettingPaneTest::MainWindowFixture& fixture)
{
    // These hooks are static, shared by the whole test program, so each one set here has to be
    // cleared again in dropTextPane.
    Effect::EffectItemRef::setChainAccess([](const Edit::Object& object) { return object.effects; });
    // The result of find is used at once, so the effect definitions have to be registered before a
    // pane is made.
    Effect::EffectItemRef::setTextObjectName(Effect::EffectDefine::find(L"テキスト").prototype->name);
    Control::KeyState::setSource([&fixture] { return fixture.modifiers; });
    auto pane = std::make_unique<Component::EffectTextSettingComponent>(*fixture.window, *fixture.service,
        System::Singleton<Event::EventService>::findInstance(), fixture.style, fixture.store);
    // The command is simply the key code with the held modifiers added, so Ctrl+Z arrives as 0x5A
    // | ctrl. The fixture is captured by reference and its modifiers are read at the moment of the
    // key press.
    pane->findKeyCommand = [&fixture](int key) { return key | fixture.modifiers; };
    fixture.window->updateLayout();
    return pane;
}

void dropTextPane(std::unique_ptr<Component::EffectTextSettingComponent>& pane)
{
    // The pane goes first, while the hooks it may read are still set. After that the key source is
    // emptied, since its lambda refers to a fixture that is about to end.
    pane.reset();
    Control::KeyState::setSource({});
    Effect::EffectItemRef::setChainAccess({});
    Effect::EffectItemRef::setTextObjectName(nullptr);
}

// The pane docked in a main window on the real edit service and registry.
class TextPaneTest : public SettingPaneTest::MainWindowFixture {
public:
    void SetUp() override
    {
        // The base comes first because the pane is built on its window, service, style and store.
        MainWindowFixture::SetUp();
        pane = makeTextPane(*this);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the pane goes while the window and service it was built on still
        // exist.
        dropTextPane(pane);
        MainWindowFixture::TearDown();
    }

    // The click goes to the visible rectangle, so the pane must be shown and laid out before this
    // is called.
    void clickEditor() { clickOn(pane->editor().visibleRect); }
    // A key pressed with modifiers held.
    void key(int code, int held = 0)
    {
        // Set only around this one key, so that later typing and clicks run without modifiers.
        modifiers = held;
        SurfaceInput::key(code);
        modifiers = 0;
    }
    static std::wstring textOf(const std::shared_ptr<Edit::Object>& object)
    {
        // Reads the item in the object, not the editor's copy, so a test can compare the two. The
        // object must have a text item: the cast is not checked.
        return static_cast<Effect::EffectItemText*>(Effect::EffectItemRef::findTextItem(object).item)->text;
    }
    // Counts the steps in effect: a history of 6 steps with 1 undone gives 5. Without a history it
    // gives 0.
    size_t steps() { return undo->history() ? undo->history()->steps.size() - undo->history()->undone : 0; }

    std::unique_ptr<Component::EffectTextSettingComponent> pane;
};

TEST_F(TextPaneTest, TypedTextGoesIntoTheItemOneUndoStepPerEdit)
{
    auto text = add(0, 0, 99, L"テキスト");
    service->setFocusObject(text);
    EXPECT_FALSE(pane->editor().enabled) << "hidden: nothing bound";
    window->showWindowClient(*pane);
    window->updateLayout();
    ASSERT_TRUE(pane->editor().enabled);
    clickEditor();
    // Taken after the object was added, so that only the typing is counted.
    const size_t before = steps();
    type(L"Hello");
    EXPECT_EQ(textOf(text), L"Hello");
    // Five characters typed make five steps, which is why one undo below takes back just the "o".
    EXPECT_EQ(steps(), before + 5);

    // Ctrl+Z in the editor takes back the last edit of this text only.
    key(0x5A, Control::KeyState::ctrl);
    EXPECT_EQ(textOf(text), L"Hell");
    // The editor keeps its own text, so the undo has to reach it as well as the item.
    EXPECT_EQ(pane->editor().text, L"Hell");
    key(0x5A, Control::KeyState::ctrl | Control::KeyState::shift);
    EXPECT_EQ(textOf(text), L"Hello");

    // A newer unrelated step stops it.
    auto figure = add(1, 0, 9);
    select({ figure });
    const size_t withText = steps();
    command().duplicateObject();
    // The test needs this newer step: without it the undo below would rightly take back an edit of
    // the text, and the check would mean nothing.
    ASSERT_EQ(steps(), withText + 1);
    // Focus and click go back to the text, so the undo key is again handled by its editor. The
    // newest step is now the duplicate, so the text stays.
    service->setFocusObject(text);
    clickEditor();
    key(0x5A, Control::KeyState::ctrl);
    EXPECT_EQ(textOf(text), L"Hello");
}

TEST_F(TextPaneTest, TagKeysWrapTheSelectionAndAreThePanesEvenWithoutOne)
{
    auto text = add(0, 0, 99, L"テキスト");
    service->setFocusObject(text);
    window->showWindowClient(*pane);
    window->updateLayout();
    clickEditor();
    type(L"abc");
    key(0x27, Control::KeyState::ctrl); // no selection: nothing, and the caret stays
    EXPECT_EQ(pane->editor().caret, 3);
    EXPECT_EQ(textOf(text), L"abc");
    // Set directly instead of by dragging, with the caret at the selection end as parse does for
    // "]".
    pane->editor().selectionStart = 0;
    pane->editor().selectionEnd = pane->editor().caret = 3;
    key(0x27, Control::KeyState::ctrl);
    // The selection is still just "abc" after the first key, so the size tags land inside the
    // position tags.
    key(0x6B, Control::KeyState::ctrl);
    EXPECT_EQ(textOf(text), L"<p+1,+0><s+1>abc<s-1><p-1,+0>");
    pane->insertText(L"<#ffffff>", L"");
    EXPECT_EQ(show(pane->editor().state()), L"<p+1,+0><s+1><#[ffffff]>abc<s-1><p-1,+0>");
    EXPECT_EQ(textOf(text), L"<p+1,+0><s+1><#ffffff>abc<s-1><p-1,+0>");
    // A value chosen for the selected tag field takes its place.
    pane->replaceField(15, 21, L"ff0000");
    EXPECT_EQ(show(pane->editor().state()), L"<p+1,+0><s+1><#ff0000|>abc<s-1><p-1,+0>");
}

TEST_F(TextPaneTest, RightClickMenuCutsCopiesPastesAndSelects)
{
    auto text = add(0, 0, 99, L"テキスト");
    service->setFocusObject(text);
    window->showWindowClient(*pane);
    window->updateLayout();
    // Moves the pointer there before pressing, so that the press and release both land on the
    // editor.
    auto rightClick = [this] {
        const auto [x, y] = centre(pane->editor().visibleRect);
        move(x, y);
        mouse(Kind::rightDown, x, y);
        mouse(Kind::rightUp, x, y);
    };
    clickEditor();
    type(L"Hello");
    // A known content first, so that the first row can show that selecting leaves the clipboard
    // alone.
    System::Clipboard::setText(L"before");

    const std::vector<std::wstring> unselected { L"貼り付け", L"すべてを選択" };
    const std::vector<std::wstring> selected { L"切り取り", L"コピー", L"貼り付け", L"削除" };
    struct Case {
        const wchar_t* choice;
        // A reference to one of the two lists above, which must outlive the table.
        const std::vector<std::wstring>& offered;
        const wchar_t* text;
        const wchar_t* clipboard;
        bool edits; // one undo step
    };
    // The rows build on each other and cannot be reordered: the selection one row leaves decides
    // the menu the next one gets. Copying keeps the selection, so deleting is offered next;
    // deleting drops it, so the shorter menu returns. The second paste goes behind the first and
    // gives "HelloHello".
    const Case cases[] = {
        { L"すべてを選択", unselected, L"Hello", L"before", false },
        { L"コピー", selected, L"Hello", L"Hello", false },
        { L"削除", selected, L"", L"Hello", true },
        { L"貼り付け", unselected, L"Hello", L"Hello", true },
        { L"貼り付け", unselected, L"HelloHello", L"Hello", true },
        { L"すべてを選択", unselected, L"HelloHello", L"Hello", false },
        { L"切り取り", selected, L"", L"HelloHello", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.choice));
        const size_t before = steps();
        EXPECT_EQ(SettingPaneTest::answerMenu(rightClick, c.choice), c.offered);
        EXPECT_EQ(textOf(text), c.text);
        EXPECT_EQ(pane->editor().text, c.text);
        std::wstring clipboard;
        EXPECT_TRUE(System::Clipboard::getText(clipboard));
        EXPECT_EQ(clipboard, c.clipboard);
        // A paste of five characters is one step, unlike five typed ones.
        EXPECT_EQ(steps(), before + (c.edits ? 1 : 0));
    }
}

TEST_F(TextPaneTest, FollowsTheFocusAndLetsGoOfADeletedObject)
{
    auto text = add(0, 0, 99, L"テキスト");
    auto figure = add(1, 0, 99);
    // Turns on opening by focus; the pane is not shown by hand in this test.
    pane->showWindowFocusTextObject = 1;
    service->setFocusObject(figure);
    EXPECT_TRUE(pane->isHidden()) << "an object without text does not open it";
    service->setFocusObject(text);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_TRUE(pane->editor().enabled);
    select({ text });
    command().deleteObject();
    // The test's own pointer keeps the deleted object alive, so its layer can still be read.
    EXPECT_EQ(text->layer, -1);
    // An editor still bound here would go on writing into an object that has left the scene.
    EXPECT_FALSE(pane->editor().enabled);
    EXPECT_TRUE(pane->editor().text.empty());
}

TEST_F(TextPaneTest, WordListMenuEntriesComeFromTheFirstFolderThatHasTheFile)
{
    const std::string second = folder.file("install");
    std::filesystem::create_directories(second);
    // The stream is a temporary, so the file is closed and complete before the next statement.
    std::ofstream(second + "/default.word") << "A|<#ff0000>\n";
    // The folder "missing" is never created, so the list has to come from the second one.
    pane->wordListFolders = { System::toWide(folder.file("missing")), System::toWide(second) };
    // Stops the test before the index below when the list is empty.
    ASSERT_EQ(pane->wordList().size(), 1u);
    EXPECT_EQ(pane->wordList()[0].text, L"<#ff0000>");
}

// The text pane beside the object setting pane, both on the same edit service, as the
// program shows them: the text typed in one is what the other shows and keeps.
class TextPaneBesideSettingPane : public SettingPaneTest::PaneFixture {
public:
    void SetUp() override
    {
        PaneFixture::SetUp();
        textPane = makeTextPane(*this);
    }
    void TearDown() override
    {
        dropTextPane(textPane);
        PaneFixture::TearDown();
    }
    // Looked up anew at each call, so no test holds on to a row while the setting pane may change.
    Control::EditControl& textRow() { return *find<Component::EffectItemTextControl>(L"テキスト").edit; }
    void key(int code, int held = 0)
    {
        modifiers = held;
        SurfaceInput::key(code);
        modifiers = 0;
    }

    std::unique_ptr<Component::EffectTextSettingComponent> textPane;
};

TEST_F(TextPaneBesideSettingPane, TheTextRowShowsWhatTheTextPaneWroteAndItsNextEditKeepsIt)
{
    auto text = add(0, 0, 99, L"テキスト");
    service->setFocusObject(text);
    window->showWindowClient(*textPane);
    window->updateLayout();
    // Posted work runs only here, so the row is compared only after this call.
    runPosted();
    ASSERT_TRUE(textPane->editor().enabled);
    // Held through all edits and undos below, so the test also relies on the object keeping this
    // same item.
    auto& content = static_cast<Effect::EffectItemText&>(*Effect::EffectItemRef::findTextItem(text).item);

    clickOn(textPane->editor().visibleRect);
    type(L"Hello");
    runPosted();
    // Checked before the row, so a text that was never written is told apart from a row that did
    // not follow.
    ASSERT_EQ(content.text, L"Hello");
    EXPECT_EQ(textRow().text, L"Hello");
    // The text pane's own undo and redo of its text as well.
    key(0x5A, Control::KeyState::ctrl);
    runPosted();
    ASSERT_EQ(content.text, L"Hell");
    EXPECT_EQ(textRow().text, L"Hell");
    key(0x5A, Control::KeyState::ctrl | Control::KeyState::shift);
    runPosted();
    ASSERT_EQ(content.text, L"Hello");
    EXPECT_EQ(textRow().text, L"Hello");

    // The row's next edit goes on from that text instead of writing its old one back.
    reveal(find<Component::EffectItemTextControl>(L"テキスト"));
    clickOn(textRow().visibleRect);
    // With the focus still in the text pane the "!" would be typed there, and the last checks
    // could pass without the row.
    ASSERT_EQ(Window::WindowMouseService::instance().focusMouse(), &textRow());
    // The click may put the caret anywhere in the text; End makes sure "!" goes behind "Hello".
    key(Window::vkEnd);
    type(L"!");
    runPosted();
    EXPECT_EQ(content.text, L"Hello!");
    EXPECT_EQ(textPane->editor().text, L"Hello!");
}

} // namespace
