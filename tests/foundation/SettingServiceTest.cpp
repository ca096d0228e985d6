// The settings service: conf-file precedence, the main ini, desktop values, high-DPI
// scaling of layout sizes, setting loaders and thread priorities.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "foundation/IniFile.h"
#include "foundation/Process.h"
#include "foundation/SettingService.h"
#include "foundation/Singleton.h"
#include "foundation/StringHelper.h"
#include "platform/os/SystemMetrics.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

namespace {

using Setting::SettingService;

// Stands in for the desktop with values a test can set. The fixture keeps a shared pointer to the
// installed object, so a test changes the fields first and then builds a service that reads them.
struct FakeMetrics : Platform::Os::SystemMetrics {
    int delay = 1;
    int speed = 31;
    int blink = 530;
    int drag = 4;
    int doubleClick = 450;
    int64_t memoryKb = 8LL * 1024 * 1024;
    int dpi = 96;
    int keyboardDelay() const override { return delay; }
    int keyboardSpeed() const override { return speed; }
    int caretBlinkTime() const override { return blink; }
    int dragWidth() const override { return drag; }
    int dragHeight() const override { return drag; }
    int doubleClickTime() const override { return doubleClick; }
    int64_t installedMemoryKb() const override
    {
        // A negative amount plays the failed query. errno is set as a failing system call would
        // leave it, because the caller is expected to log the failure.
        if (memoryKb < 0)
            errno = ENOSYS;
        return memoryKb;
    }
    int systemDpi() const override { return dpi; }
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    int width = 2560;
    int height = 1440;
};

// Loaders registered as the start-up tables register theirs; inert unless a test arms them.
bool loadersArmed = false;
// Makes the second loader ask for a number without giving a default, which fails when the layout
// entry is empty.
bool loaderThrows = false;
// Collects the call order as decimal digits: starting from 0, the first loader makes it 1 and the
// second 1 * 10 + 2 = 12. A test must set it to 0 before building the service.
int loadedOrder = 0;
int firstGlobal = -1;
int secondGlobal = -1;
// The initialiser runs before main, so both loaders are registered once for the whole process and
// stay registered across tests. Services built by other tests meet them too, which is why they
// check loadersArmed before touching any layout value.
const bool registered = [] {
    // The value the loader returns is what ends up in firstGlobal, whereas the listener below
    // assigns its global itself.
    Setting::registerIntListener(firstGlobal, [](SettingService& service) {
        if (!loadersArmed)
            return 0;
        loadedOrder = loadedOrder * 10 + 1;
        // The argument is the default for a missing entry. The call in the other loader has none
        // and therefore needs the entry to be present and numeric.
        return service.layout.getValue("ScrollBarSize").toInt(20);
    });
    Setting::addSettingListener([](SettingService& service) {
        if (!loadersArmed)
            return;
        loadedOrder = loadedOrder * 10 + 2;
        if (loaderThrows)
            service.layout.getValue("SettingItemHeight").toInt();
        secondGlobal = service.layout.getValue("SettingItemHeight").toInt() + 2;
    });
    return true;
}();

// Gives each test its own user folder and install folder and a fake desktop. Nothing is built
// here: a test first writes its conf files and adjusts metrics or locations, then constructs the
// service, since the constructor is what reads them.
class SettingServiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        metrics = std::make_shared<FakeMetrics>();
        // install() hands back the metrics it replaces. They are kept so that TearDown can restore
        // them and later tests do not see this fake.
        previous = Platform::Os::SystemMetrics::install(metrics);
        locations.appData = System::toWide(appData.path());
        locations.appInstall = System::toWide(install.path());
    }
    void TearDown() override
    {
        Platform::Os::SystemMetrics::install(previous);
        // The flags are globals that outlive the fixture. Clearing them here, and not at the end
        // of a test body, also covers a test that stops early at a failed assertion.
        loadersArmed = false;
        loaderThrows = false;
    }
    std::string mainIni() const { return TestSupport::readFile(appData.file("vetrel2.ini")); }
    // The main ini as it was saved, loaded again.
    std::unique_ptr<System::IniFile> savedMainIni() const
    {
        // Reads the file from disk into a separate object, so a check on it shows what was written
        // and not what a live service holds in memory.
        auto ini = std::make_unique<System::IniFile>();
        ini->loadFile(System::toWide(appData.file("vetrel2.ini")));
        return ini;
    }

    TestSupport::TempFolder appData { "vetrel2-appdata" };
    TestSupport::TempFolder install { "vetrel2-install" };
    SettingService::Locations locations;
    std::shared_ptr<FakeMetrics> metrics;
    std::shared_ptr<const Platform::Os::SystemMetrics> previous;
};

} // namespace

