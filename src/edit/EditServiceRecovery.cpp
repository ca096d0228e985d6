// Edit::EditService: start-up, exit, and the crash path that keeps the user's work.
#include "edit/EditService.h"
#include "edit/EditServiceDetail.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <sys/stat.h>

#include "edit/UndoService.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "platform/os/FileSystem.h"

namespace Edit {

using namespace ServiceDetail;

std::wstring EditService::recoverFile() const { return expanded(folders_.appData + L"/recover.vtp2"); }
std::wstring EditService::resumeFile() const { return expanded(folders_.appData + L"/resume.vtp2"); }
std::wstring EditService::restartFile() const { return expanded(folders_.appData + L"/restart.vtp2"); }
std::wstring EditService::recoverCopyFile(int pid) const { return recoverCopyPath(folders_.appData, pid); }

int EditService::recoverCopyOwner(const std::string& fileName)
{
    const std::string_view prefix = recoverCopyPrefix;
    const std::string_view suffix = recoverCopySuffix;
    const std::string_view name = fileName;
    if (name.size() <= prefix.size() + suffix.size() || !name.starts_with(prefix) || !name.ends_with(suffix))
        return 0;
    const std::string_view digits = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    if (digits.size() > 9 || digits[0] == '0')
        return 0; // never written with a leading zero; nine digits hold every process number
    int pid = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

std::map<int, std::wstring> EditService::parseCommandLine(const std::vector<std::wstring>& arguments)
{
    std::map<int, std::wstring> options;
    for (const auto& argument : arguments) {
        if (argument == L"-restart") {
            options[optionRestart] = L"";
            System::Log::info("Edit::EditService::parseCommandLine", "option : restart");
            continue;
        }
        if (argument.empty() || argument[0] == L'-')
            continue;
        if (System::FileName::getExtension(expanded(argument)) == L"vtp2") {
            options[optionProject] = argument;
            System::Log::info("Edit::EditService::parseCommandLine", L"project : %ls", argument.c_str());
        }
    }
    return options;
}

void EditService::applyHistorySettings()
{
    projectHistory.setMaximum(historyFileMax);
    backupHistory.setMaximum(autoBackupFileMax);
    try {
        backupHistory.startAutoBackupTimer(autoBackup != 0, autoBackupInterval, autoBackupFileMax);
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService::applyHistorySettings", "auto backup timer not started : %s", e.what());
    }
}

void EditService::removeStaleTemporaryFilesAtStart()
{
    std::vector<std::string> folders { folderOf(recoverFile()), System::toNarrow(expanded(folders_.backup)) };
    for (const auto& file : projectHistory.entries)
        folders.push_back(folderOf(expanded(file)));
    std::sort(folders.begin(), folders.end());
    folders.erase(std::unique(folders.begin(), folders.end()), folders.end());
    for (const auto& folder : folders)
        removeStaleTemporaryFiles(folder, "Edit::EditService::applicationBegin");
}

std::wstring EditService::keepInBackupFolder(const std::wstring& path, const wchar_t* prefix)
{
    // Named after the time the file was written, which is when the work in it was done.
    auto written = std::chrono::system_clock::now();
    struct stat info;
    if (::stat(System::toNarrow(std::wstring_view(path)).c_str(), &info) == 0)
        written = std::chrono::system_clock::from_time_t(info.st_mtim.tv_sec)
            + std::chrono::milliseconds(info.st_mtim.tv_nsec / 1000000);
    try {
        System::File::createDirectory(expanded(folders_.backup));
    } catch (const std::exception&) {
        // The move below reports the failure.
    }
    const std::string from = System::toNarrow(std::wstring_view(path));
    // A name already taken is never overwritten: the present time names the file then.
    for (const auto time : { written, std::chrono::system_clock::now() }) {
        const std::wstring kept = System::FileName::makeTimestampName(folders_.backup + L"/", prefix, L"vtp2", time);
        const std::string to = System::toNarrow(std::wstring_view(kept));
        if (Platform::Os::pathExists(to))
            continue;
        if (::rename(from.c_str(), to.c_str()) == 0
            || (Platform::Os::copyFile(from, to, true) && Platform::Os::deleteFile(from)))
            return kept;
        break;
    }
    return {};
}

void EditService::keepUnreadableFile(const std::wstring& path, const wchar_t* title)
{
    const std::wstring kept = keepInBackupFolder(path, title);
    if (!kept.empty())
        System::Log::warn(
            "Edit::EditService::applicationBegin", L"unreadable file %ls kept as %ls", path.c_str(), kept.c_str());
    else
        System::Log::error("Edit::EditService::applicationBegin", L"unreadable file %ls could not be moved to %ls",
            path.c_str(), folders_.backup.c_str());
}

void EditService::keepDeclinedRecovery(const std::wstring& path)
{
    // The work in it is in no other file: it joins the backups, where the backed-up
    // projects menu offers it, dated like them by when it was written.
    const std::wstring kept = keepInBackupFolder(path, L"AutoBackup");
    if (kept.empty()) {
        // Left where it is, the next start offers it again.
        System::Log::error("Edit::EditService::applicationBegin",
            L"declined recover file %ls could not be moved to %ls", path.c_str(), folders_.backup.c_str());
        return;
    }
    System::Log::warn(
        "Edit::EditService::applicationBegin", L"declined recover file %ls kept as %ls", path.c_str(), kept.c_str());
    backupHistory.load();
}

void EditService::applicationBegin()
{
    auto options = parseCommandLine(commandLine);
    removeStaleTemporaryFilesAtStart();
    const std::wstring recover = recoverFile();
    if (isFile(recover)) {
        // The question says where a Cancel keeps the work.
        std::wstring question
            = translated(L"前回アプリケーションが正常に終了しませんでした\n\nプロジェクトを復元しますか？");
        question += recoveryNote;
        if (const size_t said = recoveryNote.find_first_not_of(L'\n'); said != std::wstring::npos)
            System::Log::info(
                "Edit::EditService::applicationBegin", L"recovery offered: %ls", recoveryNote.c_str() + said);
        question += translated(
            L"\n\nキャンセルした場合は、バックアップフォルダに移して「バックアップしたプロジェクト」に残します");
        const bool accepted = ui_ && ui_->askOkCancel(question, true);
        if (!accepted) {
            keepDeclinedRecovery(recover);
        } else {
            options[optionRecovered] = L"";
            // The file may be the only copy of the work: one that cannot be read goes to the
            // backup folder rather than away, and is not offered again at every start.
            if (loadProject(recover, false, false, false)) {
                System::File::deleteFile(recover);
                // The work is in no file of the user's yet: it counts as changed, so that
                // the exit asks to save it and a kill before that finds its recover copy.
                if (undo_)
                    undo_->modified = 1;
            } else
                keepUnreadableFile(recover, L"recover");
        }
    }
    if (options.contains(optionRecovered)) {
    } else if (options.contains(optionRestart)) {
        const std::wstring restart = restartFile();
        if (isFile(restart)) {
            if (loadProject(restart, false, false, false))
                System::File::deleteFile(restart);
            else
                keepUnreadableFile(restart, L"restart");
        }
    } else if (options.contains(optionProject)) {
        loadProject(options[optionProject], false, true, false);
    } else if (editResume != 0) {
        const std::wstring resume = resumeFile();
        if (isFile(resume))
            loadProject(resume, false, false, false);
    } else {
        clearProject();
    }
    applyHistorySettings();
    try {
        recoverCopy.start();
    } catch (const std::exception& e) {
        System::Log::warn("Edit::EditService::applicationBegin", "recover copy not started : %s", e.what());
    }
}

void EditService::applicationEnd()
{
    backupHistory.stopAutoBackupTimer();
    recoverCopy.stop();
    if (exceptionFlag.load() != 0)
        return; // the copy stays for the next start, beside the recover file
    if (editResume == 1)
        saveProject(resumeFile(), true);
    // The user was asked to save; what was not saved was given up.
    recoverCopy.discard();
}

void EditService::keepRecoverCopyCurrent()
{
    if (lock_.writerInside())
        return;
    recoverCopy.catchUp();
}

std::wstring EditService::keptWorkPlace() const
{
    if (exceptionFlag.load() != 0)
        return recoverFile();
    if (!undo_ || undo_->modified == 0)
        return project.path;
    if (editResume == 1)
        return resumeFile();
    return {};
}

void EditService::applicationRecovery()
{
    exceptionFlag.store(1);
    const std::wstring name = backupHistory.makeBackupName(L"ExceptionBackup");
    System::Log::info("Edit::EditService::applicationRecovery", L"exception backup : %ls", name.c_str());
    const std::wstring recover = recoverFile();
    bool recovered = false;
    if (saveProject(name, true)) {
        try {
            copyWholeFile(name, recover);
            recovered = true;
        } catch (const std::exception& e) {
            System::Log::error("Edit::EditService::applicationRecovery", "%s", e.what());
        }
    }
    if (!recovered)
        recovered = writeProjectQuietly(recover);
    // The resume file is the last good state until a complete recover file replaces it.
    if (recovered)
        System::File::deleteFile(resumeFile());
}

void EditService::recoverFromFatalFault()
{
    EditService* service = liveService.load();
    if (!service)
        return;
    service->inRecoveryChild_ = true;
    service->applicationRecovery();
}

} // namespace Edit
