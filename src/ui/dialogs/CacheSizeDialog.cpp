// Cache size dialog.
#include "ui/dialogs/CacheSizeDialog.h"

#include "plugin/InputService.h"
#include "render/CacheService.h"
#include "ui/dialogs/DialogItemInteger.h"

namespace Dialog {

CacheSizeDialog::CacheSizeDialog(Targets targets, int physicalMemory)
    : DialogTemplate(L"キャッシュサイズの設定")
    , targets_(targets)
    , physicalMemory_(physicalMemory)
{
}

CacheSizeDialog::Values CacheSizeDialog::current() const
{
    Values values;
    values.image = targets_.caches.imageCache.size();
    values.audio = targets_.caches.audioCache.size();
    values.waveform = targets_.caches.waveformCache.size();
    values.model = targets_.caches.modelCache.size();
    values.vram = targets_.caches.vramCache.size();
    // Without an input service the file handle row still appears, showing the default of 20, and
    // apply drops what was entered there. The buffering time works the same way with its default
    // of 500.
    if (targets_.input)
        values.fileHandles = targets_.input->fileHandleMax();
    if (targets_.bufferTime)
        values.bufferTime = *targets_.bufferTime;
    return values;
}

// Can be const because targets_ holds only references and pointers: the live settings change, not
// the dialog.
void CacheSizeDialog::apply(const Values& values) const
{
    // Each cache stores its budget and evicts its least recently used entries to fit.
    targets_.caches.imageCache.setSize(values.image);
    targets_.caches.audioCache.setSize(values.audio);
    targets_.caches.waveformCache.setSize(values.waveform);
    targets_.caches.modelCache.setSize(values.model);
    targets_.caches.vramCache.setSize(values.vram);
    if (targets_.input)
        targets_.input->setFileHandleMax(values.fileHandles);
    if (targets_.bufferTime)
        *targets_.bufferTime = values.bufferTime;
}

bool CacheSizeDialog::build(DialogHost host)
{
    items.clear();
    Values values = current();
    // A reading of 32768 lets each of the four memory caches go up to 32768 MB; a reading of 0
    // gives 16384. The limit holds for each cache by itself, not for their sum.
    int memory = memoryLimit(physicalMemory_);
    auto integer = [&](const wchar_t* label, int value, int minimum, int maximum) {
        return addItem(std::make_unique<DialogItemInteger>(label, value, minimum, maximum));
    };
    auto* image = integer(L"画像キャッシュサイズ [MB]", values.image, 100, memory);
    auto* audio = integer(L"音声キャッシュサイズ [MB]", values.audio, 10, memory);
    auto* waveform = integer(L"音声波形キャッシュサイズ [MB]", values.waveform, 10, memory);
    auto* model = integer(L"モデルデータキャッシュサイズ [MB]", values.model, 10, memory);
    // Video memory has a fixed ceiling, as the reading of installed memory does not describe it.
    auto* vram = integer(L"VRAMデータキャッシュサイズ [MB]", values.vram, 0, 65536);
    auto* files = integer(L"ファイルハンドルキャッシュ数", values.fileHandles, 5, 200);
    auto* buffer = integer(L"プレビュー再生のバッファリング時間 [ms]", values.bufferTime, 100, 30000);
    if (!create(0, host.owner, host.service))
        return false;
    // The values are matched by position, so this order must follow the fields of Values; all are
    // int, and a swapped pair would still compile.
    apply({ image->value, audio->value, waveform->value, model->value, vram->value, files->value, buffer->value });
    return true;
}

} // namespace Dialog
