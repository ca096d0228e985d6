// Taking and releasing the shared hold of a read section.
#include "edit/ReadSection.h"

#include "edit/EditLock.h"
#include "edit/SectionHost.h"

namespace Edit {

ReadSection::ReadSection(SectionHost& host)
    : lock_(&host.editLock())
{
    lock_->lockShared();
    try {
        scene_ = host.currentScene();
    } catch (...) {
        lock_->unlockShared();
        throw;
    }
}

ReadSection::~ReadSection()
{
    lock_->unlockShared();
    scene_.reset();
}

} // namespace Edit
