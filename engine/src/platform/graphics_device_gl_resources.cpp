/*
 * Creates, fills and frees the OpenGL objects behind the device's textures, depth-stencil surfaces
 * and vertex and index buffers. Each created resource is recorded by track, and release frees only
 * resources still recorded and not taken back by the pool, after clearing every device binding
 * that points at them. A texture is written through a lock/unlock pair: lock allocates a CPU
 * staging copy, optionally read back from GL, and unlock uploads it whole and frees it. Buffers
 * are written into a CPU shadow; each vertex unlock streams into the next free range of one of two
 * GL storages, and turnRing switches storages when a range would not fit.
 */
#include "platform/graphics_device_gl_internal.h"

#include <algorithm>
#include <cstring>

namespace VQ::gldevice {

namespace {

// DXT formats take the compressed upload and readback paths and are refused as render targets.
bool isCompressed(GfxFormat f)
{
    return f == GfxFormat::DXT1 || f == GfxFormat::DXT3 || f == GfxFormat::DXT5;
}

GLenum compressedFormat(GfxFormat f)
{
    switch (f) {
    case GfxFormat::DXT1: return GL_COMPRESSED_RGBA_S3TC_DXT1_EXT;
    case GfxFormat::DXT3: return GL_COMPRESSED_RGBA_S3TC_DXT3_EXT;
    // Every other format lands here, but callers reach this only after isCompressed has matched.
    default: return GL_COMPRESSED_RGBA_S3TC_DXT5_EXT;
    }
}

struct UploadFormat {
    GLenum internal;
    GLenum format;
};

UploadFormat uploadFormat(GfxFormat f)
{
    switch (f) {
    // The client bytes are read in B, G, R, A order, which is the order lockTexture hands out.
    case GfxFormat::A8R8G8B8: return {GL_RGBA8, GL_BGRA};
    case GfxFormat::L8: return {GL_R8, GL_RED};
    case GfxFormat::A8L8: return {GL_RG8, GL_RG};
    default: return {GL_RGB8, GL_BGRA};  // X8R8G8B8 and render targets: no alpha
    }
}

}  // namespace

// release treats a pointer as live only while it is in mLive, so track and untrack must always run
// in pairs.
void GraphicsDeviceGL::track(GfxResource* r)
{
    mLive.insert(r);
    mPool.created(r);
}

void GraphicsDeviceGL::untrack(GfxResource* r)
{
    mLive.erase(r);
    mPool.released(r);
}

GfxTexture* GraphicsDeviceGL::createTexture(uint32_t width, uint32_t height, GfxFormat format, bool renderTarget)
{
    if (!mCreated || width == 0 || height == 0 || width > mCaps.maxTextureWidth ||
        height > mCaps.maxTextureHeight)
        return nullptr;
    // Depth formats are refused here because they are made by createDepthStencilSurface.
    if (format == GfxFormat::Unknown || format == GfxFormat::D16 || format == GfxFormat::D24S8)
        return nullptr;
    if (isCompressed(format) && (renderTarget || !epoxy_has_gl_extension("GL_EXT_texture_compression_s3tc")))
        return nullptr;
    // A render target is always stored as X8R8G8B8, whatever format was asked for.
    auto* t = new TextureGL(width, height, renderTarget ? GfxFormat::X8R8G8B8 : format, renderTarget);
    glActiveTexture(kUploadUnit);
    glGenTextures(1, &t->id);
    glBindTexture(GL_TEXTURE_2D, t->id);
    // Only level 0 is allocated, so a maximum level of 0 keeps the texture complete without
    // mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    if (isCompressed(format)) {
        // Compressed storage is allocated with zeroed data of pitch times rows bytes.
        std::vector<uint8_t> zero(size_t(formatPitch(format, width)) * formatRows(format, height));
        glCompressedTexImage2D(GL_TEXTURE_2D, 0, compressedFormat(format), GLsizei(width), GLsizei(height), 0,
                               GLsizei(zero.size()), zero.data());
    } else {
        const UploadFormat f = uploadFormat(t->format());
        glTexImage2D(GL_TEXTURE_2D, 0, GLint(f.internal), GLsizei(width), GLsizei(height), 0, f.format,
                     GL_UNSIGNED_BYTE, nullptr);
        if (format == GfxFormat::L8) {
            // L8 lives in the red channel, and this swizzle makes sampling return (L, L, L, 1).
            const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_ONE};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else if (format == GfxFormat::A8L8) {
            // A8L8 lives in red and green, and this swizzle makes sampling return (L, L, L, A).
            const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        }
    }
    // glGetError also reports an error left pending by earlier calls, which makes creation fail
    // here too.
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &t->id);
        delete t;
        return nullptr;
    }
    if (renderTarget) {
        t->target = std::make_unique<SurfaceGL>(width, height, GfxFormat::X8R8G8B8, false);
        glGenFramebuffers(1, &t->target->framebuffer);
        // The new framebuffer is left bound, so bindTarget is called afterwards to rebind the
        // device's current target.
        glBindFramebuffer(GL_FRAMEBUFFER, t->target->framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->id, 0);
        mColourSurfaces.insert(t->target.get());
        bindTarget();
    }
    track(t);
    return t;
}

