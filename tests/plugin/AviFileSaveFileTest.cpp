// The AVI writer's export: layout, read-back of every frame and sample, the OpenDML
// parts, and what stays on disk after a cancelled, failed or disk-full export.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AviTestReader.h"
#include "foundation/Exception.h"
#include "foundation/StringHelper.h"
#include "plugin/AviFileSaveFile.h"
#include "support/ChildProcess.h"
#include "support/TempFolder.h"

using Plugin::AviFileSaveFile;
using Plugin::OutputFile;
using TestSupport::AviChunk;
using TestSupport::AviTestReader;
using TestSupport::fourCC;

namespace {

// Frames and audio of a scene whose every pixel and sample follows from its position,
// so the file's bytes can be predicted independently.
class SyntheticScene : public Plugin::OutputFrameSource {
public:
    OutputFile::SceneFormat format;
    // Frames for which the render calls below return null, as a scene that delivers nothing for
    // them.
    std::set<int32_t> noVideo, noAudio;
    std::function<void(int32_t)> onVideo; // called before a frame is made

    static uint8_t pixel(int32_t frame, uint32_t x, uint32_t y, uint32_t byte)
    {
        // The sum wraps to one byte. Frame 1, x 2, y 3, byte 1 gives 14 + 39 + 29 + 61 = 143. Each
        // input has its own factor, so swapped rows, columns, channels or frames change the
        // result.
        return uint8_t(x * 7 + y * 13 + uint32_t(frame) * 29 + byte * 61);
    }
    // The channels run in opposite directions, so exchanging them shows: sample 10 is 70 on the
    // left and -30 on the right. Large positions wrap to 16 bits.
    static int16_t sample(int64_t s, int channel) { return int16_t(channel == 0 ? s * 7 : -s * 3); }
    int64_t frameStart(int64_t frame) const
    {
        // Rounds the absolute position instead of adding up rounded lengths, so no error builds
        // up. At 44100 Hz and 30000/1001 frames a second, frame 1 starts at 1471 and frame 2 at
        // 2943, which gives frame 1 1472 samples and frame 0 1471.
        return std::llround(double(format.audioRate) * double(frame) * format.videoScale / format.videoRate);
    }

    // The hook runs before the check for missing frames, so a test sees every request, even one
    // that is answered with null.
    std::shared_ptr<Media::ImageBuffer> renderVideoFrame(int32_t frame, Media::PixelFormat pf, bool) override
    {
        if (onVideo)
            onVideo(frame);
        if (noVideo.count(frame))
            return {};
        auto image = Media::ImageBuffer::create(pf, uint32_t(format.width), uint32_t(format.height));
        uint32_t bytes = bytesPerPixel(pf) * image->width;
        // b runs over the bytes of a row and is split into pixel and byte: with three bytes a
        // pixel, b = 7 is byte 1 of pixel 2.
        for (uint32_t y = 0; y < image->height; ++y)
            for (uint32_t b = 0; b < bytes; ++b)
                image->pictureRow(y)[b] = pixel(frame, b / bytesPerPixel(pf), y, b % bytesPerPixel(pf));
        // The bitmap form's row padding is left as a reused buffer leaves it: not zero.
        if (pf == Media::PixelFormat::bgr8Bitmap)
            for (uint32_t y = 0; y < image->height; ++y)
                std::memset(image->row(y) + bytes, 0xEE, image->pitch - bytes);
        return image;
    }
    std::shared_ptr<Media::RawAudioBuffer> renderAudioFrame(int32_t frame, uint32_t tag) override
    {
        if (noAudio.count(frame))
            return {};
        auto audio = std::make_shared<Media::RawAudioBuffer>();
        int64_t first = frameStart(frame);
        // The length is the distance to the next frame's start, so consecutive frames join without
        // a gap or an overlap.
        audio->samples = uint32_t(frameStart(frame + 1) - first);
        audio->formatTag = tag;
        audio->channels = 2;
        audio->bitsPerSample = tag == 1 ? 16 : 32;
        // Two channels of bits / 8 bytes each make bits / 4: 4 bytes for 16-bit samples and 8 for
        // 32-bit ones.
        audio->blockAlign = audio->bitsPerSample / 4;
        audio->bytes.allocRounded(uint64_t(audio->samples) * audio->blockAlign, 64);
        for (uint32_t i = 0; i < audio->samples; ++i)
            for (int c = 0; c < 2; ++c) {
                int16_t v = sample(first + i, c);
                if (tag == 1)
                    std::memcpy(audio->bytes.data() + i * 4 + c * 2, &v, 2);
                else {
                    // Dividing a 16-bit value by a power of two is exact in a float, which lets
                    // expectContent compare with equality.
                    float f = float(v) / 32768.0f;
                    std::memcpy(audio->bytes.data() + i * 8 + c * 4, &f, 4);
                }
            }
        return audio;
    }
    static uint32_t bytesPerPixel(Media::PixelFormat pf)
    {
        switch (pf) {
        case Media::PixelFormat::yuy2:
            return 2;
        case Media::PixelFormat::bgr8Bitmap:
            return 3;
        case Media::PixelFormat::rgba16Float:
        case Media::PixelFormat::rgba16Unorm:
            return 8;
        // Formats not listed count as four bytes a pixel, so one of another size needs its own
        // case before a test uses it.
        default:
            return 4;
        }
    }

