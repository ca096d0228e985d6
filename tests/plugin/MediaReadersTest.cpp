// The AVI and WAVE readers on committed fixtures, opened through the input service as the
// program opens them: every frame carries its own number in its pixels and every sound
// follows a known generator, so a wrong frame or sample shows as a wrong value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/AviFileParse.h"
#include "plugin/InputService.h"
#include "render/ScratchBufferSet.h"
#include "support/TempFolder.h"

using Media::PixelFormat;
using Plugin::InputFile;
using Plugin::InputService;

namespace {

std::wstring fixture(const std::string& name)
{
    return System::toWide(std::string(VETREL2_FIXTURES) + "/media/" + name);
}

class MediaReaders : public testing::Test {
protected:
    MediaReaders()
        : service(store, {})
    {
        service.updateExtTypeList();
    }
    System::ScratchBufferSet scratch; // shared buffers, as while the program runs
    System::IniFile store;
    InputService service;
};

// The frame number a pixel shows: grey 16 N in the RGB files, luma 16 + 16 N otherwise.
int frameShown(const Media::ImageBuffer& image, int tolerance)
{
    const uint8_t value = image.row(image.height / 2)[image.format == PixelFormat::yuy2 ? 0 : 1];
    const int base = image.format == PixelFormat::yuy2 ? 16 : 0;
    const int n = int(std::lround((value - base) / 16.0));
    if (std::abs(value - base - 16 * n) > tolerance)
        return -1000 - value; // not a value any frame has
    return n;
}

// The orders in which every test movie is read: each must give every frame exactly.
std::vector<std::vector<int>> readOrders()
{
    std::vector<int> forwards(12);
    for (int i = 0; i < 12; ++i)
        forwards[size_t(i)] = i;
    std::vector<int> backwards(forwards.rbegin(), forwards.rend());
    return { forwards, backwards, { 7, 2, 11, 0, 9, 4, 4, 5, 10, 1, 6, 3, 8, 6 } };
}

} // namespace

TEST_F(MediaReaders, EveryFrameInEveryOrder)
{
    struct Case {
        const char* file;
        PixelFormat format;
        int tolerance;
    };
    const Case cases[] = {
        { "rgb24.avi", PixelFormat::bgrx8Unorm, 0 }, { "rgb32.avi", PixelFormat::bgra8Unorm, 0 },
        { "yuy2.avi", PixelFormat::yuy2, 0 }, { "mjpeg.avi", PixelFormat::yuy2, 3 },
        { "mpeg4.avi", PixelFormat::yuy2, 3 }, // key frames at 0, 5 and 10
        // B-frames: packets in decoding order, pictures out later and in display order.
        { "h264.avi", PixelFormat::yuy2, 3 }, // closed groups, key frames at 0, 5 and 10
        { "mpeg4-bframes.avi", PixelFormat::yuy2, 3 }, // closed groups, key frames at 0, 4 and 8
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto file = service.openFile(fixture(c.file), InputService::kindVideo);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->reader->name(), L"AVI/AVI2 File Reader");
        EXPECT_TRUE(file->flags & InputFile::flagVideo);
        EXPECT_EQ(file->frameCount, 12);
        EXPECT_EQ(file->width, 32);
        EXPECT_EQ(file->height, 16);
        EXPECT_EQ(double(file->rate) / file->scale, 10.0);
        EXPECT_EQ(file->pixelFormat, c.format);
        for (const auto& order : readOrders())
            for (const int frame : order) {
                const auto image = file->readVideo(frame);
                ASSERT_TRUE(image);
                ASSERT_EQ(image->format, c.format);
                EXPECT_EQ(frameShown(*image, c.tolerance), frame) << "frame " << frame;
            }
        // Out of range requests show the first or the last frame.
        EXPECT_EQ(frameShown(*file->readVideo(-5), c.tolerance), 0);
        EXPECT_EQ(frameShown(*file->readVideo(100), c.tolerance), 11);
    }
}

// An empty frame shows the picture before it, whatever was read before: also after a
// picture that was decoded straight into the image handed out.
TEST_F(MediaReaders, EmptyFramesRepeatThePictureBeforeThem)
{
    // gaps.avi's pictures come out one for one; h264-gaps.avi's decoder holds one back.
    for (const char* name : { "gaps.avi", "h264-gaps.avi" }) {
        SCOPED_TRACE(name);
        const auto file = service.openFile(fixture(name), InputService::kindVideo);
        ASSERT_TRUE(file);
        ASSERT_EQ(file->frameCount, 10);
        const std::vector<std::vector<int>> orders = { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 },
            { 9, 8, 7, 6, 5, 4, 3, 2, 1, 0 }, { 3, 4, 0, 2, 6, 8, 7, 1, 9, 5, 5, 3 } };
        for (const auto& order : orders)
            for (const int frame : order) {
                const auto image = file->readVideo(frame);
                ASSERT_TRUE(image);
                EXPECT_EQ(frameShown(*image, 3), frame / 3 * 3) << "frame " << frame;
            }
    }
}

