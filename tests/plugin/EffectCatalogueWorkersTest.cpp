// Every registered built-in video effect, made through the real catalogue and put on a
// small scene the way a user puts it there, gives the same pixels however its frames are
// scheduled: frames rendered in order on one worker against the same frames asked for out
// of order, with repeats, on two and on four render workers (the export's and the player's
// look-ahead). Media comes from the fixtures through the real readers.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "builtin/RegistrySetting.h"
#include "builtin/common/BuiltinEffects.h"
#include "builtin/input/ImageFileInput.h"
#include "builtin/input/MediaFileInput.h"
#include "builtin/input/ModelFileInput.h"
#include "catalogue/FigureLoad.h"
#include "catalogue/InputSources.h"
#include "catalogue/SceneLoad.h"
#include "catalogue/TextInput.h"
#include "edit/EditService.h"
#include "edit/EffectManager.h"
#include "edit/Object.h"
#include "edit/Scene.h"
#include "edit/UpdateSection.h"
#include "effect/core/ControlEffectNames.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/movement/MovementList.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "foundation/TempDataFolders.h"
#include "media/FigureList.h"
#include "media/FontManager.h"
#include "media/PathData.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "render/CacheService.h"
#include "render/RenderHarness.h"
#include "render/RenderWorkerPool.h"

namespace {

using RenderTest::Frame;
using RenderTest::RenderHarness;

constexpr int width = 64, height = 36, frames = 8, last = frames - 1;

std::wstring fixture(const std::string& name) { return System::toWide(std::string(VETREL2_FIXTURES) + "/" + name); }

const Effect::MovementBase* linearMove()
{
    for (const auto& movement : Effect::MovementList::builtins())
        if (std::wstring(movement->name) == L"直線移動")
            return movement.get();
    return nullptr;
}

// The channel values that differ between two frames (every pixel compared).
size_t differingValues(const Frame& a, const Frame& b)
{
    if (a.pixels.size() != b.pixels.size())
        return std::max(a.pixels.size(), b.pixels.size()) * 4;
    size_t differing = 0;
    for (size_t p = 0; p < a.pixels.size(); ++p)
        for (size_t c = 0; c < 4; ++c)
            differing += a.pixels[p][c] != b.pixels[p][c];
    return differing;
}

// The output stages an input brings with it; any other output is tried on a figure.
const std::map<std::wstring, std::wstring> inputOfOutput {
    { L"映像再生", L"動画ファイル" },
    { L"基本出力", L"フレームバッファ" },
};

// The frames of the scene, first to last.
std::vector<int> framesInOrder()
{
    std::vector<int> order(frames);
    for (int f = 0; f < frames; ++f)
        order[static_cast<size_t>(f)] = f;
    return order;
}

// The frames handed over for the order asked are the reference's frames of those numbers,
// pixel for pixel.
void expectSameFrames(
    const std::vector<Frame>& handed, const std::vector<int>& order, const std::vector<Frame>& reference)
{
    ASSERT_EQ(handed.size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        ASSERT_EQ(handed[i].frame, order[i]) << "hand-over " << i;
        EXPECT_EQ(differingValues(handed[i], reference[size_t(order[i])]), 0u)
            << "frame " << order[i] << " (request " << i << ")";
    }
}

// How a case puts its effect on the scene.
enum class Placing {
    input, // the object of the input, over the backdrop
    output, // a figure (or the input the output belongs to) with the output
    onObject, // a filter on the moving figure
    filterObject, // a filter object over the backdrop and the figure
    control, // a control object over the backdrop and the figure
};

struct Case {
    std::wstring name;
    Placing placing;
};

std::string describe(const Case& c)
{
    static const char* const places[] = { "input", "output", "on an object", "filter object", "control" };
    return System::toNarrow(c.name) + " (" + places[static_cast<int>(c.placing)] + ")";
}

class EffectCatalogueWorkersTest : public RenderTest::RenderGpuTest {
protected:
    void SetUp() override
    {
        RenderTest::RenderGpuTest::SetUp();
        if (IsSkipped())
            return;
        effects_.emplace();
        fonts_.emplace("en-US", L"Noto Sans CJK JP");
        Effect::InputSources::setFigures({ &Effect::InputSources::figureNames(), &figures_ });
        service_ = std::make_unique<Plugin::InputService>(store_, Plugin::InputService::Hooks {});
        service_->updateExtTypeList();
        harness_
            = std::make_unique<RenderHarness>(width, height, std::make_shared<Plugin::InputServiceAccess>(*service_));
        harness_->caches().modelCache.setModelReader(Effect::ModelFileInput::modelReader(
            [this](const std::wstring& extension) { return service_->isImageExtension(extension); }));
        // The fixture movie's rate: its twelve frames cover the scene.
        harness_->change([](Edit::Scene& s) {
            s.videoRate = 10;
            s.videoScale = 1;
            s.background = { 0.1f, 0.2f, 0.4f, 1.0f };
        });
        picture_ = harness_->solidImage("backdrop", 40, 24, 255, 128, 0, 200);
    }
    void TearDown() override
    {
        RenderTest::RenderGpuTest::TearDown();
        service_.reset(); // after the caches, which hold its files
        Effect::InputSources::setFigures({});
        fonts_.reset();
        effects_.reset();
    }

