// The shader set as buffers and effects reach it.
#include "media/ShaderResource.h"

#include "foundation/Singleton.h"
#include "media/ShaderSet.h"

namespace Resource {

ShaderResource::ShaderResource()
    : shaderSet(System::Singleton<Shader::ShaderSet>::findInstance())
{
}

} // namespace Resource
