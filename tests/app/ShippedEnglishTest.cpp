// The shipped English language file against the texts the program shows: the names,
// items, choices, movements and categories the effect registry holds after the real
// start, the texts of the menus it builds, and the texts the sources hand to a dialog, a
// message box, a menu item or a lookup each have an entry; effects of one category read
// apart; the file keeps no entry for a text nothing shows, and its tables list the same
// texts. The sources are read as they stand, so a text added there needs its entry.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/Program.h"
#include "catalogue/EffectService.h"
#include "catalogue/EffectServiceProbe.h"
#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/core/EffectBase.h"
#include "effect/item/EffectItemComboFile.h"
#include "effect/item/EffectItemMaskSelect.h"
#include "effect/item/EffectItemSelect.h"
#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/gui/MainLoop.h"
#include "platform/gui/MessageBox.h"
#include "support/GpuSkip.h"
#include "support/TempFolder.h"
#include "ui/timeline/EditComponent.h"
#include "ui/timeline/EditLayerHeaderControl.h"
#include "ui/timeline/EditLayerObjectControl.h"
#include "ui/timeline/LayerHeader.h"
#include "ui/timeline/ObjectMenu.h"
#include "window/PopupMenu.h"
#include "window/PopupMenuProbe.h"
#include "window/WindowClient.h"
#include "window/WindowService.h"

namespace {

const std::filesystem::path sourceRoot = std::filesystem::path(VETREL2_DATA).parent_path();
const char* const tableNames[] = { "Effect", "Message", "Menu", "Dialog", "Name" };
enum Table { effectTable, messageTable, menuTable, dialogTable, nameTable, tableCount };

// A text needs an entry when it holds Japanese words (kana or kanji); a full-width space
// alone is no word.
bool needsEntry(const std::string& utf8)
{
    for (wchar_t c : System::toWide(utf8))
        if ((c >= 0x3040 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) || (c >= 0xff66 && c <= 0xff9f))
            return true;
    return false;
}

// A text as the language file writes it: a line break as backslash-n.
std::string keyOf(const std::wstring& text)
{
    std::string key;
    for (char c : System::toNarrow(text))
        key += c == '\n' ? std::string("\\n") : std::string(1, c);
    return key;
}

struct LanguageFile {
    std::array<std::vector<std::string>, tableCount> keys;
    std::array<std::set<std::string>, tableCount> tables;
    // The effect table's translations (the text itself where the file gives none).
    std::map<std::string, std::string> effectNames;
    // The menu table's, the same way.
    std::map<std::string, std::string> menuNames;
};

LanguageFile readLanguageFile()
{
    LanguageFile file;
    std::ifstream in(sourceRoot / "data/Language/English.vtl2", std::ios::binary);
    EXPECT_TRUE(in.good());
    int table = -1;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            table = -1;
            for (int i = 0; i < tableCount; ++i)
                if (line == std::string("[") + tableNames[i] + "]")
                    table = i;
            continue;
        }
        if (table < 0 || line.find('=') == std::string::npos)
            continue;
        const std::string key = line.substr(0, line.find('='));
        file.keys[size_t(table)].push_back(key);
        file.tables[size_t(table)].insert(key);
        const std::string value = line.substr(key.size() + 1);
        if (table == effectTable)
            file.effectNames[key] = value.empty() ? key : value;
        if (table == menuTable)
            file.menuNames[key] = value.empty() ? key : value;
    }
    return file;
}

// One string literal of the sources (adjacent literals joined), its escapes kept as
// written except \" and \\, with the code just before it.
struct Literal {
    std::string text;
    std::string before;
    std::string file;
};

