// The texture pool: idle textures by description, most recently returned first, within a byte budget.
#include "platform/gpu/TexturePool.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/Format.h"

#include <algorithm>

#include <unistd.h>

namespace Platform::Gpu {

namespace {

bool sameKind(const TextureDesc& a, const TextureDesc& b)
{
    return a.width == b.width && a.height == b.height && a.format == b.format && a.renderTarget == b.renderTarget
        && a.storage == b.storage;
}

} // namespace

uint64_t TexturePool::budgetFor(uint64_t memoryBytes)
{
    return std::clamp(memoryBytes / 8, defaultBudget, largestBudget);
}

TexturePool& TexturePool::get()
{
    // Never destroyed. The pool is first asked for on a render worker, after the workers
    // set up their hold at exit, so a static pool would go before that hold: exit() while a
    // frame is drawn (a script's os.exit, a display that went away) then handed the frame a
    // pool already freed. Its idle textures go with the process.
    static const std::shared_ptr<TexturePool>* const pool = [] {
        const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
        const uint64_t memory = pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
        return new std::shared_ptr<TexturePool>(std::make_shared<TexturePool>(budgetFor(memory)));
    }();
    return **pool;
}

TexturePool::TexturePool(uint64_t budgetBytes)
    : budget_(budgetBytes)
{
}

TexturePool::~TexturePool() = default;

uint64_t TexturePool::bytesOf(const TextureDesc& desc)
{
    return uint64_t { desc.width } * desc.height * formatInfo(desc.format).bytesPerPixel;
}

std::unique_ptr<Texture> TexturePool::takeIdle(const TextureDesc& desc)
{
    std::lock_guard lock(mutex_);
    for (auto it = idle_.begin(); it != idle_.end(); ++it) {
        if (sameKind((*it)->desc(), desc)) {
            std::unique_ptr<Texture> reused = std::move(*it);
            idle_.erase(it);
            idleBytes_ -= bytesOf(desc);
            ++reuses_;
            return reused;
        }
    }
    ++creates_;
    return nullptr;
}

std::shared_ptr<Texture> TexturePool::acquire(const TextureDesc& desc, const void* data, size_t rowPitch)
{
    std::unique_ptr<Texture> reused = takeIdle(desc);
    if (!reused)
        return lend(Texture::make(desc, data, rowPitch));
    auto texture = lend(std::move(reused));
    if (data != nullptr) {
        texture->upload(data, rowPitch);
    } else {
        // Whoever used it last left their picture in it; a new texture starts empty.
        const float transparent[4] = { 0, 0, 0, 0 };
        Context::current().clear(texture, transparent);
    }
    return texture;
}

std::shared_ptr<Texture> TexturePool::acquireForOverwrite(const TextureDesc& desc)
{
    std::unique_ptr<Texture> reused = takeIdle(desc);
    return lend(reused ? std::move(reused) : Texture::make(desc));
}

std::shared_ptr<Texture> TexturePool::lend(std::unique_ptr<Texture> texture)
{
    // Weak, so a texture still lent out when the pool goes is simply deleted.
    return std::shared_ptr<Texture>(texture.release(), [owner = weak_from_this()](Texture* returned) {
        std::unique_ptr<Texture> held(returned);
        if (auto pool = owner.lock())
            pool->giveBack(std::move(held));
    });
}

void TexturePool::giveBack(std::unique_ptr<Texture> texture)
{
    try {
        // Fenced on the returning thread after the last write and the last read of
        // every other context, so the next user's commands wait for all of them.
        Context& context = Context::current();
        texture->waitForWrites(context);
        texture->waitForReads(context);
        texture->markWritten(context);
    } catch (const std::exception&) {
        return; // no context any more (process exit): deleted with the share group
    }
    std::list<std::unique_ptr<Texture>> dropped;
    {
        std::lock_guard lock(mutex_);
        idleBytes_ += bytesOf(texture->desc());
        idle_.push_front(std::move(texture));
        dropped = overBudgetLocked();
    }
}

void TexturePool::dropIdle()
{
    std::list<std::unique_ptr<Texture>> dropped;
    {
        std::lock_guard lock(mutex_);
        dropped.swap(idle_);
        idleBytes_ = 0;
    }
    // Deleted here, outside the lock: each delete waits for the other contexts' last use.
}

std::list<std::unique_ptr<Texture>> TexturePool::overBudgetLocked()
{
    std::list<std::unique_ptr<Texture>> dropped;
    while (!idle_.empty() && idleBytes_ > budget_) {
        idleBytes_ -= bytesOf(idle_.back()->desc());
        dropped.splice(dropped.begin(), idle_, std::prev(idle_.end()));
    }
    return dropped;
}

} // namespace Platform::Gpu
