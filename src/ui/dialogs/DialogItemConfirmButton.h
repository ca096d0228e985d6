// The confirm and cancel buttons of a dialog without an OK button: the wide confirm
// button submits the dialog, the cancel button closes it.
#pragma once

#include "window/dialog/DialogItem.h"

namespace Dialog {

class DialogTemplate;

class DialogItemConfirmButton : public DialogItem {
public:
    static constexpr const wchar_t* confirmText = L"このプラグイン・スクリプトを信頼して使用する";

    DialogItemConfirmButton(DialogTemplate& dialog, const std::wstring& cancelText);

    void measure(const DialogMetrics& metrics) override;
    void create(QWidget& dialog, int x, int y, int width, int height) override;
    bool submit() override { return true; }

    std::wstring cancelText;
    int cancelWidth = 64;

private:
    DialogTemplate& dialog_;
};

} // namespace Dialog
