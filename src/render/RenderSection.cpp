// Render::RenderSection: time fields, chain building, the chain walks that call the
// effects, and the view matrices with groups and cameras.
#include "render/RenderSection.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

#include "edit/Layer.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/core/EffectBase.h"
#include "effect/output/BasicOutput.h"
#include "effect/output/CameraView.h"
#include "media/ResourceBuffer.h"
#include "render/GroupView.h"
#include "render/RenderWorkerBase.h"
#include "render/ViewControl.h"

namespace Render {

using Effect::EffectBase;
using Effect::groupControlName;
using Effect::partialFilterName;

namespace {
// renderObject compares this with the effects' names character by character, so it has to match
// the name the effect carries exactly.
const wchar_t* const extendedColorName = L"拡張色設定";

// An effect for both picture and sound suits a request for either one.
bool suitsMedia(uint8_t request, uint8_t media) { return media == request || media == EffectBase::mediaVideoAudio; }

bool isVideoFilter(const EffectBase& effect)
{
    return effect.type == EffectBase::typeFilter && suitsMedia(RenderSection::mediaVideo, effect.mediaType)
        && !effect.disable;
}
} // namespace

// Every walk that calls the effects of other chain elements points the section at each
// element in turn (so that the effect reads its own object's time) and, when it ends
// normally, points it back at the object it started with.
class RenderSection::Pointing {
public:
    // Holds the starting object by shared pointer, so it can be pointed back at whatever the walk
    // does in between.
    explicit Pointing(RenderSection& section)
        : section_(section)
        , saved_(section.currentObject)
    {
    }
    // Skips the call when the object is already current, which saves working out its time again.
    void at(const std::shared_ptr<Edit::Object>& object)
    {
        if (section_.currentObject != object)
            section_.setCurrentObject(object);
    }
    // No destructor does this, so each normal way out of a walk, early returns included, has to
    // call it.
    void restore()
    {
        if (section_.currentObject != saved_)
            section_.setCurrentObject(saved_);
    }

private:
    RenderSection& section_;
    std::shared_ptr<Edit::Object> saved_;
};

RenderSection::RenderSection(RenderWorkerBase& worker, Edit::Scene& scene, int frame, Media::RenderBuffer* target,
    ResourceCache* resourceCache, Anchor::AnchorSink* anchors, bool nested)
    : scene(&scene)
    , resourceCache(resourceCache)
    , requestedFrame(frame)
    , groupParents(std::make_shared<std::unordered_map<const Edit::Object*, int32_t>>())
    , worker(&worker)
    , groupViews(std::make_shared<GroupViews>())
{
    // The parameters hide the members of the same name, so the members are reached through this.
    this->frame = frame;
    time = frame;
    this->target = target;
    drawRecord.target = target;
    anchorList = anchors;
    sceneWidth = scene.width;
    sceneHeight = scene.height;
    sceneRate = scene.videoRate;
    sceneScale = scene.videoScale;
    // A nested section enters under a shifted key, so it does not clash with a plain walk of the
    // same scene. When the worker refuses the key, key_ is -1.
    const int32_t key = scene.id + (nested ? RenderWorkerBase::nestedKeyOffset : 0);
    key_ = worker.enterScene(key) ? key : -1;
}

RenderSection::~RenderSection() = default;

// Gives the layer's object at the frame if it takes part in the walk, and null for a missing or
// hidden layer, a gap, the wrong medium or a disabled object. A returned object has a non-null top
// effect, which callers rely on.
std::shared_ptr<Edit::Object> RenderSection::findObject(const Edit::Scene& scene, int layer, int frame, uint8_t media)
{
    const Edit::SceneLayer& slot = scene.getLayerSlot(layer);
    if (!slot.layer || slot.layer->hide)
        return nullptr;
    const std::shared_ptr<Edit::Object>& object = slot.findObjectAtFrame(frame);
    if (!object)
        return nullptr;
    const EffectBase* top = topEffect(*object);
    if (!top || !suitsMedia(media, top->mediaType))
        return nullptr;
    // The effects of a filter object count alike: with the first disabled and the second enabled
    // it still takes part. Other objects stand or fall with their top effect.
    if (top->type == EffectBase::typeFilter) {
        const bool anyEnabled = std::any_of(
            object->effects.begin(), object->effects.end(), [](const auto& e) { return e && !e->disable; });
        return anyEnabled ? object : nullptr;
    }
    return top->disable ? nullptr : object;
}

EffectBase* RenderSection::topEffect(const Edit::Object& object)
{
    return object.effects.empty() ? nullptr : object.effects.front().get();
}

// An output effect counts only in second place behind an input. Controls, filter objects and
// objects with a single effect give null.
EffectBase* RenderSection::outputEffectOf(const Edit::Object& object)
{
    if (object.effects.size() < 2 || object.effects.front()->type != EffectBase::typeInput)
        return nullptr;
    EffectBase* output = object.effects[1].get();
    return output->type == EffectBase::typeOutput ? output : nullptr;
}

bool RenderSection::isNamed(const EffectBase* effect, const wchar_t* name)
{
    return effect && std::wcscmp(effect->name, name) == 0;
}

// Null also for a control that has no view of its own, since the cast fails for it.
ViewControl* RenderSection::viewControlOf(const std::shared_ptr<Edit::Object>& object)
{
    if (!object)
        return nullptr;
    EffectBase* top = topEffect(*object);
    return top ? dynamic_cast<ViewControl*>(top) : nullptr;
}

// Prefers the view kept for this walk over the control effect itself, and falls back to the
// control when no such view is stored.
ViewControl* RenderSection::viewOf(const std::shared_ptr<Edit::Object>& object) const
{
    if (!object)
        return nullptr;
    if (groupViews)
        if (GroupView* view = groupViews->find(object.get()))
            return view;
    return viewControlOf(object);
}

// Sets all the fields that depend on the object together. Assigning currentObject alone would
// leave effects reading the effects list, flags and time of the object before. Null is allowed and
// clears them.
void RenderSection::setCurrentObject(const std::shared_ptr<Edit::Object>& newObject)
{
    currentObject = newObject;
    object = newObject.get();
    objectId = newObject.get();
    objectEffects = newObject ? &newObject->effects : nullptr;
    outputEffect = newObject ? outputEffectOf(*newObject) : nullptr;
    clippingObject = newObject ? newObject->clipping : 0;
    // The anchors of filters are offered for the scene's focus object only, and for none
    // on a locked layer. The main thread may move the focus meanwhile: ask without the lock.
    focusObject = scene && scene->focusObject.is(newObject.get()) ? 1 : 0;
    // The check for a negative layer comes first, because the layer is used to look up the slot.
    layerLocked = newObject && scene && newObject->layer >= 0 && scene->getLayerSlot(newObject->layer).layer
            && scene->getLayerSlot(newObject->layer).layer->lock
        ? 1
        : 0;
    // The null tests keep a missing target from matching a missing object.
    settingObject = settingTarget && newObject && newObject.get() == settingTarget ? 1 : 0;
    settingSection = settingPoint;
    // Taken from the draw record at this moment, so code that drops the camera later has to set it
    // again, as renderObject does.
    cameraParent = drawRecord.camera ? 1 : 0;
    if (newObject)
        updateObjectTime(*newObject, frame, time);
    else
        position = {};
}

// Finds the section between middle points that holds the frame, and the position in it. Middle
// points are offsets from the object's start. With start 100, end 199 and offsets 30 and 60, frame
// 145 is in section 1, which starts at 130 and is 30 long; the offset is 15 and the progress
// 45/99.
void RenderSection::updateObjectTime(const Edit::Object& target, int atFrame, double atTime)
{
    const int start = target.start;
    const int end = target.end;
    const std::vector<int>& offsets = target.middlePoints;
    const int n = static_cast<int>(offsets.size());
    // Counts the middle points at or before the frame, which needs the offsets in ascending order.
    // A frame exactly on a middle point belongs to the section that begins there: with offsets 30
    // and 60, 30 frames after the start gives 1.
    const int i = static_cast<int>(std::upper_bound(offsets.begin(), offsets.end(), atFrame - start) - offsets.begin());
    int sectionStart;
    if (i < 1)
        sectionStart = start;
    else if (i - 1 < n)
        sectionStart = start + offsets[static_cast<size_t>(i - 1)];
    else
        sectionStart = end + 1;
    // The last section runs from the last middle point to the object's end: with start 100, end
    // 199 and a last offset of 60 it is 199 - 60 - 100 = 39.
    int length;
    if (n == 0)
        length = end - start;
    else if (i < 1)
        length = offsets[0];
    else if (i < n)
        length = offsets[static_cast<size_t>(i)] - offsets[static_cast<size_t>(i - 1)];
    else
        length = end - offsets[static_cast<size_t>(n - 1)] - start;
    position.sectionIndex = i;
    position.sectionCount = n + 1;
    position.offset = atTime - sectionStart;
    // Kept at 1 or more, so an object of a single frame does not report a length of 0.
    position.sectionLength = length < 2 ? 1 : length;
    // Reaches 1 on the end frame itself. The lower bound of 1 avoids a division by zero when start
    // and end are equal; a time outside the object gives a value outside 0 to 1.
    position.progress = (atTime - start) / std::max(1, end - start);
}

void RenderSection::updateObjectTime(double newTime)
{
    time = newTime;
    frame = static_cast<int>(std::trunc(newTime));
    if (currentObject)
        updateObjectTime(*currentObject, frame, time);
}

// Puts the current object first and adds the filter objects on the layers after it. Layers without
// a usable object are passed over, and the first object of another type ends the chain. For an
// object on layer 2 with filters on 3 and 5, nothing on 4 and an input on 6, the chain is 2, 3, 5.
// The current object and layerIndex must be set beforehand.
void RenderSection::buildEffectChain(uint8_t media)
{
    // A new list and not a cleared one, so that anyone still sharing the previous chain keeps it
    // unchanged.
    chain = std::make_shared<Chain>();
    chain->push_back(currentObject);
    if (frameFilterPass)
        return;
    for (int layer = layerIndex + 1; layer <= scene->lastLayer; ++layer) {
        auto found = findObject(*scene, layer, frame, media);
        if (!found)
            continue;
        if (topEffect(*found)->type != EffectBase::typeFilter)
            break;
        chain->push_back(std::move(found));
    }
}

// Appends the controls of the enclosing groups, innermost first, so that their filters run after
// those of the object and its filter objects. It needs the chain built already.
void RenderSection::addGroupControls()
{
    const std::shared_ptr<Edit::Object>& group = drawRecord.group;
    if (!group || !chain)
        return;
    // A control with no further effects has nothing to add to the chain.
    if (group->effects.size() > 1)
        chain->push_back(group);
    const auto parentOf = [this](const Edit::Object& control) {
        const auto found = groupParents->find(&control);
        return found == groupParents->end() ? -1 : found->second;
    };
    int32_t parent = parentOf(*group);
    while (parent != -1) {
        auto control = findObject(*scene, parent, frame, mediaVideo);
        // The parent is known by its layer alone, so the object found there at this frame is
        // checked to be a group control; anything else ends the climb.
        if (!control || !isNamed(topEffect(*control), groupControlName))
            return;
        if (control->effects.size() > 1)
            chain->push_back(control);
        const int32_t next = parentOf(*control);
        // Each parent must lie on a lower layer than its child, which guarantees that the climb
        // ends. A control on layer 3 that names 3 or 5 as its parent stops it.
        if (next == -1 || next >= control->layer)
            return;
        parent = next;
    }
}

// Calls visit for each effect in chain order, with the section pointed at the object that owns the
// effect. Given startAfter, everything up to and including that effect is passed over, across
// objects if need be; if it is not in the chain, nothing is visited. A false from visit ends the
// walk. The callers make sure that a chain exists.
void RenderSection::walkChain(const EffectBase* startAfter, const std::function<bool(EffectBase&)>& visit)
{
    Pointing pointing(*this);
    for (const auto& element : *chain) {
        pointing.at(element);
        for (const auto& effect : element->effects) {
            if (startAfter) {
                // Clearing the parameter marks the start as found, so the effects that follow are
                // visited.
                if (effect.get() == startAfter)
                    startAfter = nullptr;
                continue;
            }
            if (!visit(*effect)) {
                pointing.restore();
                return;
            }
        }
    }
    pointing.restore();
}

// Tells renderObject whether a shared picture needs a texture of its own. Without a chain nothing
// is known about the later steps, so the answer is yes.
bool RenderSection::mayWriteInput() const
{
    if (!chain || chain->empty())
        return true;
    for (const auto& element : *chain) {
        for (const auto& effect : element->effects) {
            if (isVideoFilter(*effect))
                return true;
        }
    }
    // The standard drawing only reads the picture; another output stage may draw on it.
    return dynamic_cast<Effect::BasicOutput*>(outputEffectOf(*chain->front())) == nullptr;
}

void RenderSection::preInputVideo()
{
    if (!chain)
        return;
    // Outputs are left out, and filters are called whatever their medium, unlike in applyFilters.
    walkChain(nullptr, [this](EffectBase& effect) {
        if ((effect.type == EffectBase::typeInput || effect.type == EffectBase::typeFilter) && !effect.disable)
            effect.preInputVideo(*this);
        return true;
    });
}

// Each filter takes over the picture and hands back the one for the next filter. A null from a
// filter ends the chain, and the caller gets null. Without a chain the picture comes back
// unchanged.
std::unique_ptr<Media::ResourceBuffer> RenderSection::applyFilters(
    std::unique_ptr<Media::ResourceBuffer> picture, const EffectBase* startAfter)
{
    if (!chain)
        return picture;
    walkChain(startAfter, [&](EffectBase& effect) {
        if (!isVideoFilter(effect))
            return true;
        picture = effect.filterVideo(*this, std::move(picture));
        return picture != nullptr;
    });
    return picture;
}

// Runs the rest of the chain after a given effect, with the anchor list and parent section changed
// for the duration and put back afterwards.
std::unique_ptr<Media::ResourceBuffer> RenderSection::filterVideoFrom(
    std::unique_ptr<Media::ResourceBuffer> picture, const EffectBase* startAfter, RenderSection* parent)
{
    Anchor::AnchorSink* const savedAnchors = anchorList;
    RenderSection* const savedParent = parentSection;
    // With the list taken away, the filters have nowhere to add anchors, and the collection below
    // is skipped as well.
    if (anchorSuppression)
        anchorList = nullptr;
    // A parent that is already set stays in place.
    if (!parentSection && parent)
        parentSection = parent;
    picture = applyFilters(std::move(picture), startAfter);
    // Done after filtering, because the anchors are given the size of the finished picture.
    if (anchorList && picture)
        collectFilterAnchors(static_cast<int>(picture->width), static_cast<int>(picture->height), startAfter);
    anchorList = savedAnchors;
    parentSection = savedParent;
    // The flag is passed up to the parent but not cleared there, so one such picture is enough to
    // mark it.
    if (parent && sizeless)
        parent->sizeless = 1;
    return picture;
}

void RenderSection::collectFilterAnchors(int width, int height, const EffectBase* startAfter)
{
    if (!anchorList || !chain)
        return;
    walkChain(startAfter, [&](EffectBase& effect) {
        if (isVideoFilter(effect))
            effect.addAnchors(*this, width, height);
        return true;
    });
}

void RenderSection::collectAnchorsOfKind(uint8_t media, int width, int height)
{
    if (!anchorList || !chain)
        return;
    walkChain(nullptr, [&](EffectBase& effect) {
        // Compares the medium exactly: a filter for both picture and sound is not included when
        // just one of them is asked for.
        if (effect.type == EffectBase::typeFilter && !effect.disable && effect.mediaType == media)
            effect.addAnchors(*this, width, height);
        return true;
    });
}

// Lets the enabled filters of the chain act on the section without a picture. The control effect
// at the top is not of filter type, so it is not called here.
void RenderSection::controlChain()
{
    if (!chain)
        return;
    walkChain(nullptr, [this](EffectBase& effect) {
        if (effect.type == EffectBase::typeFilter && !effect.disable)
            effect.controlVideo(*this);
        return true;
    });
}

void RenderSection::drawOutput(Media::ResourceBuffer* picture)
{
    // A quad list alone is enough to draw; with neither picture nor quads there is nothing to do.
    if ((!picture && !vertexList) || !chain || chain->empty() || !target)
        return;
    if (currentObject && isNamed(topEffect(*currentObject), partialFilterName))
        return;
    // The output effect belongs to the first object of the chain, and the current object may be
    // another one while a filter draws. Pointing there makes the output read its own object's
    // time.
    Pointing pointing(*this);
    pointing.at(chain->front());
    if (EffectBase* output = outputEffectOf(*chain->front())) {
        if (picture) {
            output->outputVideo(*this, *target, *picture);
        } else {
            Media::ResourceBuffer none; // geometry only: the quad list is drawn without an image
            output->outputVideo(*this, *target, none);
        }
    }
    pointing.restore();
}

void RenderSection::collectOutputAnchors(int width, int height)
{
    if (!anchorList || !chain || chain->empty())
        return;
    if (currentObject && isNamed(topEffect(*currentObject), partialFilterName))
        return;
    Pointing pointing(*this);
    pointing.at(chain->front());
    if (EffectBase* output = outputEffectOf(*chain->front()))
        output->addAnchors(*this, width, height);
    pointing.restore();
}

// Gives the draw record as the output would use it. A control answers for itself; otherwise the
// output of the chain's first object does. Where there is no output effect, the section's own
// record is returned.
Effect::DrawRecord RenderSection::getOutputView()
{
    if (currentObject) {
        EffectBase* top = topEffect(*currentObject);
        if (top && top->type == EffectBase::typeControl)
            return top->getOutputView(*this);
    }
    // With the first object already current, or no chain to look in, there is no need to move the
    // section.
    if (!chain || chain->empty() || chain->front() == currentObject) {
        EffectBase* output = currentObject ? outputEffectOf(*currentObject) : nullptr;
        return output ? output->getOutputView(*this) : drawRecord;
    }
    Pointing pointing(*this);
    pointing.at(chain->front());
    EffectBase* output = outputEffectOf(*chain->front());
    // Worked out while the section points at the first object, so its values belong to that
    // object's time, and kept in a local until the section is pointed back.
    Effect::DrawRecord view = output ? output->getOutputView(*this) : drawRecord;
    pointing.restore();
    return view;
}

// Takes one object from input through filters to output on the section's target. kept carries the
// picture of the object drawn before and, on success, leaves with this one's. The section must
// have its current object and chain set.
void RenderSection::renderObject(std::unique_ptr<Media::ResourceBuffer>& kept)
{
    if (!currentObject)
        return;
    // Clipping objects draw into the mask in screen space, never through the camera.
    if (currentObject->clipping)
        drawRecord.camera.reset();
    // setCurrentObject set this while the camera was still there, so it is worked out again after
    // the camera may have been dropped.
    cameraParent = drawRecord.camera ? 1 : 0;
    if (chain) {
        // Looks through the whole chain, so an enabled effect of that name on a filter object or
        // group control counts for this object too.
        extendedColor = std::any_of(chain->begin(), chain->end(), [](const auto& element) {
            return std::any_of(element->effects.begin(), element->effects.end(),
                [](const auto& effect) { return !effect->disable && isNamed(effect.get(), extendedColorName); });
        });
    }
    EffectBase* top = topEffect(*currentObject);
    if (!top)
        return;
    // The group's view is filled by now (its control ran earlier on this worker).
    insideGroup = drawRecord.group ? 1 : 0;
    if (const GroupView* group = groupViews ? groupViews->find(drawRecord.group.get()) : nullptr)
        group3D = group->flat ? 0 : 1;
    // The input and the filters may take the last object's picture (a script loads it as
    // "before"); it is dropped once they ran.
    handOver = &kept;
    auto picture = top->inputVideo(*this);
    // The earlier picture stays in kept here, so an object without a picture does not take it from
    // the next one.
    if (!picture) {
        handOver = nullptr;
        return;
    }
    // Filters and some outputs write into the picture, and with a shared texture the change would
    // show up wherever else it is used. The copy is avoided when nothing in the chain can write.
    if (picture->sharesTexture() && mayWriteInput())
        picture->ownTexture();
    picture = applyFilters(std::move(picture), nullptr);
    handOver = nullptr;
    // Dropped even when a filter gave no picture, so the next object then finds none.
    kept.reset();
    if (!picture)
        return;
    drawOutput(picture.get());
    if (!drawnByEffect) {
        collectFilterAnchors(static_cast<int>(picture->width), static_cast<int>(picture->height), nullptr);
        // An off-screen draw collected them for the object as it was placed.
        if (!transformApplied)
            collectOutputAnchors(static_cast<int>(picture->width), static_cast<int>(picture->height));
    }
    // Moved after drawing and anchor collection, which still use the picture.
    kept = std::move(picture);
}

Effect::Matrix4 RenderSection::getObjectMatrix(const Effect::DrawRecord& view) const
{
    // The object's own matrix stands on the left and is applied first, then the group's world
    // matrix.
    Effect::Matrix4 m = view.objectMatrix();
    if (const ViewControl* group = viewOf(view.group))
        m = m * group->worldMatrix();
    return m;
}

namespace {
// The camera's view of the frame the record draws for, when the record is under a camera
// control that decided one.
const Effect::CameraView* cameraViewOf(const Effect::DrawRecord& view)
{
    // The camera is tested too, because renderObject drops just the camera for clipping objects
    // and a view left in the record must not count then.
    return view.camera ? view.cameraView.get() : nullptr;
}
} // namespace

// The first that exists decides: the frame's camera view, the camera control, the group's view,
// and last the plain view of the base class. The layer matrix comes in only in the group case.
Effect::Matrix4 RenderSection::getObjectMatrixWithCamera(const Effect::DrawRecord& view) const
{
    if (const Effect::CameraView* cameraView = cameraViewOf(view))
        return cameraView->matrix;
    if (const ViewControl* camera = viewOf(view.camera))
        return camera->viewMatrix();
    if (const ViewControl* group = viewOf(view.group)) {
        Effect::Matrix4 m = group->viewMatrix();
        if (view.layerMatrix)
            m = m * *view.layerMatrix;
        return m;
    }
    return VideoContext::getObjectMatrixWithCamera(view);
}

// Puts the group's world matrix in front of the view, so a point goes from group space to the
// world and then to the view. Without group and camera the base class answers.
Effect::Matrix4 RenderSection::getObjectMatrixWithParents(const Effect::DrawRecord& view) const
{
    const ViewControl* camera = viewOf(view.camera);
    const ViewControl* group = viewOf(view.group);
    if (camera || cameraViewOf(view)) {
        const Effect::Matrix4 c = getObjectMatrixWithCamera(view);
        return group ? group->worldMatrix() * c : c;
    }
    if (group)
        return group->worldMatrix() * getObjectMatrixWithCamera(view);
    return VideoContext::getObjectMatrixWithParents(view);
}

// Builds the view from a light: it looks from the light's position, taken relative to the camera's
// target, back at that target, with a parallel projection. Without a camera the base class
// answers.
Effect::Matrix4 RenderSection::getObjectMatrixForOutput(
    const Effect::DrawRecord& view, const Media::RenderBuffer::LightSource& light) const
{
    const Effect::CameraView* cameraView = cameraViewOf(view);
    const ViewControl* camera = viewOf(view.camera);
    if (!camera && !cameraView)
        return VideoContext::getObjectMatrixForOutput(view, light);
    const Effect::Float4 p = cameraView ? cameraView->target : camera->referencePoint();
    const Effect::Float4 eye { p.x + light.pos[0], p.y + light.pos[1], p.z + light.pos[2], 1 };
    // Works out as the negated light position: a light at (0, 0, -100) looks along (0, 0, 100).
    const Effect::Float4 direction { p.x - eye.x, p.y - eye.y, p.z - eye.z, 0 };
    const Effect::Matrix4 lookTo = Effect::Matrix4::lookTo(eye, direction, { 0, 1, 0, 0 });
    // A range or depth of 0 is replaced by 1, since both are divisors below.
    const float s = light.range != 0 ? light.range : 1;
    const float d = light.depth != 0 ? light.depth : 1;
    Effect::Matrix4 q {};
    // Maps a square of side s around the line of sight to -1 to 1, with y turned over. For a range
    // of 1000, x = 500 gives 1 and y = 500 gives -1.
    q.m[0][0] = 2 / s;
    q.m[1][1] = -2 / s;
    // Together with the 0.5 below, this places the light itself at the middle of the depth range:
    // for a depth of 2000, z = -1000 gives 0, z = 0 gives 0.5 and z = 1000 gives 1.
    q.m[2][2] = 1 / d;
    q.m[3][2] = 0.5f;
    q.m[3][3] = 1;
    return lookTo * q;
}

bool RenderSection::getCameraEye(Effect::Float4& eye) const
{
    if (const Effect::CameraView* cameraView = cameraViewOf(drawRecord)) {
        eye = cameraView->eye;
        return true;
    }
    const ViewControl* camera = viewOf(drawRecord.camera);
    return camera && camera->eye(eye);
}

bool RenderSection::getGroupOrigin(Effect::Float4& origin, Effect::Matrix4& matrix) const
{
    const ViewControl* group = viewOf(drawRecord.group);
    if (!group || !group->origin(origin))
        return false;
    matrix = group->worldMatrix();
    // The group's world matrix has the parent's as its right-hand factor, so multiplying by the
    // parent's inverse leaves the group's matrix relative to its parent.
    if (const ViewControl* parent = viewOf(parentGroup))
        matrix = matrix * parent->worldMatrix().inverse();
    return true;
}

void RenderSection::setCameraFocusPosition(const Effect::Float4& position)
{
    ViewControl* camera = viewOf(drawRecord.camera);
    // Read from the record directly, because cameraViewOf gives a view that cannot be written to.
    Effect::CameraView* cameraView = drawRecord.camera ? drawRecord.cameraView.get() : nullptr;
    if (!camera && !cameraView)
        return;
    const ViewControl* group = viewOf(drawRecord.group);
    // The position is given in the group's space, while the camera works in world space.
    const Effect::Float4 world = group ? group->worldMatrix().transform(position) : position;
    if (cameraView)
        cameraView->focus = { world.x, world.y, world.z, 1 };
    else
        camera->setFocusPosition(world);
}

Effect::Matrix4 RenderSection::getFullMatrix(const Effect::DrawRecord& view) const
{
    // Object to world first, group included, then world to view.
    return getObjectMatrix(view) * getObjectMatrixWithCamera(view);
}

} // namespace Render
