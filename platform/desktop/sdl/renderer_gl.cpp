/*
 * Draws a frame's DrawList with OpenGL through entry points that the caller's loader supplies.
 * Init loads them, links one program for lit meshes and one for flat quads, and must succeed
 * before Draw, ReadPixels or Finish do anything. Draw paints back to front: background, meshes
 * with their decals, world sparkles, then UI, canvas sparkles and overlay. Flat work is gathered
 * in a shared vertex list with one batch per run of equal texture, and DrawFlat sends that list
 * and empties it, so it has to run before the matrix or depth state changes. Textures, mesh
 * buffers and text lines are made on first use and cached; only text lines are dropped again
 * before the renderer is destroyed.
 */
#include "platform/desktop/sdl/renderer_gl.h"

// With prototypes off, the header gives just the types, constants and PFN pointer types. Nothing
// here links against a GL library by name.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "platform/pure/view_matrix.h"
#include "platform/text_rasterizer.h"

namespace plat {

namespace {

// The GL entry points in use, loaded by name.
#define PAWNROLL_GL_FUNCS(X)                                     \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                     \
    X(PFNGLATTACHSHADERPROC, AttachShader)                       \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)           \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                           \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                         \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                 \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)             \
    X(PFNGLBUFFERDATAPROC, BufferData)                           \
    X(PFNGLCLEARPROC, Clear)                                     \
    X(PFNGLCLEARCOLORPROC, ClearColor)                           \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                     \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                       \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                     \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                     \
    X(PFNGLDELETESHADERPROC, DeleteShader)                       \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)           \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                             \
    X(PFNGLDEPTHMASKPROC, DepthMask)                             \
    X(PFNGLDISABLEPROC, Disable)                                 \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                           \
    X(PFNGLENABLEPROC, Enable)                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray) \
    X(PFNGLFINISHPROC, Finish)                                   \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                           \
    X(PFNGLGENTEXTURESPROC, GenTextures)                         \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)             \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                       \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)               \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)           \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                         \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                         \
    X(PFNGLREADPIXELSPROC, ReadPixels)                           \
    X(PFNGLSCISSORPROC, Scissor)                                 \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                           \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                     \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                     \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                             \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                             \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)               \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                           \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)         \
    X(PFNGLVIEWPORTPROC, Viewport)

// One pointer per entry of the list above. The list is expanded twice, here for the members and in
// Load for the lookups, so a new function needs a single new line there.
struct Gl {
#define PAWNROLL_GL_MEMBER(type, name) type name = nullptr;
    PAWNROLL_GL_FUNCS(PAWNROLL_GL_MEMBER)
#undef PAWNROLL_GL_MEMBER
    bool Load(GlProcLoader loader, std::string* missing) {
// Stops at the first name the loader answers with null and reports it in full, for example
// "glActiveTexture". Pointers after that one stay null, so a failed Load leaves the table
// unusable.
#define PAWNROLL_GL_LOAD(type, name)                   \
    name = reinterpret_cast<type>(loader("gl" #name)); \
    if (!name) {                                       \
        if (missing) *missing = "gl" #name;            \
        return false;                                  \
    }
        PAWNROLL_GL_FUNCS(PAWNROLL_GL_LOAD)
#undef PAWNROLL_GL_LOAD
        return true;
    }
};

// Part of a texture, the whole of it by default. PushRect puts v0 on the edge with the larger y
// and v1 on the other.
struct UvRect {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
};

// ---- images -------------------------------------------------------------------------------

// One level down: 2x2 boxes, colour weighted by alpha so that clear pixels do not darken edges.
ImageRgba HalfSize(const ImageRgba& src) {
    // Each side is halved rounding down but never below 1, so 5x3 becomes 2x1. The last column or
    // row of an odd side larger than 1 is left out of the boxes.
    ImageRgba dst;
    dst.width = std::max(1, src.width / 2);
    dst.height = std::max(1, src.height / 2);
    dst.pixels.resize(static_cast<size_t>(dst.width) * dst.height * 4);
    for (int y = 0; y < dst.height; ++y)
        for (int x = 0; x < dst.width; ++x) {
            // Example: one opaque red pixel and three clear black ones sum to red 255*255 and
            // alpha 255. The result is red 65025/255 = 255 with alpha 255/4, rounded to 64: still
            // pure red, only fainter.
            float sum[4] = {0, 0, 0, 0};
            int n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    // A side of 1 has no second pixel; the clamp reads the same one twice, which
                    // keeps the average right.
                    int sx = std::min(src.width - 1, x * 2 + dx);
                    int sy = std::min(src.height - 1, y * 2 + dy);
                    const uint8_t* p = &src.pixels[(static_cast<size_t>(sy) * src.width + sx) * 4];
                    float a = p[3];
                    sum[0] += p[0] * a;
                    sum[1] += p[1] * a;
                    sum[2] += p[2] * a;
                    sum[3] += a;
                    ++n;
                }
            uint8_t* d = &dst.pixels[(static_cast<size_t>(y) * dst.width + x) * 4];
            // A box of wholly clear pixels has no weight to divide by and becomes black with alpha
            // 0.
            for (int c = 0; c < 3; ++c)
                d[c] = sum[3] > 0 ? static_cast<uint8_t>(std::lround(sum[c] / sum[3])) : 0;
            d[3] = static_cast<uint8_t>(std::lround(sum[3] / n));
        }
    return dst;
}

// The sources carry no #version or precision line, since Link puts both in front. The attribute
// names must match the list Init hands to Link, whose order gives the slots MeshFor fills.
const char* kMeshVs = R"(
in vec3 aPos; in vec3 aNormal; in vec2 aUv;
uniform mat4 uMvp; uniform mat4 uModel;
out vec3 vNormal; out vec2 vUv;
void main() {
    vNormal = mat3(uModel) * aNormal;
    vUv = aUv;
    gl_Position = uMvp * vec4(aPos, 1.0);
})";

