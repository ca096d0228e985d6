/*
 * Builds both panes from the same services, differing only in the kind passed, then a widget over
 * each.
 */
#include "ui/preview/PreviewPanes.h"

#include "edit/EditService.h"
#include "foundation/IniFile.h"
#include "ui/preview/AnchorList.h"
#include "ui/preview/PreviewEditComponent.h"
#include "ui/preview/PreviewWidget.h"

namespace Component {

std::shared_ptr<Preview::AnchorList> PreviewPanes::createAnchorList(Edit::EditService& edit)
{
    return std::make_shared<Preview::AnchorList>(Preview::AnchorList::currentSceneLookup(edit));
}

// Members initialise in declaration order, so the panes must stay declared before the widgets that
// dereference them here.
PreviewPanes::PreviewPanes(PreviewServices services)
    : preview_(std::make_unique<PreviewEditComponent>(services, PreviewEditComponent::preview))
    , scenePreview_(std::make_unique<PreviewEditComponent>(services, PreviewEditComponent::scenePreview))
    , previewWidget_(std::make_unique<PreviewWidget>(*preview_))
    , scenePreviewWidget_(std::make_unique<PreviewWidget>(*scenePreview_))
{
}

// Defined here because unique_ptr needs the complete types, which the header only
// forward-declares; the resets keep the order whatever the member order.
PreviewPanes::~PreviewPanes()
{
    // The windows go before the panes they draw.
    previewWidget_.reset();
    scenePreviewWidget_.reset();
}

QWidget* PreviewPanes::previewWidget() const { return previewWidget_->widget(); }

QWidget* PreviewPanes::scenePreviewWidget() const { return scenePreviewWidget_->widget(); }

} // namespace Component
