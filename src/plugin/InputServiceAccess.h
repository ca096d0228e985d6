// The input service as the media caches and the media effects reach it from their
// lower layer: opened files with their description, frames and audio blocks.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

#include "render/InputAccess.h"

namespace Plugin {

class InputFile;
class InputService;

class InputServiceAccess : public Cache::InputAccess {
public:
    // Tells the user of a media file that cannot be read (the text names the file and why);
    // called from whichever thread met the failure.
    using Tell = std::function<void(const std::wstring& text)>;

    // service must outlive this object and every file it hands out. Without tell,
    // unreadable files are only logged.
    explicit InputServiceAccess(InputService& service, Tell tell = {});

    // The service's cached open; a read that fails gives an empty result (its error is
    // already in the log). A file that no reader can read, or whose frames or sound fail
    // to read, is told of once in the program's run, however many frames ask for it.
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override;
    // A still picture is decoded whole first; one that fails gives damagedPicture as the reason.
    std::shared_ptr<File> openChosenFile(const std::wstring& path, int kind, std::string& reason) override;
    void clearFileCache() override;

    // The reason for a picture whose header reads but whose data does not: a text of the
    // message table, which the box that shows it translates.
    static constexpr const char* damagedPicture = "画像のデータが壊れているか途中で切れています";

    // The text the user is told for path and the failure's own text.
    static std::wstring unreadableText(const std::wstring& path, const std::string& reason);

private:
    // Shared with the files handed out, which report the read failures.
    struct Told {
        Tell tell;
        std::mutex mutex;
        std::unordered_set<std::wstring> paths;
    };
    // Tells of path unless it was told already.
    static void tellOnce(Told& told, const std::wstring& path, const std::string& reason);
    // The file as the caches reach it; its read failures are told of under path.
    std::shared_ptr<File> wrap(std::shared_ptr<InputFile> file, const std::wstring& path) const;

    InputService& service_;
    std::shared_ptr<Told> told_ = std::make_shared<Told>();
};

} // namespace Plugin