const char* kMeshFs = R"(
in vec3 vNormal; in vec2 vUv;
uniform sampler2D uTex; uniform vec4 uColor;
uniform vec3 uLightDir; uniform vec3 uLightColor; uniform vec3 uAmbient;
uniform float uFlat;
out vec4 fragColor;
void main() {
    if (uFlat > 0.5) { fragColor = uColor; return; }
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, -uLightDir), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec4 base = texture(uTex, vUv) * uColor;
    vec3 light = uAmbient * (0.75 + 0.5 * sky) + uLightColor * diffuse;
    fragColor = vec4(base.rgb * light, base.a);
})";

const char* kFlatVs = R"(
in vec3 aPos; in vec2 aUv; in vec4 aColor; in float aBlur;
uniform mat4 uMatrix;
out vec2 vUv; out vec4 vColor; out float vBlur;
void main() {
    vUv = aUv;
    vColor = aColor;
    vBlur = aBlur;
    gl_Position = uMatrix * vec4(aPos, 1.0);
})";

// The third argument of texture() is a bias on the mip level, so vBlur 2 samples about two levels
// smaller. Textures uploaded without mipmaps have a single level and stay sharp whatever the bias.
const char* kFlatFs = R"(
in vec2 vUv; in vec4 vColor; in float vBlur;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv, vBlur) * vColor; })";

// Sent to GL as it lies in memory: ten floats, with position at 0, uv at 3, colour at 5 and blur
// at 9. Init's attribute offsets repeat this layout, so change both together.
struct FlatVertex {
    float x, y, z, u, v, r, g, b, a;
    float blur;  // mip levels of softness
};

// Steps the seed, relying on unsigned wrap-around, and returns its upper 24 bits as a value from 0
// up to but not including 1. The same seed gives the same sequence, which PushSparkles depends on.
float Hash01(unsigned& s) {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>((s >> 8) & 0xFFFFFF) / 16777216.0f;
}

}  // namespace

// All GL state and caches. Its methods expect the GL context to be current and the entry points to
// be loaded.
struct RendererGl::Impl {
    Gl gl;
    // Core in ES 3.0; desktop GL 3.3 may lack it, and a GLX loader answers for any name.
    PFNGLTEXSTORAGE2DPROC TexStorage2D = nullptr;
    // Set as the last step of Init. Until then the entry points may be null, so the public calls
    // and the destructor check it first.
    bool ready = false;
    // Not owned; the caller of Init must keep it alive while drawing. Null means text items draw
    // nothing.
    TextRasterizer* text = nullptr;
    // drawCalls starts again at 0 with each Draw, while texturesLoaded and missingFiles add up
    // over the renderer's life.
    Stats stats;
    Letterbox letterbox;
    // Counts the frames drawn and serves as the clock for the age of cached text.
    int frame = 0;

    GLuint meshProgram = 0, flatProgram = 0;
    // GL ignores a uniform call on location -1, so a uniform the shader compiler dropped does no
    // harm.
    GLint uMvp = -1, uModel = -1, uMeshTex = -1, uColor = -1, uLightDir = -1, uLightColor = -1,
          uAmbient = -1, uFlat = -1, uMatrix = -1, uFlatTex = -1;
    GLuint flatVao = 0, flatVbo = 0;
    // white stands in for an empty or unreadable file name, which lets plain coloured quads and
    // untextured meshes use the same shaders as the rest.
    GLuint white = 0, sparkle = 0;

    struct Mesh {
        GLuint vao = 0, vbo = 0;
        GLsizei count = 0;
        std::shared_ptr<const MeshData> data;  // kept, so that its address stays its own
    };
    // GPU copies of the models drawn, by the model they were made from.
    std::unordered_map<const MeshData*, Mesh> meshes;
    // By file name. A file that could not be loaded maps to white, so several entries may hold the
    // same texture.
    std::unordered_map<std::string, GLuint> textures;
    // Sizes are in the pixels the line was rasterised at, not in canvas units; PushTextItem
    // divides by the scale.
    struct TextTex {
        GLuint tex = 0;
        int width = 0, height = 0, ascent = 0;
        int lastFrame = 0;
    };
    // Keyed by the line and its pixel size, as TextLine builds it.
    std::unordered_map<std::string, TextTex> texts;
    // The key and the image are work space kept between calls, so that their storage can be used
    // again.
    std::string textKey;
    TextImage textImage;

    // Flat vertices waiting for DrawFlat. UI, decals and world sparkles share this list although
    // their matrices differ, so each group must be sent before the next one begins.
    std::vector<FlatVertex> verts;
    // A run of vertices in verts drawn with one texture.
    struct Batch {
        GLuint tex;
        GLsizei first, count;
    };
    std::vector<Batch> batches;

    // The GL context must still be current here.
    ~Impl() {
        if (!ready) return;
        for (auto& [name, m] : meshes) {
            gl.DeleteVertexArrays(1, &m.vao);
            gl.DeleteBuffers(1, &m.vbo);
        }
        // Files that failed to load share white, which is deleted once, below.
        for (auto& [file, t] : textures)
            if (t != white) gl.DeleteTextures(1, &t);
        for (auto& [key, t] : texts)
            gl.DeleteTextures(1, &t.tex);
        gl.DeleteTextures(1, &white);
        gl.DeleteTextures(1, &sparkle);
        gl.DeleteVertexArrays(1, &flatVao);
        gl.DeleteBuffers(1, &flatVbo);
        gl.DeleteProgram(meshProgram);
        gl.DeleteProgram(flatProgram);
    }

