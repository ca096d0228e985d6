// Component::PreviewEditComponent: the preview pane's work: it asks the render workers for
// the current scene's picture and levels at the cursor frame, receives their replies on
// the worker threads, parks them under one mutex each and posts to the main thread, where
// the view takes the newest picture and anchor list. During playback the movie player
// feeds it instead. The scene preview pane runs the same work with its own task kinds
// and commands, so neither pane cancels the other's requests.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "foundation/Config.h"
#include "foundation/EventInstance.h"
#include "media/LockedImage.h"
#include "render/RenderTaskType.h"
#include "ui/preview/AnchorControl.h"
#include "ui/preview/LevelMeterControl.h"
#include "ui/preview/PlayerNavigateControl.h"
#include "ui/preview/PreviewControl.h"
#include "ui/preview/PreviewMenuEntry.h"
#include "ui/preview/PreviewServices.h"
#include "ui/preview/SceneNavigateControl.h"

namespace Media {
class AudioBuffer;
class RenderBuffer;
} // namespace Media
namespace Window {
class BaseMenu;
}
namespace Edit {
class Scene;
}

namespace Component {

class PreviewEditComponent : public Event::EventInstance {
public:
    // Which pane: its task kinds, its commands to the main thread and its settings section.
    struct Kind {
        Render::RenderTaskType still;
        Render::RenderTaskType play;
        int frameCommand;
        int levelCommand;
        int pane; // the frame-ready and level-ready listeners' pane number
        const char* section;
    };
    static const Kind preview;
    static const Kind scenePreview;

    PreviewEditComponent(PreviewServices services, const Kind& kind = preview);
    ~PreviewEditComponent() override;
    PreviewEditComponent(const PreviewEditComponent&) = delete;
    PreviewEditComponent& operator=(const PreviewEditComponent&) = delete;

    // The scene shown: the current scene for the preview; the project's preview scene for
    // the scene preview.
    std::shared_ptr<Edit::Scene> scene() const;
    // Scene preview: shows the scene, or scene 0 when there is no such scene.
    void setScene(int sceneIndex);
    // Scene preview: pauses its playback, takes the project's preview scene again (scene 0
    // when it went) and requests its preview frame.
    void refresh();
    // Scene preview: one radio entry per scene in display order, the shown one checked;
    // choosing one shows that scene.
    std::vector<PreviewMenuEntry> sceneChoices();
    // The scene choice as a menu at the pointer.
    void showSceneMenu();
    // The frame the pane follows: the cursor frame, or the shown scene's preview frame.
    int positionFrame() const;

    // The scene preview clamps the frame into its scene and keeps it as the preview frame.
    void requestFrame(int frame);
    // Scene preview: a drag on the picture scrubs one frame per pixel; a click without a
    // drag plays or pauses.
    void beginScrub();
    void scrub(int dx);
    void togglePlay();
    void setVisible(bool shown);
    bool isHidden() const { return hidden_; }

    // Worker-thread replies.
    void onVideo(int frame, Media::RenderBuffer& buffer, Anchor::AnchorSink* anchors);
    void onAudio(int frame, Media::AudioBuffer& samples);
    // Main-thread listeners.
    void onFrameReady(int frame);
    void onLevelReady(int frame);
    void onPlaybackChanged(int type, bool playing);
    // The menu's image copy: the shown frame rendered again and put on the clipboard as
    // 8-bit BGR, with alpha or without. The worker posts the picture to the main thread;
    // it never waits for it.
    void copyFrameToClipboard(bool withAlpha);
    // Called on the main thread once a copied picture is on the clipboard.
    std::function<void()> clipboardCopied;
    // The preview's context menu for a right click at (x, y) of the view: a click on an
    // object's anchor first selects that object (not with Ctrl held). zoomChoices is the
    // system.conf "PreviewZoom" list.
    std::vector<PreviewMenuEntry> contextMenu(float x, float y, bool ctrl, const std::wstring& zoomChoices);
    // The same entries in a menu to show, followed by the window-placement items.
    void buildContextMenu(Window::BaseMenu& menu, float x, float y, bool ctrl, const std::wstring& zoomChoices);
    // The playback menu of the pane's navigation bar, for a right click on the bar.
    void buildBarMenu(Window::BaseMenu& menu);
    // The zoom button's menu: the zooms of system.conf "PreviewZoom", the pane's checked;
    // false when the list offers none.
    bool buildZoomMenu(Window::BaseMenu& menu);
    // The window-placement items of the pane the preview is shown in; may be empty.
    std::function<void(Window::BaseMenu& menu)> windowMenu;
    // The "LevelMeterOnlyPlayback" toggle of the options menu.
    void setLevelMeterOnlyPlayback(bool on);
    // The menu's level meter switch ("VisibleLevelMeter" of the player).
    void setVisibleLevelMeter(bool shown);
    // Whether the pane shows its level meter.
    bool levelMeterShown() const;
    // Lays the view out again and repaints it (the level meter shown or hidden, the zoom
    // changed).
    void redraw();
    // The zoom of the picture: 0 fits it to the view, else a percentage.
    void setDisplayZoom(int zoom);
    // One step in (×1.1) or out (×0.9) from the present zoom, or from the fitted
    // percentage while the picture is fitted; kept within 10 … 4000 %.
    void stepDisplayZoom(bool in);
    static int steppedZoom(int zoom, int fitPercent, bool in);
    // The wheel moves the cursor frame by one: back for a positive delta.
    void procWheel(int delta);