    // The stored bytes of a frame as the file must hold them for a video type.
    std::string expectedFrame(int32_t frame, const std::wstring& type) const
    {
        auto kind = AviFileSaveFile::videoTypeOf(type);
        uint32_t width = uint32_t(format.width), height = uint32_t(format.height);
        // Rows are padded to a multiple of four bytes: 33 pixels of 24 bits take 99 bytes and are
        // stored as 100.
        uint32_t rowBytes = Media::BitmapHeader::rowBytes(width, kind.bitCount);
        uint32_t out = kind.bitCount / 8; // 24-bit rows hold three bytes of each pixel
        // Zero-filled, so the row padding is expected to be zero in the file although the rendered
        // bitmap carries 0xEE there. A writer that copied whole rows would fail the comparison.
        std::string bytes(size_t(rowBytes) * height, '\0');
        // Uncompressed RGB is stored with the bottom row first: at height 17, stored row 0 is
        // picture row 16. The other types keep the picture's order.
        bool bottomUp = kind.compression == 0;
        for (uint32_t r = 0; r < height; ++r) {
            uint32_t y = bottomUp ? height - 1 - r : r;
            for (uint32_t x = 0; x < width; ++x)
                for (uint32_t b = 0; b < out; ++b)
                    bytes[size_t(r) * rowBytes + x * out + b] = char(pixel(frame, x, y, b));
        }
        return bytes;
    }
};

// Everything one export needs, in a folder of its own. path is built from folder and so must be
// declared after it. The writer gets the scene by shared pointer, so a test can still set the
// missing frames or the hook after make(). The format and path are handed over in make() and must
// be final by then.
struct Export {
    TestSupport::TempFolder folder { "vetrel2-avi" };
    std::shared_ptr<SyntheticScene> scene = std::make_shared<SyntheticScene>();
    OutputFile::Caches caches;
    std::string path = folder.file("out.avi");

    // The default width of 33 gives 24-bit rows that need a padding byte.
    Export(int32_t frames, int32_t width = 33, int32_t height = 17)
    {
        scene->format.width = width;
        scene->format.height = height;
        // lastFrame is inclusive: 12 frames are 0 to 11.
        scene->format.lastFrame = frames - 1;
    }
    std::unique_ptr<AviFileSaveFile> make(
        const std::wstring& video = L"RGB24bit", const std::wstring& audio = L"PCM16bit")
    {
        return std::make_unique<AviFileSaveFile>(
            std::wstring(path.begin(), path.end()), scene->format, scene, caches, video, audio);
    }
    AviTestReader read() const { return AviTestReader(TestSupport::readFile(path)); }
};

// Every frame and sample of frames [0, frames) except the missing ones, found through
// the chunks of every movi in order.
void expectContent(const AviTestReader& avi, const SyntheticScene& scene, int32_t frames,
    const std::wstring& video = L"RGB24bit", bool floatAudio = false)
{
    auto videoChunks = avi.streamChunks("00db");
    auto audioChunks = avi.streamChunks("01wb");
    // Chunks are counted apart from frames, because a frame that was not delivered leaves no chunk
    // and the next chunk belongs to a later frame.
    size_t v = 0, a = 0;
    for (int32_t f = 0; f < frames; ++f) {
        if (!scene.noVideo.count(f)) {
            ASSERT_LT(v, videoChunks.size()) << "frame " << f;
            ASSERT_EQ(avi.data(*videoChunks[v++]), scene.expectedFrame(f, video)) << "frame " << f;
        }
        if (!scene.noAudio.count(f)) {
            ASSERT_LT(a, audioChunks.size()) << "audio of frame " << f;
            std::string bytes = avi.data(*audioChunks[a++]);
            int64_t first = scene.frameStart(f);
            size_t block = floatAudio ? 8 : 4;
            // At 1470 samples a frame this is 5880 bytes of 16-bit sound or 11760 of float.
            ASSERT_EQ(int64_t(bytes.size()), (scene.frameStart(f + 1) - first) * int64_t(block));
            for (size_t i = 0; i < bytes.size() / block; ++i)
                for (int c = 0; c < 2; ++c) {
                    int16_t want = SyntheticScene::sample(first + int64_t(i), c);
                    if (floatAudio) {
                        float got;
                        std::memcpy(&got, bytes.data() + i * 8 + size_t(c) * 4, 4);
                        ASSERT_EQ(got, float(want) / 32768.0f);
                    } else {
                        int16_t got;
                        std::memcpy(&got, bytes.data() + i * 4 + size_t(c) * 2, 2);
                        ASSERT_EQ(got, want);
                    }
                }
        }
    }
    // Chunks left over would be frames or sound that the scene did not deliver.
    EXPECT_EQ(v, videoChunks.size());
    EXPECT_EQ(a, audioChunks.size());
}

bool allZero(const std::string& bytes) { return bytes.find_first_not_of('\0') == std::string::npos; }

// Offsets of the first chunk inside every movi list.
void expectAlignedMovi(const AviTestReader& avi)
{
    for (const AviChunk& part : avi.parts()) {
        const AviChunk* movi = part.find(fourCC("LIST"), fourCC("movi"));
        ASSERT_NE(movi, nullptr);
        // The LIST id, its size and the movi type take 12 bytes; the first chunk follows them.
        EXPECT_EQ((movi->offset + 12) % 2048, 0);
    }
}

} // namespace

