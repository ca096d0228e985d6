// The input service as the media caches and the media effects reach it from their
// lower layer: opened files with their description, frames and audio blocks.
#pragma once

#include <memory>
#include <string>

#include "render/InputAccess.h"

namespace Plugin {

class InputService;

class InputServiceAccess : public Cache::InputAccess {
public:
    // service must outlive this object and every file it hands out.
    explicit InputServiceAccess(InputService& service);

    // The service's cached open; a read that fails gives an empty result (its error is
    // already in the log).
    std::shared_ptr<File> getInputFile(const std::wstring& path, int kind) override;
    void clearFileCache() override;

private:
    InputService& service_;
};

} // namespace Plugin