TEST_F(MediaReaders, EverySampleOfEveryFormat)
{
    // Sample n of the generator; the stereo file's second channel is its negation.
    const auto generated = [](int64_t n) { return float(n % 200 - 100) / 128.0f; };
    struct Case {
        const char* file;
        int kind;
        int formatTag;
        int bits;
        int channels;
        int64_t samples;
    };
    const Case cases[] = {
        { "pcm16.wav", InputService::kindAudio, 1, 16, 2, 2500 },
        { "pcm24.wav", InputService::kindAudio, 1, 24, 1, 2500 },
        { "float.wav", InputService::kindAudio, 3, 32, 1, 2500 },
        { "mjpeg.avi", InputService::kindAudio, 1, 16, 1, 1200 }, // cut to the movie's length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::shared_ptr<InputFile> file;
        try {
            file = service.openFile(fixture(c.file), c.kind);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        ASSERT_TRUE(file);
        EXPECT_TRUE(file->flags & InputFile::flagAudio);
        EXPECT_EQ(file->audioFormatTag, c.formatTag);
        EXPECT_EQ(file->bitsPerSample, c.bits);
        EXPECT_EQ(file->channels, c.channels);
        EXPECT_EQ(file->sampleRate, 1000);
        EXPECT_EQ(file->audioSampleCount, c.samples);
        for (const int block : { 2, 0, 1, 2, 3 }) {
            const auto audio = file->readAudio(block);
            ASSERT_TRUE(audio);
            ASSERT_EQ(audio->samples(), 1000);
            int wrong = 0;
            for (int i = 0; i < 1000; ++i) {
                const int64_t n = int64_t(block) * 1000 + i;
                const float left = n < c.samples ? generated(n) : 0.0f;
                const float right = c.channels == 2 ? -left : left;
                wrong += audio->left()[i] != left || audio->right()[i] != right;
            }
            EXPECT_EQ(wrong, 0) << "block " << block;
        }
    }
}

TEST_F(MediaReaders, CompressedWaveMatchesItsDecodingInAnyOrder)
{
    const std::string reference = TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/media/alaw.s16");
    ASSERT_FALSE(reference.empty());
    const auto file = service.openFile(fixture("alaw.wav"), InputService::kindAudio);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->audioFormatTag, 1); // decoded to 16-bit PCM
    EXPECT_EQ(file->bitsPerSample, 16);
    const int64_t referenceSamples = int64_t(reference.size() / 2);
    EXPECT_EQ(file->audioSampleCount, 2500);
    EXPECT_EQ(referenceSamples, 2500);
    // In turn (the conversion carries on) and out of order (it restarts).
    for (const int block : { 0, 1, 2, 3, 1, 0, 2, 0 }) {
        const auto audio = file->readAudio(block);
        ASSERT_TRUE(audio);
        int wrong = 0;
        for (int i = 0; i < 1000; ++i) {
            const int64_t n = int64_t(block) * 1000 + i;
            int16_t value = 0;
            if (n < referenceSamples)
                std::memcpy(&value, reference.data() + n * 2, 2);
            wrong += audio->left()[i] != float(value) / 32768.0f;
        }
        EXPECT_EQ(wrong, 0) << "block " << block;
    }
}

TEST(AviStreamCodes, PrefixesAndCodeComparison)
{
    using Plugin::AviFileParse;
    const auto prefix = [](const char* text) { return uint16_t(uint8_t(text[0]) | uint8_t(text[1]) << 8); };
    EXPECT_EQ(AviFileParse::streamPrefix(0), prefix("00"));
    EXPECT_EQ(AviFileParse::streamPrefix(9), prefix("09"));
    EXPECT_EQ(AviFileParse::streamPrefix(10), prefix("0a")); // not "0:"
    EXPECT_EQ(AviFileParse::streamPrefix(31), prefix("1f"));
    EXPECT_EQ(AviFileParse::streamPrefix(256), 0);
    EXPECT_TRUE(AviFileParse::sameCode(Media::BitmapHeader::fourCC("VIDS"), Media::BitmapHeader::fourCC("vids")));
    EXPECT_TRUE(AviFileParse::sameCode(Media::BitmapHeader::fourCC("DIB "), 0));
    EXPECT_TRUE(AviFileParse::sameCode(0x42494400, 0));
    EXPECT_FALSE(AviFileParse::sameCode(Media::BitmapHeader::fourCC("MJPG"), Media::BitmapHeader::fourCC("MJPE")));
}
