// The animation sets: footfalls where the callback keys are, planted feet
// that do not slide at the ground speed, legs that reach, arms against legs.

#include <gtest/gtest.h>

#include "character_animation.h"
#include "shared_model.h"

namespace astar::media {
namespace {

using test::CallbackFootfalls;
using test::ClipNamed;
using test::Model;

// Checks the character's animation sets in two forms: the sampled clips of the shared model, and
// the functions GaitPose, PlanFoot and LoiterPose, which can be asked for a moment between keys.
// The parameterized tests run for walk and jog, each rebuilding its spec from the model's bounding
// radius. Poses become bone positions through WorldTransforms, with z as the height above the
// floor. Poses stay in place, so tests about sliding go through WorldOrigin, which adds the
// forward travel. The separate tests at the end cover what holds for one set alone or for the
// order of the clips.
constexpr int kFootBones[2] = {kLeftFoot, kRightFoot};
constexpr int kToeBones[2] = {kLeftToe, kRightToe};
// These three arrays share one index, 0 for left and 1 for right, and a footfall's foot number is
// used as that index too.
constexpr Side kSides[2] = {Side::kLeft, Side::kRight};

struct GaitCase {
    const char* name;
    // Takes the bounding radius, so the table below can be built without the model, which is
    // needed only once a test runs.
    GaitSpec (*makeGait)(double);
    double worldSecondsAcrossGrid;  // 5.7 walking, 2.3 jogging
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the struct's raw bytes.
void PrintTo(const GaitCase& c, std::ostream* os) { *os << c.name; }

// The name finds the clip in the model and also becomes the test's suffix, so it must match the
// clip's name and keep to characters GoogleTest accepts there.
const GaitCase kGaits[] = {{"Walk", WalkGait, 5.7}, {"Jog", JogGait, 2.3}};

class CharacterGait : public testing::TestWithParam<GaitCase> {
protected:
    GaitSpec Gait() const { return GetParam().makeGait(Model().boundingRadius); }
    const Clip& TheClip() const { return ClipNamed(GetParam().name); }
    // World position of a bone's origin when the character moves forward at
    // the ground speed, as the program moves it.
    Vec3 WorldOrigin(double t, int bone) const {
        const auto world = WorldTransforms(GaitPose(Gait(), t));
        // The time is not wrapped to the period, so the travel keeps growing over several cycles
        // while the pose repeats.
        return world[static_cast<size_t>(bone)].translation + kForward * (Gait().groundSpeed * t);
    }
};

TEST_P(CharacterGait, SlidesTheStanceFootBackAtTheProgramsGroundSpeed) {
    // World scale 1 / (7 R): the program's speed in mesh units a second.
    EXPECT_NEAR(Gait().groundSpeed, 7 * Model().boundingRadius / GetParam().worldSecondsAcrossGrid, 1e-12);
}

TEST_P(CharacterGait, PutsTheAnnouncedHeelOnTheFloorAtEveryCallbackKey) {
    const Clip& clip = TheClip();
    for (const auto& fall : CallbackFootfalls(clip)) {
        // Key times as the program computes them fall on keys of the set.
        const double keys = fall.time / TicksToSeconds(clip.keyTicks);
        // An assert, not an expect: the rounded value picks the key below, and a time between keys
        // would pick a pose that does not belong to the footfall.
        ASSERT_NEAR(keys, std::round(keys), 1e-9);
        const Pose& pose = clip.keys[static_cast<size_t>(std::lround(keys))];
        const auto world = WorldTransforms(pose);
        EXPECT_NEAR(world[static_cast<size_t>(kFootBones[fall.foot])].translation.z, 0, 1e-9)
            << "t=" << fall.time << " foot " << fall.foot;
        EXPECT_TRUE(PlanFoot(Gait(), kSides[fall.foot], fall.time).stance);
        // Adding a period keeps the time positive for a footfall at 0, and the foot's height is
        // the same one period later.
        const double landingBefore = WorldOrigin(fall.time - 0.04 + clip.period, kFootBones[fall.foot]).z;
        EXPECT_GT(landingBefore, 0.004) << "the heel comes down at the key, t=" << fall.time;
    }
}

TEST_P(CharacterGait, KeepsTheGroundedPartOfTheStanceFootStillInTheWorld) {
    // While a foot is on the ground, the heel or the toe joint (whichever
    // touches) has no world velocity: no sliding.
    const GaitSpec g = Gait();
    // Speeds are forward differences over this step, so the limit of 1e-4 units a second allows a
    // drift of just 1e-8 units per step.
    constexpr double kDt = 1e-4;
    const double period = g.cycle * g.cycles;
    int checked = 0;
    for (int s = 0; s < 2; ++s) {
        for (double t = 0; t < period; t += 0.005) {
            // Both ends of the step must lie in stance; otherwise the difference would mix in the
            // start of the swing and report a slide.
            if (!PlanFoot(g, kSides[s], t).stance || !PlanFoot(g, kSides[s], t + kDt).stance) continue;
            const double heelSpeed = Length(WorldOrigin(t + kDt, kFootBones[s]) - WorldOrigin(t, kFootBones[s])) / kDt;
            const double toeSpeed = Length(WorldOrigin(t + kDt, kToeBones[s]) - WorldOrigin(t, kToeBones[s])) / kDt;
            // The foot rolls, so one joint may move while the other carries it. The slower of the
            // two is the one that has to stand still.
            EXPECT_LT(std::min(heelSpeed, toeSpeed), 1e-4) << "t=" << t << " side " << s;
            ++checked;
        }
    }
    // Keeps the test from passing emptily if the stance filter skipped nearly all the samples.
    EXPECT_GT(checked, 100);
}

TEST_P(CharacterGait, NeverPushesAFootThroughTheFloor) {
    const GaitSpec g = Gait();
    for (double t = 0; t < g.cycle * g.cycles; t += 0.004) {
        const auto world = WorldTransforms(GaitPose(g, t));
        for (int s = 0; s < 2; ++s) {
            const Rigid& foot = world[static_cast<size_t>(kFootBones[s])];
            const Rigid& toe = world[static_cast<size_t>(kToeBones[s])];
            EXPECT_GT(foot.translation.z, -1e-9) << t;
            EXPECT_GT(Apply(toe, ToeTipInToe()).z, -1e-3) << t;
            // The point straight below the toe joint in the toe's own frame. Together with the tip
            // it follows the toe's rotation, which the joint's height alone would miss.
            EXPECT_GT(Apply(toe, {0, 0, -Anatomy::kToeJointHeight}).z, -1e-3) << t;
        }
    }
}

// Lowest skinned vertex of one shoe (side -1 left, +1 right) in a pose.
double LowestShoePoint(const Pose& pose, double side) {
    const CharacterMesh& mesh = Model().mesh;
    const auto world = WorldTransforms(pose);
    // Starts above the shoes' height, so the first matching vertex replaces it. If no vertex
    // matched, the 10 would remain and fail the check for contact at a footfall.
    double lowest = 10;
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
        // The side is decided on the unposed mesh: a vertex at x = -0.1 with side -1 gives 0.1 and
        // stays, with side +1 it gives -0.1 and is skipped.
        if (mesh.parts[v] != Part::kShoe || mesh.positions[v].x * side < 0) continue;
        Vec3 p;
        // Linear blend skinning: each influence carries the vertex, taken relative to the bone's
        // bind origin, with the posed bone, and the results are summed by weight. Only the origin
        // is subtracted, so this holds for bones without a bind rotation. A negative bone index
        // marks an unused slot.
        for (const SkinInfluence& i : mesh.skin[v])
            if (i.bone >= 0)
                p = p + Apply(world[static_cast<size_t>(i.bone)],
                              mesh.positions[v] - Skeleton()[static_cast<size_t>(i.bone)].bindOrigin) * i.weight;
        lowest = std::min(lowest, p.z);
    }
    return lowest;
}

TEST_P(CharacterGait, TouchesTheFloorWithTheSkinnedShoeAtEachFootfallAndNeverSinks) {
    const Clip& clip = TheClip();
    for (const auto& fall : CallbackFootfalls(clip)) {
        const Pose& pose = clip.keys[static_cast<size_t>(std::lround(fall.time / TicksToSeconds(clip.keyTicks)))];
        // The tolerance is much wider than for the heel bone, because this measures blended mesh
        // vertices and not a joint placed by the foot plan.
        EXPECT_NEAR(LowestShoePoint(pose, fall.foot == 0 ? -1 : 1), 0, 0.003) << "t=" << fall.time;
    }
    for (size_t k = 0; k < clip.keys.size(); k += 2)
        for (double side : {-1.0, 1.0}) EXPECT_GT(LowestShoePoint(clip.keys[k], side), -0.003) << k;
}

TEST_P(CharacterGait, ReachesEveryFootWithoutOverstretchingTheLeg) {
    IkReport report;
    const GaitSpec g = Gait();
    // One report goes through the whole sweep and is read once afterwards, so the test relies on
    // GaitPose adding to it instead of starting over.
    for (double t = 0; t < g.cycle * g.cycles; t += 0.002) GaitPose(g, t, &report);
    EXPECT_EQ(report.outOfReach, 0);
    EXPECT_LT(report.mostStretch, 0.995);
}

TEST_P(CharacterGait, BendsTheKneesForwards) {
    const GaitSpec g = Gait();
    for (double t = 0; t < g.cycle; t += 0.01) {
        const auto world = WorldTransforms(GaitPose(g, t));
        for (int s = 0; s < 2; ++s) {
            // The knee and the foot are read as thigh + 1 and thigh + 2, so the bone numbering
            // must keep each leg's bones consecutive.
            const int thigh = s == 0 ? kLeftThigh : kRightThigh;
            const Vec3 hip = world[static_cast<size_t>(thigh)].translation;
            const Vec3 knee = world[static_cast<size_t>(thigh + 1)].translation;
            const Vec3 ankle = Apply(world[static_cast<size_t>(thigh + 2)], AnkleInFoot());
            const Vec3 axis = Normalize(ankle - hip);
            // Removing the part along the hip-ankle line leaves how far the knee stands off that
            // line. Its forward share must not be negative; a straight leg gives 0 and passes.
            const Vec3 offLine = (knee - hip) - axis * Dot(knee - hip, axis);
            EXPECT_GT(Dot(offLine, kForward), -1e-9) << "t=" << t << " side " << s;
        }
    }
}

TEST_P(CharacterGait, SwingsEachArmWithTheOppositeLeg) {
    // At a left heel strike the left leg is in front and the left hand behind.
    const GaitSpec g = Gait();
    // The spec stores the strike as a fraction of the cycle, so it is scaled to seconds here.
    const double leftStrike = g.leftStrike * g.cycle;
    const auto world = WorldTransforms(GaitPose(g, leftStrike));
    auto ahead = [&](int bone) { return Dot(world[static_cast<size_t>(bone)].translation, kForward); };
    EXPECT_GT(ahead(kLeftFoot), ahead(kRightFoot) + 0.2);
    EXPECT_LT(ahead(kLeftHand), ahead(kRightHand) - 0.05);
}

TEST_P(CharacterGait, MovesTheBodyInPlace) {
    // No root motion: the program moves the character; the hips only bob,
    // sway and turn.
    const Clip& clip = TheClip();
    double lowest = 10, highest = -10;
    for (const Pose& p : clip.keys) {
        const Vec3 hips = p.local[kHips].translation;
        EXPECT_NEAR(hips.y, 0, 1e-12);
        EXPECT_LT(std::abs(hips.x), 0.03);
        lowest = std::min(lowest, hips.z);
        highest = std::max(highest, hips.z);
    }
    EXPECT_GT(highest - lowest, 0.015) << "a visible bob";
    EXPECT_LT(highest - lowest, 0.09);
}

TEST_P(CharacterGait, LoopsWithoutAJump) {
    const GaitSpec g = Gait();
    const double period = g.cycle * g.cycles;
    const auto a = WorldTransforms(GaitPose(g, 0));
    const auto b = WorldTransforms(GaitPose(g, period));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(Length(a[i].translation - b[i].translation), 0, 1e-9);
    // The clip counts whole ticks, so the spec's period is rounded the same way before comparing.
    EXPECT_EQ(TheClip().PeriodTicks(), std::lround(period * kTicksPerSecond));
}

TEST_P(CharacterGait, SamplesAtLeastThirtyKeysASecond) {
    EXPECT_LE(TicksToSeconds(TheClip().keyTicks), 1.0 / 30 + 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Sets, CharacterGait, testing::ValuesIn(kGaits),
                         [](const testing::TestParamInfo<GaitCase>& row) { return row.param.name; });

TEST(CharacterWalk, AlwaysKeepsAFootOnTheGroundWhileTheJogFlies) {
    const GaitSpec walk = WalkGait(Model().boundingRadius);
    const GaitSpec jog = JogGait(Model().boundingRadius);
    // The checks inside the loops only rule out the forbidden case. These flags prove that the
    // walk really has moments on both feet and the jog moments on none.
    bool walkDouble = false, jogFlight = false;
    for (double t = 0; t < walk.cycle; t += 0.002) {
        const bool l = PlanFoot(walk, Side::kLeft, t).stance, r = PlanFoot(walk, Side::kRight, t).stance;
        EXPECT_TRUE(l || r) << t;
        walkDouble = walkDouble || (l && r);
    }
    for (double t = 0; t < jog.cycle; t += 0.002) {
        const bool l = PlanFoot(jog, Side::kLeft, t).stance, r = PlanFoot(jog, Side::kRight, t).stance;
        EXPECT_FALSE(l && r) << t;
        jogFlight = jogFlight || (!l && !r);
    }
    EXPECT_TRUE(walkDouble);
    EXPECT_TRUE(jogFlight);
}

TEST(CharacterWalk, StrikesTheLeftHeelAtTheStartAndTheRightAtHalfThePeriod) {
    const GaitSpec walk = WalkGait(Model().boundingRadius);
    const Clip& clip = ClipNamed("Walk");
    // 40 intervals and the closing key that repeats the first.
    EXPECT_EQ(clip.keys.size(), 41u);
    EXPECT_NEAR(clip.period, walk.cycle, 1e-12);
    EXPECT_NEAR(PlanFoot(walk, Side::kLeft, 0).heel.z, 0, 1e-12);
    EXPECT_NEAR(PlanFoot(walk, Side::kRight, clip.period / 2).heel.z, 0, 1e-12);
    // Each is the start of that foot's stance: just before, it was swinging.
    EXPECT_FALSE(PlanFoot(walk, Side::kLeft, clip.period - 0.01).stance);
    EXPECT_FALSE(PlanFoot(walk, Side::kRight, clip.period / 2 - 0.01).stance);
}

TEST(CharacterJog, HoldsFourCyclesStartingWithTheRightHeel) {
    const GaitSpec jog = JogGait(Model().boundingRadius);
    const Clip& clip = ClipNamed("Jog");
    EXPECT_NEAR(clip.period, 4 * jog.cycle, 1e-12);
    // Four cycles with two strikes each put a strike at every eighth of the period: i = 0 is the
    // right foot, i = 1 the left, and so on.
    for (int i = 0; i < 8; ++i) {
        const double t = i * clip.period / 8;
        const Side foot = (i + 1) % 2 == 0 ? Side::kLeft : Side::kRight;
        EXPECT_TRUE(PlanFoot(jog, foot, t).stance) << i;
        // Without the added period, i = 0 would ask for the negative time -0.01.
        EXPECT_FALSE(PlanFoot(jog, foot, t - 0.01 + clip.period).stance) << i;
    }
}

TEST(CharacterLoiter, KeepsTheFeetPlantedWhileTheWeightShifts) {
    const Clip& clip = ClipNamed("Loiter");
    EXPECT_NEAR(clip.period, kLoiterPeriod, 1e-12);
    const auto first = WorldTransforms(clip.keys.front());
    double left = 0, right = 0;
    IkReport report;
    for (size_t k = 0; k < clip.keys.size(); ++k) {
        const auto world = WorldTransforms(clip.keys[k]);
        for (int bone : {kLeftFoot, kRightFoot, kLeftToe, kRightToe}) {
            EXPECT_NEAR(Length(world[static_cast<size_t>(bone)].translation - first[static_cast<size_t>(bone)].translation), 0, 1e-9);
            // A quaternion and its negative are the same rotation, so a dot product of -1 is as
            // good as 1.
            EXPECT_NEAR(std::abs(Dot(world[static_cast<size_t>(bone)].rotation, first[static_cast<size_t>(bone)].rotation)), 1, 1e-12);
        }
        EXPECT_NEAR(world[kLeftFoot].translation.z, 0, 1e-9);
        // Both extremes start at 0, so the limits below are met only if the hips move to each side
        // of the middle.
        left = std::min(left, clip.keys[k].local[kHips].translation.x);
        right = std::max(right, clip.keys[k].local[kHips].translation.x);
        // The stored key says nothing about reach, so the pose is solved again at the key's time
        // just to fill the report.
        LoiterPose(TicksToSeconds(static_cast<int>(k) * clip.keyTicks), &report);
    }
    EXPECT_LT(left, -0.015);
    EXPECT_GT(right, 0.015);
    EXPECT_EQ(report.outOfReach, 0);
}

TEST(CharacterLoiter, LoopsWithoutAJump) {
    const auto a = WorldTransforms(LoiterPose(0));
    const auto b = WorldTransforms(LoiterPose(kLoiterPeriod));
    for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(Length(a[i].translation - b[i].translation), 0, 1e-9);
}

TEST(CharacterClips, AreLoiterWalkAndJogInThatOrder) {
    ASSERT_EQ(Model().clips.size(), 3u);
    EXPECT_EQ(Model().clips[0].name, "Loiter");
    EXPECT_EQ(Model().clips[1].name, "Walk");
    EXPECT_EQ(Model().clips[2].name, "Jog");
    for (const Clip& c : Model().clips) {
        // A clip of n intervals has n + 1 keys, so the walk's 41 keys must span 40 times keyTicks.
        EXPECT_EQ(c.keys.size() - 1, static_cast<size_t>(c.PeriodTicks() / c.keyTicks));
        // The last key repeats the first: the set closes its loop exactly.
        for (size_t b = 0; b < kBoneCount; ++b)
            EXPECT_EQ(Length(c.keys.back().local[b].translation - c.keys.front().local[b].translation), 0);
    }
}

}  // namespace
}  // namespace astar::media
