// The footer's two texts and the main window's title: each footer text is a template
// whose {variable} names stand for facts about the project and the current scene,
// expanded again whenever the scene, the current frame or an object changes.
#pragma once

#include <functional>
#include <string>

#include "foundation/EventInstance.h"

namespace Edit {
class EditService;
}

namespace Component {

class StatusComponent : public Event::EventInstance {
public:
    // Where the texts go: the footer and the main window's title.
    struct Output {
        std::function<void(const std::wstring& left, const std::wstring& right)> setFooter;
        std::function<void(const std::wstring& title)> setTitle;
    };

    // The templates are the "FooterLeft" and "FooterRight" keys of the style's "Format" section.
    // Listens on the event service that exists now (none: refreshed only when asked).
    StatusComponent(Edit::EditService& edit, Output output, std::wstring leftTemplate, std::wstring rightTemplate);

    // The text of one variable; a name that is no variable is logged and gives "".
    const wchar_t* expandStatusVariable(const std::wstring& name);

    // What the listeners run: the whole refresh, and the times and frames only.
    void refreshScene();
    void refreshFrame();

private:
    // The preview pane as the frame-ready listeners name it.
    static constexpr int previewPane = 1;

    void showPlayFrame(int frame);
    void updateTimes();
    // The times at frame, or at the scene's cursor when frame is negative.
    void updateTimes(int frame);
    void updateFooter();

    Edit::EditService& edit_;
    Output output_;
    int lastFrame_ = -1;
    int lastFinalFrame_ = -1;
    std::wstring leftTemplate_;
    std::wstring rightTemplate_;
    std::wstring left_;
    std::wstring right_;
    std::wstring currentTime_;
    std::wstring totalTime_;
    std::wstring currentFrame_;
    std::wstring totalFrame_;
    std::wstring projectName_;
    std::wstring sceneName_;
    std::wstring resolution_;
    std::wstring frameRate_;
    std::wstring samplingRate_;
    std::wstring title_;
};

} // namespace Component
