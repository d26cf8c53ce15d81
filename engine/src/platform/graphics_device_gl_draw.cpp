/*
 * Turns the device's stored render and stage states into GL calls, binds textures and the vertex
 * and index streams, and issues the draws. Each setter writes the value into mStates and, once the
 * device is created, pushes only the state that changed; applyAllStates replays every stored value
 * and rebinds textures, the VAO, the stream and the indices. States that the shaders read (alpha
 * test, the remaining stage states, transforms) make no GL call; they bump mUniformVersion
 * instead. Every draw goes through prepareDraw, which selects the program and uploads uniforms
 * when the version has moved on.
 */
#include "platform/graphics_device_gl_internal.h"

#include <algorithm>

#include "vertex_layout.h"

namespace VQ::gldevice {

namespace {

// Any value outside the enum falls back to GL_ONE; glCompare falls back to GL_ALWAYS and
// glStencilOperation to GL_KEEP.
GLenum glBlend(uint32_t v)
{
    switch (Blend(v)) {
    case Blend::Zero: return GL_ZERO;
    case Blend::One: return GL_ONE;
    case Blend::SrcColor: return GL_SRC_COLOR;
    case Blend::InvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha: return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha: return GL_DST_ALPHA;
    case Blend::InvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor: return GL_DST_COLOR;
    case Blend::InvDestColor: return GL_ONE_MINUS_DST_COLOR;
    }
    return GL_ONE;
}

GLenum glCompare(uint32_t v)
{
    switch (Cmp(v)) {
    case Cmp::Never: return GL_NEVER;
    case Cmp::Less: return GL_LESS;
    case Cmp::Equal: return GL_EQUAL;
    case Cmp::LessEqual: return GL_LEQUAL;
    case Cmp::Greater: return GL_GREATER;
    case Cmp::NotEqual: return GL_NOTEQUAL;
    case Cmp::GreaterEqual: return GL_GEQUAL;
    case Cmp::Always: return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum glStencilOperation(uint32_t v)
{
    switch (StencilOp(v)) {
    case StencilOp::Keep: return GL_KEEP;
    case StencilOp::Zero: return GL_ZERO;
    case StencilOp::Replace: return GL_REPLACE;
    // The saturating ops map to GL_INCR and GL_DECR, which clamp; plain Incr and Decr wrap around.
    case StencilOp::IncrSat: return GL_INCR;
    case StencilOp::DecrSat: return GL_DECR;
    case StencilOp::Invert: return GL_INVERT;
    case StencilOp::Incr: return GL_INCR_WRAP;
    case StencilOp::Decr: return GL_DECR_WRAP;
    }
    return GL_KEEP;
}

// Any value other than Mirror or Clamp, including an unknown one, repeats.
GLint glAddress(uint32_t v)
{
    switch (Address(v)) {
    case Address::Mirror: return GL_MIRRORED_REPEAT;
    case Address::Clamp: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// Any value other than Linear gives nearest sampling.
GLint glFilter(uint32_t v)
{
    return Filter(v) == Filter::Linear ? GL_LINEAR : GL_NEAREST;
}

}  // namespace

void GraphicsDeviceGL::applyAllStates()
{
    for (uint32_t i = 0; i < uint32_t(RenderState::Count); ++i)
        applyRenderState(RenderState(i));
    for (uint32_t st = 0; st < MAX_TEXTURE_STAGES; ++st) {
        for (uint32_t i = 0; i < uint32_t(StageState::Count); ++i)
            applyStageState(st, StageState(i));
        bindStageTexture(st);
    }
    // These are fixed rather than taken from render states; the cull mapping below assumes
    // counter-clockwise front faces.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    glBindVertexArray(mVao);
    setStreamSource(mStream, 0);
    setIndices(mIndices);
    applyGLViewport();
}

void GraphicsDeviceGL::applyRenderState(RenderState state)
{
    const uint32_t v = mStates.get(state);
    switch (state) {
    case RenderState::CullMode:
        // Targets are stored top row first, so a winding that is clockwise
        // with y down is counter-clockwise to GL; on the window, which is not
        // turned over, it stays clockwise.
        if (Cull(v) == Cull::None) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            // Worked cases: CW into an off-screen target gives (true != false) = true, so GL_FRONT
            // is culled; CW into the window gives GL_BACK; CCW gives the reverse of each.
            glCullFace((Cull(v) == Cull::CW) != drawingIntoWindow() ? GL_FRONT : GL_BACK);
        }
        break;
    case RenderState::AlphaBlendEnable:
        v ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        break;
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        // GL sets both factors in one call, so a change to either state reissues the pair from the
        // stored values; the stencil function and stencil op cases below work the same way.
        glBlendFunc(glBlend(mStates.get(RenderState::SrcBlend)), glBlend(mStates.get(RenderState::DestBlend)));
        break;
    case RenderState::ZEnable:
        v ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        break;
    case RenderState::ZWriteEnable:
        glDepthMask(v ? GL_TRUE : GL_FALSE);
        break;
    case RenderState::AlphaTestEnable:
    case RenderState::AlphaRef:
    case RenderState::AlphaFunc:
        // The alpha test runs in the pixel program, so only the uniforms need refreshing.
        ++mUniformVersion;
        break;
    case RenderState::StencilEnable:
        v ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
        break;
    case RenderState::StencilFunc:
    case RenderState::StencilRef:
    case RenderState::StencilMask:
        glStencilFunc(glCompare(mStates.get(RenderState::StencilFunc)), GLint(mStates.get(RenderState::StencilRef)),
                      mStates.get(RenderState::StencilMask));
        break;
    case RenderState::StencilWriteMask:
        glStencilMask(v);
        break;
    case RenderState::StencilFail:
    case RenderState::StencilZFail:
    case RenderState::StencilPass:
        glStencilOp(glStencilOperation(mStates.get(RenderState::StencilFail)),
                    glStencilOperation(mStates.get(RenderState::StencilZFail)),
                    glStencilOperation(mStates.get(RenderState::StencilPass)));
        break;
    case RenderState::ColorWriteEnable:
        // A window without alpha has none to keep opaque, and a full mask
        // lets the rasteriser treat unblended draws as covering what lies
        // beneath.
        glColorMask((v & 1) != 0, (v & 2) != 0, (v & 4) != 0,
                    (v & 8) != 0 && !(drawingIntoWindow() && mWindowHasAlpha));
        break;
    case RenderState::FillMode:
        // Any value other than Point or Wireframe fills.
        glPolygonMode(GL_FRONT_AND_BACK,
                      Fill(v) == Fill::Point ? GL_POINT : Fill(v) == Fill::Wireframe ? GL_LINE : GL_FILL);
        break;
    default:
        break;  // lighting: the renderer draws lit colours itself
    }
}

void GraphicsDeviceGL::applyStageState(uint32_t stage, StageState state)
{
    const uint32_t v = mStates.get(stage, state);
    // Stage states live on a per-stage sampler object, not on the texture, so binding another
    // texture keeps them.
    const GLuint sampler = mSamplers[stage];
    switch (state) {
    case StageState::AddressU:
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, glAddress(v));
        break;
    case StageState::AddressV:
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, glAddress(v));
        break;
    case StageState::AddressW:
        glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, glAddress(v));
        break;
    // Textures have one level, so the mip filter has nothing to choose from.
    case StageState::MinFilter:
        glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, glFilter(v));
        break;
    case StageState::MagFilter:
        glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, glFilter(v));
        break;
    case StageState::MipFilter:
        break;
    default:
        // Every other stage state is read by the shaders as a uniform.
        ++mUniformVersion;
        break;
    }
}

