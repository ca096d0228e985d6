// The scene camera's text in the scene section: the same in every locale, and a text that
// cannot be read gives the default eye and target.
#include "edit/CameraText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

using Edit::CameraText;

// The fields of a record: eye x, y, z, w, then the target's, the up vector's, roll, focal.
constexpr size_t eyeX = 0, eyeY = 1, eyeZ = 2, targetY = 5, targetZ = 6, focal = 13;

// Restores the locale a test changed.
class LocaleGuard {
public:
    LocaleGuard()
        : saved_(std::setlocale(LC_ALL, nullptr))
    {
    }
    ~LocaleGuard() { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

TEST(CameraText, TheSceneCameraTextIsTheSameInEveryLocale)
{
    LocaleGuard guard;
    const char* locales[] = { "C", "de_DE.UTF-8", "fr_FR.UTF-8", "C.UTF-8" };
    int commaLocales = 0;
    for (const char* locale : locales) {
        if (!std::setlocale(LC_ALL, locale))
            continue; // not installed here; "C" always is
        SCOPED_TRACE(locale);
        commaLocales += std::string(std::localeconv()->decimal_point) == ",";
        CameraText::Record camera = CameraText::defaultRecord;
        camera[eyeX] = 1.5f;
        camera[eyeY] = -2.25f;
        camera[eyeZ] = -900;
        camera[targetY] = 10.125f;
        camera[targetZ] = 3;
        const std::string text = CameraText::write(camera);
        EXPECT_EQ(text, "1.500000,-2.250000,-900.000000,0.000000,10.125000,3.000000");
        CameraText::Record read = CameraText::defaultRecord;
        EXPECT_TRUE(CameraText::read(text, read));
        EXPECT_EQ(read, camera);
        EXPECT_EQ(CameraText::write(CameraText::defaultRecord), "");
    }
    if (commaLocales == 0)
        std::printf("note: no comma-decimal locale is installed; only the C conventions were checked\n");
}

TEST(CameraText, AMalformedTextGivesTheDefaultCamera)
{
    struct Case {
        const char* name;
        const char* text;
        bool taken;
        float eyeX, eyeZ, targetZ;
    };
    const Case cases[] = {
        { "empty", "", true, 0, -1024, 0 },
        { "blanks", "  ", true, 0, -1024, 0 },
        { "six numbers with blanks", " 1, 2 ,3,4,5,6 ", true, 1, 3, 6 },
        { "three parts", "1,2,3", false, 0, -1024, 0 },
        { "seven parts", "1,2,3,4,5,6,7", false, 0, -1024, 0 },
        { "third does not parse", "1,2,x,4,5,6", false, 0, -1024, 0 },
        { "comma decimals", "1,5,2,5,3,5,4,5,5,5,6,5", false, 0, -1024, 0 },
        { "trailing letters", "1,2,3,4,5,6abc", false, 0, -1024, 0 },
        { "empty part", "1,2,,4,5,6", false, 0, -1024, 0 },
        { "infinite", "1,2,inf,4,5,6", false, 0, -1024, 0 },
        { "not a number", "1,2,nan,4,5,6", false, 0, -1024, 0 },
        { "out of float range", "1,2,1e99,4,5,6", false, 0, -1024, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A record that held another camera before.
        CameraText::Record camera { 7, 7, 7, 1, 8, 8, 8, 1, 0, 1, 0, 0, 0, 500 };
        EXPECT_EQ(CameraText::read(c.text, camera), c.taken);
        EXPECT_EQ(camera[eyeX], c.eyeX);
        EXPECT_EQ(camera[eyeZ], c.eyeZ);
        EXPECT_EQ(camera[targetZ], c.targetZ);
        EXPECT_EQ(camera[focal], 500); // only the eye and the target come from the text
    }
}

} // namespace
