// Component::PreviewPanes: what the program entry builds the preview panes with: the
// preview pane and the scene preview pane over the given services, each with the window it
// shows itself in, ready to be docked.
//
// Order at start-up: make the anchor list first and install it in the video worker's
// settings (RenderVideoWorker::Settings::anchorList), build the workers and the movie
// player, then build this object with the same list in PreviewServices::anchors.
#pragma once

#include <memory>

#include "ui/preview/PreviewServices.h"

class QWidget;

namespace Component {

class PreviewEditComponent;
class PreviewWidget;

class PreviewPanes {
public:
    // The list the main preview's still renders fill, looking effects up in the edit
    // service's current scene.
    static std::shared_ptr<Preview::AnchorList> createAnchorList(Edit::EditService& edit);

    explicit PreviewPanes(PreviewServices services);
    ~PreviewPanes();
    PreviewPanes(const PreviewPanes&) = delete;
    PreviewPanes& operator=(const PreviewPanes&) = delete;

    PreviewEditComponent& preview() { return *preview_; }
    PreviewEditComponent& scenePreview() { return *scenePreview_; }
    // The panes' windows, without a parent until the shell docks them.
    QWidget* previewWidget() const;
    QWidget* scenePreviewWidget() const;

private:
    std::unique_ptr<PreviewEditComponent> preview_;
    std::unique_ptr<PreviewEditComponent> scenePreview_;
    std::unique_ptr<PreviewWidget> previewWidget_;
    std::unique_ptr<PreviewWidget> scenePreviewWidget_;
    friend struct PreviewPanesProbe; // the benchmark counts what the main preview paints
};

} // namespace Component
