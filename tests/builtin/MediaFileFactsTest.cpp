// What the movie and audio inputs learn from an opened file: its tracks, its picture
// format, the description the information command shows, and when they read it again.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "EditCommandSupport.h"
#include "builtin/common/EffectNotice.h"
#include "builtin/input/AudioFileInput.h"
#include "builtin/input/MediaInformation.h"
#include "builtin/input/MovieFileInput.h"
#include "effect/core/EffectEvent.h"
#include "foundation/IniFile.h"
#include "render/CacheService.h"

namespace {

using Info = Cache::InputAccess::Info;

// Carries only its description: both reads give null and every time maps to frame 0, so the tests
// may rely on the facts of a file but not on its pictures or sound.
class DescribedFile : public Cache::InputAccess::File {
public:
    explicit DescribedFile(Info info)
        : File(std::move(info))
    {
    }
    std::shared_ptr<Media::ImageBuffer> readVideo(int32_t) override { return nullptr; }
    std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t) override { return nullptr; }
    int32_t timeToFrame(double) override { return 0; }
};

// Files by path, each with the description its reader gives; counts the openings.
class DescribedFiles : public Cache::InputAccess {
public:
    // The count rises before the lookup, so a path without an entry counts as an opening too and
    // gives null. A hit hands out a new file holding a copy of the entry, so changing the map
    // later does not alter a file opened earlier.
    std::shared_ptr<File> getInputFile(const std::wstring& path, int) override
    {
        ++openings;
        const auto found = files.find(path);
        return found == files.end() ? nullptr : std::make_shared<DescribedFile>(found->second);
    }
    void clearFileCache() override { }

    std::map<std::wstring, Info> files;
    int openings = 0;
};

// The picture lasts 300 * 1001 / 30000 = 10.01 seconds and the sound 441000 / 44100 = 10 seconds.
// Tests that need other tracks or lengths change the returned copy.
Info movieInfo(uint32_t pixelFormat)
{
    Info info;
    info.flags = Info::flagVideo | Info::flagAudio;
    info.frameCount = 300;
    info.width = 640;
    info.height = 480;
    info.rate = 30000;
    info.scale = 1001;
    info.audioSampleCount = 441000;
    info.sampleRate = 44100;
    info.pixelFormat = pixelFormat;
    info.audioFormatTag = 1;
    info.channels = 2;
    info.bitsPerSample = 16;
    info.readerName = L"AVI File Reader";
    return info;
}

class MediaFileFactsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        access_ = std::make_shared<DescribedFiles>();
        // The service shares access_ with the fixture, so a test can still edit the described
        // files and read the count of openings after the service is made.
        caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(access_, settings_);
    }
    void TearDown() override { caches_.reset(); }

    System::IniFile settings_;
    std::shared_ptr<DescribedFiles> access_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
};

