#include "platform/graphics_device_gl_internal.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "log_system.h"

namespace VQ::gldevice {

namespace {

// Clip space arrives in the renderer's convention (y up, z in [0, 1], pixel
// centres on integers). vq_output moves it by half a pixel so that pixel
// centres land where GL samples and, on every target but the window, flips y
// so that row 0 of the target is its top (the window shows GL's row 0 at its
// bottom, so there the picture is already the right way up). z in [0, 1] already lies inside GL's clip range [-1, 1], and
// keeping it there (rather than stretching it) keeps z = 0 off the near
// plane, where rounding would clip it.
const char* kVertexPrelude = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec4 a_color;
layout(location = 2) in vec2 a_texcoord;
out vec4 vq_color;
out vec2 vq_texcoord0;
out vec2 vq_texcoord1;
uniform vec4 vq_c[4];
uniform vec3 vq_pixelFix;
vec4 vq_output(vec4 p)
{
    p.xy += vq_pixelFix.xy * p.w;
    return vec4(p.x, vq_pixelFix.z * p.y, p.z, p.w);
}
#line 1
)";

// The alpha test follows the shader, as it follows the pixel shader on the
// original device; alpha is compared in 0..255 steps. Each pixel program is
// built in variants (see PixelVariant): one without the test, for draws where
// it can drop nothing that would show, runs without `discard`.
const char* kPixelPrelude = R"(
in vec4 vq_color;
in vec2 vq_texcoord0;
in vec2 vq_texcoord1;
uniform sampler2D vq_tex0;
uniform sampler2D vq_tex1;
uniform int vq_alphaFunc;
uniform float vq_alphaRef;
out vec4 vq_fragColor;
vec4 vq_shade();
bool vq_alphaPasses(float alpha)
{
    float v = floor(alpha * 255.0 + 0.5);
    switch (vq_alphaFunc) {
    case 0: return false;
    case 1: return v < vq_alphaRef;
    case 2: return v == vq_alphaRef;
    case 3: return v <= vq_alphaRef;
    case 4: return v > vq_alphaRef;
    case 5: return v != vq_alphaRef;
    case 6: return v >= vq_alphaRef;
    default: return true;
    }
}
void main()
{
    vec4 c = vq_shade();
#if VQ_ALPHA_TEST
    if (!vq_alphaPasses(c.a))
        discard;
#endif
    vq_fragColor = c;
}
#line 1
)";

// The alpha test can be left out when every fragment it would drop leaves
// the target as it was anyway: it drops only alpha 0 (in 0..255 steps), the
// blend weighs the source by its alpha and keeps the destination whole at
// alpha 0, and no depth or stencil is written. Blending rounds the source
// alpha to 0..255 steps too, so the frames are the same.
bool alphaTestChangesNothing(const DeviceStateBlock& st)
{
    const Cmp func = Cmp(st.get(RenderState::AlphaFunc));
    const uint32_t ref = st.get(RenderState::AlphaRef) & 0xFF;
    if (func == Cmp::Always || (func == Cmp::GreaterEqual && ref == 0))
        return true;
    const bool dropsOnlyZero = (func == Cmp::GreaterEqual && ref == 1) || (func == Cmp::Greater && ref == 0) ||
                               (func == Cmp::NotEqual && ref == 0);
    const Blend dest = Blend(st.get(RenderState::DestBlend));
    return dropsOnlyZero && st.get(RenderState::AlphaBlendEnable) != 0 &&
           Blend(st.get(RenderState::SrcBlend)) == Blend::SrcAlpha && (dest == Blend::InvSrcAlpha || dest == Blend::One) &&
           (st.get(RenderState::ZEnable) == 0 || st.get(RenderState::ZWriteEnable) == 0) &&
           st.get(RenderState::StencilEnable) == 0;
}

bool stage0IsModulate(const DeviceStateBlock& st)
{
    const auto textureTimesColour = [&](StageState op, StageState arg1, StageState arg2) {
        const bool first = TextureArg(st.get(0, arg1)) == TextureArg::Texture;
        const bool second = TextureArg(st.get(0, arg2)) == TextureArg::Texture;
        return TextureOp(st.get(0, op)) == TextureOp::Modulate && first != second;
    };
    return textureTimesColour(StageState::ColorOp, StageState::ColorArg1, StageState::ColorArg2) &&
           textureTimesColour(StageState::AlphaOp, StageState::AlphaArg1, StageState::AlphaArg2);
}

}  // namespace

const char* const kFixedVertexShader = R"(
uniform mat4 vq_transform;
void main()
{
    vq_color = a_color;
    vq_texcoord0 = a_texcoord;
    vq_texcoord1 = a_texcoord;
    gl_Position = vq_output(vq_transform * vec4(a_position, 1.0));
}
)";

