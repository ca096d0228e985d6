// The still-image and numbered-sequence writers: names, extension and overwrite checks,
// which frames go to which file, transparency, and settings texts.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include "foundation/StringHelper.h"
#include "plugin/JpgFileSave.h"
#include "plugin/PngFileSave.h"
#include "plugin/SequentialFileSave.h"
#include "plugin/SequentialFileSaveFile.h"
#include "support/TempFolder.h"

using Plugin::OutputFile;
using Plugin::OutputPlugin;

namespace {

// Every frame a flat value of its number (every byte, alpha included).
class NumberedFrames : public Plugin::OutputFrameSource {
public:
    std::vector<int32_t> rendered;
    // Runs before the picture is made, so an abort set from the hook falls while that frame is
    // still being rendered.
    std::function<void(int32_t)> onFrame;
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat format, bool) override
    {
        rendered.push_back(frame);
        if (onFrame)
            onFrame(frame);
        auto image = Media::ImageBuffer::create(format, 8, 4);
        // The alpha byte gets the value too, so frame 7 is a grey of 7 with an alpha of 7. Past
        // 255 the value wraps: frame 300 would give 44.
        std::memset(image->pixels.data(), frame % 256, image->pixels.size());
        return image;
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t, uint32_t) override { return {}; }
};

// What a writer asks of its host, answered from plain fields that a test sets beforehand and reads
// afterwards. The callbacks capture this object's address and the context points at its caches, so
// it has to stay where it was built and outlive the files made from it.
struct Writers {
    TestSupport::TempFolder folder { "vetrel2-images" };
    std::shared_ptr<NumberedFrames> frames = std::make_shared<NumberedFrames>();
    OutputFile::Caches caches;
    OutputFile::SceneFormat scene;
    std::vector<std::wstring> answers; // the dialog's answers in turn (empty: cancel)
    std::vector<std::wstring> messages;
    bool overwrite = false;
    OutputPlugin::Context context;

    Writers()
    {
        scene.width = 8;
        scene.height = 4;
        scene.lastFrame = 9;
        // Each opening of the dialog uses up one answer, so a writer that comes back after a
        // refusal gets the next one, and the empty path of a cancel once none are left.
        context.askSavePath = [this](const Plugin::OutputPlugin::SavePathRequest&) {
            if (answers.empty())
                return std::wstring();
            std::wstring next = answers.front();
            answers.erase(answers.begin());
            return next;
        };
        // Read at each call, so a test may still change the scene after construction, up to the
        // point where the writer asks for it.
        context.scene = [this] { return scene; };
        context.source = frames;
        context.caches = &caches;
        // Every box gets the same reply, whether it asks something or only tells.
        context.messageBox = [this](const std::wstring& text, bool) {
            messages.push_back(text);
            return overwrite;
        };
    }
    std::wstring path(const std::string& name) const { return System::toWide(folder.file(name)); }
};

} // namespace

// The width follows the number of frames, not the highest number: ten frames end at 9 and still
// take two digits. The names are asked of the file object, so nothing is rendered or saved.
TEST(SequentialFileSave, NumbersHaveTheDigitsOfTheFrameCount)
{
    struct Case {
        int32_t frames;
        const char* first;
        const char* last;
    };
    for (Case c : { Case { 1, "name0.png", "name0.png" }, Case { 10, "name00.png", "name09.png" },
             Case { 100, "name000.png", "name099.png" }, Case { 1000, "name0000.png", "name0999.png" } }) {
        Writers w;
        w.scene.lastFrame = c.frames - 1;
        w.answers = { w.path("name.png") };
        Plugin::SequentialFileSave writer;
        auto file = std::dynamic_pointer_cast<Plugin::SequentialFileSaveFile>(writer.createOutputFile(w.context));
        ASSERT_TRUE(file);
        EXPECT_EQ(file->fileName(0), w.path(c.first));
        EXPECT_EQ(file->fileName(c.frames - 1), w.path(c.last));
    }
}

