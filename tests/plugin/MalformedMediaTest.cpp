// The AVI and WAVE readers on damaged copies of the fixtures: every file is refused with
// its reason logged or read correctly, never trusted past its own size; and the other
// index forms of the same movie (idx1 relative or absolute, no index at all) read the
// same frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>

#include "AviTestReader.h"
#include "BadWaveFiles.h"
#include "ErrorOf.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/AviFileReader.h"
#include "plugin/InputService.h"
#include "plugin/WaveFileReader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

std::string fixtureBytes(const std::string& name)
{
    return TestSupport::readFile(std::string(VETREL2_FIXTURES) + "/media/" + name);
}

uint32_t get32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

void put32(std::string& s, size_t at, uint32_t v) { std::memcpy(s.data() + at, &v, 4); }

// Position of the first occurrence of a four-character code.
size_t find(const std::string& s, const char* code)
{
    const size_t at = s.find(code);
    EXPECT_NE(at, std::string::npos) << code;
    return at;
}

// Turns the OpenDML header list into one no reader knows (the super indexes it enables
// are then not read).
std::string withoutOpenDml(std::string s)
{
    s.replace(find(s, "odml"), 4, "xxxx");
    return s;
}

// The same movie with absolute idx1 offsets (file positions of the chunk headers).
std::string withAbsoluteIdx1(std::string s)
{
    s = withoutOpenDml(s);
    const size_t moviType = find(s, "movi");
    const size_t idx1 = find(s, "idx1");
    const uint32_t count = get32(s, idx1 + 4) / 16;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = idx1 + 8 + size_t(i) * 16;
        put32(s, entry + 8, get32(s, entry + 8) + uint32_t(moviType));
    }
    return s;
}

// The same movie with no index at all: the reader walks the movi list.
std::string withoutIndex(std::string s)
{
    s = withoutOpenDml(s);
    s.replace(find(s, "idx1"), 4, "JUNK");
    return s;
}

// The same movie indexed the OpenDML way, as a writer does once a file outgrows AVI 1.0:
// the JUNK chunk that reserves room for the
// video stream's super index becomes one with a single entry, pointing at a standard
// index "ix00" appended after the RIFF chunk, with absolute offsets (base 0).
std::string withOpenDmlIndex(std::string s)
{
    const size_t moviType = find(s, "movi");
    const size_t idx1 = find(s, "idx1");
    const uint32_t count = get32(s, idx1 + 4) / 16;
    std::string ix(32 + size_t(count) * 8, '\0');
    ix.replace(0, 4, "ix00");
    put32(ix, 4, uint32_t(ix.size() - 8));
    put32(ix, 8, 2 | 1u << 24); // two longs per entry, index of chunks
    put32(ix, 16, get32(s, idx1 + 8)); // the stream's chunk code
    uint32_t frames = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = idx1 + 8 + size_t(i) * 16;
        if (s.compare(entry, 2, "00") != 0)
            continue;
        const bool key = get32(s, entry + 4) & 0x10;
        put32(ix, 32 + size_t(frames) * 8, uint32_t(moviType + 8 + get32(s, entry + 8)));
        put32(ix, 36 + size_t(frames) * 8, get32(s, entry + 12) | (key ? 0 : 0x80000000u));
        ++frames;
    }
    put32(ix, 12, frames);
    const size_t junk = s.find("JUNK", find(s, "strl"));
    EXPECT_GE(get32(s, junk + 4), 40u);
    s.replace(junk, 4, "indx");
    put32(s, junk + 8, 4); // four longs per entry, index of indexes
    put32(s, junk + 12, 1);
    put32(s, junk + 16, get32(s, idx1 + 8));
    put32(s, junk + 32, uint32_t(s.size())); // 64-bit offset of the appended ix00
    put32(s, junk + 36, 0);
    put32(s, junk + 40, uint32_t(ix.size()));
    put32(s, junk + 44, frames);
    s.replace(idx1, 4, "JUNK"); // the super index alone must carry the file
    s.replace(find(s, "odml") - 8, 4, "LIST"); // the writer's placeholder becomes the odml list
    return s + ix;
}

int frameShown(const Media::ImageBuffer& image)
{
    return int(std::lround((image.row(image.height / 2)[0] - 16) / 16.0));
}

} // namespace