void GraphicsDeviceGL::setRenderState(RenderState state, uint32_t value)
{
    // Out-of-range states and unchanged values are ignored, so repeating a set costs nothing;
    // before create the value is only stored, and applyAllStates pushes stored values to GL.
    if (state >= RenderState::Count || mStates.render[uint32_t(state)] == value)
        return;
    mStates.render[uint32_t(state)] = value;
    if (mCreated)
        applyRenderState(state);
}

void GraphicsDeviceGL::setStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage >= MAX_TEXTURE_STAGES || state >= StageState::Count || mStates.stage[stage][uint32_t(state)] == value)
        return;
    mStates.stage[stage][uint32_t(state)] = value;
    if (mCreated)
        applyStageState(stage, state);
}

void GraphicsDeviceGL::bindStageTexture(uint32_t stage)
{
    glActiveTexture(GL_TEXTURE0 + stage);
    // A stage without a texture samples mWhiteTexture instead.
    glBindTexture(GL_TEXTURE_2D, mTextures[stage] ? mTextures[stage]->id : mWhiteTexture);
}

void GraphicsDeviceGL::setTexture(uint32_t stage, GfxTexture* texture)
{
    if (stage >= MAX_TEXTURE_STAGES || mTextures[stage] == texture)
        return;
    mTextures[stage] = static_cast<TextureGL*>(texture);
    bindStageTexture(stage);
}