class SourceScan {
public:
    explicit SourceScan(const std::string& code, const std::string& file)
        : code_(code)
        , file_(file)
    {
        while (at_ < code_.size())
            step();
    }
    std::vector<Literal> literals;

private:
    void skipGap()
    {
        for (;;) {
            while (at_ < code_.size() && std::isspace(static_cast<unsigned char>(code_[at_])))
                ++at_;
            if (code_.compare(at_, 2, "//") == 0)
                at_ = code_.find('\n', at_) == std::string::npos ? code_.size() : code_.find('\n', at_);
            else if (code_.compare(at_, 2, "/*") == 0)
                at_ = code_.find("*/", at_) == std::string::npos ? code_.size() : code_.find("*/", at_) + 2;
            else
                return;
        }
    }
    std::string quoted()
    {
        std::string text;
        for (++at_; at_ < code_.size() && code_[at_] != '"'; ++at_) {
            if (code_.compare(at_, 2, "\\u") == 0 && at_ + 6 <= code_.size()) {
                const auto point = static_cast<wchar_t>(std::stoul(code_.substr(at_ + 2, 4), nullptr, 16));
                text += System::toNarrow(std::wstring(1, point));
                at_ += 5;
            } else if (code_[at_] == '\\' && at_ + 1 < code_.size()) {
                const char next = code_[++at_];
                text += next == '"' || next == '\\' ? std::string(1, next) : std::string("\\") + next;
            } else
                text += code_[at_];
        }
        ++at_;
        return text;
    }
    void step()
    {
        const char c = code_[at_];
        if (code_.compare(at_, 2, "//") == 0 || code_.compare(at_, 2, "/*") == 0) {
            skipGap();
        } else if (c == '\'' && (at_ == 0 || !std::isdigit(static_cast<unsigned char>(code_[at_ - 1])))) {
            // A character literal (a quote after a digit separates digits).
            for (++at_; at_ < code_.size() && code_[at_] != '\''; ++at_)
                at_ += code_[at_] == '\\' ? 1 : 0;
            ++at_;
        } else if (c == '"' && at_ > 0 && code_[at_ - 1] == 'R') {
            const size_t open = code_.find('(', at_);
            const std::string close = ")" + code_.substr(at_ + 1, open - at_ - 1) + "\"";
            at_ = code_.find(close, open) + close.size();
        } else if (c == '"') {
            Literal literal { {}, before(), file_ };
            literal.text = quoted();
            for (;;) {
                const size_t end = at_;
                skipGap();
                size_t next = at_;
                while (next < code_.size() && (code_[next] == 'L' || code_[next] == 'u' || code_[next] == '8'))
                    ++next;
                if (next < code_.size() && code_[next] == '"') {
                    at_ = next;
                    literal.text += quoted();
                } else {
                    at_ = end;
                    break;
                }
            }
            literals.push_back(std::move(literal));
            seen_ += "\"\"";
        } else {
            seen_ += c;
            ++at_;
        }
    }
    // The code before a literal, spaces and the literal's prefix left out.
    std::string before() const
    {
        std::string text = seen_.size() > 200 ? seen_.substr(seen_.size() - 200) : seen_;
        while (!text.empty() && (text.back() == 'L' || text.back() == '8' || text.back() == 'u'))
            text.pop_back();
        std::string squeezed;
        for (char c : text)
            if (!std::isspace(static_cast<unsigned char>(c)))
                squeezed += c;
        return squeezed;
    }

    const std::string& code_;
    std::string file_;
    size_t at_ = 0;
    std::string seen_;
};

// Every string literal of the program's sources.
const std::vector<Literal>& sourceLiterals()
{
    static const std::vector<Literal> literals = [] {
        std::vector<Literal> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot / "src")) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".cpp" && extension != ".h")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream code;
            code << in.rdbuf();
            const std::string text = code.str();
            const std::string file = std::filesystem::relative(entry.path(), sourceRoot).string();
            for (Literal& literal : SourceScan(text, file).literals)
                found.push_back(std::move(literal));
        }
        return found;
    }();
    return literals;
}

