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
    auto image = Media::ImageBuffer::create(pixelFormat, uint32_t(width), uint32_t(height));
    // A frame of no bytes repeats the picture before it: the frame shown is the last one
    // at or before target that has bytes.
    int32_t shown = target;
    while (shown >= 0 && videoIndex_[size_t(shown)].size == 0)
        --shown;
    if (shown < 0) {
        // Nothing but empty frames back to the start: the stream shows no picture yet.
        std::memset(image->pixels.data(), 0, image->pixels.size());
        return image;
    }
    if (!decompress_) {
        // An uncompressed frame never depends on another one, nor on the shared scratch
        // buffer's earlier contents; one shorter than a full picture shows black for the
        // rest.
        const auto& entry = videoIndex_[size_t(shown)];
        Media::BitmapHeader rawHeader = outputHeader_;
        rawHeader.sizeImage = std::max(outputHeader_.sizeImage, entry.size);
        scratch.prepare(rawHeader);
        if (entry.size < outputHeader_.sizeImage)
            std::memset(scratch.bytes() + entry.size, 0, outputHeader_.sizeImage - entry.size);
        videoFile_.seek(int64_t(entry.offset));
        videoFile_.readBlock(scratch.bytes(), entry.size);
        image->convertFrom(outputHeader_, scratch.bytes());
        return image;
    }
    decodePicture(shown, *image, scratch);
    return image;
}

bool AviFileInput::startsPictures(int32_t f) const
{
    const auto& entry = videoIndex_[size_t(f)];
    return entry.delta == 0 && entry.size > 0;
}

int32_t AviFileInput::nextPicture(int32_t f) const
{
    const int32_t count = int32_t(std::min<size_t>(videoIndex_.size(), size_t(frameCount)));
    do
        ++f;
    while (f < count && videoIndex_[size_t(f)].size == 0);
    return f;
}

void AviFileInput::decodePicture(int32_t shown, Media::ImageBuffer& image, FrameScratch& scratch)
{
    // The picture decoded last is still in the decompressor's buffer.
    if (shown == lastFrame_ && !outputElsewhere_) {
        image.convertFrom(outputHeader_, video_.outputBuffer.data());
        return;
    }
    // Packets go into the decoder in stream order and pictures come out in display order,
    // a picture for every frame with bytes, but only once the decoder has the packets it
    // predicts from: with B-frames, some packets after the picture's own. So the decoder
    // goes on from the picture it gave last when no key frame lies between that and the
    // one wanted, and otherwise starts again at the key frame before it, counting the
    // pictures out from there.
    bool goOn = lastFrame_ >= 0 && lastFrame_ < shown;
    for (int32_t f = lastFrame_ + 1; goOn && f <= shown; ++f)
        goOn = !startsPictures(f);
    int32_t given = lastFrame_; // the frame whose picture came out last
    lastFrame_ = -256; // stays so unless the picture wanted comes out
    int32_t key = -1; // the key frame the decoder started again at, until its first picture is out
    const auto startAt = [&](int32_t from) {
        key = from;
        while (key > 0 && !startsPictures(key))
            --key;
        video_.restart();
        nextPacket_ = key;
        given = key - 1;
    };
    if (!goOn)
        startAt(shown);
    // A packed 4:2:2 picture whose rows the image stores alike is decoded straight into it.
    const bool direct = pixelFormat == PixelFormat::yuy2 && image.pitch == BitmapHeader::rowBytes(uint32_t(width), 16);
    const int32_t count = int32_t(std::min<size_t>(videoIndex_.size(), size_t(frameCount)));
    const auto fail = [&](int32_t f, const char* why) {
        throw System::Exception("Plugin::AviFileInput::readVideo", "video decode failed.", L"frame %d: %s", f, why);
    };
    while (given != shown) {
        const int32_t next = nextPicture(given);
        using Received = Media::VideoDecompressor::Received;
        int64_t number = -1;
        const Received received = next != shown ? video_.skip(number)
            : direct                            ? video_.receiveInto(image.pixels.data(), image.pixels.size(), number)
                                                : video_.receive(number);
        if (key > 0 && received != Received::needMore && number != key) {
            // A picture shown before the key frame came out ahead of it: the stream's
            // groups of pictures are open, their first pictures predict from the group
            // before. Start one key frame earlier, where those pictures decode whole.
            startAt(key - 1);
            continue;
        }
        switch (received) {
        case Received::picture:
            given = next;
            key = -1;
            break;
        case Received::needMore:
            if (nextPacket_ >= count) {
                if (!video_.sendEnd())
                    fail(nextPacket_, video_.error().c_str());
                break;
            }
            if (const auto& entry = videoIndex_[size_t(nextPacket_)]; entry.size > 0) {
                BitmapHeader packetHeader = outputHeader_;
                packetHeader.sizeImage = entry.size;
                scratch.prepare(packetHeader);
                videoFile_.seek(int64_t(entry.offset));
                videoFile_.readBlock(scratch.bytes(), entry.size);
                if (!video_.send(scratch.bytes(), entry.size, entry.delta != 0, nextPacket_))
                    fail(nextPacket_, video_.error().c_str());
            }
            ++nextPacket_;
            break;
        case Received::ended:
            fail(next, "the stream ended before this picture");
            break;
        case Received::failed:
            fail(next, video_.error().c_str());
            break;
        }
    }
    lastFrame_ = shown;
    outputElsewhere_ = direct;
    if (!direct)
        image.convertFrom(outputHeader_, video_.outputBuffer.data());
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
        audioFeed_.feed(audioFile_, available, audio_);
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
