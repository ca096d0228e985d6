// GPU buffers of vertices and constants.
#define GL_GLEXT_PROTOTYPES
#include "platform/gpu/Buffer.h"

#include "platform/gpu/Context.h"
#include "platform/gpu/DriverLock.h"
#include "platform/gpu/GlCheck.h"

#include <GL/glcorearb.h>

namespace Platform::Gpu {

std::shared_ptr<Buffer> Buffer::create(BufferKind kind, size_t size, const void* data)
{
    DriverLock::Scope driver;
    Context& context = Context::current();
    GLuint id = 0;
    glCreateBuffers(1, &id);
    std::shared_ptr<Buffer> buffer(new Buffer(kind, size, id));
    glNamedBufferData(id, static_cast<GLsizeiptr>(size), data, GL_DYNAMIC_DRAW);
    checkGl("glNamedBufferData");
    buffer->writes_.markWritten(context);
    return buffer;
}

Buffer::~Buffer()
{
    DriverLock::Scope driver;
    try {
        Context::current(); // also for the fence, deleted after this
        glDeleteBuffers(1, &id_);
    } catch (const std::exception&) {
    }
}

void Buffer::update(const void* data, size_t size, size_t offset)
{
    DriverLock::Scope driver;
    // Ordered after another context's write, and fenced for the contexts that draw with it.
    Context& context = Context::current();
    writes_.waitForWrites(context);
    glNamedBufferSubData(id_, static_cast<GLintptr>(offset), static_cast<GLsizeiptr>(size), data);
    checkGl("glNamedBufferSubData");
    writes_.markWritten(context);
}

} // namespace Platform::Gpu
