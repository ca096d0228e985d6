// Module trust and installation: the trust file, the questions asked, the queue of
// dropped files, and packages that install or are refused without writing outside
// their folders.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <tuple>
#include <vector>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/FileNameProbe.h"
#include "foundation/StringHelper.h"
#include "plugin/ModulePackage.h"
#include "plugin/ModulePackageStaging.h"
#include "plugin/ModuleService.h"
#include "plugin/PackageLeftovers.h"
#include "support/TempFolder.h"

using Plugin::ModuleService;
namespace fs = std::filesystem;

namespace {

// Answers from a list; records every question.
class ScriptedDialogs : public ModuleService::Dialogs {
public:
    // Used once answers is empty. True by default, so a test that sets neither member agrees to
    // whatever it is asked.
    bool answer = true;
    std::vector<bool> answers; // consumed first, then `answer`
    // One line per question in the order asked: "use:" or "install:" followed by the module's key,
    // or the bare word "package". Tests compare the whole list, so an extra question fails them as
    // much as a lost one.
    std::vector<std::wstring> asked;
    std::vector<std::string> errors;
    // Overwritten by each package question. It stays empty while no such question is asked, which
    // is how the refusal tests tell that a package was turned away first.
    std::vector<std::wstring> packageEntries;

    // Takes the answers from the front: with { false, true, true } the first question is refused,
    // the next two are accepted, and a fourth would get `answer`.
    bool next()
    {
        if (answers.empty())
            return answer;
        const bool a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    bool confirmUse(const std::wstring& key) override
    {
        asked.push_back(L"use:" + key);
        return next();
    }
    bool confirmInstall(const std::wstring& key) override
    {
        asked.push_back(L"install:" + key);
        return next();
    }
    bool confirmPackage(const std::vector<std::wstring>& entries) override
    {
        packageEntries = entries;
        asked.push_back(L"package");
        return next();
    }
    void showError(const std::string& text) override { errors.push_back(text); }
};

// One entry to be written by writeZip. With link set, data is not file content but the path the
// link points at.
struct ZipEntry {
    std::string name;
    std::string data;
    bool link = false;
};

// Entries are stored uncompressed, so that a test can find and damage their bytes.
void writeZip(const std::string& path, const std::vector<ZipEntry>& entries)
{
    // The ASSERT macros leave only this function, not the test that called it, so after a failure
    // here the test runs on with a missing or incomplete archive.
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_TRUE(archive);
    for (const ZipEntry& entry : entries) {
        // The final 0 leaves the bytes in the caller's hands. libzip reads them only in zip_close,
        // so entries must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name;
        zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_STORE, 0);
        // A zip entry keeps its Unix mode in the upper 16 bits of the external attributes, hence
        // the shift. The file type bits S_IFLNK are what make the entry a link.
        if (entry.link)
            zip_file_set_external_attributes(archive, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, (S_IFLNK | 0777u) << 16);
    }
    // Nothing is on disk before this call; a failure to read a source or to write the archive
    // shows up here.
    ASSERT_EQ(zip_close(archive), 0);
}

// Changes one byte of the stored data that begins with marker; the entry's checksum
// then no longer matches.
void damageEntry(const std::string& path, const std::string& marker)
{
    // Works on the raw archive file, which is possible only because writeZip stores the data
    // uncompressed.
    std::string bytes = TestSupport::readFile(path);
    const size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(bytes.find(marker, at + 1), std::string::npos) << "the marker must be unique";
    // Flips a single bit, so "DAMAGED-ENTRY" becomes "dAMAGED-ENTRY". The length stays the same,
    // and with it the offsets and sizes in the archive, so it still opens and only reading this
    // entry fails.
    bytes[at] ^= 0x20;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Everything below a folder, links listed and not followed: a file's mode and bytes,
// a folder's mode, a link's target.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    // The map sorts by path, so two snapshots compare equal whatever order the directory iterator
    // delivers. A folder that does not exist gives the same empty map as an empty one.
    std::map<std::string, std::string> items;
    if (!fs::exists(fs::symlink_status(folder)))
        return items;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // The state of the link itself. A plain status call would follow it, and a link replaced
        // by a copy of its target would then look unchanged.
        const fs::file_status status = entry.symlink_status();
        // The permission bits as a decimal number, so mode 0644 reads "420 ". With them in the
        // value, a changed mode counts as a difference even if the bytes are the same.
        const std::string mode = std::to_string(int(status.permissions() & fs::perms::all)) + " ";
        if (fs::is_symlink(status))
            items[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (fs::is_directory(status))
            items[name] = mode + "folder";
        else
            items[name] = mode + TestSupport::readFile(entry.path().string());
    }
    return items;
}

std::string expanded(const wchar_t* variable)
{
    // expandVariable changes the string in place, so it needs a copy of its own.
    std::wstring path = variable;
    System::FileName::expandVariable(path);
    return System::toNarrow(path);
}

// Every file below a folder, as paths relative to it.
std::vector<std::string> filesBelow(const std::string& folder)
{
    // Folders are left out, so an empty result says that no file is there, not that no folder
    // remains. Use snapshot where leftover folders matter.
    std::vector<std::string> files;
    if (!fs::exists(folder))
        return files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (!entry.is_directory())
            files.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no fixed order; sorting lets tests compare with a written-out list.
    std::sort(files.begin(), files.end());
    return files;
}

// Gives each test empty module folders, a trust file path and scripted dialogs. Tests mostly hold
// the service in an inner block, because its destructor carries out the queued installations and
// may still report errors. The dialogs are shared with the service, so what was recorded can be
// read after it is gone.
class ModuleServiceTest : public testing::Test {
protected:
    ModuleServiceTest()
    {
        System::FileNameProbe::resetVariableList();
        // Each test starts with empty plug-in and script folders.
        fs::remove_all(expanded(L"%Plugin%"));
        fs::remove_all(expanded(L"%Script%"));
        // Only the path is set here. A test that wants entries in the trust file writes them
        // before it calls makeService.
        trustFile = System::toWide(folder.file("module.ini"));
        dialogs = std::make_shared<ScriptedDialogs>();
        // Packages are copied into private folders below TMPDIR: keep them in view.
        setenv("TMPDIR", temp.path().c_str(), 1);
    }
    // This body runs before the members are destroyed, so TMPDIR stops naming temp's folder while
    // that object still exists.
    ~ModuleServiceTest() override { unsetenv("TMPDIR"); }

