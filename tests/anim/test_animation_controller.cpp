// The animation controller: tracks, keyed events with linear transitions,
// global time, callbacks as tracks pass keys, blending, cloning, sets.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "anim/animation_controller.h"

namespace astar::front::anim {
namespace {

// A set that moves bone "A" along x from `from` to `to` over one second.
std::shared_ptr<AnimationSet> Slide(const char* name, float from, float to, std::vector<CallbackKey> keys = {}) {
    // Key times are in ticks and the rate is 4800 a second, so the second key falls at one second.
    // Halfway, at 0.5 s, x is the mean of `from` and `to`.
    BoneAnimation bone;
    bone.name = "A";
    bone.translationKeys = {{0.0f, {from, 0, 0}}, {4800.0f, {to, 0, 0}}};
    return std::make_shared<AnimationSet>(name, 4800.0, PLAYBACK_LOOP, std::vector<BoneAnimation>{bone},
                                          std::move(keys));
}

// Keeps the calls in the order they came. The data pointer is stored as given and not followed, so
// a test can tell keys apart by address alone.
struct RecordingHandler : AnimationCallbackHandler {
    ResultCode HandleCallback(std::uint32_t track, void* data) override {
        calls.push_back({track, data});
        return RESULT_OK;
    }
    std::vector<std::pair<std::uint32_t, void*>> calls;
};

// Two tracks, two outputs and two sets: "Low" at index 0 runs x from 0 to 1, "High" at index 1
// from 10 to 11. The ranges lie far apart, so the value of `a` shows which set, or what mix, was
// written.
class ControllerTest : public ::testing::Test {
protected:
    // The limits are small so that tests can reach them: four sets, two tracks, eight events. The
    // matrices get their values before they are registered, because those values are the rest pose
    // that the tests expect back later.
    ControllerTest() : controller(2, 4, 2, 8) {
        a = Translation({5, 0, 0});
        b = Translation({0, 7, 0});
        controller.RegisterAnimationOutput("A", &a);
        controller.RegisterAnimationOutput("B", &b);
        controller.RegisterAnimationSet(Slide("Low", 0, 1));
        controller.RegisterAnimationSet(Slide("High", 10, 11));
    }
    // Returns a snapshot, so call it again after each advance. The result code is dropped, so it
    // is meant for tracks 0 and 1 only.
    TrackDesc Track(std::uint32_t t) const {
        TrackDesc desc;
        controller.GetTrackDesc(t, &desc);
        return desc;
    }