TEST(AviFileSaveFile, ShortExportIsAPlainAviWithIdx1)
{
    Export run(12);
    // The picture and the sound are missing from different frames, so each stream must keep its
    // own count of 11.
    run.scene->noVideo = { 4 };
    run.scene->noAudio = { 7 };
    ASSERT_TRUE(run.make()->save());
    AviTestReader avi = run.read();
    ASSERT_TRUE(avi.ok());
    ASSERT_EQ(avi.parts().size(), 1u);
    const AviChunk& riff = avi.parts()[0];
    EXPECT_EQ(riff.type, fourCC("AVI "));
    // The size of a RIFF chunk leaves out its own 8-byte header, so size + 8 reaches the end of
    // the file and nothing may follow.
    EXPECT_EQ(int64_t(riff.size) + 8, int64_t(avi.bytes().size()));
    const AviChunk* hdrl = riff.find(fourCC("LIST"), fourCC("hdrl"));
    ASSERT_NE(hdrl, nullptr);
    const AviChunk* avih = hdrl->find(fourCC("avih"));
    ASSERT_NE(avih, nullptr);
    // Microseconds a frame, rounded down: 1000000 / 30 is 33333. The 8 added to a chunk's offset
    // here and below skips its id and size.
    EXPECT_EQ(avi.at<uint32_t>(avih->offset + 8), 33333u);
    EXPECT_EQ(avi.at<uint32_t>(avih->offset + 8 + 12), 0x810u);
    EXPECT_EQ(avi.at<uint32_t>(avih->offset + 8 + 16), 11u); // one frame was not delivered
    EXPECT_EQ(avi.at<uint32_t>(avih->offset + 8 + 32), 33u);
    // The main header, one strl list for each of the two streams, and a JUNK chunk, in this order.
    // The helpers find the streams by these positions.
    ASSERT_EQ(hdrl->children.size(), 4u);
    for (int stream = 0; stream < 2; ++stream) {
        const AviChunk& strl = hdrl->children[size_t(1 + stream)];
        ASSERT_EQ(strl.children.size(), 3u);
        EXPECT_EQ(strl.children[2].id, fourCC("JUNK"));
        // Room for a super index of 100 parts: a 24-byte head and 100 entries of 16 bytes make
        // 1624. A plain file leaves it as zeroed JUNK, and an OpenDML file has its indx chunk at
        // this position.
        EXPECT_EQ(strl.children[2].size, 1624u);
        EXPECT_TRUE(allZero(avi.data(strl.children[2])));
        int64_t strh = strl.children[0].offset + 8;
        // The stream length counts pictures for video but samples for sound, so the missing audio
        // frame takes 1470 samples off: 11 * 1470 = 16170.
        EXPECT_EQ(avi.at<uint32_t>(strh + 32), stream == 0 ? 11u : uint32_t(11 * 1470));
    }
    EXPECT_EQ(hdrl->children[3].id, fourCC("JUNK"));
    EXPECT_EQ(hdrl->children[3].size, 260u);
    const AviChunk* strf = hdrl->children[1].find(fourCC("strf"));
    EXPECT_EQ(avi.at<uint32_t>(strf->offset + 8 + 20), 100u * 17); // rows padded to 4 bytes
    expectAlignedMovi(avi);
    expectContent(avi, *run.scene, 12);

    const AviChunk* movi = riff.find(fourCC("LIST"), fourCC("movi"));
    const AviChunk* idx1 = riff.find(fourCC("idx1"));
    ASSERT_NE(idx1, nullptr);
    // One 16-byte entry for each chunk in movi, in the same order: 11 pictures and 11 sounds give
    // 22 entries, 352 bytes.
    ASSERT_EQ(idx1->size, 16u * movi->children.size());
    for (size_t i = 0; i < movi->children.size(); ++i) {
        int64_t entry = idx1->offset + 8 + int64_t(i) * 16;
        EXPECT_EQ(avi.at<uint32_t>(entry), movi->children[i].id);
        // The key frame flag: each chunk is stored whole and can be decoded without another.
        EXPECT_EQ(avi.at<uint32_t>(entry + 4), 0x10u);
        // Entry offsets count from the movi type word, 8 bytes into the list, so the first chunk
        // has offset 4.
        EXPECT_EQ(movi->offset + 8 + avi.at<uint32_t>(entry + 8), movi->children[i].offset);
        EXPECT_EQ(avi.at<uint32_t>(entry + 12), movi->children[i].size);
    }
}