    // The XY grid and the free axes of the scene as grid lines of a width × height frame.
    static void addGridLines(Preview::AnchorList& list, const Edit::Scene& scene, int width, int height);

    // The view's parts (main thread).
    Preview::AnchorControl& anchors() { return anchorControl_; }
    PreviewControl& view() { return view_; }
    LevelMeterControl& meter() { return meter_; }
    // The navigation bar under the picture (the preview pane's only).
    PlayerNavigateControl* navigation() { return navigation_.get(); }
    // Whichever navigation bar the pane has; null for none.
    NavigateControlBase* anyNavigation();
    // The scene preview's reduced bar.
    SceneNavigateControl* sceneNavigation() { return sceneNavigation_.get(); }
    // The picture on screen, taken once per new frame (the view converts it).
    Media::LockedImage& frameImage() { return *shownImage_; }
    // The player's picture while one is shown, null while the still is: a picture the
    // player handed over is never written again, so the view may show its pixels as they are.
    std::shared_ptr<const Media::LockedImage> playerPicture() const
    {
        return shownImage_ != stillImage_ ? shownImage_ : nullptr;
    }
    // The frame on screen, -1 before the first.
    int shownFrame() const { return shownFrame_; }
    // Called when a new picture or new levels are to be shown.
    std::function<void()> pictureChanged;
    // Called after the widget laid the view out. Set by the scroll bars, for which the
    // widget then leaves holes in itself.
    std::function<void()> viewLaidOut;
    // Called when the pane took its scene anew (another scene chosen, or the scenes changed).
    std::function<void()> shownSceneChanged;
    std::function<void()> levelsChanged;

    const Kind& kind() const { return kind_; }
    const PreviewServices& services() const { return services_; }

private:
    System::Config::Group config_;

public:
    System::Config::Int displayZoom { config_, "DisplayZoom", 0 };
    System::Config::Int shortcutScenePlaybackPriority { config_, "ShortcutScenePlaybackPriority", 1 };

private:
    bool isPlayingHere() const;
    bool levelMeterOnlyPlayback() const;

    // What the workers' replies reach the pane through: a pane that goes while a reply is
    // under way is taken out under the mutex, and the reply then does nothing.
    struct Life {
        std::mutex mutex;
        PreviewEditComponent* pane = nullptr;
    };

    PreviewServices services_;
    const Kind& kind_;
    std::shared_ptr<Life> life_ = std::make_shared<Life>();
    int scrubStart_ = 0;
    bool hidden_ = false;
    int zoom_ = 0;

    // Written by the video reply; the view reads it under its mutex.
    std::shared_ptr<Media::LockedImage> stillImage_ = std::make_shared<Media::LockedImage>();
    // What the view shows: the still image or the player's newest picture.
    std::shared_ptr<Media::LockedImage> shownImage_ = stillImage_;
    std::mutex anchorMutex_;
    Preview::AnchorList pendingAnchors_;
    bool newAnchors_ = false;
    std::mutex levelMutex_;
    LevelRecord levels_;
    int shownFrame_ = -1;

    Preview::AnchorControl anchorControl_;
    PreviewControl view_;
    LevelMeterControl meter_;
    std::unique_ptr<PlayerNavigateControl> navigation_;
    std::unique_ptr<SceneNavigateControl> sceneNavigation_;
};

} // namespace Component
