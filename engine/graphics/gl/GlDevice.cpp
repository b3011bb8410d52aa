/*
 * Draws batches of textured quads with OpenGL 3.3 and owns the GL objects this takes. One shared
 * Device holds them, and its `ok` flag, set by init, guards most of the functions here. A frame
 * begins with beginFrame, which stores the drawable size, followed by a drawCamera call for each
 * camera. A camera draws either straight to the window inside a clip rectangle or into an
 * offscreen texture that is then laid over the window as one quad. Colours are premultiplied
 * throughout, and the blend modes depend on that.
 */
#include "graphics/gl/GlDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <map>

#include "core/Log.h"
#include "graphics/FlxGraphic.h"
#include "graphics/FlxShader.h"

namespace gldev {
namespace {

// Quads per draw call: 16-bit indices reach 65536 vertices.
constexpr int kMaxQuads = 16384;

// The attribute locations 0 to 3 must match the pointers set in init, and the two row uniforms are
// filled by useTransform. Each row is one line of the matrix from camera space to clip space.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aMul;
layout(location = 3) in vec4 aOff;
uniform vec3 uRow0;
uniform vec3 uRow1;
out vec2 texCoord;
out vec4 colorMul;
out vec4 colorOffset;
void main()
{
    vec3 p = vec3(aPos, 1.0);
    gl_Position = vec4(dot(uRow0, p), dot(uRow1, p), 0.0, 1.0);
    texCoord = aUV;
    colorMul = aMul;
    colorOffset = aOff;
}
)";

// Textures hold premultiplied colour. The colour transform works on straight colour, so the
// offset path un-premultiplies, transforms and premultiplies again; without offsets it is a
// plain multiply.
const char* kFragmentHeader = R"(#version 330 core
uniform sampler2D bitmap;
in vec2 texCoord;
in vec4 colorMul;
in vec4 colorOffset;
out vec4 fragColor;
vec4 flxTexture(vec2 uv)
{
    vec4 t = texture(bitmap, uv);
    if (colorOffset == vec4(0.0))
        return t * vec4(colorMul.rgb * colorMul.a, colorMul.a);
    vec3 c = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);
    float a = clamp(t.a * colorMul.a + colorOffset.a, 0.0, 1.0);
    c = clamp(c * colorMul.rgb + colorOffset.rgb, 0.0, 1.0);
    return vec4(c * a, a);
}
#line 1
)";

// A fragment body is appended to the header above, so it has to define main and write fragColor;
// flxTexture gives it the tinted texel.
const char* kDefaultBody = "void main() { fragColor = flxTexture(texCoord); }\n";

// All state tied to the GL context. A zero name means the object does not exist yet, which lets
// shutdown reset everything by assigning a fresh Device.
struct Device
{
    bool ok = false;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLuint defaultProgram = 0;
    GLuint white = 0;
    GLuint nearest = 0, linear = 0;
    GLuint fbo = 0, fboTexture = 0;
    int fboW = 0, fboH = 0;
    int drawableW = 0, drawableH = 0;
    GLint maxTexture = 0;
    std::map<GLuint, std::map<std::string, GLint>> locations;
};

Device& D()
{
    static Device d;
    return d;
}

// Kept outside Device so that shutdown does not reset it. It rises with every successful init,
// which lets a holder of GL names tell that they belong to an earlier context.
unsigned contextGeneration = 0;

// The info log of a shader or program that failed to build, read through the matching pair of
// GL calls (glGetShaderiv / glGetShaderInfoLog, or the program ones).
template <class GetIv, class GetLog>
std::string infoLog(GLuint object, GetIv getIv, GetLog getLog)
{
    GLint len = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &len);
    // At least one byte, so that an empty log still leaves a terminated string.
    std::string log(std::max(len, 1), '\0');
    getLog(object, len, nullptr, log.data());
    // Going through c_str drops the terminator that GL counts in the length.
    return log.c_str();
}

// Returns 0 with the log in `error` on failure. On success the caller owns the shader and must
// delete it.
GLuint compileStage(GLenum type, const std::string& src, std::string& error)
{
    GLuint sh = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(sh, 1, &p, nullptr);
    glCompileShader(sh);
    GLint ok = 0;
    glGetShaderiv(sh, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = infoLog(sh, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(sh);
        return 0;
    }
    return sh;
}

GLint location(GLuint program, const std::string& name)
{
    // Locations are cached per program, including -1 for names the program lacks, so GL is asked
    // once for each name.
    auto& cache = D().locations[program];
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    GLint loc = glGetUniformLocation(program, name.c_str());
    cache[name] = loc;
    return loc;
}

// Blend factors for premultiplied sources. MULTIPLY gives s * d + d * (1 - a), so clear source
// pixels leave the target as it was, while opaque 0.5 over 0.8 gives 0.4. SCREEN gives s + d * (1
// - s), so 0.5 over 0.5 gives 0.75.
void setBlend(BlendMode mode)
{
    switch (mode) {
    case BlendMode::NORMAL: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::ADD: glBlendFunc(GL_ONE, GL_ONE); break;
    case BlendMode::MULTIPLY: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
    case BlendMode::SCREEN: glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_COLOR); break;
    }
}

