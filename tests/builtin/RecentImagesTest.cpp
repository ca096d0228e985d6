// The keep of recently made images: found by their whole key, the least recently used
// going first.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "builtin/common/RecentImages.h"
#include "media/ResourceBuffer.h"

namespace {

// One key element per character with no terminator, so "a" is a true prefix of "ab".
Effect::RecentImages::Key key(const std::string& text) { return { text.begin(), text.end() }; }

} // namespace

TEST(RecentImages, KeepsTheMostRecentlyUsedUpToItsCapacity)
{
    struct Step {
        char action; // k: keep, f: find
        const char* key;
        // Ignored by keep steps, whose rows just put 0 here.
        bool found; // for f: whether the image kept under key is expected
    };
    struct Case {
        const char* name;
        size_t capacity;
        std::vector<Step> steps;
    };
    // Steps run in order against one keep. In the third case a and b fill the two places, finding
    // a leaves b the oldest, so keeping c drops b and a is still found.
    const Case cases[] = {
        { "a key that only begins like another is not it", 2,
            { { 'k', "ab", 0 }, { 'f', "a", false }, { 'f', "abc", false }, { 'f', "ab", true } } },
        { "the oldest goes", 2,
            { { 'k', "a", 0 }, { 'k', "b", 0 }, { 'k', "c", 0 }, { 'f', "a", false }, { 'f', "b", true },
                { 'f', "c", true } } },
        { "a find makes it the newest", 2,
            { { 'k', "a", 0 }, { 'k', "b", 0 }, { 'f', "a", true }, { 'k', "c", 0 }, { 'f', "b", false },
                { 'f', "a", true } } },
        { "keeping a key again replaces it", 2,
            { { 'k', "a", 0 }, { 'k', "b", 0 }, { 'k', "a", 0 }, { 'k', "c", 0 }, { 'f', "b", false },
                { 'f', "a", true } } },
        { "a capacity of 0 still keeps one", 0,
            { { 'k', "a", 0 }, { 'f', "a", true }, { 'k', "b", 0 }, { 'f', "a", false } } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Effect::RecentImages keep(c.capacity);
        // The last image made under each key. It holds on to images the keep has dropped, so their
        // addresses cannot be reused and equal pointers mean the same image.
        std::map<std::string, std::shared_ptr<const Media::ResourceBuffer>> latest;
        for (const auto& step : c.steps) {
            if (step.action == 'k') {
                // Empty: only its identity matters here.
                auto image = std::make_shared<Media::ResourceBuffer>(0, 0, Media::PixelFormat::r32Float);
                // Overwrites on a repeated key: after a second keep of "a", a find must give the
                // second image.
                latest[step.key] = image;
                keep.keep(key(step.key), image);
                continue;
            }
            const auto found = keep.find(key(step.key));
            EXPECT_EQ(found != nullptr, step.found) << step.key;
            // A dropped key still has its entry in latest, so images are compared only for an
            // expected hit; an unexpected miss has already failed above.
            if (step.found && found) {
                EXPECT_EQ(found, latest[step.key]) << step.key;
            }
        }
    }
}
