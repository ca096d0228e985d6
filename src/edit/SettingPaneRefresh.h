// The refreshes the setting panes make when an update section closes. The panes implement
// it; each call runs on the main thread after the edit lock was released.
#pragma once

#include <memory>

namespace Edit {

class Object;

class SettingPaneRefresh {
public:
    virtual ~SettingPaneRefresh() = default;
    // Object setting pane: forget the cached section count.
    virtual void resetSection() = 0;
    // Object setting pane: delete every effect block (rebuilt from the focus object).
    virtual void resetSetting() = 0;
    // Object setting pane: refresh every block in place when it has a target object.
    virtual void updateSetting() = 0;
    // Object setting pane: show the section of its object that holds the frame (a click on
    // a section point's anchor), without moving the cursor. The other panes show no sections.
    virtual void showSectionAt(int frame) { (void)frame; }
    // Time-control pane; sectionObject is the one object the edit named, or empty.
    virtual void updateTimeSetting(const std::shared_ptr<Object>& sectionObject) = 0;
    // Colour pane: reload the colour of its target item.
    virtual void updateColorSetting() = 0;
    // Text pane: re-read its target text.
    virtual void updateTextSetting() = 0;
};

} // namespace Edit