TEST_F(MediaFileFactsTest, TracksAndPictureFormatFollowTheReadersDescription)
{
    struct Case {
        const char* name;
        uint32_t flags; // added to video and audio
        int videoTracks, audioTracks;
        uint32_t pixelFormat;
        int movieTracks, audioFileTracks; // the inputs' track counts
        int playedTrack; // with トラック 7, by the movie input
        bool yuy2, yc48;
    };
    // With the multi-track flag the movie input counts the larger of the two numbers (4 video and
    // 2 audio give 4), while the audio input counts audio tracks alone. Without the flag both
    // counts are 0, whatever numbers the reader filled in.
    const Case cases[] = {
        { "three audio tracks", Info::flagMultiTrack, 1, 3, 88, 3, 3, 2, false, false },
        { "more video than audio tracks", Info::flagMultiTrack, 4, 2, 107, 4, 2, 3, true, false },
        { "counts not given", 0, 4, 3, 13, 0, 0, 0, false, true },
        { "one track", Info::flagMultiTrack, 1, 1, 87, 1, 1, 0, false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Info info = movieInfo(c.pixelFormat);
        info.flags |= c.flags;
        info.videoTrackCount = c.videoTracks;
        info.audioTrackCount = c.audioTracks;
        access_->files[L"/m/movie.avi"] = info;

        Effect::MovieFileInput movie;
        Effect::AudioFileInput audio;
        movie.assignFile(L"/m/movie.avi");
        audio.assignFile(L"/m/movie.avi");
        // 7 lies past the end of every case, so the expected tracks show the clamping: 3 tracks
        // play track 2, 4 play track 3, and 0 or 1 play track 0.
        movie.track.value = audio.track.value = 7;
        ASSERT_TRUE(movie.openMedia());
        ASSERT_TRUE(audio.openMedia());
        EXPECT_EQ(movie.trackCount, c.movieTracks);
        EXPECT_EQ(audio.trackCount, c.audioFileTracks);
        EXPECT_EQ(movie.effectiveTrack(), c.playedTrack);
        EXPECT_EQ(audio.effectiveTrack(), c.audioFileTracks > 1 ? std::min(7, c.audioFileTracks - 1) : 0);
        EXPECT_EQ(movie.isYuy2, c.yuy2);
        EXPECT_EQ(movie.isYc48, c.yc48);

        movie.updateItemState();
        // The slider's highest value is the last track's index. The lower bound of 0 matters when
        // the count is 0, which would otherwise give -1; with one track or none there is nothing
        // to choose and the slider is hidden.
        EXPECT_EQ(movie.track.maxValue, std::max(0, c.movieTracks - 1));
        EXPECT_EQ(movie.track.visible, c.movieTracks > 1 ? 1 : 0);
        // This is the reader's own number of audio tracks, not the input's count: when the counts
        // are not given it is still 3, although trackCount is 0.
        EXPECT_EQ(movie.getAudioTrackInfo(1), c.audioTracks);
    }
}

TEST_F(MediaFileFactsTest, TheInformationTextDescribesTheOpenedFile)
{
    Info audioOnly;
    audioOnly.flags = Info::flagAudio;
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds, so the expected text exercises all three
    // fields of the time.
    audioOnly.audioSampleCount = 48000 * 3725;
    audioOnly.sampleRate = 48000;
    audioOnly.audioFormatTag = 3;
    audioOnly.channels = 1;
    audioOnly.bitsPerSample = 32;
    audioOnly.readerName = L"WAV File Reader";
    // Starts as a copy of the float sound, so the channel count and reader name stay the same.
    // 22050 samples at 22050 a second make exactly one second.
    Info unknownSamples = audioOnly;
    unknownSamples.audioFormatTag = 85;
    unknownSamples.bitsPerSample = 0;
    unknownSamples.sampleRate = 22050;
    unknownSamples.audioSampleCount = 22050;

    struct Case {
        const char* name;
        Info info;
        int kind;
        std::wstring text;
    };
    // Numbers drop their trailing zeros: 44100 gives 44.1khz, 48000 gives 48khz and 22050 gives
    // 22.05khz, while 30000 / 1001 gives 29.97003fps. A picture format without a name leaves the
    // place after the last slash empty, a sound format without one leaves only the bits, and a
    // sound file has no Video line.
    const Case cases[] = {
        { "movie as video", movieInfo(88), Cache::InputAccess::kindVideo,
            L"/m/a.avi\nTotalTime: 00:00:10\nVideo: 640 x 480 / 29.97003fps / RGB24bit\n"
            L"Audio: 44.1khz / 2ch / PCM16bit\nPlugin: AVI File Reader" },
        { "YUY2 movie", movieInfo(107), Cache::InputAccess::kindVideo,
            L"/m/a.avi\nTotalTime: 00:00:10\nVideo: 640 x 480 / 29.97003fps / YUY2\n"
            L"Audio: 44.1khz / 2ch / PCM16bit\nPlugin: AVI File Reader" },
        { "unnamed picture format", movieInfo(28), Cache::InputAccess::kindVideo,
            L"/m/a.avi\nTotalTime: 00:00:10\nVideo: 640 x 480 / 29.97003fps / \n"
            L"Audio: 44.1khz / 2ch / PCM16bit\nPlugin: AVI File Reader" },
        { "float sound over an hour", audioOnly, Cache::InputAccess::kindAudio,
            L"/m/a.avi\nTotalTime: 01:02:05\nAudio: 48khz / 1ch / PCM(float)32bit\nPlugin: WAV File Reader" },
        { "compressed sound", unknownSamples, Cache::InputAccess::kindAudio,
            L"/m/a.avi\nTotalTime: 00:00:01\nAudio: 22.05khz / 1ch / 0bit\nPlugin: WAV File Reader" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Effect::MediaInformation::makeText(L"/m/a.avi", c.info, c.kind), c.text);
    }
}

// The information command shows the text as a tooltip; a file no reader opens shows its
// path alone, and no file shows nothing.
TEST_F(MediaFileFactsTest, TheInformationCommandShowsTheTextAsATooltip)
{
    access_->files[L"/m/a.avi"] = movieInfo(88);
    std::vector<std::wstring> shown;
    // The shower keeps a reference to the local vector, so it has to be taken out again before the
    // test returns.
    Effect::EffectNotice::setToolTipShower([&](const std::wstring& text) { shown.push_back(text); });
    Effect::MovieFileInput movie;
    Effect::EffectEvent command;
    command.code = Effect::EffectEvent::commandButton;
    // No file is assigned yet: the event is reported as not handled and adds no text, which the
    // final count of two confirms.
    EXPECT_FALSE(movie.onEvent(command));
    movie.assignFile(L"/m/a.avi");
    EXPECT_TRUE(movie.onEvent(command));
    // This path has no entry, so opening it gives null. The command still counts as handled and
    // falls back to the path.
    movie.assignFile(L"/m/none.avi");
    EXPECT_TRUE(movie.onEvent(command));
    Effect::EffectNotice::setToolTipShower({});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0], Effect::MediaInformation::makeText(L"/m/a.avi", movieInfo(88), Cache::InputAccess::kindVideo));
    EXPECT_EQ(shown[1], L"/m/none.avi");
}

