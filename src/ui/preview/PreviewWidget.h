// Component::PreviewWidget: the window a preview pane shows its picture in: the picture at
// the pane's zoom with the anchor overlay and the level meter at the right (the scene
// preview's title above them); mouse and keys go to the anchor interaction. The pane's
// navigation bar is drawn under it by the toolkit (NavigateBarControl).
#pragma once

#include <memory>

class QImage;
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

private:
    // What the view puts on the screen: the pictures converted for it (one per new frame,
    // never one per paint), those of them painted (a picture replaced before the next
    // paint never shows), and the picture it shows now.
    struct Shown {
        int converted = 0;
        int painted = 0;
        const QImage* picture = nullptr;
    };
    class View;
    View* view_; // owned by its Qt parent, or by this object when it has none
    bool owned_;
    const Shown* shown_; // the view's
    friend struct PreviewWidgetProbe; // tests read what the view converted, painted and shows
};

} // namespace Component