// The calls that show their text in a message box, a notice, an input error or a
// tooltip, all of which look it up in the message table.
const char* const messageCalls[]
    = { "showError(", "showErrorMessage(", "showConfirm(", "showYesNoCancel(", "showInformation(", "postError(",
          "postFailure(", "askOkCancel(", "askAbort(", "showInputError(", "ToolTips::showAtCursor(" };

// The lookups of a text in one of the tables, by the helper the code calls (a file row's
// extra button looks its caption up itself). Every table lists the same texts, so a text
// looked up in any of them needs an entry in each.
const char* const lookupCalls[] = { "TranslateService::Effect,", "TranslateService::Message,",
    "TranslateService::Menu,", "TranslateService::Dialog,", "TranslateService::Name,", "translate(", "translateShown(",
    "translated(", "translatedMessage(", "messageText(", "dialogText(", "effectText(", "shownLabel(",
    "SettingText::effect(", "SettingText::menu(", "SettingText::message(", "SettingText::dialog(", "addFileButton(" };

// The calls that put an item into a menu: the panes' menus are built only when they open.
const char* const menuCalls[]
    = { "insertItem(", "insertSubMenu(", "insertCommand(", "PreviewMenuEntry::command(", "PreviewMenuEntry::subMenu(" };

// Whether the literal is an argument of one of the calls, after plain arguments at most
// (insertSubMenu(root, "...")).
template <size_t count> bool isCall(const Literal& literal, const char* const (&calls)[count])
{
    for (const char* call : calls) {
        const size_t at = literal.before.rfind(call);
        if (at == std::string::npos)
            continue;
        const size_t end = at + std::strlen(call);
        if (end == literal.before.size()
            || (literal.before.back() == ',' && literal.before.find_first_of("()\"{};", end) == std::string::npos))
            return true;
    }
    return false;
}

// What the running program registered and built, read once after its real start.
struct Shown {
    std::set<std::string> effectTexts;
    std::set<std::string> menuTexts;
    // The effects' names by their category.
    std::map<std::string, std::vector<std::string>> categories;
    // The entries of every level of every menu the program builds, each level under the
    // path that leads to it: the menu bar, the panes' window menus and the layer header's
    // menu.
    std::map<std::string, std::vector<std::string>> menuLevels;
};

void addText(std::set<std::string>& texts, const std::wstring& text)
{
    const std::string key = keyOf(text);
    if (needsEntry(key))
        texts.insert(key);
}

void addMenu(std::set<std::string>& texts, const Platform::Gui::MenuNode& menu)
{
    for (const auto& item : menu.items) {
        std::wstring label = item.label.substr(0, item.label.find(L'\t'));
        // A pane that opens more than once is listed as its title and its number.
        const size_t number = label.rfind(L':');
        if (number != std::wstring::npos && number + 1 < label.size()
            && label.find_first_not_of(L"0123456789", number + 1) == std::wstring::npos)
            label.resize(number);
        addText(texts, label);
        if (item.subMenu)
            addMenu(texts, *item.subMenu);
    }
}

// Every level of the menu, its entries' labels without their shortcut text.
void addLevels(std::map<std::string, std::vector<std::string>>& levels, const Platform::Gui::MenuNode& menu,
    const std::string& path)
{
    std::vector<std::string>& level = levels[path];
    for (const auto& item : menu.items) {
        if (item.separator || item.label.empty())
            continue;
        const std::string label = keyOf(item.label.substr(0, item.label.find(L'\t')));
        level.push_back(label);
        if (item.subMenu)
            addLevels(levels, *item.subMenu, path + " > " + label);
    }
}

void addChoices(std::set<std::string>& texts, const Effect::EffectItemSelect::SharedList* list)
{
    if (list)
        for (const auto& [value, choice] : list->choices)
            addText(texts, choice ? choice : L"");
}