TEST(SequentialFileSave, WrongExtensionAndExistingFilesReturnToTheDialog)
{
    Writers w;
    w.scene.lastFrame = 99;
    // The first name is refused with a message and the second is taken, its upper-case ending kept
    // in the numbered names.
    w.answers = { w.path("name.jpeg"), w.path("name.JPG") };
    Plugin::SequentialFileSave writer;
    auto file = std::dynamic_pointer_cast<Plugin::SequentialFileSaveFile>(writer.createOutputFile(w.context));
    ASSERT_TRUE(file);
    EXPECT_EQ(w.messages, std::vector<std::wstring> { L"対応していないファイル拡張子です" });
    EXPECT_EQ(file->fileName(5), w.path("name005.JPG"));
    // The upper-case ending writes JPEG pictures; the first file shows it.
    w.frames->onFrame = [&](int32_t) { file->abort = 1; };
    ASSERT_TRUE(file->save());
    EXPECT_EQ(TestSupport::readFile(System::toNarrow(file->fileName(0))).substr(0, 3), "\xFF\xD8\xFF");
    w.frames->onFrame = nullptr;

    // Only number 57 of the hundred exists, neither the first file nor the typed name, so the
    // check has to cover the whole run.
    w.folder.write("shot057.png", "x");
    w.messages.clear();
    // With a single answer, the dialog that reopens after the refusal is cancelled, and no file
    // object comes back.
    w.answers = { w.path("shot.png") };
    EXPECT_FALSE(writer.createOutputFile(w.context)) << "Cancel, then the dialog cancelled";
    EXPECT_EQ(w.messages, std::vector<std::wstring> { L"同名のファイルが存在しています\n上書きしますか？" });
    w.overwrite = true;
    w.answers = { w.path("shot.png") };
    EXPECT_TRUE(writer.createOutputFile(w.context));
}

TEST(SequentialFileSave, SelectionIsWrittenFromFileZero)
{
    Writers w;
    // The scene is longer than the selection: frames 100 to 199 make a hundred files, sel000 to
    // sel099, and file 57 holds frame 157. These values stay below 256, so each byte is the frame
    // number itself.
    w.scene.lastFrame = 299;
    w.scene.rangeStart = 100;
    w.scene.rangeEnd = 199;
    w.answers = { w.path("sel.png") };
    Plugin::SequentialFileSave writer;
    writer.transparent = 0; // opaque, so the file's colour is the frame's value
    auto file = writer.createOutputFile(w.context);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->save());
    for (int i : { 0, 57, 99 }) {
        QImage image(QString::fromStdString(w.folder.file(System::toNarrow(System::formatString(L"sel%03d.png", i)))));
        ASSERT_FALSE(image.isNull()) << i;
        EXPECT_EQ(qBlue(image.pixel(0, 0)), 100 + i) << "file " << i << " holds frame " << 100 + i;
    }
    EXPECT_FALSE(QFile::exists(QString::fromStdString(w.folder.file("sel100.png"))));
}

TEST(SequentialFileSave, AbortKeepsTheImagesWritten)
{
    Writers w;
    w.answers = { w.path("part.png") };
    Plugin::SequentialFileSave writer;
    auto file = writer.createOutputFile(w.context);
    // The abort comes while frame 3 is rendered: that picture is still written, the next is not,
    // and save reports success.
    w.frames->onFrame = [&](int32_t frame) {
        if (frame == 3)
            file->abort = 1;
    };
    EXPECT_TRUE(file->save());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(w.folder.file("part03.png"))));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(w.folder.file("part04.png"))));
}

TEST(StillImageSave, TheCursorFrameIsWrittenWithOrWithoutAlpha)
{
    Writers w;
    // The cursor lies outside the selected range, so a writer that took its frame from the range
    // would show another value.
    w.scene.cursorFrame = 7;
    w.scene.rangeStart = 2;
    w.scene.rangeEnd = 4;
    Plugin::PngFileSave png;
    // The order matters: the last pass leaves transparency on, which the settings text and the
    // menu below start from.
    for (int transparent : { 0, 1 }) {
        png.transparent = transparent;
        std::string name = "still" + std::to_string(transparent) + ".png";
        w.answers = { w.path(name) };
        auto file = png.createOutputFile(w.context);
        ASSERT_TRUE(file);
        EXPECT_FALSE(file->notify());
        ASSERT_TRUE(file->save());
        QImage image(QString::fromStdString(w.folder.file(name)));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.hasAlphaChannel(), transparent == 1);
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), transparent ? 7 : 255);
    }
    EXPECT_EQ(png.getSettingText(), L"PNGファイル(透過付き)");
    // The menu's entries run opposite to the flag: entry 0 is checked while transparency is on,
    // and choosing entry 1 turns it off.
    png.setMenu([](const std::vector<std::wstring>&, int checked) {
        EXPECT_EQ(checked, 0);
        return 1;
    });
    png.showSetting();
    EXPECT_EQ(png.getSettingText(), L"PNGファイル(透過無し)");

    Plugin::JpgFileSave jpg;
    w.answers = { w.path("still.jpg") };
    auto file = jpg.createOutputFile(w.context);
    ASSERT_TRUE(file->save());
    QImage image(QString::fromStdString(w.folder.file("still.jpg")));
    ASSERT_FALSE(image.isNull());
    // JPEG is lossy, so the grey may be off by a little.
    EXPECT_NEAR(qGreen(image.pixel(0, 0)), 7, 2);
    EXPECT_EQ(w.frames->rendered.back(), 7);
    EXPECT_EQ(jpg.getSettingText(), L"JPEG品質:90");
    Plugin::SequentialFileSave sequence;
    EXPECT_EQ(sequence.getSettingText(), L"PNG透明色あり / JPEG品質:90");
}