// Precedence is decided per key, not per file or section: Back comes from the user's copy, while
// Text from the same section is filled in from the installed copy.
TEST_F(SettingServiceTest, UserConfCopyWinsAndInstalledCopyFillsTheRest)
{
    install.write("style.conf", "[Color]\nBack=202020\nText=FFFFFF\n[Layout]\nFooterHeight=24\n");
    install.write("system.conf", "[Config]\nMainThreadPriority=0\nWorkerThreadPriority=0\n");
    install.write("effect.conf", "[OldScript]\nold=new\n");
    appData.write("style.conf", "[Color]\nBack=000000\n");
    {
        // The block ends the service before the files are inspected, because the main ini is
        // written when the service is destroyed.
        SettingService service(locations);
        EXPECT_EQ(service.color.getValue("Back").text, "000000");
        EXPECT_EQ(service.color.getValue("Text").text, "FFFFFF");
        EXPECT_EQ(service.layout.getValue("FooterHeight").toInt(), 24);
        EXPECT_EQ(service.system.config.getValue("WorkerThreadPriority").text, "0");
        EXPECT_EQ(service.effectConf.getSection("OldScript").find("old").text, "new");
        // The store keeps the path of the user's copy even though part of its values came from the
        // install folder.
        EXPECT_EQ(service.styleConf.path(), System::toWide(appData.file("style.conf")));
        // Merging in the installed values must not count as a change to the store, since conf
        // files are not to be written back.
        EXPECT_FALSE(service.styleConf.isModified());
        EXPECT_FALSE(service.system.systemConf.isModified());
        // The main store is reached through its singleton, which lives as long as the service
        // holds it. After the block findInstance() has to give null.
        EXPECT_EQ(&SettingService::getMainStore(), &System::Singleton<SettingService::MainStore>::getInstance());
    }
    // Conf files are never written; the main ini is, with the defaults of the Edit group.
    EXPECT_EQ(TestSupport::readFile(appData.file("style.conf")), "[Color]\nBack=000000\n");
    EXPECT_FALSE(std::filesystem::exists(appData.file("system.conf")));
    auto saved = savedMainIni();
    auto edit = saved->getSection("Edit");
    EXPECT_EQ(edit.find("ProjectWidth").text, "1920");
    EXPECT_EQ(edit.find("ProjectAudioRate").text, "44100");
    // Defaults are written in the text form of their type: a floating-point value with six
    // decimals, a switch as 0 or 1.
    EXPECT_EQ(edit.find("TempoBeatPerMinute").text, "120.000000");
    EXPECT_EQ(edit.find("GridX").text, "16,-16");
    EXPECT_EQ(edit.find("EnableEnterSubmit").text, "0");
    EXPECT_EQ(System::Singleton<SettingService::MainStore>::findInstance(), nullptr);
}