void readRegistry(Shown& shown)
{
    auto& effects = System::Singleton<Effect::EffectService>::getInstance();
    for (Effect::EffectDefine* define : Effect::EffectServiceProbe::getEffectDefines(effects)) {
        const Effect::EffectBase& prototype = *define->prototype;
        addText(shown.effectTexts, prototype.name);
        addText(shown.effectTexts, prototype.category ? prototype.category : L"");
        shown.categories[keyOf(prototype.category ? prototype.category : L"")].push_back(keyOf(prototype.name));
        for (const Effect::EffectItem* item : prototype.items) {
            addText(shown.effectTexts, item->name);
            const auto* select = dynamic_cast<const Effect::EffectItemSelect*>(item);
            // The font list (held by no item) names the fonts of the machine.
            if (select && select->listHolder)
                addChoices(shown.effectTexts, select->list);
            if (const auto* figure = dynamic_cast<const Effect::EffectItemComboFile*>(item))
                addChoices(shown.effectTexts, figure->list);
            if (const auto* mask = dynamic_cast<const Effect::EffectItemMaskSelect*>(item))
                addChoices(shown.effectTexts, mask->list);
        }
    }
    for (Effect::MovementDefine* define : Effect::EffectServiceProbe::getMovementDefines(effects))
        addText(shown.effectTexts, define->getName());
    for (const wchar_t* label : effects.getLabelList())
        addText(shown.effectTexts, label);
}

const Shown& shownByTheProgram()
{
    static const Shown shown = [] {
        Shown texts;
        TestSupport::TempFolder home { "vetrel2-english" };
        setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
        setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A Japanese desktop: the menus show the built-in texts the file translates.
        setenv("LANGUAGE", "ja_JP", 1);
        System::FileNameProbe::resetVariableList();
        Platform::Gui::MessageBox::setAnswerer(
            [](const std::wstring&, const std::wstring&, Platform::Gui::MessageBox::Buttons,
                Platform::Gui::MessageBox::Result defaultButton) { return defaultButton; });
        // A fresh start on a desktop that is not Japanese: no language file is chosen
        // unasked, so the menus hold the built-in texts.
        App::Program::Options options;
        options.onLoopStart = [&] {
            readRegistry(texts);
            auto& windows = System::Singleton<Window::WindowService>::getInstance();
            auto& menus = windows.menus();
            addMenu(texts.menuTexts, menus.bar());
            for (const auto& title : menus.bar().items)
                addText(texts.menuTexts, title.label);
            addLevels(texts.menuLevels, menus.bar(), "menu bar");
            for (Window::WindowClient* pane : windows.clients()) {
                Window::PopupMenu menu;
                pane->createWindowMenu(menu);
                addLevels(
                    texts.menuLevels, Window::PopupMenuProbe::node(menu), System::toNarrow(pane->getWindowTitle()));
                if (auto* timeline = dynamic_cast<Component::EditComponent*>(pane)) {
                    timeline->view().hoveredLayer = 0;
                    Window::PopupMenu header;
                    for (const auto& item : timeline->layerHeader().header().contextMenu()) {
                        if (item.label.empty())
                            continue;
                        if (!item.sub.empty() || item.grayed) {
                            Window::BaseMenu sub(header, item.label);
                            for (const auto& entry : item.sub)
                                sub.insertItem(entry.label, {});
                        } else {
                            header.insertItem(item.label, {});
                        }
                    }
                    addLevels(texts.menuLevels, Window::PopupMenuProbe::node(header), "layer header");
                    // The menus of an empty place of a row and of an object: a figure at
                    // the start of the first row.
                    auto& edit = System::Singleton<Edit::EditService>::getInstance();
                    {
                        Edit::UpdateSection section(edit);
                        section.updateLayer = true;
                        edit.currentScene()->createObject(L"図形", 0, 0, 99);
                    }
                    timeline->view().refreshScene();
                    timeline->view().setFrameRangeView(0, 0);
                    // (In the object area's own coordinates, as its menu slot gets them.)
                    const int row = timeline->view().layerHeight;
                    if (auto menu = timeline->objectArea().menu().build(5, row + row / 2, 0))
                        addLevels(texts.menuLevels, Window::PopupMenuProbe::node(*menu), "object area");
                    if (auto menu = timeline->objectArea().menu().build(5, row / 2, 0))
                        addLevels(texts.menuLevels, Window::PopupMenuProbe::node(*menu), "object");
                }
            }
            Platform::Gui::MainLoop::quit();
        };
        int argc = 1;
        char name[] = "vetrel2";
        char* argv[] = { name, nullptr };
        EXPECT_EQ(App::Program::run(argc, argv, options), 0);
        Platform::Gui::MessageBox::setAnswerer({});
        return texts;
    }();
    return shown;
}