    Edit::Scene& scene() { return harness_->scene(); }

    // An object of the named input (or control, or filter object) made as the user makes
    // it; its output, when it has one, moves across the frame, so every frame differs.
    std::shared_ptr<Edit::Object> create(Edit::Scene& s, const std::wstring& name, int layer)
    {
        auto object = s.createObject(name, layer, 0, last);
        for (auto& effect : object->effects) {
            if (effect->type != Effect::EffectBase::typeOutput)
                continue;
            for (Effect::EffectItem* item : effect->items)
                if (item->type == Effect::EffectItem::typeNumber && item->name == L"X") {
                    auto& x = item->to<Effect::EffectItemNumber>();
                    x.movement = linearMove();
                    x.resizeValues(2); // the movement chosen gives the item a value at each end
                    x.setValue(-18.5, 0);
                    x.setValue(17, 1);
                }
        }
        return object;
    }

    // Every number item of the effect moves from its default a little way into its range
    // (a tenth of it, at most 20), so that each frame draws with values of its own and the
    // effect's neutral defaults do not pass it through untouched.
    static void vary(Effect::EffectBase& effect)
    {
        for (Effect::EffectItem* item : effect.items) {
            if (item->type != Effect::EffectItem::typeNumber)
                continue;
            auto& number = item->to<Effect::EffectItemNumber>();
            const double scale = number.scale;
            const double from = number.defaultValue / scale;
            const double low = number.minValue / scale, high = number.maxValue / scale;
            const double step = std::min((high - low) / 10, 20.0);
            number.movement = linearMove();
            number.resizeValues(2);
            number.setValue(from, 0);
            number.setValue(from + step <= high ? from + step : from - step, 1);
        }
    }

    // Gives an input what it shows: a fixture file, a text, a small figure, the other scene.
    void feed(Effect::EffectBase& input)
    {
        if (auto* media = dynamic_cast<Effect::MediaFileInput*>(&input))
            media->assignFile(fixture(
                input.mediaType == Effect::EffectBase::mediaVideoAudio ? "media/mjpeg.avi" : "media/float.wav"));
        else if (auto* image = dynamic_cast<Effect::ImageFileInput*>(&input))
            image->assignFile(picture_);
        else if (auto* model = dynamic_cast<Effect::ModelFileInput*>(&input))
            model->assignFile(fixture("model/squares.obj"));
        else if (auto* text = dynamic_cast<Effect::TextInput*>(&input))
            text->text.text = L"Ab";
        else if (auto* figure = dynamic_cast<Effect::FigureLoad*>(&input))
            RenderHarness::set(figure->size, 20);
        else if (auto* nested = dynamic_cast<Effect::SceneLoad*>(&input))
            nested->scene.value = 1;
    }

    // The backdrop picture on layer 1 and a small figure moving over it on layer 2.
    std::shared_ptr<Edit::Object> backdrop(Edit::Scene& s)
    {
        auto picture = create(s, L"画像ファイル", 1);
        feed(*picture->effects.front());
        auto figure = create(s, L"図形", 2);
        feed(*figure->effects.front());
        return figure;
    }

