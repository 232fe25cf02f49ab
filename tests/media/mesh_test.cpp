// The skinned mesh: weights, normals, winding, texture coordinates, size.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "character_rig.h"
#include "shared_model.h"

namespace astar::media {
namespace {

using test::Model;

const CharacterMesh& Mesh() { return Model().mesh; }

TEST(CharacterMesh, GivesEveryVertexOneToFourWeightsSummingToOne) {
    for (size_t v = 0; v < Mesh().skin.size(); ++v) {
        // Starting at 2, above any weight that could pass the sum check below, lets the first
        // influence through the strongest-first test. After that each weight may equal the one
        // before but not exceed it.
        double sum = 0, previous = 2;
        int used = 0;
        for (const SkinInfluence& i : Mesh().skin[v]) {
            // A negative bone index marks an unused slot. It is skipped rather than ending the
            // loop, so its weight never reaches the sum.
            if (i.bone < 0) continue;
            ++used;
            EXPECT_GT(i.weight, 0);
            EXPECT_LE(i.weight, previous) << "strongest first";
            previous = i.weight;
            sum += i.weight;
        }
        ASSERT_GE(used, 1) << v;
        ASSERT_NEAR(sum, 1, 1e-9) << v;
    }
}

// A vertex counts for a bone only above half the weight. As its weights sum to one, at most one
// bone can claim it, so the bones cannot all pass on the same shared vertices.
TEST(CharacterMesh, LetsEveryBoneMoveSomeOfTheSkin) {
    std::vector<int> count(kBoneCount, 0);
    for (const auto& s : Mesh().skin)
        for (const SkinInfluence& i : s)
            if (i.bone >= 0 && i.weight > 0.5) ++count[static_cast<size_t>(i.bone)];
    for (int b = 0; b < kBoneCount; ++b) EXPECT_GT(count[static_cast<size_t>(b)], 10) << Skeleton()[static_cast<size_t>(b)].name;
}

TEST(CharacterMesh, BlendsTheSkinAcrossEveryJoint) {
    // Around each joint some vertices share their weight between the bone and
    // its parent: the skin bends smoothly rather than creasing.
    for (int bone = 1; bone < kBoneCount; ++bone) {
        // The loop starts at bone 1 because bone 0 is the root. Its parent index is negative and
        // would match the unused influence slots below.
        const int parent = Skeleton()[static_cast<size_t>(bone)].parent;
        int blended = 0;
        for (const auto& s : Mesh().skin) {
            double wb = 0, wp = 0;
            for (const SkinInfluence& i : s) {
                if (i.bone == bone) wb = i.weight;
                if (i.bone == parent) wp = i.weight;
            }
            // Both shares must exceed 0.2: a vertex split 0.7 to 0.3 counts as blended, one split
            // 0.9 to 0.1 does not. A bone that does not influence the vertex leaves its share at
            // 0.
            if (wb > 0.2 && wp > 0.2) ++blended;
        }
        EXPECT_GE(blended, 10) << Skeleton()[static_cast<size_t>(bone)].name;
    }
}

TEST(CharacterMesh, HasUnitNormalsThatAgreeWithTheWinding) {
    for (const Vec3& n : Mesh().normals) ASSERT_NEAR(Length(n), 1, 1e-9);
    int disagreeing = 0;
    for (const auto& t : Mesh().triangles) {
        const Vec3 a = Mesh().positions[t[0]], b = Mesh().positions[t[1]], c = Mesh().positions[t[2]];
        // Only the sign of the dot product matters, so neither the face normal nor the sum of the
        // three vertex normals is normalised. A triangle without area gives a zero cross product
        // and counts as disagreeing.
        const Vec3 face = Cross(b - a, c - a);
        const Vec3 sum = Mesh().normals[t[0]] + Mesh().normals[t[1]] + Mesh().normals[t[2]];
        if (Dot(face, sum) <= 0) ++disagreeing;
    }
    EXPECT_EQ(disagreeing, 0);
}

TEST(CharacterMesh, EnclosesAPositiveVolumeLikeAPersonsWhenFacesPointOut) {
    // Signed volume of closed parts wound outwards is positive; inside-out
    // parts would subtract. A person of 75 kg has about 0.075 cubic metres.
    std::map<Part, double> volume;
    for (const auto& t : Mesh().triangles) {
        const Vec3 a = Mesh().positions[t[0]], b = Mesh().positions[t[1]], c = Mesh().positions[t[2]];
        // Each triangle adds the signed volume of the tetrahedron it forms with the origin; over a
        // closed surface the volume outside cancels. Corners (1,0,0), (0,1,0), (0,0,1) give 1/6.
        // The first corner decides the part, which relies on a triangle not spanning two parts.
        volume[Mesh().parts[t[0]]] += Dot(a, Cross(b, c)) / 6;
    }
    double total = 0;
    for (const auto& [part, v] : volume) {
        // Checked part by part, because a small inside-out part would hardly show in the total.
        EXPECT_GT(v, 0) << static_cast<int>(part);
        total += v;
    }
    EXPECT_GT(total, 0.05);
    EXPECT_LT(total, 0.11);
}

TEST(CharacterMesh, KeepsTextureCoordinatesInsideEachPartsRegion) {
    for (size_t v = 0; v < Mesh().uvs.size(); ++v) {
        const UvRect r = AtlasRegion(Mesh().parts[v]);
        const auto& uv = Mesh().uvs[v];
        ASSERT_GE(uv[0], r.u0 - 1e-12);
        ASSERT_LE(uv[0], r.u1 + 1e-12);
        ASSERT_GE(uv[1], r.v0 - 1e-12);
        ASSERT_LE(uv[1], r.v1 + 1e-12);
    }
}

TEST(CharacterMesh, MirrorsTheRightSideOntoTheLeftsTexture) {
    // Both sides share one texture region; a point and its mirror image use
    // the same texel. (Poles and seams, where one point has several texture
    // coordinates, are left out.)
    using Key = std::tuple<long, long, long>;
    // Coordinates are rounded to a grid of 1e-5 so that nearly equal points share a key.
    // std::lround rounds halves away from zero, so negating x exactly negates its key: -0.25 gives
    // -25000 and 0.25 gives 25000.
    auto key = [](Vec3 p) { return Key{std::lround(p.x * 1e5), std::lround(p.y * 1e5), std::lround(p.z * 1e5)}; };
    std::map<Key, int> uses;
    for (const Vec3& p : Mesh().positions) ++uses[key(p)];
    // Needs the finished counts in uses, so it may be called only after the loop above. A point
    // held by exactly one vertex has one texture coordinate, which keeps the entries in left
    // unambiguous.
    auto paired = [&](size_t v) {
        const Part part = Mesh().parts[v];
        return part != Part::kTorso && part != Part::kHead && part != Part::kNeck && uses[key(Mesh().positions[v])] == 1;
    };
    std::map<Key, std::array<double, 2>> left;
    for (size_t v = 0; v < Mesh().positions.size(); ++v)
        if (Mesh().positions[v].x < 0 && paired(v)) left[key(Mesh().positions[v])] = Mesh().uvs[v];
    int matched = 0;
    for (size_t v = 0; v < Mesh().positions.size(); ++v) {
        const Vec3 p = Mesh().positions[v];
        if (p.x <= 0 || !paired(v)) continue;
        // Looks up the mirror image by flipping x: a right-hand point (0.2, 0.1, 1) searches for
        // the key (-20000, 10000, 100000). The assertion must come before the iterator is
        // dereferenced.
        const auto it = left.find(key({-p.x, p.y, p.z}));
        ASSERT_NE(it, left.end()) << p.x << " " << p.y << " " << p.z;
        EXPECT_NEAR(it->second[0], Mesh().uvs[v][0], 1e-9);
        EXPECT_NEAR(it->second[1], Mesh().uvs[v][1], 1e-9);
        ++matched;
    }
    // Without this the test would also pass if the filter had left no vertices to compare.
    EXPECT_GT(matched, 1000);
}

TEST(CharacterMesh, StandsOnTheFloorAboutOnePointEightTallFacingMinusY) {
    // The starting values fail the checks below if there are no vertices: low would stay at 1 and
    // high at 0. The front and back extremes further down start on the wrong side for the same
    // reason.
    double low = 1, high = 0;
    for (const Vec3& p : Mesh().positions) {
        low = std::min(low, p.z);
        high = std::max(high, p.z);
    }
    EXPECT_NEAR(low, 0, 1e-12);
    EXPECT_GT(high, 1.75);
    EXPECT_LT(high, 1.85);
    // The nose and the toes are the frontmost points of head and shoes.
    double noseY = 1, backOfHeadY = -1, toeY = 1, heelY = -1;
    for (size_t v = 0; v < Mesh().positions.size(); ++v) {
        const Vec3 p = Mesh().positions[v];
        if (Mesh().parts[v] == Part::kHead) {
            // The character faces -y, so the frontmost point is the minimum of y and the rearmost
            // the maximum.
            noseY = std::min(noseY, p.y);
            backOfHeadY = std::max(backOfHeadY, p.y);
        }
        if (Mesh().parts[v] == Part::kShoe) {
            toeY = std::min(toeY, p.y);
            heelY = std::max(heelY, p.y);
        }
    }
    EXPECT_LT(noseY, -0.1);
    EXPECT_GT(backOfHeadY, 0.08);
    EXPECT_LT(toeY, -0.18);
    EXPECT_GT(heelY, 0.07);
}

TEST(CharacterMesh, HasFlatSolesOnTheFloorUnderTheHeels) {
    // In the bind pose each foot bone (the heel's contact point) sits on
    // the sole, which lies flat on z = 0.
    for (int foot : {kLeftFoot, kRightFoot}) {
        const Vec3 heel = Skeleton()[static_cast<size_t>(foot)].bindOrigin;
        int onFloor = 0;
        for (size_t v = 0; v < Mesh().positions.size(); ++v) {
            const Vec3 p = Mesh().positions[v];
            // Counts shoe vertices at floor height within 0.06 of the heel bone in x, so each foot
            // is judged by the sole around its own heel.
            if (Mesh().parts[v] == Part::kShoe && std::abs(p.x - heel.x) < 0.06 && p.z < 1e-9) ++onFloor;
        }
        EXPECT_GT(onFloor, 30);
    }
}

struct RadiusCase {
    const char* name;
    std::vector<Vec3> points;
    double radius;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RadiusCase. Failures then show the case's name.
void PrintTo(const RadiusCase& c, std::ostream* os) { *os << c.name; }

class BoundingRadiusRule : public testing::TestWithParam<RadiusCase> {};

TEST_P(BoundingRadiusRule, MeasuresFromTheMiddleOfTheBox) {
    EXPECT_NEAR(BoundingRadius(GetParam().points), GetParam().radius, 1e-12);
}

// The triangle's box runs from (0, 0, 0) to (2, 4, 0), and each corner lies sqrt(1 + 4) from its
// centre. The segment's centre is (1, 0, 0), 2 from either end. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingRadiusRule,
    testing::Values(RadiusCase{"Empty", {}, 0}, RadiusCase{"OnePoint", {{1, 2, 3}}, 0},
                    RadiusCase{"Segment", {{-1, 0, 0}, {3, 0, 0}}, 2},
                    // Box centre (1, 2, 0), not the mean (2/3, 4/3, 0).
                    RadiusCase{"Triangle", {{0, 0, 0}, {2, 0, 0}, {0, 4, 0}}, std::sqrt(5.0)}),
    [](const testing::TestParamInfo<RadiusCase>& row) { return row.param.name; });

TEST(CharacterMesh, HasTheBoundingRadiusOfItsBindPose) {
    // Exact equality holds only while the model's radius comes from the same calculation on the
    // same positions; another order of arithmetic could differ in the last bit.
    EXPECT_EQ(Model().boundingRadius, BoundingRadius(Mesh().positions));
    EXPECT_GT(Model().boundingRadius, 0.88);
    EXPECT_LT(Model().boundingRadius, 0.98);
}

}  // namespace
}  // namespace astar::media
