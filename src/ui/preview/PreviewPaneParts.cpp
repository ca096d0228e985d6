/*
 * Fixes the title and bar heights once, then gives the pane a callback that builds the drawn parts
 * from them.
 */
#include "ui/preview/PreviewPaneParts.h"

#include "foundation/IniFile.h"
#include "ui/preview/NavigateBarControl.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewScrollBars.h"
#include "ui/preview/ScenePreviewTitle.h"
#include "window/WidgetPane.h"

namespace Component {

void addPreviewPaneParts(Window::WidgetPane& pane, PreviewEditComponent& preview)
{
    int title = 0;
    // Kinds are told apart by address, so a copy of the preview kind with equal fields would still
    // get a title.
    if (&preview.kind() != &PreviewEditComponent::preview) {
        const System::IniFile* style = preview.services().style;
        title = style ? style->getSection("Layout").find("ListItemHeight").toInt(20) : 20;
    }
    const int bar = NavigateBarControl::hasBar(preview) ? NavigateBarControl::barHeight(preview) : 0;
    // The heights are captured by value, so a later style change does not reach them.
    pane.setDrawnParts(title, bar, [&preview, title, bar](Window::LayoutVector& area) {
        Window::WidgetPane::Parts parts;
        if (title > 0)
            parts.push_back(std::make_unique<ScenePreviewTitle>(area, title, preview));
        if (bar > 0)
            parts.push_back(std::make_unique<NavigateBarControl>(area, bar, preview));
        // Made even when both heights are 0.
        parts.push_back(std::make_unique<PreviewScrollBars>(area, title, bar, preview));
        return parts;
    });
}

} // namespace Component
