// The input service: track prefixes, reader order and refusal, extension settings,
// dialog filters and the open-file cache.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "ErrorOf.h"
#include "InputServiceProbe.h"
#include "foundation/Exception.h"
#include "foundation/IniFile.h"
#include "foundation/StringHelper.h"
#include "plugin/InputService.h"
#include "plugin/InputServiceAccess.h"
#include "support/TempFolder.h"

using namespace std::string_literals;
using Plugin::InputFile;
using Plugin::InputPlugin;
using Plugin::InputService;
using Plugin::InputServiceProbe;

namespace {

// A reader for the tests: what its open does is up to the test.
class ScriptedReader : public InputPlugin {
public:
    // The filter is a list of strings separated by nulls, so callers pass std::wstring literals
    // with the s suffix; a plain literal would be cut at the first null.
    ScriptedReader(const wchar_t* name, std::wstring filter, uint32_t flags,
        std::function<std::shared_ptr<InputFile>(const std::wstring&, uint32_t)> open)
        : InputPlugin(name, std::move(filter), L"", flags)
        , open_(std::move(open))
    {
    }
    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override
    {
        // Counted before the call, so refusals and throws count as well.
        ++opens;
        return open_(path, track);
    }
    // Atomic because the service can call open from several threads at once, as the concurrency
    // tests make it do.
    std::atomic<int> opens { 0 };

private:
    std::function<std::shared_ptr<InputFile>(const std::wstring&, uint32_t)> open_;
};

// The frame count matters to the cache: files with one frame are treated as stills and not kept.
std::shared_ptr<InputFile> makeFile(uint32_t flags, int32_t frames, uint32_t track = 0)
{
    auto file = std::make_shared<InputFile>();
    file->flags = flags;
    file->frameCount = frames;
    file->videoTrackCount = int32_t(track); // lets tests see the track the reader got
    return file;
}

// The constructor does not build the extension lookup. Each test adds its readers first and then
// calls updateExtTypeList, and must call it again after adding more or changing a priority.
class InputServiceTest : public testing::Test {
protected:
    InputServiceTest()
        : service(store, {})
    {
    }
    std::shared_ptr<ScriptedReader> add(const wchar_t* name, std::wstring filter, uint32_t flags,
        std::function<std::shared_ptr<InputFile>(const std::wstring&, uint32_t)> open)
    {
        // The service and the test share the reader, so the test can count opens or change
        // settings after registering it.
        auto reader = std::make_shared<ScriptedReader>(name, std::move(filter), flags, std::move(open));
        service.registerPlugin(reader);
        return reader;
    }
    // Must come before the service, which uses it until its own destruction.
    System::IniFile store;
    InputService service;
};

using PluginTest::errorOf;

} // namespace

// The prefix is a colon and one character, '0' plus the track number: 10 gives ':' and 50 gives
// 'b'. Track 0 gets no prefix, and 51 is beyond the range.
TEST(InputServiceTrack, MultiTrackNamesRoundTrip)
{
    EXPECT_EQ(InputService::MakeMultiTrackFileName(L"/a/b.avi", 0), L"/a/b.avi");
    EXPECT_EQ(InputService::MakeMultiTrackFileName(L"/a/b.avi", 1), L":1/a/b.avi");
    EXPECT_EQ(InputService::MakeMultiTrackFileName(L"/a/b.avi", 10), L"::/a/b.avi");
    EXPECT_EQ(InputService::MakeMultiTrackFileName(L"/a/b.avi", 50), L":b/a/b.avi");
    EXPECT_THROW(InputService::MakeMultiTrackFileName(L"/a/b.avi", 51), System::Exception);
}

TEST_F(InputServiceTest, TrackPrefixSelectsTheTrackAndIsChecked)
{
    auto reader = add(
        L"Multi", L"Multi (*.mtr)\0*.mtr\0"s, InputPlugin::flagVideo, [](const std::wstring& path, uint32_t track) {
            // Comparing with the bare path also proves that the service removes the prefix before
            // asking the reader.
            return path == L"/m/clip.mtr" ? makeFile(1, 5, track) : nullptr;
        });
    service.updateExtTypeList();
    EXPECT_EQ(service.openFile(L":3/m/clip.mtr", 1)->videoTrackCount, 3);
    EXPECT_EQ(service.openFile(L"/m/clip.mtr", 1)->videoTrackCount, 0);
    // 'c' is '0' + 51, one past the highest track, so the prefix is rejected.
    EXPECT_NE(errorOf([&] { service.openFile(L":c/m/clip.mtr", 1); }).find("invalid track index."), std::string::npos);
    // A colon later in the path is part of the name.
    EXPECT_NE(errorOf([&] { service.openFile(L"/m:3/clip.mtr", 1); }).find("can not open file."), std::string::npos);
}

