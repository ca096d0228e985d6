// Render::PlaybackPictures.
#include "render/PlaybackPictures.h"

#include "media/LockedImage.h"

namespace Render {

PlaybackPictures::PlaybackPictures()
    : spare_(std::make_shared<Spare>())
{
    // Giving a picture back then never allocates (it happens in a deleter).
    spare_->pictures.reserve(maxSpare);
}

PlaybackPictures::~PlaybackPictures() = default;

std::shared_ptr<Media::LockedImage> PlaybackPictures::take()
{
    std::unique_ptr<Media::LockedImage> picture;
    {
        std::lock_guard lock(spare_->mutex);
        if (!spare_->pictures.empty()) {
            picture = std::move(spare_->pictures.back());
            spare_->pictures.pop_back();
        }
    }
    if (!picture) {
        picture = std::make_unique<Media::LockedImage>();
        ++made_;
    }
    // The last holder may be a pane on the main thread or a queue on a worker's: the
    // picture goes back under the lock, or is freed once this is gone.
    return std::shared_ptr<Media::LockedImage>(
        picture.release(), [weak = std::weak_ptr<Spare>(spare_)](Media::LockedImage* used) {
            std::unique_ptr<Media::LockedImage> owned(used);
            if (const std::shared_ptr<Spare> spare = weak.lock()) {
                std::lock_guard lock(spare->mutex);
                if (spare->pictures.size() < maxSpare)
                    spare->pictures.push_back(std::move(owned));
            }
        });
}

} // namespace Render
