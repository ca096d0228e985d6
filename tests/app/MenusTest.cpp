// The five menus of the bar as built on a real edit service: their placement, default
// keys, enable rules and check marks, and their rebuild after a language switch.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/DisplayMenu.h"
#include "app/EtcMenu.h"
#include "app/MenuSet.h"
#include "app/SettingMenu.h"
#include "catalogue/EffectService.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/EffectOperations.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "edit/UpdateSection.h"
#include "effect/define/EffectMenuDefine.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/EventService.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/FontManager.h"
#include "platform/gui/MenuLabels.h"
#include "plugin/CommonPluginService.h"
#include "plugin/OutputService.h"
#include "support/TempFolder.h"
#include "ui/preview/PreviewEditComponent.h"
#include "window/ShortcutTable.h"
#include "window/WindowMenuManagerProbe.h"

namespace {

using Window::MenuNode;
using Window::WindowMenuManager;

using TestSupport::labelsOf;

// Finds the first item with the label and returns a reference into the menu, which must not be
// kept across a rebuild. A missing label fails the test but still returns an item, so the caller
// runs on and reports its own mismatch too.
const Window::MenuItem& itemOf(const MenuNode& menu, const std::wstring& label)
{
    for (const auto& item : menu.items)
        if (item.label == label)
            return item;
    ADD_FAILURE() << "no item " << System::toNarrow(label);
    // Static because a reference to it is returned and must outlive the call.
    static Window::MenuItem none;
    return none;
}

// An item that exists without a sub-menu gives an empty node and no failure here. The caller
// notices it when it compares the labels or looks up an item in that node.
const MenuNode& subMenuOf(const MenuNode& menu, const std::wstring& label)
{
    const Window::MenuItem& item = itemOf(menu, label);
    static MenuNode empty;
    return item.subMenu ? *item.subMenu : empty;
}

// A menu bar on a real edit service with two objects, without any panes. Members are built from
// top to bottom and destroyed in reverse, so the order matters: edit uses events and undo,
// commands uses edit, and the shortcut table uses folder and keyCodes. The menu set comes after
// the menus and plug-ins it was built from, so it goes before them.
struct MenuRun {
    TestSupport::TempFolder folder { "vetrel2-menus" };
    System::Singleton<Event::EventService>::Hold events;
    Undo::UndoService undo;
    Edit::EditService edit { &*events, &undo, nullptr };
    Edit::EditCommand commands { edit };
    Plugin::OutputService output { {}, nullptr };
    System::IniFile keyCodes;
    // The key file lies in the run's own temporary folder, so one run's shortcuts cannot reach
    // another's.
    Window::ShortcutTable shortcuts { System::toWide(folder.file("keyboard.ini")), keyCodes.getSection("KeyCode") };
    WindowMenuManager menus;
    std::unique_ptr<Plugin::CommonPluginService> plugins;
    std::unique_ptr<Menu::MenuSet> set;
    std::shared_ptr<Edit::Object> first;
    std::shared_ptr<Edit::Object> second;