TEST_F(InputServiceTest, ReadersAreAskedInPriorityOrderUntilOneTakesTheFile)
{
    auto refusing
        = add(L"Refusing", L"X (*.xyz)\0*.xyz\0"s, InputPlugin::flagVideo, [](auto&, auto) { return nullptr; });
    auto taking
        = add(L"Taking", L"X (*.xyz)\0*.xyz\0"s, InputPlugin::flagVideo, [](auto&, auto) { return makeFile(1, 1); });
    service.updateExtTypeList();
    // The upper-case ending shows that extensions are matched without regard to case.
    auto file = service.openFile(L"/f/a.XYZ", 1);
    // makeFile leaves the reader unset, so this pointer was filled in by the service.
    EXPECT_EQ(file->reader, taking.get());
    EXPECT_EQ(refusing->opens, 1);

    // A reader that throws ends the attempt: the next one is not asked.
    auto throwing = add(L"Throwing", L"Y (*.yy)\0*.yy\0"s, InputPlugin::flagVideo,
        [](auto&, auto) -> std::shared_ptr<InputFile> { throw System::Exception("Test::open", "broken file."); });
    auto after
        = add(L"After", L"Y (*.yy)\0*.yy\0"s, InputPlugin::flagVideo, [](auto&, auto) { return makeFile(1, 1); });
    // The lookup has to be rebuilt before the two new readers can be found.
    service.updateExtTypeList();
    EXPECT_NE(errorOf([&] { service.openFile(L"/f/a.yy", 1); }).find("broken file."), std::string::npos);
    EXPECT_EQ(after->opens, 0);

    // Priorities reorder the readers.
    *taking->priority = -1;
    // A changed priority takes effect with the rebuilt lookup.
    service.updateExtTypeList();
    service.openFile(L"/f/b.xyz", 1);
    // Still 1: the other reader now comes first and takes the file, so this one is not asked
    // again.
    EXPECT_EQ(refusing->opens, 1);
}

// A damaged file is read once: the pointer dragged over it asks on every move, and each
// ask would read it and log its failure again. It is read again once it changed, or after
// the caches were discarded; the reader's reason is kept for the user's message.
TEST_F(InputServiceTest, AFileNoReaderCouldReadIsReadAgainOnlyOnceItChanged)
{
    TestSupport::TempFolder folder;
    const std::wstring path = System::toWide(folder.write("clip.xyz", "damaged"));
    // Captured by reference, so the test can mend the reader after it is registered.
    bool healed = false;
    auto reader = add(L"Damaged", L"X (*.xyz)\0*.xyz\0"s, InputPlugin::flagVideo, [&](auto&, auto) {
        if (healed)
            return makeFile(1, 1);
        // The reason is noted first and the refusal is then an ordinary null, which is how a
        // reader declines without throwing.
        InputPlugin::noteRefusal("invalid chunk.\n\n[Place]\nTest::open()");
        // The lambda's return type is deduced, so both returns need the same type; a bare nullptr
        // here would not compile.
        return std::shared_ptr<InputFile>();
    });
    service.updateExtTypeList();
    for (int move = 0; move < 5; ++move)
        EXPECT_FALSE(service.getInputFile(path, 1));
    // Five requests, one open: the later four are answered from the remembered failure.
    EXPECT_EQ(reader->opens, 1);
    // The first 14 characters are the message itself; the place noted after it is not compared.
    EXPECT_EQ(service.unreadableReason(path).substr(0, 14), "invalid chunk.");

    // The new text also has another length, so the change does not rest on the file time alone.
    folder.write("clip.xyz", "damaged, and longer");
    EXPECT_FALSE(service.getInputFile(path, 1));
    EXPECT_EQ(reader->opens, 2) << "changed: read again";
    service.clearFileCache();
    EXPECT_FALSE(service.getInputFile(path, 1));
    EXPECT_EQ(reader->opens, 3) << "the caches were discarded";

    healed = true;
    // Healing the reader is not enough. The failure is remembered for the file as it was, so the
    // file must change before the reader is asked again.
    folder.write("clip.xyz", "a whole file now");
    EXPECT_TRUE(service.getInputFile(path, 1));
    // A successful open leaves no old reason behind.
    EXPECT_EQ(service.unreadableReason(path), "");
}

