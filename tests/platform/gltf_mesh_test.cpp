// The model reader takes files from the resource folder: it gives whole triangles from a good
// file and a clear refusal, never a read outside the buffers, from a broken one.
#include "platform/pure/gltf_mesh.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

// One triangle: positions (0,0,0) (1,0,0) (0,1,0), normals +z, uv; 16-bit indices 0 1 2.
// base64 of 36 + 36 + 24 bytes of floats and 6 bytes of indices.
std::string Triangle(const std::string& indexAccessor, const std::string& positionCount = "3") {
    // Only the index accessor and the position count vary; the buffer stays the same, so a broken
    // case is one whose claims disagree with the data. The four views start at bytes 0, 36, 72 and
    // 96 and together fill the 102 bytes. The data is embedded in the text, so no second file is
    // needed.
    return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],
"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2},"indices":3}]}],
"accessors":[
 {"bufferView":0,"componentType":5126,"count":)" +
           positionCount + R"(,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},
 {"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},
 {"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"},
 )" + indexAccessor +
           R"(],
"bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},{"buffer":0,"byteOffset":36,"byteLength":36},
 {"buffer":0,"byteOffset":72,"byteLength":24},{"buffer":0,"byteOffset":96,"byteLength":6}],
"buffers":[{"byteLength":102,"uri":"data:application/octet-stream;base64,AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAAAAAAAAAAAAIA/AAABAAIA"}]})";
}

// Three 16-bit indices take 6 bytes, exactly the length of view 3.
const char* kGoodIndices = R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"})";

TEST(GltfMesh, ReadsTrianglesAndRefusesBrokenFiles) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string text;
        bool ok;
    };
    // Each broken accessor fails a different check. Six indices need 12 bytes of a 6-byte view.
    // With two positions, index 2 has no vertex. 300 positions of 12 bytes need 3600 bytes where
    // 36 exist. Two indices do not make a triangle.
    const Case cases[] = {
        {"good", Triangle(kGoodIndices), true},
        {"not json", "{ this is not a model", false},
        {"indices past the buffer view",
         Triangle(R"({"bufferView":3,"componentType":5123,"count":6,"type":"SCALAR"})"), false},
        {"index past the vertices", Triangle(kGoodIndices, "2"), false},
        {"positions claimed past the buffer", Triangle(kGoodIndices, "300"), false},
        {"not whole triangles",
         Triangle(R"({"bufferView":3,"componentType":5123,"count":2,"type":"SCALAR"})"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (dir.Path() / "m.gltf").string();
        // Opening for output empties the file, so reusing the name leaves nothing of the previous
        // case.
        std::ofstream(file) << c.text;
        plat::MeshData mesh;
        // Declared inside the loop so that an old message cannot satisfy the check that a refusal
        // explains itself.
        std::string error;
        EXPECT_EQ(plat::LoadGltfMesh(file, mesh, &error), c.ok) << error;
        if (c.ok) {
            // Stops here on a wrong count, because the lines below index up to vertex 2.
            ASSERT_EQ(mesh.vertices.size(), 3u);
            EXPECT_FLOAT_EQ(mesh.vertices[1].px, 1);
            EXPECT_FLOAT_EQ(mesh.vertices[2].py, 1);
            EXPECT_FLOAT_EQ(mesh.vertices[0].nz, 1);
            EXPECT_FLOAT_EQ(mesh.vertices[1].u, 1);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    plat::MeshData mesh;
    std::string error;
    // A missing file is reported by the return value, just like a broken one.
    EXPECT_FALSE(plat::LoadGltfMesh((dir.Path() / "none.gltf").string(), mesh, &error));
}

}  // namespace