    // more: extra owners for the context; plugin: a general plug-in loaded before the menus
    // are built (none when null).
    explicit MenuRun(const std::function<void(Menu::MenuContext&)>& more = {}, const char* plugin = nullptr)
    {
        // The operations are installed for the whole process, not for this run. The destructor
        // takes them out again.
        Edit::EffectManager::installOperations();
        {
            // The section is closed at the end of this block, before any menu is built on the
            // scene.
            Edit::UpdateSection section(edit);
            auto scene = edit.project.getOrCreateScene(0);
            // The first object covers frames 0 to 29 on layer 0 and the second starts at frame 10
            // on layer 1. A cursor at 15 is therefore over both, while one at 5 is over the first
            // alone.
            first = scene->addObject(0, 0, 29);
            second = scene->addObject(1, 10, 49);
            scene->updateLayer();
            edit.setCurrentScene(0);
        }
        Menu::MenuContext context;
        context.menus = &menus;
        context.shortcuts = &shortcuts;
        context.edit = &edit;
        context.commands = &commands;
        context.output = &output;
        // The hook runs after the standard owners are filled in, so a test can add to them or
        // replace them. An empty function is skipped.
        if (more)
            more(context);
        // Registration is finished and closed before the menu set is built, since the plug-in
        // entries are taken up during that build. Without a plug-in, context.plugins is left as it
        // was.
        if (plugin) {
            Plugin::CommonPluginService::Services services;
            services.events = &*events;
            plugins = std::make_unique<Plugin::CommonPluginService>(services);
            plugins->registerPlugin(System::toWide(plugin));
            plugins->closeRegistration();
            context.plugins = plugins.get();
        }
        set = std::make_unique<Menu::MenuSet>(context);
        set->build();
        // Each test thus sees menus that have already been through a language change, not just
        // their first build.
        menus.changeLanguage(shortcuts);
    }
    // Replaces the process-wide operations with an empty set, so that tests running later do not
    // inherit them.
    ~MenuRun() { Edit::EffectOperations::install({}); }
    Edit::Scene& scene() { return *edit.currentScene(); }
    MenuNode& menu(int position) { return menus.subMenu(position); }
    // Chooses an item of the edit menu (in its sub-menu when one is named), as a user does.
    void chooseEdit(const std::wstring& label, const wchar_t* subMenu = nullptr)
    {
        // The item is looked up by label but run by its command id, the same way a click reaches
        // it. The label must therefore be unique within the menu or sub-menu searched.
        const MenuNode& node
            = subMenu ? subMenuOf(menu(WindowMenuManager::edit), subMenu) : menu(WindowMenuManager::edit);
        EXPECT_TRUE(menus.runCommand(itemOf(node, label).id)) << System::toNarrow(label);
    }
    bool enabled(int position, const std::wstring& label)
    {
        // The enabled flags are brought up to date only by a refresh, so reading an item directly
        // after a change could show the old state. This looks at the top level of the menu, not
        // into its sub-menus.
        menus.refresh();
        return itemOf(menu(position), label).enabled;
    }
    // Tells two cases apart: 0 is a registered command without a key, while -1 comes with a test
    // failure and means that no command has this name.
    int keyOf(const std::wstring& name)
    {
        for (const auto& shortcut : shortcuts.shortcuts())
            if (shortcut.name == name)
                return shortcut.code;
        ADD_FAILURE() << "no command " << System::toNarrow(name);
        return -1;
    }
};

// In the expected lists " >" marks an item with a sub-menu and "-" a separator. Without plug-ins
// the import and export entries are absent altogether rather than greyed.
TEST(Menus, TheFileMenuHasItsItemsInOrderAndNoImportOrExportWithoutPlugIns)
{
    MenuRun run;
    EXPECT_EQ(labelsOf(run.menu(WindowMenuManager::file)),
        (std::vector<std::wstring> { L"プロジェクトを新規作成", L"プロジェクトを開く", L"プロジェクトを閉じる",
            L"最近使ったプロジェクト >", L"バックアップしたプロジェクト >", L"-", L"プロジェクトを保存",
            L"プロジェクトを別名で保存", L"-", L"ファイル出力 >", L"-", L"プロジェクトを保存して終了", L"終了" }));
    EXPECT_EQ(labelsOf(subMenuOf(run.menu(WindowMenuManager::file), L"ファイル出力")),
        (std::vector<std::wstring> {
            L"AVIファイル出力", L"PNGファイル出力", L"JPEGファイル出力", L"連番ファイル出力" }));
    // The recent list shows the history, numbered, each time a menu opens.
    run.edit.projectHistory.addFile(L"/films/a.vtp2");
    // The history was changed after the menus were built, so the sub-menu has to be refilled here.
    // The ampersand makes the digit the item's access key.
    run.menus.refresh();
    EXPECT_EQ(labelsOf(subMenuOf(run.menu(WindowMenuManager::file), L"最近使ったプロジェクト")),
        std::vector<std::wstring> { L"&1 /films/a.vtp2" });
}

TEST(Menus, GeneralPluginEntriesAppearInTheirMenusAsCommands)
{
    MenuRun run({}, VETREL2_TEST_GENERAL_PLUGIN);
    // Stops the test at once if the plug-in did not load, as each list below would otherwise
    // differ for that one reason.
    ASSERT_EQ(run.plugins->plugins().size(), 1u);
    // The same list as without plug-ins, with the import and export sub-menus added straight after
    // the file output and before the separator.
    EXPECT_EQ(labelsOf(run.menu(WindowMenuManager::file)),
        (std::vector<std::wstring> { L"プロジェクトを新規作成", L"プロジェクトを開く", L"プロジェクトを閉じる",
            L"最近使ったプロジェクト >", L"バックアップしたプロジェクト >", L"-", L"プロジェクトを保存",
            L"プロジェクトを別名で保存", L"-", L"ファイル出力 >", L"インポート >", L"エクスポート >", L"-",
            L"プロジェクトを保存して終了", L"終了" }));
    EXPECT_EQ(labelsOf(subMenuOf(run.menu(WindowMenuManager::file), L"インポート")),
        std::vector<std::wstring> { L"Example import" });
    EXPECT_EQ(labelsOf(subMenuOf(run.menu(WindowMenuManager::file), L"エクスポート")),
        std::vector<std::wstring> { L"Example export" });
    EXPECT_EQ(labelsOf(subMenuOf(run.menu(WindowMenuManager::edit), L"プラグイン")),
        std::vector<std::wstring> { L"Create figure (EXAMPLE)" });
    // Each entry is a shortcut command without a default key.
    EXPECT_EQ(run.keyOf(L"インポート:Example import"), 0);
    EXPECT_EQ(run.keyOf(L"エクスポート:Example export"), 0);
    // This command is named after the Edit menu itself, while the import and export commands carry
    // the name of their sub-menu. Stored keys depend on these names.
    EXPECT_EQ(run.keyOf(L"編集:Create figure (EXAMPLE)"), 0);

    run.menus.refresh();
    const MenuNode& settings = run.menu(WindowMenuManager::settings);
    // The same entry is greyed in a run without plug-ins. It becomes available once a plug-in has
    // registered a settings entry, which is then listed beneath it.
    EXPECT_TRUE(itemOf(settings, L"プラグイン設定").enabled);
    EXPECT_EQ(labelsOf(subMenuOf(settings, L"プラグイン設定")), std::vector<std::wstring> { L"Example settings" });
}

// A plug-in entry registered as "Tools\First" appears as "First" inside a "Tools" sub-menu, but
// its command keeps the whole name, backslash included. Both halves are checked for the edit,
// import and export entries.
TEST(Menus, PluginEntriesWithABackslashGoIntoTheSubMenuItNames)
{
    MenuRun run({}, VETREL2_TEST_TOOLS_PLUGIN);
    struct Case {
        int menu;
        const wchar_t* list;
        std::vector<std::wstring> labels;
        std::vector<std::wstring> commands;
    } cases[] = {
        { WindowMenuManager::edit, L"プラグイン", { L"First", L"Second" },
            { L"編集:Tools\\First", L"編集:Tools\\Second" } },
        { WindowMenuManager::file, L"インポート", { L"Read" }, { L"インポート:Tools\\Read" } },
        { WindowMenuManager::file, L"エクスポート", { L"Write" }, { L"エクスポート:Tools\\Write" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.list));
        const MenuNode& list = subMenuOf(run.menu(c.menu), c.list);
        // The two edit entries share one "Tools" folder instead of getting one each, and nothing
        // is left beside it.
        EXPECT_EQ(labelsOf(list), std::vector<std::wstring> { L"Tools >" });
        const MenuNode& tools = subMenuOf(list, L"Tools");
        EXPECT_EQ(labelsOf(tools), c.labels);
        // The grouped entries keep their command ids in registration order and are still
        // shortcut commands under their whole names.
        for (size_t k = 0; k < c.commands.size() && k < tools.items.size(); ++k) {
            // The second loop condition matters because the label check above does not stop the
            // test: with too few items the index would run past the end.
            EXPECT_EQ(run.keyOf(c.commands[k]), 0);
            for (const auto& shortcut : run.shortcuts.shortcuts()) {
                if (shortcut.name == c.commands[k]) {
                    // The shortcut and the menu item must carry the same id, or the key would run
                    // a different command from the one the item shows.
                    EXPECT_EQ(shortcut.menuCommandId, tools.items[k].id);
                }
            }
        }
    }
    // Refreshing the bar as a menu opens keeps the groups.
    run.menus.refresh();
    EXPECT_EQ(labelsOf(subMenuOf(subMenuOf(run.menu(WindowMenuManager::edit), L"プラグイン"), L"Tools")),
        (std::vector<std::wstring> { L"First", L"Second" }));
}

// A key of -1 in the table means that no command may have that name, and 0 that the command exists
// without a default key. The file output pair shows the naming rule for that sub-menu: its own
// title comes first, without the File menu's in front.
TEST(Menus, CommandsAreNamedByTitleAndLabelWithTheirDefaultKeys)
{
    MenuRun run;
    struct Case {
        const wchar_t* name;
        int key;
    } cases[] = {
        { L"ファイル:プロジェクトを保存", 0x4053 },
        { L"ファイル:プロジェクトを別名で保存", 0x6053 },
        { L"ファイル:ファイル出力:AVIファイル出力", -1 },
        { L"ファイル出力:AVIファイル出力", 0 },
        { L"編集:元に戻す", 0x405A },
        { L"編集:オブジェクトを分割", 0x53 },
        { L"編集:現在のフレームを選択開始フレームにする", 0xDB },
        { L"表示:プレビュー再生・停止", 0x20 },
        { L"表示:プレビュー再生・一時停止", 0x4020 },
        // Numpad + is the Edit menu's first, so the Display menu's zoom gets no key.
        { L"表示:ズームイン", 0 },
        { L"設定:言語の設定", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(System::toNarrow(c.name));
        if (c.key < 0) {
            // Searches by hand because keyOf() reports a missing name as a failure, and here a
            // missing name is what is wanted.
            for (const auto& shortcut : run.shortcuts.shortcuts())
                EXPECT_NE(shortcut.name, c.name);
            continue;
        }
        EXPECT_EQ(run.keyOf(c.name), c.key);
    }
}

// One run is taken through a chain of states, so the order of the steps matters: each check relies
// on the focus, cursor, clipboard or history left by the steps before it.
TEST(Menus, EditItemsFollowTheTargetsTheClipboardAndTheUndoHistory)
{
    MenuRun run;
    const int edit = WindowMenuManager::edit;
    // Nothing is focused, copied or ranged yet. Undo is greyed as well, so adding the two objects
    // in the constructor left no step in the history.
    for (const wchar_t* label : { L"オブジェクトを切り取り", L"オブジェクトを削除", L"オブジェクトのグループ化",
             L"オブジェクトを貼り付け", L"元に戻す", L"やり直し", L"選択範囲を切り取り" })
        EXPECT_FALSE(run.enabled(edit, label)) << System::toNarrow(label);
    // A focus object on a layer is the target; grouping needs two selected objects.
    run.edit.setFocusObject(run.first);
    EXPECT_TRUE(run.enabled(edit, L"オブジェクトを切り取り"));
    EXPECT_TRUE(run.enabled(edit, L"オブジェクトを複製"));
    // The focus gives just one target, which is enough to cut or duplicate but not to group.
    EXPECT_FALSE(run.enabled(edit, L"オブジェクトのグループ化"));
    // Split needs the cursor inside a target, after its first frame.
    EXPECT_FALSE(run.enabled(edit, L"オブジェクトを分割"));
    // Frame 5 lies inside the first object, which covers 0 to 29. On frame 0, its first frame, the
    // split was still greyed.
    run.edit.setCurrentFrame(5);
    EXPECT_TRUE(run.enabled(edit, L"オブジェクトを分割"));
    // An edit makes undo possible; undoing it makes redo possible.
    run.commands.duplicateObject();
    EXPECT_TRUE(run.enabled(edit, L"元に戻す"));
    EXPECT_FALSE(run.enabled(edit, L"やり直し"));
    // The undo service is called directly and not through the menu, which shows that the items
    // follow the history itself, whoever changed it.
    run.undo.undo(run.edit);
    EXPECT_TRUE(run.enabled(edit, L"やり直し"));
    // The object clipboard enables paste.
    run.commands.copyObject();
    EXPECT_TRUE(run.enabled(edit, L"オブジェクトを貼り付け"));
}

// The midpoint items follow the cursor on the target: adding inside a section, deleting
// only at a midpoint (an object's first frame is none, with or without midpoints).
TEST(Menus, TheMidpointItemsFollowTheCursorOnTheTarget)
{
    MenuRun run;
    const int edit = WindowMenuManager::edit;
    const wchar_t* const add = L"オブジェクトの中間点を追加";
    const wchar_t* const remove = L"オブジェクトの中間点を削除";
    run.edit.setFocusObject(run.first); // frames 0 to 29
    struct Case {
        // States whether the object has its midpoint in this case. All cases share one object and
        // a midpoint is not taken away again, so the cases without one must come first.
        bool midpoint; // one at frame 10
        int cursor;
        bool canAdd;
        bool canDelete;
    } cases[] = {
        { false, 0, false, false },
        { false, 5, true, false },
        { true, 0, false, false },
        { true, 10, false, true },
        { true, 11, true, false },
        { true, 29, false, false },
    };
    // With a midpoint at 10 the cursor on 10 can delete but not add, on 11 it is inside the second
    // section and can add, and on 29, the object's last frame, it can do neither.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.midpoint ? "midpoint at 10" : "no midpoint") << ", cursor " << c.cursor);
        // Only the first case with a midpoint creates it. The later ones find it in place.
        if (c.midpoint && run.first->middlePoints.empty())
            run.commands.createSection(10);
        // Guards the order of the table: a case without a midpoint placed after one with it would
        // stop here rather than give misleading results.
        ASSERT_EQ(run.first->middlePoints.size(), c.midpoint ? 1u : 0u);
        run.edit.setCurrentFrame(c.cursor);
        EXPECT_EQ(run.enabled(edit, add), c.canAdd);
        EXPECT_EQ(run.enabled(edit, remove), c.canDelete);
    }
}

// A range of -1, -1 means none. Setting one end keeps the other only if the two still form a
// range: with 20 to 30, a start at 25 keeps 30, but a start at 40 moves the end to 100. Likewise
// an end at 35 keeps the start at 20, but an end at 10 moves it to 0.
TEST(Menus, FrameRangeItemsSetTheRangeAsTheTimelineDoes)
{
    struct Case {
        int start;
        int end;
        int cursor;
        bool setStart;
        int expectedStart;
        int expectedEnd;
    } cases[] = {
        { -1, -1, 10, true, 10, 100 },
        { 20, 30, 25, true, 25, 30 },
        { 20, 30, 40, true, 40, 100 },
        { -1, -1, 10, false, 0, 10 },
        { 20, 30, 10, false, 0, 10 },
        { 20, 30, 35, false, 20, 35 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << "," << c.end << " at " << c.cursor);
        // A new run for each case, so that no range or cursor carries over from the one before.
        MenuRun run;
        {
            Edit::UpdateSection section(run.edit);
            // This object reaches frame 100, past the other two, and so supplies the 100 expected
            // wherever the range has to run to the end of the scene.
            run.scene().addObject(2, 0, 100);
            run.scene().updateLayer();
        }
        // The fields are set directly, before the listener is added, so that the command's own
        // announcement is the only one recorded.
        run.scene().rangeStart = c.start;
        run.scene().rangeEnd = c.end;
        run.edit.setCurrentFrame(c.cursor);
        std::vector<std::pair<int, int>> announced;
        run.events->selectedRange.add(&run, [&](int s, int e) { announced.emplace_back(s, e); });
        if (c.setStart)
            run.chooseEdit(L"現在のフレームを選択開始フレームにする", L"フレーム範囲選択");
        else
            run.chooseEdit(L"現在のフレームを選択終了フレームにする", L"フレーム範囲選択");
        EXPECT_EQ(run.scene().rangeStart, c.expectedStart);
        EXPECT_EQ(run.scene().rangeEnd, c.expectedEnd);
        // Exactly one announcement, carrying both final values, even when both ends moved: 20 to
        // 30 with a start at 40 is announced once as 40, 100.
        EXPECT_EQ(announced, (std::vector<std::pair<int, int>> { { c.expectedStart, c.expectedEnd } }));
        // The listener writes to a local that is destroyed before the run, so it is taken off
        // under the key it was added with.
        run.events->removeInstance(&run);
    }
}

TEST(Menus, TheObjectUnderTheCursorIsFocusedLayerByLayerAndWraps)
{
    MenuRun run;
    // Frame 15 lies in both objects, so each layer has something to focus. The command goes from
    // no focus to layer 0, then to layer 1, then back to layer 0.
    run.edit.setCurrentFrame(15);
    run.chooseEdit(L"現在のフレームのオブジェクトを選択");
    EXPECT_EQ(run.scene().focusObject, run.first);
    run.chooseEdit(L"現在のフレームのオブジェクトを選択");
    EXPECT_EQ(run.scene().focusObject, run.second);
    run.chooseEdit(L"現在のフレームのオブジェクトを選択");
    EXPECT_EQ(run.scene().focusObject, run.first);
    // Stepping on a layer with one object does nothing.
    run.chooseEdit(L"次のオブジェクトを選択");
    run.chooseEdit(L"前のオブジェクトを選択");
    // Next and previous move along the focused object's layer and not across layers, so the second
    // object is not reached.
    EXPECT_EQ(run.scene().focusObject, run.first);
}

// Items that act on a pane are greyed while the pane is missing; those that act on the
// targets are greyed until there is one.
TEST(Menus, PaneAndTargetItemsFollowWhatExists)
{
    MenuRun run;
    const int edit = WindowMenuManager::edit;
    const int display = WindowMenuManager::view;
    const struct {
        int menu;
        const wchar_t* subMenu;
        const wchar_t* label;
    } paneItems[] = {
        { edit, nullptr, L"クリップボードにイメージをコピー" },
        { edit, nullptr, L"クリップボードにイメージをコピー(背景透過)" },
        { edit, L"オブジェクト複数選択", L"全てのオブジェクトを選択" },
        { display, L"レイヤー編集の拡大表示", L"ズームイン(レイヤー)" },
        { display, L"レイヤー編集の拡大表示", L"レイヤーの縦幅を小さく" },
    };
    // The loop below reads the items directly and not through enabled(), so the bar is refreshed
    // once beforehand.
    run.menus.refresh();
    for (const auto& item : paneItems) {
        const MenuNode& node = item.subMenu ? subMenuOf(run.menu(item.menu), item.subMenu) : run.menu(item.menu);
        EXPECT_FALSE(itemOf(node, item.label).enabled) << System::toNarrow(item.label);
    }
    for (const wchar_t* label : { L"オブジェクトの長さを変更", L"オブジェクト名を変更" }) {
        EXPECT_FALSE(run.enabled(edit, label)) << System::toNarrow(label);
        // The cursor has to stand over an object for the command on the next line to find one to
        // focus.
        run.edit.setCurrentFrame(15);
        run.chooseEdit(L"現在のフレームのオブジェクトを選択");
        EXPECT_TRUE(run.enabled(edit, label)) << System::toNarrow(label);
        // A selected object and a focused one both count as a target, so both are cleared before
        // the next label expects to start greyed.
        run.edit.clearSelection(false);
        run.scene().focusObject = nullptr;
    }
}

// The zoom list is parsed from comma-separated text in the order given: 0 becomes the window size
// entry, a negative number is dropped and empty parts are skipped. The second half shows that a
// toggle keeps its state in the edit service and not in the menu item.
TEST(Menus, DisplayZoomEntriesAndToggles)
{
    using Entries = std::vector<std::pair<std::wstring, int>>;
    EXPECT_EQ(Menu::DisplayMenu::zoomEntries(L"0,50,-1,100"),
        (Entries { { L"WindowSize", 0 }, { L"50%", 50 }, { L"100%", 100 } }));
    EXPECT_EQ(Menu::DisplayMenu::zoomEntries(L""), Entries {});
    EXPECT_EQ(Menu::DisplayMenu::zoomEntries(L"25,,200"), (Entries { { L"25%", 25 }, { L"200%", 200 } }));

    MenuRun run;
    MenuNode& view = run.menu(WindowMenuManager::view);
    run.menus.refresh();
    EXPECT_FALSE(itemOf(view, L"グリッド(XY軸)の表示").checked);
    run.menus.runCommand(itemOf(view, L"グリッド(XY軸)の表示").id);
    // The command changes the flag alone. The check mark follows at the next refresh.
    run.menus.refresh();
    EXPECT_TRUE(itemOf(view, L"グリッド(XY軸)の表示").checked);
    EXPECT_EQ(run.edit.commandHooks.gridXY.load(), 1);
}

// A step from the fitted view starts at the fitted percentage; steps round halves away
// from zero and stay within 10 … 4000 %.
TEST(Menus, PreviewZoomSteps)
{
    // The results fit a tenth more or less per step, rounded and then limited. A zoom of 0 means
    // fitted, so with a fit of 37 a step in gives 40.7, thus 41, and a step out 33.3, thus 33.
    // From 3900 the step in would be 4290 and is held at 4000, and from 5 it would be about 6 and
    // is raised to 10.
    const struct {
        int zoom, fit;
        bool in;
        int stepped;
    } cases[] = {
        { 0, 37, true, 41 }, { 0, 37, false, 33 }, { 100, 37, true, 110 }, { 3900, 50, true, 4000 },
        { 10, 50, false, 10 }, { 11, 50, false, 10 }, { 5, 50, true, 10 }, { 15, 50, true, 17 }, // 16.5 rounds up
    };
    // The step is a static function of its three arguments, so no menus or preview pane are set up
    // for it.
    for (const auto& c : cases)
        EXPECT_EQ(Component::PreviewEditComponent::steppedZoom(c.zoom, c.fit, c.in), c.stepped)
            << c.zoom << (c.in ? " in" : " out");
}

TEST(Menus, OtherAndSettingsMenus)
{
    MenuRun run;
    const MenuNode& folders = subMenuOf(run.menu(WindowMenuManager::other), L"アプリケーションデータ");
    ASSERT_EQ(folders.items.size(), 11u);
    EXPECT_EQ(folders.items.front().label, L"アプリケーションデータフォルダ");
    EXPECT_EQ(folders.items.back().label, L"言語ファイルフォルダ");
    // Ties a position in the folder table to its path pattern, so an entry inserted before it
    // shows up here as well as in the count above.
    EXPECT_EQ(Menu::EtcMenu::folders()[9].second, L"%Log%\\");

    run.menus.refresh();
    const MenuNode& settings = run.menu(WindowMenuManager::settings);
    ASSERT_EQ(settings.items.size(), 16u);
    // The items whose services and defines this run has are offered: here only the edit
    // service, the shortcut table, the log and the language (no effect registry, fonts or
    // other owners of menu defines, no input, cache, settings or video output service).
    const std::set<size_t> offered = { 0, 7, 12, 13 };
    // Checks both directions for the items before the separator: those in the set must be enabled
    // and the others greyed.
    for (size_t i = 0; i < 14; ++i)
        EXPECT_EQ(settings.items[i].enabled, offered.count(i) != 0) << System::toNarrow(settings.items[i].label);
    EXPECT_TRUE(settings.items[14].separator);
    EXPECT_EQ(settings.items[15].label, L"プラグイン設定");
    EXPECT_FALSE(settings.items[15].enabled);
}

// Ids have to survive a rebuild because the shortcuts refer to commands by id. The test compares
// labels, counts, one key and one id before and after, then runs the rebuilt item.
TEST(Menus, ALanguageSwitchBuildsEveryMenuAgainWithTheSameIds)
{
    MenuRun run;
    std::vector<std::vector<std::wstring>> before;
    for (int position = 0; position < WindowMenuManager::menuCount; ++position)
        before.push_back(labelsOf(run.menu(position)));
    // The counts show whether the rebuild replaces the old entries: if it added to them, the
    // labels could still match while the commands doubled.
    const size_t commands = Window::WindowMenuManagerProbe::commandCount(run.menus);
    const size_t shortcuts = run.shortcuts.shortcuts().size();
    const int undoId = itemOf(run.menu(WindowMenuManager::edit), L"元に戻す").id;
    run.menus.changeLanguage(run.shortcuts);
    for (int position = 0; position < WindowMenuManager::menuCount; ++position)
        EXPECT_EQ(labelsOf(run.menu(position)), before[size_t(position)]);
    EXPECT_EQ(Window::WindowMenuManagerProbe::commandCount(run.menus), commands);
    EXPECT_EQ(run.shortcuts.shortcuts().size(), shortcuts);
    EXPECT_EQ(run.keyOf(L"編集:元に戻す"), 0x405A);
    // The rebuilt item works, under the id its first build had.
    run.edit.setFocusObject(run.first);
    run.commands.duplicateObject();
    // Makes sure there is a step to undo, since running the item would otherwise prove nothing.
    ASSERT_TRUE(run.undo.canUndo());
    EXPECT_EQ(itemOf(run.menu(WindowMenuManager::edit), L"元に戻す").id, undoId);
    EXPECT_TRUE(run.menus.runCommand(itemOf(run.menu(WindowMenuManager::edit), L"元に戻す").id));
    // The duplication was the only step in the history, so one undo empties it. This shows that
    // the rebuilt item is still bound to its action.
    EXPECT_FALSE(run.undo.canUndo());
}

} // namespace

