// Decoder set-up and the frame and audio reads of an opened AVI file.
#include "plugin/AviFileInput.h"

#include <algorithm>
#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/AudioBlockBuffer.h"
#include "media/ImageBuffer.h"
#include "plugin/AudioScratch.h"
#include "plugin/AviFileParse.h"
#include "plugin/FrameScratch.h"

namespace Plugin {
namespace {

using Media::BitmapHeader;
using Media::PixelFormat;

// The largest compressed frame a decoder is asked for: its output buffer is allocated
// before the decoder has seen a single byte.
constexpr uint64_t maxDecodedPixels = uint64_t(8192) * 8192;

} // namespace

void AviFileInput::open(const std::wstring& path)
{
    AviFileParse parse(*this);
    parse.open(path);
    if ((flags & flagVideo) && (frameCount <= 0 || !setUpVideo()))
        flags &= ~flagVideo;
    if ((flags & flagAudio) && (audioSampleCount <= 0 || !setUpAudio()))
        flags &= ~flagAudio;
    if (flags & flagVideo)
        videoFile_.open(path, System::File::modeRead);
    if (flags & flagAudio)
        audioFile_.open(path, System::File::modeRead);
}

bool AviFileInput::setUpVideo()
{
    if (rate == 0 || scale == 0 || width <= 0 || height == 0 || height == INT32_MIN)
        return false;
    BitmapHeader source;
    std::memcpy(&source, video_.sourceFormat.data(), sizeof(source));
    const uint32_t rows = uint32_t(height < 0 ? -int64_t(height) : height);
    const uint32_t code = AviFileParse::sameCode(codecCode_, 0) ? 0 : codecCode_;
    const bool raw = code == 0 || AviFileParse::sameCode(code, BitmapHeader::fourCC("YUY2"))
        || AviFileParse::sameCode(code, BitmapHeader::fourCC("PA64"))
        || AviFileParse::sameCode(code, BitmapHeader::fourCC("HF64"));
    if (raw) {
        outputHeader_ = {};
        outputHeader_.width = width;
        // A negative height marks RGB rows stored top-down; the copy into the image follows it.
        outputHeader_.height = code == 0 && height < 0 ? -int32_t(rows) : int32_t(rows);
        outputHeader_.bitCount = source.bitCount;
        outputHeader_.compression = code;
        const uint64_t bytes = uint64_t(BitmapHeader::rowBytes(uint32_t(width), source.bitCount)) * rows;
        // An uncompressed frame is read whole from the file: one larger than the file
        // cannot be real.
        if (bytes == 0 || bytes > fileSize_)
            return false;
        outputHeader_.sizeImage = uint32_t(bytes);
    } else {
        if (uint64_t(width) * rows > maxDecodedPixels)
            return false;
        if (!video_.open(code) && !video_.open(source.compression))
            return false;
        if (!video_.begin(BitmapHeader::fourCC("YUY2"), 16) && !video_.begin(0, 32) && !video_.begin(0, 24)) {
            video_.end();
            return false;
        }
        outputHeader_ = video_.outputFormat;
        decompress_ = true;
    }
    if (outputHeader_.compression == 0 && outputHeader_.bitCount == 32)
        pixelFormat = PixelFormat::bgra8Unorm;
    else if (outputHeader_.compression == 0 && outputHeader_.bitCount == 24)
        pixelFormat = PixelFormat::bgrx8Unorm;
    else if (AviFileParse::sameCode(outputHeader_.compression, BitmapHeader::fourCC("YUY2"))
        && outputHeader_.bitCount == 16)
        pixelFormat = PixelFormat::yuy2;
    else if (AviFileParse::sameCode(outputHeader_.compression, BitmapHeader::fourCC("PA64"))
        && outputHeader_.bitCount == 64)
        pixelFormat = PixelFormat::rgba16Unorm;
    else if (AviFileParse::sameCode(outputHeader_.compression, BitmapHeader::fourCC("HF64"))
        && outputHeader_.bitCount == 64)
        pixelFormat = PixelFormat::rgba16Float;
    else
        return false;
    height = int32_t(rows);
    return true;
}

bool AviFileInput::setUpAudio()
{
    const auto source = Media::WaveFormat::read(audio_.sourceFormat.data(), audio_.sourceFormat.size());
    if (source.formatTag == 1 || source.formatTag == 3) {
        audioFormatTag = source.formatTag;
    } else {
        // A stream no decoder reads is dropped: its bytes are not PCM and must not play as such.
        if (!audio_.begin()) {
            System::Log::info(
                "Plugin::AviFileInput::open", "no decoder for audio format tag %u.", unsigned(source.formatTag));
            return false;
        }
        convertAudio_ = true;
        audioFormatTag = audio_.outputFormat.formatTag;
        bitsPerSample = audio_.outputFormat.bitsPerSample;
    }
    if (channels == 0 || sampleRate <= 0 || audioScale_ == 0 || audioBlockSize_ == 0)
        return false;
    if (uint32_t(sampleRate) > Media::WaveFormat::maxSampleRate) {
        System::Log::info("Plugin::AviFileInput::open", "sample rate too high. (%d)", sampleRate);
        return false;
    }
    return (audioFormatTag == 1 && (bitsPerSample == 16 || bitsPerSample == 24))
        || (audioFormatTag == 3 && bitsPerSample == 32);
}

std::shared_ptr<Media::ImageBuffer> AviFileInput::readVideo(int32_t frame)
{
    if (!(flags & flagVideo))
        return nullptr;
    FrameScratch scratch;
    std::lock_guard lock(videoMutex_);
    const int32_t last = int32_t(std::min<size_t>(videoIndex_.size(), size_t(frameCount))) - 1;
    const int32_t target = std::clamp(frame, 0, last);
    // Start at the nearest key frame before target, or go on from the frame decoded last
    // when no key frame lies between. A frame of no bytes repeats the one before it, so
    // it cannot be a starting point either. Uncompressed frames never depend on the
    // shared scratch buffer's earlier contents.
    // A frame of no bytes after a picture that is not in the decompressor's buffer is
    // decoded again from its key frame.
    const bool repeatsMissing = outputElsewhere_ && videoIndex_[size_t(target)].size == 0;
    const int32_t next = decompress_ && lastFrame_ >= 0 && !repeatsMissing ? lastFrame_ + 1 : -1;
    int32_t first = target;
    while (first > 0 && (videoIndex_[size_t(first)].delta || videoIndex_[size_t(first)].size == 0) && first != next)
        --first;
    bool havePicture = first == next; // the decoder still holds the frame before first
    lastFrame_ = -256; // stays so unless every frame below decodes
    Media::BitmapHeader rawHeader = outputHeader_;
    auto image = Media::ImageBuffer::create(pixelFormat, uint32_t(width), uint32_t(height));
    // A packed 4:2:2 picture whose rows the image stores alike is decoded straight into it.
    const bool direct = decompress_ && pixelFormat == PixelFormat::yuy2
        && image->pitch == Media::BitmapHeader::rowBytes(uint32_t(width), 16);
    bool decodedIntoImage = false;
    for (int32_t f = first; f <= target; ++f) {
        const auto& entry = videoIndex_[size_t(f)];
        if (entry.size == 0)
            continue;
        // An uncompressed frame shorter than a full picture shows black for the rest.
        rawHeader.sizeImage = decompress_ ? entry.size : std::max(outputHeader_.sizeImage, entry.size);
        scratch.prepare(rawHeader);
        if (!decompress_ && entry.size < outputHeader_.sizeImage)
            std::memset(scratch.bytes() + entry.size, 0, outputHeader_.sizeImage - entry.size);
        videoFile_.seek(int64_t(entry.offset));
        videoFile_.readBlock(scratch.bytes(), entry.size);
        if (decompress_) {
            decodedIntoImage = direct && f == target;
            const bool decoded = decodedIntoImage ? video_.decodeInto(scratch.bytes(), entry.size, entry.delta != 0,
                                     image->pixels.data(), image->pixels.size())
                                                  : video_.decode(scratch.bytes(), entry.size, entry.delta != 0);
            if (!decoded)
                throw System::Exception("Plugin::AviFileInput::readVideo", "video decode failed.", L"frame %d: %s", f,
                    video_.error().c_str());
            outputElsewhere_ = decodedIntoImage;
        }
        havePicture = true;
    }
    if (!havePicture) {
        // Nothing but empty frames back to the start: the stream shows no picture yet.
        std::memset(image->pixels.data(), 0, image->pixels.size());
        return image;
    }
    lastFrame_ = target;
    if (!decodedIntoImage)
        image->convertFrom(outputHeader_, decompress_ ? video_.outputBuffer.data() : scratch.bytes());
    return image;
}

void AviFileInput::readAudioConverted(int32_t second, uint8_t* out, uint32_t need)
{
    uint32_t filled = 0;
    uint64_t skip = 0;
    const auto take = [&] {
        const uint32_t n = std::min(audio_.pendingBytes, need - filled);
        if (n == 0)
            return;
        std::memcpy(out + filled, audio_.pendingData(), n);
        audio_.pendingBytes -= n;
        filled += n;
    };
    if (convertAudio_ && second == lastSecond_ + 1) {
        take();
    } else {
        const uint64_t p = uint64_t(audioRate_ / audioScale_) * audioBlockSize_ * uint64_t(second);
        const auto found = std::lower_bound(audioIndex_.begin(), audioIndex_.end(), p,
            [](const AudioEntry& entry, uint64_t position) { return entry.position < position; });
        nextAudioEntry_ = found == audioIndex_.begin() ? 0 : size_t(found - audioIndex_.begin()) - 1;
        skip = nextAudioEntry_ < audioIndex_.size() ? p - std::min(p, audioIndex_[nextAudioEntry_].position) : 0;
        if (convertAudio_)
            audio_.resetSource();
    }
    lastSecond_ = second;
    while (filled < need && nextAudioEntry_ < audioIndex_.size()) {
        const AudioEntry& entry = audioIndex_[nextAudioEntry_++];
        const uint64_t from = std::min<uint64_t>(skip, entry.size);
        const uint32_t available = uint32_t(entry.size - from);
        skip = 0;
        if (available == 0)
            continue;
        audioFile_.seek(int64_t(entry.offset + from));
        if (!convertAudio_) {
            const uint32_t n = std::min(available, need - filled);
            audioFile_.readBlock(out + filled, n);
            filled += n;
            continue;
        }
        if (uint64_t(audio_.sourceLength) + available > audio_.sourceBuffer.size())
            throw System::Exception("Media::AudioDecompressor::insertSourceData", "not enough source buffer.");
        audioFile_.readBlock(static_cast<uint8_t*>(audio_.sourceBuffer.data()) + audio_.sourceLength, available);
        audio_.sourceLength += available;
        audio_.decode();
        take();
    }
}

std::shared_ptr<Media::AudioBlockBuffer> AviFileInput::readAudio(int32_t second)
{
    if (!(flags & flagAudio))
        return nullptr;
    AudioScratch scratch { uint32_t(audioFormatTag), uint32_t(sampleRate), uint32_t(bitsPerSample),
        uint32_t(channels) };
    std::lock_guard lock(audioMutex_);
    if (second < 0)
        return scratch.toBlock();
    try {
        readAudioConverted(second, scratch.bytes(), scratch.size());
    } catch (...) {
        lastSecond_ = -256; // the next read finds its place through the index again
        throw;
    }
    return scratch.toBlock();
}

} // namespace Plugin
