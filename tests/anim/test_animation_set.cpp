// Keyframed animation sets: sampling at a time, periods, and the callback keys
// a moving track passes.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "anim/animation_set.h"

namespace astar::front::anim {
namespace {

// Converts between the two units used here: keys are given in ticks, while sampling and periods
// are in seconds, so 2400 ticks are 0.5 s.
constexpr double kTicks = 4800.0;

// A quaternion carries half the angle, in the order x, y, z, w. An angle of zero gives the
// identity.
Quaternion TurnAboutX(float radians) { return {std::sin(radians / 2), 0.0f, 0.0f, std::cos(radians / 2)}; }

// One bone: translation 0 -> (2, 0, 0) -> 0, a quarter turn about x and back,
// over a period of one second.
AnimationSet MakeSwing(std::vector<CallbackKey> callbacks = {}) {
    // The first and last keys are equal, so the loop has no jump where it wraps.
    BoneAnimation bone;
    bone.name = "Bone";
    bone.translationKeys = {{0.0f, {0, 0, 0}}, {2400.0f, {2, 0, 0}}, {4800.0f, {0, 0, 0}}};
    bone.rotationKeys = {{0.0f, TurnAboutX(0.0f)}, {2400.0f, TurnAboutX(1.5707964f)}, {4800.0f, TurnAboutX(0.0f)}};
    return AnimationSet("Swing", kTicks, PLAYBACK_LOOP, {bone}, std::move(callbacks));
}

TEST(AnimationSetTest, PeriodIsTheLastKeyOverTheRate) {
    EXPECT_DOUBLE_EQ(MakeSwing().GetPeriod(), 1.0);
    EXPECT_DOUBLE_EQ(MakeSwing().GetSourceTicksPerSecond(), 4800.0);
}

// A rate of zero counts as missing, and it could not serve as the divisor that turns ticks into
// seconds.
TEST(AnimationSetTest, AMissingRateIsTheFormatsDefault) {
    const AnimationSet set("Still", 0.0, PLAYBACK_LOOP, {});
    EXPECT_DOUBLE_EQ(set.GetSourceTicksPerSecond(), kDefaultTicksPerSecond);
}

// 0.25 s is 1200 ticks, half way to the first peak, so x is 1. 0.625 s is 3000 ticks, a quarter of
// the way from 2 back to 0, so x is 1.5.
TEST(AnimationSetTest, TranslationIsLinearBetweenKeys) {
    const AnimationSet set = MakeSwing();
    EXPECT_FLOAT_EQ(set.SamplePose(0, 0.25).translation.x, 1.0f);
    EXPECT_FLOAT_EQ(set.SamplePose(0, 0.5).translation.x, 2.0f);
    EXPECT_FLOAT_EQ(set.SamplePose(0, 0.625).translation.x, 1.5f);
}

// A quaternion and its negative are the same rotation, so the absolute dot product is compared
// with 1 instead of the components.
TEST(AnimationSetTest, RotationIsSphericalBetweenKeys) {
    const Quaternion half = MakeSwing().SamplePose(0, 0.25).rotation;
    const Quaternion expected = TurnAboutX(0.78539816f);
    EXPECT_NEAR(std::fabs(Dot(half, expected)), 1.0f, 1e-6f);
}

// 3.25 s is three whole periods and 0.25 s more, so the pose is that of 0.25 s. The vector is
// given one slot for the set's single bone before sampling.
TEST(AnimationSetTest, LoopingPositionWrapsAtThePeriod) {
    const AnimationSet set = MakeSwing();
    EXPECT_DOUBLE_EQ(set.GetPeriodicPosition(2.25), 0.25);
    std::vector<LocalPose> poses(1);
    SampleAnimationSet(set, 3.25, poses);
    EXPECT_FLOAT_EQ(poses[0].translation.x, 1.0f);
}

// 7 s lies far past the one-second period, where a looping set would have wrapped back to the
// start.
TEST(AnimationSetTest, APlayOnceSetHoldsItsLastPose) {
    BoneAnimation bone;
    bone.name = "Bone";
    bone.translationKeys = {{0.0f, {0, 0, 0}}, {4800.0f, {3, 0, 0}}};
    const AnimationSet set("Once", kTicks, PLAYBACK_ONCE, {bone});
    std::vector<LocalPose> poses(1);
    SampleAnimationSet(set, 7.0, poses);
    EXPECT_FLOAT_EQ(poses[0].translation.x, 3.0f);
}

// A single key holds its value, and the missing kinds fall back to scale 1 and no rotation, so
// composing the pose leaves them without effect.
TEST(AnimationSetTest, AnimationWithoutKeysOfAKindIsNeutralInIt) {
    BoneAnimation bone;
    bone.name = "Bone";
    bone.translationKeys = {{0.0f, {1, 2, 3}}};
    const AnimationSet set("Still", kTicks, PLAYBACK_LOOP, {bone});
    const LocalPose pose = set.SamplePose(0, 0.0);
    EXPECT_EQ(pose.scale, Vec3(1.0f));
    EXPECT_FLOAT_EQ(pose.rotation.w, 1.0f);
    EXPECT_EQ(pose.translation, Vec3(1, 2, 3));
}

// Callback keys at 0 and half the period, each tagged by its index.
int g_keyTags[2] = {0, 1};
// The later key is given first on purpose: the expected orders below hold only if the set reports
// keys by time and not as they were listed.
AnimationSet MakeStepping() {
    return MakeSwing({{2400.0f, &g_keyTags[1]}, {0.0f, &g_keyTags[0]}});
}

// Reads each key's data as an int, so it suits only sets whose callback data points into
// g_keyTags.
std::vector<int> KeysPassed(const AnimationSet& set, double from, double to) {
    std::vector<int> tags;
    set.ForEachCallbackKeyPassed(from, to, [&](const CallbackKey& key) { tags.push_back(*static_cast<int*>(key.data)); });
    return tags;
}

// The name becomes part of the test's name, so it must be unique in the suite and use only letters
// and digits.
struct PassCase {
    const char* name;
    double from, to;
    std::vector<int> keys;
};

class CallbackPassTest : public ::testing::TestWithParam<PassCase> {};

TEST_P(CallbackPassTest, ReportsTheKeysPassedInOrder) {
    EXPECT_EQ(KeysPassed(MakeStepping(), GetParam().from, GetParam().to), GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, CallbackPassTest,
    ::testing::Values(PassCase{"StartIncludesTheKeyAtZero", 0.0, 0.016, {0}},
                      PassCase{"MiddleKey", 0.49, 0.51, {1}},
                      PassCase{"WrapPastTheEndFiresTheFirstKeyOfTheNextPass", 0.99, 1.01, {0}},
                      PassCase{"KeyAtTheEndOfAStepWaitsForTheNext", 0.25, 0.5, {}},
                      PassCase{"ALongStepFiresOncePerPass", 0.2, 2.2, {1, 0, 1, 0}},
                      PassCase{"LaterPassesCountFromTheirStart", 3.9, 4.6, {0, 1}},
                      PassCase{"NoMovementPassesNothing", 0.5, 0.5, {}},
                      PassCase{"BackwardsPassesNothing", 0.7, 0.3, {}}),
    [](const ::testing::TestParamInfo<PassCase>& row) { return std::string(row.param.name); });

// 180 steps of 1/60 s make three passes. Both ends come from the frame number, so one step's end
// is the very same double as the next one's start, and a key on that border is neither lost nor
// reported twice.
TEST(AnimationSetTest, SmallStepsFireEveryKeyOncePerPass) {
    const AnimationSet set = MakeStepping();
    std::vector<int> tags;
    const double step = 1.0 / 60.0;
    for (int frame = 0; frame < 180; ++frame) {
        const std::vector<int> passed = KeysPassed(set, frame * step, (frame + 1) * step);
        tags.insert(tags.end(), passed.begin(), passed.end());
    }
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 0, 1, 0, 1}));
}

// The source set must come through unchanged, still without callbacks. The sample times lie
// between keys, so they compare interpolated values and not just the stored ones.
TEST(AnimationSetTest, RebuildingWithCallbacksKeepsEveryKeyAndAddsTheCallbacks) {
    const AnimationSet plain = MakeSwing();
    const auto rebuilt = RebuildWithCallbacks(plain, {{2400.0f, &g_keyTags[1]}});
    EXPECT_EQ(rebuilt->GetName(), "Swing");
    EXPECT_DOUBLE_EQ(rebuilt->GetPeriod(), plain.GetPeriod());
    EXPECT_EQ(rebuilt->GetPlaybackType(), plain.GetPlaybackType());
    ASSERT_EQ(rebuilt->GetCallbackKeys().size(), 1u);
    EXPECT_TRUE(plain.GetCallbackKeys().empty());
    for (double t : {0.1, 0.3, 0.8})
        EXPECT_EQ(rebuilt->SamplePose(0, t).translation, plain.SamplePose(0, t).translation);
}

}  // namespace
}  // namespace astar::front::anim
