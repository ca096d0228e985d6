// Media time of a frame for the media inputs: tables of object layouts, speeds, play
// ranges, loop and backwards play, and the times the picture and the sound get.
#include <gtest/gtest.h>

#include <vector>

#include "effect/item/EffectItemCheck.h"
#include "effect/item/EffectItemNumber.h"
#include "effect/media/InputMovieEffect.h"
#include "effect/movement/MovementList.h"

using Effect::EffectItemNumber;
using Effect::InputMovieEffect;
using Effect::MovementList;

namespace {

// A movie input's timing items over a 10-second media file in a 10 fps scene.
struct MovieInput {
    // The input keeps the addresses of this struct's own items, so a copied MovieInput would still
    // read the items of the one it was copied from. Each test builds its own and keeps it alive
    // while the input is used.
    MovieInput()
    {
        input.playPosition = &position;
        input.playSpeed = &speed;
        input.loop = &loop;
        input.mediaLength = 10;
        position.movement = MovementList::movieRange();
        // A movie range has two points, start and end. The values 0 and 10 cover the whole media,
        // so a test that leaves the position alone plays all of it.
        position.resizeValues(2);
        position.setValue(0, 0);
        position.setValue(10, 1);
    }
    // The item is resized first so that it has exactly one point per value before any is set. A
    // list of one value makes the item static.
    void setPoints(EffectItemNumber& item, const std::vector<double>& values)
    {
        item.resizeValues(int(values.size()));
        for (size_t i = 0; i < values.size(); ++i)
            item.setValue(values[i], int(i));
    }
    // Frame and section position are filled in together, because the speed is looked up by
    // section. The context points at this struct's object, so it must not outlive the MovieInput.
    Effect::RenderContext at(int frame)
    {
        Effect::RenderContext section;
        section.object = &object;
        section.frame = frame;
        section.position = object.locate(frame);
        return section;
    }

    // The list is declared before the items because members are built in order of declaration and
    // each item takes the list in its constructor.
    Effect::EffectItemList items;
    EffectItemNumber position { items, L"再生位置", 0, 0, 100000, 0.001 };
    EffectItemNumber speed { items, L"再生速度", 100, -2000, 2000, 0.01 };
    Effect::EffectItemCheck loop { items, L"ループ再生", false };
    // Both ends count, so frames 100 to 199 are 100 frames, or 10 seconds at 10 fps, just as long
    // as the media. The last frame starts at 9.9 s, not 10.
    Effect::ObjectFrames object { 100, 199, {} };
    InputMovieEffect::SceneRate scene { 10, 1 };
    InputMovieEffect input;
};

} // namespace

