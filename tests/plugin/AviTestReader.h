// A small RIFF/AVI reader of the tests' own: the chunk tree of a file, the frames and
// audio found through its indexes, so exports are checked independently of the writer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace TestSupport {

inline uint32_t fourCC(const char (&code)[5])
{
    uint32_t value;
    std::memcpy(&value, code, 4);
    return value;
}

struct AviChunk {
    uint32_t id = 0;
    uint32_t type = 0; // lists only
    int64_t offset = 0; // of the chunk header
    uint32_t size = 0;
    std::vector<AviChunk> children;
    bool isList() const { return id == fourCC("RIFF") || id == fourCC("LIST"); }
    // The first child with that id (and list type, when given); null when none.
    const AviChunk* find(uint32_t code, uint32_t listType = 0) const
    {
        for (const AviChunk& child : children)
            if (child.id == code && (listType == 0 || child.type == listType))
                return &child;
        return nullptr;
    }
};

class AviTestReader {
public:
    explicit AviTestReader(std::string bytes)
        : bytes_(std::move(bytes))
    {
        parse(0, int64_t(bytes_.size()), top_);
    }

    bool ok() const { return ok_; }
    const std::vector<AviChunk>& parts() const { return top_; }
    const std::string& bytes() const { return bytes_; }
    template <typename T> T at(int64_t offset) const
    {
        T value {};
        if (offset >= 0 && offset + int64_t(sizeof(T)) <= int64_t(bytes_.size()))
            std::memcpy(&value, bytes_.data() + offset, sizeof(T));
        return value;
    }
    std::string data(const AviChunk& chunk) const { return bytes_.substr(size_t(chunk.offset + 8), chunk.size); }

    // Chunks of one stream in every movi list, in file order.
    std::vector<const AviChunk*> streamChunks(const char (&code)[5]) const
    {
        std::vector<const AviChunk*> found;
        for (const AviChunk& part : top_)
            for (const AviChunk& list : part.children)
                if (list.id == fourCC("LIST") && list.type == fourCC("movi"))
                    for (const AviChunk& chunk : list.children)
                        if (chunk.id == fourCC(code))
                            found.push_back(&chunk);
        return found;
    }

private:
    void parse(int64_t begin, int64_t end, std::vector<AviChunk>& into)
    {
        int64_t p = begin;
        while (p + 8 <= end) {
            AviChunk chunk;
            chunk.offset = p;
            chunk.id = at<uint32_t>(p);
            chunk.size = at<uint32_t>(p + 4);
            int64_t next = p + 8 + chunk.size + (chunk.size & 1);
            if (p + 8 + int64_t(chunk.size) > end) {
                ok_ = false;
                return;
            }
            if (chunk.isList()) {
                chunk.type = at<uint32_t>(p + 8);
                parse(p + 12, p + 8 + chunk.size, chunk.children);
            }
            into.push_back(std::move(chunk));
            p = next;
        }
        if (p != end && !(p == end + 1))
            ok_ = false;
    }

    std::string bytes_;
    std::vector<AviChunk> top_;
    bool ok_ = true;
};

} // namespace TestSupport
