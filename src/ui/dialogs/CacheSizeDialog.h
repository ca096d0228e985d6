// The budgets of the media caches, the number of cached open files and the playback
// look-ahead. OK stores them and gives the caches their new budgets at once.
#pragma once

#include <optional>

#include "foundation/Config.h"
#include "ui/dialogs/DialogHost.h"
#include "window/dialog/DialogTemplate.h"

namespace Cache {
class CacheService;
}
namespace Plugin {
class InputService;
}

namespace Dialog {

class CacheSizeDialog : public DialogTemplate {
public:
    struct Values {
        int image = 768;
        int audio = 64;
        int waveform = 64;
        int model = 64;
        int vram = 384;
        int fileHandles = 20;
        int bufferTime = 500;
    };
    // The live settings the dialog edits; input and bufferTime may be null.
    struct Targets {
        Cache::CacheService& caches;
        Plugin::InputService* input = nullptr;
        System::Config::Int* bufferTime = nullptr; // the movie player's "BufferTime"
    };

    // physicalMemory: MB installed, 0 when it could not be read.
    CacheSizeDialog(Targets targets, int physicalMemory);
    bool build(DialogHost host = {});

    // The upper limit of the memory caches for a reading of the installed memory.
    static int memoryLimit(int physicalMemory) { return physicalMemory > 0 ? physicalMemory : 16384; }
    Values current() const;
    // Stores the values and applies them to the caches and the open-file cache.
    void apply(const Values& values) const;

private:
    Targets targets_;
    int physicalMemory_;
};

} // namespace Dialog
