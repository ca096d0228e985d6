// Input plug-in tables handed over in-process (the general plug-in route): track
// selection, accepted stream formats and the conversion of frames and audio.
#include <gtest/gtest.h>

#include <cstring>

#include "foundation/IniFile.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/ExternalInputPlugin.h"
#include "plugin/InputService.h"

using Plugin::ExternalInputPlugin;
using Plugin::InputFile;

namespace {

// What the table functions below answer; set by each test.
struct Script {
    int audioTracks = 3;
    int videoTracks = 0;
    int setTrackAnswerOffset = 0; // added to the selected index when answering
    int selectedAudio = -1;
    INPUT_INFO info {};
    BITMAP_HEADER video { 40, 5, 2, 1, 24, 0, 0, 0, 0, 0, 0 };
    AUDIO_FORMAT audio { 1, 2, 100, 400, 4, 16, 0 };
    int writtenSamples = 50;
};
Script script;
int handleStorage = 0;

INPUT_HANDLE open(const wchar_t*) { return &handleStorage; }
bool close(INPUT_HANDLE) { return true; }
bool infoGet(INPUT_HANDLE, INPUT_INFO* info)
{
    *info = script.info;
    return true;
}
int32_t readVideo(INPUT_HANDLE, int32_t frame, void* buffer)
{
    // Rows of 5 × 3 bytes padded to 16, bottom row first; each byte holds its row.
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int stored = 0; stored < 2; ++stored)
        std::memset(bytes + stored * 16, 100 + stored, 15);
    return 32;
}
int32_t readAudio(INPUT_HANDLE, int32_t start, int32_t length, void* buffer)
{
    auto* samples = static_cast<int16_t*>(buffer);
    for (int i = 0; i < script.writtenSamples && i < length; ++i)
        samples[i * 2] = samples[i * 2 + 1] = 16384;
    return script.writtenSamples;
}
int32_t setTrack(INPUT_HANDLE, int32_t type, int32_t index)
{
    if (index == -1)
        return type == 0 ? script.videoTracks : script.audioTracks;
    if (type == 1)
        script.selectedAudio = index;
    return index + script.setTrackAnswerOffset;
}

INPUT_PLUGIN_TABLE makeTable(int32_t flag)
{
    return { flag, L"Table Reader", L"Table (*.tbl)\0*.tbl\0", L"table reader 1.0", open, close, infoGet, readVideo,
        readAudio, nullptr, setTrack, nullptr };
}

class ExternalInputTable : public testing::Test {
protected:
    ExternalInputTable()
    {
        script = Script();
        script.info.flag = INPUT_INFO_FLAG_AUDIO;
        script.info.audio_format = &script.audio;
        script.info.audio_sample_count = 1000;
    }
};

} // namespace

TEST_F(ExternalInputTable, OneTrackNumberSelectsTheLastTrackThatExists)
{
    const INPUT_PLUGIN_TABLE table = makeTable(0x22);
    ExternalInputPlugin plugin(&table);
    EXPECT_EQ(plugin.flags(), Plugin::InputPlugin::flagAudio);
    auto file = plugin.open(L"/t/a.tbl", 5);
    ASSERT_TRUE(file);
    EXPECT_EQ(script.selectedAudio, 2);
    EXPECT_EQ(file->audioTrackCount, 3);
    EXPECT_TRUE(file->flags & InputFile::flagMultiTrack);

    script.setTrackAnswerOffset = -1; // answers 1 when asked for 2
    EXPECT_FALSE(plugin.open(L"/t/a.tbl", 5));
}

TEST_F(ExternalInputTable, AcceptedFormatsOnly)
{
    const INPUT_PLUGIN_TABLE table = makeTable(INPUT_PLUGIN_FLAG_AUDIO | INPUT_PLUGIN_FLAG_VIDEO);
    ExternalInputPlugin plugin(&table);
    script.audio.format_tag = 2;
    EXPECT_FALSE(plugin.open(L"/t/a.tbl", 0));

    script.info.flag = INPUT_INFO_FLAG_VIDEO;
    script.info.video_format = &script.video;
    script.video.bit_count = 16; // plain RGB must be 24 or 32 bits
    EXPECT_FALSE(plugin.open(L"/t/a.tbl", 0));
    script.video.compression = Media::BitmapHeader::fourCC("YUY2");
    auto yuy2 = plugin.open(L"/t/a.tbl", 0);
    ASSERT_TRUE(yuy2);
    EXPECT_EQ(yuy2->pixelFormat, Media::PixelFormat::yuy2);
    script.video.height = -2; // a size the host cannot hold a frame of
    EXPECT_FALSE(plugin.open(L"/t/a.tbl", 0));
}

TEST_F(ExternalInputTable, FramesAndPartialAudioBlocks)
{
    const INPUT_PLUGIN_TABLE table = makeTable(INPUT_PLUGIN_FLAG_AUDIO | INPUT_PLUGIN_FLAG_VIDEO);
    ExternalInputPlugin plugin(&table);
    script.info.flag = INPUT_INFO_FLAG_VIDEO | INPUT_INFO_FLAG_AUDIO;
    script.info.video_format = &script.video;
    script.info.frame_count = 3;
    auto file = plugin.open(L"/t/a.tbl", 0);
    ASSERT_TRUE(file);
    // A 24-bit row of width 5 takes 16 bytes; the bottom stored row is the image's last.
    const auto frame = file->readVideo(0);
    EXPECT_EQ(frame->row(0)[0], 101);
    EXPECT_EQ(frame->row(1)[0], 100);
    EXPECT_EQ(frame->row(1)[4 * 4 + 2], 100);

    // Half of the block written: the rest stays silent.
    const auto block = file->readAudio(0);
    ASSERT_EQ(block->left()[0], 0.5f);
    EXPECT_EQ(block->left()[49], 0.5f);
    EXPECT_EQ(block->left()[50], 0.0f);
}

TEST_F(ExternalInputTable, AudioReaderWhoseFileHasOnlyVideoGivesNoAudio)
{
    const INPUT_PLUGIN_TABLE table = makeTable(INPUT_PLUGIN_FLAG_AUDIO);
    System::IniFile store;
    Plugin::InputService service(store, {});
    service.registerPlugin(&table);
    service.updateExtTypeList();
    script.info.flag = INPUT_INFO_FLAG_VIDEO;
    script.info.video_format = &script.video;
    EXPECT_FALSE(service.getInputFile(L"/t/a.tbl", Plugin::InputService::kindAudio));
    try {
        service.openFile(L"/t/a.tbl", Plugin::InputService::kindAudio);
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("file is no audio."), std::string::npos);
    }
}
