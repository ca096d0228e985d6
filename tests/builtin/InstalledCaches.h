// The media caches over a test's files, installed for the media items that read their
// pictures through them; taken back when this goes.
#pragma once

#include <memory>

#include "builtin/common/MediaFileAccess.h"
#include "foundation/IniFile.h"
#include "foundation/Singleton.h"
#include "render/CacheService.h"

namespace BuiltinTest {

class InstalledCaches {
public:
    explicit InstalledCaches(std::shared_ptr<Cache::InputAccess> files)
        : hold_(std::move(files), settings_)
    {
        Effect::MediaFileAccess::install(service());
    }
    ~InstalledCaches() { Effect::MediaFileAccess::remove(); }
    InstalledCaches(const InstalledCaches&) = delete;
    InstalledCaches& operator=(const InstalledCaches&) = delete;

    static Cache::CacheService& service() { return System::Singleton<Cache::CacheService>::getInstance(); }

private:
    System::IniFile settings_;
    System::Singleton<Cache::CacheService>::Hold hold_;
};

} // namespace BuiltinTest
