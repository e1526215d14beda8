/*
 * Turns a glTF model into one flat list of triangle corners, expanding indexed primitives so that
 * a shared vertex is repeated. LoadGltfMesh lets tinygltf parse the file, then finds a primitive's
 * accessors through Attribute and copies values out corner by corner with Read and Index. Both
 * take their bytes from Element, which holds the bounds checks on views and buffers. Positions are
 * required; normals and texture coordinates that are absent leave the vertex's defaults.
 */
#include "platform/pure/gltf_mesh.h"

// The loader's implementation is compiled here, without its image decoding: our models carry
// no pictures (materials come from the art catalogue), so no image code is built or run.
#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_STB_IMAGE
#define TINYGLTF_NO_STB_IMAGE_WRITE
#define TINYGLTF_NO_EXTERNAL_IMAGE
#include <tiny_gltf.h>

#include <cmath>
#include <cstring>

namespace plat {

namespace {

// The bytes of element i of an accessor, or null when they lie outside the buffer.
const unsigned char* Element(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t i,
                             size_t size) {
    // glTF lets an accessor name no buffer view, which tinygltf gives as -1; such an accessor
    // counts as unreadable here.
    if (acc.bufferView < 0 || size_t(acc.bufferView) >= model.bufferViews.size()) return nullptr;
    const tinygltf::BufferView& view = model.bufferViews[size_t(acc.bufferView)];
    if (view.buffer < 0 || size_t(view.buffer) >= model.buffers.size()) return nullptr;
    const std::vector<unsigned char>& data = model.buffers[size_t(view.buffer)].data;
    // ByteStride gives the view's own stride, or the packed element size when the view states
    // none, so interleaved attributes work too. It gives -1 for a layout it rejects.
    const int stride = acc.ByteStride(view);
    if (stride <= 0) return nullptr;
    // With a view at 100, an accessor offset of 12 and a stride of 24, element 2 starts at 100 +
    // 12 + 48 = 160, and a three-float element ends before 172.
    const size_t at = view.byteOffset + acc.byteOffset + i * size_t(stride);
    // The view must lie inside its buffer, and the element inside both. Checking the buffer alone
    // would let an accessor run on into a neighbouring view's bytes.
    if (view.byteOffset + view.byteLength > data.size() || at + size > data.size() ||
        at + size > view.byteOffset + view.byteLength)
        return nullptr;
    return data.data() + at;
}

// Null stands for an attribute that is absent and also for one in a form not read here: another
// type, integer components or sparse storage. The caller can't tell these apart, so such a normal
// is treated as not given.
const tinygltf::Accessor* Attribute(const tinygltf::Model& model, const tinygltf::Primitive& p,
                                    const char* name, int type) {
    auto it = p.attributes.find(name);
    if (it == p.attributes.end() || it->second < 0 || size_t(it->second) >= model.accessors.size())
        return nullptr;
    const tinygltf::Accessor& acc = model.accessors[size_t(it->second)];
    if (acc.type != type || acc.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT ||
        acc.sparse.isSparse)
        return nullptr;
    // An accessor that claims more elements than its view holds is refused whole.
    const size_t size = sizeof(float) * size_t(type == TINYGLTF_TYPE_VEC3 ? 3 : 2);
    // The zero test must come first, as count - 1 would wrap round. The last element stands for
    // the rest because offsets grow with the index.
    if (acc.count == 0 || !Element(model, acc, acc.count - 1, size)) return nullptr;
    return &acc;
}

// Copies with memcpy because the file's bytes need not be aligned for a float. NaN and infinity
// are refused; by then `out` has been written, so a caller must drop it on false.
bool Read(const tinygltf::Model& model, const tinygltf::Accessor* acc, size_t i, float* out,
          int n) {
    if (!acc) return false;
    const unsigned char* p = Element(model, *acc, i, sizeof(float) * size_t(n));
    if (!p) return false;
    std::memcpy(out, p, sizeof(float) * size_t(n));
    for (int k = 0; k < n; ++k)
        if (!std::isfinite(out[k])) return false;
    return true;
}

// Widens an index of one, two or four unsigned bytes to size_t. Another component type gets size 0
// and is refused.
bool Index(const tinygltf::Model& model, const tinygltf::Accessor& acc, size_t i, size_t* out) {
    const int c = acc.componentType;
    const size_t size = c == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE    ? 1
                        : c == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2
                        : c == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT   ? 4
                                                                      : 0;
    if (!size) return false;
    const unsigned char* p = Element(model, acc, i, size);
    if (!p) return false;
    uint32_t v = 0;
    if (size == 1) v = *p;
    if (size == 2) {
        uint16_t s;
        std::memcpy(&s, p, 2);
        v = s;
    }
    if (size == 4) std::memcpy(&v, p, 4);
    *out = v;
    return true;
}

}  // namespace

// `out` is cleared only once the file has parsed, so a parse failure leaves the old mesh in place,
// while a later failure leaves the vertices gathered so far. Use `out` only on true.
bool LoadGltfMesh(const std::string& file, MeshData& out, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = file + ": " + why;
        return false;
    };
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err, warn;
    // The last four characters alone decide, case included: "die.GLB" would go to the text reader.
    const bool binary = file.size() >= 4 && file.compare(file.size() - 4, 4, ".glb") == 0;
    const bool ok = binary ? loader.LoadBinaryFromFile(&model, &err, &warn, file)
                           : loader.LoadASCIIFromFile(&model, &err, &warn, file);
    if (!ok) return fail(err.empty() ? "cannot read the model" : err);
    out.vertices.clear();
    for (const tinygltf::Mesh& mesh : model.meshes)
        for (const tinygltf::Primitive& prim : mesh.primitives) {
            // -1 is tinygltf's mark for a mode that was never set, and glTF's default is
            // triangles. Points, lines, strips and fans are skipped without an error.
            if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1) continue;
            const tinygltf::Accessor* pos = Attribute(model, prim, "POSITION", TINYGLTF_TYPE_VEC3);
            if (!pos) return fail("a primitive without readable float positions");
            const tinygltf::Accessor* nrm = Attribute(model, prim, "NORMAL", TINYGLTF_TYPE_VEC3);
            const tinygltf::Accessor* uv = Attribute(model, prim, "TEXCOORD_0", TINYGLTF_TYPE_VEC2);
            const tinygltf::Accessor* idx = nullptr;
            if (prim.indices >= 0) {
                if (size_t(prim.indices) >= model.accessors.size())
                    return fail("indices out of range");
                idx = &model.accessors[size_t(prim.indices)];
            }
            // Counts corners, not vertices: a quad with 4 positions and 6 indices gives 6 corners,
            // two triangles.
            const size_t count = idx ? idx->count : pos->count;
            if (count % 3) return fail("a primitive that is not whole triangles");
            for (size_t i = 0; i < count; ++i) {
                size_t v = i;
                if (idx && !Index(model, *idx, i, &v)) return fail("unreadable indices");
                // Checked against the position count before Read, since indices come straight from
                // the file.
                if (v >= pos->count) return fail("an index past the vertices");
                MeshVertex mv{};
                // Read fills three floats from px onwards, so the position fields of MeshVertex
                // must stay adjacent and in order; the same goes for the normal and the texture
                // coordinates below.
                if (!Read(model, pos, v, &mv.px, 3)) return fail("positions outside the buffer");
                // Attribute checked this accessor against its own count, which may be shorter than
                // that of the positions.
                if (nrm && (v >= nrm->count || !Read(model, nrm, v, &mv.nx, 3)))
                    return fail("normals outside the buffer");
                if (uv && (v >= uv->count || !Read(model, uv, v, &mv.u, 2)))
                    return fail("texture coordinates outside the buffer");
                out.vertices.push_back(mv);
            }
        }
    if (out.vertices.empty()) return fail("no triangles");
    return true;
}

}  // namespace plat
