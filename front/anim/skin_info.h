#pragma once
// Skin information (bones, their names, offset matrices and vertex weights)
// and its conversion to indexed blended form: every vertex carries up to four
// weights and four one-byte indices into a palette of at most N matrices, and
// faces are split into bone combinations (attribute groups) so that no group
// needs more than N bones. One draw per group then skins the whole mesh.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "anim/anim_math.h"
#include "anim/bounding_sphere.h"
#include "anim/mesh_data.h"
#include "anim/result_code.h"

namespace astar::front::anim {

struct Bone {
    std::string name;                     // the frame that drives the bone
    Matrix4 offset{1.0f};                 // mesh space -> the bone's space in the bind pose
    std::vector<std::uint32_t> vertices;  // influenced vertices
    std::vector<float> weights;           // one per vertex above
};

struct SkinInfo {
    std::vector<Bone> bones;

    std::uint32_t GetNumBones() const { return static_cast<std::uint32_t>(bones.size()); }
    const std::string& GetBoneName(std::uint32_t bone) const { return bones[bone].name; }
    const Matrix4& GetBoneOffsetMatrix(std::uint32_t bone) const { return bones[bone].offset; }
};

inline constexpr std::uint32_t kMaxVertexInfluences = 4;  // weights and indices per vertex
inline constexpr std::uint32_t kEmptyPaletteSlot = 0xFFFFFFFFu;

// The vertex layout handed to the renderer (52 bytes, tightly packed).
struct SkinnedVertex {
    float position[3];                             // mesh units, bind pose
    float weights[kMaxVertexInfluences];           // largest first; sum 1; unused 0
    std::uint8_t boneIndices[kMaxVertexInfluences];  // palette slots of the group; unused 0
    float normal[3];
    float texcoord[2];                             // u right, v down the image
};
static_assert(sizeof(SkinnedVertex) == 52, "the renderer uploads SkinnedVertex as packed floats and bytes");

// Faces and vertices of one bone combination inside SkinnedMesh.
struct SkinnedSubset {
    std::uint32_t faceStart = 0, faceCount = 0;
    std::uint32_t vertexStart = 0, vertexCount = 0;
};

// The faces of a SkinnedMesh at a coarser level of detail (skin_detail.h):
// subsets[g] covers the faces of bone combination g within `indices`.
struct SkinDetailLevel {
    float cellSize = 0.0f;               // mesh units: the side of the cubes whose vertices merged
    std::vector<std::uint32_t> indices;  // three per face into the mesh's vertices, clockwise front faces
    std::vector<SkinnedSubset> subsets;  // vertex ranges as in the mesh
};

class SkinMeshBuffer;  // the renderer's copy of a SkinnedMesh (skinning_backend.h)

// The mesh that is drawn: subset g holds the faces of bone combination g.
struct SkinnedMesh {
    std::vector<SkinnedVertex> vertices;
    std::vector<std::uint32_t> indices;  // three per face, clockwise front faces
    std::vector<SkinnedSubset> subsets;
    bool normalsComputed = false;        // the source had none; they were made from the faces
    BoundingSphere bounds;               // of the vertices, mesh units, bind pose
    std::vector<SkinDetailLevel> coarserLevels;  // finest first; empty until built
    std::shared_ptr<SkinMeshBuffer> buffer;  // the uploaded copy, set by the mesh container
};

struct BoneCombination {
    std::uint32_t attribId = 0;  // material of every face of the group
    std::uint32_t faceStart = 0, faceCount = 0;
    std::uint32_t vertexStart = 0, vertexCount = 0;
    std::vector<std::uint32_t> boneIds;  // palette slot -> bone, kEmptyPaletteSlot when unused
};

struct IndexedBlendedMesh {
    std::shared_ptr<SkinnedMesh> mesh;
    std::uint32_t maxFaceInfluences = 0;  // most bones on one face, at most kMaxVertexInfluences
    std::vector<BoneCombination> combinations;
};

// Converts `mesh` with `skin` for a palette of `paletteSize` matrices.
// Vertices with more than four weights keep their four largest (renormalised);
// a vertex without any weight follows bone 0 fully. Faces keep their file order
// within a group; groups are ordered by material. A face whose vertices need
// more bones than the palette holds fails the conversion (RESULT_INVALID_CALL,
// the reason in *error). `adjacency` (three entries per face) may be null.
ResultCode ConvertToIndexedBlendedMesh(const Mesh& mesh, const SkinInfo& skin, std::uint32_t paletteSize,
                                       const std::uint32_t* adjacency, IndexedBlendedMesh* out,
                                       std::string* error);

}  // namespace astar::front::anim