    // The hooks take a copy of the dialogs pointer as it is now, so a test that wants fresh
    // dialogs must replace the member before this call. The quit hook only counts; it does not end
    // anything.
    std::unique_ptr<ModuleService> makeService(Plugin::PackageLimits limits = {})
    {
        return std::make_unique<ModuleService>(
            ModuleService::Hooks { dialogs, [this] { ++quits; } }, trustFile, limits);
    }

    // Whether the service lets each of these input modules of the plug-in folder load, in order.
    static std::vector<bool> trustOfInputs(ModuleService& service, std::initializer_list<const wchar_t*> names)
    {
        // Not a mere query: a module the trust file does not vouch for is asked about, which uses
        // up a scripted answer and adds to asked.
        std::vector<bool> trusted;
        for (const wchar_t* name : names)
            trusted.push_back(service.checkTrust(name, L"", 1, false));
        return trusted;
    }

    TestSupport::TempFolder folder;
    TestSupport::TempFolder temp;
    TestSupport::TempFolder drop;
    TestSupport::TempFolder outside; // what links in the plug-in folder point at
    std::wstring trustFile;
    std::shared_ptr<ScriptedDialogs> dialogs;
    // How often the service has asked the program to quit. An accepted drop asks once, however
    // many files it holds; a drop refused as a whole does not ask.
    int quits = 0;
};

} // namespace

// Covers the three states of a module: listed with 1 it loads without a question, listed with 0 or
// not listed it is asked about. Only then is the list saved and compared byte for byte.
TEST_F(ModuleServiceTest, TrustFileDecidesWhichModulesAreAskedAbout)
{
    folder.write("module.ini", "[trusted.vti2]\r\ntrust=1\r\n[doubtful.vti2]\r\ntrust=0\r\n[gone.vtf2]\r\ntrust=1\r\n");
    {
        auto service = makeService();
        dialogs->answer = false;
        EXPECT_EQ(trustOfInputs(*service, { L"trusted.vti2", L"doubtful.vti2" }), (std::vector<bool> { true, false }));
        dialogs->answer = true;
        // The subfolder becomes part of the key, joined with a backslash, so the question and the
        // saved section both read effects\new.anm2.
        EXPECT_TRUE(service->checkTrust(L"new.anm2", L"effects", 2, false));
        EXPECT_EQ(dialogs->asked, (std::vector<std::wstring> { L"use:doubtful.vti2", L"use:effects\\new.anm2" }));
        // A package is something to install, not a module to load, so asking for its trust throws
        // instead of opening a question.
        EXPECT_THROW(service->checkTrust(L"a.vt2pak", L"", 3, false), System::Exception);
        service->saveTrustFile();
    }
    // gone.vtf2 was not seen in this run, doubtful was refused and keeps its 0.
    EXPECT_EQ(TestSupport::readFile(folder.file("module.ini")),
        "[doubtful.vti2]\r\ntrust=0\r\n[trusted.vti2]\r\ntrust=1\r\n[effects\\new.anm2]\r\ntrust=1\r\n");
}