void GraphicsDeviceGL::setTransform(TransformKind kind, const Matrix4& matrix)
{
    mTransforms[uint32_t(kind)] = matrix;
    // Transforms reach GL only as uniforms at the next prepareDraw.
    ++mUniformVersion;
}

void GraphicsDeviceGL::setStreamSource(GfxBuffer* vertexBuffer, uint32_t vertexFormat)
{
    auto* b = static_cast<BufferGL*>(vertexBuffer);
    mStream = b;
    // Before create the buffer is only remembered.
    if (!mCreated)
        return;
    glBindVertexArray(mVao);
    // A null buffer disables the three attributes the layout can fill (0 position, 1 colour, 2
    // texcoord).
    if (!b) {
        for (GLuint i = 0; i < 3; ++i)
            glDisableVertexAttribArray(i);
        return;
    }
    const VertexLayout layout = describeVertexLayout(vertexFormat);
    // The stride is kept so that draws can turn the ring's byte offset into a base vertex.
    mStreamStride = layout.stride;
    mStreamFormat = vertexFormat;
    glBindBuffer(GL_ARRAY_BUFFER, b->id);
    const auto offset = [&](VertexComponent c) {
        // With a buffer bound, the pointer argument is a byte offset from the buffer's start; the
        // ring position is added at draw time.
        return reinterpret_cast<const void*>(uintptr_t(layout.offsets[c]));
    };
    const GLsizei stride = GLsizei(layout.stride);
    if (layout.has(VC_POSITION)) {
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, offset(VC_POSITION));
    } else {
        glDisableVertexAttribArray(0);
        // Missing attributes get constants: position (0,0,0,1), colour white, texcoord (0,0).
        glVertexAttrib4f(0, 0, 0, 0, 1);
    }
    if (layout.has(VC_DIFFUSE)) {
        // Colours are stored b, g, r, a; GL_BGRA hands them over as r, g, b, a.
        glEnableVertexAttribArray(1);
        // Normalised, so a byte of 255 arrives as 1.0.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(VC_DIFFUSE));
    } else {
        glDisableVertexAttribArray(1);
        glVertexAttrib4f(1, 1, 1, 1, 1);
    }
    if (layout.has(VC_TEXCOORD0)) {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, offset(VC_TEXCOORD0));
    } else {
        glDisableVertexAttribArray(2);
        glVertexAttrib4f(2, 0, 0, 0, 1);
    }
}

void GraphicsDeviceGL::setIndices(GfxBuffer* indexBuffer)
{
    mIndices = static_cast<BufferGL*>(indexBuffer);
    if (!mCreated)
        return;
    glBindVertexArray(mVao);
    // The element buffer binding is recorded in the bound VAO, so the VAO has to be bound first.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndices ? mIndices->id : 0);
}

bool GraphicsDeviceGL::prepareDraw()
{
    if (!mCreated || !mStream || !mColourTarget)
        return false;
    ProgramGL* p = program();
    if (!p)
        return false;
    // Skips glUseProgram when the program is already current.
    if (mCurrentProgram != p->id) {
        glUseProgram(p->id);
        mCurrentProgram = p->id;
    }
    // Each program keeps the version it last uploaded. For example, a program at 5 followed by
    // setTransform (mUniformVersion 6) uploads again on its next draw.
    if (p->uniformVersion != mUniformVersion)
        uploadUniforms(*p);
    return true;
}

void GraphicsDeviceGL::drawIndexedTriangleList(uint32_t, uint32_t startIndex, uint32_t triangleCount)
{
    if (!mIndices || triangleCount == 0 || !prepareDraw())
        return;
    // The first argument is unused. Indices are 16-bit, so startIndex 6 gives byte offset 12. With
    // drawOffset 4800 and stride 24, the base vertex is 200; max(stride, 1) avoids dividing by
    // zero when the stride is 0.
    glDrawElementsBaseVertex(GL_TRIANGLES, GLsizei(triangleCount * 3), GL_UNSIGNED_SHORT,
                             reinterpret_cast<const void*>(uintptr_t(startIndex) * 2),
                             GLint(mStream->drawOffset / std::max(mStreamStride, 1u)));
}

void GraphicsDeviceGL::drawLineList(uint32_t startVertex, uint32_t lineCount)
{
    if (lineCount == 0 || !prepareDraw())
        return;
    // Each line takes two vertices, and the ring's drawOffset in vertices is added to startVertex.
    glDrawArrays(GL_LINES, GLint(startVertex + mStream->drawOffset / std::max(mStreamStride, 1u)),
                 GLsizei(lineCount * 2));
}

}  // namespace VQ::gldevice