TEST(AviFileSaveFile, EveryVideoAndAudioTypeReadsBackExactly)
{
    struct Case {
        const wchar_t* video;
        const wchar_t* audio;
        uint16_t bitCount;
        uint32_t compression;
        uint16_t audioTag;
    };
    // The last row expects an unknown video name to give 24-bit RGB, and an audio name in another
    // letter case to give 16-bit PCM. Tag 1 is PCM and tag 3 is float.
    const Case cases[] = {
        { L"RGB24bit", L"PCM16bit", 24, 0, 1 },
        { L"RGBA32bit", L"PCM(float)32bit", 32, 0, 3 },
        { L"YUY2", L"PCM16bit", 16, fourCC("YUY2"), 1 },
        { L"unknown", L"pcm16BIT", 24, 0, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.video, c.video + std::wcslen(c.video)));
        // YUY2 packs pixels in pairs, so the width is even. In 24 bits, 34 pixels take 102 bytes
        // and are padded to 104, so padding is covered here too.
        Export run(3, 34, 5);
        ASSERT_TRUE(run.make(c.video, c.audio)->save());
        AviTestReader avi = run.read();
        ASSERT_TRUE(avi.ok());
        const AviChunk* hdrl = avi.parts()[0].find(fourCC("LIST"), fourCC("hdrl"));
        const AviChunk* videoStrf = hdrl->children[1].find(fourCC("strf"));
        EXPECT_EQ(avi.at<uint16_t>(videoStrf->offset + 8 + 14), c.bitCount);
        EXPECT_EQ(avi.at<uint32_t>(videoStrf->offset + 8 + 16), c.compression);
        const AviChunk* audioStrf = hdrl->children[2].find(fourCC("strf"));
        EXPECT_EQ(avi.at<uint16_t>(audioStrf->offset + 8), c.audioTag);
        std::wstring video = c.video;
        expectContent(avi, *run.scene, 3, video, c.audioTag == 3);
    }
}

namespace {

// Frames read through the standard indexes of every part, checked against the scene.
void expectOpenDmlIndexes(const AviTestReader& avi, const SyntheticScene& scene, int32_t frames)
{
    // Follows the path a player takes: the super index in the header leads to one standard index
    // in each part, and its entries lead to the data. It expects 24-bit RGB and 16-bit stereo and
    // a scene without missing frames, since frame and sample simply count on.
    const AviChunk* hdrl = avi.parts()[0].find(fourCC("LIST"), fourCC("hdrl"));
    ASSERT_NE(hdrl, nullptr);
    // Both counters live outside the part loop: a part continues where the one before it ended.
    int32_t frame = 0;
    int64_t sample = 0;
    for (int stream = 0; stream < 2; ++stream) {
        const AviChunk& indx = hdrl->children[size_t(1 + stream)].children[2];
        ASSERT_EQ(indx.id, fourCC("indx"));
        int64_t super = indx.offset + 8;
        EXPECT_EQ(avi.at<uint16_t>(super), 4);
        // One super index entry for each RIFF part, even for a part that holds no frames.
        EXPECT_EQ(avi.at<uint32_t>(super + 4), uint32_t(avi.parts().size()));
        for (size_t part = 0; part < avi.parts().size(); ++part) {
            int64_t entry = super + 24 + int64_t(part) * 16;
            int64_t ix = int64_t(avi.at<uint64_t>(entry));
            EXPECT_EQ(avi.at<uint32_t>(ix), fourCC(stream == 0 ? "ix00" : "ix01"));
            uint32_t count = avi.at<uint32_t>(ix + 8 + 4);
            // The size in the super index leaves out the 8-byte chunk header: 2 entries give 24 +
            // 16 = 40.
            EXPECT_EQ(avi.at<uint32_t>(entry + 8), 24 + 8 * count);
            EXPECT_EQ(avi.at<uint8_t>(ix + 8 + 3), 1);
            int64_t base = int64_t(avi.at<uint64_t>(ix + 8 + 12));
            uint32_t duration = 0;
            for (uint32_t i = 0; i < count; ++i) {
                // Entries are 32-bit offsets from a 64-bit base, so a part can lie beyond 4 GB.
                // They point at the data itself, not at the chunk header.
                int64_t data = base + avi.at<uint32_t>(ix + 8 + 24 + int64_t(i) * 8);
                uint32_t size = avi.at<uint32_t>(ix + 8 + 24 + int64_t(i) * 8 + 4);
                // The four bytes before the data are the chunk's own size field, so this shows
                // that the entry points just behind a real header.
                ASSERT_EQ(avi.at<uint32_t>(data - 4), size);
                std::string bytes = avi.bytes().substr(size_t(data), size);
                if (stream == 0) {
                    ASSERT_EQ(bytes, scene.expectedFrame(frame, L"RGB24bit")) << "frame " << frame;
                    ++frame;
                    ++duration;
                } else {
                    int16_t left;
                    // The first left sample is enough to place the chunk in the stream;
                    // expectContent compares every sample.
                    std::memcpy(&left, bytes.data(), 2);
                    ASSERT_EQ(left, SyntheticScene::sample(sample, 0));
                    // Four bytes make one 16-bit stereo sample, and the part's duration is counted
                    // in the same unit.
                    sample += size / 4;
                    duration += size / 4;
                }
            }
            EXPECT_EQ(avi.at<uint32_t>(entry + 12), duration);
        }
    }
    EXPECT_EQ(frame, frames);
    EXPECT_EQ(sample, scene.frameStart(frames));
}

// Runs ffprobe and ffmpeg on the file: both must open it and decode every frame without
// a message. Skips when they are not installed.
void expectOthersDecode(const std::string& path, int32_t frames, const TestSupport::TempFolder& folder)
{
    // GTEST_SKIP returns from this helper only, and the caller goes on. Callers therefore make
    // their own checks first and call this last.
    if (::access("/usr/bin/ffmpeg", X_OK) != 0 || ::access("/usr/bin/ffprobe", X_OK) != 0)
        GTEST_SKIP() << "ffmpeg/ffprobe not installed (scripts/setup-deps installs them)";
    std::string log = folder.file("decode.log");
    // At this log level ffmpeg prints nothing but errors, so an empty log means that each frame
    // decoded. The null output throws the pictures away.
    TestSupport::ChildProcess decode("/usr/bin/ffmpeg", { "-v", "error", "-i", path, "-f", "null", "-" }, log);
    auto status = decode.waitFor(std::chrono::seconds(60));
    // The result must hold a value before it is read below.
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(TestSupport::readFile(log), "");
    std::string out = folder.file("probe.log");
    // Counts the frames by decoding them instead of taking the number from the header. The output
    // is that number and a line break.
    TestSupport::ChildProcess probe("/usr/bin/ffprobe",
        { "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries", "stream=nb_read_frames", "-of",
            "csv=p=0", path },
        out);
    status = probe.waitFor(std::chrono::seconds(60));
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0);
    EXPECT_EQ(TestSupport::readFile(out), std::to_string(frames) + "\n");
}

} // namespace

