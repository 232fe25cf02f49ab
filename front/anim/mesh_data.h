#pragma once
// A polygon mesh as the loader hands it over, in the file's own left-handed
// frame: triangles whose front faces wind clockwise, texture v running down
// the image, and one material (attribute) index per face.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_math.h"

namespace astar::front::anim {

struct Vec2f {
    float u = 0.0f, v = 0.0f;
};

struct ColorValue {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
};

struct Material {
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emissive;
    float power = 0.0f;           // specular exponent
    std::string textureFilename;  // as written in the file; empty: no texture
};

// An effect instance of a material: the files this layer reads carry none, and
// the mesh containers never keep them. Present so the allocator's interface
// takes what a loader may give.
struct EffectInstance {
    std::string effectFilename;
};

struct Mesh {
    std::vector<Vec3> positions;          // mesh units
    std::vector<Vec3> normals;            // one per position, or empty when the file has none
    std::vector<Vec2f> texcoords;         // one per position, or empty
    std::vector<std::uint32_t> indices;   // three per face
    std::vector<std::uint32_t> attributes;  // material index per face

    std::uint32_t VertexCount() const { return static_cast<std::uint32_t>(positions.size()); }
    std::uint32_t FaceCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
};

enum MeshDataType : std::uint32_t {
    MESHTYPE_MESH = 0,       // a plain polygon mesh: the only kind the containers accept
    MESHTYPE_PMESH = 1,      // progressive mesh
    MESHTYPE_PATCHMESH = 2,  // patch mesh
};

struct MeshData {
    MeshDataType type = MESHTYPE_MESH;
    std::shared_ptr<const Mesh> mesh;  // shared: holding a copy of the pointer is holding a reference
};

inline constexpr std::uint32_t kNoAdjacentFace = 0xFFFFFFFFu;

// Three entries per face: the face across edge (v0, v1), (v1, v2), (v2, v0), or
// kNoAdjacentFace. Two faces are neighbours when they share both vertex indices
// of an edge.
std::vector<std::uint32_t> GenerateAdjacency(const Mesh& mesh);

// Area-weighted vertex normals for clockwise front faces.
std::vector<Vec3> ComputeNormals(const Mesh& mesh);

}  // namespace astar::front::anim
