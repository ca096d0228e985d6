// Names of cache keys: track prefixes and scene names.
#include "render/CacheName.h"

#include <gtest/gtest.h>

#include "foundation/Exception.h"
#include "foundation/StringHelper.h"

// Track 0 keeps the plain path. Other tracks get a colon and one character, '0' plus the track
// number, so 10 gives ':' and 50 gives 'b' (48 + 50 = 98).
TEST(CacheName, TrackPrefixes)
{
    struct Case {
        int track;
        const wchar_t* name;
    };
    const Case cases[] = {
        { 0, L"/media/a.avi" },
        { 1, L":1/media/a.avi" },
        { 9, L":9/media/a.avi" },
        { 10, L"::/media/a.avi" },
        { 12, L":</media/a.avi" },
        { 50, L":b/media/a.avi" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache::makeMultiTrackFileName(L"/media/a.avi", c.track), c.name) << c.track;
}

TEST(CacheName, TrackAboveFiftyIsRefused)
{
    // One value past each end of the range 0 to 50.
    for (int track : { 51, -1 }) {
        try {
            Cache::makeMultiTrackFileName(L"/media/a.avi", track);
            ADD_FAILURE() << track;
        } catch (const std::exception& e) {
            // rfind from position 0 matches only at the start, so details may follow the fixed
            // text.
            EXPECT_EQ(std::string(e.what()).rfind("invalid track index", 0), 0u) << e.what();
        }
    }
}

// An id is the digits right after a leading star. Trailing text is ignored, and whatever gives no
// usable number becomes 0.
TEST(CacheName, SceneNames)
{
    EXPECT_EQ(Cache::makeSceneName(12), L"*12");
    struct Case {
        const wchar_t* name;
        int64_t id;
    };
    const Case cases[] = {
        { L"*12", 12 }, { L"*0", 0 }, // names no scene
        { L"*", 0 }, { L"*x3", 0 }, { L"*7abc", 7 }, { L"*99999999999999999999", 0 }, // does not fit
        { L"/media/*3.png", 0 }, // a file, not a scene
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache::parseSceneName(c.name), c.id) << System::toNarrow(c.name);
    // Being a scene name depends on the form alone: this one counts although its id, 0, names no
    // scene.
    EXPECT_TRUE(Cache::isSceneName(L"*0"));
    EXPECT_FALSE(Cache::isSceneName(L""));
}
