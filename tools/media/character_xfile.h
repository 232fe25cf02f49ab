#pragma once
// Writes the character as a text .x file ("xof 0303txt 0032"): the frame
// hierarchy with bind-pose FrameTransformMatrix blocks, one skinned Mesh
// with MeshNormals, MeshTextureCoords, MeshMaterialList (one textured
// Material), XSkinMeshHeader and one SkinWeights per bone, AnimTicksPerSecond
// and one AnimationSet per clip with an Animation for every frame.
//
// Conventions of the format, as written here:
// - matrices are row-vector (a point is a row vector multiplied on the left,
//   translation in the last row), 16 numbers row by row;
// - the frames are:
//     Scene_Root (identity) -> Body (identity, holds the mesh)
//                           -> Hips -> the skeleton (character_rig.h);
// - a SkinWeights offset matrix is the inverse of the bone's bind-pose world
//   matrix;
// - a rotation key (type 0) holds w, x, y, z of the quaternion that, read as
//   the usual column-vector rotation, gives the row-vector matrix of the key:
//   the conjugate of the rotation's own quaternion. Assimp's reader makes the
//   same matrices from these keys as from the FrameTransformMatrix blocks;
// - scale keys (type 1) are all 1, position keys (type 2) are the frame's
//   translation from its parent;
// - every frame is animated in every set, so a player that overwrites frame
//   matrices never keeps a stale one.
// Numbers are written with six decimals and no negative zero, so the same
// input always gives the same bytes.

#include <string>
#include <vector>

#include "character_animation.h"
#include "character_mesh.h"

namespace astar::media {

constexpr const char* kSceneRootFrame = "Scene_Root";
constexpr const char* kMeshFrame = "Body";

std::string WriteXFile(const CharacterMesh& mesh, const std::vector<Clip>& clips, const std::string& textureName);

// The quaternion a rotation key stores for a rotation (see above).
Quat FileQuaternion(Quat rotation);

}  // namespace astar::media
