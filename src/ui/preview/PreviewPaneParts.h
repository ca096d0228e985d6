// The drawn parts a preview pane has around its picture widget: the scene preview's title
// bar, the navigation bar under the picture and the scroll bars beside a zoomed picture.
#pragma once

namespace Window {
class WidgetPane;
}

namespace Component {

class PreviewEditComponent;

// Gives the pane that hosts the preview's widget its drawn parts; preview must outlive them.
void addPreviewPaneParts(Window::WidgetPane& pane, PreviewEditComponent& preview);

} // namespace Component
