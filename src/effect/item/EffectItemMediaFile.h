// An image or video file, or a scene, used as a pattern by the effects that draw one.
#pragma once

#include <functional>
#include <optional>

#include "effect/item/EffectItem.h"

namespace Media {
class ResourceBuffer;
} // namespace Media
namespace System {
template <class Hook> class InstalledHook;
}

namespace Effect {

struct VideoContext;

class EffectItemMediaFile : public EffectItem {
public:
    // fileFilter: the input service's image filter followed by its video filter.
    EffectItemMediaFile(EffectItemList& items, std::wstring name, std::wstring fileFilter);

    void copyValue(const EffectItem& other) override;
    bool equals(const EffectItem& other) const override;
    std::unique_ptr<EffectItem> clone() const override;
    // The path, else the scene's name, else the empty text.
    std::string toString() const override;
    // A scene name selects the scene; otherwise a text with a "." becomes the path.
    void fromString(std::string_view text) override;
    const wchar_t* getFilePath() const override;
    void setFilePath(const std::wstring& path) override;

    // Scene `number` when the project has it, otherwise none; the path is cleared.
    void setScene(int number);
    // Takes the frame count of the chosen media once it is known (only ever replaces 0).
    void updateFrameCount();
    // Whether the item holds something that plays: a scene, or a file that no image
    // reader takes. False when it holds nothing or a still image.
    bool holdsPlayingMedia() const;

    // Seconds into the media at the section's frame: the object time in the rendered
    // scene's seconds, wrapped at the media's duration when loop is set and the media has
    // more than one frame.
    double getMediaTime(const VideoContext& section, bool loop) const;
    // The picture at that time: the still image of a one-frame file, the video frame of a
    // longer one, or the frame of a scene (scene 0, the main scene, gives none). None as
    // well when nothing is chosen or the caches have no picture.
    std::shared_ptr<Media::ResourceBuffer> getImage(const VideoContext& section, bool loop);
    // Hands the same picture to the caches to prepare it ahead.
    void preloadImage(const VideoContext& section, bool loop);

    // The media time for an object time t (seconds): with loop set and more than one
    // frame, wrapped at the media's duration when that is positive.
    static double loopTime(double t, bool loop, int frameCount, double duration);

    // A picture the caches are asked for: a file (still or video) or a scene, at time seconds.
    struct Picture {
        std::wstring path; // empty for a scene
        int32_t scene = -1;
        bool still = false;
        double time = 0;
    };
    // What the render side knows of media: the descriptions of files and scenes and the
    // caches' pictures. Without it no media can be described or shown.
    struct MediaAccess {
        struct FileTiming {
            int32_t frameCount = 0;
            uint32_t rate = 0; // frames per second = rate / scale
            uint32_t scale = 0;
        };
        struct SceneTiming {
            int32_t lastFrame = 0;
            int32_t rate = 0;
            int32_t scale = 0;
        };
        std::function<std::optional<FileTiming>(const std::wstring& path)> describeFile;
        std::function<std::optional<SceneTiming>(int32_t scene)> describeScene;
        std::function<std::shared_ptr<Media::ResourceBuffer>(const Picture& picture)> getImage;
        std::function<void(const Picture& picture)> preloadImage;
        // Whether the image readers take this lower-cased extension; unset, no file
        // counts as a still image.
        std::function<bool(const std::wstring& extension)> isImageExtension;
    };
    static void setMediaAccess(MediaAccess access);

    std::wstring fileFilter;
    std::wstring path;
    int32_t sceneIndex = -1;
    int32_t frameCount = 0;
    // frameCount as the render workers may read it while another fills it in.
    int32_t knownFrameCount() const;

protected:
    EffectItemMediaFile(const EffectItemMediaFile&) = default;
    std::optional<ItemControlKind> controlKind() const override;

private:
    // The media access installed at start-up, which every item reads.
    static System::InstalledHook<MediaAccess>& accessHook();
    friend struct EffectItemMediaFileProbe; // the start-up test reads whether the access is installed
};

} // namespace Effect