TEST(MalformedMedia, OtherIndexFormsReadTheSameFrames)
{
    TestSupport::TempFolder folder;
    Plugin::AviFileReader reader;
    const std::string original = fixtureBytes("mpeg4.avi");
    struct Case {
        const char* name;
        std::function<std::string(std::string)> change;
    };
    const Case cases[] = {
        { "idx1-relative.avi", [](std::string s) { return s; } },
        { "opendml.avi", withOpenDmlIndex },
        { "idx1-absolute.avi", withAbsoluteIdx1 },
        { "no-index.avi", withoutIndex },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = reader.open(System::toWide(folder.write(c.name, c.change(original))), 0);
        ASSERT_TRUE(file);
        // An index form that lost entries shortens the movie; one with extra or misplaced
        // entries shows the wrong pictures below.
        ASSERT_EQ(file->frameCount, 12);
        // Key frames every five frames in every form but the scan, which knows them by
        // their chunk codes: this encoder marks all frames "dc".
        for (const int frame : { 11, 3, 7, 0, 8, 9, 10, 4, 6 })
            EXPECT_EQ(frameShown(*file->readVideo(frame)), frame) << "frame " << frame;
    }
}

TEST(MalformedMedia, DamagedFilesAreRefused)
{
    TestSupport::TempFolder folder;
    Plugin::AviFileReader aviReader;
    Plugin::WaveFileReader waveReader;
    struct Case {
        const char* name;
        const char* fixture;
        std::function<void(std::string&)> change;
        const char* logged = nullptr; // part of the logged reason, when checked
    };
    const Case cases[] = {
        { "cut-in-header.avi", "mjpeg.avi", [](std::string& s) { s.resize(100); } },
        { "cut-in-data.avi", "mjpeg.avi", [](std::string& s) { s.resize(s.size() / 2); } },
        { "huge-riff.avi", "mjpeg.avi", [](std::string& s) { put32(s, 4, 0xFFFFFFF0); }, "invalid RIFF chunk size." },
        { "huge-strf.avi", "mjpeg.avi", [](std::string& s) { put32(s, find(s, "strf") + 4, 0x7FFFFFF0); },
            "chunk size exceeds the file size." },
        { "huge-indx-count.avi", "mjpeg.avi",
            [](std::string& s) {
                s = withOpenDmlIndex(s);
                put32(s, find(s, "indx") + 12, 0x10000000);
            },
            "invalid index entry count." },
        { "huge-ix00-count.avi", "mjpeg.avi",
            [](std::string& s) {
                s = withOpenDmlIndex(s);
                put32(s, s.find("ix00", find(s, "movi")) + 12, 0x10000000);
            },
            "invalid index entry count." },
        { "ix00-outside.avi", "mjpeg.avi",
            [](std::string& s) {
                s = withOpenDmlIndex(s);
                put32(s, s.find("ix00", find(s, "movi")) + 32, 0x7FFFFFF0);
            },
            "index entry outside the file." },
        { "indx-outside.avi", "mjpeg.avi",
            [](std::string& s) {
                s = withOpenDmlIndex(s);
                put32(s, find(s, "indx") + 32, 0x7FFFFFF0);
            },
            "data lies outside the file." },
        { "idx1-outside.avi", "mjpeg.avi", [](std::string& s) { put32(s, find(s, "idx1") + 16, 0x7FFFFFF0); },
            "index entry outside the file." },
        { "cut.wav", "pcm16.wav", [](std::string& s) { s.resize(200); } },
        { "huge-data.wav", "pcm16.wav", [](std::string& s) { put32(s, find(s, "data") + 4, 0xFFFFFFF0); },
            "chunk size exceeds the file size." },
        { "short-fmt.wav", "pcm16.wav",
            [](std::string& s) {
                // A 14-byte format: the bits per sample are not there.
                const size_t fmt = find(s, "fmt ");
                s.erase(fmt + 22, 2);
                put32(s, fmt + 4, 14);
                put32(s, 4, uint32_t(s.size() - 8));
            },
            "fmt chunk too short." },
        { "unknown-tag.wav", "pcm16.wav", [](std::string& s) { s[find(s, "fmt ") + 8] = 0x34; },
            "no decoder for wav format tag" },
        { "absurd-rate.wav", "pcm16.wav",
            [](std::string& s) {
                put32(s, find(s, "fmt ") + 12, 400000000);
                put32(s, find(s, "fmt ") + 16, 1600000000);
            },
            "sample rate too high." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = fixtureBytes(c.fixture);
        c.change(bytes);
        const std::wstring path = System::toWide(folder.write(c.name, bytes));
        const bool avi = std::string(c.name).ends_with(".avi");
        TestSupport::LogCapture log;
        std::shared_ptr<Plugin::InputFile> file;
        Plugin::InputPlugin::takeRefusal();
        EXPECT_NO_THROW(file = avi ? aviReader.open(path, 0) : waveReader.open(path, 0));
        EXPECT_FALSE(file);
        // The user's message about the file says why.
        const std::string refusal = Plugin::InputPlugin::takeRefusal();
        EXPECT_FALSE(refusal.empty());
        EXPECT_EQ(refusal.find('\n'), std::string::npos) << refusal;
        if (c.logged) {
            bool found = false;
            for (const auto& line : log.lines())
                found = found || line.text.find(c.logged) != std::string::npos;
            EXPECT_TRUE(found) << c.logged;
        }
    }
}

// A bad sound file through the input service, as the program opens it: refused, and the
// reason kept for the user's message is the system's or the reader's own words.
TEST(MalformedMedia, ABadSoundFileIsRefusedWithTheReason)
{
    TestSupport::TempFolder folder;
    System::IniFile store;
    Plugin::InputService service(store, {});
    service.updateExtTypeList();
    for (const auto& bad : TestSupport::badWaveFiles()) {
        SCOPED_TRACE(bad.name);
        const std::wstring path = System::toWide(bad.make(folder));
        std::string why;
        EXPECT_FALSE(service.getInputFile(path, Plugin::InputService::kindAudio, &why));
        EXPECT_EQ(why.rfind(bad.reason, 0), 0u) << why;
        EXPECT_EQ(service.unreadableReason(path).rfind(bad.reason, 0), 0u) << service.unreadableReason(path);
    }
}

TEST(MalformedMedia, AFrameThatDoesNotDecodeIsReportedNotReplaced)
{
    TestSupport::TempFolder folder;
    Plugin::AviFileReader reader;
    // Find frame 3's bytes with the tests' own reader (the fixture's frames are its video
    // chunks in order), then wipe them.
    const std::string original = fixtureBytes("mjpeg.avi");
    const TestSupport::AviTestReader parsed(original);
    const auto frames = parsed.streamChunks("00dc");
    ASSERT_EQ(frames.size(), 12u);
    std::string damaged = original;
    std::memset(damaged.data() + frames[3]->offset + 8, 0, frames[3]->size);
    const auto file = reader.open(System::toWide(folder.write("damaged.avi", damaged)), 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(frameShown(*file->readVideo(2)), 2);
    try {
        file->readVideo(3);
        ADD_FAILURE() << "frame 3 gave a picture";
    } catch (const System::Exception& e) {
        EXPECT_NE(std::string(e.what()).find("video decode failed."), std::string::npos) << e.what();
    }
    EXPECT_EQ(frameShown(*file->readVideo(4)), 4);
}

TEST(MalformedMedia, MoreThanTwoChannelsOpenAndGiveEmptyBlocks)
{
    TestSupport::TempFolder folder;
    std::string bytes = fixtureBytes("pcm16.wav");
    const size_t fmt = find(bytes, "fmt ");
    bytes[fmt + 10] = 6; // channels
    put32(bytes, fmt + 16, 12000); // bytes per second
    bytes[fmt + 20] = 12; // block align
    Plugin::WaveFileReader reader;
    const auto file = reader.open(System::toWide(folder.write("six.wav", bytes)), 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->channels, 6);
    TestSupport::LogCapture log;
    const auto block = file->readAudio(0);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->samples(), 0);
    EXPECT_EQ(block->channels(), 2);
    EXPECT_TRUE(log.contains("WARN", "can not convert audio data. format=1 bit=16 channel=6"));
}

// A compressed sound whose header claims more bytes a second than its decoder holds: the
// second the reader hands over does not fit, and the read fails with the decoder's reason.
TEST(MalformedMedia, ACompressedSecondTheDecoderCannotHoldFailsTheRead)
{
    TestSupport::TempFolder folder;
    std::string bytes = fixtureBytes("alaw.wav");
    const size_t fmt = find(bytes, "fmt ");
    put32(bytes, fmt + 12, 100); // samples per second: the decoder holds two seconds, 400 bytes
    put32(bytes, fmt + 16, 2500); // bytes per second: all 2500 bytes of data are one second
    Plugin::WaveFileReader reader;
    const auto file = reader.open(System::toWide(folder.write("claims.wav", bytes)), 0);
    ASSERT_TRUE(file);
    EXPECT_EQ(PluginTest::errorOf([&] { file->readAudio(0); }),
        "not enough source buffer.\n\n[Place]\nMedia::AudioDecompressor::insertSourceData()");
}

namespace {

// rgb24.avi with its first frame's first stored row white and its bitmap header's height
// given the sign: negative (as ffmpeg writes it) stores rows top-down, positive bottom-up.
std::string withMarkedFirstRow(int32_t heightSign)
{
    std::string s = fixtureBytes("rgb24.avi");
    const size_t strf = find(s, "strf");
    const int32_t height = int32_t(get32(s, strf + 16));
    put32(s, strf + 16, uint32_t(heightSign * std::abs(height)));
    const size_t firstChunk = find(s, "movi") + 4;
    EXPECT_EQ(s.compare(firstChunk, 2, "00"), 0);
    s.replace(firstChunk + 8, 32 * 3, std::string(32 * 3, char(0xF0)));
    return s;
}

// rgb24.avi with `before` streams of another kind ahead of its video stream and `after`
// behind it, and the video's chunks renamed to prefix (its index entries and movi chunks).
std::string withVideoStreamNumbered(int before, int after, const char* prefix)
{
    std::string s = withoutOpenDml(fixtureBytes("rgb24.avi"));
    std::string other(8 + 4 + 8 + 56, '\0');
    other.replace(0, 4, "LIST");
    put32(other, 4, uint32_t(other.size() - 8));
    other.replace(8, 4, "strl");
    other.replace(12, 4, "strh");
    put32(other, 16, 56);
    other.replace(20, 4, "txts");
    const size_t strl = find(s, "strl") - 8;
    const size_t strlEnd = strl + 8 + get32(s, strl + 4);
    std::string inserted;
    for (int i = 0; i < after; ++i)
        inserted += other;
    s.insert(strlEnd, inserted);
    std::string ahead;
    for (int i = 0; i < before; ++i)
        ahead += other;
    s.insert(strl, ahead);
    const uint32_t grown = uint32_t(inserted.size() + ahead.size());
    const size_t hdrl = find(s, "hdrl") - 8;
    put32(s, hdrl + 4, get32(s, hdrl + 4) + grown);
    put32(s, 4, get32(s, 4) + grown);
    for (size_t at = s.find("00dc", find(s, "movi")); at != std::string::npos; at = s.find("00dc", at + 4))
        s.replace(at, 2, prefix);
    return s;
}

} // namespace

TEST(MalformedMedia, RgbRowsReadTheRightWayUpWhicheverWayTheyAreStored)
{
    TestSupport::TempFolder folder;
    Plugin::AviFileReader reader;
    for (const int32_t sign : { -1, 1 }) {
        SCOPED_TRACE(sign < 0 ? "top-down" : "bottom-up");
        const auto file = reader.open(System::toWide(folder.write("rows.avi", withMarkedFirstRow(sign))), 0);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->height, 16);
        const auto image = file->readVideo(0);
        ASSERT_TRUE(image);
        const uint32_t markedRow = sign < 0 ? 0 : 15;
        for (uint32_t y = 0; y < 16; ++y)
            EXPECT_EQ(image->row(y)[0], y == markedRow ? 0xF0 : 0) << "row " << y;
    }
}

