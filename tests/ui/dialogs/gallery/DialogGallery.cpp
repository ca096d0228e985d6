// Opens each of the shell's dialogs in turn on real services, for looking at them under
// a display: dialog_gallery <output folder> [dialog name]. Each dialog is drawn into
// <output folder>/<name>.png once it is up, then cancelled.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>

#include "edit/EditService.h"
#include "edit/Scene.h"
#include "edit/UndoService.h"
#include "effect/preset/MovementParamsDefine.h"
#include "foundation/IniFile.h"
#include "foundation/Logger.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TranslateService.h"
#include "platform/gui/Application.h"
#include "plugin/AviFileSave.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "ui/dialogs/AviFileSaveDialog.h"
#include "ui/dialogs/CacheSizeDialog.h"
#include "ui/dialogs/ConfirmTrustModule.h"
#include "ui/dialogs/EffectPresetDialog.h"
#include "ui/dialogs/FrameLengthDialog.h"
#include "ui/dialogs/GeneralSettingDialog.h"
#include "ui/dialogs/GridDialog.h"
#include "ui/dialogs/ImageSaveSettingDialog.h"
#include "ui/dialogs/InputIntegerDialog.h"
#include "ui/dialogs/InputNameLabelDialog.h"
#include "ui/dialogs/InputNameLabelFolderDialog.h"
#include "ui/dialogs/InputPluginDialog.h"
#include "ui/dialogs/LanguageDialog.h"
#include "ui/dialogs/ListViewDialog.h"
#include "ui/dialogs/LogSettingDialog.h"
#include "ui/dialogs/MenuDefineDialog.h"
#include "ui/dialogs/OutputFileSettingDialog.h"
#include "ui/dialogs/ShortcutKeyDialog.h"
#include "ui/dialogs/SliderSettingDialog.h"
#include "window/ShortcutTable.h"

namespace {

// Set once by main before a dialog opens, then read by the timer callback when it builds the
// picture's path.
std::string outputFolder;

// Draws the dialog that is up into name.png and cancels it.
void captureWhenOpen(const std::string& name)
{
    // Has to be queued before the dialog opens, because the call that opens it does not return
    // until the dialog is closed. The timer then fires inside the dialog's own event loop, 400 ms
    // later, when it has had time to draw. name is captured by copy since this function has
    // returned by then.
    QTimer::singleShot(400, [name] {
        QWidget* open = QApplication::activeModalWidget();
        // Reached when the dialog did not come up as a modal widget within the delay; the run goes
        // on with the next entry.
        if (!open) {
            std::cerr << name << ": no dialog\n";
            return;
        }
        std::string path = outputFolder + "/" + name + ".png";
        open->grab().save(QString::fromStdString(path));
        std::cout << path << " " << open->width() << "x" << open->height() << "\n";
        // Closing ends the modal loop, which lets open() in main return and the next dialog start.
        open->close();
    });
}

} // namespace

