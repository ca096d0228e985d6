#include "ui/preview/PreviewPanes.h"

#include "edit/EditService.h"
#include "foundation/IniFile.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewWidget.h"
#include "ui/preview/SceneListComponent.h"
#include "ui/preview/SceneListWidget.h"

namespace Component {

std::shared_ptr<Preview::AnchorList> PreviewPanes::createAnchorList(Edit::EditService& edit)
{
    return std::make_shared<Preview::AnchorList>(Preview::AnchorList::currentSceneLookup(edit));
}

PreviewPanes::PreviewPanes(PreviewServices services)
    : preview_(std::make_unique<PreviewEditComponent>(services, PreviewEditComponent::preview))
    , scenePreview_(std::make_unique<PreviewEditComponent>(services, PreviewEditComponent::scenePreview))
    , previewWidget_(std::make_unique<PreviewWidget>(*preview_))
    , scenePreviewWidget_(std::make_unique<PreviewWidget>(*scenePreview_))
    , sceneList_(std::make_unique<SceneListComponent>(services.edit, services.events,
          services.style ? services.style->getSection("Layout").find("ListItemHeight").toInt(20) : 20))
    , sceneListWidget_(std::make_unique<SceneListWidget>(*sceneList_, services.style))
{
    // A file can become a scene's object when the catalogue names an input effect for it.
    sceneList_->isObjectFile = [&edit = services.edit](const std::wstring& path) {
        const auto& hook = edit.commandHooks.inputEffectNameForFile;
        return hook && !hook(path).empty();
    };
}

PreviewPanes::~PreviewPanes()
{
    // The windows go before the panes they draw.
    previewWidget_.reset();
    scenePreviewWidget_.reset();
    sceneListWidget_.reset();
}

QWidget* PreviewPanes::previewWidget() const { return previewWidget_->widget(); }

QWidget* PreviewPanes::scenePreviewWidget() const { return scenePreviewWidget_->widget(); }

QWidget* PreviewPanes::sceneListWidget() const { return sceneListWidget_->widget(); }

} // namespace Component