TEST_F(ModuleServiceTest, BrokenTrustFileKeepsTheEntriesReadBeforeTheFault)
{
    // The section of b.vti2 lacks its trust line, and reading ends there. The entry for a.vti2
    // still counts, while c.vti2 is asked about although the file says trust=1 for it.
    folder.write("module.ini", "[a.vti2]\r\ntrust=1\r\n[b.vti2]\r\nother=1\r\n[c.vti2]\r\ntrust=1\r\n");
    auto service = makeService();
    dialogs->answer = false;
    EXPECT_EQ(trustOfInputs(*service, { L"a.vti2", L"b.vti2", L"c.vti2" }), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(dialogs->asked, (std::vector<std::wstring> { L"use:b.vti2", L"use:c.vti2" }));
}

TEST_F(ModuleServiceTest, UnchangedTrustListIsNotRewritten)
{
    // The last line is the tracer: a save writes sections and their trust lines, so the remark
    // survives only if the file is left alone.
    folder.write("module.ini", "[a.vti2]\r\ntrust=1\r\n; kept as written\r\n");
    auto service = makeService();
    service->checkTrust(L"a.vti2", L"", 1, false);
    service->saveTrustFile();
    EXPECT_EQ(TestSupport::readFile(folder.file("module.ini")), "[a.vti2]\r\ntrust=1\r\n; kept as written\r\n");
}

TEST_F(ModuleServiceTest, InstallFileTypes)
{
    // The extension is compared without regard to case, as a.VTI2 shows.
    EXPECT_TRUE(ModuleService::isInstallFile({ L"/d/a.VTI2", L"/d/b.anm2", L"/d/c.vt2pak" }));
    // An empty list passes, since no file in it has a foreign type; a caller that needs at least
    // one file has to check that itself.
    EXPECT_TRUE(ModuleService::isInstallFile({}));
    // One foreign file is enough to turn down the whole list.
    EXPECT_FALSE(ModuleService::isInstallFile({ L"/d/a.vti2", L"/d/readme.txt" }));
    EXPECT_EQ(ModuleService::getInstallFileType(L"x.tra2"), ModuleService::typeScript);
    EXPECT_THROW(ModuleService::getInstallFileType(L"x.dll"), System::Exception);
    // A package spreads over both folders and so has no single destination path to return.
    EXPECT_THROW(ModuleService::getInstallPluginScriptPath(ModuleService::typePackage, L""), System::Exception);
}

TEST_F(ModuleServiceTest, DroppedFilesInstallAfterConfirmationAtShutDown)
{
    const std::string pluginDir = expanded(L"%Plugin%");
    const std::string scriptDir = expanded(L"%Script%");
    fs::create_directories(scriptDir + "/tools");
    TestSupport::TempFolder sink;
    // A script of the same name already sits in a subfolder. The dropped move.anm2 has to replace
    // that one, so its key is tools\move.anm2 and not plain move.anm2.
    std::ofstream(scriptDir + "/tools/move.anm2") << "old";
    const std::wstring refused = System::toWide(drop.write("first.vti2", "refused"));
    const std::wstring plugin = System::toWide(drop.write("second.vtf2", "plugin"));
    const std::wstring script = System::toWide(drop.write("move.anm2", "new"));
    {
        auto service = makeService();
        // One answer per dropped file, in the order of the list: first.vti2 is refused, the other
        // two are accepted.
        dialogs->answers = { false, true, true };
        service->requestInstall({ refused, plugin, script });
        EXPECT_EQ(dialogs->asked,
            (std::vector<std::wstring> { L"install:first.vti2", L"install:second.vtf2", L"install:tools\\move.anm2" }));
        EXPECT_EQ(quits, 1);
        EXPECT_FALSE(fs::exists(pluginDir + "/second.vtf2")); // copied only at shut-down
    }
    // The service was destroyed at the end of the block above, which is what copied the accepted
    // files.
    EXPECT_FALSE(fs::exists(pluginDir + "/first.vti2"));
    EXPECT_EQ(TestSupport::readFile(pluginDir + "/second.vtf2"), "plugin");
    EXPECT_EQ(TestSupport::readFile(scriptDir + "/tools/move.anm2"), "new");
    // No test line calls saveTrustFile, so the entry also shows that shut-down saves the list and
    // that an installed module is trusted without a further question.
    EXPECT_NE(
        TestSupport::readFile(folder.file("module.ini")).find("[tools\\move.anm2]\r\ntrust=1\r\n"), std::string::npos);
}

TEST_F(ModuleServiceTest, UnwritableFolderHalfWayTakesBackWhatWasMoved)
{
    // File permissions do not hold back the superuser, so the locked folder below would accept the
    // file and nothing would fail.
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into any folder";
    const std::string pluginDir = expanded(L"%Plugin%");
    const std::string scriptDir = expanded(L"%Script%");
    fs::create_directories(pluginDir);
    fs::create_directories(scriptDir + "/locked");
    std::ofstream(pluginDir + "/old.vti2") << "old";
    // Readable and searchable but not writable: snapshot can still list the folder, while creating
    // a file in it fails.
    fs::permissions(scriptDir + "/locked", fs::perms::owner_read | fs::perms::owner_exec);
    const auto before = std::make_pair(snapshot(pluginDir), snapshot(scriptDir));
    const std::string package = drop.file("p.vt2pak");
    // The order matters: one file is replaced and one added before the entry for the locked
    // folder, so there is something to take back when that one fails.
    writeZip(package, { { "Plugin/old.vti2", "new" }, { "Plugin/new.vti2", "new" }, { "Script/locked/x.anm2", "x" } });
    {
        auto service = makeService();
        service->requestInstall({ System::toWide(package) });
    }
    const auto after = std::make_pair(snapshot(pluginDir), snapshot(scriptDir));
    // Done before the first ASSERT, which may leave the test: files in a folder without write
    // permission could not be cleared away by the next test's constructor.
    fs::permissions(scriptDir + "/locked", fs::perms::owner_all);
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_NE(dialogs->errors[0].find("package install failed"), std::string::npos) << dialogs->errors[0];
    EXPECT_EQ(after, before);
}

TEST_F(ModuleServiceTest, DroppedFileIsNotCopiedThroughALinkOfItsName)
{
    const std::string pluginDir = expanded(L"%Plugin%");
    fs::create_directories(pluginDir);
    std::ofstream(outside.file("target.vti2")) << "outside";
    // The link carries the dropped file's name. Opening that path for writing would overwrite
    // target.vti2 outside the plug-in folder.
    fs::create_symlink(outside.file("target.vti2"), pluginDir + "/linked.vti2");
    {
        auto service = makeService();
        service->requestInstall({ System::toWide(drop.write("linked.vti2", "new")) });
        // The drop is accepted and queued; the link is noticed only when the file is about to be
        // copied at shut-down.
        EXPECT_EQ(quits, 1);
    }
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_NE(dialogs->errors[0].find("install destination is a link"), std::string::npos);
    EXPECT_EQ(TestSupport::readFile(outside.file("target.vti2")), "outside");
    EXPECT_TRUE(fs::is_symlink(pluginDir + "/linked.vti2"));
}

TEST_F(ModuleServiceTest, AllRefusedDropChangesNothing)
{
    dialogs->answer = false;
    {
        auto service = makeService();
        service->requestInstall({ System::toWide(drop.write("a.vti2", "x")) });
        // With every file refused there is nothing to do at shut-down, so the program is not asked
        // to quit.
        EXPECT_EQ(quits, 0);
    }
    EXPECT_FALSE(fs::exists(expanded(L"%Plugin%") + "/a.vti2")) << "nothing waited for the shut-down";
}

TEST_F(ModuleServiceTest, ValidPackageIsExtractedIntoThePluginAndScriptFolders)
{
    const std::string pluginDir = expanded(L"%Plugin%");
    fs::create_directories(pluginDir + "/sub");
    std::ofstream(pluginDir + "/reader.vti2") << "old";
    std::ofstream(pluginDir + "/sub/kept.vti2") << "kept";
    const std::string package = drop.file("bundle.vt2pak");
    // One entry replaces an existing file, the other needs the folder fx, which does not exist
    // yet.
    writeZip(package, { { "Plugin/reader.vti2", "binary" }, { "Script/fx/glow.anm2", "script" } });
    {
        auto service = makeService();
        service->requestInstall({ System::toWide(package) });
        EXPECT_EQ(
            dialogs->packageEntries, (std::vector<std::wstring> { L"Plugin/reader.vti2", L"Script/fx/glow.anm2" }));
        EXPECT_EQ(quits, 1);
    }
    // The whole folders: replaced and new files, and nothing left of the staging.
    const auto plugins = snapshot(pluginDir);
    // snapshot counts folders too: reader.vti2, sub and sub/kept.vti2 make three. A forgotten
    // staging folder would raise the number.
    EXPECT_EQ(plugins.size(), 3u);
    EXPECT_EQ(TestSupport::readFile(pluginDir + "/reader.vti2"), "binary");
    EXPECT_EQ(TestSupport::readFile(pluginDir + "/sub/kept.vti2"), "kept");
    const auto scripts = snapshot(expanded(L"%Script%"));
    // The folder fx and the file in it.
    EXPECT_EQ(scripts.size(), 2u);
    EXPECT_EQ(TestSupport::readFile(expanded(L"%Script%") + "/fx/glow.anm2"), "script");
    EXPECT_TRUE(dialogs->errors.empty());
    EXPECT_TRUE(filesBelow(temp.path()).empty()) << "the temporary copies are gone";
}

TEST_F(ModuleServiceTest, HostilePackagesLeaveTheFoldersExactlyAsTheyWere)
{
    // The two moments a package can fail. At the drop it is refused before any question and the
    // program is not asked to quit; at shut-down it has been accepted, and the error comes from
    // the service's destructor.
    enum When { atDrop, atShutDown };
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        Plugin::PackageLimits limits;
        When when;
        const char* message;
        const char* damaged = nullptr; // marker of the entry whose bytes are changed
    };
    const Plugin::PackageLimits normal;
    Plugin::PackageLimits threeEntries, sevenBytes, fourByteEntries, fullDisk;
    // Each of these limits is missed by a small margin, and by one rule only: three entries
    // allowed against four.
    threeEntries.maxEntries = 3;
    sevenBytes.maxTotalSize = 7; // the four files hold 8
    // The first file holds five bytes, one more than allowed; the others hold one each.
    fourByteEntries.maxEntrySize = 4;
    // Demands 2^62 bytes of spare room, which no real disk has, so the refusal does not depend on
    // the machine running the test.
    fullDisk.spareSpace = uint64_t(1) << 62;
    const std::vector<ZipEntry> fourFiles = { { "Plugin/a.vti2", "12345" }, { "Plugin/b.vti2", "1" },
        { "Script/c.anm2", "1" }, { "Script/d.anm2", "1" } };
    // The shut-down cases put good entries before the bad one, so a partial installation would
    // show as a new or changed file in the snapshots.
    const Case cases[] = {
        { "too many files", fourFiles, threeEntries, atDrop, "package has too many files" },
        { "too large in total", fourFiles, sevenBytes, atDrop, "package too large" },
        { "one entry too large", fourFiles, fourByteEntries, atDrop, "package entry too large" },
        { "no room on the disk", fourFiles, fullDisk, atDrop, "not enough free disk space" },
        { "damaged entry after good ones",
            { { "Plugin/old.vti2", "new" }, { "Script/new/x.anm2", "x" }, { "Plugin/bad.vti2", "DAMAGED-ENTRY" } },
            normal, atShutDown, "CRC", "DAMAGED-ENTRY" },
        { "link at an entry's name", { { "Plugin/new.vti2", "new" }, { "Plugin/linked.vti2", "evil" } }, normal,
            atShutDown, "package install destination is a link" },
        { "folder link leading out", { { "Plugin/new.vti2", "new" }, { "Plugin/outlink/x.vti2", "evil" } }, normal,
            atShutDown, "package install destination is a link" },
        { "folder at an entry's name", { { "Plugin/new.vti2", "new" }, { "Plugin/sub", "x" } }, normal, atShutDown,
            "package install destination is not a file" },
        { "file where a folder must go", { { "Plugin/new.vti2", "new" }, { "Plugin/old.vti2/x.vti2", "x" } }, normal,
            atShutDown, "package install folder is not a folder" },
        // Passes every check and fails only while the files are moved into place.
        { "file and folder of one name",
            { { "Plugin/old.vti2", "new" }, { "Script/new/x.anm2", "x" }, { "Plugin/a.vti2", "a" },
                { "Plugin/a.vti2/b.vti2", "b" } },
            normal, atShutDown, "package install failed" },
    };
    const std::string pluginDir = expanded(L"%Plugin%");
    const std::string scriptDir = expanded(L"%Script%");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both folders are built anew for each case, so one that leaves something behind cannot
        // spoil the next. remove_all deletes the links themselves and does not touch what they
        // point at.
        fs::remove_all(pluginDir);
        fs::remove_all(scriptDir);
        fs::create_directories(pluginDir + "/sub");
        fs::create_directories(scriptDir + "/tools");
        std::ofstream(pluginDir + "/old.vti2") << "old";
        std::ofstream(pluginDir + "/sub/kept.vti2") << "kept";
        std::ofstream(scriptDir + "/tools/move.anm2") << "script";
        std::ofstream(outside.file("target.vti2")) << "outside";
        fs::create_symlink(outside.file("target.vti2"), pluginDir + "/linked.vti2");
        fs::create_symlink(outside.path(), pluginDir + "/outlink");
        // The outside folder belongs to the comparison because linked.vti2 and outlink both lead
        // there.
        const auto before = std::make_tuple(snapshot(pluginDir), snapshot(scriptDir), snapshot(outside.path()));

        const std::string package = drop.file("hostile.vt2pak");
        writeZip(package, c.entries);
        if (c.damaged)
            damageEntry(package, c.damaged);
        // Replaced before makeService, which hands the pointer to the service; fresh dialogs and a
        // zero count keep the cases apart.
        dialogs = std::make_shared<ScriptedDialogs>();
        quits = 0;
        {
            auto service = makeService(c.limits);
            service->requestInstall({ System::toWide(package) });
            EXPECT_EQ(dialogs->asked.empty(), c.when == atDrop) << "refused before the question, or asked";
            EXPECT_EQ(quits, c.when == atDrop ? 0 : 1);
            // For the shut-down cases the count is still zero inside the block and becomes one
            // when the service is destroyed, which the check after the block picks up.
            EXPECT_EQ(dialogs->errors.size(), c.when == atDrop ? 1u : 0u);
        }
        ASSERT_EQ(dialogs->errors.size(), 1u);
        EXPECT_NE(dialogs->errors[0].find(c.message), std::string::npos) << dialogs->errors[0];
        EXPECT_EQ(std::make_tuple(snapshot(pluginDir), snapshot(scriptDir), snapshot(outside.path())), before);
        EXPECT_TRUE(filesBelow(temp.path()).empty());
    }
}