    // Declared before the controller, which is given their addresses: members are destroyed in
    // reverse order, so the matrices outlive it.
    Matrix4 a, b;
    AnimationController controller;
};

TEST_F(ControllerTest, NewTracksAreDisabledAtFullWeightAndSpeed) {
    const TrackDesc desc = Track(0);
    EXPECT_FALSE(desc.enable);
    EXPECT_EQ(desc.weight, 1.0f);
    EXPECT_EQ(desc.speed, 1.0f);
    EXPECT_EQ(desc.position, 0.0);
}

// Both ramps last 0.25 s. At 0.125 s they are half done, and at 0.1875 s the speed is 0.75. The
// last step goes well past the end, where the values must stop at their targets and the finished
// events must leave the queue.
TEST_F(ControllerTest, SpeedAndWeightMoveLinearlyFromWhereTheyWere) {
    controller.SetTrackSpeed(0, 0.0f);
    controller.KeyTrackSpeed(0, 1.0f, 0.0, 0.25, TRANSITION_LINEAR);
    controller.KeyTrackWeight(0, 0.0f, 0.0, 0.25, TRANSITION_LINEAR);
    controller.AdvanceTime(0.125, nullptr);
    EXPECT_FLOAT_EQ(Track(0).speed, 0.5f);
    EXPECT_FLOAT_EQ(Track(0).weight, 0.5f);
    controller.AdvanceTime(0.0625, nullptr);
    EXPECT_FLOAT_EQ(Track(0).speed, 0.75f);
    controller.AdvanceTime(0.5, nullptr);
    EXPECT_FLOAT_EQ(Track(0).speed, 1.0f);
    EXPECT_FLOAT_EQ(Track(0).weight, 0.0f);
    EXPECT_EQ(controller.GetNumPendingEvents(), 0u);
}

// The second advance jumps from 0.5 s to 1.5 s, across the start of both events. The weight must
// then be half way down its one-second ramp from 1 to 0, counted from 1.0 s and not from the
// beginning of the step.
TEST_F(ControllerTest, AnEventWaitsForItsStart) {
    controller.KeyTrackWeight(1, 0.0f, 1.0, 1.0, TRANSITION_LINEAR);
    controller.KeyTrackEnable(1, true, 1.0);
    controller.AdvanceTime(0.5, nullptr);
    EXPECT_FALSE(Track(1).enable);
    EXPECT_FLOAT_EQ(Track(1).weight, 1.0f);
    controller.AdvanceTime(1.0, nullptr);
    EXPECT_TRUE(Track(1).enable);
    EXPECT_FLOAT_EQ(Track(1).weight, 0.5f);
}

// After 0.25 s of a one-second ramp the speed is 0.25 and has to stay there. Unkeying also removes
// the enable at 0.5 s, which had not begun, so the later advance past that time changes nothing.
TEST_F(ControllerTest, UnkeyingStopsATransitionWhereItHadGot) {
    controller.SetTrackSpeed(0, 0.0f);
    controller.KeyTrackSpeed(0, 1.0f, 0.0, 1.0, TRANSITION_LINEAR);
    controller.KeyTrackEnable(0, true, 0.5);
    controller.AdvanceTime(0.25, nullptr);
    controller.UnkeyAllTrackEvents(0);
    controller.AdvanceTime(1.0, nullptr);
    EXPECT_FLOAT_EQ(Track(0).speed, 0.25f);
    EXPECT_FALSE(Track(0).enable);
    EXPECT_EQ(controller.GetNumPendingEvents(), 0u);
}

TEST_F(ControllerTest, UnkeyingOneTrackLeavesTheOthersEvents) {
    controller.KeyTrackEnable(0, true, 1.0);
    controller.KeyTrackEnable(1, true, 1.0);
    controller.UnkeyAllTrackEvents(0);
    EXPECT_EQ(controller.GetNumPendingEvents(), 1u);
}

// The fixture allows eight events in all, and these wait at 1.0 s without time advancing, so none
// frees its place before the ninth is asked for.
TEST_F(ControllerTest, EventsBeyondTheCapacityAreRefused) {
    for (int i = 0; i < 8; ++i) EXPECT_EQ(controller.KeyTrackEnable(0, true, 1.0), RESULT_OK);
    EXPECT_EQ(controller.KeyTrackEnable(0, true, 1.0), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.KeyTrackEnable(5, true, 1.0), RESULT_INVALID_CALL);
}

// Track position is counted in seconds of the set: speed 2 for 0.25 s gives 0.5. Global time
// ignores track speed and reads 0.25.
TEST_F(ControllerTest, AnEnabledTrackMovesBySpeedTimesTime) {
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackEnable(0, true);
    controller.SetTrackSpeed(0, 2.0f);
    controller.AdvanceTime(0.25, nullptr);
    EXPECT_DOUBLE_EQ(Track(0).position, 0.5);
    EXPECT_DOUBLE_EQ(Track(1).position, 0.0);  // disabled: stands still
    EXPECT_DOUBLE_EQ(controller.GetTime(), 0.25);
}

// Sixteen steps of 1/64 s cover the ramp exactly, and its area is 0.25 * 1 / 2 = 0.125. Using the
// speed at the end of each step would give about 0.133 and at the start about 0.117, so the
// tolerance admits neither shortcut.
TEST_F(ControllerTest, ARampingSpeedMovesTheTrackByItsMeanSpeed) {
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackEnable(0, true);
    controller.SetTrackSpeed(0, 0.0f);
    controller.KeyTrackSpeed(0, 1.0f, 0.0, 0.25, TRANSITION_LINEAR);
    for (int i = 0; i < 16; ++i) controller.AdvanceTime(1.0 / 64.0, nullptr);
    EXPECT_NEAR(Track(0).position, 0.125, 1e-9);  // the area under the ramp
}

// Row 3 of a matrix holds the translation, so a[3][0] is x. "Low" has keys for bone A alone, which
// leaves `b` at the value it had when registered.
TEST_F(ControllerTest, OneTrackWritesItsSampleAndUnanimatedOutputsKeepTheirRest) {
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackEnable(0, true);
    controller.AdvanceTime(0.5, nullptr);
    EXPECT_FLOAT_EQ(a[3][0], 0.5f);
    EXPECT_EQ(b, Translation({0, 7, 0}));
}

// The rest pose has to come from the stored copy, not from the matrix as it stands, or the 99
// would survive the advance.
TEST_F(ControllerTest, NoEnabledTrackWritesTheRestPose) {
    a = Translation({99, 0, 0});  // what an instance's frame update leaves behind
    controller.AdvanceTime(0.5, nullptr);
    EXPECT_EQ(a, Translation({5, 0, 0}));
}

// An advance of zero moves no track but still writes the outputs. At position 0 the sets give 0
// and 10, so the blend is 2.5.
TEST_F(ControllerTest, TwoTracksBlendByWeight) {
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackAnimationSet(1, 1);
    controller.SetTrackEnable(0, true);
    controller.SetTrackEnable(1, true);
    controller.SetTrackWeight(0, 0.75f);
    controller.SetTrackWeight(1, 0.25f);
    controller.AdvanceTime(0.0, nullptr);
    EXPECT_FLOAT_EQ(a[3][0], 0.75f * 0.0f + 0.25f * 10.0f);
}

TEST_F(ControllerTest, WeightsAreNormalised) {
    controller.SetTrackAnimationSet(0, 0);
    controller.SetTrackAnimationSet(1, 1);
    controller.SetTrackEnable(0, true);
    controller.SetTrackEnable(1, true);
    controller.SetTrackWeight(0, 0.5f);
    controller.SetTrackWeight(1, 0.5f);
    controller.AdvanceTime(0.0, nullptr);
    EXPECT_FLOAT_EQ(a[3][0], 5.0f);
}

// The key lies at 2400 ticks, or 0.5 s, and the first step passes it. The second goes from 0.6 to
// 1.6 s and passes it again in the next loop without a handler. The zero step after that shows
// that a missed key is not kept for a later handler.
TEST_F(ControllerTest, CallbacksNameTheTrackThatPassedTheKey) {
    int foot = 0;
    controller.RegisterAnimationSet(Slide("Keyed", 0, 1, {{2400.0f, &foot}}));
    controller.SetTrackAnimationSet(1, 2);
    controller.SetTrackEnable(1, true);
    controller.SetTrackAnimationSet(0, 2);  // disabled: passes nothing
    RecordingHandler handler;
    controller.AdvanceTime(0.6, &handler);
    ASSERT_EQ(handler.calls.size(), 1u);
    EXPECT_EQ(handler.calls[0].first, 1u);
    EXPECT_EQ(handler.calls[0].second, &foot);
    controller.AdvanceTime(1.0, nullptr);  // no handler: nothing to call
    controller.AdvanceTime(0.0, &handler);
    EXPECT_EQ(handler.calls.size(), 1u);
}

TEST_F(ControllerTest, NegativeTimeIsRefused) {
    EXPECT_EQ(controller.AdvanceTime(-0.1, nullptr), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.GetTime(), 0.0);
}

// The event is due 0.5 s after the reset, since 10.5 - 10.0 = 0.5. At 0.4 s it is still waiting,
// and at 0.6 s it has fired.
TEST_F(ControllerTest, ResetTimeKeepsPendingEventsTheirDistanceFromNow) {
    controller.AdvanceTime(10.0, nullptr);
    controller.KeyTrackEnable(0, true, 10.5);
    controller.ResetTime();
    EXPECT_EQ(controller.GetTime(), 0.0);
    controller.AdvanceTime(0.4, nullptr);
    EXPECT_FALSE(Track(0).enable);
    controller.AdvanceTime(0.2, nullptr);
    EXPECT_TRUE(Track(0).enable);
}

// Removing a set shifts the indices after it, so an index kept from before can name another set: 0
// now means "High". The track refers to the set itself and is not affected. `low` serves only as
// an identity here and is not dereferenced.
TEST_F(ControllerTest, UnregisteringMovesLaterSetsDownButTracksKeepTheirSet) {
    controller.SetTrackAnimationSet(0, 0);
    const AnimationSet* low = controller.GetAnimationSet(0).get();
    EXPECT_EQ(controller.UnregisterAnimationSet(low), RESULT_OK);
    EXPECT_EQ(controller.GetNumAnimationSets(), 1u);
    EXPECT_EQ(controller.GetAnimationSet(0)->GetName(), "High");
    EXPECT_EQ(controller.GetTrackAnimationSet(0), low);
    EXPECT_EQ(controller.UnregisterAnimationSet(low), RESULT_INVALID_CALL);
}

// The fixture already holds two of the four sets. The repeated "Extra" is refused while there is
// still room, so the cause is the duplicate; "Fifth" is refused for lack of space.
TEST_F(ControllerTest, SetsBeyondTheCapacityOrTwiceAreRefused) {
    auto extra = Slide("Extra", 0, 1);
    EXPECT_EQ(controller.RegisterAnimationSet(extra), RESULT_OK);
    EXPECT_EQ(controller.RegisterAnimationSet(extra), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.RegisterAnimationSet(Slide("Fourth", 0, 1)), RESULT_OK);
    EXPECT_EQ(controller.RegisterAnimationSet(Slide("Fifth", 0, 1)), RESULT_INVALID_CALL);
    std::uint32_t index = 0;
    EXPECT_EQ(controller.GetAnimationSetByName("Fourth", &index), RESULT_OK);
    EXPECT_EQ(index, 3u);
    EXPECT_EQ(controller.GetAnimationSet(4), nullptr);
}

TEST_F(ControllerTest, ACloneSharesSetsAndOutputsAndCopiesTracksEventsAndTime) {
    controller.SetTrackAnimationSet(0, 1);
    controller.SetTrackEnable(0, true);
    controller.KeyTrackWeight(0, 0.0f, 1.0, 1.0, TRANSITION_LINEAR);
    controller.AdvanceTime(0.5, nullptr);
    std::shared_ptr<AnimationController> clone;
    ASSERT_EQ(controller.CloneAnimationController(2, 6, 3, 10, &clone), RESULT_OK);
    EXPECT_EQ(clone->GetMaxNumAnimationSets(), 6u);
    EXPECT_EQ(clone->GetMaxNumTracks(), 3u);
    EXPECT_EQ(clone->GetAnimationSet(1), controller.GetAnimationSet(1));
    EXPECT_EQ(clone->GetTime(), 0.5);
    EXPECT_EQ(clone->GetNumPendingEvents(), 1u);
    TrackDesc desc;
    clone->GetTrackDesc(0, &desc);
    EXPECT_TRUE(desc.enable);
    EXPECT_EQ(desc.position, 0.5);
    // The clone drives the same matrices, independently of the original.
    clone->AdvanceTime(0.25, nullptr);
    EXPECT_FLOAT_EQ(a[3][0], 10.75f);
    EXPECT_EQ(controller.GetTime(), 0.5);
}

// Two outputs and two sets are in use, so a limit of one for either cannot hold them. The pointer
// must stay null on refusal.
TEST_F(ControllerTest, ACloneTooSmallForItsContentIsRefused) {
    std::shared_ptr<AnimationController> clone;
    EXPECT_EQ(controller.CloneAnimationController(1, 4, 2, 8, &clone), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.CloneAnimationController(2, 1, 2, 8, &clone), RESULT_INVALID_CALL);
    EXPECT_EQ(clone, nullptr);
}

TEST_F(ControllerTest, TrackCallsOnMissingTracksAreRefused) {
    EXPECT_EQ(controller.SetTrackEnable(2, true), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.SetTrackAnimationSet(0, 9), RESULT_INVALID_CALL);
    EXPECT_EQ(controller.GetTrackAnimationSet(7), nullptr);
}

}  // namespace
}  // namespace astar::front::anim
