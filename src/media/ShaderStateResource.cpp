// The state lists as buffers and effects reach them.
#include "media/ShaderStateResource.h"

#include "foundation/Singleton.h"
#include "media/BlendStateList.h"
#include "media/RasterizerStateList.h"
#include "media/SamplerStateList.h"

namespace Resource {

ShaderStateResource::ShaderStateResource()
    : samplerStateList(System::Singleton<Shader::SamplerStateList>::findInstance())
    , blendStateList(System::Singleton<Shader::BlendStateList>::findInstance())
    , rasterizerStateList(System::Singleton<Shader::RasterizerStateList>::findInstance())
{
}

} // namespace Resource
