// Component::PreviewWidget: the window a preview pane shows its picture in: the picture at
// the pane's zoom with the anchor overlay and the level meter at the right (the scene
// preview's title above them); mouse and keys go to the anchor interaction. The pane's
// navigation bar is drawn under it by the toolkit (NavigateBarControl).
#pragma once

#include <memory>

class QWidget;

namespace Component {

class PreviewEditComponent;

class PreviewWidget {
public:
    explicit PreviewWidget(PreviewEditComponent& pane, QWidget* parent = nullptr);
    ~PreviewWidget();
    PreviewWidget(const PreviewWidget&) = delete;
    PreviewWidget& operator=(const PreviewWidget&) = delete;

    QWidget* widget() const;
    // The pane a preview window shows; null for any other widget.
    static PreviewEditComponent* paneOf(QWidget* widget);
    // Pictures converted for the screen so far: one per new frame, never one per paint.
    int convertedPictures() const;
    // Converted pictures painted on the screen so far: a picture replaced before the
    // next paint never shows.
    int paintedPictures() const;
    // The first byte of the picture on screen: the player's own pixels while playing.
    const void* shownPixels() const;

private:
    class View;
    View* view_; // owned by its Qt parent, or by this object when it has none
    bool owned_;
};

} // namespace Component
