// The AVI writer's export: header, interleaved frames, parts and indexes.
#include "plugin/AviFileSaveFile.h"

#include <algorithm>
#include <cstring>

#include "foundation/Exception.h"
#include "foundation/Log.h"
#include "foundation/StringHelper.h"
#include "media/BitmapHeader.h"
#include "render/ScratchBufferSet.h"

namespace Plugin {

namespace {

// Writes an export as an AVI file that can grow past the limit of a single RIFF chunk. save writes
// placeholder headers, then a video and an audio chunk per frame, and closes the current part
// whenever it reaches partLimit_. finishPart adds the indexes of a part and patches the headers
// with the totals so far, so the file is whole after each part. When writing fails, frames are
// taken back until the index fits, and the shorter file is kept. The counters, partIndex_ and
// super_ describe the bytes in the file and must be changed and restored together with them.
constexpr uint32_t fcc(const char (&code)[5]) { return Media::BitmapHeader::fourCC(code); }

// The type is named at each call because it sets how many bytes are written. Nothing checks that
// offset + sizeof(T) stays within the array.
template <typename T, size_t N> void put(std::array<uint8_t, N>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}
template <typename T, size_t N> T get(const std::array<uint8_t, N>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// The scratch buffer is shared: the bytes that pad each row to 4 would otherwise carry
// whatever the buffer held before.
void zeroRowPadding(const Media::BitmapHeader& header, uint8_t* bits)
{
    const uint32_t width = uint32_t(header.width);
    // A row of 3 pixels at 24 bits uses 9 bytes of 12, so 3 bytes are cleared in each row.
    const uint32_t used = uint32_t(uint64_t(width) * header.bitCount / 8);
    const uint32_t rowBytes = Media::BitmapHeader::rowBytes(width, header.bitCount);
    if (used == rowBytes)
        return;
    // A negative height means rows stored from the top down; the number of rows is the same.
    const uint32_t rows = uint32_t(header.height < 0 ? -header.height : header.height);
    for (uint32_t r = 0; r < rows; ++r)
        std::memset(bits + size_t(r) * rowBytes + used, 0, rowBytes - used);
}

// The index is the stream number used throughout: 0 for video and 1 for audio, in IndexEntry,
// strh_, super_ and superPos_ alike.
constexpr std::array<uint32_t, 2> streamCodes { fcc("00db"), fcc("01wb") };

} // namespace

// The fields are the pixel format asked of the renderer, the bits per pixel and the compression
// code for the headers, where 0 means plain RGB. Text that matches none of the names gives 24-bit
// RGB.
AviFileSaveFile::VideoType AviFileSaveFile::videoTypeOf(const std::wstring& value)
{
    using Media::PixelFormat;
    if (value == L"RGBA32bit")
        return { PixelFormat::bgra8Unorm, 32, 0 };
    if (value == L"YUY2")
        return { PixelFormat::yuy2, 16, fcc("YUY2") };
    if (value == L"RGBA64bit(PA64)")
        return { PixelFormat::rgba16Unorm, 64, fcc("PA64") };
    if (value == L"RGBA64bit(HF64)")
        return { PixelFormat::rgba16Float, 64, fcc("HF64") };
    // Asked for as the file's own rows: the frame's read-back converts straight into them.
    return { PixelFormat::bgr8Bitmap, 24, 0 };
}

AviFileSaveFile::AudioType AviFileSaveFile::audioTypeOf(const std::wstring& value)
{
    // Format tag 3 is floating-point PCM and 1 is integer PCM. Unknown text gives 16-bit integers.
    if (value == L"PCM(float)32bit")
        return { 3, 32 };
    return { 1, 16 };
}

AviFileSaveFile::AviFileSaveFile(std::wstring path, const SceneFormat& scene, std::shared_ptr<OutputFrameSource> source,
    Caches& caches, const std::wstring& videoType, const std::wstring& audioType)
    : OutputFile(std::move(path), true, scene, std::move(source), caches)
    , video_(videoTypeOf(videoType))
    , audio_(audioTypeOf(audioType))
{
}

bool AviFileSaveFile::save()
{
    // A local file: an exception leaving save before the file is kept discards the
    // unfinished write, so a previous file of that name stays as it was.
    AviChunkFile file;
    file.limitCapacity(capacity_);
    file_ = &file;
    // Declared after file, so it is destroyed first: file_ is cleared on every way out of save
    // before the object it points to is gone.
    struct Release {
        AviChunkFile*& file;
        ~Release() { file = nullptr; }
    } release { file_ };

    file.open(path(), flushStep_);
    // Frames are written strictly in order, so the frames after the current one are
    // always wanted next: render them while the current one is converted and written.
    if (videoLookAhead() < framesInFlight_)
        setVideoBufferSize(framesInFlight_);
    writeHeader();
    const int32_t count = frameCount();
    std::exception_ptr error;
    bool complete = false; // the file ends with a finished part
    std::vector<FrameMark> marks; // the frames of the current part
    // An abort only ends the loop. The frames written so far are then finished and committed like
    // a complete export.
    for (int32_t i = 0; i < count && !abort; ++i) {
        setProgress(i, count);
        // Taken before the frame is written, so rollBack can remove a frame whose video went in
        // but whose audio failed.
        const FrameMark mark { file.position(), partIndex_.size(), videoFrames_, audioSamples_ };
        try {
            writeFrame(firstFrame() + i);
        } catch (const System::Exception&) {
            // The disk is full (or failing): the frames before this one are what is kept.
            error = std::current_exception();
            rollBack(mark);
            break;
        }
        marks.push_back(mark);
        // The limit is tested after a whole frame, so a part can pass it by up to one frame, and
        // its indexes come on top.
        if (file.position() - partBegin_ < partLimit_)
            continue;
        // Set only when a part fills up. A short export never gets here and stays a plain AVI with
        // idx1 alone.
        openDml_ = true;
        try {
            finishPartOrRestore();
        } catch (const System::Exception&) {
            // The marks of this part are still there, so finishEarly can drop frames to make room
            // for the index.
            error = std::current_exception();
            break;
        }
        // These frames belong to a finished part now and can no longer be taken back one by one.
        marks.clear();
        try {
            changeRiffChunk();
        } catch (const System::Exception&) {
            // The part before is whole: the file ends with it.
            error = std::current_exception();
            // Removes whatever was written of the new part. The headers were already patched when
            // the previous part was finished.
            file.truncate(partBegin_);
            complete = true;
            break;
        }
    }
    if (!error) {
        try {
            finishPartOrRestore();
            complete = true;
        } catch (const System::Exception&) {
            error = std::current_exception();
        }
        if (complete) {
            file.commit();
            return true;
        }
    }
    // finishEarly gives up only when not even the first part can be closed. The error then leaves
    // save and nothing is kept.
    if (!complete && !finishEarly(marks))
        std::rethrow_exception(error);
    const std::wstring kept = file.keepPartial();
    try {
        // Thrown again only to get at its message, which goes into the new exception. The caller
        // gets an exception even though a playable file was kept.
        std::rethrow_exception(error);
    } catch (const System::Exception& e) {
        System::Log::info(
            "Plugin::AviFileSaveFile::save", L"kept the %u frames written as %ls", videoFrames_, kept.c_str());
        throw System::Exception("Plugin::AviFileSaveFile::save",
            "the export stopped early. the frames written until then were kept in a shorter file.", L"%ls\n\n%ls",
            kept.c_str(), System::toWide(e.what()).c_str());
    }
}

void AviFileSaveFile::finishPartOrRestore()
{
    // writeStandardIndex adds an entry to super_ before its index is written. Without the copy,
    // each retry would leave one more entry pointing at an index that was cut off.
    const auto super = super_;
    const int64_t end = file_->position();
    try {
        finishPart();
    } catch (const System::Exception&) {
        super_ = super;
        file_->truncate(end);
        throw;
    }
}

void AviFileSaveFile::rollBack(const FrameMark& mark)
{
    // The file, the index and both counters go back together, or the headers would count chunks
    // that are gone. The largest chunk sizes are not lowered; they remain upper bounds.
    file_->truncate(mark.position);
    partIndex_.resize(mark.entries);
    videoFrames_ = mark.frames;
    audioSamples_ = mark.samples;
}

bool AviFileSaveFile::finishEarly(std::vector<FrameMark>& marks)
{
    for (;;) {
        try {
            finishPartOrRestore();
            return true;
        } catch (const System::Exception&) {
            // The index does not fit: the last frame makes room for it.
        }
        // Each round gives up one more frame, which frees its data and its index entries, and then
        // tries to finish again.
        if (!marks.empty()) {
            rollBack(marks.back());
            marks.pop_back();
            continue;
        }
        if (partsFinished_ == 0)
            return false;
        // Nothing of this part fits: the file ends with the parts before it, whose
        // headers and super index entries are put back as they were when it was finished.
        file_->truncate(partBegin_);
        // partIndex_ still lists the removed chunks, but it is not used again after this.
        videoFrames_ = framesBeforePart_;
        audioSamples_ = samplesBeforePart_;
        // super_ holds only finished parts here, because finishPartOrRestore undid the failed
        // attempts. The copy in the file may already have been overwritten by one of them.
        for (int stream = 0; stream < 2; ++stream)
            file_->rewrite(superPos_[stream], super_[stream].data(), super_[stream].size());
        patchHeaders();
        return true;
    }
}

void AviFileSaveFile::writeHeader()
{
    AviChunkFile& file = *file_;
    const SceneFormat& s = scene();
    riffPos_ = file.beginList(fcc("RIFF"), fcc("AVI "));
    const int64_t hdrl = file.beginList(fcc("LIST"), fcc("hdrl"));

    // Microseconds per frame, rounded down: a scale of 1001 and a rate of 30000 give 33366.
    put<uint32_t>(avih_, 0, uint32_t(double(s.videoScale) * 1000000.0 / double(s.videoRate)));
    put<uint32_t>(avih_, 12, 0x810);
    put<uint32_t>(avih_, 24, 2);
    put<uint32_t>(avih_, 32, uint32_t(s.width));
    put<uint32_t>(avih_, 36, uint32_t(s.height));
    file.writeU32(fcc("avih"));
    file.writeU32(56);
    // The place of the data is noted because the frame count is known only later, when
    // patchHeaders writes the same bytes over again. strhPos_ and odmlPos_ serve the same purpose.
    avihPos_ = file.position();
    file.write(avih_.data(), avih_.size());

    const uint32_t rowBytes = Media::BitmapHeader::rowBytes(uint32_t(s.width), video_.bitCount);
    // Bytes of one sample for both channels: 4 for 16-bit audio and 8 for 32-bit float.
    const uint32_t block = 2u * audio_.bitsPerSample / 8;
    for (int stream = 0; stream < 2; ++stream) {
        const int64_t strl = file.beginList(fcc("LIST"), fcc("strl"));
        auto& strh = strh_[stream];
        if (stream == 0) {
            put<uint32_t>(strh, 0, fcc("vids"));
            put<uint32_t>(strh, 4, video_.compression);
            put<uint32_t>(strh, 20, uint32_t(s.videoScale));
            put<uint32_t>(strh, 24, uint32_t(s.videoRate));
            put<int32_t>(strh, 56, s.width);
            put<int32_t>(strh, 60, s.height);
        } else {
            put<uint32_t>(strh, 0, fcc("auds"));
            put<uint32_t>(strh, 4, audio_.formatTag);
            // Rate divided by scale gives the sampling rate: at 48000 Hz and 4 bytes per block it
            // is 192000 / 4. The stream length is therefore counted in samples, which is what
            // patchHeaders stores.
            put<uint32_t>(strh, 20, block);
            put<uint32_t>(strh, 24, block * uint32_t(s.audioRate));
            put<uint32_t>(strh, 44, block);
        }
        file.writeU32(fcc("strh"));
        file.writeU32(64);
        strhPos_[stream] = file.position();
        file.write(strh.data(), strh.size());
        if (stream == 0) {
            Media::BitmapHeader strf;
            strf.width = s.width;
            strf.height = s.height;
            strf.bitCount = video_.bitCount;
            strf.compression = video_.compression;
            strf.sizeImage = uint32_t(s.height) * rowBytes;
            file.writeChunk(fcc("strf"), &strf, sizeof(strf));
        } else {
            // The last two bytes stay 0: the size of the extra format data, of which there is
            // none.
            std::array<uint8_t, 18> strf {};
            put<uint16_t>(strf, 0, audio_.formatTag);
            put<uint16_t>(strf, 2, 2);
            put<uint32_t>(strf, 4, uint32_t(s.audioRate));
            put<uint32_t>(strf, 8, block * uint32_t(s.audioRate));
            put<uint16_t>(strf, 12, uint16_t(block));
            put<uint16_t>(strf, 14, audio_.bitsPerSample);
            file.writeChunk(fcc("strf"), strf.data(), uint32_t(strf.size()));
        }
        // Room for the super index has to be set aside now, since the header cannot grow once
        // frames follow it. As JUNK it is ignored by readers until finishPart renames it to indx.
        superPos_[stream] = file.beginChunk(fcc("JUNK"));
        file.write(SuperIndex {}.data(), sizeof(SuperIndex));
        file.end(superPos_[stream]);
        file.end(strl);

        SuperIndex& super = super_[stream];
        super = {};
        // An entry is four 32-bit words long, which gives the 16-byte steps in writeStandardIndex.
        put<uint16_t>(super, 0, 4);
        put<uint32_t>(super, 8, streamCodes[stream]);
    }
    odmlPos_ = file.beginChunk(fcc("JUNK"));
    file.write(odml_.data(), odml_.size());
    file.end(odmlPos_);
    file.end(hdrl);
    writeAlignment();
    moviPos_ = file.beginList(fcc("LIST"), fcc("movi"));

    // Filled in memory only; the file keeps the JUNK placeholder until patchHeaders runs with
    // openDml_ set.
    odml_ = {};
    put<uint32_t>(odml_, 0, fcc("odml"));
    put<uint32_t>(odml_, 4, fcc("dmlh"));
    put<uint32_t>(odml_, 8, 248);
}

void AviFileSaveFile::writeAlignment()
{
    // The first chunk inside the following "movi" starts on a 2048-byte boundary.
    const int64_t p = file_->position();
    // The 20 bytes are the 8-byte JUNK header and the 12 bytes that open the movi list. At p =
    // 1000 this gives 1028, and 1000 + 8 + 1028 + 12 = 2048. When p + 20 is already a multiple of
    // 2048, n is 2048 rather than 0.
    const uint32_t n = uint32_t(2048 - (p + 20) % 2048);
    file_->writeZeroChunk(fcc("JUNK"), n);
}

void AviFileSaveFile::writeFrame(int32_t frame)
{
    AviChunkFile& file = *file_;
    // A frame without a picture writes no video chunk and is not counted; the same holds for sound
    // below.
    if (auto image = getVideoFrame(frame, video_.format, true)) {
        Media::BitmapHeader header;
        Media::ImageBuffer::getBitmapInfoHeader(header, image->format, image->width, image->height);
        // The rows can be stored directly only if the image's pitch equals the file's row length,
        // padding included. Other images go through writeConverted.
        if (image->format == Media::PixelFormat::bgr8Bitmap
            && image->pitch == Media::BitmapHeader::rowBytes(image->width, 24)) {
            // Already the file's rows: stored as they are.
            zeroRowPadding(header, image->pixels.data());
            writeVideoChunk(image->pixels.data(), header.sizeImage);
        } else {
            writeConverted(*image);
        }
    }
    if (auto audio = getAudioFrame(frame, audio_.formatTag)) {
        const uint32_t size = audio->samples * audio->blockAlign;
        // The entry takes the position before the chunk is written, which is where its header
        // starts. If the write fails, rollBack removes the entry.
        partIndex_.push_back({ file.position(), size, 1 });
        file.writeChunk(streamCodes[1], audio->bytes.data(), size);
        maxAudioChunk_ = std::max(maxAudioChunk_, size);
        audioSamples_ += audio->samples;
    }
}

void AviFileSaveFile::writeVideoChunk(const uint8_t* bytes, uint32_t size)
{
    partIndex_.push_back({ file_->position(), size, 0 });
    file_->writeChunk(streamCodes[0], bytes, size);
    maxVideoChunk_ = std::max(maxVideoChunk_, size);
    ++videoFrames_;
}

void AviFileSaveFile::writeConverted(const Media::ImageBuffer& image)
{
    System::ScratchBufferSet::FrameBuffer own;
    // Without a current scratch set the local buffer is used, so the code below is the same in
    // both cases.
    System::ScratchBufferSet* set = System::ScratchBufferSet::current();
    System::ScratchBufferSet::FrameBuffer& scratch = set ? set->outputFrame : own;
    // Held until the chunk is written, because the converted rows lie in a buffer that others may
    // use too.
    std::lock_guard lock(scratch.mutex);
    Media::ImageBuffer::getBitmapInfoHeader(scratch.header, image.format, image.width, image.height);
    if (scratch.bytes.size() < scratch.header.sizeImage)
        scratch.bytes.allocRounded(scratch.header.sizeImage, System::AlignedBuffer::alignment);
    image.copyToBitmap(scratch.header, scratch.bytes.data());
    zeroRowPadding(scratch.header, scratch.bytes.data());
    writeVideoChunk(scratch.bytes.data(), scratch.header.sizeImage);
}

void AviFileSaveFile::changeRiffChunk()
{
    // The counters move on before anything can throw, so save can cut the file at partBegin_ and
    // keep the finished parts.
    ++partsFinished_;
    partBegin_ = file_->position();
    framesBeforePart_ = videoFrames_;
    samplesBeforePart_ = audioSamples_;
    partIndex_.clear();
    // Each part takes one entry in the super index of each stream, and the room for those was
    // fixed by writeHeader.
    if (partsFinished_ >= maxParts)
        throw System::Exception("Plugin::AviFileSaveFile::changeRiffChunk", "exceeded super index entry max.");
    riffPos_ = file_->beginList(fcc("RIFF"), fcc("AVIX"));
    writeAlignment();
    moviPos_ = file_->beginList(fcc("LIST"), fcc("movi"));
}

// The order follows the nesting of the file: standard indexes go inside movi, so they come before
// it is closed, and idx1 comes after movi but still inside the first RIFF chunk. On failure the
// state is left half changed, so it is called through finishPartOrRestore.
void AviFileSaveFile::finishPart()
{
    AviChunkFile& file = *file_;
    const bool first = partsFinished_ == 0;
    if (openDml_) {
        if (first) {
            file.setCode(superPos_[0], fcc("indx"));
            file.setCode(superPos_[1], fcc("indx"));
        }
        const uint32_t frames = videoFrames_ - framesBeforePart_;
        writeStandardIndex(0, super_[0], superPos_[0], frames, frames);
        // The audio chunks are what remains of the index: 250 entries with 130 frames leave 120.
        // This needs exactly one videoFrames_ step for each video entry.
        writeStandardIndex(1, super_[1], superPos_[1], uint32_t(audioSamples_ - samplesBeforePart_),
            uint32_t(partIndex_.size()) - frames);
    }
    file.end(moviPos_);
    // Only the first part has an idx1, for readers that do not know the OpenDML indexes. It covers
    // the chunks of that part alone.
    if (first) {
        const int64_t idx1 = file.beginChunk(fcc("idx1"));
        std::vector<uint32_t> entries;
        entries.reserve(partIndex_.size() * 4);
        for (const IndexEntry& entry : partIndex_) {
            entries.push_back(streamCodes[entry.stream]);
            // Bit 0x10 marks a key frame; the frames are uncompressed, so each one stands alone.
            entries.push_back(0x10);
            entries.push_back(uint32_t(entry.position - moviPos_));
            entries.push_back(entry.size);
        }
        file.write(entries.data(), entries.size() * 4);
        file.end(idx1);
    }
    file.end(riffPos_);
    patchHeaders();
}

void AviFileSaveFile::writeStandardIndex(
    uint16_t stream, SuperIndex& super, int64_t superPos, uint32_t duration, uint32_t count)
{
    AviChunkFile& file = *file_;
    const uint32_t used = get<uint32_t>(super, 4);
    // The entries follow a 24-byte header, so with one entry in use the next goes to byte 40.
    const size_t entry = 24 + size_t(used) * 16;
    // The ix chunk must start exactly here, so nothing may be added to the end of the file between
    // this line and beginChunk.
    put<uint64_t>(super, entry, uint64_t(file.position()));
    put<uint32_t>(super, entry + 8, 24 + 8 * count);
    put<uint32_t>(super, entry + 12, duration);
    put<uint32_t>(super, 4, used + 1);
    file.rewrite(superPos, super.data(), super.size());

    const int64_t ix = file.beginChunk(stream == 0 ? fcc("ix00") : fcc("ix01"));
    const int64_t base = moviPos_ + 4;
    std::array<uint8_t, 24> header {};
    put<uint16_t>(header, 0, 2);
    put<uint8_t>(header, 3, 1);
    put<uint32_t>(header, 4, count);
    put<uint32_t>(header, 8, streamCodes[stream]);
    put<uint64_t>(header, 12, uint64_t(base));
    std::vector<uint32_t> entries;
    entries.reserve(size_t(count) * 2);
    for (const IndexEntry& chunk : partIndex_) {
        if (chunk.stream != stream)
            continue;
        // Index offsets point past the 8-byte chunk header to the data: a chunk at moviPos_ + 4
        // gets the offset 8. Counting from a base inside the part keeps them within 32 bits in a
        // file of any length.
        entries.push_back(uint32_t(chunk.position + 8 - base));
        // The top bit stays clear, which marks the frame as a key frame.
        entries.push_back(chunk.size);
    }
    file.write(header.data(), header.size());
    file.write(entries.data(), entries.size() * 4);
    file.end(ix);
}

void AviFileSaveFile::patchHeaders()
{
    AviChunkFile& file = *file_;
    // partsFinished_ is still 0 while the first part is being finished, as changeRiffChunk raises
    // it afterwards. The main header thus keeps the frame count of the first part, while the odml
    // and stream headers get the totals of all parts.
    if (partsFinished_ == 0) {
        put<uint32_t>(avih_, 16, videoFrames_);
        file.rewrite(avihPos_, avih_.data(), avih_.size());
    }
    if (openDml_) {
        if (partsFinished_ == 0)
            file.setCode(odmlPos_, fcc("LIST"));
        put<uint32_t>(odml_, 12, videoFrames_);
        file.rewrite(odmlPos_, odml_.data(), odml_.size());
    }
    put<uint32_t>(strh_[0], 32, videoFrames_);
    put<uint32_t>(strh_[0], 36, maxVideoChunk_);
    put<uint32_t>(strh_[1], 32, uint32_t(audioSamples_));
    put<uint32_t>(strh_[1], 36, maxAudioChunk_);
    for (int stream = 0; stream < 2; ++stream)
        file.rewrite(strhPos_[stream], strh_[stream].data(), strh_[stream].size());
}

} // namespace Plugin