// Builds on the edit fixture because the caches are cleared through its command object. The cache
// service is made after the base is set up and dropped before the base is torn down.
class MediaFileGenerationTest : public EditCommandTest::Fixture {
protected:
    void SetUp() override
    {
        EditCommandTest::Fixture::SetUp();
        access_ = std::make_shared<DescribedFiles>();
        caches_ = std::make_unique<System::Singleton<Cache::CacheService>::Hold>(access_, cacheSettings_);
    }
    void TearDown() override
    {
        caches_.reset();
        EditCommandTest::Fixture::TearDown();
    }

    System::IniFile cacheSettings_;
    std::shared_ptr<DescribedFiles> access_;
    std::unique_ptr<System::Singleton<Cache::CacheService>::Hold> caches_;
};

// The facts are read once and kept until the clear-cache command raises the media
// caches' generation: a file that changed meanwhile is then seen as it is now.
TEST_F(MediaFileGenerationTest, FactsAreReadAgainOnlyAfterTheCachesAreCleared)
{
    access_->files[L"/m/a.avi"] = movieInfo(88);
    Effect::MovieFileInput movie;
    movie.assignFile(L"/m/a.avi");
    ASSERT_TRUE(movie.openMedia());
    // The second call succeeds from the facts already held, so the count of openings stays at 1.
    ASSERT_TRUE(movie.openMedia());
    EXPECT_EQ(access_->openings, 1);
    EXPECT_TRUE(movie.openedInCurrentGeneration());
    EXPECT_DOUBLE_EQ(movie.mediaLength, 300 * 1001 / 30000.0);

    Info longer = movieInfo(107);
    longer.frameCount = 600;
    // Only the description behind the path changes here. The input keeps its old facts, so the
    // next openMedia succeeds and still reports the picture format of the first reading.
    access_->files[L"/m/a.avi"] = longer;
    ASSERT_TRUE(movie.openMedia());
    EXPECT_FALSE(movie.isYuy2);

    command().clearCache();
    // Clearing only makes the held facts out of date. The file is opened again by the next
    // openMedia, which then sees 600 frames, or 20.02 seconds.
    EXPECT_FALSE(movie.openedInCurrentGeneration());
    ASSERT_TRUE(movie.openMedia());
    EXPECT_EQ(access_->openings, 2);
    EXPECT_TRUE(movie.isYuy2);
    EXPECT_DOUBLE_EQ(movie.mediaLength, 600 * 1001 / 30000.0);

    // A new file is read at once.
    movie.assignFile(L"/m/a.avi");
    // The path is the same and no cache was cleared in between, yet assigning it discards the
    // facts, so a third opening follows.
    ASSERT_TRUE(movie.openMedia());
    EXPECT_EQ(access_->openings, 3);
}

} // namespace