TEST_F(ModuleServiceTest, UnsafeOrInvalidPackagesAreRefusedWithTheirReasonAndWriteNothing)
{
    struct Case {
        const char* name;
        std::vector<ZipEntry> entries;
        const char* reason; // in the one box the drop shows
    };
    // Where a case gives the entry's name, a line break and the reason, the message must show them
    // together in that form, so the user learns which entry was at fault. The good entry before a
    // bad one must not be installed either.
    const Case cases[] = {
        { "parent", { { "Plugin/ok.vti2", "a" }, { "Plugin/../../escape.vti2", "b" } },
            "Plugin/../../escape.vti2\na name that leads out of its folder" },
        { "parent-script", { { "Script/../Plugin/x.vti2", "b" } }, "a name that leads out of its folder" },
        { "absolute", { { "/tmp/vetrel2-absolute.vti2", "b" } }, "/tmp/vetrel2-absolute.vti2\nan absolute path" },
        { "top-level", { { "Plugin/ok.vti2", "a" }, { "readme.txt", "b" } },
            "readme.txt\noutside the Plugin and Script folders" },
        { "double-slash", { { "Plugin//x.vti2", "b" } }, "an empty name (//)" },
        { "empty", {}, "the package holds no files" },
        { "backslash", { { "Plugin/..\\..\\x.vti2", "b" } }, "a backslash in a name" },
        { "link", { { "Plugin/evil.vti2", "/etc/passwd", true } }, "Plugin/evil.vti2\na link" },
        { "not-a-zip", {}, "not a zip archive" },
    };
    const std::string pluginDir = expanded(L"%Plugin%");
    const std::string scriptDir = expanded(L"%Script%");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string package = drop.file(std::string(c.name) + ".vt2pak");
        // These two are written by hand: writeZip cannot produce a file that is no archive, and
        // libzip leaves no file behind when it closes an archive without entries.
        if (std::string(c.name) == "not-a-zip")
            drop.write(std::string(c.name) + ".vt2pak", "this is not a zip archive");
        else if (std::string(c.name) == "empty") // an archive of nothing: its end record alone
            drop.write(std::string(c.name) + ".vt2pak", std::string("PK\x05\x06", 4) + std::string(18, '\0'));
        else
            writeZip(package, c.entries);
        // Opens the package once directly, where a refusal shows as an empty package, and then
        // through the service, where it shows as one message.
        EXPECT_TRUE(ModuleService::Package(System::toWide(package)).empty());
        auto service = makeService();
        service->requestInstall({ System::toWide(package) });
        EXPECT_EQ(quits, 0);
        EXPECT_TRUE(dialogs->packageEntries.empty()) << "refused without a question";
        ASSERT_EQ(dialogs->errors.size(), 1u);
        EXPECT_NE(dialogs->errors[0].find("invalid package file"), std::string::npos) << dialogs->errors[0];
        EXPECT_NE(dialogs->errors[0].find(c.reason), std::string::npos) << dialogs->errors[0];
        // All the cases share one dialogs object, so the next one must start from zero messages.
        dialogs->errors.clear();
    }
    EXPECT_TRUE(filesBelow(pluginDir).empty());
    EXPECT_TRUE(filesBelow(scriptDir).empty());
    EXPECT_FALSE(fs::exists("/tmp/vetrel2-absolute.vti2"));
    EXPECT_TRUE(filesBelow(temp.path()).empty());
    // Nothing landed beside the data folders either.
    EXPECT_FALSE(fs::exists(fs::path(pluginDir).parent_path().parent_path() / "escape.vti2"));
}

