#include "anim/mesh_data.h"

#include <cmath>
#include <unordered_map>

namespace astar::front::anim {

std::vector<std::uint32_t> GenerateAdjacency(const Mesh& mesh) {
    const std::uint32_t faces = mesh.FaceCount();
    std::vector<std::uint32_t> adjacency(static_cast<size_t>(faces) * 3, kNoAdjacentFace);
    // Directed edge (a, b) -> face and edge slot; a neighbour has the edge (b, a)
    // when the two faces wind the same way, or (a, b) when they do not.
    std::unordered_map<std::uint64_t, std::uint32_t> edges;
    edges.reserve(static_cast<size_t>(faces) * 3);
    auto key = [](std::uint32_t a, std::uint32_t b) { return (static_cast<std::uint64_t>(a) << 32) | b; };
    for (std::uint32_t f = 0; f < faces; ++f)
        for (std::uint32_t e = 0; e < 3; ++e)
            edges.emplace(key(mesh.indices[f * 3 + e], mesh.indices[f * 3 + (e + 1) % 3]), f * 3 + e);
    for (std::uint32_t f = 0; f < faces; ++f) {
        for (std::uint32_t e = 0; e < 3; ++e) {
            const std::uint32_t a = mesh.indices[f * 3 + e], b = mesh.indices[f * 3 + (e + 1) % 3];
            auto other = edges.find(key(b, a));
            if (other == edges.end() || other->second / 3 == f) continue;
            adjacency[f * 3 + e] = other->second / 3;
        }
    }
    return adjacency;
}

std::vector<Vec3> ComputeNormals(const Mesh& mesh) {
    std::vector<Vec3> normals(mesh.positions.size(), Vec3(0.0f));
    for (std::uint32_t f = 0; f < mesh.FaceCount(); ++f) {
        const std::uint32_t i0 = mesh.indices[f * 3], i1 = mesh.indices[f * 3 + 1], i2 = mesh.indices[f * 3 + 2];
        const Vec3 e1 = mesh.positions[i1] - mesh.positions[i0];
        const Vec3 e2 = mesh.positions[i2] - mesh.positions[i0];
        // Clockwise front faces in a left-handed frame: e1 × e2 points to the viewer.
        const Vec3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        normals[i0] += n;
        normals[i1] += n;
        normals[i2] += n;
    }
    for (Vec3& n : normals) {
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        n = length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f);
    }
    return normals;
}

}  // namespace astar::front::anim
