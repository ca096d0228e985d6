// Which items an effect lets the user edit for its current choices: the image
// composite's loop check only for media that plays, and the scene change's items only
// for the changes that read them.
#include <gtest/gtest.h>

#include <string>

#include "builtin/deformation/ImageComposite.h"
#include "builtin/transition/SceneChange.h"

namespace {

// Installs media access that knows only which extensions are images, for one test.
struct ImageExtensions {
    explicit ImageExtensions(bool known)
    {
        Effect::EffectItemMediaFile::MediaAccess access;
        if (known)
            access.isImageExtension
                = [](const std::wstring& extension) { return extension == L"png" || extension == L"jpg"; };
        Effect::EffectItemMediaFile::setMediaAccess(std::move(access));
    }
    ~ImageExtensions() { Effect::EffectItemMediaFile::setMediaAccess({}); }
};

} // namespace

TEST(ItemEnabled, TheCompositeLoopsOnlyWhatPlays)
{
    struct Row {
        const char* what;
        const wchar_t* path;
        int32_t scene;
        bool extensionsKnown;
        bool enabled;
    };
    const Row rows[] = {
        { "nothing chosen", L"", -1, true, false },
        { "a still image", L"/m/photo.png", -1, true, false },
        { "a still image, upper-case extension", L"/m/PHOTO.JPG", -1, true, false },
        { "a movie", L"/m/clip.avi", -1, true, true },
        { "a scene", L"", 2, true, true },
        { "a file while the readers are unknown", L"/m/photo.png", -1, false, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ImageExtensions extensions(row.extensionsKnown);
        Effect::ImageComposite composite;
        composite.picture.path = row.path;
        composite.picture.sceneIndex = row.scene;
        composite.loopPlayback.enabled = row.enabled ? 0 : 1;
        composite.updateItemState();
        EXPECT_EQ(composite.loopPlayback.enabled != 0, row.enabled);
        for (const Effect::EffectItem* item : composite.items) {
            if (item != &composite.loopPlayback) {
                EXPECT_TRUE(item->enabled) << "only the loop check follows the picture";
            }
        }
    }
}

TEST(ItemEnabled, ASceneChangeLetsOnlyTheItemsItsChangeReadsBeEdited)
{
    struct Row {
        int kind;
        const char* enabled; // the enabled items: r 反転, a 角度, d 分割数, b ぼかし, k 縦横比固定, v 縦方向
    };
    const Row rows[] = {
        { 0, "" }, // クロスフェード
        { 2, "" }, // ホワイトアウト
        { 3, "rdv" }, // スライス
        { 4, "dv" }, // ランダムライン
        { 5, "ra" }, // スライド
        { 6, "rv" }, // 押し出し
        { 8, "r" }, // 縮小回転
        { 10, "rv" }, // キューブ回転
        { 11, "" }, // 放射ブラー
        { 12, "" }, // ぼかし
        { Effect::SceneChange::builtinCount, "rbk" }, // the first wipe pattern
        { Effect::SceneChange::builtinCount + 5, "rbk" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        Effect::SceneChange change;
        change.kind.value = row.kind;
        change.updateItemState();
        const std::string on = row.enabled;
        const auto has = [&on](char c) { return on.find(c) != std::string::npos; };
        EXPECT_EQ(change.reversed.enabled != 0, has('r'));
        EXPECT_EQ(change.angle.enabled != 0, has('a'));
        EXPECT_EQ(change.divide.enabled != 0, has('d'));
        EXPECT_EQ(change.blurAmount.enabled != 0, has('b'));
        EXPECT_EQ(change.keepAspect.enabled != 0, has('k'));
        EXPECT_EQ(change.vertical.enabled != 0, has('v'));
        EXPECT_TRUE(change.kind.enabled) << "the choice itself stays editable";
    }
    // Choosing again brings the items back.
    Effect::SceneChange change;
    change.kind.value = 0;
    change.updateItemState();
    change.kind.value = 3;
    change.updateItemState();
    EXPECT_TRUE(change.divide.enabled);
    EXPECT_FALSE(change.angle.enabled);
}