// The texts of set that the table lacks, one a line.
std::string lacking(const std::set<std::string>& texts, const std::set<std::string>& table)
{
    std::string missing;
    for (const std::string& text : texts)
        if (!table.count(text))
            missing += text + "\n";
    return missing;
}

// Fails with the texts the table lacks.
void expectCovered(const std::set<std::string>& texts, const std::set<std::string>& table, const char* what)
{
    const std::string missing = lacking(texts, table);
    EXPECT_TRUE(missing.empty()) << what << ":\n" << missing;
}

TEST(ShippedEnglish, EveryTableListsEveryTextOnce)
{
    const LanguageFile file = readLanguageFile();
    ASSERT_FALSE(file.tables[effectTable].empty());
    for (int table = 0; table < tableCount; ++table) {
        SCOPED_TRACE(tableNames[table]);
        EXPECT_EQ(file.keys[size_t(table)].size(), file.tables[size_t(table)].size()) << "a text listed twice";
        expectCovered(file.tables[effectTable], file.tables[size_t(table)], "missing from this table");
        expectCovered(file.tables[size_t(table)], file.tables[effectTable], "only in this table");
    }
}

TEST(ShippedEnglish, EveryRegisteredEffectItemChoiceAndMovementHasAnEntry)
{
    VETREL2_REQUIRE_GPU();
    const Shown& shown = shownByTheProgram();
    // The registry is really there: a colour filter's items and choices are among them.
    EXPECT_TRUE(shown.effectTexts.count("色調補正"));
    EXPECT_TRUE(shown.effectTexts.count("明るさ"));
    EXPECT_TRUE(shown.effectTexts.count("加算"));
    EXPECT_TRUE(shown.effectTexts.count("直線移動"));
    EXPECT_TRUE(shown.effectTexts.count("円")); // a figure of the figure object and the mask
    expectCovered(shown.effectTexts, readLanguageFile().tables[effectTable], "effect texts without an entry");
}

TEST(ShippedEnglish, TheEffectsOfOneCategoryReadApart)
{
    VETREL2_REQUIRE_GPU();
    // Effects side by side in one menu that read alike cannot be told apart.
    const LanguageFile file = readLanguageFile();
    const Shown& shown = shownByTheProgram();
    ASSERT_TRUE(shown.categories.count("基本効果"));
    for (const auto& [category, names] : shown.categories) {
        std::map<std::string, std::string> byEnglish;
        for (const std::string& name : names) {
            const auto found = file.effectNames.find(name);
            const std::string english = found == file.effectNames.end() ? name : found->second;
            const auto [other, added] = byEnglish.emplace(english, name);
            EXPECT_TRUE(added) << category << ": " << name << " and " << other->second << " both read " << english;
        }
    }
}