// Texture stage 0 of the fixed pipeline: ops 0 disable (vertex colour),
// 1 first argument, 2 second, 3 modulate; arguments 2 texture, else colour.
// The modulate variant is the stage as the renderer always sets it, without
// the uniform-driven selects.
const char* const kFixedPixelShader = R"(
uniform ivec4 vq_stage0;
uniform ivec2 vq_stage0AlphaArgs;
vec4 vq_arg(int which, vec4 texel)
{
    return which == 2 ? texel : vq_color;
}
vec4 vq_shade()
{
    vec4 t = texture(vq_tex0, vq_texcoord0);
#if VQ_MODULATE
    return t * vq_color;
#else
    vec4 c1 = vq_arg(vq_stage0.y, t);
    vec4 c2 = vq_arg(vq_stage0.z, t);
    vec4 a1 = vq_arg(vq_stage0AlphaArgs.x, t);
    vec4 a2 = vq_arg(vq_stage0AlphaArgs.y, t);
    vec3 rgb = vq_stage0.x == 1 ? c1.rgb : vq_stage0.x == 2 ? c2.rgb : vq_stage0.x == 3 ? c1.rgb * c2.rgb : vq_color.rgb;
    float a = vq_stage0.w == 1 ? a1.a : vq_stage0.w == 2 ? a2.a : vq_stage0.w == 3 ? a1.a * a2.a : vq_color.a;
    return vec4(rgb, a);
#endif
}
)";

void deleteGLShader(ShaderGL& shader)
{
    if (shader.vertex)
        glDeleteShader(shader.id);
    for (GLuint& id : shader.variants) {
        glDeleteShader(id);
        id = 0;
    }
    shader.id = 0;
}

GLuint GraphicsDeviceGL::compile(GLenum kind, const char* source, std::string& errors, uint32_t variant)
{
    const std::string head = "#version 330 core\n#define VQ_ALPHA_TEST " +
                             std::to_string((variant & PIXEL_ALPHA_TEST) ? 1 : 0) + "\n#define VQ_MODULATE " +
                             std::to_string((variant & PIXEL_MODULATE) ? 1 : 0) + "\n";
    const char* parts[3] = {head.c_str(), kind == GL_VERTEX_SHADER ? kVertexPrelude : kPixelPrelude, source};
    GLuint id = glCreateShader(kind);
    glShaderSource(id, 3, parts, nullptr);
    glCompileShader(id);
    GLint ok = 0;
    glGetShaderiv(id, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(id, GL_INFO_LOG_LENGTH, &length);
        std::string log(size_t(std::max(length, 1)), '\0');
        glGetShaderInfoLog(id, length, nullptr, log.data());
        errors = log.c_str();
        glDeleteShader(id);
        return 0;
    }
    return id;
}

uint32_t GraphicsDeviceGL::createShader(const char* source, bool vertex, std::string& errors)
{
    if (!mCreated || !source) {
        errors = "no device or no source";
        return 0;
    }
    const GLuint id = compile(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, source, errors);
    if (!id)
        return 0;
    ShaderGL& shader = mShaders[mNextShader];
    shader.id = id;
    shader.vertex = vertex;
    if (!vertex) {
        shader.source = source;
        shader.variants[PIXEL_ALPHA_TEST] = id;
    }
    return mNextShader++;
}

uint32_t GraphicsDeviceGL::createPixelShader(const char* source, std::string& errors)
{
    return createShader(source, false, errors);
}

uint32_t GraphicsDeviceGL::createVertexShader(const char* source, uint32_t, std::string& errors)
{
    return createShader(source, true, errors);
}

bool GraphicsDeviceGL::deleteShader(uint32_t handle, bool vertex)
{
    auto it = mShaders.find(handle);
    if (it == mShaders.end() || it->second.vertex != vertex)
        return false;
    for (auto p = mPrograms.begin(); p != mPrograms.end();) {
        if ((vertex ? std::get<0>(p->first) : std::get<1>(p->first)) == handle) {
            if (mCurrentProgram == p->second.id) {
                glUseProgram(0);
                mCurrentProgram = 0;
            }
            glDeleteProgram(p->second.id);
            p = mPrograms.erase(p);
        } else {
            ++p;
        }
    }
    deleteGLShader(it->second);
    mShaders.erase(it);
    if (vertex && mVertexShader == handle)
        mVertexShader = 0;
    if (!vertex && mPixelShader == handle)
        mPixelShader = 0;
    return true;
}

void GraphicsDeviceGL::setVertexShaderConstant(uint32_t firstRegister, const float* values, uint32_t registerCount)
{
    for (uint32_t r = 0; r < registerCount && firstRegister + r < MAX_VERTEX_SHADER_CONSTANTS; ++r)
        std::memcpy(&mConstants[(firstRegister + r) * 4], values + r * 4, 4 * sizeof(float));
    ++mUniformVersion;
}