TEST(AviFileSaveFile, PartsPastTheLimitContinueAsOpenDml)
{
    Export run(10, 64, 36);
    auto save = run.make();
    // A picture is 64 * 3 * 36 = 6912 bytes and its sound 5880, with headers 12808 together. Three
    // frames pass 30000, so ten frames need more than two parts.
    save->setPartLimit(30000);
    ASSERT_TRUE(save->save());
    AviTestReader avi = run.read();
    ASSERT_TRUE(avi.ok());
    ASSERT_GT(avi.parts().size(), 2u);
    EXPECT_EQ(avi.parts()[0].type, fourCC("AVI "));
    for (size_t i = 1; i < avi.parts().size(); ++i) {
        EXPECT_EQ(avi.parts()[i].type, fourCC("AVIX"));
        EXPECT_EQ(avi.parts()[i].find(fourCC("idx1")), nullptr);
    }
    expectAlignedMovi(avi);
    for (const AviChunk& part : avi.parts()) {
        const AviChunk* movi = part.find(fourCC("LIST"), fourCC("movi"));
        ASSERT_GE(movi->children.size(), 2u);
        // The two standard indexes close each movi list, after the pictures and sound they
        // describe.
        EXPECT_EQ(movi->children[movi->children.size() - 2].id, fourCC("ix00"));
        EXPECT_EQ(movi->children.back().id, fourCC("ix01"));
    }
    const AviChunk& first = avi.parts()[0];
    const AviChunk* hdrl = first.find(fourCC("LIST"), fourCC("hdrl"));
    uint32_t firstFrames = 0;
    for (const AviChunk& chunk : first.find(fourCC("LIST"), fourCC("movi"))->children)
        firstFrames += chunk.id == fourCC("00db");
    // The main header counts the frames of the first part only, for readers that know nothing of
    // the later ones. The dmlh chunk and the stream header count all ten.
    EXPECT_EQ(avi.at<uint32_t>(hdrl->find(fourCC("avih"))->offset + 8 + 16), firstFrames);
    const AviChunk* odml = hdrl->find(fourCC("LIST"), fourCC("odml"));
    ASSERT_NE(odml, nullptr);
    EXPECT_EQ(odml->children[0].id, fourCC("dmlh"));
    EXPECT_EQ(avi.at<uint32_t>(odml->children[0].offset + 8), 10u);
    EXPECT_EQ(avi.at<uint32_t>(hdrl->children[1].children[0].offset + 8 + 32), 10u);
    ASSERT_NE(first.find(fourCC("idx1")), nullptr);
    // The old index covers the pictures and sounds of the first part, 16 bytes each, and leaves
    // out the ix00 and ix01 chunks although they lie in movi.
    EXPECT_EQ(first.find(fourCC("idx1"))->size, 16 * (firstFrames * 2));
    expectContent(avi, *run.scene, 10);
    expectOpenDmlIndexes(avi, *run.scene, 10);
    expectOthersDecode(run.path, 10, run.folder);
}

