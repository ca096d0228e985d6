#include "app/SettingMenu.h"

#include <type_traits>

#include "app/MessageDialogs.h"
#include "app/PluginMenus.h"
#include "catalogue/EffectService.h"
#include "edit/EditCommand.h"
#include "edit/EditService.h"
#include "effect/palette/PaletteManager.h"
#include "effect/preset/MovementParamsManager.h"
#include "foundation/Logger.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/TranslateService.h"
#include "media/Direct3DService.h"
#include "media/FontManager.h"
#include "platform/gui/Surface.h"
#include "render/CacheService.h"
#include "render/MoviePlayerService.h"
#include "ui/dialogs/BackupDialog.h"
#include "ui/dialogs/CacheSizeDialog.h"
#include "ui/dialogs/DislpaySettingDialog.h"
#include "ui/dialogs/GeneralSettingDialog.h"
#include "ui/dialogs/InputPluginDialog.h"
#include "ui/dialogs/LanguageDialog.h"
#include "ui/dialogs/LogSettingDialog.h"
#include "ui/dialogs/MenuDefineDialog.h"
#include "ui/dialogs/OutputFileSettingDialog.h"
#include "ui/dialogs/ShortcutKeyDialog.h"
#include "window/WindowService.h"

namespace Menu {

namespace {

template <typename Define> std::vector<MenuDefineBase*> defineList(const std::vector<Define*>& defines)
{
    // The owners hand out their defines as they keep them; the dialog writes their user
    // settings back on OK.
    std::vector<MenuDefineBase*> list;
    for (Define* define : defines)
        list.push_back(const_cast<std::remove_const_t<Define>*>(define));
    return list;
}

} // namespace

MenuDefineDialogs SettingMenu::menuDefineLists(const MenuContext& context)
{
    MenuDefineDialogs lists;
    // Every list comes by ascending order, as the menus show it.
    if (auto* effects = System::Singleton<Effect::EffectService>::findInstance()) {
        lists.effects = [effects] { return defineList(effects->getEffectList(Effect::EffectService::listAll, 0, 0)); };
        lists.movements = [effects] { return defineList(effects->getMovementList()); };
    }
    // The time-control presets and the preset colours belong to their panes; without the
    // pane the list is not there.
    if (Effect::MovementParamsManager* presets = context.movementParams ? context.movementParams() : nullptr)
        lists.movementParams = [presets] { return defineList(presets->getSortedList()); };
    if (Effect::PaletteManager* palettes = context.palettes ? context.palettes() : nullptr)
        lists.presetColors = [palettes] { return defineList(palettes->getPresetColorList()); };
    if (auto* fonts = System::Singleton<Media::FontManager>::findInstance())
        lists.fonts = [fonts] { return defineList(fonts->getSortedFontList()); };
    return lists;
}

void SettingMenu::build()
{
    Window::MenuNode& root = menu();
    const MenuContext context = context_;
    auto host = [this] { return dialogHost(); };
    // Each item runs its dialog: built on the stack with the item's label as its title,
    // run modally, its result applied on OK. An item whose dialog needs a service the
    // program was started without stays greyed.
    // The caches and the video output live as long as the menus.
    Cache::CacheService* caches = System::Singleton<Cache::CacheService>::findInstance();
    Media::Direct3DService* direct3D = System::Singleton<Media::Direct3DService>::findInstance();
    struct Entry {
        const wchar_t* label;
        std::function<void(const std::wstring& title)> run;
    };
    // The five menu definition dialogs, each over the defines of its kind.
    const MenuDefineDialogs lists = menuDefineLists(context);
    auto menuDefine = [host](Dialog::MenuDefineDialog::LoadItems load) -> std::function<void(const std::wstring&)> {
        if (!load)
            return nullptr;
        return [host, load](const std::wstring& title) { Dialog::MenuDefineDialog(title, load).show(host()); };
    };
    const Entry entries[] = {
        { L"ショートカットキーの設定",
            context.shortcuts ? std::function<void(const std::wstring&)>(
                [context, host](const std::wstring&) { Dialog::ShortcutKeyDialog(*context.shortcuts).build(host()); })
                              : nullptr },
        { L"オブジェクト追加メニューの設定", menuDefine(lists.effects) },
        { L"トラックバー移動メニューの設定", menuDefine(lists.movements) },
        { L"時間制御メニューの設定", menuDefine(lists.movementParams) },
        { L"プリセット色メニューの設定", menuDefine(lists.presetColors) },
        { L"フォントメニューの設定", menuDefine(lists.fonts) },
        { L"入力プラグインの設定",
            context.input
                ? std::function<void(const std::wstring&)>([context, host, caches](const std::wstring& title) {
                      Dialog::InputPluginDialog::Hooks hooks;
                      if (caches) {
                          // No waveform is built from a reader while the readers change.
                          hooks.quietCaches = [caches] { caches->waveformCache.drain(); };
                          // What the readers decoded before may now be read by another one.
                          if (context.commands)
                              hooks.refreshMedia = [caches, commands = context.commands] {
                                  commands->clearMediaCaches([caches] {
                                      caches->waveformCache.clear();
                                      caches->imageCache.clear();
                                      caches->audioCache.clear();
                                  });
                              };
                      }
                      Dialog::InputPluginDialog(title, *context.input, std::move(hooks)).build(host());
                  })
                : nullptr },
        { L"バックアップ履歴の設定",
            context.edit ? std::function<void(const std::wstring&)>(
                [context, host](const std::wstring& title) { Dialog::BackupDialog(title, *context.edit).show(host()); })
                         : nullptr },
        { L"キャッシュサイズの設定",
            caches && context.settings
                ? std::function<void(const std::wstring&)>([context, host, caches](const std::wstring&) {
                      Dialog::CacheSizeDialog::Targets targets { *caches, context.input,
                          context.player ? &context.player->bufferTime : nullptr };
                      Dialog::CacheSizeDialog(targets, context.settings->system.physicalMemory).build(host());
                  })
                : nullptr },
        { L"ファイル出力の設定",
            direct3D && context.edit
                ? std::function<void(const std::wstring&)>([context, host, direct3D](const std::wstring&) {
                      Dialog::OutputFileSettingDialog::Settings settings { context.edit->outputCompleteSoundFile,
                          direct3D->outputYUVColorSpace, direct3D->outputYUVColorRange };
                      Dialog::OutputFileSettingDialog(settings, Dialog::OutputFileSettingDialog::outputColorSpaces(),
                          [](const std::wstring& start) -> std::optional<std::wstring> {
                              std::wstring path = start;
                              if (!Dialog::showOpenFileDialog(path, { { L"WaveFile (*.wav)", L"*.wav" } }))
                                  return std::nullopt;
                              return path;
                          })
                          .build(host());
                  })
                : nullptr },
        { L"共通操作の設定",
            context.edit && context.settings
                ? std::function<void(const std::wstring&)>([context, host](const std::wstring&) {
                      Dialog::GeneralSettingDialog(*context.edit, context.settings->enableEnterSubmit).build(host());
                  })
                : nullptr },
        { L"画面の設定",
            direct3D && context.edit
                ? std::function<void(const std::wstring&)>([context, host, direct3D](const std::wstring& title) {
                      Dialog::DislpaySettingDialog(title, direct3D->highDpiMode, *context.edit).show(host());
                  })
                : nullptr },
        { L"ログの設定",
            [host](const std::wstring&) {
                if (auto* logger = System::Singleton<System::Logger>::findInstance())
                    Dialog::LogSettingDialog(*logger).build(host());
            } },
        { L"言語の設定",
            [host](const std::wstring& title) {
                if (auto* translate = System::Singleton<Translate::TranslateService>::findInstance())
                    Dialog::LanguageDialog(title, *translate).build(host());
            } },
    };
    for (const Entry& entry : entries) {
        if (!entry.run) {
            // What its dialog edits is not in this run (a service or pane the program was
            // started without): registered as a command (so that a key can be given to
            // it) and greyed.
            setEnable(insertCommand(root, entry.label, 0, [] {}), [] { return false; });
            continue;
        }
        // The dialog's title is the label as shown (the menus are built again when the
        // language changes).
        insertCommand(root, entry.label, 0, [run = entry.run, title = shownLabel(entry.label)] { run(title); });
    }
    insertSeparator(root);
    // The settings entries of general plug-ins, called directly; without any the sub-menu
    // is empty and greyed.
    Window::MenuNode& plugins = insertSubMenu(root, L"プラグイン設定");
    Plugin::CommonPluginService* general = context_.plugins;
    if (!general || general->configMenus().empty()) {
        root.items.back().enabled = false;
        return;
    }
    for (size_t i = 0; i < general->configMenus().size(); ++i)
        insertItem(plugins, general->configMenus()[i].name, [general, i] {
            PluginMenus::runShowingFailure(*general, &Plugin::CommonPluginService::configMenuCallback, int(i));
        });
}

} // namespace Menu