// Camera space -> target pixels (matrix) -> clip space of a target of w x h, y down.
void useTransform(GLuint program, const double m[6], int w, int h)
{
    // Maps 0..w to -1..1 and 0..h to 1..-1. With an identity matrix and w = 1280, x = 640 lands at
    // 0, and y = 0 lands on the top edge. The glUniform calls write to the program in use, so
    // `program` must be current.
    double sx = 2.0 / w, sy = -2.0 / h;
    glUniform3f(location(program, "uRow0"), float(m[0] * sx), float(m[2] * sx), float(m[4] * sx - 1));
    glUniform3f(location(program, "uRow1"), float(m[1] * sy), float(m[3] * sy), float(m[5] * sy + 1));
    glUniform1i(location(program, "bitmap"), 0);
}

void drawRange(int firstQuad, int quads)
{
    while (quads > 0) {
        int n = std::min(quads, kMaxQuads);
        // The base vertex shifts the same 16-bit indices along the buffer: 20000 quads starting at
        // 0 draw as 16384, then as 3616 from vertex 65536.
        glDrawElementsBaseVertex(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, nullptr, firstQuad * 4);
        firstQuad += n;
        quads -= n;
    }
}

// Keeps one offscreen target and reallocates its texture only when the size changes. Old contents
// may remain, so drawCamera clears it before use.
void ensureTarget(int w, int h)
{
    Device& d = D();
    if (d.fbo && d.fboW == w && d.fboH == h) return;
    if (!d.fbo) glGenFramebuffers(1, &d.fbo);
    if (!d.fboTexture) glGenTextures(1, &d.fboTexture);
    glBindTexture(GL_TEXTURE_2D, d.fboTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Only wrapping is set here. The sampler bound when the texture is drawn supplies the filters;
    // the default minifying filter would expect mipmaps that do not exist.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, d.fboTexture, 0);
    d.fboW = w;
    d.fboH = h;
}

}  // namespace

