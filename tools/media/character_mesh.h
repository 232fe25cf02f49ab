#pragma once
// The character's skinned mesh: smooth shapes per body part (tubes with
// rounded caps for the torso, limbs, neck and shoes, a sculpted ellipsoid for
// the head), vertex normals, texture coordinates into one atlas and skin
// weights that blend over a region around every joint (at most four bones a
// vertex, summing to one).
//
// Triangles are wound so that (b - a) x (c - a) points out of the body, which
// is the front-face order of the left-handed .x format.

#include <array>
#include <cstdint>
#include <vector>

#include "character_math.h"

namespace astar::media {

// Body parts, each with its own region of the texture atlas.
enum class Part : uint8_t { kHead, kNeck, kTorso, kArm, kHand, kThumb, kLeg, kShoe };

// A region of the atlas in texture coordinates (u right, v down from the top
// row of the image, as the .x format has them).
struct UvRect {
    double u0, v0, u1, v1;
};
UvRect AtlasRegion(Part part);

struct SkinInfluence {
    int bone = -1;      // bone index, -1 for an unused slot
    double weight = 0;  // 0..1; the four of a vertex sum to 1
};

struct CharacterMesh {
    std::vector<Vec3> positions;                       // bind pose, authoring frame, metres
    std::vector<Vec3> normals;                         // unit, outward
    std::vector<std::array<double, 2>> uvs;            // atlas coordinates
    std::vector<std::array<uint32_t, 3>> triangles;    // front faces: (b - a) x (c - a) outward
    std::vector<std::array<SkinInfluence, 4>> skin;    // per vertex, strongest first
    std::vector<Part> parts;                           // per vertex, for texture baking
    std::vector<std::array<double, 2>> surfaceParams;  // per vertex (around, along), 0..1
};

CharacterMesh BuildCharacterMesh();

// The head is an ellipsoid with this centre and these radii, with the nose,
// brow, chin and ears sculpted on it; the texture paints the face on it.
constexpr Vec3 kHeadCentre{0, 0.004, 1.687};
constexpr double kHeadRx = 0.078, kHeadRy = 0.097, kHeadRz = 0.112;

// Radius of the bind pose's bounding sphere, the way the program measures
// the mesh: centre = midpoint of the axis-aligned box of all vertices,
// radius = largest distance of a vertex from that centre.
double BoundingRadius(const std::vector<Vec3>& positions);

}  // namespace astar::media
