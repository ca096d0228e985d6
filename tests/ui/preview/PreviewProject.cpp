/*
 * Builds the caches, the edit service, scene 0, the anchor list and both render workers in the
 * constructor, each after the parts it is given. services() bundles these same parts for the
 * preview panes, so panes and workers share one edit service. addImage() and addSignal() put
 * objects into scene 0, each inside its own update section and with the layers updated before that
 * section closes.
 */
#include "PreviewProject.h"

#include <gtest/gtest.h>

#include "RootScene.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/MovieOutput.h"
#include "foundation/StringHelper.h"
#include "render/CacheService.h"
#include "render/ImageObjects.h"
#include "render/TestAudioEffects.h"
#include "ui/preview/PreviewPanes.h"

namespace PreviewTest {

PreviewProject::PreviewProject(int width, int height)
    : media_(std::make_shared<RenderTest::TestMediaAccess>())
{
    style.loadFile(System::toWide(VETREL2_DATA "/style.conf"));
    caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(media_, settings);
    edit_ = std::make_unique<Edit::EditService>(&*events, &undo, nullptr);
    {
        // The block ends the update section before the anchor list and the workers are made from
        // the edit service.
        Edit::UpdateSection section(*edit_);
        auto root = currentRootScene(*edit_, width, height);
        root->videoRate = 30;
        root->videoScale = 1;
        root->audioRate = 48000;
    }
    // One list for both sides: the video worker takes it in its settings and services() passes the
    // same one on.
    anchors = Component::PreviewPanes::createAnchorList(*edit_);
    Render::RenderVideoWorker::Settings videoSettings;
    videoSettings.anchorList = anchors;
    video_ = std::make_unique<Render::RenderVideoWorker>(*edit_, std::move(videoSettings));
    audio_ = std::make_unique<Render::RenderAudioWorker>(*edit_, nullptr);
}

PreviewProject::~PreviewProject()
{
    // The workers' threads end before the project and the caches go.
    audio_.reset();
    video_.reset();
}

// The constructor created scene 0, so the lookup is dereferenced unchecked.
Edit::Scene& PreviewProject::scene() { return *edit_->findScene(0); }

Component::PreviewServices PreviewProject::services()
{
    // Holds raw pointers to the audio worker and the style, so the result must not outlive this
    // project.
    return Component::PreviewServices { *edit_, *events, *video_, audio_.get(), nullptr, anchors, nullptr, &style,
        nullptr, {} };
}

std::wstring PreviewProject::solidImage(const std::string& name, int width, int height, int r, int g, int b)
{
    return RenderTest::writeSolidImage(folder_, name, width, height, QColor(r, g, b));
}

std::shared_ptr<Edit::Object> PreviewProject::addImage(int layer, int start, int end, const std::wstring& file)
{
    Edit::UpdateSection section(*edit_);
    section.notifyObject = true;
    auto object = RenderTest::addImageObject(scene(), layer, start, end, file);
    scene().updateLayer();
    return object;
}

std::shared_ptr<Edit::Object> PreviewProject::addSignal(int layer, int start, int end)
{
    Edit::UpdateSection section(*edit_);
    auto object = scene().addObject(layer, start, end);
    object->effects.push_back(std::make_shared<RenderTest::SignalInput>());
    object->effects.push_back(std::make_shared<Effect::MovieOutput>());
    // The effects were pushed straight into the list, so their item values are sized here, after
    // both pushes, to the object's section count.
    for (auto& effect : object->effects)
        Edit::EffectManager::resizeItemValues(*effect, object->sectionCount());
    scene().updateLayer();
    return object;
}

} // namespace PreviewTest