TEST_F(InputServiceTest, KindChecksAndUnknownExtensions)
{
    // Both readers are registered for video and audio, so the lookup finds them for either kind
    // and the flags of the opened file decide.
    add(L"VideoOnly", L"V (*.vo)\0*.vo\0"s, InputPlugin::flagVideo | InputPlugin::flagAudio,
        [](auto&, auto) { return makeFile(InputFile::flagVideo, 3); });
    add(L"AudioOnly", L"A (*.ao)\0*.ao\0"s, InputPlugin::flagVideo | InputPlugin::flagAudio,
        [](auto&, auto) { return makeFile(InputFile::flagAudio, 0); });
    service.updateExtTypeList();
    EXPECT_NE(errorOf([&] { service.openFile(L"/f/a.vo", 2); }).find("file is no audio."), std::string::npos);
    EXPECT_NE(errorOf([&] { service.openFile(L"/f/a.ao", 1); }).find("file is no video."), std::string::npos);
    // No video reader claims wav, so this fails at the lookup with its own message, before a
    // reader is asked.
    EXPECT_NE(errorOf([&] { service.openFile(L"/f/a.wav", 1); }).find("not supported file."), std::string::npos);
    // The same mismatch that makes openFile throw is a plain null here, and so is an empty path.
    EXPECT_FALSE(service.getInputFile(L"/f/a.vo", 2));
    EXPECT_TRUE(service.openMediaFile(L"/f/a.ao"));
    EXPECT_FALSE(service.getInputFile(L"", 1));
}

TEST_F(InputServiceTest, ExtensionSettingOverridesTheFilter)
{
    auto reader = add(L"Movie", L"Movie (*.mp4;*.MKV)\0*.mp4;*.MKV\0"s, InputPlugin::flagVideo,
        [](auto&, auto) { return makeFile(1, 1); });
    // The list comes from the filter's patterns, with the star and dot removed and the letters
    // lowered.
    EXPECT_EQ(reader->getExtensionList(), (std::vector<std::wstring> { L"mp4", L"mkv" }));
    reader->setExtension(L"MP4,mov");
    // The setting keeps the text as it was typed; only the list made from it is lowered.
    EXPECT_EQ(*reader->ext, L"MP4,mov");
    EXPECT_EQ(reader->getExtensionList(), (std::vector<std::wstring> { L"mp4", L"mov" }));
    service.updateExtTypeList();
    EXPECT_TRUE(service.isVideoExtension(L"mov"));
    // The setting replaces the filter's list and does not add to it, so mkv is gone.
    EXPECT_FALSE(service.isVideoExtension(L"mkv"));
    reader->setExtension(L"mp4,mkv"); // the filter's own list is stored as empty
    EXPECT_EQ(*reader->ext, L"");
}

TEST(InputServiceSettings, ReaderSettingsAreLoadedAndWrittenBack)
{
    System::IniFile store;
    // The section name is "Input." followed by the reader's name, which ties stored settings to
    // that name.
    store.loadMemory("[Input.Stored]\r\npriority=7\r\next=abc\r\n");
    {
        // The inner scope ends the service before the store is read, because the values changed
        // below are written back on its destruction.
        InputService service(store, {});
        auto reader = std::make_shared<ScriptedReader>(
            L"Stored", L""s, InputPlugin::flagVideo, [](auto&, auto) { return nullptr; });
        service.registerPlugin(reader);
        // Registration has already replaced the reader's defaults with the stored values.
        EXPECT_EQ(*reader->priority, 7);
        EXPECT_EQ(*reader->ext, L"abc");
        *reader->priority = 9;
        reader->setExtension(L"");
    }
    EXPECT_EQ(store.getValue("Input.Stored", "priority").toInt(), 9);
    EXPECT_EQ(store.getValue("Input.Stored", "ext").text, "");
    // The service registers its built-in readers itself and stores their settings too, even though
    // the file had no section for them.
    EXPECT_EQ(store.getValue("Input.WIC image file reader", "priority").toInt(), 1);
}

