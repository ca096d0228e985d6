// Frame decoding over the codec layer.
#include "media/VideoDecompressor.h"

#include <cstring>

namespace Media {
namespace {

// Turns a stored stream header into decoder calls and fixes the size and form of the uncompressed
// picture. sourceFormat must be filled before open, which passes its fields and trailing codec
// bytes to decoder_. begin then sets outputFormat and begun_; until it has succeeded, send,
// receive, receiveInto and skip report failure. end closes the decoder and clears begun_.
BitmapHeader sourceHeader(const System::DataBuffer& format)
{
    BitmapHeader header;
    std::memcpy(&header, format.data(), format.size() < sizeof(header) ? format.size() : sizeof(header));
    return header;
}

} // namespace

bool VideoDecompressor::open(uint32_t code)
{
    // Without a whole header, the size subtraction below would wrap round to a huge count of codec
    // bytes.
    if (sourceFormat.size() < sizeof(BitmapHeader))
        return false;
    const BitmapHeader source = sourceHeader(sourceFormat);
    const auto* extra = static_cast<const uint8_t*>(sourceFormat.data()) + sizeof(BitmapHeader);
    return decoder_.open(
        code, source.width, source.height, source.bitCount, extra, sourceFormat.size() - sizeof(BitmapHeader));
}

bool VideoDecompressor::begin(uint32_t compression, uint16_t bitCount)
{
    if (!decoder_.isOpen())
        return false;
    const BitmapHeader source = sourceHeader(sourceFormat);
    using Output = Platform::Codec::VideoDecoder::Output;
    Output output;
    if (compression == BitmapHeader::fourCC("YUY2") && bitCount == 16)
        output = Output::yuy2;
    else if (compression == 0 && bitCount == 32)
        output = Output::bgr32;
    else if (compression == 0 && bitCount == 24)
        output = Output::bgr24;
    else
        return false;
    // A refused form returns before outputFormat and begun_ are touched.
    if (!decoder_.setOutput(output))
        return false;
    // A negative stored height loses its sign, so -1080 gives 1080 rows. Negating in 64 bits keeps
    // the smallest int32 from overflowing.
    const uint32_t height = uint32_t(source.height < 0 ? -int64_t(source.height) : source.height);
    outputFormat = {};
    outputFormat.width = source.width;
    outputFormat.height = int32_t(height);
    outputFormat.bitCount = bitCount;
    outputFormat.compression = compression;
    outputFormat.sizeImage = BitmapHeader::rowBytes(uint32_t(source.width), bitCount) * height;
    begun_ = true;
    return true;
}

bool VideoDecompressor::send(const void* frameData, uint32_t frameSize, bool notKeyFrame, int64_t number)
{
    // The decoder takes the opposite flag, true for a key frame, hence the negation.
    return begun_ && decoder_.send(static_cast<const uint8_t*>(frameData), frameSize, !notKeyFrame, number);
}

VideoDecompressor::Received VideoDecompressor::receive(int64_t& number)
{
    if (!begun_)
        return Received::failed;
    // Sized from outputFormat, which is why begin has to come first.
    outputBuffer.allocMemory(outputFormat.sizeImage);
    return decoder_.receive(static_cast<uint8_t*>(outputBuffer.data()), outputBuffer.size(), number);
}

VideoDecompressor::Received VideoDecompressor::receiveInto(void* out, size_t outSize, int64_t& number)
{
    if (!begun_)
        return Received::failed;
    return decoder_.receive(static_cast<uint8_t*>(out), outSize, number);
}

VideoDecompressor::Received VideoDecompressor::skip(int64_t& number)
{
    return begun_ ? decoder_.receive(nullptr, 0, number) : Received::failed;
}

void VideoDecompressor::end()
{
    begun_ = false;
    decoder_.close();
}

} // namespace Media
