// AVI header and index parsing.
#include "plugin/AviFileParse.h"

#include <algorithm>
#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "media/WaveFormat.h"
#include "platform/codec/CodecTable.h"
#include "plugin/AviFileInput.h"

namespace Plugin {
namespace {

using Media::RiffFile;

// Turns an AVI file into the stream descriptions and the video and audio chunk indexes of an
// AviFileInput. Control starts in open, which reads the stream headers first, then works out the
// chunk prefixes of the chosen streams. It then fills the indexes from one source: the OpenDML
// indexes, else idx1, else a walk over the movi list. All three end in addVideo and addAudio,
// which check each entry against the file size. The helpers share riff_, the prefixes and the
// running audio byte count, so they depend on the order in which open calls them.
constexpr const char* parsePlace = "Plugin::AviFileInput::FileParse::open";

uint32_t read32(const uint8_t* p)
{
    // Bytes are joined low byte first, so the result does not depend on the host's byte order or
    // on p being aligned. The casts come before the shifts because a byte promoted to int would
    // overflow at << 24.
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t read64(const uint8_t* p) { return uint64_t(read32(p)) | uint64_t(read32(p + 4)) << 32; }

uint32_t fold(uint32_t code)
{
    // Upper case is the common form, so "xvid" and "XVID" fold to the same value. Two-character
    // prefixes and suffixes pass through here as well, held in the low 16 bits.
    const uint32_t result = Platform::Codec::CodecTable::upperCase(code);
    if (result == RiffFile::fourCC("DIB ") || result == 0x42494400)
        return 0;
    return result;
}

// An entry count read from the file, refused when its entries cannot all lie in
// the bytes that hold them.
void checkCount(uint64_t count, uint64_t entryBytes, uint64_t available, const char* what)
{
    // Dividing the room instead of multiplying the count keeps a huge count from wrapping around.
    // With 100 bytes available and 16-byte entries, 6 entries pass and 7 are refused.
    if (count > available / entryBytes)
        throw System::Exception(parsePlace, "invalid index entry count.", L"%s: %llu entries of %llu bytes in %llu",
            what, static_cast<unsigned long long>(count), static_cast<unsigned long long>(entryBytes),
            static_cast<unsigned long long>(available));
}

} // namespace

AviFileParse::AviFileParse(AviFileInput& input)
    : input_(input)
{
}

bool AviFileParse::sameCode(uint32_t a, uint32_t b) { return fold(a) == fold(b); }

uint16_t AviFileParse::streamPrefix(uint32_t n)
{
    if (n > 255)
        return 0;
    const char* digits = "0123456789abcdef";
    // The first character goes into the low byte, as it does in a code read by read32. Stream 26
    // has the digits 1 and 10 and becomes "1a".
    return uint16_t(uint8_t(digits[n >> 4]) | uint8_t(digits[n & 15]) << 8);
}

uint16_t AviFileParse::decimalStreamPrefix(uint32_t n)
{
    if (n < 10 || n > 99)
        return 0;
    // The two notations can collide: 16 becomes "16" here, which is also streamPrefix(22).
    // streamPrefixes sorts that out.
    return uint16_t(uint8_t('0' + n / 10) | uint8_t('0' + n % 10) << 8);
}

// In a file of 17 streams, stream 10 could be "0a" or "10", but "10" is the hexadecimal form of
// stream 16, so only "0a" stays. Stream 16 in turn loses "10" and keeps "16". With 23 streams "16"
// belongs to stream 22 as well, so stream 16 falls back to "10". The count must cover every stream
// of the file, otherwise such collisions go unseen.
std::array<uint16_t, 2> AviFileParse::streamPrefixes(uint32_t n, uint32_t count)
{
    // Whether another stream of the file answers to prefix in either form.
    const auto taken = [n, count](uint16_t prefix) {
        for (uint32_t m = 0; m < count; ++m)
            if (m != n && (streamPrefix(m) == prefix || decimalStreamPrefix(m) == prefix))
                return true;
        return false;
    };
    std::array<uint16_t, 2> prefixes {};
    size_t used = 0;
    for (const uint16_t form : { streamPrefix(n), decimalStreamPrefix(n) })
        if (form != 0 && !taken(form))
            prefixes[used++] = form;
    if (used == 0)
        prefixes[0] = streamPrefix(n);
    return prefixes;
}

bool AviFileParse::hasPrefix(uint32_t code, const std::array<uint16_t, 2>& prefixes)
{
    // The low 16 bits of a chunk code are its first two characters, so "0A" and "0a" match the
    // same stream.
    const uint32_t prefix = fold(code & 0xFFFF);
    // An unused slot is 0 and must not be compared, or a code whose first two bytes are 0 would
    // match it.
    for (const uint16_t wanted : prefixes)
        if (wanted != 0 && prefix == fold(wanted))
            return true;
    return false;
}

bool AviFileParse::isChunk(uint32_t code, const std::array<uint16_t, 2>& prefixes, const char (&suffix)[3]) const
{
    const uint32_t tail = uint32_t(uint8_t(suffix[0])) | uint32_t(uint8_t(suffix[1])) << 8;
    return hasPrefix(code, prefixes) && fold(code >> 16) == fold(tail);
}

void AviFileParse::skip(uint32_t code)
{
    if (skipped_++ == 0)
        firstSkipped_ = code;
}

// Every indexed chunk has an 8-byte header of its own in the file, so an index that
// lists more chunks than that (the same index read again and again) is refused.
void AviFileParse::checkRoom() const
{
    // A file of 8000 bytes can hold at most 1000 entries, video and audio together. The test runs
    // before each push, so the indexes stop growing at that limit.
    if (input_.videoIndex_.size() + input_.audioIndex_.size() >= riff_->fileSize() / 8)
        throw System::Exception(parsePlace, "more index entries than the file can hold.");
}

void AviFileParse::addVideo(uint64_t offset, uint32_t size, bool delta)
{
    checkRoom();
    // The offset is tested first, so the subtraction in the second test cannot wrap below zero.
    if (offset > riff_->fileSize() || size > riff_->fileSize() - offset)
        throw System::Exception(parsePlace, "index entry outside the file.", L"offset = %llu, size = %u",
            static_cast<unsigned long long>(offset), size);
    // Frame numbers are int32_t, as in frameCount; entries beyond that range are dropped without
    // an error.
    if (input_.videoIndex_.size() >= size_t(INT32_MAX))
        return;
    input_.videoIndex_.push_back({ offset, size, uint8_t(delta ? 1 : 0) });
}

void AviFileParse::addAudio(uint64_t offset, uint32_t size)
{
    checkRoom();
    if (offset > riff_->fileSize() || size > riff_->fileSize() - offset)
        throw System::Exception(parsePlace, "index entry outside the file.", L"offset = %llu, size = %u",
            static_cast<unsigned long long>(offset), size);
    // Each entry records where its bytes start in the joined audio stream. Chunks of 1000 and 500
    // bytes get the positions 0 and 1000 and leave audioBytes_ at 1500, so chunks must be added in
    // playing order.
    input_.audioIndex_.push_back({ audioBytes_, offset, size });
    audioBytes_ += size;
}

void AviFileParse::open(const std::wstring& path)
{
    file_.open(path, System::File::modeRead);
    RiffFile riff(file_);
    // The helpers reach the file through this pointer to a local object, so they may run only
    // while open is running.
    riff_ = &riff;
    input_.fileSize_ = riff.fileSize();
    RiffFile::Range riffRange;
    RiffFile::Range hdrl;
    RiffFile::Range scratch;
    if (!riff.getRiffChunk(RiffFile::fourCC("AVI "), riffRange))
        throw System::Exception(parsePlace, "AVI chunk not found.");
    if (!riff.findChunk(RiffFile::fourCC("hdrl"), hdrl, riffRange))
        throw System::Exception(parsePlace, "hdrl chunk not found.");
    // Must be known before the stream headers are read, because readStreamHeader looks for a super
    // index only when this list exists.
    openDml_ = riff.findChunk(RiffFile::fourCC("odml"), scratch, hdrl);
    // The search for odml has moved the cursor, so it goes back to the start to find the stream
    // lists. The loop below relies on the same cursor to move from one strl to the next.
    hdrl.cursor = hdrl.start;
    RiffFile::Range strl;
    for (uint32_t n = 0; riff.findChunk(RiffFile::fourCC("strl"), strl, hdrl); ++n) {
        readStreamHeader(strl, n);
        // Streams of other types, or with headers that cannot be used, count too: chunk prefixes
        // follow the position of a stream in the file.
        streamCount_ = n + 1;
    }
    if (videoStream_ >= 0)
        videoPrefixes_ = streamPrefixes(uint32_t(videoStream_), streamCount_);
    if (audioStream_ >= 0)
        audioPrefixes_ = streamPrefixes(uint32_t(audioStream_), streamCount_);

    // One super index entry is enough to choose this branch, and idx1 is then not read at all.
    if (!superOffsets_.empty()) {
        for (const uint64_t offset : superOffsets_)
            readStandardIndex(offset);
    } else {
        // Both searches start from the beginning of the RIFF chunk, so movi and idx1 are found in
        // either order.
        riffRange.cursor = riffRange.start;
        RiffFile::Range movi;
        if (!riff.findChunk(RiffFile::fourCC("movi"), movi, riffRange))
            throw System::Exception(parsePlace, "movi chunk not found.");
        riffRange.cursor = riffRange.start;
        RiffFile::Range idx1;
        if (riff.findChunk(RiffFile::fourCC("idx1"), idx1, riffRange))
            readIdx1(idx1, movi);
        else
            scanMovi(movi);
    }

    if (skipped_ > 0) {
        // Other streams (or a writer's numbering this reader does not know) are not an
        // error, but a file that opens without its pictures must say why.
        const char code[5] = { char(firstSkipped_ & 0xFF), char(firstSkipped_ >> 8 & 0xFF),
            char(firstSkipped_ >> 16 & 0xFF), char(firstSkipped_ >> 24 & 0xFF), 0 };
        System::Log::info(parsePlace, "skipped %u chunks of streams not read (the first: \"%s\").", skipped_,
            std::all_of(code, code + 4, [](char c) { return c >= 0x20 && c < 0x7F; }) ? code : "?");
    }
    // The index decides when the header promises more frames than were found: 300 in the header
    // and 280 entries give 280. A header count below the number of entries stays as it is.
    if ((input_.flags & InputFile::flagVideo) && input_.videoIndex_.size() < size_t(input_.frameCount)) {
        System::Log::info(parsePlace, "invalid video frame num info.");
        input_.frameCount = int32_t(input_.videoIndex_.size());
    }
    // A shortfall in audio is only logged; audioSampleCount keeps the value from the header.
    if ((input_.flags & InputFile::flagAudio) && input_.audioBlockSize_
        && audioBytes_ / input_.audioBlockSize_ < input_.audioLength_)
        System::Log::info(parsePlace, "invalid audio sample num info.");
    riff_ = nullptr;
}

void AviFileParse::readStreamHeader(RiffFile::Range& list, uint32_t n)
{
    RiffFile::Range strh;
    if (!riff_->findChunk(RiffFile::fourCC("strh"), strh, list) || strh.size < 56)
        return;
    uint8_t header[56];
    riff_->readAt(strh.start, header, sizeof(header));
    const uint32_t type = read32(header);
    const uint32_t handler = read32(header + 4);
    const uint32_t scale = read32(header + 20);
    const uint32_t rate = read32(header + 24);
    const uint32_t length = read32(header + 32);
    const uint32_t sampleSize = read32(header + 44);
    // Starts again from the beginning of the list, so strf is found even when it stands before
    // strh.
    list.cursor = list.start;
    RiffFile::Range strf;
    const bool haveFormat = riff_->findChunk(RiffFile::fourCC("strf"), strf, list);

    if (sameCode(type, RiffFile::fourCC("vids"))) {
        // With several video streams the last number stays. Super index entries of the earlier
        // ones are still collected, and readStandardIndex skips their chunks by prefix.
        videoStream_ = n;
        if (!haveFormat)
            return;
        if (strf.size >= 65536) {
            System::Log::info("Plugin::AviFileInput::FileParse::getVideoStreamHeader", "invalid stream format size.");
            return;
        }
        // The bitmap header's fields are read below: a shorter block describes no frames.
        if (strf.size < sizeof(Media::BitmapHeader))
            return;
        auto& format = input_.video_.sourceFormat;
        format.allocMemory(strf.size);
        riff_->readAt(strf.start, format.data(), strf.size);
        Media::BitmapHeader bitmap;
        std::memcpy(&bitmap, format.data(), sizeof(bitmap));
        input_.width = bitmap.width;
        input_.height = bitmap.height;
        input_.rate = rate;
        input_.scale = scale;
        // The header's length is unsigned, so it is capped before the cast to keep the frame count
        // from turning negative.
        input_.frameCount = int32_t(std::min<uint32_t>(length, INT32_MAX));
        // Some files leave the handler empty and name the codec only in the bitmap header, so that
        // is the second choice. When both are 0 the code stays 0, which sameCode treats as plain
        // RGB.
        input_.codecCode_ = handler == 0 && bitmap.compression != 0 ? bitmap.compression : handler;
        input_.flags |= InputFile::flagVideo;
    } else if (sameCode(type, RiffFile::fourCC("auds"))) {
        audioStream_ = n;
        if (!haveFormat)
            return;
        if (strf.size >= 65536) {
            System::Log::info("Plugin::AviFileInput::FileParse::getAudioStreamHeader", "invalid stream format size.");
            return;
        }
        // The format's fields reach to byte 16: a shorter block is not a format.
        if (strf.size < 16)
            return;
        auto& format = input_.audio_.sourceFormat;
        format.allocMemory(strf.size);
        riff_->readAt(strf.start, format.data(), strf.size);
        // A sample size of 0 marks blocks of varying length. The format is kept, but flagAudio is
        // not set, so the stream is not offered as audio.
        if (sampleSize == 0)
            return;
        const auto wave = Media::WaveFormat::read(format.data(), format.size());
        input_.bitsPerSample = wave.bitsPerSample;
        input_.sampleRate = int32_t(std::min<uint32_t>(wave.samplesPerSec, INT32_MAX));
        input_.channels = wave.channels;
        // When rate / scale equals the sampling rate, length already counts samples. Otherwise it
        // is turned into seconds first: length 100, rate 2 and scale 1 are 50 seconds, or 2400000
        // samples at 48000 Hz. The 64-bit product keeps the comparison from overflowing, and a
        // rate of 0 leaves the count untouched.
        if (rate == uint64_t(scale) * wave.samplesPerSec)
            input_.audioSampleCount = length;
        else if (rate != 0)
            input_.audioSampleCount = int64_t(double(length) / rate * scale * wave.samplesPerSec);
        input_.audioRate_ = rate;
        input_.audioScale_ = scale;
        input_.audioLength_ = length;
        // A format without a block size gets it from its other fields: 2 channels of 16 bits make
        // 4 bytes.
        input_.audioBlockSize_ = wave.blockAlign ? wave.blockAlign : uint32_t(wave.channels * wave.bitsPerSample / 8);
        input_.flags |= InputFile::flagAudio;
    } else {
        return;
    }

    const bool wanted = sameCode(type, RiffFile::fourCC("vids")) ? (input_.flags & InputFile::flagVideo)
                                                                 : (input_.flags & InputFile::flagAudio);
    if (openDml_ && wanted) {
        list.cursor = list.start;
        readSuperIndex(list);
    }
}

void AviFileParse::readSuperIndex(RiffFile::Range& list)
{
    RiffFile::Range indx;
    if (!riff_->findChunk(RiffFile::fourCC("indx"), indx, list) || indx.size < 24)
        return;
    uint8_t header[24];
    riff_->readAt(indx.start, header, sizeof(header));
    const uint32_t inUse = read32(header + 4);
    // Checked before the vector is sized, so a damaged count cannot ask for gigabytes of memory.
    checkCount(inUse, 16, indx.size - 24, "indx");
    std::vector<uint8_t> entries(size_t(inUse) * 16);
    riff_->readAt(uint64_t(indx.start) + 24, entries.data(), entries.size());
    // Only the first 8 bytes of each 16-byte entry are used, the file position of a standard
    // index. That index carries its own size and count, which readStandardIndex checks.
    for (uint32_t i = 0; i < inUse; ++i)
        superOffsets_.push_back(read64(entries.data() + size_t(i) * 16));
}

void AviFileParse::readStandardIndex(uint64_t offset)
{
    uint8_t header[32];
    // The 32 bytes are the 8-byte chunk header and the 24-byte index header; the entries follow at
    // offset + 32.
    riff_->readAt(offset, header, sizeof(header));
    const uint32_t chunkSize = read32(header + 4);
    const uint32_t inUse = read32(header + 12);
    const uint32_t chunkId = read32(header + 16);
    const uint64_t base = read64(header + 20);
    if (chunkSize < 24 || offset + 8 + uint64_t(chunkSize) > riff_->fileSize())
        throw System::Exception(parsePlace, "invalid index chunk size.", L"offset = %llu, size = %u",
            static_cast<unsigned long long>(offset), chunkSize);
    checkCount(inUse, 8, chunkSize - 24, "ix##");
    const bool video = hasPrefix(chunkId, videoPrefixes_);
    const bool audio = !video && hasPrefix(chunkId, audioPrefixes_);
    if (!video && !audio) {
        skip(chunkId);
        return;
    }
    std::vector<uint8_t> entries(size_t(inUse) * 8);
    riff_->readAt(offset + 32, entries.data(), entries.size());
    for (uint32_t i = 0; i < inUse; ++i) {
        const uint8_t* entry = entries.data() + size_t(i) * 8;
        const uint32_t stored = read32(entry + 4);
        const uint64_t dataOffset = base + read32(entry);
        // The base is a 64-bit value from the file, so adding to it can wrap around. A wrapped sum
        // is smaller than the base.
        if (dataOffset < base)
            throw System::Exception(parsePlace, "index entry outside the file.");
        // The top bit of the size marks a frame that is not a key frame, so 0x80000400 is a delta
        // frame of 1024 bytes. The offsets point at the data itself, so no chunk header is added
        // as it is in readIdx1.
        if (video)
            addVideo(dataOffset, stored & 0x7FFFFFFF, (stored & 0x80000000) != 0);
        else
            addAudio(dataOffset, stored & 0x7FFFFFFF);
    }
}

void AviFileParse::readIdx1(const RiffFile::Range& idx1, const RiffFile::Range& movi)
{
    const uint32_t count = idx1.size / 16;
    std::vector<uint8_t> entries(size_t(count) * 16);
    riff_->readAt(idx1.start, entries.data(), entries.size());
    if (count == 0)
        return;
    // Writers count idx1 offsets either from the "movi" code or from the start of the file. The
    // first entry settles it for the whole index: an absolute offset cannot lie before the movi
    // data.
    const bool relative = read32(entries.data() + 8) < movi.start;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries.data() + size_t(i) * 16;
        const uint32_t code = read32(entry);
        const uint32_t entryFlags = read32(entry + 4);
        const uint64_t offset = read32(entry + 8);
        const uint32_t size = read32(entry + 12);
        // With movi.start at 2060, the first chunk has offset 4 when relative and 2060 when
        // absolute. Both give 2068, the first byte after its 8-byte header.
        const uint64_t dataOffset = relative ? uint64_t(movi.start) + 4 + offset : offset + 8;
        // Entries for lists only group other chunks and hold no frame, so they are not counted as
        // skipped either.
        if (sameCode(code, RiffFile::fourCC("LIST")))
            continue;
        // Bit 0x10 marks a key frame; a frame without it is entered as delta.
        if (hasPrefix(code, videoPrefixes_))
            addVideo(dataOffset, size, (entryFlags & 0x10) == 0);
        else if (hasPrefix(code, audioPrefixes_))
            addAudio(dataOffset, size);
        else
            skip(code);
    }
}

void AviFileParse::scanMovi(const RiffFile::Range& movi)
{
    uint64_t pos = movi.start;
    while (pos + 8 <= movi.end()) {
        uint8_t header[8];
        riff_->readAt(pos, header, sizeof(header));
        const uint32_t code = read32(header);
        const uint32_t size = read32(header + 4);
        // Without an index nothing states which frames are key frames, so the suffix decides: "db"
        // chunks hold uncompressed pictures that stand alone, while "dc" chunks are all entered as
        // delta.
        if (isChunk(code, videoPrefixes_, "db"))
            addVideo(pos + 8, size, false);
        else if (isChunk(code, videoPrefixes_, "dc"))
            addVideo(pos + 8, size, true);
        else if (isChunk(code, audioPrefixes_, "wb"))
            addAudio(pos + 8, size);
        else if (!sameCode(code, RiffFile::fourCC("LIST")) && !sameCode(code, RiffFile::fourCC("JUNK")))
            skip(code);
        // The position has 64 bits, so a size near 4 GB cannot wrap it back and repeat the loop.
        pos += 8 + uint64_t(size);
        // Chunks start on even positions: a 5-byte chunk at 100 ends at 113, and the next one
        // starts at 114.
        pos += pos & 1;
    }
}

} // namespace Plugin
