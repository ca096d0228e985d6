// Orders the input readers by priority and edits the file extensions each one reads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Plugin {
class InputPlugin;
class InputService;
}

namespace Dialog {

class DialogItemText;

class InputPluginDialog : public DialogTemplate {
public:
    // One reader: its translated name and the extension text being edited.
    class InputPluginItem : public DialogItemListViewBase::Item {
    public:
        explicit InputPluginItem(Plugin::InputPlugin& reader);
        std::wstring getColumnText(int column) override;
        void beginEdit(int column, DialogItem& editor) override;
        void endEdit(int column, DialogItem& editor) override;

        std::wstring displayName;
        std::wstring extensionText;
        Plugin::InputPlugin* reader;
    };
    using ListItem = DialogItemListView<InputPluginItem>;

    struct Hooks {
        // Lets the waveform cache's preload worker finish its queue first.
        std::function<void()> quietCaches;
        // After OK, inside one update section: clears the media caches and tells cached
        // media information to refresh.
        std::function<void()> refreshMedia;
    };

    InputPluginDialog(const std::wstring& title, Plugin::InputService& input, Hooks hooks = {});
    ~InputPluginDialog() override;
    // True when OK was pressed and the settings were applied.
    bool build(DialogHost host = {});

    // Keeps only [0-9a-zA-Z,_-].
    static std::wstring filterExtensions(const std::wstring& text);
    // The extensions of a reader's own file filter, joined with ',' and filtered.
    static std::wstring defaultExtensions(const Plugin::InputPlugin& reader);

    ListItem* list = nullptr; // while built

private:
    Plugin::InputService& input_;
    Hooks hooks_;
    std::unique_ptr<DialogItemText> editor_;
};

} // namespace Dialog
