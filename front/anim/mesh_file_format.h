#pragma once
// The character's own binary mesh file (".mesh"): a MeshFileData written out
// field by field, so that reading it back gives the very numbers the writer
// had. Every platform reads it; no mesh library is needed.
//
// All numbers are little-endian: u8, u32, f32 (IEEE 754 bits as they are),
// f64. A string is a u32 byte count and that many bytes (no terminator).
// A matrix is 16 f32 in the order m[0][0], m[0][1], ... m[3][3].
//
//   file       := magic "AXMESH\r\n" (8 bytes), u32 version (= 1),
//                 u32 frameCount, frame × frameCount,
//                 u32 animationCount, animation × animationCount
//   frame      := string name, u32 parent (0xFFFFFFFF for frame 0 only, else
//                 an earlier frame), matrix transform, u8 hasMesh, [container]
//   container  := string name, u32 vertexCount, u8 hasNormals, u8 hasTexcoords,
//                 f32 × 3 × vertexCount positions, [f32 × 3 × vertexCount normals],
//                 [f32 × 2 × vertexCount texcoords (u, v)],
//                 u32 faceCount, u32 × 3 × faceCount indices, u32 × faceCount materials,
//                 u32 materialCount, material × materialCount,
//                 u8 hasSkin, [u32 boneCount, bone × boneCount]
//   material   := f32 × 4 diffuse, ambient, specular, emissive (r, g, b, a), f32 power,
//                 string textureFilename
//   bone       := string name, matrix offset, u32 weightCount,
//                 u32 × weightCount vertices, f32 × weightCount weights
//   animation  := string name, f64 ticksPerSecond, u32 boneCount, keys × boneCount
//   keys       := string frameName,
//                 u32 n, (f32 time, f32 × 3 scale) × n,
//                 u32 n, (f32 time, f32 x, y, z, w) × n,
//                 u32 n, (f32 time, f32 × 3 translation) × n
//
// The reader checks every count against the bytes left and against limits
// (kMeshFileLimits), every index against what it refers to, and that the
// file ends where its data does; anything else is refused with the reason.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "anim/mesh_file_data.h"

namespace astar::front::anim {

inline constexpr char kMeshFileMagic[8] = {'A', 'X', 'M', 'E', 'S', 'H', '\r', '\n'};
inline constexpr std::uint32_t kMeshFileVersion = 1;
inline constexpr const char* kMeshFileExtension = ".mesh";

struct MeshFileLimits {
    std::uint32_t frames = 4096;
    std::uint32_t vertices = 1u << 22;
    std::uint32_t faces = 1u << 22;
    std::uint32_t materials = 4096;
    std::uint32_t bones = 4096;
    std::uint32_t animations = 4096;
    std::uint32_t keys = 1u << 22;       // of each kind, per frame of a set
    std::uint32_t stringBytes = 4096;
    std::uint64_t fileBytes = 256ull << 20;
};
inline constexpr MeshFileLimits kMeshFileLimits{};

// Whether `bytes` start with the magic of this format.
bool HasMeshFileMagic(std::span<const std::byte> bytes);

// The file's bytes. Fails (false, the reason in *why) when the data cannot be
// written as it is: a bone whose vertex and weight lists differ in length, a
// mesh whose normals or texture coordinates are not one per vertex, or counts
// beyond the limits the reader applies.
bool SerializeMeshFile(const MeshFileData& data, std::vector<std::byte>* bytes, std::string* why);

// Parses the bytes of a whole file. On failure *data is left empty and *why
// says what is wrong (without the file's name).
bool ParseMeshFile(std::span<const std::byte> bytes, MeshFileData* data, std::string* why);

// The two above on a file; *error says what went wrong (the caller names the
// file).
bool WriteMeshFile(const std::string& path, const MeshFileData& data, std::string* error);
bool ReadMeshFile(const std::string& path, MeshFileData* data, std::string* error);

}  // namespace astar::front::anim