// Each row puts a single entry in the user's copy and checks both the value that results and
// whether it was reported. For a list the whole entry is replaced: one bad colour in 111111,blue
// brings back both shipped colours.
TEST_F(SettingServiceTest, AUserValueOfAFormTheProgramCannotReadGivesWayToTheShippedOne)
{
    install.write("style.conf",
        "[Color]\nBackground=202020\nFrame=303030,404040\n[Layout]\nFooterHeight=24\n[Font]\nDefault=12,Noto "
        "Sans\n");
    install.write("system.conf", "[Config]\nPixelFormat=10\nCachePath=%Temp%\n");
    struct Case {
        const char* section;
        const char* key;
        // Held as a std::string because one row builds a value of 32 MiB, which must be rejected
        // and reported in a short message.
        std::string user;
        std::string read; // the value the program reads
        bool reported;
    } cases[] = {
        { "Color", "Background", "zzzzzz", "202020", true },
        { "Color", "Background", std::string(32 * 1024 * 1024, 'F'), "202020", true },
        { "Color", "Background", "", "202020", true },
        { "Color", "Background", "101010", "101010", false },
        { "Color", "Background", "10101080", "10101080", false },
        { "Color", "Background", "2020zz", "202020", true },
        { "Color", "Frame", "111111,222222,333333", "111111,222222,333333", false },
        { "Color", "Frame", "111111,blue", "303030,404040", true },
        { "Layout", "FooterHeight", "tall", "24", true },
        { "Layout", "FooterHeight", "99999999999999", "24", true },
        { "Layout", "FooterHeight", "30", "30", false },
        { "Font", "Default", "14,Other Font", "14,Other Font", false },
        { "Config", "PixelFormat", "x", "10", true },
        { "Config", "CachePath", "/any/where", "/any/where", false },
    };
    for (const auto& c : cases) {
        // The value is cut to 40 characters so that the 32 MiB row cannot flood the output of a
        // failure.
        SCOPED_TRACE(std::string(c.section) + " " + c.key + "=" + c.user.substr(0, 40));
        const bool system = std::string(c.section) == "Config";
        appData.write(
            system ? "system.conf" : "style.conf", "[" + std::string(c.section) + "]\n" + c.key + "=" + c.user + "\n");
        // A row writes one of the two files. The other is removed because it may still hold the
        // value of an earlier row, which would add its own report.
        std::filesystem::remove(appData.file(system ? "style.conf" : "system.conf"));
        SettingService service(locations);
        const SettingService::ConfStore& conf = system ? service.system.systemConf : service.styleConf;
        EXPECT_EQ(conf.getSection(c.section).find(c.key).text, c.read);
        // This is an assertion and not an expectation because the lines below index the first
        // report.
        ASSERT_EQ(conf.unreadable.size(), c.reported ? 1u : 0u);
        if (c.reported) {
            EXPECT_NE(conf.unreadable[0].find(std::string(c.key) + "="), std::string::npos);
            EXPECT_NE(conf.unreadable[0].find("the shipped value " + c.read), std::string::npos);
            // A huge value is cut in the report.
            EXPECT_LT(conf.unreadable[0].size(), 400u);
        }
    }
}

