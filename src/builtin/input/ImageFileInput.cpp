// Effect::ImageFileInput.
#include "builtin/input/ImageFileInput.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cwchar>
#include <regex>

#include "builtin/common/EffectNotice.h"
#include "edit/EditEvent.h"
#include "effect/context/RenderContext.h"
#include "effect/core/EffectEvent.h"
#include "effect/item/ItemControlFactory.h"
#include "effect/movement/MovementBase.h"
#include "foundation/File.h"
#include "foundation/FileName.h"
#include "foundation/StringHelper.h"
#include "media/ImageBuffer.h"
#include "media/ResourceBuffer.h"
#include "render/CacheService.h"

namespace Effect {
namespace {
// Lazy prefix, the last run of digits before the extension, the extension.
const std::wregex& numberedName()
{
    static const std::wregex pattern(L"^(.+?)([0-9]+)(\\.[^.]+)$");
    return pattern;
}

// The decimal value of a run of digits; false when it does not fit 32 bits.
bool parseNumber(const std::wstring& digits, int32_t& value)
{
    const std::string narrow = System::toNarrow(digits);
    const char* end = narrow.data() + narrow.size();
    auto result = std::from_chars(narrow.data(), end, value);
    return result.ec == std::errc() && result.ptr == end;
}

bool hasNoMovement(const EffectItemNumber& item)
{
    return !item.movement || std::wcscmp(item.movement->name, L"移動無し") == 0;
}
} // namespace

std::shared_ptr<EffectBase> ImageFileInput::createInstance() { return std::make_shared<ImageFileInput>(); }

void ImageFileInput::assignFile(const std::wstring& path)
{
    {
        std::lock_guard lock(sequenceMutex_);
        sequence_.scanned = false;
    }
    file.setFilePath(path);
}

void ImageFileInput::scanSequence()
{
    sequence_ = Sequence();
    sequence_.scanned = true;
    if (!sequence.value)
        return;
    std::wsmatch match;
    if (!std::regex_match(file.path, match, numberedName()))
        return;

    Sequence found;
    found.scanned = true;
    found.prefix = match[1].str();
    found.extension = match[3].str();
    if (!parseNumber(match[2].str(), found.startNumber))
        return;
    found.lastNumber = found.startNumber;

    std::vector<System::File::FoundFile> files;
    try {
        files = System::File::findFiles(
            found.prefix + L"*" + found.extension, System::FileName::getDirectory(found.prefix));
    } catch (const std::exception&) {
        return; // logged where it was raised; the file then shows as a single image
    }
    for (const auto& candidate : files) {
        std::wsmatch member;
        // Only names that read back as prefix + number + extension are members: the
        // wildcard also lists names whose own prefix is longer, whose number would
        // otherwise stand for a file that does not exist.
        if (!std::regex_match(candidate.path, member, numberedName()) || member[1].str() != found.prefix
            || member[3].str() != found.extension)
            continue;
        int32_t number = 0;
        if (!parseNumber(member[2].str(), number))
            return;
        if (number < found.startNumber)
            continue;
        found.lastNumber = std::max(found.lastNumber, number);
        found.digits.try_emplace(number, member[2].str());
    }
    sequence_ = std::move(found);
}

std::wstring ImageFileInput::getImageName(const RenderContext& section)
{
    if (!sequence.value)
        return file.path;
    std::lock_guard lock(sequenceMutex_);
    if (!sequence_.scanned)
        scanSequence();
    if (sequence_.digits.empty())
        return file.path;

    int64_t wanted = 0;
    if (hasNoMovement(displayNumber) && (displayNumber.values.empty() || displayNumber.values[0] == 0))
        wanted = int64_t(section.frame) - (section.object ? section.object->start : 0);
    else {
        const double value = displayNumber.getValue(section);
        wanted = std::isfinite(value) ? std::llround(value) : 0;
    }
    const int32_t number = int32_t(std::clamp<int64_t>(wanted, sequence_.startNumber, sequence_.lastNumber));
    // A gap in the sequence shows the nearest lower image.
    for (int32_t n = number; n >= sequence_.startNumber; --n) {
        auto found = sequence_.digits.find(n);
        if (found != sequence_.digits.end())
            return sequence_.prefix + found->second + sequence_.extension;
    }
    return file.path;
}

std::unique_ptr<Media::ResourceBuffer> ImageFileInput::inputVideo(RenderContext& section)
{
    if (file.path.empty() || !cacheService)
        return nullptr;
    // A still is converted and uploaded once and then copied on the GPU for every frame.
    return cacheService->vramCache.getImageTexture(getImageName(section));
}

void ImageFileInput::preInputVideo(RenderContext& section)
{
    if (file.path.empty() || !cacheService)
        return;
    cacheService->vramCache.preloadImageTexture(getImageName(section));
}

bool ImageFileInput::isSupportedFile(const std::wstring& path)
{
    return System::FileName::findFilterIndex(file.fileFilter, path) != 0;
}

void ImageFileInput::updateItemState() { displayNumber.visible = sequence.value ? 1 : 0; }

std::wstring ImageFileInput::makeInformationText() const
{
    std::shared_ptr<Cache::InputAccess::File> input;
    if (cacheService)
        input = cacheService->sources.getInputFile(file.path, Cache::InputAccess::kindVideo);
    if (!input)
        return file.path;
    const auto& info = input->info();
    return file.path + L"\nImage: " + std::to_wstring(info.width) + L" x " + std::to_wstring(info.height)
        + L" \nPlugin: " + info.readerName;
}

bool ImageFileInput::onEvent(EffectEvent& event)
{
    switch (event.code) {
    case EffectEvent::itemChanged:
        sequenceMutex_.lock();
        sequence_.scanned = false;
        sequenceMutex_.unlock();
        if (event.item == &sequence)
            return true;
        if (file.path.empty())
            return false;
        {
            // The user chose the file: one message, which says why.
            std::string reason;
            if (cacheService && cacheService->sources.openChosenFile(file.path, Cache::InputAccess::kindVideo, reason))
                return true;
            EffectNotice::postUnopenedFile("Effect::ImageFileInput::onEvent", file.path, reason);
            file.path.clear();
            return false;
        }
    case EffectEvent::fileGiven: {
        // Dropped on the timeline or the preview, or a scene made for the file.
        const auto* given = dynamic_cast<Edit::EditEvent*>(&event);
        if (!given || given->fileName.empty())
            return false;
        assignFile(given->fileName);
        return true;
    }
    case EffectEvent::commandButton:
        if (file.path.empty())
            return false;
        EffectNotice::showToolTip(makeInformationText());
        return false;
    default:
        return false;
    }
}

} // namespace Effect
