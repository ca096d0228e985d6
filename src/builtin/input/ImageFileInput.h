// Effect::ImageFileInput: the render side of the image-file input: picks the file of a
// frame (a still image, or a member of a numbered sequence), reads it through the image
// cache, and answers the setting pane's events about the file.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "builtin/input/FileInput.h"
#include "catalogue/ImageLoad.h"
#include "render/CacheInstance.h"

namespace Effect {

class ImageFileInput : public FileInput<ImageLoad>, public Cache::CacheInstance {
public:
    ImageFileInput() = default;
    std::shared_ptr<EffectBase> createInstance() override;

    // The picture of the frame's image; null when no file is set or it cannot be read.
    std::unique_ptr<Media::ResourceBuffer> inputVideo(RenderContext& section) override;
    // Queues the decode of the frame's image (scanning the sequence first when needed).
    void preInputVideo(RenderContext& section) override;
    bool onEvent(EffectEvent& event) override;
    // Whether the file's extension is one of the image filter's.
    bool isSupportedFile(const std::wstring& path) override;
    // 表示番号 is offered only for a numbered sequence.
    void updateItemState() override;

    // A file given to the object (dropped or chosen): stored with its path variable expanded.
    void assignFile(const std::wstring& path);

    // The name of the image shown at the section's frame: the file itself, or with
    // 連番ファイル on the sequence member of the wanted number, or of the nearest lower
    // number that exists.
    std::wstring getImageName(const RenderContext& section);

    // The information tooltip's text: name, size and the reader that opens the file.
    std::wstring makeInformationText() const;

private:
    // The numbered sequence the chosen file belongs to; rebuilt after every change.
    struct Sequence {
        bool scanned = false;
        int32_t startNumber = 0;
        int32_t lastNumber = 0;
        std::wstring prefix; // path up to the number
        std::wstring extension; // with its dot
        std::unordered_map<int32_t, std::wstring> digits; // number -> its text in the file name
    };

    void scanSequence();

    // Render workers drawing frames side by side ask for the name at once; the first
    // one scans the sequence.
    std::mutex sequenceMutex_;
    Sequence sequence_;
};

} // namespace Effect
