// The effect manager: which effects an object accepts, how the input, output and
// filters are kept in step, moving and removing filters, cloning, sizing and evaluating
// the number items, and every list edit undone and redone through the undo service.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "EditTestSupport.h"
#include "edit/EffectManager.h"
#include "edit/UpdateSection.h"
#include "effect/anchor/MoveEffect.h"
#include "effect/define/EffectDefine.h"
#include "support/CaseName.h"

namespace {

using Edit::EffectManager;
using Effect::EffectBase;
using Effect::EffectDefine;
using Names = std::vector<std::wstring>;

// One effect of the test catalogue: a number item that keeps a value per section point
// and one that never moves; a control also has its layer range.
class Fx : public EffectBase {
public:
    // The input is passed as the address of a pointer because the prototype of 粒子出力 is built
    // before that pointer is filled. The effect keeps the address and reads it only when asked for
    // its default input, so the pointer, a fixture member, must outlive every effect made from
    // that prototype.
    Fx(const wchar_t* name, uint8_t type, uint8_t media, uint8_t kind, EffectDefine* const* input)
        : EffectBase(name, type, media, kind, L"")
        , input_(input)
    {
        // With a linear movement x keeps one value per section point, while `still` is given no
        // movement and keeps a single value. Two middle points therefore mean four values in x and
        // one in `still`.
        x.setFixedMovement(EditTest::linearMove());
        // Created in the constructor body, so the range joins `items` after x and still, which are
        // already constructed by then. Effects of the other types have no such item.
        if (type == typeControl)
            range = std::make_unique<Effect::EffectItemLayerRange>(items, L"対象レイヤー数", 0, 0, 1000);
    }
    std::shared_ptr<EffectBase> createInstance() override
    {
        // The new instance repeats the constructor arguments, so it has the same items as its
        // source but starts with default values; whoever copies an effect must transfer the values
        // separately.
        return std::make_shared<Fx>(name, type, mediaType, effectClass, input_);
    }
    EffectDefine* getDefaultInputEffect() override { return input_ ? *input_ : nullptr; }
    Effect::EffectItemLayerRange& getLayerRange() override { return range ? *range : EffectBase::getLayerRange(); }

    // Values are stored as integers counted in the step given last: with step 0.1 a stored 400
    // reads as 40.0, and with step 1 below a stored 7 reads as 7.0.
    Effect::EffectItemNumber x { items, L"X", 0, -10000, 10000, 0.1 };
    Effect::EffectItemNumber still { items, L"Y", 7, -10000, 10000, 1 };
    std::unique_ptr<Effect::EffectItemLayerRange> range;

private:
    EffectDefine* const* input_;
};

// One row becomes one prototype and its definition. In the rows below type 1 is an input, 2 an
// output, 3 a filter and 4 a control; 7 is none of these, which the unknown-type refusal relies
// on.
struct CatalogueRow {
    const wchar_t* name;
    uint8_t type;
    uint8_t media;
    // Passed on as the effect class. It equals the media except on some controls: カメラ制御 has media
    // 1 but kind 4, and it is the kind that agrees with the filters it accepts and refuses.
    uint8_t kind;
};

// Names the manager and the output choice look for, and test filters of every media.
const CatalogueRow catalogueRows[] = {
    { L"動画", 1, 3, 3 }, { L"画像", 1, 1, 1 }, { L"音声", 1, 2, 2 }, { L"標準描画", 2, 1, 1 },
    { L"音声再生", 2, 2, 2 }, { L"映像再生", 2, 3, 3 },
    { L"粒子出力", 2, 1, 1 }, // brings its own input onto an empty object
    { L"映像フィルタ", 3, 1, 1 }, { L"音声フィルタ", 3, 2, 2 }, { L"両用フィルタ", 3, 3, 3 },
    { L"汎用フィルタ", 3, 0, 0 }, { L"光源", 3, 4, 4 }, { L"グループ制御", 4, 1, 1 }, { L"カメラ制御", 4, 1, 4 },
    { L"時間制御(オブジェクト)", 4, 3, 5 }, { L"シーンチェンジ", 4, 1, 5 }, { L"壊れた定義", 7, 1, 1 },
    { L"カメラ入力", 1, 4, 4 }, // an input no output serves
};

class EffectManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const auto& row : catalogueRows) {
            // Only 粒子出力 names an input of its own. At this point the pointer behind the address is
            // still null, which does no harm because nothing reads it during the loop.
            EffectDefine* const* input = std::wstring(row.name) == L"粒子出力" ? &particleInput_ : nullptr;
            auto prototype = std::make_shared<Fx>(row.name, row.type, row.media, row.kind, input);
            // The right side of an assignment is evaluated first, so size() is read before
            // operator[] adds the entry: the first row gets 0, the second 1, and so on.
            defines_[row.name] = std::make_unique<EffectDefine>(prototype, static_cast<int>(defines_.size()));
        }
        // Has to follow the loop, since the 画像 definition exists only then. The definitions are
        // held by unique_ptr, so the address stays valid for as long as the map owns it.
        particleInput_ = defines_.at(L"画像").get();
        // The finder is shared by everything that looks up an effect by name. An unknown name
        // yields null instead of an exception, so refusing it is left to the code that asked.
        EffectDefine::setFinder([this](const std::wstring& name) -> EffectDefine* {
            const auto found = defines_.find(name);
            return found == defines_.end() ? nullptr : found->second.get();
        });
    }
    // The finder captures `this`, so it is cleared before the fixture and its definitions are
    // destroyed; otherwise a later lookup would reach a dead object.
    void TearDown() override { EffectDefine::setFinder({}); }