TEST_F(ModuleServiceTest, PackageCopyLivesInAPrivateFolder)
{
    const std::string package = drop.file("p.vt2pak");
    writeZip(package, { { "Plugin/a.vti2", "a" } });
    {
        ModuleService::Package opened(System::toWide(package));
        ASSERT_FALSE(opened.empty());
        std::vector<fs::path> folders;
        // TMPDIR points at temp, so whatever the package creates for itself appears here and
        // nowhere the test cannot see.
        for (const auto& entry : fs::directory_iterator(temp.path()))
            folders.push_back(entry.path());
        ASSERT_EQ(folders.size(), 1u);
        // A search from the end limited to position 0 is a test for the beginning of the name. The
        // next check asks for something after the prefix, the part that tells two copies apart.
        EXPECT_EQ(folders[0].filename().string().rfind("vt2pak_", 0), 0u);
        EXPECT_NE(folders[0].filename().string(), "vt2pak_");
        // Read, write and search for the owner and nothing for anyone else, mode 0700.
        EXPECT_EQ(fs::status(folders[0]).permissions() & fs::perms::all, fs::perms::owner_all);
    }
    // The package removes its folder when it is destroyed at the end of the block.
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST_F(ModuleServiceTest, PackageBrokenAtShutDownIsReported)
{
    const std::string package = drop.file("late.vt2pak");
    writeZip(package, { { "Plugin/a.vti2", "a" } });
    auto service = makeService();
    service->requestInstall({ System::toWide(package) });
    // The package was good when it was accepted. Changing the dropped file now shows that it is
    // read again at shut-down and that a failure there is reported, not passed over.
    drop.write("late.vt2pak", "replaced by something else");
    // Destroys the service here, so that the queued installation runs before the checks.
    service.reset();
    ASSERT_EQ(dialogs->errors.size(), 1u);
    EXPECT_NE(dialogs->errors[0].find("package install failed"), std::string::npos);
    EXPECT_FALSE(fs::exists(expanded(L"%Plugin%") + "/a.vti2"));
}

TEST(ModulePackage, EntryPathRules)
{
    struct Case {
        const wchar_t* path;
        bool valid;
    };
    // A path must begin with exactly Plugin or Script, in that spelling, and name something below
    // it. Empty parts, "." and ".." are refused wherever they stand: Plugin/sub/../a.vti2 is
    // invalid even though it would end up inside Plugin.
    const Case cases[] = {
        { L"Plugin/a.vti2", true },
        { L"Script/sub/a.anm2", true },
        { L"plugin/a.vti2", false },
        { L"Plugin/", false },
        { L"Plugin//a.vti2", false },
        { L"Plugin/./a.vti2", false },
        { L"Plugin/sub/../a.vti2", false },
        { L"Script/a\\b.anm2", false },
        { L"Other/a.vti2", false },
        { L"/Plugin/a.vti2", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ModuleService::Package::isValidEntryPath(c.path), c.valid) << System::toNarrow(c.path);
}

// An installation killed half-way leaves its private copy of the package and its staging
// folders; the next start's clean-up removes those and only those, and puts back a file
// the installation had moved aside.
TEST_F(ModuleServiceTest, WhatAKilledInstallationLeftIsRemovedAtTheNextStart)
{
    const std::string pluginDir = expanded(L"%Plugin%");
    const std::string scriptDir = expanded(L"%Script%");
    fs::create_directories(pluginDir);
    fs::create_directories(scriptDir);
    std::ofstream(pluginDir + "/reader.vti2") << "old";
    std::ofstream(scriptDir + "/kept.anm2") << "kept";
    const std::string package = drop.file("big.vt2pak");
    writeZip(package, { { "Plugin/reader.vti2", "new" }, { "Script/fx.anm2", "script" } });
    // Killed while it installs: the copy made, the entries staged, and the first file it
    // replaces moved aside, as the move into place does.
    const pid_t child = ::fork();
    if (child == 0) {
        // The child ends by SIGKILL, so no destructor runs and everything these objects would
        // clean away stays on disk, as after a real crash.
        ModuleService::Package opened(System::toWide(package));
        Plugin::ModulePackageStaging staging("killed");
        // add returns the path at which the new content is to be written, in a staging folder; the
        // file in the plug-in folder is untouched until the move.
        const std::string staged = staging.add(pluginDir, "reader.vti2");
        std::ofstream(staged) << "new";
        std::ofstream(staging.add(scriptDir, "fx.anm2")) << "script";
        const std::string aside = fs::path(staged).parent_path().string() + "/old-0";
        // The note of where the file came from is written before the rename, so there is no moment
        // at which the file is gone from its place without a record of the way back.
        std::ofstream(aside + ".from") << pluginDir + "/reader.vti2";
        fs::rename(pluginDir + "/reader.vti2", aside);
        ::kill(::getpid(), SIGKILL);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // An early end of the child, by an exception or a normal exit, would have run clean-up or left
    // less behind; only a death by signal makes the checks below meaningful.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_FALSE(fs::exists(pluginDir + "/reader.vti2"));
    ASSERT_EQ(filesBelow(temp.path()).size(), 2u) << "the copy and its marker";

    // Look-alikes that this program did not make, or that a running one still uses.
    const std::string userTemp = temp.file("vt2pak_notes");
    fs::create_directories(userTemp);
    std::ofstream(userTemp + "/package.zip") << "the user's";
    // The same for a staging folder: the right prefix inside the plug-in folder, and no marker.
    const std::string userHidden = pluginDir + "/.vt2pak-mine01";
    fs::create_directories(userHidden);
    std::ofstream(userHidden + "/0") << "the user's";
    const std::string running = scriptDir + "/.vt2pak-live01";
    fs::create_directories(running);
    std::ofstream(running + "/0") << "being installed";
    // Marked by this process, which is still alive. The killed child's copy has a marker too, so
    // it is the living owner, not the marker file, that must protect a folder.
    ASSERT_TRUE(Plugin::PackageLeftovers::mark(running));

    // Three folders go: the private copy below TMPDIR and one staging folder each in the plug-in
    // and script folders. The two without a marker and the running one are not counted.
    EXPECT_EQ(Plugin::PackageLeftovers::removeStale(temp.path(), { pluginDir, scriptDir }), 3);
    EXPECT_EQ(filesBelow(temp.path()), std::vector<std::string> { "vt2pak_notes/package.zip" });
    EXPECT_EQ(filesBelow(pluginDir), (std::vector<std::string> { ".vt2pak-mine01/0", "reader.vti2" }));
    EXPECT_EQ(TestSupport::readFile(pluginDir + "/reader.vti2"), "old") << "the moved file is back";
    EXPECT_EQ(filesBelow(scriptDir),
        (std::vector<std::string> { std::string(".vt2pak-live01/0"),
            std::string(".vt2pak-live01/") + Plugin::PackageLeftovers::markerName, "kept.anm2" }));
    // Nothing more the next time.
    EXPECT_EQ(Plugin::PackageLeftovers::removeStale(temp.path(), { pluginDir, scriptDir }), 0);
}
