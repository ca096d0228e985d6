// The image-file input: which file of a numbered sequence a frame shows, and the
// setting pane's events about the file.
#include "builtin/input/ImageFileInput.h"

#include <gtest/gtest.h>

#include <QImage>

#include "builtin/common/EffectNotice.h"
#include "effect/context/RenderContext.h"
#include "effect/core/EffectEvent.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "media/ImageService.h"
#include "render/CacheService.h"
#include "support/StillImageFile.h"
#include "support/TempFolder.h"

namespace {

// Opens image files through the image service, as the image reader of the input service does.
class ImageServiceAccess : public Cache::InputAccess {
public:
    // Gives null for another kind, for a file the image service refuses and for one it throws on,
    // so a caller sees one kind of failure.
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override
    {
        Media::PixelFormat format {};
        uint32_t width = 0, height = 0;
        try {
            // The kind is tested first, so the image service is not asked about other kinds. On
            // success the call fills in the width and height used below.
            if (kind != kindVideo || !Media::ImageService::canLoadFile(path, format, width, height))
                return nullptr;
        } catch (const std::exception&) {
            return nullptr;
        }
        // Size and reader name replace those of the still info, because the information text is
        // expected to show them.
        Info info = TestSupport::StillImageFile::stillInfo();
        info.width = int32_t(width);
        info.height = int32_t(height);
        info.readerName = L"image reader";
        return std::make_shared<TestSupport::StillImageFile>(path, info);
    }
    void clearFileCache() override { }
};

class ImageFileInputTest : public ::testing::Test {
protected:
    TestSupport::TempFolder folder;
    // Starting at 100 keeps scene frames and offsets apart: offset 50 is scene frame 150, yet the
    // sequence has to show number 50.
    Effect::ObjectFrames object { 100, 400, {} };

    // An empty file under that name: the sequence scan only lists names.
    std::wstring touch(const std::string& name) { return System::toWide(folder.write(name, "")); }
    // Only builds the path and creates nothing, so a test can also name a file that does not
    // exist.
    std::wstring path(const std::string& name) { return System::toWide(folder.file(name)); }

    // Asks for the file name alone and reads no picture, which is why empty files are enough for
    // the sequence tests.
    std::wstring nameAt(Effect::ImageFileInput& input, int offset)
    {
        Effect::RenderContext section;
        section.object = &object;
        section.frame = object.start + offset;
        section.position = object.locate(section.frame);
        return input.getImageName(section);
    }

