// Both sources build the table from the same fixed generator, so they hold the same values.
#include "builtin/common/FixedTextures.h"

#include "foundation/Singleton.h"
#include "media/ResourceSet.h"
#include "media/ResourceTextures.h"

namespace Effect {

namespace {
// Kept for the life of the process and never destroyed: at exit the thread's GL context
// goes before the statics, and giving textures back then would touch it after it is gone.
Resource::ResourceTextures& ownTextures()
{
    static auto* textures = new Resource::ResourceTextures;
    return *textures;
}
} // namespace

std::shared_ptr<Media::ResourceBuffer> FixedTextures::random()
{
    if (auto* set = System::Singleton<Resource::ResourceSet>::findInstance())
        return set->getRandomTexture();
    return ownTextures().getRandomTexture();
}

} // namespace Effect
