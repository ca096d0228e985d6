// The image sequence writer's settings: PNG transparency and JPEG quality.
#pragma once

#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Dialog {

class ImageSaveSettingDialog : public DialogTemplate {
public:
    explicit ImageSaveSettingDialog(const std::wstring& title);
    // On OK both values take what was chosen (true); on Cancel they stay.
    bool build(int& transparent, int& quality, DialogHost host = {});
};

} // namespace Dialog
