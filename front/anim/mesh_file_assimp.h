#pragma once
// The Assimp reader of mesh files (the text .x format and any other Assimp
// reads): only in builds with Assimp (ASTAR_WITH_ASSIMP).

#include <string>

#include "anim/mesh_file_data.h"

namespace astar::front::anim {

// Reads `path` through Assimp into `data`, in the file's own left-handed
// frame. On failure *why says what is wrong (without the file's name).
bool ReadMeshFileDataWithAssimp(const std::string& path, MeshFileData* data, std::string* why);

}  // namespace astar::front::anim
