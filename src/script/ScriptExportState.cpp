// The export flag, read from render threads while the main thread sets it.
#include "script/ScriptExportState.h"

#include <atomic>

namespace Plugin {

namespace {
std::atomic<bool> exporting { false };
} // namespace

void ScriptExportState::setSaving(bool saving) { exporting.store(saving, std::memory_order_release); }

bool ScriptExportState::saving() { return exporting.load(std::memory_order_acquire); }

} // namespace Plugin