uint8_t* GraphicsDeviceGL::lockTexture(GfxTexture* texture, bool discard, uint32_t& pitch)
{
    auto* t = static_cast<TextureGL*>(texture);
    // Render targets cannot be locked, and a second lock before an unlock returns null.
    if (!t || t->renderTarget() || t->locked)
        return nullptr;
    pitch = formatPitch(t->format(), t->width());
    t->stagingSize = size_t(pitch) * formatRows(t->format(), t->height());
    // A new staging block is allocated on every lock; with discard its contents stay
    // uninitialised.
    t->staging.reset(new uint8_t[t->stagingSize]);
    if (!discard) {
        // Keeps what is not overwritten, as a lock without discard does.
        glActiveTexture(kUploadUnit);
        glBindTexture(GL_TEXTURE_2D, t->id);
        // A pack alignment of 1 keeps GL from padding rows as it writes into staging.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        if (isCompressed(t->format()))
            glGetCompressedTexImage(GL_TEXTURE_2D, 0, t->staging.get());
        else
            glGetTexImage(GL_TEXTURE_2D, 0, uploadFormat(t->format()).format, GL_UNSIGNED_BYTE, t->staging.get());
    }
    t->locked = true;
    return t->staging.get();
}

void GraphicsDeviceGL::unlockTexture(GfxTexture* texture)
{
    auto* t = static_cast<TextureGL*>(texture);
    // An unlock without a matching lock does nothing.
    if (!t || !t->locked)
        return;
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    t->noteUpload(t->staging.get(), t->stagingSize);
    if (isCompressed(t->format()))
        glCompressedTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(t->width()), GLsizei(t->height()),
                                  compressedFormat(t->format()), GLsizei(t->stagingSize), t->staging.get());
    else
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(t->width()), GLsizei(t->height()),
                        uploadFormat(t->format()).format, GL_UNSIGNED_BYTE, t->staging.get());
    // Staging memory lives only from a lock to its unlock.
    t->staging.reset();
    t->stagingSize = 0;
    t->locked = false;
}

bool GraphicsDeviceGL::uploadRgba(GfxTexture* texture, const uint8_t* pixels)
{
    auto* t = static_cast<TextureGL*>(texture);
    // Only unlocked A8R8G8B8 textures that are not render targets accept this path.
    if (!t || !pixels || t->renderTarget() || t->locked || t->format() != GfxFormat::A8R8G8B8)
        return false;
    glActiveTexture(kUploadUnit);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The alpha sits at the same place in R, G, B, A as in the lock's B, G, R, A.
    t->noteUpload(pixels, size_t(t->width()) * t->height() * 4);
    // The pixels are tightly packed R, G, B, A, width × height × 4 bytes, unlike the B, G, R, A
    // order of a lock.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(t->width()), GLsizei(t->height()), GL_RGBA, GL_UNSIGNED_BYTE,
                    pixels);
    return true;
}

GfxSurface* GraphicsDeviceGL::createDepthStencilSurface(uint32_t width, uint32_t height, GfxFormat format)
{
    if (!mCreated || width == 0 || height == 0 || (format != GfxFormat::D16 && format != GfxFormat::D24S8))
        return nullptr;
    auto* s = new SurfaceGL(width, height, format, true);
    glGenRenderbuffers(1, &s->renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, s->renderbuffer);
    // D24S8 gets combined depth and stencil storage; D16 gets 16-bit depth only.
    glRenderbufferStorage(GL_RENDERBUFFER, format == GfxFormat::D24S8 ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16,
                          GLsizei(width), GLsizei(height));
    track(s);
    return s;
}

GfxBuffer* GraphicsDeviceGL::createBuffer(uint32_t bytes, bool index)
{
    if (!mCreated || bytes == 0)
        return nullptr;
    auto* b = new BufferGL(bytes, index);
    // An index buffer uses one storage of exactly bytes; a vertex buffer uses two storages of
    // bytes × kVertexRingFactor each, forming a ring.
    b->ringSize = index ? bytes : bytes * kVertexRingFactor;
    glGenBuffers(index ? 1 : 2, b->storages);
    // The copy-write binding leaves the vertex array's own bindings alone.
    for (GLuint id : b->storages) {
        if (!id)
            continue;
        glBindBuffer(GL_COPY_WRITE_BUFFER, id);
        glBufferData(GL_COPY_WRITE_BUFFER, b->ringSize, nullptr, index ? GL_STATIC_DRAW : GL_STREAM_DRAW);
    }
    b->id = b->storages[0];
    track(b);
    return b;
}

uint8_t* GraphicsDeviceGL::lockBuffer(GfxBuffer* buffer, bool)
{
    auto* b = static_cast<BufferGL*>(buffer);
    // Locking touches no GL state and ignores the discard flag; the data reaches GL only at
    // unlock.
    return b ? b->shadow.data() : nullptr;
}