    // Returns 0 on failure, with the shader deleted and the compiler's log, cut to the buffer's
    // size, in error.
    GLuint Compile(GLenum kind, const std::string& src, std::string* error) {
        GLuint s = gl.CreateShader(kind);
        const char* p = src.c_str();
        gl.ShaderSource(s, 1, &p, nullptr);
        gl.CompileShader(s);
        GLint ok = 0;
        gl.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetShaderInfoLog(s, sizeof log, nullptr, log);
            if (error) *error = std::string("shader: ") + log;
            gl.DeleteShader(s);
            return 0;
        }
        return s;
    }

    // Builds a program, or returns 0 with the reason in error. The header comes first because GLSL
    // wants #version ahead of everything else. An attribute's index in attribs becomes its slot.
    GLuint Link(const std::string& header, const char* vs, const char* fs,
                const std::vector<const char*>& attribs, std::string* error) {
        // Positions and depth need full precision: a medium-precision vertex stage (16-bit
        // floats on many phones, and in Mesa) lets a tile's underside win the depth test.
        GLuint v = Compile(GL_VERTEX_SHADER, header + "precision highp float;\n" + vs, error);
        GLuint f = Compile(GL_FRAGMENT_SHADER, header + "precision mediump float;\n" + fs, error);
        if (!v || !f) return 0;
        GLuint p = gl.CreateProgram();
        gl.AttachShader(p, v);
        gl.AttachShader(p, f);
        // Slots bound by name take effect at the next link, so this has to come before
        // LinkProgram.
        for (size_t i = 0; i < attribs.size(); ++i)
            gl.BindAttribLocation(p, static_cast<GLuint>(i), attribs[i]);
        gl.LinkProgram(p);
        // An attached shader is only marked here; GL frees it when the program goes.
        gl.DeleteShader(v);
        gl.DeleteShader(f);
        GLint ok = 0;
        gl.GetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[1024] = {};
            gl.GetProgramInfoLog(p, sizeof log, nullptr, log);
            if (error) *error = std::string("program: ") + log;
            gl.DeleteProgram(p);
            return 0;
        }
        return p;
    }

    // Takes the image so that each level's pixels go once the next is made.
    GLuint Upload(ImageRgba img, bool mipmaps) {
        // Counts the halvings down to 1x1, using the same rounding as HalfSize: 64x64 has 7
        // levels, 5x3 has 3 (5x3, 2x1, 1x1). If the two roundings differed, the level sizes would
        // not match the storage.
        int levels = 1;
        if (mipmaps)
            for (int w = img.width, h = img.height; w > 1 || h > 1; ++levels)
                w = std::max(1, w / 2), h = std::max(1, h / 2);
        GLuint t = 0;
        gl.GenTextures(1, &t);
        gl.BindTexture(GL_TEXTURE_2D, t);
        gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // The whole chain allocated once and filled level by level: levels defined one at a
        // time are copied again into one chain by the driver when the texture is first drawn.
        const bool storage = TexStorage2D != nullptr;
        // Storage allocated this way has a fixed size and format, so the levels below are filled
        // with TexSubImage2D; TexImage2D would be an error on it.
        if (storage) TexStorage2D(GL_TEXTURE_2D, levels, GL_RGBA8, img.width, img.height);
        for (int level = 0;; ++level) {
            if (storage)
                gl.TexSubImage2D(GL_TEXTURE_2D, level, 0, 0, img.width, img.height, GL_RGBA,
                                 GL_UNSIGNED_BYTE, img.pixels.data());
            else
                gl.TexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, img.width, img.height, 0, GL_RGBA,
                              GL_UNSIGNED_BYTE, img.pixels.data());
            // Leaves before the last level is halved again, so an image without mipmaps is never
            // resampled.
            if (level + 1 == levels) break;
            img = HalfSize(img);
        }
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, levels - 1);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                         mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Mirrored: inside 0..1 it samples as clamping would, and a backdrop shown past its
        // own rect goes on without a seam.
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_MIRRORED_REPEAT);
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_MIRRORED_REPEAT);
        return t;
    }

    // The texture for a file, loaded within the call on first use. A failure is cached as white
    // too, so a missing file is counted and reported once rather than every frame.
    GLuint Texture(const std::string& file) {
        if (file.empty()) return white;
        auto it = textures.find(file);
        if (it != textures.end()) return it->second;
        ImageRgba img;
        GLuint t = white;
        if (LoadImageFile(file, img)) {
            t = Upload(std::move(img), true);
            ++stats.texturesLoaded;
        } else {
            ++stats.missingFiles;
            std::fprintf(stderr, "render: no image at %s\n", file.c_str());
        }
        textures.emplace(file, t);
        return t;
    }

    // The GPU copy of a model, made on first use and kept until the renderer goes. The cache goes
    // by address, and holding the shared pointer stops that address from being reused for another
    // model. Later changes to the vertices would not be picked up. The reference stays valid when
    // more meshes are added, as unordered_map does not move its elements.
    const Mesh& MeshFor(const std::shared_ptr<const MeshData>& data) {
        auto it = meshes.find(data.get());
        if (it != meshes.end()) return it->second;
        const std::vector<MeshVertex>& v = data->vertices;
        Mesh m;
        m.data = data;
        m.count = static_cast<GLsizei>(v.size());
        gl.GenVertexArrays(1, &m.vao);
        gl.GenBuffers(1, &m.vbo);
        gl.BindVertexArray(m.vao);
        gl.BindBuffer(GL_ARRAY_BUFFER, m.vbo);
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(MeshVertex)),
                      v.data(), GL_STATIC_DRAW);
        // Slots 0, 1 and 2 are position, normal and uv, at 0, 3 and 6 floats into MeshVertex; they
        // must agree with its layout and with the mesh program's attribute list. The vertex array
        // remembers the buffer bound at each of these calls.
        gl.EnableVertexAttribArray(0);
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), nullptr);
        gl.EnableVertexAttribArray(1);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                               reinterpret_cast<void*>(3 * sizeof(float)));
        gl.EnableVertexAttribArray(2);
        gl.VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                               reinterpret_cast<void*>(6 * sizeof(float)));
        gl.BindVertexArray(0);
        return meshes.emplace(data.get(), m).first->second;
    }

    // A line of text at a pixel size, rendered once and kept while in use.
    const TextTex* TextLine(const std::string& line, int px) {
        // Null tells the caller that there is nothing to draw or measure.
        if (!text || line.empty() || px <= 0) return nullptr;
        // The separator keeps text and size apart: without it "A1" at 2 pixels and "A" at 12 would
        // both give "A12".
        textKey.assign(line);
        textKey += '\x1f';
        textKey += std::to_string(px);
        auto it = texts.find(textKey);
        if (it != texts.end()) {
            // Marks the line as in use, which puts off its removal by EvictText.
            it->second.lastFrame = frame;
            return &it->second;
        }
        // A failure is not cached, so the line is tried again the next time it is asked for.
        if (!text->Render(line, px, textImage)) return nullptr;
        ImageRgba img;
        img.width = textImage.width;
        img.height = textImage.height;
        img.pixels.resize(static_cast<size_t>(img.width) * img.height * 4);
        // White pixels with the glyph coverage as alpha, so that one texture serves letters, rim
        // and shadow, each tinted by its vertex colour.
        for (size_t i = 0; i < textImage.coverage.size(); ++i) {
            img.pixels[i * 4 + 0] = img.pixels[i * 4 + 1] = img.pixels[i * 4 + 2] = 255;
            img.pixels[i * 4 + 3] = textImage.coverage[i];
        }
        // Read before the image is moved into Upload on the next line.
        const int w = img.width, h = img.height;
        TextTex t{Upload(std::move(img), false), w, h, textImage.ascent, frame};
        return &texts.emplace(textKey, t).first->second;
    }

    // Drops lines unused for more than 120 frames. Draw calls it every 60th frame, so a line last
    // used in frame 10 goes in frame 180. It must not run while batches are waiting, since they
    // hold the texture names deleted here.
    void EvictText() {
        for (auto it = texts.begin(); it != texts.end();)
            if (frame - it->second.lastFrame > 120) {
                gl.DeleteTextures(1, &it->second.tex);
                it = texts.erase(it);
            } else {
                ++it;
            }
    }

    // ---- flat (UI, particles) batches ----

    void Push(GLuint tex, const FlatVertex* quad) {
        // Only the last batch can grow. Joining an earlier one with the same texture would change
        // the painting order, and with it what covers what.
        if (batches.empty() || batches.back().tex != tex)
            batches.push_back({tex, static_cast<GLsizei>(verts.size()), 0});
        // Two triangles that share the diagonal from corner 0 to corner 2; the corners must
        // therefore be given in order around the quad.
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        for (int i : idx)
            verts.push_back(quad[i]);
        batches.back().count += 6;
    }

    // A quad given in local coordinates around a centre, turned by `angle`.
    void PushRect(GLuint tex, float cx, float cy, float angle, float lx0, float ly0, float lx1,
                  float ly1, UvRect uv, Color c, float blur = 0) {
        // A positive angle turns counterclockwise, as y points up. The local corners need not lie
        // evenly around the centre, which partly filled quads and the pieces of a text line make
        // use of.
        float cs = std::cos(angle), sn = std::sin(angle);
        auto at = [&](float lx, float ly, float u, float v) {
            return FlatVertex{
                cx + lx * cs - ly * sn, cy + lx * sn + ly * cs, 0, u, v, c.r, c.g, c.b, c.a, blur};
        };
        FlatVertex q[4] = {at(lx0, ly0, uv.u0, uv.v1), at(lx1, ly0, uv.u1, uv.v1),
                           at(lx1, ly1, uv.u1, uv.v0), at(lx0, ly1, uv.u0, uv.v0)};
        Push(tex, q);
    }

    void PushQuadItem(const UiItem& it) {
        float cx = (it.x0 + it.x1) / 2, cy = (it.y0 + it.y1) / 2;
        float hw = (it.x1 - it.x0) / 2, hh = (it.y1 - it.y0) / 2;
        // Empty or inverted rects draw nothing.
        if (hw <= 0 || hh <= 0) return;
        float fill = std::clamp(it.fill, 0.0f, 1.0f);
        if (fill <= 0) return;
        const float du = it.u1 - it.u0;
        // The picture is cut off, not squeezed: at fill 0.25 a quad 100 wide spans -50 to -25 and
        // shows the first quarter of its u range. It still turns about the centre of the full
        // rect.
        UvRect uv{it.u0, it.v0, it.u0 + du * fill, it.v1};
        // Mirrored, the uncovered part starts at u1 and runs backwards, so the fill still grows
        // from the left edge.
        if (it.flipX) uv = {it.u1, it.v0, it.u1 - du * fill, it.v1};
        if (it.flipY) std::swap(uv.v0, uv.v1);
        PushRect(Texture(it.sprite), cx, cy, it.rotation, -hw, -hh, -hw + 2 * hw * fill, hh, uv,
                 it.color, it.blur);
    }

    // The part of one run that falls on one line, with its size in canvas units.
    struct Piece {
        const TextTex* tex;
        Color color;
        float width, height, ascent;
    };
    // Work space of PushTextItem, cleared at the start of each item.
    std::vector<Piece> pieces;
    // A range in pieces, with the sum of their widths and the largest ascent and descent among
    // them.
    struct Line {
        size_t first, count;
        float width, ascent, descent;
    };
    std::vector<Line> lines;
    std::string lineText;

    // Splits the item's runs into lines, measures them, then places the block centred both ways in
    // the item's rect. Lines break only at '\n'; nothing is wrapped or shrunk to fit.
    void PushTextItem(const DrawList& list, const UiItem& it) {
        float scale = letterbox.scale > 0 ? letterbox.scale : 1;
        pieces.clear();
        lines.clear();
        lines.push_back({0, 0, 0, 0, 0});
        auto addPiece = [&](const std::string& s, const TextRunDraw& run) {
            if (s.empty()) return;
            // Text is rasterised at its size on screen so that it stays sharp: size 20 at scale
            // 1.5 renders at 30 pixels, and a texture 45 pixels wide then takes up 30 canvas
            // units.
            int px = std::max(1, static_cast<int>(std::lround(run.size * scale)));
            const TextTex* t = TextLine(s, px);
            if (!t) return;
            Line& l = lines.back();
            Piece p{t, run.color, t->width / scale, t->height / scale, t->ascent / scale};
            pieces.push_back(p);
            ++l.count;
            l.width += p.width;
            // Ascent and descent are kept apart so that runs of different sizes on one line share
            // a baseline.
            l.ascent = std::max(l.ascent, p.ascent);
            l.descent = std::max(l.descent, p.height - p.ascent);
        };
        // The second test stops a run range that reaches past the end of the list.
        for (size_t r = it.firstRun; r < it.firstRun + it.runCount && r < list.runs.size(); ++r) {
            const TextRunDraw& run = list.runs[r];
            size_t start = 0;
            while (true) {
                size_t nl = run.text.find('\n', start);
                lineText.assign(run.text, start,
                                nl == std::string::npos ? std::string::npos : nl - start);
                addPiece(lineText, run);
                // Leaves without closing the line, so the next run goes on to the right of this
                // one.
                if (nl == std::string::npos) break;
                Line& prev = lines.back();
                // A line ended by '\n' without any drawn text takes its height from the run: size
                // 20 gives 18 + 5 = 23 units. An empty last line adds no height.
                if (prev.ascent == 0)
                    prev.ascent = run.size * 0.9f, prev.descent = run.size * 0.25f;
                lines.push_back({pieces.size(), 0, 0, 0, 0});
                start = nl + 1;
            }
        }
        float total = 0;
        for (const Line& l : lines)
            total += l.ascent + l.descent;
        float cx = (it.x0 + it.x1) / 2, cy = (it.y0 + it.y1) / 2;
        float top = total / 2;
        const Color rim = it.outline.value_or(Color{0.16f, 0.1f, 0.24f, 0.8f});
        // Light letters get a rim and a drop shadow, as game lettering has, so they read on
        // any picture: the widget's own colour (a shade of what they sit on), else a dark one;
        // dark letters sit on light cards and stay plain. All rims go first, so none covers a
        // neighbouring run's letters.
        for (int pass = 0; pass < 2; ++pass) {
            float lineTop = top;
            for (const Line& l : lines) {
                // y points up: lines go downwards from top, and each hangs its ascent above its
                // baseline.
                float baseline = lineTop - l.ascent;
                float x = -l.width / 2;
                for (size_t i = l.first; i < l.first + l.count; ++i) {
                    const Piece& p = pieces[i];
                    // Ascent above the baseline is the texture's upper edge, and the full height
                    // below that its lower one.
                    float y0 = baseline + p.ascent - p.height, y1 = baseline + p.ascent;
                    if (p.color.a > 0 && pass == 1)
                        PushRect(p.tex->tex, cx, cy, it.rotation, x, y0, x + p.width, y1,
                                 {0, 0, 1, 1}, p.color);
                    if (p.color.a > 0 && pass == 0 && rim.a > 0 &&
                        (it.outline || Luminance(p.color) > 0.6f))
                        PushRim(p, rim, cx, cy, it.rotation, x, y0);
                    // Advances for invisible pieces too, so fully transparent letters keep their
                    // place.
                    x += p.width;
                }
                lineTop -= l.ascent + l.descent;
            }
        }
    }

    // Perceived brightness, with weights that sum to 1. White gives 1 and gets the default rim;
    // pure red gives 0.3 and stays plain unless the item sets an outline.
    static float Luminance(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

    void PushRim(const Piece& p, Color rimColor, float cx, float cy, float angle, float x,
                 float y0) {
        // Eight offset copies make the rim; one lower and softer the shadow.
        const float w = std::max(1.5f, p.ascent * 0.07f);
        // Rim and shadow take on the letters' alpha, so the whole fades together.
        const Color rim{rimColor.r, rimColor.g, rimColor.b, rimColor.a * p.color.a};
        const Color shadow{0.05f, 0.03f, 0.1f, 0.35f * p.color.a};
        // Example: an ascent of 30 gives a rim of 2.1 and a drop of 3.36; below an ascent of about
        // 21 the rim stays at 1.5. The shadow is pushed first and so lies under the rim.
        float drop = w * 1.6f;
        PushRect(p.tex->tex, cx, cy, angle, x, y0 - drop, x + p.width, y0 - drop + p.height,
                 {0, 0, 1, 1}, shadow);
        for (int k = 0; k < 8; ++k) {
            // Steps of an eighth of a turn.
            float a = 0.785398f * static_cast<float>(k);
            float dx = w * std::cos(a), dy = w * std::sin(a);
            PushRect(p.tex->tex, cx, cy, angle, x + dx, y0 + dy, x + dx + p.width,
                     y0 + dy + p.height, {0, 0, 1, 1}, rim);
        }
    }

    // Only queues the items, in list order, so later ones cover earlier ones. Nothing shows until
    // DrawFlat.
    void PushUi(const DrawList& list, const std::vector<UiItem>& items) {
        for (const UiItem& it : items) {
            if (it.kind == UiItem::Kind::Quad)
                PushQuadItem(it);
            else
                PushTextItem(list, it);
        }
    }

    // Works out the burst afresh from its seed and progress, so no particle state is kept between
    // frames. right and up span the plane in which the sparkles spread and face.
    void PushSparkles(const ParticleBurst& b, Vec3 right, Vec3 up) {
        // Setting the lowest bit means seeds 2 and 3 give the same burst.
        unsigned s = b.seed | 1u;
        const int kCount = 28;
        float t = b.progress;
        // Fast at first, then slowing: half the progress already covers 0.75 of the way.
        float ease = 1 - (1 - t) * (1 - t);
        for (int i = 0; i < kCount; ++i) {
            // Every sparkle takes five numbers, in a fixed order and whatever the progress.
            // Skipping or reordering one would make this and later sparkles jump to other paths.
            float ang = Hash01(s) * 6.2831853f, speed = 0.4f + 0.6f * Hash01(s);
            float lift = Hash01(s);
            float spin = Hash01(s) * 6.2831853f;
            Vec3 dir = right * std::cos(ang) + up * (std::sin(ang) + 0.6f * lift);
            // Outward along dir with the eased time, while a fall grows with the square of the
            // progress and reaches half the burst's size at the end.
            Vec3 p = b.position + dir * (b.size * speed * ease) - up * (b.size * 0.5f * t * t);
            // Shrinks to 0.4 of its first size by the end, while the alpha below fades to 0.
            float size = b.size * (0.12f + 0.1f * Hash01(s)) * (1 - 0.6f * t);
            Color c = i % 3 == 0   ? Color(1, 1, 1, 1 - t)
                      : i % 3 == 1 ? Color(1, 0.85f, 0.2f, 1 - t)
                                   : Color(1, 0.6f, 0.15f, 1 - t);
            // Turns by 4 radians over the burst. The axes have length size, so the quad is twice
            // that wide.
            float cs = std::cos(spin + t * 4) * size, sn = std::sin(spin + t * 4) * size;
            Vec3 ax = right * cs + up * sn, ay = up * cs - right * sn;
            Vec3 corner[4] = {p - ax - ay, p + ax - ay, p + ax + ay, p - ax + ay};
            float us[4] = {0, 1, 1, 0}, vs[4] = {1, 1, 0, 0};
            FlatVertex q[4];
            for (int k = 0; k < 4; ++k)
                q[k] = {corner[k].x, corner[k].y, corner[k].z, us[k], vs[k], c.r, c.g, c.b, c.a, 0};
            Push(sparkle, q);
        }
    }

    // Draws the waiting batches in order and empties both lists. Depth and blend state are the
    // caller's business, and the flat program is left in use.
    void DrawFlat(const Mat4& matrix) {
        if (verts.empty()) return;
        gl.UseProgram(flatProgram);
        gl.UniformMatrix4fv(uMatrix, 1, GL_FALSE, matrix.m.data());
        gl.Uniform1i(uFlatTex, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindVertexArray(flatVao);
        gl.BindBuffer(GL_ARRAY_BUFFER, flatVbo);
        // Replacing the whole buffer lets the driver hand out new storage instead of waiting for
        // draws that still read the old one.
        gl.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(FlatVertex)),
                      verts.data(), GL_STREAM_DRAW);
        for (const Batch& b : batches) {
            gl.BindTexture(GL_TEXTURE_2D, b.tex);
            gl.DrawArrays(GL_TRIANGLES, b.first, b.count);
            ++stats.drawCalls;
        }
        gl.BindVertexArray(0);
        verts.clear();
        batches.clear();
    }

    void DrawMeshes(const DrawList& list, const Mat4& viewProj) {
        gl.UseProgram(meshProgram);
        gl.Uniform1i(uMeshTex, 0);
        gl.ActiveTexture(GL_TEXTURE0);
        Vec3 d = list.light.direction;
        float len = d.Magnitude();
        // A direction of length 0 cannot be normalised; such a light shines straight down.
        d = len > 0 ? d * (1 / len) : Vec3{0, -1, 0};
        const Color& lc = list.light.color;
        float li = list.light.intensity, am = list.light.ambient;
        gl.Uniform3f(uLightDir, d.x, d.y, d.z);
        gl.Uniform3f(uLightColor, lc.r * li, lc.g * li, lc.b * li);
        gl.Uniform3f(uAmbient, am, am, am);
        gl.Uniform1f(uFlat, 0);
        // What must stay findable goes last: first its hidden parts, flat, where something
        // already drawn is nearer; then the model itself over the parts in view.
        for (const MeshItem& m : list.meshes)
            if (m.occluded.a <= 0 && !m.decal) DrawMesh(m, viewProj);
        // After the plain meshes, so that decals are tested against the depth of what they lie on.
        DrawDecals(list, viewProj);
        for (const MeshItem& m : list.meshes) {
            if (m.occluded.a <= 0) continue;
            // Passes only where something nearer has been drawn. Depth writing is off because
            // these hidden parts would otherwise store their farther depth over the nearer one.
            gl.DepthFunc(GL_GREATER);
            gl.DepthMask(GL_FALSE);
            gl.Uniform1f(uFlat, 1);
            DrawMesh(m, viewProj, &m.occluded);
            // Everything is put back before the normal draw, which also leaves the state right for
            // the next item.
            gl.Uniform1f(uFlat, 0);
            gl.DepthMask(GL_TRUE);
            gl.DepthFunc(GL_LEQUAL);
            DrawMesh(m, viewProj);
        }
        gl.BindVertexArray(0);
    }

    // Every decal in one flat batch per texture: their few vertices moved on the CPU.
    void DrawDecals(const DrawList& list, const Mat4& viewProj) {
        // Expects verts to be empty on entry; Draw ensures this by sending the background first.
        // Otherwise leftover canvas vertices would be drawn with the camera's matrix.
        for (const MeshItem& m : list.meshes) {
            if (!m.decal || !m.data) continue;
            Mat4 model = Mat4::From(m.world);
            GLuint tex = Texture(m.texture);
            if (batches.empty() || batches.back().tex != tex)
                batches.push_back({tex, static_cast<GLsizei>(verts.size()), 0});
            for (const MeshVertex& v : m.data->vertices) {
                // The vertices go into the batch in world space, which is why DrawFlat gets the
                // view and projection without a model matrix.
                Vec3 p = model.TransformPoint({v.px, v.py, v.pz});
                verts.push_back(
                    {p.x, p.y, p.z, v.u, v.v, m.color.r, m.color.g, m.color.b, m.color.a, 0});
            }
            batches.back().count += static_cast<GLsizei>(m.data->vertices.size());
        }
        if (verts.empty()) return;
        // Decals are hidden by nearer meshes but write no depth, so overlapping ones blend in list
        // order.
        gl.DepthMask(GL_FALSE);
        DrawFlat(viewProj);
        gl.DepthMask(GL_TRUE);
        // DrawFlat switched programs, and the DrawMesh calls that follow set uniforms of this one.
        // The light values set earlier are still there, since uniforms belong to the program.
        gl.UseProgram(meshProgram);
    }

    // Needs the mesh program in use and texture unit 0 active. flat replaces the item's colour
    // only; the caller has to set uFlat as well.
    void DrawMesh(const MeshItem& m, const Mat4& viewProj, const Color* flat = nullptr) {
        if (!m.data || m.data->vertices.empty()) return;
        const Mesh& mesh = MeshFor(m.data);
        Mat4 model = Mat4::From(m.world);
        Mat4 mvp = viewProj * model;
        const Color& c = flat ? *flat : m.color;
        gl.UniformMatrix4fv(uMvp, 1, GL_FALSE, mvp.m.data());
        gl.UniformMatrix4fv(uModel, 1, GL_FALSE, model.m.data());
        gl.Uniform4f(uColor, c.r, c.g, c.b, c.a);
        // Texture may load and bind a new image itself. It runs before this bind, so the right
        // texture ends up bound either way.
        gl.BindTexture(GL_TEXTURE_2D, Texture(m.texture));
        gl.BindVertexArray(mesh.vao);
        gl.DrawArrays(GL_TRIANGLES, 0, mesh.count);
        ++stats.drawCalls;
    }
};

