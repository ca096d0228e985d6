// Module trust list, install confirmation and the installation at shut-down.
#include "plugin/ModuleService.h"

#include <algorithm>
#include <cwctype>

#include "foundation/Exception.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/IniFile.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/FileSystem.h"
#include "plugin/ModulePackage.h"

namespace Plugin {
namespace {

// Only '/' separates folders here. A path without one comes back whole, and one that ends in '/'
// gives an empty name, which typeOfExtension then reports as 0.
std::wstring fileNameOf(const std::wstring& path)
{
    const size_t slash = path.find_last_of(L'/');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// Maps a file name to its install type by the text after the last dot, in lower case: "A.VTI2"
// gives typePlugin and "x.old.anm2" gives typeScript. The result 0 means not installable;
// isInstallFile turns it into false and getInstallFileType into an exception.
int typeOfExtension(const std::wstring& name)
{
    const size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos)
        return 0;
    std::wstring extension = name.substr(dot + 1);
    for (wchar_t& c : extension)
        c = wchar_t(std::towlower(wint_t(c)));
    static const wchar_t* const plugins[] = { L"vti2", L"vto2", L"vtf2", L"vtx2" };
    static const wchar_t* const scripts[] = { L"mod2", L"anm2", L"obj2", L"cam2", L"scn2", L"tra2" };
    for (const wchar_t* e : plugins)
        if (extension == e)
            return ModuleService::typePlugin;
    for (const wchar_t* e : scripts)
        if (extension == e)
            return ModuleService::typeScript;
    return extension == L"vt2pak" ? ModuleService::typePackage : 0;
}

} // namespace

ModuleService::ModuleService(Hooks hooks, std::wstring trustFile, PackageLimits packageLimits)
    : hooks_(std::move(hooks))
    , packageLimits_(packageLimits)
    , trustFile_(std::move(trustFile))
{
    // Expanded once, before the first use, because loadTrustFile and saveTrustFile both open the
    // file by this member.
    System::FileName::expandVariable(trustFile_);
    loadTrustFile();
}

ModuleService::~ModuleService()
{
    // The hooks are members and still alive in the destructor's body, so a failing record can
    // still be shown through the dialogs.
    try {
        executeInstallPluginScriptFile();
    } catch (const std::exception&) {
        // Each record reports its own failure; nothing may leave a destructor.
    }
}

// Entries read here start as not seen. Only checkTrust marks them, and saveTrustFile leaves out
// those that stay unmarked.
void ModuleService::loadTrustFile()
{
    if (!System::File::exists(trustFile_))
        return;
    try {
        System::IniFile file;
        file.loadFile(trustFile_);
        // Sorted, so the rewritten file keeps a stable order.
        std::vector<std::string> sections;
        for (const auto& [section, keys] : file.sections())
            if (!section.empty()) // keys before the first section belong to no module
                sections.push_back(section);
        std::sort(sections.begin(), sections.end());
        for (const std::string& section : sections) {
            const int trust = file.getSection(section).getValue("trust").toInt();
            const std::wstring key = System::toWide(section);
            // emplace keeps an entry that is already there, and the key joins order_ only when it
            // was inserted. So each key stands once in order_, and a second load does not
            // overwrite an answer given in this run.
            if (entries_.emplace(key, Entry { trust, false, false }).second)
                order_.push_back(key);
        }
    } catch (const std::exception&) {
        // Logged; the modules not read yet are asked about again.
    }
}

// Call it after the modules in use have gone through checkTrust: an entry not seen by then counts
// as gone and is left out of the new file. It stays in entries_, though, so a module checked later
// is written again by the next save.
void ModuleService::saveTrustFile()
{
    bool needed = false;
    for (const auto& [key, entry] : entries_)
        if (!entry.seen || entry.changed)
            needed = true;
    if (!needed)
        return;
    try {
        System::IniFile::Save save(trustFile_);
        for (const std::wstring& key : order_) {
            // at() relies on every key of order_ having an entry, which loadTrustFile and
            // checkTrust ensure by adding to both containers.
            const Entry& entry = entries_.at(key);
            if (!entry.seen)
                continue; // the module is gone
            save.writeSection(System::toNarrow(key));
            save.writeValue("trust", std::to_string(entry.trust));
        }
        // The changed flags are cleared only after close() has returned. If anything throws before
        // that, they stay set and the next call tries to write again.
        save.close();
        for (auto& [key, entry] : entries_)
            entry.changed = false;
    } catch (const std::exception&) {
        // A trust file that cannot be written only means asking again next time.
    }
}

// For use, a known module with a nonzero trust value passes without a question; for an
// installation the user is asked even then. A module "a.anm2" in the subfolder "fx" has the key
// "fx\a.anm2". A refusal is not recorded, so the same question comes up at the next check.
bool ModuleService::checkTrust(const std::wstring& name, const std::wstring& subFolder, int kind, bool install)
{
    if (kind == typePackage)
        throw System::Exception("Plugin::ModuleService::checkTrust", "invalid trust file type");
    const std::wstring key = subFolder.empty() ? name : subFolder + L"\\" + name;
    if (!install) {
        if (auto found = entries_.find(key); found != entries_.end()) {
            // Marked before the trust value is looked at, so that an entry with trust 0 also
            // survives the next save, even when the user says no again.
            found->second.seen = true;
            if (found->second.trust != 0)
                return true;
        }
    }
    const bool accepted
        = hooks_.dialogs && (install ? hooks_.dialogs->confirmInstall(key) : hooks_.dialogs->confirmUse(key));
    if (!accepted)
        return false;
    // This lookup has to come before the assignment below: operator[] inserts a missing key, after
    // which a new module would look known and never get its place in order_.
    if (entries_.find(key) == entries_.end())
        order_.push_back(key);
    entries_[key] = Entry { 1, true, true };
    return true;
}

bool ModuleService::isInstallFile(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths)
        if (typeOfExtension(fileNameOf(path)) == 0)
            return false;
    return true;
}

