#pragma once
// Coarser face lists for a skinned mesh seen small on screen. A character a
// few dozen pixels tall gains nothing from thousands of faces, yet a software
// renderer pays for every one of them (shading, clipping, set-up and binning
// on the calling thread). These lists reuse the mesh's own vertices, so the
// vertex buffer, the skin weights and the palettes stay as they are; only the
// faces drawn change.
//
// The method is vertex clustering: space is cut into cubes of side
// `cellSize`; the vertices of one subset that fall into one cube, follow the
// same main bone (their largest weight) and lie on the same island of
// connected faces merge into the one nearest their mean. Faces that lose a
// corner that way vanish, and a face repeated with the same winding is kept
// once.
// - Keeping bones apart stops limbs that lie close in the bind pose (the
//   inner thighs, an arm against the chest) from being stitched together
//   when they move.
// - Keeping islands apart stops a face from taking a texture coordinate
//   from across a seam (a smear of the trousers' colour on the shirt).
// - Seam vertices (another vertex index at exactly the same place, with its
//   own texture coordinate or normal) never move, so no crack opens along
//   a seam.
// - A small part (the vertices of one main bone: a hand, the head) is
//   merged in cubes of at most half the middle side of its box, so that it
//   keeps its shape where the body's cubes would shrink it to a sliver.

#include <cstdint>
#include <vector>

#include "anim/anim_math.h"
#include "anim/skin_info.h"

namespace astar::front::anim {

// For each vertex of `mesh`, the vertex that stands for it when the faces
// [faceStart, faceStart + faceCount) are merged in cubes of side `cellSize`
// (mesh units): itself for seam vertices, for vertices those faces do not
// use and when cellSize is not above 0; otherwise the member of its cluster
// nearest the cluster's mean.
std::vector<std::uint32_t> ClusterRepresentatives(const SkinnedMesh& mesh, std::uint32_t faceStart,
                                                  std::uint32_t faceCount, float cellSize);

// The faces of `mesh` with vertices merged in cubes of side `cellSize`
// (mesh units). A cellSize that is not above 0 keeps every face. Faces keep
// their order within each subset; faces outside every subset are left out.
SkinDetailLevel SimplifySkinnedFaces(const SkinnedMesh& mesh, float cellSize);

// Coarser levels of `mesh`, finest first: the first with cubes of side
// mesh.bounds.radius / kFirstDetailDivisions, each next one with cubes
// kDetailStep times larger. The list ends before a level that drops no
// further face or keeps fewer than a tenth of the mesh's faces.
inline constexpr float kFirstDetailDivisions = 64.0f;
inline constexpr float kDetailStep = 1.41421356f;
inline constexpr std::uint32_t kMaxCoarserLevels = 8;
std::vector<SkinDetailLevel> BuildCoarserLevels(const SkinnedMesh& mesh);

// How many pixels one mesh unit spans on screen around the point `center`
// (mesh units) of a mesh placed by `meshToWorld`, seen through
// `viewProjection` (row-vector form, the left-handed projection of the
// shell) in a viewport `viewportHeight` pixels tall. 0 when the point is
// not in front of the viewer or the view is unknown.
float PixelsPerMeshUnit(const Matrix4& meshToWorld, const float center[3], const Matrix4& viewProjection,
                        float viewportHeight);

// Which level to draw: 0 for the full mesh, i for levels[i - 1], the
// coarsest whose cubes span at most kMaxDetailCellPixels on screen.
inline constexpr float kMaxDetailCellPixels = 7.0f;
std::uint32_t ChooseDetailLevel(const std::vector<SkinDetailLevel>& levels, float pixelsPerMeshUnit);

}  // namespace astar::front::anim