RendererGl::RendererGl() : impl_(std::make_unique<Impl>()) {}
// Defined here because unique_ptr needs the complete Impl to delete it.
RendererGl::~RendererGl() = default;

const RendererGl::Stats& RendererGl::stats() const {
    // Filled in when asked for; the other counters are kept up to date while drawing.
    impl_->stats.textEntries = impl_->texts.size();
    return impl_->stats;
}

const Letterbox& RendererGl::letterbox() const {
    return impl_->letterbox;
}

// Needs a current GL context. On failure it returns false with the reason in error, and ready
// stays unset, so Draw does nothing.
bool RendererGl::Init(GlProcLoader loader, bool es, TextRasterizer* text, std::string* error) {
    Impl& d = *impl_;
    std::string missing;
    // With a null loader the message ends without a name.
    if (!loader || !d.gl.Load(loader, &missing)) {
        if (error) *error = "GL function missing: " + missing;
        return false;
    }
    if (es) d.TexStorage2D = reinterpret_cast<PFNGLTEXSTORAGE2DPROC>(loader("glTexStorage2D"));
    std::string header = es ? "#version 300 es\n" : "#version 330 core\n";
    d.meshProgram = d.Link(header, kMeshVs, kMeshFs, {"aPos", "aNormal", "aUv"}, error);
    d.flatProgram = d.Link(header, kFlatVs, kFlatFs, {"aPos", "aUv", "aColor", "aBlur"}, error);
    if (!d.meshProgram || !d.flatProgram) return false;
    d.uMvp = d.gl.GetUniformLocation(d.meshProgram, "uMvp");
    d.uModel = d.gl.GetUniformLocation(d.meshProgram, "uModel");
    d.uMeshTex = d.gl.GetUniformLocation(d.meshProgram, "uTex");
    d.uColor = d.gl.GetUniformLocation(d.meshProgram, "uColor");
    d.uLightDir = d.gl.GetUniformLocation(d.meshProgram, "uLightDir");
    d.uLightColor = d.gl.GetUniformLocation(d.meshProgram, "uLightColor");
    d.uAmbient = d.gl.GetUniformLocation(d.meshProgram, "uAmbient");
    d.uFlat = d.gl.GetUniformLocation(d.meshProgram, "uFlat");
    d.uMatrix = d.gl.GetUniformLocation(d.flatProgram, "uMatrix");
    d.uFlatTex = d.gl.GetUniformLocation(d.flatProgram, "uTex");

    // The flat vertex array, with slots in the order of the list given to Link above: position,
    // uv, colour, blur. DrawFlat later refills this same buffer, so the pointers set here stay
    // good.
    d.gl.GenVertexArrays(1, &d.flatVao);
    d.gl.GenBuffers(1, &d.flatVbo);
    d.gl.BindVertexArray(d.flatVao);
    d.gl.BindBuffer(GL_ARRAY_BUFFER, d.flatVbo);
    d.gl.EnableVertexAttribArray(0);
    d.gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
    d.gl.EnableVertexAttribArray(1);
    d.gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                             reinterpret_cast<void*>(3 * sizeof(float)));
    d.gl.EnableVertexAttribArray(2);
    d.gl.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                             reinterpret_cast<void*>(5 * sizeof(float)));
    d.gl.EnableVertexAttribArray(3);
    d.gl.VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                             reinterpret_cast<void*>(9 * sizeof(float)));
    d.gl.BindVertexArray(0);

    ImageRgba one;
    one.width = one.height = 1;
    one.pixels = {255, 255, 255, 255};
    d.white = d.Upload(std::move(one), false);
    // A soft four-pointed star for sparkles.
    ImageRgba star;
    star.width = star.height = 64;
    star.pixels.resize(64 * 64 * 4);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Measured from the middle between pixels 31 and 32, which makes the star symmetric:
            // the outer pixels lie at -0.984 and 0.984.
            float fx = (x - 31.5f) / 32, fy = (y - 31.5f) / 32;
            float r = std::sqrt(fx * fx + fy * fy);
            float glow = std::max(0.0f, 1 - r);
            // The product is small only near the two axes, which makes the four points: at fx 0.5
            // the ray has faded out by fy 0.05. The second factor brings it to 0 at radius 1.
            float rays = std::max(0.0f, 1 - std::abs(fx * fy) * 40) * std::max(0.0f, 1 - r);
            // Near the centre glow and rays add up to almost 2, hence the cap.
            float a = std::min(1.0f, glow * glow + rays);
            uint8_t* p = &star.pixels[(static_cast<size_t>(y) * 64 + x) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(a * 255);
        }
    d.sparkle = d.Upload(std::move(star), true);
    d.text = text;
    d.ready = true;
    return true;
}