    // The walk: every built-in video effect the catalogue registered, each in every way a
    // user puts it on a scene.
    std::vector<Case> walk()
    {
        auto& registry = *effects_->registry;
        // findEffect throws for a built-in the catalogue did not register.
        std::vector<Effect::EffectDefine*> defines;
        for (const auto& [name, make] : Effect::BuiltinEffects::classes())
            defines.push_back(registry.findEffect(name));
        std::sort(defines.begin(), defines.end(), [](auto* a, auto* b) { return a->getName() < b->getName(); });

        std::vector<Case> cases;
        std::set<std::wstring> withoutPicture;
        for (auto* define : defines) {
            const std::wstring name = define->getName();
            if (define->getMediaType() == Effect::EffectBase::mediaAudio) {
                withoutPicture.insert(name);
                continue;
            }
            switch (define->getType()) {
            case Effect::EffectBase::typeInput:
                cases.push_back({ name, Placing::input });
                break;
            case Effect::EffectBase::typeOutput:
                cases.push_back({ name, Placing::output });
                break;
            case Effect::EffectBase::typeFilter:
                cases.push_back({ name, Placing::onObject });
                if (define->isFilterObjectCapable())
                    cases.push_back({ name, Placing::filterObject });
                break;
            default:
                cases.push_back({ name, Placing::control });
                break;
            }
        }
        // Only the sound effects stay out of the walk: every video effect has its media here.
        const std::set<std::wstring> soundOnly { L"音声ファイル", L"オーディオバッファ", L"音声再生",
            Effect::audioGroupControlName, L"音量フェード", L"モノラル化", L"音量調整" };
        EXPECT_EQ(withoutPicture, soundOnly);
        return cases;
    }

    // A scene holding the case's effect, its numbers varied; the effect, or none.
    std::shared_ptr<Effect::EffectBase> place(const Case& c)
    {
        auto& registry = *effects_->registry;
        std::shared_ptr<Effect::EffectBase> subject;
        harness_->change([&](Edit::Scene& s) {
            s.clearAll();
            switch (c.placing) {
            case Placing::input: {
                backdrop(s);
                auto object = create(s, c.name, 3);
                subject = object->effects.front();
                feed(*subject);
                break;
            }
            case Placing::output: {
                create(s, L"画像ファイル", 1);
                feed(*s.getLayerSlot(1).objects.front()->effects.front());
                const auto input = inputOfOutput.find(c.name);
                auto object = create(s, input == inputOfOutput.end() ? L"図形" : input->second, 2);
                feed(*object->effects.front());
                Edit::EffectManager(*object).setEffectByName(c.name);
                for (auto& effect : object->effects)
                    if (effect->name == c.name)
                        subject = effect;
                break;
            }
            case Placing::onObject: {
                auto figure = backdrop(s);
                // The camera's effects act under a camera control only; its lights and
                // options sit on the control object itself.
                auto target = figure;
                if (c.name.find(L"カメラ制御") != std::wstring::npos) {
                    auto camera = create(s, Effect::cameraControlName, 0);
                    if (registry.findEffect(c.name)->getMediaType() == Effect::EffectBase::mediaCamera)
                        target = camera;
                }
                subject = target->effects.at(static_cast<size_t>(Edit::EffectManager(*target).setEffectByName(c.name)));
                break;
            }
            case Placing::filterObject: {
                backdrop(s);
                auto object = create(s, L"フィルタオブジェクト", 3);
                subject = object->effects.at(static_cast<size_t>(Edit::EffectManager(*object).setEffectByName(c.name)));
                break;
            }
            case Placing::control: {
                backdrop(s);
                auto object = create(s, c.name, 0);
                subject = object->effects.front();
                break;
            }
            }
        });
        if (subject) {
            EXPECT_EQ(subject->name, c.name);
            harness_->change([&](Edit::Scene&) { vary(*subject); });
        }
        return subject;
    }

    // Scene 1, shown by the scene input: a moving figure of its own.
    void buildNestedScene()
    {
        Edit::UpdateSection section(harness_->edit());
        auto nested = harness_->edit().project.getOrCreateScene(1);
        nested->width = 32;
        nested->height = 20;
        nested->videoRate = 10;
        nested->videoScale = 1;
        nested->clearAll();
        auto figure = create(*nested, L"図形", 0);
        feed(*figure->effects.front());
        nested->updateLayer();
    }