// Against the shipped files: a value of the user's copy of a form the reader takes but out
// of the range it works with (a colour of -1 made the start throw) gives way to the
// shipped value, and is reported once; a value in range stays.
TEST_F(SettingServiceTest, AUserValueOutOfItsRangeGivesWayToTheShippedOne)
{
    // The real shipped files serve as the installed copies. The expected fallback values in the
    // table are therefore theirs, and have to change whenever those defaults do.
    for (const char* name : { "style.conf", "system.conf" })
        std::filesystem::copy_file(std::string(VETREL2_DATA "/") + name, install.file(name));
    // Limits belong to the key and not to the section: a FooterHeight must be at least 1, while a
    // SettingItemMarginWidth of 0 stays. 4294967296 is 2 to the power of 32, one more than 32 bits
    // can hold.
    struct Case {
        const char* file;
        const char* section;
        const char* key;
        const char* user;
        const char* read; // the value the program reads
        const char* why; // "" for a value that stays
    } cases[] = {
        { "style.conf", "Color", "Border", "-1", "505050", "cannot be read as a colour" },
        { "style.conf", "Color", "Border", "4294967296", "505050", "cannot be read as a colour" },
        { "style.conf", "Color", "Border", "1FFFFFFFF", "505050", "cannot be read as a colour" },
        { "style.conf", "Color", "Border", "505050,606060", "505050", "holds 2 colours where one is read" },
        { "style.conf", "Color", "Border", "606060", "606060", "" },
        { "style.conf", "Color", "ObjectVideo", "111111,-1", "2D507F,223D68", "cannot be read as a colour" },
        { "style.conf", "Color", "ObjectVideo", "111111,222222,333333", "111111,222222,333333", "" },
        { "style.conf", "Layout", "FooterHeight", "-5", "24", "is out of its range 1 to 1024" },
        { "style.conf", "Layout", "ListItemHeight", "0", "20", "is out of its range 1 to 1024" },
        { "style.conf", "Layout", "LayerHeaderWidth", "2000000000", "96", "is out of its range 1 to 1024" },
        { "style.conf", "Layout", "SettingItemMarginWidth", "0", "0", "" },
        { "style.conf", "Layout", "LayerHeightMenu0", "小,-3", "小,18", "is out of its range 1 to 1024" },
        { "style.conf", "Layout", "LayerHeightMenu0", "小,20", "小,20", "" },
        { "style.conf", "Layout", "ExplorerWindowNum", "100000", "1", "is above 16" },
        { "style.conf", "Layout", "ExplorerWindowNum", "0", "0", "" },
        { "style.conf", "Font", "Footer", "0", "13", "is out of its range 1 to 256" },
        { "style.conf", "Font", "Footer", "5000,Noto Sans", "13", "is out of its range 1 to 256" },
        { "style.conf", "Font", "Footer", "14,Noto Sans", "14,Noto Sans", "" },
        { "system.conf", "Config", "PixelFormat", "999999", "10", "is no working pixel format" },
        { "system.conf", "Config", "MaskFormat", "-1", "65", "is no working pixel format" },
        { "system.conf", "Config", "PixelFormat", "28", "28", "" },
        { "system.conf", "Config", "VideoRenderWorkers", "-5", "0", "is out of its range 0 to 16" },
        { "system.conf", "Config", "VideoRenderWorkers", "17", "0", "is out of its range 0 to 16" },
        { "system.conf", "Config", "VideoRenderWorkers", "3", "3", "" },
        { "system.conf", "Config", "ShadowBufferSize", "0", "2048", "is out of its range 1 to 16384" },
        { "system.conf", "Config", "TemporaryImageCacheSize", "-1", "33177600", "is out of its range 0 to" },
        { "system.conf", "Config", "MainThreadPriority", "7", "0", "is no thread priority level" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " [" + c.section + "] " + c.key + "=" + c.user);
        const bool system = std::string(c.file) == "system.conf";
        appData.write(c.file, "[" + std::string(c.section) + "]\n" + c.key + "=" + c.user + "\n");
        std::filesystem::remove(appData.file(system ? "style.conf" : "system.conf"));
        SettingService service(locations);
        const SettingService::ConfStore& conf = system ? service.system.systemConf : service.styleConf;
        EXPECT_EQ(conf.getSection(c.section).find(c.key).text, c.read);
        // The file without a user copy in this row must report nothing, so a report is attributed
        // to the file that caused it.
        const SettingService::ConfStore& other = system ? service.styleConf : service.system.systemConf;
        EXPECT_TRUE(other.unreadable.empty());
        if (*c.why == '\0') {
            EXPECT_TRUE(conf.unreadable.empty());
            continue;
        }
        ASSERT_EQ(conf.unreadable.size(), 1u);
        // The message starts with the entry as the user wrote it, followed by the reason, as in
        // "Border=-1 cannot be read as a colour". The search is for a part of the text, so a row
        // may leave out the end of a reason, as the cache size row does with its upper limit.
        EXPECT_NE(conf.unreadable[0].find(std::string(c.key) + "=" + c.user + " " + c.why), std::string::npos)
            << conf.unreadable[0];
        EXPECT_NE(conf.unreadable[0].find("the shipped value " + std::string(c.read) + " is used."), std::string::npos)
            << conf.unreadable[0];
    }
}

// A key the user did not set takes its default, here 1080 for the height, and saving has to carry
// over sections such as Logger that this test does not touch through the service.
TEST_F(SettingServiceTest, MainIniKeepsTheUsersValuesAndOtherSections)
{
    appData.write("vetrel2.ini", "[Edit]\r\nProjectWidth=1280\r\nGridX=8,-8\r\n[Logger]\r\nMaxFileNum=3\r\n");
    {
        SettingService service(locations);
        EXPECT_EQ(service.projectWidth, 1280);
        EXPECT_EQ(service.projectHeight, 1080);
        EXPECT_EQ(service.gridX, L"8,-8");
        // Assigning the member is enough to change the setting. The destructor writes the current
        // values, so 720 is expected in the file after the block.
        service.projectHeight = 720;
    }
    auto saved = savedMainIni();
    EXPECT_EQ(saved->getSection("Edit").find("ProjectWidth").text, "1280");
    EXPECT_EQ(saved->getSection("Edit").find("ProjectHeight").text, "720");
    EXPECT_EQ(saved->getSection("Logger").find("MaxFileNum").text, "3");
}

