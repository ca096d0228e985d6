// WAVE parsing and one-second reads, straight or through the audio decompressor.
#include "plugin/WaveFileReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/AudioBlockBuffer.h"
#include "plugin/AudioScratch.h"
#include "plugin/RiffFile.h"

using namespace std::string_literals;

namespace Plugin {
namespace {

// Opens WAVE files and hands out their audio in blocks of one second. open() parses the header
// through a separate file handle, decides whether the samples can be used as stored or need the
// converter, and opens file_ only for an accepted format. readAudio() then either copies bytes
// straight from the data chunk or goes through readConverted(), which carries its source position
// and undelivered output between blocks. mutex_ guards that state during reads.
constexpr const char* parsePlace = "Plugin::WaveFileReader::WavFileInput::FileParse::open";

} // namespace

// The s suffix keeps the text after the first NUL, which a plain pointer conversion would cut off.
WaveFileReader::WaveFileReader()
    : InputPlugin(L"Wave File Reader", L"WavFile (*.wav)\0*.wav\0"s, L"", flagAudio)
{
}

std::shared_ptr<InputFile> WaveFileReader::open(const std::wstring& path, uint32_t)
{
    auto file = std::make_shared<WavFileInput>();
    if (!openNotingRefusal([&] { file->open(path); }))
        return nullptr;
    // A refusal found while parsing leaves flags at 0 without throwing, so it is caught here.
    return (file->flags & InputFile::flagAudio) ? file : nullptr;
}

void WaveFileReader::WavFileInput::parse(const std::wstring& path)
{
    using Media::RiffFile;
    System::File handle;
    handle.open(path, System::File::modeRead);
    RiffFile riff(handle);
    RiffFile::Range riffRange;
    RiffFile::Range chunk;
    if (!riff.getRiffChunk(RiffFile::fourCC("WAVE"), riffRange))
        throw System::Exception(parsePlace, "WAVE chunk not found.");
    // Both chunk searches start from the beginning of the RIFF range, so fmt and data may come in
    // either order.
    riffRange.cursor = riffRange.start;
    if (!riff.findChunk(RiffFile::fourCC("fmt "), chunk, riffRange))
        throw System::Exception(parsePlace, "fmt chunk not found.");
    if (chunk.size >= 65536) {
        System::Log::info(parsePlace, "invalid wav fmt size.");
        noteRefusal("invalid wav fmt size.");
        return;
    }
    // The fields read below reach to byte 16: a shorter block is not a format.
    if (chunk.size < 16)
        throw System::Exception(parsePlace, "fmt chunk too short.", L"size = %u", chunk.size);
    converter_.sourceFormat.allocMemory(chunk.size);
    riff.readAt(chunk.start, converter_.sourceFormat.data(), chunk.size);
    riffRange.cursor = riffRange.start;
    if (!riff.findChunk(RiffFile::fourCC("data"), chunk, riffRange))
        throw System::Exception(parsePlace, "data chunk not found.");
    dataOffset_ = chunk.start;
    dataSize_ = chunk.size;

    const auto format = Media::WaveFormat::read(converter_.sourceFormat.data(), converter_.sourceFormat.size());
    bitsPerSample = format.bitsPerSample;
    sampleRate = int32_t(std::min<uint32_t>(format.samplesPerSec, INT32_MAX));
    channels = format.channels;
    // Fields left at 0 are derived: 2 channels of 16 bits give 4 bytes per block, and at 48000 Hz
    // 192000 bytes per second.
    blockSize_ = format.blockAlign ? format.blockAlign : uint32_t(channels * bitsPerSample / 8);
    byteRate_ = format.avgBytesPerSec ? format.avgBytesPerSec
                                      : uint32_t(uint64_t(channels * bitsPerSample / 8) * uint32_t(sampleRate));
    if (blockSize_ == 0 || byteRate_ == 0 || sampleRate == 0) {
        noteRefusal("no sample rate or block size in the wav format.");
        return;
    }
    if (format.samplesPerSec > Media::WaveFormat::maxSampleRate) {
        System::Log::info(parsePlace, "sample rate too high. (%u)", unsigned(format.samplesPerSec));
        noteRefusal("sample rate too high. (" + std::to_string(format.samplesPerSec) + ")");
        return;
    }
    // When the rates agree, whole blocks are counted exactly: 384000 bytes / 4 = 96000 samples.
    // Otherwise the length is estimated from the average byte rate: 160000 bytes at 16000 per
    // second and 44100 Hz give 441000 samples.
    if (byteRate_ == uint32_t(uint64_t(blockSize_) * uint32_t(sampleRate)))
        audioSampleCount = int64_t(dataSize_ / blockSize_);
    else
        audioSampleCount = int64_t(double(sampleRate) / double(byteRate_) * double(dataSize_));
    // Set last, so that an earlier return or throw leaves the file marked unusable.
    flags = flagAudio;
}

void WaveFileReader::WavFileInput::open(const std::wstring& path)
{
    parse(path);
    if (flags && audioSampleCount == 0) {
        noteRefusal("no audio data.");
        flags = 0;
    }
    if (!flags)
        return;
    const auto format = Media::WaveFormat::read(converter_.sourceFormat.data(), converter_.sourceFormat.size());
    if (format.formatTag == 1 || format.formatTag == 3) {
        audioFormatTag = format.formatTag;
    } else {
        // A tag no decoder reads is refused: its bytes are not PCM and must not play as such.
        if (!converter_.begin()) {
            System::Log::info(parsePlace, "no decoder for wav format tag %u.", unsigned(format.formatTag));
            noteRefusal("no decoder for wav format tag " + std::to_string(format.formatTag) + ".");
            flags = 0;
            return;
        }
        // From here on the tag and bit depth describe the decoder's output; sampleRate and
        // channels keep the source's values.
        audioFormatTag = converter_.outputFormat.formatTag;
        bitsPerSample = converter_.outputFormat.bitsPerSample;
    }
    const bool accepted = (audioFormatTag == 1 && (bitsPerSample == 16 || bitsPerSample == 24))
        || (audioFormatTag == 3 && bitsPerSample == 32);
    if (!accepted || channels == 0) {
        noteRefusal("unsupported wav sample format. (tag " + std::to_string(audioFormatTag) + ", "
            + std::to_string(bitsPerSample) + " bits, " + std::to_string(channels) + " channels)");
        flags = 0;
        return;
    }
    // An open file_ marks an accepted format: readAudio() returns null without it.
    file_.open(path, System::File::modeRead);
}

void WaveFileReader::WavFileInput::readConverted(int32_t block, uint8_t* out, uint32_t need)
{
    uint64_t pos = uint64_t(byteRate_) * uint64_t(block);
    uint32_t filled = 0;
    const auto take = [&] {
        const uint32_t n = std::min(converter_.pendingBytes, need - filled);
        if (n == 0)
            return;
        std::memcpy(out + filled, converter_.pendingData(), n);
        converter_.pendingBytes -= n;
        filled += n;
    };
    // The initial -256 matches no block from 0 up, so the first read takes the other branch. A
    // following block resumes at lastSourcePosition_ and first uses up leftover output, since a
    // second of source bytes need not decode to exactly a second of samples.
    if (block == lastBlockRead_ + 1) {
        pos = lastSourcePosition_;
        take();
    } else {
        converter_.resetSource();
    }
    lastBlockRead_ = block;
    // One piece may decode to less than need, so pieces are fed until the block is full or the
    // data ends. With 16000 bytes per second and 50000 bytes of data, block 3 starts at 48000 and
    // its piece is cut to 2000.
    while (filled < need && pos < dataSize_) {
        const uint64_t chunk = std::min<uint64_t>(pos + byteRate_, dataSize_) - pos;
        file_.seek(int64_t(dataOffset_ + pos));
        feed_.feed(file_, chunk, converter_);
        pos += chunk;
        lastSourcePosition_ = pos;
        converter_.decode();
        take();
    }
}

std::shared_ptr<Media::AudioBlockBuffer> WaveFileReader::WavFileInput::readAudio(int32_t block)
{
    if (!file_.isOpen())
        return nullptr;
    AudioScratch scratch { uint32_t(audioFormatTag), uint32_t(sampleRate), uint32_t(bitsPerSample),
        uint32_t(channels) };
    std::lock_guard lock(mutex_);
    const uint32_t need = scratch.size();
    if (block < 0)
        return scratch.toBlock();
    if (converter_.isOpen()) {
        try {
            readConverted(block, scratch.bytes(), need);
        } catch (...) {
            lastBlockRead_ = -256; // the next read starts the conversion afresh
            throw;
        }
        return scratch.toBlock();
    }
    // With 192000 bytes per second and 400000 bytes of data, block 2 starts at 384000 and only
    // 16000 bytes are copied. For a block past the data, end is not above pos, and the test below
    // keeps end - pos from wrapping.
    const uint64_t pos = uint64_t(byteRate_) * uint64_t(block);
    const uint64_t end = std::min(pos + need, dataSize_);
    if (end > pos) {
        file_.seek(int64_t(dataOffset_ + pos));
        file_.readBlock(scratch.bytes(), size_t(end - pos));
    }
    return scratch.toBlock();
}

} // namespace Plugin