TEST(MalformedMedia, StreamsNumberedTenAndAboveFindTheirChunksInEitherForm)
{
    TestSupport::TempFolder folder;
    Plugin::AviFileReader reader;
    {
        // As ffmpeg writes it: the picture is stream 10 ("10dc"), the sound stream 11 ("11wb").
        SCOPED_TRACE("streams.avi");
        const auto file = reader.open(System::toWide(std::string(VETREL2_FIXTURES) + "/media/streams.avi"), 0);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->flags & Plugin::InputFile::flagVideo);
        ASSERT_TRUE(file->flags & Plugin::InputFile::flagAudio);
        EXPECT_EQ(file->frameCount, 12);
        EXPECT_EQ(file->readVideo(7)->row(8)[0], 16 * 7);
        const auto sound = file->readAudio(0);
        ASSERT_TRUE(sound);
        ASSERT_GE(sound->samples(), 300);
        int wrong = 0;
        for (int i = 0; i < 300; ++i)
            wrong += std::abs(sound->left()[i] - float(i % 200 - 100) / 128.0f) > 1e-6f;
        EXPECT_EQ(wrong, 0);
    }
    struct Case {
        const char* name;
        int before, after;
        const char* prefix;
        bool read; // false: the decimal form would be another stream's, so nothing is taken
    };
    const Case cases[] = {
        { "decimal", 10, 0, "10", true },
        { "hexadecimal", 10, 0, "0a", true },
        { "decimal 42", 42, 3, "42", true },
        { "hexadecimal 42", 42, 3, "2a", true },
        // Stream 16 of this file is "10" in hexadecimal: "10" cannot be told to be stream 10's.
        { "decimal but confusable", 10, 6, "10", false },
    };
    for (const Case& c : cases) {
        for (const bool indexed : { true, false }) {
            SCOPED_TRACE(std::string(c.name) + (indexed ? ", idx1" : ", movi scan"));
            std::string bytes = withVideoStreamNumbered(c.before, c.after, c.prefix);
            if (!indexed)
                bytes.replace(find(bytes, "idx1"), 4, "JUNK");
            TestSupport::LogCapture log;
            const auto file = reader.open(System::toWide(folder.write("streams.avi", bytes)), 0);
            if (!c.read) {
                EXPECT_FALSE(file);
                EXPECT_TRUE(log.contains("INFO", "skipped 12 chunks of streams not read (the first: \"10dc\")"));
                continue;
            }
            ASSERT_TRUE(file);
            EXPECT_EQ(file->frameCount, 12);
            EXPECT_EQ(file->readVideo(7)->row(8)[0], 16 * 7); // every pixel of frame N is grey 16 N
        }
    }
}
