// Names of cache keys.
#include "render/CacheName.h"

#include <limits>

#include "foundation/Exception.h"

namespace Cache {

// Builds and reads the names in cache keys, where the first character alone tells a scene from a
// file.
std::wstring makeMultiTrackFileName(const std::wstring& file, int track)
{
    if (track == 0)
        return file;
    if (track < 0 || track > 50)
        throw System::Exception("Cache::makeMultiTrackFileName", "invalid track index");
    std::wstring name;
    name.reserve(file.size() + 2);
    name += L':';
    // One character for any track: 1 gives '1', 10 gives ':' and 50 gives 'b'.
    name += wchar_t(48 + track);
    name += file;
    return name;
}

std::wstring makeSceneName(int64_t id) { return L"*" + std::to_wstring(id); }

bool isSceneName(const std::wstring& name) { return !name.empty() && name[0] == L'*'; }

int64_t parseSceneName(const std::wstring& name)
{
    if (!isSceneName(name))
        return 0;
    int64_t id = 0;
    for (size_t i = 1; i < name.size() && name[i] >= L'0' && name[i] <= L'9'; ++i) {
        const int digit = int(name[i] - L'0');
        // Tested before multiplying, so the signed id cannot overflow; 9223372036854775807 still
        // passes, while a last digit of 8 returns 0.
        if (id > (std::numeric_limits<int64_t>::max() - digit) / 10)
            return 0;
        id = id * 10 + digit;
    }
    return id;
}

} // namespace Cache
