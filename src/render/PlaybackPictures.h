// Render::PlaybackPictures: the 8-bit pictures of playback, used again once no one holds
// them. A 1080p picture is 8 MB: made anew for every frame, each of its pages would be
// faulted in and cleared again while the copy writes it.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

namespace Media {
class LockedImage;
}

namespace Render {

class PlaybackPictures {
public:
    // At most this many pictures wait for their next use; more given back are freed.
    static constexpr size_t maxSpare = 4;

    PlaybackPictures();
    ~PlaybackPictures();
    PlaybackPictures(const PlaybackPictures&) = delete;
    PlaybackPictures& operator=(const PlaybackPictures&) = delete;

    // A picture no one else holds, with the pixels of its last use (or a new, empty one).
    // It comes back here when its last holder lets it go, also after this is gone.
    std::shared_ptr<Media::LockedImage> take();

private:
    struct Spare {
        std::mutex mutex;
        std::vector<std::unique_ptr<Media::LockedImage>> pictures;
    };
    std::shared_ptr<Spare> spare_;
    // Pictures made anew so far (the rest of those taken were used before).
    std::atomic<size_t> made_ { 0 };
    friend struct PlaybackPicturesProbe; // tests count the spare pictures and those made anew
};

} // namespace Render
