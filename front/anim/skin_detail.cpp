#include "anim/skin_detail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <unordered_set>

namespace astar::front::anim {

namespace {

constexpr float kCellsAcrossAPart = 0.5f;  // cube side / middle side of a part's box

// A cube of the clustering grid, the main bone of its vertices and the
// island of faces they belong to.
struct ClusterKey {
    std::int64_t x, y, z;
    std::uint32_t bone;
    std::uint32_t island;
    bool operator==(const ClusterKey& o) const {
        return x == o.x && y == o.y && z == o.z && bone == o.bone && island == o.island;
    }
};

std::size_t Mix(std::size_t h, std::uint64_t value) {
    return h ^ (static_cast<std::size_t>(value * 0x9E3779B97F4A7C15ull) + (h << 6) + (h >> 2));
}

struct ClusterKeyHash {
    std::size_t operator()(const ClusterKey& k) const {
        std::size_t h = Mix(0, static_cast<std::uint64_t>(k.x));
        h = Mix(h, static_cast<std::uint64_t>(k.y));
        h = Mix(h, static_cast<std::uint64_t>(k.z));
        return Mix(h, std::uint64_t{k.bone} << 32 | k.island);
    }
};

struct Cluster {
    double sum[3] = {0.0, 0.0, 0.0};
    std::vector<std::uint32_t> members;
};

// A face as its corners rotated so the smallest comes first: the same face
// with the same winding gives the same triple whatever corner it starts at.
struct FaceKeyHash {
    std::size_t operator()(const std::array<std::uint32_t, 3>& f) const {
        return Mix(Mix(Mix(0, f[0]), f[1]), f[2]);
    }
};

std::array<std::uint32_t, 3> Rotated(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    if (b < a && b < c) return {b, c, a};
    if (c < a && c < b) return {c, a, b};
    return {a, b, c};
}

// The cube a coordinate falls in; far or undefined coordinates share the
// outermost cubes rather than overflow.
std::int64_t CellOf(float coordinate, float cellSize) {
    const double cell = std::floor(static_cast<double>(coordinate) / cellSize);
    constexpr double kLimit = 4.0e18;
    if (!(cell > -kLimit)) return static_cast<std::int64_t>(-kLimit);
    if (!(cell < kLimit)) return static_cast<std::int64_t>(kLimit);
    return static_cast<std::int64_t>(cell);
}

std::uint32_t MainBone(const SkinnedVertex& v) {
    std::uint32_t best = 0;
    for (std::uint32_t i = 1; i < kMaxVertexInfluences; ++i)
        if (v.weights[i] > v.weights[best]) best = i;
    return v.boneIndices[best];
}

struct PositionHash {
    std::size_t operator()(const std::array<float, 3>& p) const {
        std::size_t h = 0;
        for (const float x : p) h = Mix(h, std::hash<float>{}(x));
        return h;
    }
};

// The faces [first, first + count) of one subset, seen as a graph: which
// island (set of faces joined through shared vertex indices) each vertex is
// in, and which vertices sit exactly where another vertex index also sits.
struct SubsetTopology {
    std::unordered_map<std::uint32_t, std::uint32_t> island;  // vertex -> island root
    std::unordered_set<std::uint32_t> seam;                   // vertices with a twin at their position
};

std::uint32_t FindRoot(std::unordered_map<std::uint32_t, std::uint32_t>& parent, std::uint32_t v) {
    std::uint32_t root = v;
    while (parent[root] != root) root = parent[root];
    while (parent[v] != root) {
        const std::uint32_t next = parent[v];
        parent[v] = root;
        v = next;
    }
    return root;
}

SubsetTopology Topology(const SkinnedMesh& mesh, std::uint32_t first, std::uint32_t count) {
    SubsetTopology topology;
    std::unordered_map<std::uint32_t, std::uint32_t> parent;
    for (std::uint32_t i = first * 3; i < (first + count) * 3; ++i) parent.emplace(mesh.indices[i], mesh.indices[i]);
    for (std::uint32_t f = first; f < first + count; ++f) {
        for (int k = 1; k < 3; ++k) {
            // Both roots afresh: the first corner's may have moved in the last union.
            const std::uint32_t a = FindRoot(parent, mesh.indices[f * 3]);
            const std::uint32_t b = FindRoot(parent, mesh.indices[f * 3 + k]);
            if (a != b) parent[std::max(a, b)] = std::min(a, b);
        }
    }
    std::unordered_map<std::array<float, 3>, std::uint32_t, PositionHash> firstAt;
    for (const auto& entry : parent) {
        const std::uint32_t v = entry.first;
        if (v >= mesh.vertices.size()) continue;
        const float* p = mesh.vertices[v].position;
        const auto [it, fresh] = firstAt.emplace(std::array<float, 3>{p[0], p[1], p[2]}, v);
        if (!fresh) {
            topology.seam.insert(v);
            topology.seam.insert(it->second);
        }
    }
    for (const auto& entry : parent) topology.island.emplace(entry.first, FindRoot(parent, entry.first));
    return topology;
}

// What the clustering needs of one subset's faces [first, first + count),
// whatever the cube size: its topology, and for each main bone the largest
// cube its part may be merged in (0: no limit). A small part (a hand, the
// nose) keeps its shape rather than shrinking to a sliver: its cubes are at
// most half the middle side of the box around its vertices.
struct SubsetShape {
    std::uint32_t first = 0, count = 0;
    SubsetTopology topology;
    std::unordered_map<std::uint32_t, float> partLimit;
};

SubsetShape Analyse(const SkinnedMesh& mesh, std::uint32_t faceStart, std::uint32_t faceCount) {
    SubsetShape shape;
    const std::uint32_t faces = static_cast<std::uint32_t>(mesh.indices.size() / 3);
    shape.first = std::min(faceStart, faces);
    shape.count = std::min(faceCount, faces - shape.first);
    shape.topology = Topology(mesh, shape.first, shape.count);
    struct Box {
        float low[3] = {0, 0, 0}, high[3] = {0, 0, 0};
        bool empty = true;
    };
    std::unordered_map<std::uint32_t, Box> boxes;
    for (const auto& entry : shape.topology.island) {
        if (entry.first >= mesh.vertices.size()) continue;
        const SkinnedVertex& vertex = mesh.vertices[entry.first];
        Box& box = boxes[MainBone(vertex)];
        for (int k = 0; k < 3; ++k) {
            const float x = vertex.position[k];
            if (box.empty || x < box.low[k]) box.low[k] = x;
            if (box.empty || x > box.high[k]) box.high[k] = x;
        }
        box.empty = false;
    }
    for (const auto& [bone, box] : boxes) {
        float sides[3] = {box.high[0] - box.low[0], box.high[1] - box.low[1], box.high[2] - box.low[2]};
        std::sort(sides, sides + 3);
        shape.partLimit[bone] = sides[1] * kCellsAcrossAPart;
    }
    return shape;
}

std::vector<SubsetShape> AnalyseSubsets(const SkinnedMesh& mesh) {
    std::vector<SubsetShape> shapes;
    for (const SkinnedSubset& subset : mesh.subsets) shapes.push_back(Analyse(mesh, subset.faceStart, subset.faceCount));
    return shapes;
}

std::vector<std::uint32_t> Representatives(const SkinnedMesh& mesh, const SubsetShape& shape, float cellSize) {
    std::vector<std::uint32_t> representative(mesh.vertices.size());
    for (std::uint32_t v = 0; v < representative.size(); ++v) representative[v] = v;
    if (!(cellSize > 0.0f) || shape.count == 0) return representative;
    std::unordered_map<ClusterKey, Cluster, ClusterKeyHash> clusters;
    for (const auto& [v, island] : shape.topology.island) {
        if (v >= mesh.vertices.size() || shape.topology.seam.count(v)) continue;
        const SkinnedVertex& vertex = mesh.vertices[v];
        const std::uint32_t bone = MainBone(vertex);
        const float limit = shape.partLimit.at(bone);
        const float cell = limit > 0.0f && limit < cellSize ? limit : cellSize;
        const ClusterKey key{CellOf(vertex.position[0], cell), CellOf(vertex.position[1], cell),
                             CellOf(vertex.position[2], cell), bone, island};
        Cluster& cluster = clusters[key];
        for (int k = 0; k < 3; ++k) cluster.sum[k] += vertex.position[k];
        cluster.members.push_back(v);
    }
    for (const auto& entry : clusters) {
        const Cluster& cluster = entry.second;
        const double n = static_cast<double>(cluster.members.size());
        const double mean[3] = {cluster.sum[0] / n, cluster.sum[1] / n, cluster.sum[2] / n};
        std::uint32_t best = cluster.members.front();
        double bestDistance = -1.0;
        for (const std::uint32_t v : cluster.members) {
            double d = 0.0;
            for (int k = 0; k < 3; ++k) {
                const double e = mesh.vertices[v].position[k] - mean[k];
                d += e * e;
            }
            // Ties go to the lower index, so the result does not depend on
            // the order the hash table walks in.
            if (bestDistance < 0.0 || d < bestDistance || (d == bestDistance && v < best)) {
                best = v;
                bestDistance = d;
            }
        }
        for (const std::uint32_t v : cluster.members) representative[v] = best;
    }
    return representative;
}

// The level of cube side `cellSize` from subsets analysed once for all levels.
SkinDetailLevel Simplify(const SkinnedMesh& mesh, const std::vector<SubsetShape>& shapes, float cellSize) {
    SkinDetailLevel level;
    level.cellSize = cellSize > 0.0f ? cellSize : 0.0f;
    for (size_t g = 0; g < mesh.subsets.size(); ++g) {
        const SubsetShape& shape = shapes[g];
        SkinnedSubset out = mesh.subsets[g];
        out.faceStart = static_cast<std::uint32_t>(level.indices.size() / 3);
        out.faceCount = 0;
        if (level.cellSize == 0.0f) {
            level.indices.insert(level.indices.end(), mesh.indices.begin() + shape.first * 3,
                                 mesh.indices.begin() + (shape.first + shape.count) * 3);
            out.faceCount = shape.count;
        } else {
            const std::vector<std::uint32_t> representative = Representatives(mesh, shape, level.cellSize);
            std::unordered_set<std::array<std::uint32_t, 3>, FaceKeyHash> kept;
            for (std::uint32_t f = shape.first; f < shape.first + shape.count; ++f) {
                const std::uint32_t* corner = &mesh.indices[f * 3];
                // A face with a corner past the vertices is not drawable: left out.
                if (std::max({corner[0], corner[1], corner[2]}) >= representative.size()) continue;
                const std::uint32_t a = representative[corner[0]];
                const std::uint32_t b = representative[corner[1]];
                const std::uint32_t c = representative[corner[2]];
                if (a == b || b == c || a == c) continue;
                if (!kept.insert(Rotated(a, b, c)).second) continue;
                level.indices.insert(level.indices.end(), {a, b, c});
                ++out.faceCount;
            }
        }
        level.subsets.push_back(out);
    }
    return level;
}

}  // namespace

std::vector<std::uint32_t> ClusterRepresentatives(const SkinnedMesh& mesh, std::uint32_t faceStart,
                                                  std::uint32_t faceCount, float cellSize) {
    return Representatives(mesh, Analyse(mesh, faceStart, faceCount), cellSize);
}

SkinDetailLevel SimplifySkinnedFaces(const SkinnedMesh& mesh, float cellSize) {
    return Simplify(mesh, AnalyseSubsets(mesh), cellSize);
}

std::vector<SkinDetailLevel> BuildCoarserLevels(const SkinnedMesh& mesh) {
    std::vector<SkinDetailLevel> levels;
    const float radius = mesh.bounds.radius;
    if (!(radius > 0.0f) || !std::isfinite(radius)) return levels;
    const std::size_t fullFaces = mesh.indices.size() / 3;
    std::size_t previousFaces = fullFaces;
    // Topology and part sizes do not depend on the cube size: found once.
    const std::vector<SubsetShape> shapes = AnalyseSubsets(mesh);
    float cell = radius / kFirstDetailDivisions;
    for (std::uint32_t i = 0; i < kMaxCoarserLevels; ++i, cell *= kDetailStep) {
        SkinDetailLevel level = Simplify(mesh, shapes, cell);
        const std::size_t faces = level.indices.size() / 3;
        if (faces >= previousFaces || faces * 10 < fullFaces) break;
        previousFaces = faces;
        levels.push_back(std::move(level));
    }
    return levels;
}

float PixelsPerMeshUnit(const Matrix4& meshToWorld, const float center[3], const Matrix4& viewProjection,
                        float viewportHeight) {
    if (!(viewportHeight > 0.0f)) return 0.0f;
    const glm::vec4 point(center[0], center[1], center[2], 1.0f);
    glm::vec4 world(0.0f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) world[c] += point[r] * meshToWorld[r][c];
    float w = 0.0f;
    for (int r = 0; r < 4; ++r) w += world[r] * viewProjection[r][3];
    if (!(w > 0.0f)) return 0.0f;
    // World units per mesh unit: the length of the matrix's first row.
    const float scale = std::sqrt(meshToWorld[0][0] * meshToWorld[0][0] + meshToWorld[0][1] * meshToWorld[0][1] +
                                  meshToWorld[0][2] * meshToWorld[0][2]);
    // The projection's vertical scale: the view is a rotation, so the
    // length of the y column's first three rows.
    const float yScale = std::sqrt(viewProjection[0][1] * viewProjection[0][1] +
                                   viewProjection[1][1] * viewProjection[1][1] +
                                   viewProjection[2][1] * viewProjection[2][1]);
    const float pixels = scale * yScale / w * 0.5f * viewportHeight;
    return std::isfinite(pixels) ? pixels : 0.0f;
}

std::uint32_t ChooseDetailLevel(const std::vector<SkinDetailLevel>& levels, float pixelsPerMeshUnit) {
    if (!(pixelsPerMeshUnit > 0.0f)) return 0;
    std::uint32_t chosen = 0;
    for (std::uint32_t i = 0; i < levels.size(); ++i)
        if (levels[i].cellSize * pixelsPerMeshUnit <= kMaxDetailCellPixels) chosen = i + 1;
    return chosen;
}

}  // namespace astar::front::anim