TEST_F(SettingServiceTest, MissingAndBadFilesGiveDefaultsAndWarnings)
{
    // The first line stands before any section and is no entry, which gives the warning. The width
    // is an entry but not a number, so it falls back to the default without stopping the load.
    appData.write("vetrel2.ini", "no section here\n[Edit]\nProjectWidth=wide\n");
    TestSupport::LogCapture log;
    {
        SettingService service(locations);
        EXPECT_EQ(service.projectWidth, 1920);
        // With no style.conf in either folder the store is simply empty, and the service still
        // starts.
        EXPECT_TRUE(service.styleConf.sections().empty());
    }
    EXPECT_TRUE(log.contains("WARN", "ini file line illegal format."));
    // Saving writes the value in use, so the default replaces the text that could not be read.
    EXPECT_EQ(savedMainIni()->getSection("Edit").find("ProjectWidth").text, "1920");
}

TEST_F(SettingServiceTest, UnwritableSettingsFolderIsReportedWithoutACrash)
{
    // A plain file where the settings folder should be: nothing can be created inside.
    std::string blocked = install.write("blocked", "");
    locations.appData = System::toWide(blocked);
    TestSupport::LogCapture log;
    {
        // The object is built and destroyed at once, so the test covers both loading from and
        // saving to the blocked folder. Neither step may throw.
        SettingService service(locations);
    }
    EXPECT_TRUE(log.contains("ERROR", "failed to open file."));
    EXPECT_EQ(TestSupport::readFile(blocked), "");
}

// The delay setting counts steps of 250 ms from one step up, so 3 gives 1000. The interval follows
// 1000 / (speed + 2) in whole milliseconds: speed 10 gives 1000 / 12 = 83. A blink time of 0
// becomes 500 and a drag size of 0 becomes 1. Memory goes from KB to MB, and a failed query counts
// as 16384.
TEST_F(SettingServiceTest, DesktopValues)
{
    struct Case {
        int delay, speed, blink, drag;
        int64_t memoryKb;
        int expectedDelay, expectedInterval, expectedBlink, expectedDrag, expectedMemory;
    };
    const Case cases[] = {
        { 0, 31, 530, 4, 8LL * 1024 * 1024, 250, 30, 530, 4, 8192 },
        { 3, 0, 530, 0, 2LL * 1024 * 1024, 1000, 500, 530, 1, 2048 },
        { 1, 10, 0, 1, -1, 500, 83, 500, 1, 16384 },
    };
    for (const auto& c : cases) {
        // The fake is changed before the service of this row is built, and a new service is built
        // for each row because the values are taken over at construction.
        metrics->delay = c.delay;
        metrics->speed = c.speed;
        metrics->blink = c.blink;
        metrics->drag = c.drag;
        metrics->memoryKb = c.memoryKb;
        TestSupport::LogCapture log;
        SettingService service(locations);
        EXPECT_EQ(service.system.keyRepeatDelay, c.expectedDelay);
        EXPECT_EQ(service.system.keyRepeatInterval, c.expectedInterval);
        EXPECT_EQ(service.system.caretBlinkTime, c.expectedBlink);
        EXPECT_EQ(service.system.dragWidth, c.expectedDrag);
        EXPECT_EQ(service.system.dragHeight, c.expectedDrag);
        EXPECT_EQ(service.system.doubleClickTime, 450);
        EXPECT_EQ(service.system.physicalMemory, c.expectedMemory);
        EXPECT_EQ(service.system.maxVramCacheSize, 65536);
        // Both directions are checked: the failed query must be logged, and a successful one must
        // not be.
        EXPECT_EQ(log.contains("ERROR", "installedMemoryKb"), c.memoryKb < 0);
        EXPECT_GT(service.system.performanceFrequency, 0);
        EXPECT_EQ(service.system.screenWidth, 2560);
        EXPECT_EQ(service.system.screenHeight, 1440);
    }
}

// A desktop that reports 0 by 0 must not pass that on as a screen size; 1920 by 1080 is used
// instead.
TEST_F(SettingServiceTest, ScreenWithoutASizeKeepsTheUsualOne)
{
    metrics->width = 0;
    metrics->height = 0;
    SettingService service(locations);
    EXPECT_EQ(service.system.screenWidth, 1920);
    EXPECT_EQ(service.system.screenHeight, 1080);
}