TEST(InputMovieEffect, PictureAndSoundTimesOverTheObject)
{
    struct Case {
        const char* name;
        std::vector<double> range; // play position points (seconds)
        double speed; // percent
        bool loop;
        std::vector<std::pair<int, double>> pictures; // frame → media seconds of the picture
        // The silent value 11 lies one second past the end of the 10-second media, so it cannot be
        // mistaken for a time that has sound.
        std::vector<std::pair<int, double>> sounds; // frame → media seconds of the sound (11: silent)
    };
    // Frame 140 is 4 s into the object, so double speed gives 8 s. At frame 150 the time reaches
    // the range end: the picture holds 10 while the sound is already silent. Backwards play starts
    // exactly on the end, so frame 100 has a picture but no sound. Looping wraps into the range:
    // forwards, frame 120 gives 2 + 2 = 4, which becomes 2; backwards, frame 125 gives 4 - 2.5 =
    // 1.5, which becomes 3.5.
    const Case cases[] = {
        { "normal speed", { 0, 10 }, 100, false, { { 100, 0 }, { 105, 0.5 }, { 199, 9.9 } },
            { { 100, 0 }, { 199, 9.9 } } },
        { "double speed holds the last picture", { 0, 10 }, 200, false, { { 100, 0 }, { 140, 8 }, { 160, 10 } },
            { { 140, 8 }, { 150, 11 }, { 160, 11 } } },
        { "range of 2 to 4 seconds", { 2, 4 }, 100, false, { { 100, 2 }, { 110, 3 }, { 130, 4 } },
            { { 110, 3 }, { 120, 11 } } },
        { "backwards from the end", { 0, 10 }, -100, false, { { 100, 10 }, { 101, 9.9 }, { 199, 0.1 } },
            { { 101, 9.9 }, { 100, 11 } } },
        { "loop", { 2, 4 }, 100, true, { { 100, 2 }, { 115, 3.5 }, { 120, 2 }, { 135, 3.5 } },
            { { 120, 2 }, { 135, 3.5 } } },
        { "loop backwards", { 2, 4 }, -100, true, { { 100, 4 }, { 105, 3.5 }, { 125, 3.5 } }, { { 105, 3.5 } } },
        { "range end past the media plays to its end", { 1, 50 }, 100, false, { { 190, 10 } }, { { 185, 9.5 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new input for each row keeps one row's range, speed and loop setting out of the next.
        MovieInput movie;
        movie.setPoints(movie.position, c.range);
        movie.setPoints(movie.speed, { c.speed });
        movie.loop.value = c.loop;
        for (const auto& [frame, seconds] : c.pictures)
            EXPECT_NEAR(movie.input.getPlayPosition(movie.at(frame), movie.scene), seconds, 1e-9) << "frame " << frame;
        // The sound goes through its own method, since it differs from the picture at the range
        // end even for the same frame.
        for (const auto& [frame, seconds] : c.sounds)
            EXPECT_NEAR(movie.input.getAudioPlayPosition(movie.at(frame), movie.scene), seconds, 1e-9)
                << "frame " << frame;
    }
}

TEST(InputMovieEffect, SpeedChangesAtMiddlePoints)
{
    MovieInput movie;
    movie.object.middlePoints = { 20, 50 }; // sections 100-119, 120-149, 150-199
    movie.speed.movement = MovementList::find(L"直線移動");
    // One value for each of the four points: start, two middle points, end. Each section plays at
    // the speed of the point it starts from, without blending towards the next, although the
    // movement is linear.
    movie.setPoints(movie.speed, { 100, 200, 50, 50 });
    // The time adds up section by section: 2 s at 100 % gives 2, then 3 s at 200 % gives 8, then
    // one second at 50 % gives 8.5 at frame 160. Frame 130 is one second into the second section,
    // so 2 + 2 = 4.
    const struct {
        int frame;
        double seconds;
    } rows[] = { { 100, 0 }, { 119, 1.9 }, { 120, 2 }, { 130, 4 }, { 150, 8 }, { 160, 8.5 } };
    for (const auto& row : rows)
        EXPECT_NEAR(movie.input.getMediaTimeAtFrame(movie.scene, movie.object, row.frame), row.seconds, 1e-9)
            << "frame " << row.frame;
    EXPECT_DOUBLE_EQ(movie.input.getSectionSpeed(movie.at(130)), 2.0);
    // This is the media time of the whole section that holds frame 130, 30 frames long, not the
    // time played up to that frame, which is 4 in the table above.
    EXPECT_DOUBLE_EQ(movie.input.getElapsedMediaTime(movie.at(130), movie.scene), 6.0); // 2 × 3 s
}

TEST(InputMovieEffect, PlayRangeAndAnimatedPosition)
{
    MovieInput movie;
    // A negative start is raised to 0, the beginning of the media.
    movie.setPoints(movie.position, { -3, 4 });
    EXPECT_EQ(movie.input.getPlayRange(), (std::pair<double, double> { 0, 4 }));
    movie.setPoints(movie.position, { 6, 4 }); // an end before the start is raised to it
    EXPECT_EQ(movie.input.getPlayRange(), (std::pair<double, double> { 6, 6 }));

    // An animated position is the item's own value, and a falling one plays backwards.
    movie.position.movement = MovementList::find(L"直線移動");
    movie.setPoints(movie.position, { 8, 2 });
    // With an animated position the two points no longer limit the range, so it falls back to the
    // whole media.
    EXPECT_EQ(movie.input.getPlayRange(), (std::pair<double, double> { 0, 10 }));
    EXPECT_NEAR(movie.input.getPlayPosition(movie.at(100), movie.scene), 8, 1e-6);
    // The end value is reached on the last frame itself, 199, not one frame after it.
    EXPECT_NEAR(movie.input.getPlayPosition(movie.at(199), movie.scene), 2, 1e-6);
    // Only the direction counts here: the position falls 6 s over the object, yet the speed is
    // exactly -1.
    EXPECT_DOUBLE_EQ(movie.input.getSectionSpeed(movie.at(150)), -1.0);
}