TEST(AviFileSaveFile, SwitchAfterTheLastFrameEndsWithAnEmptyPart)
{
    Export run(3);
    auto save = run.make();
    // Any frame passes a limit of 1, so a new part starts after each one, the last included: three
    // parts with a frame and a fourth without.
    save->setPartLimit(1);
    ASSERT_TRUE(save->save());
    AviTestReader avi = run.read();
    ASSERT_TRUE(avi.ok());
    ASSERT_EQ(avi.parts().size(), 4u);
    const AviChunk* lastMovi = avi.parts().back().find(fourCC("LIST"), fourCC("movi"));
    ASSERT_EQ(lastMovi->children.size(), 2u);
    // Only the two index chunks are left in the last movi, and the number of entries, 4 bytes into
    // the index, is zero.
    EXPECT_EQ(avi.at<uint32_t>(lastMovi->children[0].offset + 8 + 4), 0u);
    const AviChunk* hdrl = avi.parts()[0].find(fourCC("LIST"), fourCC("hdrl"));
    int64_t super = hdrl->children[1].children[2].offset + 8;
    // Entry 3 of the super index is the fourth part's; its duration is 12 bytes in.
    EXPECT_EQ(avi.at<uint32_t>(super + 24 + 3 * 16 + 12), 0u);
    expectOpenDmlIndexes(avi, *run.scene, 3);
}

TEST(AviFileSaveFile, PlainFileDecodesInOtherPrograms)
{
    Export run(8, 64, 36);
    ASSERT_TRUE(run.make()->save());
    expectOthersDecode(run.path, 8, run.folder);
}

TEST(AviFileSaveFile, CancelledExportIsACompleteShorterFile)
{
    // The abort comes while frame 9 is rendered. One frame at a time, frame 9 is the last
    // written; with frames in flight the writer may still be a few frames behind, and it
    // stops wherever it is, between two whole frames.
    for (int32_t inFlight : { 1, Plugin::AviFileSaveFile::defaultFramesInFlight }) {
        Export run(30);
        run.folder.write("out.avi", "old file");
        auto save = run.make();
        save->setFramesInFlight(inFlight);
        // Set after make(), which works because the writer shares this scene. Frames 0 to 9 are
        // ten, hence the upper bound below.
        run.scene->onVideo = [&](int32_t frame) {
            if (frame == 9)
                save->abort = 1;
        };
        // An abort is not an error: save() still returns true, and the shorter file replaces the
        // old one.
        ASSERT_TRUE(save->save());
        AviTestReader avi = run.read();
        ASSERT_TRUE(avi.ok());
        const size_t written = avi.streamChunks("00db").size();
        if (inFlight == 1) {
            EXPECT_EQ(written, 10u);
        }
        // The writer may lag by half of the frames in flight and one more: with 8 in flight, at
        // least 10 - 4 - 1 = 5 frames.
        EXPECT_GE(written, 10u - size_t(inFlight) / 2 - 1) << inFlight << " frames in flight";
        EXPECT_LE(written, 10u) << inFlight << " frames in flight";
        expectContent(avi, *run.scene, int32_t(written));
    }
}

TEST(AviFileSaveFile, FailedExportLeavesTheOldFileUntouched)
{
    Export run(120);
    run.folder.write("out.avi", "old file");
    auto save = run.make();
    // Each frame becomes a part of its own, so 120 frames run past the 100 entries a super index
    // has room for.
    save->setPartLimit(1);
    const std::string partial = run.folder.file("out.partial.avi");
    try {
        save->save();
        FAIL() << "a 101st part must fail";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("exceeded super index entry max."), std::string::npos);
        // The message must say where the finished part of the export was kept.
        EXPECT_NE(std::string(e.what()).find(partial), std::string::npos) << e.what();
    }
    EXPECT_EQ(TestSupport::readFile(run.path), "old file");
    // The 100 finished parts are a complete file of their own beside it.
    AviTestReader avi(TestSupport::readFile(partial));
    ASSERT_TRUE(avi.ok());
    EXPECT_EQ(avi.parts().size(), size_t(AviFileSaveFile::maxParts));
    const auto frames = int32_t(avi.streamChunks("00db").size());
    EXPECT_GE(frames, AviFileSaveFile::maxParts - 1);
    expectContent(avi, *run.scene, frames);
    expectOpenDmlIndexes(avi, *run.scene, frames);
    auto files = System::File::findFiles(std::wstring(run.folder.path().begin(), run.folder.path().end()) + L"/*.avi");
    // The earlier file and the partial one.
    EXPECT_EQ(files.size(), 2u) << "no temporary file stays behind";
}