public:
    // Public because the refusal rows call it through an EffectManagerTest reference, which
    // protected access does not allow from the derived test class. A name outside the catalogue
    // throws std::out_of_range.
    EffectDefine& define(const wchar_t* name) { return *defines_.at(name); }
    // An object whose list was built by setting the names one after another.
    std::shared_ptr<Edit::Object> objectWith(std::initializer_list<const wchar_t*> names)
    {
        auto object = std::make_shared<Edit::Object>();
        object->start = 0;
        object->end = 99;
        // Each name passes through the manager, so an input also brings its output: 画像 and 映像フィルタ
        // give three effects, with 標準描画 at index 1 and the filter at index 2. Indexes used in the
        // tests must count that extra effect.
        for (const wchar_t* name : names)
            EffectManager(*object).setEffectByName(name);
        return object;
    }
    static Names names(const Edit::Object& object)
    {
        Names result;
        for (const auto& effect : object.effects)
            result.push_back(effect->name);
        return result;
    }
    // The cast is unchecked, so it may be used only on lists made of Fx; a Placer in the list
    // would make it undefined behaviour. An index past the end throws.
    static Fx& fx(const Edit::Object& object, size_t index) { return static_cast<Fx&>(*object.effects.at(index)); }

private:
    std::map<std::wstring, std::unique_ptr<EffectDefine>> defines_;
    EffectDefine* particleInput_ = nullptr;
};