TEST_F(InputServiceTest, FiltersListEachExtensionOnce)
{
    add(L"One", L"A (*.aa;*.bb)\0*.aa;*.bb\0"s, InputPlugin::flagVideo | InputPlugin::flagImage,
        [](auto&, auto) { return nullptr; });
    add(L"Two", L"B (*.bb)\0*.bb\0"s, InputPlugin::flagVideo, [](auto&, auto) { return nullptr; });
    service.updateExtTypeList();
    const std::wstring video = service.videoFilter();
    // c_str() stops at the first null and so gives the label alone. *.bb is claimed by two readers
    // but listed once.
    EXPECT_EQ(std::wstring(video.c_str()), L"VideoFile (*.bmp;*.tga;*.png;*.jpg;*.gif;*.avi;*.aa;*.bb)");
    // The patterns start right after that null and must match the ones in the label.
    EXPECT_EQ(std::wstring(video.c_str() + video.find(L'\0') + 1), L"*.bmp;*.tga;*.png;*.jpg;*.gif;*.avi;*.aa;*.bb");
    EXPECT_EQ(std::wstring(service.audioFilter().c_str()), L"AudioFile (*.avi;*.wav)");
    // Only the filter text drops duplicates; the lookup keeps both readers, so the second can
    // still be tried.
    EXPECT_EQ(service.findReaders(L"bb", InputService::kindVideo)->size(), 2u);
    EXPECT_EQ(service.findReaders(L"bmp", InputService::kindVideo)->size(), 2u); // both built-in readers
}

TEST_F(InputServiceTest, CacheKeepsMultiFrameFilesAndDropsTheLeastRecentlyUsed)
{
    auto reader = add(L"Clips", L"C (*.clip;*.still)\0*.clip;*.still\0"s,
        InputPlugin::flagVideo | InputPlugin::flagAudio, [](const std::wstring& path, uint32_t) {
            // One frame marks the .still files as stills, while 30 frames make the .clip files
            // worth keeping open.
            return path.ends_with(L".still") ? makeFile(InputFile::flagVideo, 1)
                                             : makeFile(InputFile::flagVideo | InputFile::flagAudio, 30);
        });
    service.updateExtTypeList();
    service.setFileHandleMax(5);
    // Holding the first files keeps their addresses from being reused, so a different pointer
    // later really means a new open.
    std::vector<std::shared_ptr<InputFile>> first;
    for (int i = 0; i < 5; ++i)
        first.push_back(service.getInputFile(L"/c/" + std::to_wstring(i) + L".clip", 1));
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 5u);
    // The hit moves 0.clip to the front and leaves 1.clip as the oldest, which decides what the
    // next open drops.
    EXPECT_EQ(service.getInputFile(L"/c/0.clip", 1), first[0]); // now the most recent
    service.getInputFile(L"/c/5.clip", 1); // drops 1.clip, the least recently used
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 5u);
    EXPECT_EQ(service.getInputFile(L"/c/0.clip", 1), first[0]);
    // 1.clip was dropped, so it is opened again as a new object, and in turn pushes out 2.clip.
    EXPECT_NE(service.getInputFile(L"/c/1.clip", 1), first[1]);

    // Still images are opened for every request.
    const int before = reader->opens;
    // Both results live until the comparison is done, so two different addresses mean two separate
    // files.
    EXPECT_NE(service.getInputFile(L"/c/p.still", 1), service.getInputFile(L"/c/p.still", 1));
    EXPECT_EQ(reader->opens, before + 2);

    // The kind is part of the key: an audio request does not get the video request's file.
    EXPECT_NE(service.getInputFile(L"/c/0.clip", 2), first[0]);

    // Lowering the limit closes surplus files at once, not at the next open.
    service.setFileHandleMax(2);
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 2u);
    service.clearFileCache();
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 0u);
}