namespace {

// Runs an export that must fail part-way and checks what it leaves: an earlier file of
// the target's name untouched, and the frames written before the failure kept as a
// complete file (at the target's name when there was none there, else beside it) that
// the error names and other programs decode.
void expectShorterFileKept(Export& run, AviFileSaveFile& save, bool oldFile, size_t minFrames, size_t maxFrames)
{
    // The shorter file takes the target's own name only when that replaces nothing.
    const std::string kept = oldFile ? run.folder.file("out.partial.avi") : run.path;
    try {
        save.save();
        ADD_FAILURE() << "a full disk must be reported";
    } catch (const System::Exception& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("System::File::write"), std::string::npos) << text;
        // The line break after the path rules out a longer name that merely starts the same way.
        EXPECT_NE(text.find(kept + "\n"), std::string::npos) << text;
    }
    if (oldFile) {
        EXPECT_EQ(TestSupport::readFile(run.path), "old file");
    }
    AviTestReader avi(TestSupport::readFile(kept));
    ASSERT_TRUE(avi.ok());
    size_t frames = avi.streamChunks("00db").size();
    EXPECT_GE(frames, minFrames);
    EXPECT_LE(frames, maxFrames);
    expectContent(avi, *run.scene, int32_t(frames));
    // A picture without its sound must not stay at the end: both streams stop after the same
    // frame.
    EXPECT_EQ(avi.streamChunks("01wb").size(), frames);
    // A single part has the old index: 5 frames, for example, give 16 * 2 * 5 = 160 bytes. With
    // more parts the frames are checked through the OpenDML indexes.
    if (avi.parts().size() == 1) {
        const AviChunk* hdrl = avi.parts()[0].find(fourCC("LIST"), fourCC("hdrl"));
        EXPECT_EQ(avi.at<uint32_t>(hdrl->find(fourCC("avih"))->offset + 8 + 16), uint32_t(frames));
        EXPECT_EQ(avi.parts()[0].find(fourCC("idx1"))->size, 16 * 2 * frames);
    } else {
        expectOpenDmlIndexes(avi, *run.scene, int32_t(frames));
    }
    auto files = System::File::findFiles(System::toWide(run.folder.path()) + L"/*.avi");
    EXPECT_EQ(files.size(), oldFile ? 2u : 1u) << "no temporary file stays behind";
    expectOthersDecode(kept, int32_t(frames), run.folder);
}

} // namespace

TEST(AviFileSaveFile, FullDiskKeepsAValidFileUpToTheLastWholeFrame)
{
    struct Case {
        const char* name;
        int64_t partLimit;
        bool systemLimit; // the operating system refuses the write, not the test's stand-in
        bool oldFile; // an earlier export of the same name
    };
    // Room for the header and a little over six frames (each 6912 + 5880 bytes and headers).
    constexpr int64_t room = 4096 + 6 * (6912 + 5880 + 16) + 7000;
    // Four frames of 12808 bytes pass 40000, so the OpenDML cases start a second part before the
    // room is used up. With the default limit the file stays in one part.
    for (Case c : { Case { "plain", AviFileSaveFile::defaultPartLimit, false, false },
             Case { "plain over an earlier file", AviFileSaveFile::defaultPartLimit, false, true },
             Case { "OpenDML", 40000, false, false }, Case { "OpenDML over an earlier file", 40000, false, true },
             Case { "file size limit", AviFileSaveFile::defaultPartLimit, true, true } }) {
        SCOPED_TRACE(c.name);
        Export run(20, 64, 36);
        if (c.oldFile)
            run.folder.write("out.avi", "old file");
        auto save = run.make();
        save->setPartLimit(c.partLimit);
        rlimit before {};
        if (c.systemLimit) {
            // A write past the process's file size limit fails part-way like one on a full disk.
            ::signal(SIGXFSZ, SIG_IGN);
            ::getrlimit(RLIMIT_FSIZE, &before);
            // Only the soft limit is lowered. The hard one stays as it was, so the process may
            // raise the soft limit again afterwards.
            rlimit limited = before;
            limited.rlim_cur = rlim_t(room);
            ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        } else {
            save->limitCapacity(room);
        }
        // Six whole frames fit at most, and the index needs space as well, which may cost some of
        // them; hence four to six.
        expectShorterFileKept(run, *save, c.oldFile, 4, 6);
        // The limit holds for the whole process and would reach the next case and the other tests.
        // A fatal check in the helper returns only from the helper, so this still runs.
        if (c.systemLimit)
            ::setrlimit(RLIMIT_FSIZE, &before);
    }
}

// A file system that really runs out of room: a small tmpfs mounted for the test. The
// frame cut short and, where the index does not fit in what it frees, the frames before
// it make room for the index.
TEST(AviFileSaveFile, OutOfSpaceOnTheDiskKeepsAValidFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    struct Case {
        const char* name;
        int32_t width, height;
        bool oldFile;
    };
    // Small pictures: the sound makes most of each frame and the index grows fastest.
    for (Case c : { Case { "new file", 64, 36, false }, Case { "over an earlier file", 64, 36, true },
             Case { "small pictures", 8, 4, false }, Case { "small pictures over an earlier file", 8, 4, true } }) {
        SCOPED_TRACE(c.name);
        Export run(40, c.width, c.height);
        const std::string disk = run.folder.file("disk");
        ASSERT_EQ(::mkdir(disk.c_str(), 0700), 0);
        // 96k is 98304 bytes. Forty frames need 40 * 12808 = 512320 bytes, or 40 * 5992 = 239680
        // with the small pictures, so either size runs out part-way.
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=96k") != 0)
            GTEST_SKIP() << "this machine does not let root mount a tmpfs: " << std::strerror(errno);
        // Unmounts at the end of each case, also when a fatal check leaves the test early. It is
        // declared after run, so it goes first and the temporary folder is removed with the mount
        // already gone. MNT_DETACH works even while a file there is still open.
        struct Unmount {
            std::string path;
            ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
        } unmount { disk };
        // Must come before make(), which passes the path to the writer.
        run.path = disk + "/out.avi";
        if (c.oldFile)
            run.folder.write("disk/out.avi", "old file");
        auto save = run.make();
        const std::string kept = c.oldFile ? disk + "/out.partial.avi" : run.path;
        try {
            save->save();
            ADD_FAILURE() << "the full disk must be reported";
        } catch (const System::Exception& e) {
            EXPECT_NE(std::string(e.what()).find(kept + "\n"), std::string::npos) << e.what();
        }
        if (c.oldFile) {
            EXPECT_EQ(TestSupport::readFile(run.path), "old file");
        }
        AviTestReader avi(TestSupport::readFile(kept));
        ASSERT_TRUE(avi.ok());
        const size_t frames = avi.streamChunks("00db").size();
        EXPECT_GE(frames, 3u);
        EXPECT_LT(frames, 40u);
        expectContent(avi, *run.scene, int32_t(frames));
        const AviChunk* hdrl = avi.parts()[0].find(fourCC("LIST"), fourCC("hdrl"));
        // The header's frame count must be that of the frames kept, not of the 40 planned.
        EXPECT_EQ(avi.at<uint32_t>(hdrl->find(fourCC("avih"))->offset + 8 + 16), uint32_t(frames));
        auto files = System::File::findFiles(System::toWide(disk) + L"/*.avi");
        EXPECT_EQ(files.size(), c.oldFile ? 2u : 1u) << "no temporary file stays behind";
        expectOthersDecode(kept, int32_t(frames), run.folder);
    }
}

