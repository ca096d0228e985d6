// What the preview's benchmark reaches of the preview panes: the main preview's window.
#pragma once

#include "ui/preview/PreviewPanes.h"
#include "ui/preview/PreviewWidget.h"

namespace Component {

struct PreviewPanesProbe {
    static const PreviewWidget& previewView(const PreviewPanes& panes) { return *panes.previewWidget_; }
};

} // namespace Component