// Throws for the same names that make isInstallFile return false, so a list that passed that test
// goes through requestInstall without this error.
int ModuleService::getInstallFileType(const std::wstring& name)
{
    const int type = typeOfExtension(name);
    if (type == 0)
        throw System::Exception("Plugin::ModuleService::getInstallFileType", "invalid install file type");
    return type;
}

// The subfolder counts for scripts only: "fx" gives "%Script%/fx/" before expansion, while a
// plug-in goes to the plug-in folder whatever subFolder says.
std::wstring ModuleService::getInstallPluginScriptPath(int type, const std::wstring& subFolder)
{
    std::wstring folder;
    if (type == typePlugin)
        folder = L"%Plugin%/";
    else if (type == typeScript)
        folder = subFolder.empty() ? L"%Script%/" : L"%Script%/" + subFolder + L"/";
    else
        throw System::Exception("Plugin::ModuleService::getInstallPluginScriptPath", "invalid install file type");
    System::FileName::expandVariable(folder);
    return folder;
}

// Nothing is installed here. Only the source path is queued, so the dropped file must still be
// there when executeInstallPluginScriptFile runs at shut-down. A path that is refused or declined
// is skipped and the others go on.
void ModuleService::requestInstall(const std::vector<std::wstring>& paths)
{
    for (const std::wstring& path : paths) {
        const std::wstring name = fileNameOf(path);
        const int type = getInstallFileType(name);
        if (type == typePackage) {
            // This object serves the check and the question only; its temporary copy goes away at
            // the end of this pass. executeInstallPackageFile opens the source again and checks it
            // anew.
            const Package package(path, packageLimits_);
            if (package.empty()) {
                // Said whatever the fault, or the drop would seem to have been ignored.
                if (!package.refusal().empty())
                    showError(package.refusal().c_str());
                continue;
            }
            // Tested before the question, so the user is not asked to confirm a package that the
            // disk cannot take.
            try {
                package.checkFreeSpace(L"%Plugin%", L"%Script%");
            } catch (const System::Exception& e) {
                showError(e.what());
                continue;
            }
            if (!hooks_.dialogs || !hooks_.dialogs->confirmPackage(package.entries()))
                continue;
            // For a package this folder only appears in the log; extract() is given the plug-in
            // and script folders itself.
            std::wstring destination = L"%AppData%/";
            System::FileName::expandVariable(destination);
            pending_.push_back({ path, destination, type });
        } else {
            std::wstring subFolder;
            if (type == typeScript) {
                // A script that already exists in a subfolder is replaced there instead of being
                // added a second time at the top. If "fx" holds "a.anm2", a dropped "a.anm2" goes
                // to "%Script%/fx/" and is confirmed under the key "fx\a.anm2". The first folder
                // with a match wins; without one subFolder stays empty and the script folder
                // itself is used.
                for (const auto& folder : System::File::findDirectories(L"%Script%/*")) {
                    std::wstring candidate = L"%Script%/" + folder.path + L"/" + name;
                    System::FileName::expandVariable(candidate);
                    if (System::File::exists(candidate)) {
                        subFolder = folder.path;
                        break;
                    }
                }
            }
            if (!checkTrust(name, subFolder, type, true))
                continue;
            pending_.push_back({ path, getInstallPluginScriptPath(type, subFolder) + name, type });
        }
        installPending_ = true;
    }
    if (!installPending_)
        return;
    // Saved before the quit is requested, so that the trust just given to the queued modules is on
    // disk for the next start.
    saveTrustFile();
    if (hooks_.quitForInstall)
        hooks_.quitForInstall();
}