TEST(AviFileSaveFile, FlushingAsItWritesChangesNoByte)
{
    // A flush after every write runs beside the writes, the cuts of a full disk and the
    // commit; the file must be the one written without.
    struct Case {
        const char* name;
        int64_t partLimit;
        int64_t capacity;
    };
    // 4096 + 6 * 12808 + 7000 = 87944 bytes. The last 7000 cannot take a seventh frame with its
    // sound, so the disk fills up inside a frame.
    constexpr int64_t room = 4096 + 6 * (6912 + 5880 + 16) + 7000;
    for (Case c : { Case { "plain", AviFileSaveFile::defaultPartLimit, INT64_MAX },
             Case { "OpenDML", 40000, INT64_MAX }, Case { "full disk", AviFileSaveFile::defaultPartLimit, room },
             Case { "full disk in OpenDML", 40000, room } }) {
        SCOPED_TRACE(c.name);
        // The first file is written without the extra flushes, the second with them.
        std::string files[2];
        for (int flushed = 0; flushed < 2; ++flushed) {
            Export run(20, 64, 36);
            auto save = run.make();
            save->setPartLimit(c.partLimit);
            save->limitCapacity(c.capacity);
            if (flushed)
                save->setFlushStep(1);
            try {
                EXPECT_TRUE(save->save());
                // A capacity of INT64_MAX means no limit. Returning is right only then, and
                // throwing only with a limit, so both ways out are checked.
                EXPECT_EQ(c.capacity, INT64_MAX);
            } catch (const System::Exception&) {
                EXPECT_NE(c.capacity, INT64_MAX) << "only the full disk stops the export";
            }
            // There is no earlier file in this folder, so the shorter file of a failed export also
            // lies at the target's name.
            files[flushed] = TestSupport::readFile(run.path);
        }
        ASSERT_TRUE(AviTestReader(files[0]).ok());
        // Compared as a bool, so a difference does not print two whole binary files.
        EXPECT_TRUE(files[0] == files[1]) << "the flushed file differs";
    }
}

TEST(AviFileSaveFile, AlignmentChunkIsFullSizeWhenAlreadyOnABoundary)
{
    // Part boundaries move with the frame size; some width puts the header of an AVIX
    // part's alignment chunk exactly 20 bytes before a 2048-byte boundary.
    bool found = false;
    // The width changes the frame size and with it the place where the next part starts. The
    // search ends at the first width that hits the boundary.
    for (int32_t width = 1; width <= 600 && !found; ++width) {
        Export run(2, width, 1);
        auto save = run.make();
        save->setPartLimit(1);
        ASSERT_TRUE(save->save());
        AviTestReader avi = run.read();
        ASSERT_TRUE(avi.ok());
        for (size_t part = 1; part < avi.parts().size(); ++part) {
            const AviChunk& junk = avi.parts()[part].children.front();
            ASSERT_EQ(junk.id, fourCC("JUNK"));
            // The chunk has an 8-byte header and the movi list behind it 12 bytes, so offset + 20
            // + size must be a multiple of 2048. An offset of 2026 within the block gives size 2;
            // one of 2028 is already on the boundary and gives 2048, not 0.
            ASSERT_GE(junk.size, 2u);
            ASSERT_LE(junk.size, 2048u);
            if (junk.size == 2048) {
                found = true;
                EXPECT_EQ((junk.offset + 20) % 2048, 0);
                EXPECT_TRUE(allZero(avi.data(junk)));
                expectAlignedMovi(avi);
                expectOpenDmlIndexes(avi, *run.scene, 2);
            }
        }
    }
    // Without this the test would pass when no width reached the case it is about.
    EXPECT_TRUE(found);
}
