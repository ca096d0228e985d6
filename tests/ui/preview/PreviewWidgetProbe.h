// What the preview tests and the preview's benchmark read of a preview window: the
// pictures it converted for the screen, those it painted, and the pixels it shows.
#pragma once

#include <QImage>

#include "ui/preview/PreviewWidget.h"

namespace Component {

struct PreviewWidgetProbe {
    static int convertedPictures(const PreviewWidget& window) { return window.shown_->converted; }
    static int paintedPictures(const PreviewWidget& window) { return window.shown_->painted; }
    // The first byte of the picture on screen: the player's own pixels while playing.
    static const void* shownPixels(const PreviewWidget& window) { return window.shown_->picture->constBits(); }
};

} // namespace Component