void ModuleService::executeInstallPluginScriptFile()
{
    if (!installPending_)
        return;
    constexpr const char* place = "Plugin::ModuleService::executeInstallPluginScriptFile";
    for (const InstallRecord& record : pending_) {
        try {
            System::Log::info(place, L"install : %ls", record.destination.c_str());
            if (record.type == typePackage) {
                executeInstallPackageFile(record);
                continue;
            }
            // The destination folder may not exist yet, for instance before the first plug-in, and
            // the copy needs it.
            System::File::createDirectory(System::FileName::getDirectory(record.destination));
            // Copying onto a link would overwrite whatever file it points at.
            if (Platform::Os::pathKind(System::toNarrow(record.destination)) == Platform::Os::PathKind::link)
                throw System::Exception(place, "install destination is a link", L"%ls", record.destination.c_str());
            if (!Platform::Os::copyFile(System::toNarrow(record.source), System::toNarrow(record.destination), false))
                throw System::Exception::fromLastError("CopyFile", place);
        } catch (const std::exception& e) {
            showError(e.what());
        }
    }
    // Emptied together with the flag, so that a further call, such as the one from the destructor
    // after an explicit one, installs nothing twice.
    pending_.clear();
    installPending_ = false;
}

void ModuleService::executeInstallPackageFile(const InstallRecord& record)
{
    const Package package(record.source, packageLimits_);
    if (package.empty()) {
        // The limit it broke, if any, is the part of the refusal's text before its note.
        const std::string& refusal = package.refusal();
        // Keeps the text before the first blank line: "too large\n\nnote" becomes "too large".
        // Without a blank line find() returns npos and substr keeps the whole text; an empty
        // refusal gives an empty reason, and then only the source path is shown.
        const std::string reason = refusal.substr(0, refusal.find("\n\n"));
        throw System::Exception("Plugin::ModuleService::executeInstallPackageFile", "package install failed",
            reason.empty() ? L"%ls" : L"%ls\n%ls", record.source.c_str(), System::toWide(reason).c_str());
    }
    package.extract(L"%Plugin%", L"%Script%");
}

void ModuleService::showError(const char* text) const
{
    System::Log::error("Dialog::showException", "show exception dialog.\n%s", text);
    if (hooks_.dialogs)
        hooks_.dialogs->showError(text);
}

} // namespace Plugin