// The scale is dpi / 96, so 144 gives 1.5, and it applies only with mode 1. Then 24 becomes 36,
// 1.5 is rounded to 2 and 13.5 to 14, and a 0 is lifted to 1. Text that is no number stays as it
// is.
TEST_F(SettingServiceTest, HighDpiScalesLayoutAndFontSizesInMemory)
{
    const char* style = "[Layout]\nA=24\nB=1\nC=0\nD=abc\n[Font]\nF=9,Noto Sans,third\nG=x,Face\nH=10\n";
    install.write("style.conf", style);
    struct Case {
        const char* mode;
        int dpi;
        float scale;
        const char* a;
        const char* b;
        const char* c;
        // When a font entry is scaled it is rebuilt from its size and face name, so the third part
        // is lost. At scale 1 the entry is left alone and keeps all three parts.
        const char* f;
        const char* h;
    };
    const Case cases[] = {
        { "1", 144, 1.5f, "36", "2", "1", "14,Noto Sans", "15" },
        { "1", 96, 1.0f, "24", "1", "0", "9,Noto Sans,third", "10" },
        { "0", 144, 1.0f, "24", "1", "0", "9,Noto Sans,third", "10" },
        { "", 144, 1.0f, "24", "1", "0", "9,Noto Sans,third", "10" },
        { "bad", 144, 1.0f, "24", "1", "0", "9,Noto Sans,third", "10" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.dpi));
        // The ini is written anew for each row because the service of the row before saved its own
        // version on destruction. An empty or unreadable mode counts as off.
        appData.write("vetrel2.ini", std::string("[Direct3D]\nHighDpiMode=") + c.mode + "\n");
        metrics->dpi = c.dpi;
        TestSupport::LogCapture log;
        SettingService service(locations);
        EXPECT_EQ(service.system.layoutScale, c.scale);
        EXPECT_EQ(service.layout.getValue("A").text, c.a);
        EXPECT_EQ(service.layout.getValue("B").text, c.b);
        EXPECT_EQ(service.layout.getValue("C").text, c.c);
        EXPECT_EQ(service.layout.getValue("D").text, "abc");
        EXPECT_EQ(service.font.getValue("F").text, c.f);
        EXPECT_EQ(service.font.getValue("G").text, "x,Face");
        EXPECT_EQ(service.font.getValue("H").text, c.h);
    }
    // The scaled sizes exist in memory only. If they reached the file, the next start would scale
    // them again.
    EXPECT_EQ(TestSupport::readFile(install.file("style.conf")), style);
}

// The loaders need the layout values, so they must run after the conf files are loaded. The 18
// from the file gives secondGlobal 18 + 2 = 20.
TEST_F(SettingServiceTest, LoadersRunLastInRegistrationOrder)
{
    install.write("style.conf", "[Layout]\nSettingItemHeight=18\n");
    loadersArmed = true;
    loadedOrder = 0;
    {
        SettingService service(locations);
        EXPECT_EQ(loadedOrder, 12);
        EXPECT_EQ(firstGlobal, 20); // ScrollBarSize missing: its default
        EXPECT_EQ(secondGlobal, 20);
    }
}

TEST_F(SettingServiceTest, FailingLoaderFailsTheStartAndKeepsTheUsersIni)
{
    appData.write("vetrel2.ini", "[Edit]\r\nProjectWidth=1280\r\n");
    // The entry is present but empty, so toInt() without a default throws inside the loader, and
    // the exception leaves the service's constructor.
    install.write("style.conf", "[Layout]\nSettingItemHeight=\n");
    loadersArmed = true;
    loaderThrows = true;
    TestSupport::LogCapture log;
    // When a constructor throws, the object's destructor does not run, so the usual save at
    // destruction does not take place. Members already built are still destroyed, which has to
    // release the main store as well.
    EXPECT_THROW(SettingService service(locations), std::exception);
    EXPECT_EQ(System::Singleton<SettingService::MainStore>::findInstance(), nullptr);
    EXPECT_EQ(savedMainIni()->getSection("Edit").find("ProjectWidth").text, "1280");
}

namespace {

// On Linux the nice value belongs to the thread, and getpriority accepts a thread id here. Passing
// the id of the calling thread reads its own value and not that of the main thread.
int currentNice() { return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid))); }