// The message of the exception that call throws, or "" when it throws none.
std::string failureOf(const std::function<void()>& call)
{
    try {
        // Only exceptions derived from std::exception are turned into text; anything else passes
        // through and fails the calling test. The text is copied into the returned string before
        // the exception object goes away.
        call();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

bool mentions(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

TEST(EffectManagerObjectType, TheFirstEffectDecides)
{
    struct Entry {
        const wchar_t* name;
        uint8_t type;
        uint8_t media;
    };
    struct Case {
        const char* what;
        std::vector<Entry> list;
        int type; // 0: refused with failure
        const char* failure;
    };
    const Entry filterObject { L"フィルタオブジェクト", 4, 3 };
    // The same video filter gives 4 behind the filter object but 7 when it leads the list. Among
    // plain filters the leader alone counts: an audio filter followed by a video filter is still
    // 8. An input without its output falls back to its own media.
    const Case cases[] = {
        { "input with a video output", { { L"画像", 1, 1 }, { L"標準描画", 2, 1 } }, 1, nullptr },
        { "input with an audio output", { { L"音声", 1, 2 }, { L"音声再生", 2, 2 } }, 2, nullptr },
        { "input with a video and audio output", { { L"動画", 1, 3 }, { L"映像再生", 2, 3 } }, 3, nullptr },
        { "input left without its output", { { L"音声", 1, 2 } }, 2, nullptr },
        { "filter object with a video filter", { filterObject, { L"映像フィルタ", 3, 1 } }, 4, nullptr },
        { "filter object with an audio filter", { filterObject, { L"音声フィルタ", 3, 2 } }, 5, nullptr },
        { "filter object alone", { filterObject }, 6, nullptr },
        { "video filter", { { L"映像フィルタ", 3, 1 } }, 7, nullptr },
        { "audio filter", { { L"音声フィルタ", 3, 2 }, { L"映像フィルタ", 3, 1 } }, 8, nullptr },
        { "filter of both media", { { L"両用フィルタ", 3, 3 } }, 9, nullptr },
        { "filter of any media", { { L"汎用フィルタ", 3, 0 } }, 9, nullptr },
        { "control", { { L"グループ制御", 4, 1 } }, 10, nullptr },
        { "empty list", {}, 0, "not exist effect." },
        { "output first", { { L"標準描画", 2, 1 } }, 0, "illegal top effect." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::shared_ptr<EffectBase>> list;
        for (const auto& entry : c.list)
            list.push_back(std::make_shared<Fx>(entry.name, entry.type, entry.media, entry.media, nullptr));
        if (c.failure) {
            // The list is judged without any Object or catalogue behind it, which is why these
            // cases need no fixture and pass a null input to Fx.
            const std::string failure = failureOf([&] { EffectManager::getObjectType(list); });
            EXPECT_TRUE(mentions(failure, c.failure)) << failure;
            EXPECT_TRUE(mentions(failure, "Edit::EffectManager::getObjectType")) << failure;
        } else {
            EXPECT_EQ(EffectManager::getObjectType(list), c.type);
        }
    }
}

TEST_F(EffectManagerTest, InputsBringTheOutputOfTheirMedia)
{
    struct Row {
        const wchar_t* input;
        Names expected;
    };
    const Row rows[] = {
        { L"画像", { L"画像", L"標準描画" } },
        { L"音声", { L"音声", L"音声再生" } },
        { L"動画", { L"動画", L"映像再生" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.input));
        auto object = objectWith({ row.input });
        EXPECT_EQ(names(*object), row.expected);
        // The flag belongs to controls; input objects have to leave it at 0 although their effects
        // were set through the same entry point.
        EXPECT_EQ(object->hasLayerRange, 0);
    }
}

TEST_F(EffectManagerTest, FiltersAreAcceptedOnlyWhereTheirMediaFitsTheObject)
{
    struct Row {
        const wchar_t* object; // its first effect
        const wchar_t* filter;
        bool accepted;
    };
    // The control rows show that a control's media is not what decides. カメラ制御 has media 1, yet it
    // refuses the video filter and takes 光源; 時間制御(オブジェクト) has media 3, yet it refuses the filter
    // of both media. A filter with media 0 fits every object listed here.
    const Row rows[] = {
        { L"画像", L"映像フィルタ", true },
        { L"画像", L"音声フィルタ", false },
        { L"画像", L"両用フィルタ", true },
        { L"画像", L"汎用フィルタ", true },
        { L"画像", L"光源", false },
        { L"音声", L"映像フィルタ", false },
        { L"音声", L"両用フィルタ", true },
        { L"音声", L"汎用フィルタ", true },
        { L"動画", L"映像フィルタ", true },
        { L"動画", L"音声フィルタ", true },
        { L"動画", L"光源", false },
        { L"カメラ制御", L"光源", true },
        { L"カメラ制御", L"汎用フィルタ", true },
        { L"カメラ制御", L"映像フィルタ", false },
        { L"カメラ制御", L"両用フィルタ", false },
        { L"時間制御(オブジェクト)", L"汎用フィルタ", true },
        { L"時間制御(オブジェクト)", L"映像フィルタ", false },
        { L"時間制御(オブジェクト)", L"両用フィルタ", false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.object) + " + " + System::toNarrow(row.filter));
        auto object = objectWith({ row.object });
        // Holds two effects for an input object and one for a control, so the size check below is
        // made relative to it. An accepted filter goes to the end; a refused one must leave the
        // names as they were.
        const Names before = names(*object);
        const std::string failure = failureOf([&] { EffectManager(*object).setEffectByName(row.filter); });
        if (row.accepted) {
            EXPECT_EQ(failure, "");
            EXPECT_EQ(names(*object).back(), row.filter);
            EXPECT_EQ(object->effects.size(), before.size() + 1);
        } else {
            EXPECT_TRUE(mentions(failure, "different effect type.")) << failure;
            EXPECT_TRUE(mentions(failure, "Edit::EffectManager::setFilterEffect")) << failure;
            EXPECT_EQ(names(*object), before);
        }
    }
    // A filter object: filters only.
    auto filterObject = objectWith({ L"映像フィルタ", L"両用フィルタ" });
    EXPECT_EQ(names(*filterObject), (Names { L"映像フィルタ", L"両用フィルタ" }));
}

TEST_F(EffectManagerTest, SettingTheSameInputOrOutputAgainKeepsTheInstances)
{
    auto object = objectWith({ L"画像", L"映像フィルタ" });
    const auto input = object->effects[0];
    const auto output = object->effects[1];
    // Marker values that a newly created input would not have. Together with the pointer
    // comparison they show that the call returned the index of the existing effect and did not
    // rebuild it.
    fx(*object, 0).x.values = { 5, 6 };
    EXPECT_EQ(EffectManager(*object).setEffectByDefine(define(L"画像")), 0);
    EXPECT_EQ(EffectManager(*object).setEffectByDefine(define(L"標準描画")), 1);
    EXPECT_EQ(object->effects[0], input);
    EXPECT_EQ(object->effects[1], output);
    EXPECT_EQ(fx(*object, 0).x.values, (std::vector<int32_t> { 5, 6 }));
    EXPECT_EQ(object->effects.size(), 3u);
}

TEST_F(EffectManagerTest, ReplacingTheInputThenUpdatingDropsWhatNoLongerFits)
{
    struct Row {
        const char* name;
        std::vector<const wchar_t*> start;
        const wchar_t* input;
        Names afterUpdate;
    };
    const std::vector<Row> rows {
        { "video to audio", { L"画像" }, L"音声", { L"音声", L"音声再生" } },
        { "video filters go, both-media ones stay", { L"画像", L"映像フィルタ", L"両用フィルタ" }, L"音声",
            { L"音声", L"音声再生", L"両用フィルタ" } },
        // The keep rule has no case for media 0: such filters go with any change of input.
        { "general filters go", { L"画像", L"汎用フィルタ" }, L"音声", { L"音声", L"音声再生" } },
        { "the output goes in before a kept filter", { L"画像", L"両用フィルタ" }, L"音声",
            { L"音声", L"音声再生", L"両用フィルタ" } },
        // A video-and-audio output still fits a video input, so it stays.
        { "video and audio to video", { L"動画", L"音声フィルタ", L"映像フィルタ" }, L"画像",
            { L"画像", L"映像再生", L"映像フィルタ" } },
        { "video to video keeps all", { L"動画", L"映像フィルタ" }, L"動画",
            { L"動画", L"映像再生", L"映像フィルタ" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto object = std::make_shared<Edit::Object>();
        for (const wchar_t* name : row.start)
            EffectManager(*object).setEffectByName(name);
        // The last effect before the change, held so that a surviving filter can be checked by
        // identity and not just by name.
        const auto kept = object->effects.back();
        // Replacing the input and settling the output are two calls, in this order: the output is
        // chosen to suit the input now at index 0. The full list is compared only after the second
        // call.
        EffectManager(*object).setInputEffect(define(row.input));
        EXPECT_EQ(object->effects[0]->name, std::wstring(row.input));
        EffectManager(*object).updateOutputEffect();
        EXPECT_EQ(names(*object), row.afterUpdate);
        // Identity is checked only when the last name is unchanged. From 画像 alone to 音声 the last
        // effect goes from 標準描画 to 音声再生, so there is nothing to compare; a filter that stays must
        // be the same instance.
        if (row.afterUpdate.back() == std::wstring(kept->name)) {
            EXPECT_EQ(object->effects.back(), kept);
        }
    }
}

TEST_F(EffectManagerTest, RefusalsNameTheOperationAndLeaveTheListAlone)
{
    struct Row {
        const char* name;
        std::vector<const wchar_t*> start;
        // The row receives the fixture as well as the manager, because the table is built without
        // access to a particular object and the definitions live in the fixture.
        std::function<void(EffectManager&, EffectManagerTest&)> call;
        const char* message;
        const char* place;
        const wchar_t* unfit = nullptr; // put straight into the list, as a damaged file could
    };
    const std::vector<Row> rows {
        { "input on a control", { L"グループ制御" },
            [](EffectManager& m, EffectManagerTest& t) { m.setInputEffect(t.define(L"画像")); },
            "different effect type.", "Edit::EffectManager::setInputEffect" },
        { "input that its filters do not fit", { L"画像" },
            [](EffectManager& m, EffectManagerTest& t) { m.setInputEffect(t.define(L"音声")); },
            "different filter effect type.", "Edit::EffectManager::setInputEffect", L"光源" },
        { "output of another media", { L"音声" },
            [](EffectManager& m, EffectManagerTest& t) { m.setOutputEffect(t.define(L"標準描画")); },
            "different effect type.", "Edit::EffectManager::setOutputEffect" },
        { "output on a control", { L"グループ制御" },
            [](EffectManager& m, EffectManagerTest& t) { m.setOutputEffect(t.define(L"標準描画")); },
            "different effect type.", "Edit::EffectManager::setOutputEffect" },
        { "output that needs an input it does not name", {},
            [](EffectManager& m, EffectManagerTest& t) { m.setOutputEffect(t.define(L"標準描画")); },
            "not exist input effect.", "Edit::EffectManager::setOutputEffect" },
        { "control over an ordinary control", { L"グループ制御" },
            [](EffectManager& m, EffectManagerTest& t) { m.setControlEffect(t.define(L"カメラ制御")); },
            "can not change control effect.", "Edit::EffectManager::setControlEffect" },
        { "control over an input", { L"画像" },
            [](EffectManager& m, EffectManagerTest& t) { m.setControlEffect(t.define(L"グループ制御")); },
            "can not change control effect.", "Edit::EffectManager::setControlEffect" },
        { "unknown type", { L"画像" },
            [](EffectManager& m, EffectManagerTest& t) { m.setEffectByDefine(t.define(L"壊れた定義")); },
            "invalid effect type.", "Edit::EffectManager::setEffectByDefine" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto object = std::make_shared<Edit::Object>();
        for (const wchar_t* name : row.start)
            EffectManager(*object).setEffectByName(name);
        // Pushed past the manager, since setEffectByName would refuse 光源 on a 画像 object and the
        // refusal under examination would never be reached.
        if (row.unfit)
            object->effects.push_back(define(row.unfit).createEffect());
        EffectManager manager(*object);
        // Copies the shared pointers, after the unfit effect is in, so the comparison at the end
        // covers instances as well as order. An equal but rebuilt list would fail it.
        const auto before = object->effects;
        const std::string failure = failureOf([&] { row.call(manager, *this); });
        EXPECT_TRUE(mentions(failure, row.message)) << failure;
        EXPECT_TRUE(mentions(failure, row.place)) << failure;
        EXPECT_EQ(object->effects, before);
    }
}

TEST_F(EffectManagerTest, OutputsAndControlsTakeTheirPlaces)
{
    // An output on an empty object brings the input it names.
    auto particle = objectWith({ L"粒子出力" });
    EXPECT_EQ(names(*particle), (Names { L"画像", L"粒子出力" }));

    auto object = objectWith({ L"画像", L"映像フィルタ" });
    const auto filter = object->effects[2];
    // The list is 画像, 標準描画, 映像フィルタ here, so the new output replaces index 1 in place. The object
    // already has an input, so none is brought along, and the filter stays at index 2.
    EXPECT_EQ(EffectManager(*object).setOutputEffect(define(L"粒子出力")), 1);
    EXPECT_EQ(names(*object), (Names { L"画像", L"粒子出力", L"映像フィルタ" }));
    EXPECT_EQ(object->effects[2], filter);

    struct Row {
        const wchar_t* control;
        uint8_t hasLayerRange;
    };
    // Fx gives every control a layer range item, シーンチェンジ included, so the 0 in its row shows that
    // the flag does not simply follow from the item being present. Nor does the kind settle it, as
    // 時間制御(オブジェクト) has the same kind and gets 1.
    const Row rows[] = {
        { L"グループ制御", 1 },
        { L"カメラ制御", 1 },
        { L"時間制御(オブジェクト)", 1 },
        { L"シーンチェンジ", 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(System::toNarrow(row.control));
        auto control = objectWith({ row.control });
        EXPECT_EQ(names(*control), (Names { row.control }));
        EXPECT_EQ(control->hasLayerRange, row.hasLayerRange);
    }
    // A scene-level control is replaced by another control, filters and all.
    auto scene = objectWith({ L"時間制御(オブジェクト)", L"汎用フィルタ" });
    ASSERT_EQ(scene->effects.size(), 2u);
    // Allowed because the leading control is one of the replaceable ones; a leading グループ制御 would
    // be refused, as the refusal table shows. The step to グループ制御 must therefore come last here.
    // Both the list and the layer range flag have to follow each replacement.
    EXPECT_EQ(EffectManager(*scene).setControlEffect(define(L"シーンチェンジ")), 0);
    EXPECT_EQ(names(*scene), (Names { L"シーンチェンジ" }));
    EXPECT_EQ(scene->hasLayerRange, 0);
    EffectManager(*scene).setControlEffect(define(L"グループ制御"));
    EXPECT_EQ(names(*scene), (Names { L"グループ制御" }));
    EXPECT_EQ(scene->hasLayerRange, 1);
}

TEST_F(EffectManagerTest, FiltersMoveOnlyAmongFilters)
{
    enum class Move { up, down, upTo };
    struct Row {
        const char* name;
        Move move;
        size_t effect; // the index of the effect moved
        size_t target; // for a move up to a target, the target's index
        Names expected;
    };
    const Names start { L"画像", L"標準描画", L"映像フィルタ", L"両用フィルタ", L"汎用フィルタ" };
    // Moving up to a target shifts the effects between by one: with effect 4 and target 2, 汎用フィルタ
    // lands at 2 and the two filters there move to 3 and 4. With target 0 it also stops at 2,
    // because index 1 holds the output. For plain up and down moves the target is ignored.
    const std::vector<Row> rows {
        { "up past the output: nothing", Move::up, 2, 0, start },
        { "up among filters", Move::up, 3, 0,
            { L"画像", L"標準描画", L"両用フィルタ", L"映像フィルタ", L"汎用フィルタ" } },
        { "the output does not move", Move::down, 1, 0, start },
        { "down past the end: nothing", Move::down, 4, 0, start },
        { "down among filters", Move::down, 2, 0,
            { L"画像", L"標準描画", L"両用フィルタ", L"映像フィルタ", L"汎用フィルタ" } },
        { "up to a filter", Move::upTo, 4, 2,
            { L"画像", L"標準描画", L"汎用フィルタ", L"映像フィルタ", L"両用フィルタ" } },
        { "up to the next one", Move::upTo, 4, 3,
            { L"画像", L"標準描画", L"映像フィルタ", L"汎用フィルタ", L"両用フィルタ" } },
        { "up to a non-filter stops below it", Move::upTo, 4, 0,
            { L"画像", L"標準描画", L"汎用フィルタ", L"映像フィルタ", L"両用フィルタ" } },
        { "only the last effect moves up to a target", Move::upTo, 3, 2, start },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto object = objectWith({ L"画像", L"映像フィルタ", L"両用フィルタ", L"汎用フィルタ" });
        ASSERT_EQ(names(*object), start);
        EffectManager manager(*object);
        // Refers to the effect itself and not to its slot in the vector, so it still names the
        // same effect while the pointers are being reordered.
        auto& effect = *object->effects[row.effect];
        switch (row.move) {
        case Move::up:
            manager.moveEffectUp(effect);
            break;
        case Move::down:
            manager.moveEffectDown(effect);
            break;
        case Move::upTo:
            manager.moveEffectUpTo(effect, *object->effects[row.target]);
            break;
        }
        EXPECT_EQ(names(*object), row.expected);
    }
}

TEST_F(EffectManagerTest, SettingByNameSizesTheItemsAndPlacesFiltersBeforeATarget)
{
    auto object = objectWith({});
    // Two middle points make three sections and so four section points, the size expected of x
    // below. They are set before any effect, so that each later setEffectByName has to size its
    // own items.
    object->middlePoints = { 30, 60 };
    EffectManager manager(*object);
    manager.setEffectByName(L"画像");
    for (size_t i = 0; i < object->effects.size(); ++i) {
        EXPECT_EQ(fx(*object, i).x.values.size(), 4u);
        EXPECT_EQ(fx(*object, i).still.values.size(), 1u); // a fixed movement keeps its count
    }
    manager.setEffectByName(L"映像フィルタ");
    const auto target = object->effects[2];
    // The filter takes the target's index, 2, and pushes the target to 3. Without a target it
    // would have gone to the end.
    EXPECT_EQ(manager.setEffectByName(L"両用フィルタ", target.get()), 2);
    EXPECT_EQ(names(*object), (Names { L"画像", L"標準描画", L"両用フィルタ", L"映像フィルタ" }));
    EXPECT_EQ(fx(*object, 2).x.values.size(), 4u);

    // `target` is a shared_ptr of its own, so the reference handed over stays valid even after the
    // list has dropped the effect.
    manager.removeEffect(*target);
    EXPECT_EQ(names(*object), (Names { L"画像", L"標準描画", L"両用フィルタ" }));
    manager.removeEffectIf([](const auto& effect) { return effect->type == EffectBase::typeFilter; });
    EXPECT_EQ(names(*object), (Names { L"画像", L"標準描画" }));

    // The argument counts sections, so an item that moves gets one value more: 3 leaves four
    // values and 0 leaves one.
    EffectManager::resizeItemValues(*object->effects[0], 3);
    EXPECT_EQ(fx(*object, 0).x.values.size(), 4u);
    EffectManager::resizeItemValues(*object->effects[0], 0);
    EXPECT_EQ(fx(*object, 0).x.values.size(), 1u);
    EXPECT_THROW(EffectManager(*object).setEffectByName(L"ぼかし"), std::exception);
}

TEST_F(EffectManagerTest, ClonesAreNewInstancesWithTheValuesAndTwoOfTheFlags)
{
    auto source = objectWith({ L"グループ制御", L"汎用フィルタ" });
    fx(*source, 0).x.values = { 10, 20 };
    source->effects[1]->disable = 1;
    source->effects[1]->displayHide = 1;
    source->effects[1]->displayLock = 1;
    Edit::Object target;
    // An unrelated effect already in the target shows that cloning replaces the list and does not
    // append to it.
    target.effects.push_back(define(L"音声").createEffect());
    EffectManager(*source).cloneEffects(target);
    ASSERT_EQ(names(target), names(*source));
    EXPECT_NE(target.effects[0], source->effects[0]);
    EXPECT_EQ(fx(target, 0).x.values, (std::vector<int32_t> { 10, 20 }));
    EXPECT_EQ(target.effects[1]->disable, 1);
    EXPECT_EQ(target.effects[1]->displayHide, 1);
    EXPECT_EQ(target.effects[1]->displayLock, 0);
    EXPECT_EQ(target.hasLayerRange, 1);
    EXPECT_TRUE(define(L"グループ制御").isDefineOf(*target.effects[0]));

    // A definition that is gone leaves the target as it was.
    Edit::Object unknown;
    // This name is not in the catalogue, so the finder returns null for it. The clone has to fail
    // before it touches the target, whose instances and flag are compared afterwards.
    unknown.effects.push_back(std::make_shared<Fx>(L"消えた効果", 3, 1, 1, nullptr));
    const auto kept = target.effects;
    EXPECT_THROW(EffectManager(unknown).cloneEffects(target), std::exception);
    EXPECT_EQ(target.effects, kept);
    EXPECT_EQ(target.hasLayerRange, 1);
}

TEST_F(EffectManagerTest, CapturedValuesFollowTheSectionsOfTheObject)
{
    auto object = objectWith({ L"画像" });
    object->start = 100;
    object->end = 199;
    // Middle points count from the object's start, so 40 means frame 140. The sections run from
    // 100 to 140 and from 140 to 199, and the three values of x belong to frames 100, 140 and 199.
    object->middlePoints = { 40 };
    Fx& input = fx(*object, 0);
    input.x.values = { 0, 400, 800 }; // 0, 40 and 80 in item units (step 0.1)
    input.still.values = { 7 };
    const Edit::Scene scene(0, Edit::SceneDefaults {});
    struct Row {
        int frame;
        bool interpolate;
        double x;
    };
    // Frame 120 is 20 of 40 frames into the first section, giving 20. Frame 170 is 30 of 59 frames
    // into the second, giving about 60.34; the divisor is 59 because 199 is the last frame and
    // itself carries the last value.
    const Row rows[] = {
        { 100, true, 0.0 },
        { 120, true, 20.0 },
        { 140, true, 40.0 },
        { 170, true, 40.0 + 40.0 * 30 / 59 }, // the last section runs from 140 to 199
        { 120, false, 20.0 },
        { 199, false, 80.0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.frame) + (row.interpolate ? " interpolated" : " moved"));
        const auto values = EffectManager(*object).captureItemValues(scene, row.frame, row.interpolate);
        ASSERT_EQ(values.count(&input.x), 1u);
        EXPECT_NEAR(values.at(&input.x).first, row.x, 1e-9);
        EXPECT_EQ(values.at(&input.x).second, -1);
        EXPECT_DOUBLE_EQ(values.at(&input.still).first, 7.0);
    }
    // An item without values has nothing to be evaluated from, and the capture must report that by
    // throwing instead of returning a result.
    input.x.values.clear();
    EXPECT_THROW(EffectManager(*object).captureItemValues(scene, 120, true), std::exception);
}

TEST_F(EffectManagerTest, AnInputWhoseOutputCannotBeChosenStaysForTheCallerToDiscard)
{
    Edit::Object object;
    // The input goes into the list first and its output is chosen afterwards, so the exception
    // comes when the list has already changed. Nothing is rolled back: a caller that catches it
    // must drop the object.
    const std::string failure = failureOf([&] { EffectManager(object).setEffectByName(L"カメラ入力"); });
    EXPECT_TRUE(mentions(failure, "invalid input effect type.")) << failure;
    EXPECT_EQ(names(object), (Names { L"カメラ入力" }));
}

// An effect that places its object, as the drawing outputs and the group controls do.
class Placer : public Effect::MoveEffect {
public:
    Placer(uint8_t type)
        : MoveEffect(L"配置", type, mediaVideo)
    {
    }
    std::shared_ptr<EffectBase> createInstance() override { return std::make_shared<Placer>(type); }
};

TEST_F(EffectManagerTest, TheMoveEffectIsTheOutputOfAnInputObjectElseTheFirstEffect)
{
    const auto input = define(L"画像").createEffect();
    const auto output = std::make_shared<Placer>(EffectBase::typeOutput);
    const auto control = std::make_shared<Placer>(EffectBase::typeControl);
    const auto filter = define(L"映像フィルタ").createEffect();
    struct Row {
        const char* name;
        std::vector<std::shared_ptr<EffectBase>> effects;
        std::shared_ptr<EffectBase> expected;
    };
    // A null expectation covers two situations: no effect stands in the deciding place, or the one
    // there is not a MoveEffect, as with 標準描画 built from Fx. A placing effect counts as output
    // only behind an input, and as control only in front.
    const std::vector<Row> rows {
        { "input and placing output", { input, output, filter }, output },
        { "input and plain output", { input, define(L"標準描画").createEffect() }, nullptr },
        { "input alone", { input }, nullptr },
        { "placing control", { control, filter }, control },
        { "filters only", { filter }, nullptr },
        { "nothing", {}, nullptr },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Edit::Object object;
        // Assigned directly because Placer is not in the catalogue, so the manager could not find
        // it by name.
        object.effects = row.effects;
        EXPECT_EQ(std::shared_ptr<EffectBase>(EffectManager(object).getMoveEffect()), row.expected);
    }
}

// Each list edit recorded for undo as the commands do, then undone and redone.
struct UndoCase {
    const char* name;
    // The first name creates the object and the rest are added to it, so the list must not be
    // empty. Indexes in `edit` count the output that an input brings.
    std::vector<const wchar_t*> start;
    std::function<void(EffectManager& manager, Edit::Object& object)> edit;
};

// Deriving from the fixture keeps the catalogue and the finder in place while the host creates
// objects and the undo service works on them.
class EffectManagerUndo : public EffectManagerTest, public testing::WithParamInterface<UndoCase> { };

const UndoCase undoCases[] = {
    { "add a filter", { L"画像" }, [](EffectManager& m, Edit::Object&) { m.setEffectByName(L"映像フィルタ"); } },
    { "replace the input and update", { L"画像", L"汎用フィルタ", L"映像フィルタ" },
        [](EffectManager& m, Edit::Object&) {
            // The order matters: the input is replaced first, then the output is matched to it.
            // Both calls fall into one undo step, so a single undo has to bring back the old
            // input, output and filters together.
            m.setEffectByName(L"音声");
            m.updateOutputEffect();
        } },
    { "replace the output", { L"画像" }, [](EffectManager& m, Edit::Object&) { m.setEffectByName(L"粒子出力"); } },
    { "replace a control", { L"シーンチェンジ" },
        [](EffectManager& m, Edit::Object&) { m.setEffectByName(L"グループ制御"); } },
    { "move a filter", { L"画像", L"映像フィルタ", L"汎用フィルタ" },
        [](EffectManager& m, Edit::Object& o) { m.moveEffectUp(*o.effects[3]); } },
    { "insert before a filter", { L"画像", L"映像フィルタ" },
        [](EffectManager& m, Edit::Object& o) { m.setEffectByName(L"両用フィルタ", o.effects[2].get()); } },
    { "remove a filter", { L"画像", L"映像フィルタ" },
        [](EffectManager& m, Edit::Object& o) { m.removeEffect(*o.effects[2]); } },
};

TEST_P(EffectManagerUndo, UndoRestoresTheListAndRedoRepeatsIt)
{
    const UndoCase& undoCase = GetParam();
    EditTest::Host host;
    // Must come after the host, whose constructor installs the simpler test operations. In the
    // other order those would replace the manager's, and creating 画像 would end in "not found
    // effect."
    EffectManager::installOperations();
    // One dumper serves all the dumps, so an effect keeps its number throughout. Undo and redo
    // must therefore bring back the same instances; equal copies would get new numbers and fail
    // the comparison.
    EditTest::Dumper dump;
    std::shared_ptr<Edit::Object> object;
    {
        // The object is built in a section of its own that begins no undo step, so the edit below
        // is the only step under examination. The dump is taken after the section has ended.
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        ASSERT_FALSE(undoCase.start.empty());
        object = host.scene().createObject(undoCase.start.front(), 0, 0, 29);
        for (size_t i = 1; i < undoCase.start.size(); ++i)
            EffectManager(*object).setEffectByName(undoCase.start[i]);
    }
    const std::string before = dump(host.scene());
    {
        Edit::UpdateSection section(host);
        section.updateLayer = true;
        section.beginUndoStep();
        // Recorded after the step has begun and before the edit, while the object still has the
        // state that undo must return to.
        host.undo.addObjectUndoEffect(object);
        EffectManager manager(*object);
        undoCase.edit(manager, *object);
        // As the commands do: the layer may need its control ranges again.
        section.scene->markObjectChanged(*object);
    }
    const std::string after = dump(host.scene());
    // Without a visible change the undo comparison would hold trivially. Replacing シーンチェンジ by
    // グループ制御, for example, also turns the dumped `ranged` flag from 0 to 1.
    ASSERT_NE(before, after);
    // The second round starts from a redone state and not from the original edit, so it shows that
    // undo and redo leave each other's records usable.
    for (int round = 0; round < 2; ++round) {
        host.undo.undo(host);
        EXPECT_EQ(dump(host.scene()), before) << "round " << round;
        host.undo.redo(host);
        EXPECT_EQ(dump(host.scene()), after) << "round " << round;
    }
}

// gtest requires the function given last to return unique names of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(ListEdits, EffectManagerUndo, testing::ValuesIn(undoCases), TestSupport::CaseName());

} // namespace