    std::optional<BuiltinTest::RegistrySetting> effects_;
    std::optional<System::Singleton<Media::FontManager>::Hold> fonts_;
    std::vector<Resource::PathData> paths_ = Resource::PathData::createBuiltinPaths();
    Resource::FigureList figures_ { paths_ };
    System::IniFile store_;
    std::unique_ptr<Plugin::InputService> service_;
    std::wstring picture_;
};

TEST_F(EffectCatalogueWorkersTest, EveryBuiltinVideoEffectGivesTheSamePixelsOnAnyWorkerInAnyOrder)
{
    ASSERT_TRUE(effects_->errors.empty());
    buildNestedScene();

    const std::vector<Case> cases = walk();
    ASSERT_FALSE(cases.empty());

    const std::vector<int> inOrder = framesInOrder();
    const std::vector<int> scrambled { 5, 1, 7, 0, 3, 6, 2, 4, 5, 5, 0, 7 };
    Render::RenderWorkerPool one(harness_->worker());
    Render::RenderWorkerPool two(harness_->worker(), harness_->worker().settings(), 2);
    Render::RenderWorkerPool four(harness_->worker(), harness_->worker().settings(), 4);

    // Effects whose pixels depend on the frames drawn before them: their projects render
    // on one worker in order, so they are compared in order.
    const std::vector<std::wstring> declaredInOrder { L"スクリプト制御" };
    std::vector<std::string> orderDependent;

    for (const Case& c : cases) {
        SCOPED_TRACE(describe(c));
        const auto subject = place(c);
        ASSERT_TRUE(subject) << "the effect is not on the scene";

        const bool inOrderOnly = Render::RenderWorkerPool::projectRendersInOrder(harness_->edit());
        EXPECT_EQ(inOrderOnly, subject->dependsOnRenderOrder());
        EXPECT_EQ(
            inOrderOnly, std::find(declaredInOrder.begin(), declaredInOrder.end(), c.name) != declaredInOrder.end());
        if (inOrderOnly)
            orderDependent.push_back(describe(c));

        const auto reference = RenderHarness::renderThrough(one, inOrder);
        ASSERT_EQ(reference.size(), size_t(frames));
        ASSERT_FALSE(reference.front().pixels.empty());
        ASSERT_NE(differingValues(reference.front(), reference.back()), 0u) << "the frames do not move";

        const auto& order = inOrderOnly ? inOrder : scrambled;
        for (auto* pool : { &two, &four }) {
            SCOPED_TRACE(std::to_string(pool->workerCount()) + " workers");
            expectSameFrames(RenderHarness::renderThrough(*pool, order), order, reference);
        }
    }
    EXPECT_EQ(orderDependent.size(), declaredInOrder.size());
}

// A fresh process draws each effect's first frames on four render workers at once, with
// nothing drawn before them: what an effect shares between its instances and workers is
// ready before its first frame, and the frames equal those of one worker drawn after.
// Each order runs in its own process.
class EffectFirstFramesTest : public EffectCatalogueWorkersTest, public ::testing::WithParamInterface<bool> { };

TEST_P(EffectFirstFramesTest, EveryBuiltinVideoEffectDrawsItsFirstFramesOnFourWorkersAsOneWorkerDoes)
{
    ASSERT_TRUE(effects_->errors.empty());
    buildNestedScene();
    const bool shuffled = GetParam();
    const std::vector<int> inOrder = framesInOrder();
    std::vector<int> order = inOrder;
    if (shuffled) {
        // Every frame twice, so that a frame may also be drawn again while its first
        // drawing is still running on another worker.
        order.insert(order.end(), inOrder.begin(), inOrder.end());
        std::shuffle(order.begin(), order.end(), std::mt19937(58));
    }
    Render::RenderWorkerPool four(harness_->worker(), harness_->worker().settings(), 4);
    Render::RenderWorkerPool one(harness_->worker());
    for (const Case& c : walk()) {
        SCOPED_TRACE(describe(c));
        const auto subject = place(c);
        ASSERT_TRUE(subject) << "the effect is not on the scene";
        // An effect that depends on render order is drawn in order by its pool anyway.
        const auto& asked = Render::RenderWorkerPool::projectRendersInOrder(harness_->edit()) ? inOrder : order;
        const auto handed = RenderHarness::renderThrough(four, asked);
        const auto reference = RenderHarness::renderThrough(one, inOrder);
        ASSERT_EQ(reference.size(), size_t(frames));
        ASSERT_NE(differingValues(reference.front(), reference.back()), 0u) << "the frames do not move";
        expectSameFrames(handed, asked, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, EffectFirstFramesTest, ::testing::Values(false, true),
    [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Shuffled" : "InOrder"; });

} // namespace