    // shot000.png to shot120.png, with shot053.png missing.
    void makeShotSequence()
    {
        for (int i = 0; i <= 120; ++i) {
            char name[32];
            // Padding to three digits gives names such as shot007.png.
            std::snprintf(name, sizeof name, "shot%03d.png", i);
            if (i != 53)
                touch(name);
        }
    }
};

TEST_F(ImageFileInputTest, FramesFollowTheSequenceFromTheChosenFile)
{
    makeShotSequence();
    Effect::ImageFileInput input;
    input.assignFile(path("shot050.png"));
    input.sequence.value = 1;
    struct Case {
        int offset;
        const char* shown;
    };
    // The offset is itself the number looked for, not an addition to the chosen 50: offset 51
    // shows shot051, not shot101. Offsets below 50 stay on the chosen file, and those past 120
    // stay on the last one.
    const Case cases[] = {
        { 0, "shot050.png" },
        { 50, "shot050.png" },
        { 51, "shot051.png" },
        { 53, "shot052.png" }, // a gap shows the nearest lower image
        { 54, "shot054.png" },
        { 120, "shot120.png" },
        { 300, "shot120.png" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(nameAt(input, c.offset), path(c.shown)) << c.offset;
}

TEST_F(ImageFileInputTest, ADisplayNumberBelowTheChosenFileShowsTheChosenFile)
{
    makeShotSequence();
    Effect::ImageFileInput input;
    input.assignFile(path("shot050.png"));
    input.sequence.value = 1;
    // A set display number takes the place of the offset: at offset 90 the wanted number is 7,
    // which is below 50 and so gives the chosen file.
    input.displayNumber.setValue(7, 0);
    EXPECT_EQ(nameAt(input, 90), path("shot050.png"));
    // Number 60 is within the sequence and is shown even at offset 0, where the frame alone would
    // give shot050.
    input.displayNumber.setValue(60, 0);
    EXPECT_EQ(nameAt(input, 0), path("shot060.png"));
}

TEST_F(ImageFileInputTest, NumbersAreTheLastDigitsBeforeTheExtension)
{
    for (const char* name : { "img12.png", "img13.png", "123.png", "124.png", "plain.png", "img_v2_14.png" })
        touch(name);
    struct Case {
        const char* chosen;
        int offset;
        const char* shown;
    };
    // In 123.png the number is 123, so offset 124 reaches 124.png while offset 24 lies below the
    // chosen file and stays on it. With img12.png, offset 14 finds no img14.png and falls back to
    // img13.png.
    const Case cases[] = {
        { "img12.png", 13, "img13.png" }, { "123.png", 124, "124.png" }, // all digits of a name that is one number
        { "123.png", 24, "123.png" }, { "plain.png", 5, "plain.png" }, // no number: a single image
        { "img12.png", 14, "img13.png" }, // img_v2_14.png has another prefix: not a member
    };
    for (const Case& c : cases) {
        // A new input for each row, so no scan is carried over from the row before.
        Effect::ImageFileInput input;
        input.assignFile(path(c.chosen));
        input.sequence.value = 1;
        EXPECT_EQ(nameAt(input, c.offset), path(c.shown)) << c.chosen << " +" << c.offset;
    }
}

TEST_F(ImageFileInputTest, WithoutTheSequenceCheckTheFileItselfIsShown)
{
    makeShotSequence();
    Effect::ImageFileInput input;
    input.assignFile(path("shot050.png"));
    EXPECT_EQ(nameAt(input, 10), path("shot050.png"));
    // Visibility follows the sequence check only when the item state is updated, so the call is
    // repeated after the value changes.
    input.updateItemState();
    EXPECT_EQ(input.displayNumber.visible, 0);
    input.sequence.value = 1;
    input.updateItemState();
    EXPECT_EQ(input.displayNumber.visible, 1);
}

TEST_F(ImageFileInputTest, ANumberTooLargeForTheSequenceMeansNoSequence)
{
    // Both numbers have eleven digits and exceed what 32 bits can hold. Though they are neighbours
    // with the same prefix, the chosen file has to stay.
    touch("x99999999999.png");
    touch("x99999999998.png");
    Effect::ImageFileInput input;
    input.assignFile(path("x99999999998.png"));
    input.sequence.value = 1;
    EXPECT_EQ(nameAt(input, 1), path("x99999999998.png"));
}

TEST_F(ImageFileInputTest, ItemEventsRescanAndCheckTheFile)
{
    System::IniFile settings;
    // The events check whether the file opens, and that goes through the cache service, so it must
    // be installed here.
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<ImageServiceAccess>(), settings);
    std::vector<std::wstring> errors;
    // The poster refers to the local errors list, so it has to be taken out again before the test
    // ends.
    Effect::EffectNotice::setErrorPoster([&](const std::wstring& text) { errors.push_back(text); });

    // The chosen file must be a real picture to pass the check in onEvent. For seq2.png an empty
    // file will do, as it is first only listed and later meant to be refused.
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("seq1.png")), "png"));
    touch("seq2.png");

    Effect::ImageFileInput input;
    EXPECT_STREQ(input.getDisplayName(), L"画像ファイル");
    input.assignFile(path("seq1.png"));
    EXPECT_STREQ(input.getDisplayName(), L"seq1.png");
    input.sequence.value = 1;
    // This makes the input scan the folder while seq3.png does not exist yet, so finding that file
    // later proves a new scan.
    EXPECT_EQ(nameAt(input, 2), path("seq2.png"));

    // A new member appears: the sequence is scanned again after an item change.
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("seq3.png")), "png"));
    Effect::EffectEvent changed;
    changed.code = Effect::EffectEvent::itemChanged;
    changed.item = &input.sequence;
    EXPECT_TRUE(input.onEvent(changed));
    EXPECT_EQ(nameAt(input, 3), path("seq3.png"));

    // A file the input cannot open is taken out of the item with a message.
    changed.item = &input.displayNumber;
    EXPECT_TRUE(input.onEvent(changed));
    input.assignFile(path("seq2.png")); // empty: no picture
    // The event returns false for the refused file, where it returned true while seq1.png was
    // chosen.
    EXPECT_FALSE(input.onEvent(changed));
    EXPECT_TRUE(input.file.path.empty());
    // Exactly one message: the two events that passed posted nothing.
    ASSERT_EQ(errors.size(), 1u);
    // Searching backwards from position 0 tests whether the message starts with this text. What
    // follows the path is left open.
    EXPECT_EQ(errors[0].rfind(L"このファイルには対応していません\n\n[Note]\n" + path("seq2.png"), 0), 0u)
        << System::toNarrow(errors[0]);
    Effect::EffectNotice::setErrorPoster(nullptr);
}

TEST_F(ImageFileInputTest, TheInformationTextNamesSizeAndReader)
{
    System::IniFile settings;
    System::Singleton<Cache::CacheService>::Hold caches(std::make_shared<ImageServiceAccess>(), settings);
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(folder.file("info.png")), "png"));

    Effect::ImageFileInput input;
    input.assignFile(path("info.png"));
    EXPECT_EQ(input.makeInformationText(), path("info.png") + L"\nImage: 6 x 4 \nPlugin: image reader");
    input.assignFile(path("missing.png"));
    // A file that cannot be opened leaves the path alone, without the size and reader lines.
    EXPECT_EQ(input.makeInformationText(), path("missing.png"));

    std::vector<std::wstring> shown;
    Effect::EffectNotice::setToolTipShower([&](const std::wstring& text) { shown.push_back(text); });
    Effect::EffectEvent info;
    info.code = Effect::EffectEvent::commandButton;
    input.onEvent(info);
    // With no file chosen the button shows nothing, so the list keeps the single entry of the
    // first press.
    input.file.path.clear();
    input.onEvent(info);
    EXPECT_EQ(shown, std::vector<std::wstring> { path("missing.png") });
    Effect::EffectNotice::setToolTipShower(nullptr);
}

} // namespace

namespace {

TEST(ImageFileInput, SupportedFilesAreThoseOfTheImageFilter)
{
    Effect::InputSources::FileFilters filters;
    // The filter is a label and a pattern list, each ended by a null character. The length must be
    // given, since the string would otherwise stop at the first null: 23 + 1 + 11 + 1 = 36.
    filters.image = std::wstring(L"ImageFile (*.png;*.bmp)\0*.png;*.bmp\0", 36);
    Effect::InputSources::setFileFilters(filters);
    Effect::ImageFileInput input;
    EXPECT_TRUE(input.isSupportedFile(L"/a/b.png"));
    // Upper and lower case count as the same extension.
    EXPECT_TRUE(input.isSupportedFile(L"/a/b.BMP"));
    EXPECT_FALSE(input.isSupportedFile(L"/a/b.avi"));
    // A name that merely ends in the letters png, without the dot, does not match.
    EXPECT_FALSE(input.isSupportedFile(L"/a/png"));
}

} // namespace