bool init()
{
    Device& d = D();
    if (d.ok) return true;
    // Needs a current GL context, since the version is read from it.
    if (epoxy_gl_version() < 33) {
        trace("OpenGL 3.3 is not available (found " + std::to_string(epoxy_gl_version()) + ")");
        return false;
    }
    std::string error;
    // A trial compile, so that a broken vertex stage is reported by itself; buildProgram compiles
    // its own copy.
    GLuint vs = compileStage(GL_VERTEX_SHADER, kVertex, error);
    if (!vs) {
        trace("Sprite vertex program failed: " + error);
        return false;
    }
    glDeleteShader(vs);
    d.ok = true;  // buildProgram needs it
    d.defaultProgram = buildProgram(kDefaultBody, error);
    if (!d.defaultProgram) {
        trace("Sprite program failed: " + error);
        d.ok = false;
        return false;
    }

    glGenVertexArrays(1, &d.vao);
    // The vertex array remembers the index buffer and the attribute pointers set below, so
    // drawCamera only has to bind it again.
    glBindVertexArray(d.vao);
    glGenBuffers(1, &d.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glGenBuffers(1, &d.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.ibo);
    std::vector<uint16_t> idx(size_t(kMaxQuads) * 6);
    for (int q = 0; q < kMaxQuads; ++q) {
        // The largest index is 16383 * 4 + 3 = 65535, the last that fits in 16 bits. Quad 1
        // becomes the triangles 4, 5, 6 and 4, 6, 7, so corners must come in order around the
        // quad.
        uint16_t b = uint16_t(q * 4);
        uint16_t* p = &idx[size_t(q) * 6];
        p[0] = b;
        p[1] = uint16_t(b + 1);
        p[2] = uint16_t(b + 2);
        p[3] = b;
        p[4] = uint16_t(b + 2);
        p[5] = uint16_t(b + 3);
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint16_t)), idx.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(QuadVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, x));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, u));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, mul));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, (void*)offsetof(QuadVertex, off));

    const uint8_t px[4] = {255, 255, 255, 255};
    // Stands in for the texture of batches without a graphic, so they show their plain tint.
    // createTexture needs `ok`, which is already set.
    d.white = createTexture(px, 1, 1);
    // Sampler objects override a texture's own filters, so one texture can be drawn smooth in one
    // batch and sharp in another.
    glGenSamplers(1, &d.nearest);
    glSamplerParameteri(d.nearest, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glSamplerParameteri(d.nearest, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glSamplerParameteri(d.nearest, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.nearest, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenSamplers(1, &d.linear);
    glSamplerParameteri(d.linear, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glSamplerParameteri(d.linear, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glSamplerParameteri(d.linear, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glSamplerParameteri(d.linear, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &d.maxTexture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    ++contextGeneration;
    return true;
}

// Deletes the objects held in Device. Textures and programs handed out to callers are not tracked
// here, and the delete functions do nothing once `ok` is false.
void shutdown()
{
    Device& d = D();
    if (!d.ok) return;
    glDeleteProgram(d.defaultProgram);
    glDeleteBuffers(1, &d.vbo);
    glDeleteBuffers(1, &d.ibo);
    glDeleteVertexArrays(1, &d.vao);
    glDeleteTextures(1, &d.white);
    glDeleteSamplers(1, &d.nearest);
    glDeleteSamplers(1, &d.linear);
    if (d.fbo) glDeleteFramebuffers(1, &d.fbo);
    if (d.fboTexture) glDeleteTextures(1, &d.fboTexture);
    // Also forgets the uniform locations and the offscreen size, so a later init starts from
    // nothing.
    d = Device{};
}

bool ready()
{
    return D().ok;
}

unsigned generation()
{
    return contextGeneration;
}

// Uploads tightly packed RGBA rows and returns a texture name that the caller must delete, or 0
// when the device is not ready or the image is too large.
unsigned createTexture(const uint8_t* rgba, int width, int height)
{
    if (!D().ok) return 0;
    if (D().maxTexture > 0 && (width > D().maxTexture || height > D().maxTexture)) {
        trace("Image of " + std::to_string(width) + "x" + std::to_string(height) + " is larger than the GPU allows (" +
              std::to_string(D().maxTexture) + ")");
        return 0;
    }
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

void updateTexture(unsigned texture, const uint8_t* rgba, int width, int height)
{
    if (!D().ok) return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes into the storage createTexture allocated, so the size must not exceed the original
    // one.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

void deleteTexture(unsigned texture)
{
    if (!D().ok) return;
    GLuint t = texture;
    glDeleteTextures(1, &t);
}

// Links a fragment body with the shared header and vertex stage. A result of 0 means failure;
// `error` holds the log if compiling or linking failed, and is left alone if the device is not
// ready.
unsigned buildProgram(const std::string& fragmentBody, std::string& error)
{
    if (!D().ok) return 0;
    GLuint vs = compileStage(GL_VERTEX_SHADER, kVertex, error);
    if (!vs) return 0;
    GLuint fs = compileStage(GL_FRAGMENT_SHADER, std::string(kFragmentHeader) + fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    glLinkProgram(p);
    // Attached shaders are only marked for deletion and go away with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        error = infoLog(p, glGetProgramiv, glGetProgramInfoLog);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

void deleteProgram(unsigned program)
{
    if (!D().ok) return;
    // GL may give the same name to a later program, which must not inherit these locations.
    D().locations.erase(program);
    glDeleteProgram(program);
}

// The program must be in use, because glUniform writes to the current one. Names the program lacks
// and empty values are ignored, an integer uniform takes only the first value, and five or more
// values are sent as a float array.
void setUniform(unsigned program, const std::string& name, const std::vector<double>& v, bool isInt)
{
    GLint loc = location(program, name);
    if (loc < 0 || v.empty()) return;
    if (isInt) {
        glUniform1i(loc, int(v[0]));
        return;
    }
    switch (v.size()) {
    case 1: glUniform1f(loc, float(v[0])); break;
    case 2: glUniform2f(loc, float(v[0]), float(v[1])); break;
    case 3: glUniform3f(loc, float(v[0]), float(v[1]), float(v[2])); break;
    case 4: glUniform4f(loc, float(v[0]), float(v[1]), float(v[2]), float(v[3])); break;
    default: {
        std::vector<float> f(v.begin(), v.end());
        glUniform1fv(loc, GLsizei(f.size()), f.data());
    }
    }
}

void beginFrame(int dw, int dh)
{
    Device& d = D();
    if (!d.ok) return;
    d.drawableW = dw;
    d.drawableH = dh;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, dw, dh);
    // glClear respects the scissor rectangle, so a leftover one would leave part of the window
    // uncleared.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Draws one camera's batches in order and returns the number of draw calls. It returns 0 until
// beginFrame has given a drawable size.
int drawCamera(const std::vector<QuadVertex>& vertices, const std::vector<QuadBatch>& batches, const CameraPass& pass)
{
    Device& d = D();
    if (!d.ok || vertices.empty() || d.drawableW <= 0 || d.drawableH <= 0) return 0;
    int tw = d.drawableW, th = d.drawableH;
    if (pass.ownTarget) {
        tw = pass.targetWidth;
        th = pass.targetHeight;
        ensureTarget(tw, th);
        glBindFramebuffer(GL_FRAMEBUFFER, d.fbo);
        glViewport(0, 0, tw, th);
        glDisable(GL_SCISSOR_TEST);
        // Cleared to transparent, so that only what the camera draws covers the window when the
        // view is composed.
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    } else {
        if (pass.clipWidth <= 0 || pass.clipHeight <= 0) return 0;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, tw, th);
        glEnable(GL_SCISSOR_TEST);
        // GL measures the scissor rectangle from the bottom: with a drawable 720 high, clipY 10
        // and clipHeight 100 give 610.
        glScissor(pass.clipX, d.drawableH - pass.clipY - pass.clipHeight, pass.clipWidth, pass.clipHeight);
    }
    glBindVertexArray(d.vao);
    glBindBuffer(GL_ARRAY_BUFFER, d.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(QuadVertex)), vertices.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);

    int calls = 0;
    GLuint bound = 0;
    for (const QuadBatch& b : batches) {
        GLuint prog = d.defaultProgram;
        // A shader whose program is 0 falls back to the default one.
        if (b.shader)
            if (GLuint p = b.shader->program()) prog = p;
        // A batch with a shader sets its uniforms even if the program is unchanged, since two
        // shaders may share a program but not their values. The transform is stored per program,
        // so each switch sets it again.
        if (prog != bound || b.shader) {
            glUseProgram(prog);
            useTransform(prog, pass.toTarget, tw, th);
            if (b.shader && prog != d.defaultProgram) b.shader->applyUniforms();
            bound = prog;
        }
        GLuint tex = b.graphic ? b.graphic->texture() : d.white;
        if (!tex) continue;  // a picture the GPU cannot hold draws as nothing, not as a white box
        glBindTexture(GL_TEXTURE_2D, tex);
        glBindSampler(0, b.smooth ? d.linear : d.nearest);
        setBlend(b.blend);
        drawRange(b.firstQuad, b.quadCount);
        // Rounds up to match the loop in drawRange: 20000 quads count as 2 calls.
        calls += (b.quadCount + kMaxQuads - 1) / kMaxQuads;
    }

    if (pass.ownTarget) {
        // Compose the view: the target's top row is at v = 1.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, d.drawableW, d.drawableH);
        glEnable(GL_SCISSOR_TEST);
        glScissor(pass.clipX, d.drawableH - pass.clipY - pass.clipHeight, pass.clipWidth, pass.clipHeight);
        QuadVertex q[4];
        const float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
        for (int i = 0; i < 4; ++i) {
            // The tint's alpha fades the finished view as a whole, so overlapping sprites do not
            // show through each other as they would if faded one by one.
            q[i] = QuadVertex{float(pass.corners[i * 2]), float(pass.corners[i * 2 + 1]), us[i], vs[i],
                              {1, 1, 1, float(pass.alpha)}, {0, 0, 0, 0}};
        }
        // Replaces the camera's vertices in the same buffer, which is possible because their draw
        // calls have already been issued.
        glBufferData(GL_ARRAY_BUFFER, sizeof q, q, GL_STREAM_DRAW);
        glUseProgram(d.defaultProgram);
        const double identity[6] = {1, 0, 0, 1, 0, 0};
        useTransform(d.defaultProgram, identity, d.drawableW, d.drawableH);
        glBindTexture(GL_TEXTURE_2D, d.fboTexture);
        glBindSampler(0, pass.smooth ? d.linear : d.nearest);
        setBlend(BlendMode::NORMAL);
        drawRange(0, 1);
        ++calls;
    }
    glDisable(GL_SCISSOR_TEST);
    return calls;
}

// Blocks until the GPU has carried out all commands issued so far.
void finish()
{
    if (D().ok) glFinish();
}

// Reads the window's framebuffer, not the offscreen one. On failure it returns false and leaves
// `rgba` as it was.
bool readPixels(int width, int height, std::vector<uint8_t>& rgba)
{
    if (!D().ok || width <= 0 || height <= 0) return false;
    std::vector<uint8_t> raw(size_t(width) * height * 4);
    // Empties errors left by earlier calls, so that the check after glReadPixels reports only this
    // read.
    while (glGetError() != GL_NO_ERROR) {
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    if (glGetError() != GL_NO_ERROR) return false;
    rgba.resize(raw.size());
    size_t row = size_t(width) * 4;
    // GL returns the bottom row first; with height 3, output row 0 comes from raw row 2.
    for (int y = 0; y < height; ++y) std::copy_n(&raw[size_t(height - 1 - y) * row], row, &rgba[size_t(y) * row]);
    return true;
}

}  // namespace gldev
