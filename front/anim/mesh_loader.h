#pragma once
// Reads a skinned, animated mesh file into a frame hierarchy made through an
// allocator, and an animation controller with one output per frame and one
// set per animation. Two readers fill the same in-memory description
// (mesh_file_data.h), from which one builder makes the hierarchy: the
// project's own binary format (mesh_file_format.h), read in every build and
// chosen by the file's first bytes or the extension .mesh; and Assimp (the
// text .x format, or any other it reads), in builds with ASTAR_WITH_ASSIMP.
//
// Through Assimp, the data reaches the allocator in the file's own left-handed frame: row-
// vector matrices, clockwise front faces, texture v running down the image,
// rotation keys as the rotations the file means (a .x key stores the conjugate
// quaternion). Assimp turns .x data right-handed with z negated, v flipped,
// winding reversed and matrices in column-vector form; the loader asks Assimp
// for left-handed output, which reverses the first three, and transposes the
// matrices.
// A node's meshes (Assimp splits a mesh by material) are merged back into one
// mesh whose faces carry their material index.

#include <cstdint>
#include <memory>
#include <string>

#include "anim/allocate_hierarchy.h"
#include "anim/animation_controller.h"
#include "anim/frame.h"
#include "anim/mesh_file_data.h"
#include "anim/result_code.h"

namespace astar::front::anim {

inline constexpr std::uint32_t kLoadedControllerTracks = 2;
inline constexpr std::uint32_t kLoadedControllerEvents = 30;

// On success *frameRoot holds the hierarchy (destroy it with FrameDestroy and
// the same allocator) and *controller the animations, or null when the file
// has none. On failure both are null, nothing is left allocated, and *error
// says what went wrong, naming the file.
// Whether this build reads files other than .mesh (through Assimp).
inline constexpr bool kMeshLoaderHasAssimp = ASTAR_WITH_ASSIMP != 0;

// The character's mesh among the media files: the text file the media tool
// writes where Assimp reads it, else its binary copy (the same data, written
// from what Assimp reads of the text file).
inline constexpr const char* kDefaultCharacterMesh = kMeshLoaderHasAssimp ? "tiny_4anim.x" : "tiny_4anim.mesh";

// Reads `path` (the binary format when its first bytes or its extension say
// so, else through Assimp) into *data. On failure *data is empty and *error
// says what is wrong, naming the file; a build without Assimp refuses any
// other format so.
ResultCode ReadMeshFileData(const std::string& path, MeshFileData* data, std::string* error);

// Makes the hierarchy and the controller from `data` as LoadMeshHierarchy
// does; *error says what went wrong (without a file name).
ResultCode BuildMeshHierarchy(const MeshFileData& data, AllocateHierarchy* allocator, Frame** frameRoot,
                              std::shared_ptr<AnimationController>* controller, std::string* error);

ResultCode LoadMeshHierarchy(const std::string& path, AllocateHierarchy* allocator, Frame** frameRoot,
                             std::shared_ptr<AnimationController>* controller, std::string* error);

}  // namespace astar::front::anim
