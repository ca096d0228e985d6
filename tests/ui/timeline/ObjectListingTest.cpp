// The object list's entries at the cursor frame with its filters, icons and lock buttons,
// and Ctrl+clicks on entries.
#include <gtest/gtest.h>

#include "TimelineFixture.h"
#include "ui/timeline/ObjectListing.h"

namespace {

using Component::ObjectListing;

// Drives ObjectListing directly on the fixture's scene, without a pane. The helpers create objects
// of a chosen effect and reduce the collected entries to a string of layer digits, so one
// comparison covers both membership and order. The tests then vary the cursor frame and display
// switches, or click entries and read the selection back from the objects.
class Listing : public TimelineTest::Fixture {
public:
    std::shared_ptr<Edit::Object> make(const wchar_t* effect, int layer, int start, int end)
    {
        std::shared_ptr<Edit::Object> object;
        {
            // The inner braces close the section before the object is returned, so tests work
            // outside any open edit section.
            Edit::UpdateSection section(*service);
            section.updateLayer = true;
            object = scene().createObject(effect, layer, start, end);
        }
        return object;
    }
    std::string listed(const ObjectListing& listing)
    {
        std::string out;
        // One digit per object is unambiguous only while the layers used stay below 10.
        for (const auto& object : listing.collect())
            out += std::to_string(object->layer);
        return out;
    }
};

TEST_F(Listing, ObjectsAtTheCursorFrameByFilter)
{
    auto figure = make(L"図形", 0, 0, 99);
    auto sound = make(L"音声ファイル", 1, 50, 149);
    auto blur = make(L"ぼかし", 2, 0, 99);
    make(L"図形", 3, 100, 199);
    ObjectListing listing(*service);
    scene().cursorFrame = 99;
    EXPECT_EQ(listed(listing), "012") << "an object ending at the cursor is listed, one starting after it not";
    listing.displayAudioObject = 0;
    EXPECT_EQ(listed(listing), "02");
    // Each switch is turned back on before the next goes off, so a missing digit points to one
    // filter.
    listing.displayAudioObject = 1;
    listing.displayMediaObject = 0;
    EXPECT_EQ(listed(listing), "2") << "no media object whatever the media keys say";
    listing.displayMediaObject = 1;
    listing.displayFilterObject = 0;
    EXPECT_EQ(listed(listing), "01");
    scene().cursorFrame = 300;
    EXPECT_EQ(listed(listing), "") << "the list can be empty";

    EXPECT_EQ(ObjectListing::iconOf(*figure), ObjectListing::picture);
    EXPECT_EQ(ObjectListing::iconOf(*sound), ObjectListing::speaker);
    EXPECT_EQ(ObjectListing::iconOf(*blur), ObjectListing::sparkles);
    // The same figure gave the picture icon above, so clipping takes precedence over the effect's
    // own icon.
    figure->clipping = 1;
    EXPECT_EQ(ObjectListing::iconOf(*figure), ObjectListing::clipping);
    EXPECT_TRUE(ObjectListing::hasLockButton(*figure));
    EXPECT_FALSE(ObjectListing::hasLockButton(*sound));
}

TEST_F(Listing, CtrlClicksToggleAndTakeTheFocusObjectAlong)
{
    auto a = make(L"図形", 0, 0, 99);
    auto b = make(L"図形", 1, 0, 99);
    ObjectListing listing(*service);
    listing.click(a, false);
    EXPECT_EQ(scene().focusObject, a);
    // This must leave the focus object in place: the next click relies on a being focused but not
    // selected. That click returns true as b becomes selected; the one after returns false as b is
    // removed.
    service->clearSelection(false);
    EXPECT_TRUE(listing.click(b, true));
    EXPECT_TRUE(a->selected) << "Ctrl+click with nothing selected takes the focus object too";
    EXPECT_TRUE(b->selected);
    EXPECT_FALSE(listing.click(b, true));
    EXPECT_FALSE(b->selected) << "Ctrl+click on a selected entry removes it";
    EXPECT_TRUE(a->selected);
}

} // namespace
