// Effect::MediaFileAccess: gives the pattern items of the effect framework (media file
// items) the media caches: file and scene descriptions and their pictures; and the mask
// items their figures, images and scene frames.
#pragma once

namespace Cache {
class CacheService;
}

namespace Effect {

class MediaFileAccess {
public:
    // Installs the caches' media for every media file item; the caches must stay until
    // remove() is called (the program entry installs it right after building them).
    static void install(Cache::CacheService& caches);
    static void remove();
};

} // namespace Effect