void GraphicsDeviceGL::unlockBuffer(GfxBuffer* buffer, uint32_t bytesUsed)
{
    auto* b = static_cast<BufferGL*>(buffer);
    if (!b)
        return;
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    if (b->isIndexBuffer()) {
        // Index buffers re-upload the whole shadow at offset 0 and ignore bytesUsed.
        glBufferSubData(GL_COPY_WRITE_BUFFER, 0, b->size(), b->shadow.data());
        return;
    }
    const uint32_t bytes = std::min(bytesUsed, b->size());
    if (bytes == 0)
        return;
    // For example, with ringSize 1000, writeOffset 900 and bytes 200, 1100 exceeds 1000, so the
    // write goes to offset 0 of the other storage.
    if (b->writeOffset + bytes > b->ringSize) {
        turnRing(*b);
        // turnRing may bind other buffers through setStreamSource, so the current storage is bound
        // again.
        glBindBuffer(GL_COPY_WRITE_BUFFER, b->id);
    }
    // The unsynchronised map does not wait for pending draws; each unlock writes past earlier
    // ranges, and turnRing reallocates a storage that may still be in use.
    void* dst = glMapBufferRange(GL_COPY_WRITE_BUFFER, b->writeOffset, bytes,
                                 GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_RANGE_BIT | GL_MAP_UNSYNCHRONIZED_BIT);
    if (dst) {
        std::memcpy(dst, b->shadow.data(), bytes);
        glUnmapBuffer(GL_COPY_WRITE_BUFFER);
    } else {
        // When mapping fails, the same range is written with glBufferSubData instead.
        glBufferSubData(GL_COPY_WRITE_BUFFER, b->writeOffset, bytes, b->shadow.data());
    }
    b->drawOffset = b->writeOffset;
    // The next range starts on a whole vertex of any layout the buffer serves.
    const uint32_t stride = std::max(mStreamStride, 1u);
    // For example, 100 bytes with a stride of 24 advance writeOffset by 120; a stride of 0 counts
    // as 1.
    b->writeOffset += (bytes + stride - 1) / stride * stride;
}

void GraphicsDeviceGL::release(GfxResource* resource)
{
    if (!resource)
        return;
    // Pool-owned resources go back to the pool, and unknown or already released pointers are
    // ignored.
    if (mPool.releaseOwn(resource) || !mLive.count(resource))
        return;
    untrack(resource);
    if (auto* t = dynamic_cast<TextureGL*>(resource)) {
        for (uint32_t i = 0; i < MAX_TEXTURE_STAGES; ++i)
            if (mTextures[i] == t) {
                mTextures[i] = nullptr;
                bindStageTexture(i);
            }
        if (t->target) {
            // A target still being drawn into is swapped for the back buffer before its
            // framebuffer is deleted.
            if (mColourTarget == t->target.get())
                setRenderTarget(mBackBuffer.get(), mBackBufferDepth.get());
            mColourSurfaces.erase(t->target.get());
            glDeleteFramebuffers(1, &t->target->framebuffer);
        }
        glDeleteTextures(1, &t->id);
    } else if (auto* s = dynamic_cast<SurfaceGL*>(resource)) {
        // Every colour surface using this depth surface is detached from it first.
        for (SurfaceGL* colour : mColourSurfaces)
            if (colour->attachedDepth == s)
                attachDepth(colour, nullptr);
        if (mDepthTarget == s)
            mDepthTarget = nullptr;
        glDeleteRenderbuffers(1, &s->renderbuffer);
        bindTarget();
    } else if (auto* b = dynamic_cast<BufferGL*>(resource)) {
        if (mStream == b)
            setStreamSource(nullptr, 0);
        if (mIndices == b)
            setIndices(nullptr);
        deleteBuffer(*b);
    }
    // The C++ object is deleted only after its GL objects and bindings are gone.
    delete resource;
}

void GraphicsDeviceGL::turnRing(BufferGL& b)
{
    // The draws made now are the next present's frame.
    b.leftInFrame[b.current] = mFramesBuilt + 1;
    b.current ^= 1;
    b.id = b.storages[b.current];
    // For example, with leftInFrame 7 and mFramesDone 6, the storage is reallocated so that new
    // writes cannot overwrite data that draws still read; with mFramesDone at 7 it is reused as it
    // is.
    if (b.leftInFrame[b.current] > mFramesDone) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, b.id);
        glBufferData(GL_COPY_WRITE_BUFFER, b.ringSize, nullptr, GL_STREAM_DRAW);
    }
    // A value of 0 marks the storage now in use as having no pending frame.
    b.leftInFrame[b.current] = 0;
    b.writeOffset = 0;
    // The vertex array holds the storage its attributes were pointed at.
    if (mStream == &b)
        setStreamSource(&b, mStreamFormat);
}

void GraphicsDeviceGL::deleteBuffer(BufferGL& b)
{
    // Both ring storages are deleted; glDeleteBuffers ignores zero names.
    glDeleteBuffers(2, b.storages);
}

}  // namespace VQ::gldevice