void RendererGl::Draw(const DrawList& list, int drawableWidth, int drawableHeight,
                      [[maybe_unused]] double seconds) {
    Impl& d = *impl_;
    // A minimised window may have no area; nothing is drawn or counted then.
    if (!d.ready || drawableWidth <= 0 || drawableHeight <= 0) return;
    Gl& gl = d.gl;
    ++d.frame;
    d.stats.drawCalls = 0;
    d.letterbox =
        Letterbox::Fit(drawableWidth, drawableHeight, list.canvasWidth, list.canvasHeight);
    const Letterbox& lb = d.letterbox;

    // The whole window is drawn: the column sits in its middle at the letterbox's scale and
    // the art reaches past it to the window's edges, so both views are widened from the
    // column's by the window's share beyond it.
    gl.Disable(GL_SCISSOR_TEST);
    gl.Viewport(0, 0, drawableWidth, drawableHeight);
    Mat4 widen = Mat4::Identity();
    if (lb.scale > 0) {
        // Example: a canvas 1000 wide at scale 0.5 in a window 1000 wide gives 0.5, so the column
        // fills the middle half of the window and art beyond it still shows.
        widen.m[0] = list.canvasWidth * lb.scale / static_cast<float>(drawableWidth);
        widen.m[5] = list.canvasHeight * lb.scale / static_cast<float>(drawableHeight);
    }
    const Color bg = list.hasCamera ? list.camera.background : Color{0.1f, 0.1f, 0.15f, 1};
    gl.ClearColor(bg.r, bg.g, bg.b, 1);
    // Clearing obeys the depth mask, so writing must be on for the depth buffer to be reset.
    gl.DepthMask(GL_TRUE);
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.Enable(GL_BLEND);
    // Colour blends by the source's alpha. Alpha itself uses factor 1 for the source, so a target
    // that starts opaque stays so: a + 1 * (1 - a) = 1.
    gl.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Disable(GL_CULL_FACE);

    Mat4 canvas = widen * Ortho(list.canvasWidth, list.canvasHeight);
    gl.Disable(GL_DEPTH_TEST);
    d.PushUi(list, list.background);
    // Sent now, as DrawMeshes uses the same lists with another matrix.
    d.DrawFlat(canvas);

    if (list.hasCamera) {
        const DrawCamera& cam = list.camera;
        Mat4 viewProj = widen * ViewProjection(cam, list.canvasWidth, list.canvasHeight);
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(GL_LEQUAL);
        d.DrawMeshes(list, viewProj);
        Quat q = cam.rotation.Normalized();
        // The camera's own axes in the world, so that sparkles face the viewer.
        Vec3 right = q.Rotate({1, 0, 0}), up = q.Rotate({0, 1, 0});
        for (const ParticleBurst& b : list.particles)
            if (!b.onCanvas) d.PushSparkles(b, right, up);
        // Sparkles are hidden by nearer meshes but do not hide one another through the depth
        // buffer.
        gl.DepthMask(GL_FALSE);
        d.DrawFlat(viewProj);
        gl.DepthMask(GL_TRUE);
        gl.Disable(GL_DEPTH_TEST);
    }

    // From here on, order alone decides what is on top: UI, then canvas sparkles, then overlay,
    // all sent in one go with the canvas matrix.
    d.PushUi(list, list.ui);
    for (const ParticleBurst& b : list.particles)
        if (b.onCanvas) d.PushSparkles(b, {1, 0, 0}, {0, 1, 0});
    d.PushUi(list, list.overlay);
    d.DrawFlat(canvas);
    // After the last DrawFlat, when no batch refers to a text texture any more.
    if (d.frame % 60 == 0) d.EvictText();
}

// Reads from the lower left corner of the current framebuffer and returns the rows top first.
bool RendererGl::ReadPixels(int width, int height, ImageRgba& out) {
    Impl& d = *impl_;
    if (!d.ready || width <= 0 || height <= 0) return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    d.gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    d.gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    // GL's rows start at the bottom.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends inwards; with 5 rows, 0 trades with 4 and 1 with 3, and row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &out.pixels[static_cast<size_t>(y) * row];
        uint8_t* b = &out.pixels[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    // Makes the picture opaque whatever alpha the framebuffer held.
    for (size_t i = 3; i < out.pixels.size(); i += 4)
        out.pixels[i] = 255;
    return true;
}

void RendererGl::Finish() {
    if (impl_->ready) impl_->gl.Finish();
}

}  // namespace plat