TEST_F(InputServiceTest, ConcurrencyASlowOpenDoesNotHoldUpCachedLookups)
{
    std::promise<void> release;
    // Shared so that the reader's wait leaves the promise with the test, which alone decides when
    // the open may finish.
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> slowStarted;
    add(L"Slow", L"S (*.slow;*.fast)\0*.slow;*.fast\0"s, InputPlugin::flagVideo,
        [&](const std::wstring& path, uint32_t) {
            if (path.ends_with(L".slow")) {
                // A promise can be set only once, so the test must open just one .slow file.
                slowStarted.set_value();
                // The limit lets the slow task end even if a failed ASSERT leaves the test before
                // release is set.
                released.wait_for(std::chrono::seconds(30));
            }
            return makeFile(InputFile::flagVideo, 10);
        });
    service.updateExtTypeList();
    const auto cached = service.getInputFile(L"/s/a.fast", 1);
    auto slow = std::async(std::launch::async, [&] { return service.getInputFile(L"/s/b.slow", 1); });
    // Waits until the reader is really inside its open; otherwise the lookup could run before the
    // slow open began and prove nothing.
    ASSERT_EQ(slowStarted.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
    // While the slow open runs, a cached file is found at once.
    auto lookup = std::async(std::launch::async, [&] { return service.getInputFile(L"/s/a.fast", 1); });
    // The 10 seconds are shorter than the reader's 30, so the lookup cannot pass merely because
    // the slow open gave up waiting.
    ASSERT_EQ(lookup.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(lookup.get(), cached);
    release.set_value();
    EXPECT_TRUE(slow.get());
    // The slow file joins the cache once its open completes.
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 2u);
}

// Eight requests may race for a file that is not cached yet. However many reach the reader, the
// cache must end with one entry, and later requests must agree on it.
TEST_F(InputServiceTest, ConcurrencyParallelOpensOfOneFileShareTheCachedFile)
{
    add(L"Any", L"S (*.clip)\0*.clip\0"s, InputPlugin::flagVideo,
        [](auto&, auto) { return makeFile(InputFile::flagVideo, 10); });
    service.updateExtTypeList();
    std::vector<std::future<std::shared_ptr<InputFile>>> opens;
    for (int i = 0; i < 8; ++i)
        opens.push_back(std::async(std::launch::async, [&] { return service.getInputFile(L"/s/x.clip", 1); }));
    // Keeps all results alive while the cache is examined.
    std::vector<std::shared_ptr<InputFile>> files;
    for (auto& open : opens)
        files.push_back(open.get());
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 1u);
    EXPECT_EQ(service.getInputFile(L"/s/x.clip", 1), service.getInputFile(L"/s/x.clip", 1));
}

TEST_F(InputServiceTest, CachesSeeFilesThroughTheAccessInterface)
{
    add(L"Clips", L"C (*.clip)\0*.clip\0"s, InputPlugin::flagVideo, [](auto&, auto) {
        auto file = makeFile(InputFile::flagVideo | InputFile::flagMultiTrack, 30);
        // Rate over scale is 30 frames a second, so 0.5 seconds is frame 15 in the check below.
        file->rate = 30;
        file->scale = 1;
        file->videoTrackCount = 2;
        file->pixelFormat = Media::PixelFormat::yuy2;
        return file;
    });
    service.updateExtTypeList();
    // Wraps the service made by the fixture, so what is opened through it lands in the same cache
    // the probe counts.
    Plugin::InputServiceAccess access(service);
    const auto file = access.getInputFile(L"/c/a.clip", Cache::InputAccess::kindVideo);
    ASSERT_TRUE(file);
    // The track counts come with the flag that says the reader gave them.
    EXPECT_EQ(file->info().flags, Cache::InputAccess::Info::flagVideo | Cache::InputAccess::Info::flagMultiTrack);
    EXPECT_EQ(file->info().videoTrackCount, 2);
    // The interface passes the format as a plain number; 107 is the value of the yuy2 set by the
    // reader above.
    EXPECT_EQ(file->info().pixelFormat, 107u);
    EXPECT_EQ(file->info().frameCount, 30);
    EXPECT_EQ(file->info().readerName, L"Clips");
    EXPECT_EQ(file->timeToFrame(0.5), 15);
    EXPECT_FALSE(file->readVideo(0)); // the base read fails: "not implement." is logged, nothing thrown
    // No reader claims this extension, and the interface answers with null.
    EXPECT_FALSE(access.getInputFile(L"/c/a.other", Cache::InputAccess::kindVideo));
    access.clearFileCache();
    EXPECT_EQ(InputServiceProbe::cachedFileCount(service), 0u);
}
