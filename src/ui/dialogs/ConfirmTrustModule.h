// Asks whether plug-ins and scripts written by others may be installed or used: the
// files in question, the warning about malware, and one button to trust, one to decline.
// Only a click on the trust button confirms; Enter does nothing.
#pragma once

#include <string>
#include <vector>

#include "window/dialog/DialogItemListViewBase.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class ConfirmTrustModule : public DialogTemplate {
public:
    // One file of the package in the list.
    class PackageFileView : public DialogItemListViewBase::Item {
    public:
        explicit PackageFileView(const std::wstring& name)
            : name_(name)
        {
        }
        std::wstring getColumnText(int) override { return name_; }
        void beginEdit(int, DialogItem&) override { }
        void endEdit(int, DialogItem&) override { }

    private:
        const std::wstring& name_;
    };

    using DialogTemplate::DialogTemplate;

    // A package's files; true when the user chose to trust them.
    bool build(
        const std::vector<std::wstring>& fileNames, QWidget* owner = nullptr, Window::WindowService* service = nullptr);
    // One dropped file to install (install true) or one found in a plug-in folder.
    bool buildSingle(
        const std::wstring& fileName, bool install, QWidget* owner = nullptr, Window::WindowService* service = nullptr);

private:
    void addWarning(const std::wstring& note, const std::wstring& cancelText);
};

} // namespace Dialog