namespace {

// Every entry of the bar as "menu > sub-menu > label".
void collectGreyed(const MenuNode& node, const std::wstring& path, std::vector<std::wstring>& greyed)
{
    for (const auto& item : node.items) {
        if (item.separator)
            continue;
        // The path grows by one level per call, for example "編集 > メディア操作 > メディアを拡大", so equal
        // labels in different menus stay distinct.
        const std::wstring here = path + L" > " + item.label;
        if (!item.enabled)
            greyed.push_back(here);
        // Goes into a sub-menu whether or not the item holding it is greyed, so the folder and its
        // entries are reported separately.
        if (item.subMenu)
            collectGreyed(*item.subMenu, here, greyed);
    }
}

// With every service and owner of menu defines in the run, the only greyed entries are
// those whose reason holds here: no pane in the main window, nothing to act on yet, no
// general plug-in loaded.
TEST(Menus, EveryEntryIsOfferedUnlessItsReasonHolds)
{
    TestSupport::TempFolder folder { "vetrel2-menu-owners" };
    // The registry and the font manager are not put into the context. Holding their singletons is
    // enough for the menus to find them, and they are held before the run is built and until after
    // it is gone.
    System::Singleton<Effect::EffectService>::Hold effects;
    System::Singleton<Media::FontManager>::Hold fonts("en-US", L"Noto Sans CJK JP");
    Effect::MovementParamsManager presets({}, System::toWide(folder.path()), System::toWide(folder.path()));
    Effect::PaletteManager palettes({}, {}, System::toWide(folder.path()));
    // Kept apart from the run's own context because the same owners are needed again for the
    // dialog lists at the end.
    Menu::MenuContext owners;
    // The owners are handed over as getters that return pointers to the locals above. Those are
    // declared before the run and so outlive every call.
    owners.movementParams = [&] { return &presets; };
    owners.palettes = [&] { return &palettes; };
    MenuRun run([&](Menu::MenuContext& context) {
        context.movementParams = owners.movementParams;
        context.palettes = owners.palettes;
    });
    run.menus.refresh();
    std::vector<std::wstring> greyed;
    // Each path starts with the menu's title, which is why the expected entries below begin with
    // it.
    for (int position = 0; position < WindowMenuManager::menuCount; ++position)
        collectGreyed(run.menu(position), run.menu(position).title, greyed);
    // The greyed entries by the reason that holds in this run; every other entry is offered.
    const struct {
        // Used only in the failure message, to tell which state should have greyed the entry.
        const wchar_t* reason;
        std::vector<std::wstring> entries;
    } reasons[] = {
        { L"no focused or selected object",
            { L"編集 > オブジェクトを切り取り", L"編集 > オブジェクトをコピー", L"編集 > オブジェクトを削除",
                L"編集 > オブジェクトを複製", L"編集 > オブジェクトを分割", L"編集 > オブジェクトを左側に詰める",
                L"編集 > オブジェクトを切り取りして詰める", L"編集 > オブジェクトを切り出し",
                L"編集 > オブジェクトの長さを変更", L"編集 > オブジェクト名を変更",
                L"編集 > オブジェクトの表示・非表示", L"編集 > オブジェクトの中間点を追加",
                L"編集 > オブジェクトの中間点を削除", L"編集 > オブジェクトのグループ化",
                L"編集 > オブジェクトのグループ解除", L"編集 > メディア操作 > メディアを上に移動",
                L"編集 > メディア操作 > メディアを下に移動", L"編集 > メディア操作 > メディアを左に移動",
                L"編集 > メディア操作 > メディアを右に移動", L"編集 > メディア操作 > メディアを拡大",
                L"編集 > メディア操作 > メディアを縮小", L"編集 > メディア操作 > メディアを左回転",
                L"編集 > メディア操作 > メディアを右回転", L"編集 > メディア操作 > テキストを編集" } },
        { L"an empty object clipboard", { L"編集 > オブジェクトを貼り付け" } },
        { L"no frame range",
            { L"編集 > 選択範囲を切り取り", L"編集 > 選択範囲を切り取りして詰める",
                L"編集 > フレーム範囲選択 > フレーム範囲選択を解除" } },
        { L"an empty undo history", { L"編集 > 元に戻す", L"編集 > やり直し" } },
        { L"no preview pane",
            { L"編集 > クリップボードにイメージをコピー", L"編集 > クリップボードにイメージをコピー(背景透過)",
                L"表示 > プレビュー編集の拡大表示 > ズームイン", L"表示 > プレビュー編集の拡大表示 > ズームアウト" } },
        { L"no timeline pane",
            { L"編集 > オブジェクト複数選択 > 全てのオブジェクトを選択",
                L"編集 > オブジェクト複数選択 > 現在のフレーム以降に開始するオブジェクトを選択",
                L"編集 > オブジェクト複数選択 > 現在のフレーム以前に終了するオブジェクトを選択",
                L"表示 > レイヤー編集の拡大表示 > ズームイン(レイヤー)",
                L"表示 > レイヤー編集の拡大表示 > ズームアウト(レイヤー)",
                L"表示 > レイヤー編集の拡大表示 > レイヤーの縦幅を大きく",
                L"表示 > レイヤー編集の拡大表示 > レイヤーの縦幅を小さく", L"表示 > グリッド(BPM)の表示",
                L"表示 > 音声波形の表示" } },
        { L"no input, cache, settings or video output service in this run",
            { L"設定 > 入力プラグインの設定", L"設定 > キャッシュサイズの設定", L"設定 > ファイル出力の設定",
                L"設定 > 共通操作の設定", L"設定 > 画面の設定" } },
        { L"no plug-in settings entry registered", { L"設定 > プラグイン設定" } },
        { L"general plug-ins are not loaded", { L"その他 > プラグイン情報" } },
        { L"the program has no web site", { L"その他 > ウェブサイト" } },
    };
    // The table is checked in both directions, entry by entry instead of set against set, so that
    // a failure names the entry. A new menu item that is greyed in this run has to be added under
    // its reason.
    std::set<std::wstring> expected;
    for (const auto& reason : reasons)
        expected.insert(reason.entries.begin(), reason.entries.end());
    for (const auto& entry : greyed)
        EXPECT_TRUE(expected.count(entry)) << "greyed without a reason: " << System::toNarrow(entry);
    const std::set<std::wstring> actual(greyed.begin(), greyed.end());
    for (const auto& reason : reasons)
        for (const auto& entry : reason.entries)
            EXPECT_TRUE(actual.count(entry))
                << System::toNarrow(entry) << " is offered although " << System::toNarrow(reason.reason);

    // Each definition dialog lists every define its owner keeps, in menu order, and the
    // effect list leaves out those never offered in menus.
    const Menu::MenuDefineDialogs lists = Menu::SettingMenu::menuDefineLists(owners);
    // Each list is a callable that may be empty, so all five are checked before the first is
    // called.
    ASSERT_TRUE(lists.effects && lists.movements && lists.movementParams && lists.presetColors && lists.fonts);
    EXPECT_EQ(lists.fonts().size(), (*fonts).getSortedFontList().size());
    EXPECT_EQ(lists.movements().size(), (*effects).getMovementList().size());
    EXPECT_EQ(lists.movementParams().size(), presets.getSortedList().size());
    EXPECT_EQ(lists.presetColors().size(), palettes.getPresetColorList().size());
    const auto effectList = lists.effects();
    // Without this, an empty list would pass both loops below unnoticed.
    EXPECT_FALSE(effectList.empty());
    // Starts at 1 to compare each define with the one before it. Equal order values are allowed.
    for (size_t i = 1; i < effectList.size(); ++i)
        EXPECT_LE(int(effectList[i - 1]->order), int(effectList[i]->order));
    // The cast is not checked at run time and relies on the effect list holding nothing but effect
    // menu defines.
    for (auto* define : effectList)
        EXPECT_FALSE(static_cast<Effect::EffectMenuDefine*>(define)->isListExcluded())
            << System::toNarrow(define->getName());
}

} // namespace
