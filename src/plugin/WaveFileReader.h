// The built-in reader of WAVE files: PCM of 16 or 24 bits and 32-bit float read as
// stored, other format tags decoded to 16-bit PCM.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "foundation/File.h"
#include "media/AudioDecompressor.h"
#include "plugin/CompressedAudioFeed.h"
#include "plugin/InputFile.h"
#include "plugin/InputPlugin.h"

namespace Plugin {

class WaveFileReader : public InputPlugin {
public:
    WaveFileReader();

    // The opened file, or empty when it is not a WAVE file this reader can play (the
    // reason is logged). The track is ignored.
    std::shared_ptr<InputFile> open(const std::wstring& path, uint32_t track) override;

    class WavFileInput : public InputFile {
    public:
        // Parses path; an unusable file leaves flags 0.
        void open(const std::wstring& path);
        // Samples block × rate up to (block + 1) × rate − 1; silence past the data.
        std::shared_ptr<Media::AudioBlockBuffer> readAudio(int32_t block) override;

    private:
        void parse(const std::wstring& path);
        void readConverted(int32_t block, uint8_t* out, uint32_t need);

        System::File file_;
        Media::AudioDecompressor converter_;
        CompressedAudioFeed feed_;
        uint64_t dataOffset_ = 0;
        uint64_t dataSize_ = 0;
        uint32_t blockSize_ = 0;
        uint32_t byteRate_ = 0;
        uint64_t lastSourcePosition_ = 0;
        int32_t lastBlockRead_ = -256;
        std::mutex mutex_; // the file position and the converter's state, when no shared buffer serialises reads
    };
};

} // namespace Plugin