// Sets up the services the dialogs work on, registers one opener per dialog, then runs all of them
// or the one named. The locals are destroyed in reverse order, so a service must be declared after
// those it refers to: edit after undo and store, caches after input.
int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << "usage: dialog_gallery <output folder> [dialog name]\n";
        return 2;
    }
    // Both arguments are copied out before argc and argv are handed to the application object,
    // since Qt can remove the options it recognises from them.
    outputFolder = argv[1];
    std::string only = argc > 2 ? argv[2] : "";
    // Creates missing parent folders too and accepts a folder that exists. Saving a picture does
    // not create folders, so this has to come first.
    std::filesystem::create_directories(outputFolder);
    Platform::Gui::Application application(argc, argv);
    System::Singleton<Setting::SettingService::MainStore>::Hold mainStore;
    System::IniFile store;
    Undo::UndoService undo(nullptr);
    // The edit service's folders and the shortcut file are all placed below the output folder.
    std::string scratch = outputFolder + "/scratch";
    Edit::EditService edit(nullptr, &undo, &store,
        Edit::EditService::Folders { System::toWide(scratch + "/appdata"), System::toWide(scratch + "/backup") });
    // These settings are passed on to the dialogs by the entries below, so they must stay alive
    // until the last dialog has closed.
    System::Config::Group editGroup("Edit");
    System::Config::Int enterSubmit(editGroup, "EnableEnterSubmit", 0);
    System::Config::Int gridWidth(editGroup, "GridWidth", 200);
    System::Config::Int gridHeight(editGroup, "GridHeight", 200);
    System::Config::String gridX(editGroup, "GridX", L"16,-16");
    System::Config::String gridY(editGroup, "GridY", L"16,-16");
    System::Config::Group direct3d("Direct3D");
    System::Config::String colorSpace(direct3d, "OutputYUVColorSpace", L"");
    System::Config::Int colorRange(direct3d, "OutputYUVColorRange", 0);
    System::Config::Group player("Player");
    System::Config::Int bufferTime(player, "BufferTime", 500);
    Plugin::InputService input(store, {});
    Cache::CacheService caches(std::make_shared<Plugin::InputServiceAccess>(input), store);
    System::Logger logger(store);
    System::IniFile keyCodes;
    Window::ShortcutTable shortcuts(System::toWide(scratch + "/keyboard.ini"), keyCodes.getSection("KeyCode"));
    // 0x4000 is the Ctrl bit of a key code, so 0x4000 | 'O' is 0x404F, Ctrl+O; 0x20 further down
    // is the space key without a modifier. The actions are empty because the entries are only
    // listed, not run.
    shortcuts.addShortcut(L"ファイル:プロジェクトを開く", 0x4000 | 'O', [] {});
    shortcuts.addShortcut(L"ファイル:上書き保存", 0x4000 | 'S', [] {});
    shortcuts.addShortcut(L"編集:元に戻す", 0x4000 | 'Z', [] {});
    shortcuts.addShortcut(L"表示:再生", 0x20, [] {});
    // Owns the entries; the menu-define dialog gets plain pointers to them.
    std::vector<std::unique_ptr<Effect::MovementParamsDefine>> defines;
    for (const wchar_t* name : { L"ゆっくり", L"はやく", L"弾む", L"揺れる" })
        defines.push_back(std::make_unique<Effect::MovementParamsDefine>(name, "1,2", 0));
    // The second entry, はやく, gets a label of two parts separated by a backslash.
    defines[1]->label = L"速度\\速い";

    // Each key is both the name accepted on the command line and the name of the picture. The map
    // is sorted, so a full run goes by name, starting with alias and avi, not in the order written
    // here. The dialogs are built only when their function is called.
    std::map<std::string, std::function<void()>> dialogs;
    dialogs["frame-length"] = [] { Dialog::FrameLengthDialog(L"指定時間に移動", 30000, 1001, 300).ask(); };
    dialogs["name-label"] = [] {
        std::wstring name = L"暖色", label;
        Dialog::InputNameLabelDialog(L"パレットを追加").show(name, label, { L"基本", L"肌" });
    };
    dialogs["alias"] = [] {
        std::wstring name, label = L"図形\\基本";
        Dialog::InputNameLabelFolderDialog(L"エイリアスを作成 - 図形").show(L"エイリアス名", name, label, {});
    };
    dialogs["integer"] = [] { Dialog::InputIntegerDialog(L"基準角度", L"角度", 90, 0, 360).ask(); };
    dialogs["trust-package"] = [] {
        Dialog::ConfirmTrustModule(L"プラグイン・スクリプトのインストール")
            .build({ L"Plugin/sample_input.vti2", L"Script/effect/move.lua", L"Script/effect/shake.lua" });
    };
    dialogs["trust-file"]
        = [] { Dialog::ConfirmTrustModule(L"スクリプト・プラグインの追加").buildSingle(L"sample_output.vto2", false); };
    // Captures by reference are fine here because edit and the settings are declared before the
    // map and outlive it.
    dialogs["general"] = [&] { Dialog::GeneralSettingDialog(edit, enterSubmit).build(); };
    dialogs["output-file"] = [&] {
        Dialog::OutputFileSettingDialog(
            { edit.outputCompleteSoundFile, colorSpace, colorRange }, { L"BT.601", L"BT.709", L"BT.2020" }, nullptr)
            .build();
    };
    dialogs["cache-size"] = [&] { Dialog::CacheSizeDialog({ caches, &input, &bufferTime }, 16384).build(); };
    // The same two locals go to the constructor and to ask; whatever is left in them afterwards is
    // dropped.
    dialogs["slider"] = [] {
        int mode = 1, ratio = 100;
        Dialog::SliderSettingDialog(mode, ratio).ask(mode, ratio);
    };
    dialogs["grid"] = [&] { Dialog::GridDialog(edit, { gridWidth, gridHeight, gridX, gridY }).build(); };
    dialogs["avi"] = [] {
        std::wstring video = L"RGB24bit", audio = L"PCM16bit";
        Dialog::AviFileSaveDialog().build(
            { L"RGB24bit", L"RGBA32bit", L"YUY2" }, video, { L"PCM16bit", L"PCM(float)32bit" }, audio);
    };
    dialogs["image-sequence"] = [] {
        int transparent = 1, quality = 90;
        Dialog::ImageSaveSettingDialog(L"連番画像出力").build(transparent, quality);
    };
    // The two targets and their items carry different flags, so one picture shows both states.
    dialogs["effect-preset"] = [] {
        Effect::EffectPresetTargetList targets;
        targets.entries.push_back({ L"ぼかし", true, { { L"範囲", 1 }, { L"縦横比", 1 }, { L"光の強さ", 0 } } });
        targets.entries.push_back({ L"縁取り", false, { { L"サイズ", 1 } } });
        std::wstring name, label;
        bool following = false;
        Dialog::EffectPresetDialog(L"プリセットを作成 - ぼかし").build(name, label, following, targets, { L"柔らか" });
    };
    dialogs["list-view"] = [] {
        Dialog::ListViewDialog dialog(L"プラグイン情報");
        // The two widths add up to the 700 set as size below: 550 + 150.
        dialog.columns = { { L"ファイル", 550 }, { L"情報", 150 } };
        dialog.rows = { { L"sample_input.vti2", L"reader 1.0" }, { L"move.lua", L"script" } };
        dialog.size = 700;
        dialog.build();
    };
    dialogs["log"] = [&] { Dialog::LogSettingDialog(logger).build(); };
    dialogs["shortcut"] = [&] { Dialog::ShortcutKeyDialog(shortcuts).build(); };
    // The dialog is given a function, not a list, so each call collects the pointers afresh from
    // defines, which keeps ownership.
    dialogs["menu-define"] = [&] {
        Dialog::MenuDefineDialog(L"時間制御メニューの設定", [&] {
            std::vector<Menu::MenuDefineBase*> list;
            for (auto& define : defines)
                list.push_back(define.get());
            return list;
        }).show();
    };
    dialogs["input-plugin"] = [&] { Dialog::InputPluginDialog(L"入力プラグインの設定", input).build(); };
    dialogs["language"] = [] {
        // Local to this entry, but declared before the temporary dialog that borrows the service,
        // so it outlives it.
        System::Singleton<Translate::TranslateService>::Hold translate;
        Dialog::LanguageDialog(L"言語の設定", *translate).build();
    };

    for (auto& [name, open] : dialogs) {
        if (!only.empty() && only != name)
            continue;
        // The capture is armed first; after open() it would be too late, as the dialog would be
        // waiting for someone to close it.
        captureWhenOpen(name);
        open();
    }
    return 0;
}
