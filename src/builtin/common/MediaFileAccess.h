// Effect::MediaFileAccess: gives the pattern items of the effect framework (media file
// items) the media caches: file and scene descriptions and their pictures; and the mask
// items their figures, images and scene frames.
#pragma once

#include <functional>
#include <string>

namespace Cache {
class CacheService;
}

namespace Effect {

class MediaFileAccess {
public:
    // Installs the caches' media for every media file item; the caches must stay until
    // remove() is called (the program entry installs it right after building them).
    // isImageExtension tells the lower-cased extensions the image readers take, which
    // the items tell still pictures from playing ones by.
    static void install(
        Cache::CacheService& caches, std::function<bool(const std::wstring& extension)> isImageExtension = {});
    static void remove();
};

} // namespace Effect
