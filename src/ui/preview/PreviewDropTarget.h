// Component::PreviewDropTarget: files dropped on the preview: one language file, plug-in
// and script files to install, a project to open, or files that become objects of the
// current scene at the cursor frame, one layer each from the first free layer down.
#pragma once

#include <string>
#include <vector>

#include "ui/preview/PreviewServices.h"

namespace Component {

class PreviewDropTarget {
public:
    explicit PreviewDropTarget(const PreviewServices& services);

    // The hint shown while the files are dragged over the preview; empty when refused.
    std::wstring dropOver(const std::vector<std::wstring>& paths) const;
    bool drop(const std::vector<std::wstring>& paths);
    // The first layer from the timeline's top visible layer down that has no object at
    // the cursor frame; the search stops one past the last layer in use.
    int startLayer() const;

private:
    bool isObjectFile(const std::wstring& path) const;

    const PreviewServices& services_;
};

} // namespace Component