// Which variant of the pixel program the current states need.
uint32_t GraphicsDeviceGL::pixelVariantKey() const
{
    uint32_t variant = 0;
    if (mStates.get(RenderState::AlphaTestEnable) != 0 && !alphaTestChangesNothing(mStates))
        variant |= PIXEL_ALPHA_TEST;
    // A shader of the game's own does its own shading.
    if (!mPixelShader && stage0IsModulate(mStates))
        variant |= PIXEL_MODULATE;
    return variant;
}

GLuint GraphicsDeviceGL::pixelVariant(ShaderGL& shader, uint32_t variant)
{
    if (!shader.variants[variant]) {
        std::string errors;
        shader.variants[variant] = compile(GL_FRAGMENT_SHADER, shader.source.c_str(), errors, variant);
        if (!shader.variants[variant])
            logIfPossible("ERROR: Failed to build a pixel program variant: " + errors);
    }
    return shader.variants[variant];
}

ProgramGL* GraphicsDeviceGL::program()
{
    const uint32_t variant = pixelVariantKey();
    const auto key = std::make_tuple(mVertexShader, mPixelShader, variant);
    auto it = mPrograms.find(key);
    if (it == mPrograms.end()) {
        const auto vs = mShaders.find(mVertexShader);
        const auto ps = mShaders.find(mPixelShader);
        const GLuint vertex = mVertexShader ? (vs == mShaders.end() ? 0 : vs->second.id) : mFixedVertex;
        const GLuint pixel = mPixelShader ? (ps == mShaders.end() ? 0 : pixelVariant(ps->second, variant))
                                          : pixelVariant(mFixedPixel, variant);
        ProgramGL p;
        if (vertex && pixel) {
            p.id = glCreateProgram();
            glAttachShader(p.id, vertex);
            glAttachShader(p.id, pixel);
            glLinkProgram(p.id);
            GLint ok = 0;
            glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
            if (!ok) {
                char log[1024] = {};
                glGetProgramInfoLog(p.id, sizeof(log), nullptr, log);
                logIfPossible(std::string("ERROR: Failed to link shader program: ") + log);
                glDeleteProgram(p.id);
                p.id = 0;
            }
        }
        if (p.id) {
            glUseProgram(p.id);
            mCurrentProgram = p.id;
            glUniform1i(glGetUniformLocation(p.id, "vq_tex0"), 0);
            glUniform1i(glGetUniformLocation(p.id, "vq_tex1"), 1);
            p.transform = glGetUniformLocation(p.id, "vq_transform");
            p.pixelFix = glGetUniformLocation(p.id, "vq_pixelFix");
            p.constants = glGetUniformLocation(p.id, "vq_c");
            p.alphaFunc = glGetUniformLocation(p.id, "vq_alphaFunc");
            p.alphaRef = glGetUniformLocation(p.id, "vq_alphaRef");
            p.stage0 = glGetUniformLocation(p.id, "vq_stage0");
            p.stage0AlphaArgs = glGetUniformLocation(p.id, "vq_stage0AlphaArgs");
        }
        it = mPrograms.emplace(key, p).first;
    }
    return it->second.id ? &it->second : nullptr;
}

void GraphicsDeviceGL::uploadUniforms(ProgramGL& p)
{
    if (p.transform >= 0) {
        const Matrix4 m = mTransforms[uint32_t(TransformKind::World)] * mTransforms[uint32_t(TransformKind::View)] *
                          mTransforms[uint32_t(TransformKind::Projection)];
        // Row-major rows become GL columns, so GLSL's M * v is the row-vector v x M.
        glUniformMatrix4fv(p.transform, 1, GL_FALSE, &m.m[0][0]);
    }
    if (p.pixelFix >= 0 && mViewport.width && mViewport.height)
        glUniform3f(p.pixelFix, 1.0f / float(mViewport.width), -1.0f / float(mViewport.height),
                    drawingIntoWindow() ? 1.0f : -1.0f);
    if (p.constants >= 0)
        glUniform4fv(p.constants, MAX_VERTEX_SHADER_CONSTANTS, mConstants);
    const bool alphaTest = mStates.get(RenderState::AlphaTestEnable) != 0;
    glUniform1i(p.alphaFunc, alphaTest ? GLint(mStates.get(RenderState::AlphaFunc)) : GLint(Cmp::Always));
    glUniform1f(p.alphaRef, float(mStates.get(RenderState::AlphaRef) & 0xFF));
    if (p.stage0 >= 0) {
        glUniform4i(p.stage0, GLint(mStates.get(0, StageState::ColorOp)), GLint(mStates.get(0, StageState::ColorArg1)),
                    GLint(mStates.get(0, StageState::ColorArg2)), GLint(mStates.get(0, StageState::AlphaOp)));
        glUniform2i(p.stage0AlphaArgs, GLint(mStates.get(0, StageState::AlphaArg1)),
                    GLint(mStates.get(0, StageState::AlphaArg2)));
    }
    p.uniformVersion = mUniformVersion;
}

}  // namespace VQ::gldevice
