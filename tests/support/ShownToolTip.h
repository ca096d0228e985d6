// The tip window the desktop shows now, found as a user would see it: a visible top-level
// label of the tooltip kind.
#pragma once

#include <QApplication>
#include <QLabel>
#include <QWidget>

namespace TestSupport {

// Null when no tip shows.
inline const QLabel* shownToolTip()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && label->windowType() == Qt::ToolTip && label->isVisible())
            return label;
    return nullptr;
}

} // namespace TestSupport