TEST(ShippedEnglish, TheEntriesOfEveryMenuReadApart)
{
    VETREL2_REQUIRE_GPU();
    // Entries side by side in one menu that read alike in English cannot be told apart.
    const LanguageFile file = readLanguageFile();
    const Shown& shown = shownByTheProgram();
    ASSERT_TRUE(shown.menuLevels.count("layer header"));
    ASSERT_TRUE(shown.menuLevels.count("object area"));
    ASSERT_TRUE(shown.menuLevels.count("object"));
    EXPECT_NE(shown.menuLevels.at("object"), shown.menuLevels.at("object area")) << "the object's own menu";
    ASSERT_GT(shown.menuLevels.size(), 10u);
    for (const auto& [path, labels] : shown.menuLevels) {
        std::map<std::string, std::string> byEnglish;
        for (const std::string& label : labels) {
            const auto found = file.menuNames.find(label);
            const std::string english = found == file.menuNames.end() ? label : found->second;
            const auto [other, added] = byEnglish.emplace(english, label);
            // The built-in texts of one entry point twice at one text only where a
            // language file gives the second its own (the layer header's heights).
            if (!added && other->second == label && label == "レイヤーの表示" && path == "layer header") {
                const auto heights = file.menuNames.find("レイヤーの縦幅");
                ASSERT_NE(heights, file.menuNames.end());
                EXPECT_NE(heights->second, english);
                continue;
            }
            EXPECT_TRUE(added) << path << ": " << label << " and " << other->second << " both read " << english;
        }
    }
}

TEST(ShippedEnglish, EveryMenuTextHasAnEntry)
{
    VETREL2_REQUIRE_GPU();
    const Shown& shown = shownByTheProgram();
    EXPECT_TRUE(shown.menuTexts.count("ファイル"));
    EXPECT_TRUE(shown.menuTexts.count("プロジェクトを保存"));
    expectCovered(shown.menuTexts, readLanguageFile().tables[menuTable], "menu texts without an entry");
}

TEST(ShippedEnglish, EveryDialogMessageAndLookedUpTextOfTheSourcesHasAnEntry)
{
    // The dialogs' texts are the literals of the dialog sources; the message texts are
    // the literals handed to the calls that show a message; the rest are the literals
    // the code looks up itself or puts into a menu.
    std::set<std::string> dialogTexts;
    std::set<std::string> messageTexts;
    std::set<std::string> lookedUp;
    for (const Literal& literal : sourceLiterals()) {
        if (!needsEntry(literal.text))
            continue;
        if (literal.file.rfind("src/ui/dialogs/", 0) == 0)
            dialogTexts.insert(literal.text);
        if (isCall(literal, messageCalls))
            messageTexts.insert(literal.text);
        if (isCall(literal, lookupCalls) || isCall(literal, menuCalls))
            lookedUp.insert(literal.text);
    }
    EXPECT_TRUE(dialogTexts.count("キャッシュサイズの設定"));
    EXPECT_TRUE(messageTexts.count("ファイルの読み込みに失敗しました"));
    EXPECT_TRUE(lookedUp.count("未選択"));
    EXPECT_TRUE(lookedUp.count("ログをコピー"));
    EXPECT_TRUE(lookedUp.count("エクスポート"));
    const LanguageFile file = readLanguageFile();
    expectCovered(dialogTexts, file.tables[dialogTable], "dialog texts without an entry");
    expectCovered(messageTexts, file.tables[messageTable], "message texts without an entry");
    expectCovered(lookedUp, file.tables[effectTable], "looked-up and menu texts without an entry");
}

TEST(ShippedEnglish, NoEntryForATextNothingShows)
{
    VETREL2_REQUIRE_GPU();
    // A text is shown when the program registers or builds it, or when the sources
    // name it; a text the sources build in pieces is named by each piece.
    std::set<std::string> named;
    const Shown& shown = shownByTheProgram();
    named.insert(shown.effectTexts.begin(), shown.effectTexts.end());
    named.insert(shown.menuTexts.begin(), shown.menuTexts.end());
    for (const Literal& literal : sourceLiterals())
        named.insert(literal.text);
    expectCovered(readLanguageFile().tables[effectTable], named, "entries for a text nothing shows");
}

} // namespace