// The nice value a fresh thread has after applying the stored priority.
int niceAfter(const char* key)
{
    // Each key gets a new thread because an unprivileged thread that has lowered its priority may
    // not be able to raise it again, so one thread could not try several keys. The join makes the
    // result complete before it is read.
    int result = 0;
    std::thread thread([&] {
        System::Process::SetThreadPriority(key);
        result = currentNice();
    });
    thread.join();
    return result;
}

} // namespace

TEST_F(SettingServiceTest, ThreadPriorityFromSystemConf)
{
    install.write("system.conf", "[Config]\nLower=-1\nLowest=-2\nIdle=-15\nHigher=2\nBad=abc\nOdd=7\nZero=0\n");
    // SetThreadPriority receives nothing but a key, so the service is held as the singleton for
    // the whole test and not as a local object.
    System::Singleton<SettingService>::Hold service(locations);
    TestSupport::LogCapture log;
    // A new thread inherits the nice value of its creator, so this depends on how the test run was
    // started. Missing, non-numeric and unknown levels must leave a thread at the same value.
    int base = niceAfter("Zero");
    EXPECT_EQ(niceAfter("Missing"), base);
    EXPECT_EQ(niceAfter("Bad"), base);
    EXPECT_EQ(niceAfter("Odd"), base);
    // If the run already started above 5, reaching 5 would mean raising the priority, which the
    // system may refuse, so the check is skipped. The same holds for 10 below.
    if (base <= 5) {
        EXPECT_EQ(niceAfter("Lower"), 5);
    }
    if (base <= 10) {
        EXPECT_EQ(niceAfter("Lowest"), 10);
    }
    // 19 is the lowest priority there is, so moving to it is permitted from any starting value and
    // needs no condition.
    EXPECT_EQ(niceAfter("Idle"), 19);
    int raised = niceAfter("Higher");
    // Level 2 stands for nice -10, which root may set. Other users succeed only if the system
    // grants them the right; otherwise the thread keeps its starting value.
    if (geteuid() == 0) {
        EXPECT_EQ(raised, -10);
    } else {
        EXPECT_TRUE(raised == -10 || raised == base); // refused raises are ignored
    }
    // The lookups added nothing to the shared store.
    EXPECT_EQ(service->system.systemConf.getSection("Config").find("Missing").file, nullptr);
}

TEST(ThreadPriority, WindowsLevelsMapToNiceValues)
{
    struct Case {
        int priority;
        bool valid;
        int nice;
    };
    const Case cases[] = { { -15, true, 19 }, { -2, true, 10 }, { -1, true, 5 }, { 0, true, 0 }, { 1, true, -5 },
        { 2, true, -10 }, { 15, true, -20 }, { 3, false, 0 }, { -3, false, 0 } };
    for (const auto& c : cases) {
        // Starts at a value outside the nice range, so a valid level that failed to write its
        // result would be noticed. For invalid levels just the return value is checked.
        int nice = 99;
        EXPECT_EQ(System::Process::niceValueOf(c.priority, nice), c.valid) << c.priority;
        if (c.valid) {
            EXPECT_EQ(nice, c.nice) << c.priority;
        }
    }
}

TEST(SingletonHolder, CountsUsesAndReleasesInReverse)
{
    struct Service {
        explicit Service(int v)
            : value(v)
        {
        }
        int value;
    };
    using Holder = System::Singleton<Service>;
    EXPECT_EQ(Holder::findInstance(), nullptr);
    {
        Holder::Hold first(1);
        {
            Holder::Hold second(2); // adds a use, keeps the first instance
            EXPECT_EQ(Holder::getInstance().value, 1);
            // Replaces the instance while two holds are open. Both holds must then reach the new
            // object, so they read 3 and not the 1 or 2 they were created with.
            Holder::recreateInstance(3);
            EXPECT_EQ(second->value, 3);
        }
        // The new instance kept both uses: the second hold's release leaves it to the first.
        ASSERT_NE(Holder::findInstance(), nullptr);
        EXPECT_EQ(first->value, 3);
    }
    // The first hold was the last use, so its release destroys the instance and a later creation
    // starts from nothing.
    EXPECT_EQ(Holder::findInstance(), nullptr);
    // No use is left over: one creation and one release end the next instance.
    Holder::createInstance(4);
    Holder::releaseInstance();
    EXPECT_EQ(Holder::findInstance(), nullptr);
}
