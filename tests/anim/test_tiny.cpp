// The animated character: cross-fades between its tracks, the walk or jog
// choice, loiter looping, footsteps and their volume, placement from the Body,
// and its animation kept across a rebuild of the shared mesh.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "anim/anim_instance.h"
#include "anim/tiny_model_factory.h"
#include "character_rig.h"
#include "world/body.h"

namespace astar::front::anim {
namespace {

using testing::CharacterRig;
using testing::DataPath;
using testing::ReadText;
using testing::ReplaceAll;
using testing::ScratchFolder;
using testing::TrackOf;
using testing::TrackSetName;

// Plays one character, CTiny, on a test rig and checks its tracks, clock, footsteps and placement.
// The rig holds the shared mesh, the character list and the sound manager; its sound device and
// draw backend record what reaches them. In most tests the fixture sets the character up at time
// 0, starts a blend, steps time in exact binary fractions, then reads weights, speeds and
// positions from the tracks or file names from the sound device. The mesh has to be set up before
// the character. Across a rebuild the order is save, clean up, set up, restore, since the saved
// set name is what brings the animation back.
constexpr float kWalkSpeed = 1.0f / 5.7f;
constexpr float kJogSpeed = 1.0f / 2.3f;
constexpr double kStep = 1.0 / 64.0;  // exact in binary: times add up without rounding

// Gives each test its own rig, object and character. Time moves only through Advance or
// AdvanceTime, so results do not depend on the real clock.
class TinyTest : public ::testing::Test {
protected:
    // The shared mesh comes first because the character's Setup takes its instance and animation
    // sets from it. A failed ASSERT here makes GoogleTest skip the test body, so tests can use
    // tiny without checking it.
    void SetUp() override {
        ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
        hero = rig.MakeObject();
        tiny = std::make_unique<CTiny>(hero.get());
        ASSERT_EQ(tiny->Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    }
    // Runs whole steps until the asked time is reached: 0.125 s is 8 steps, and 0 s is none, which
    // leaves the state just after a blend began. A time that is no multiple of 1/64 s is rounded
    // up, so 0.1 s would run 7 steps. The small tolerance guards against one step too many. With
    // no eye given, footstep keys pass in silence.
    void Advance(double seconds, const Vector3* eye = nullptr) {
        for (double done = 0.0; done < seconds - 1e-12; done += kStep) tiny->AdvanceTime(kStep, eye);
    }
    // Standing, the idle blend finished: Loiter on track 1 at full weight.
    void StartIdle() {
        // The blend to idle lasts 0.125 s, so 0.5 s is well past its end. Speed ramps from 0 to 1
        // in that eighth and covers only 0.0625 s of track time, which leaves Loiter at position
        // 0.4375.
        tiny->BlendToIdle(true);
        Advance(0.5);
    }
    // The speed has to be on the body before the blend starts, because BlendToMove picks Walk or
    // Jog from it.
    void StartMoving(float speed) {
        hero->GetBody()->SetSpeed(speed);
        tiny->BlendToMove();
    }
    // Lists the files in the order they were played since the rig was made, so a later check in
    // the same test also sees the earlier steps.
    std::vector<std::string> FeetHeard() const {
        std::vector<std::string> feet;
        for (const testing::SoundPlay& play : rig.soundDevice.plays) feet.push_back(play.file);
        return feet;
    }

    // The order of these three members matters. They are destroyed from last to first, so the
    // character goes while the object it was made for, and the list in the rig that it takes
    // itself out of, still exist.
    CharacterRig rig;
    std::unique_ptr<GameObject> hero;
    std::unique_ptr<CTiny> tiny;
};

// Setup only looks the sets up and joins the list; both tracks stay off until the first blend.
TEST_F(TinyTest, SetupFindsTheThreeSetsAndEnablesNoTrack) {
    EXPECT_EQ(tiny->GetController()->GetAnimationSet(tiny->GetLoiterSet())->GetName(), "Loiter");
    EXPECT_EQ(tiny->GetController()->GetAnimationSet(tiny->GetWalkSet())->GetName(), "Walk");
    EXPECT_EQ(tiny->GetController()->GetAnimationSet(tiny->GetJogSet())->GetName(), "Jog");
    EXPECT_FALSE(TrackOf(*tiny, 0).enable);
    EXPECT_FALSE(TrackOf(*tiny, 1).enable);
    EXPECT_EQ(rig.characters, std::vector<CTiny*>{tiny.get()});
    EXPECT_EQ(tiny->GetInstanceIndex(), 0u);
    EXPECT_TRUE(tiny->GetPlaySounds());
}

// The start time has to reach both the character's own clock and its controller's. This character
// is the second on the shared mesh, after the fixture's, hence instance index 1.
TEST_F(TinyTest, TheControllersClockStartsAtTheGivenTime) {
    auto other = rig.MakeObject("Hero2");
    CTiny late(other.get());
    ASSERT_EQ(late.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 12.5), RESULT_OK);
    EXPECT_DOUBLE_EQ(late.GetTime(), 12.5);
    EXPECT_DOUBLE_EQ(late.GetController()->GetTime(), 12.5);
    EXPECT_EQ(late.GetInstanceIndex(), 1u);
}

// Key times are in ticks, 4800 to the second. Walk lasts 1 s and has foot 0 at tick 0 and foot 1
// at 2400. Jog lasts 0.8 s, or 3840 ticks, so its eight keys lie 480 apart, and (i + 1) % 2 makes
// it begin with foot 1. Loiter must have no keys, or a standing character would be heard stepping.
TEST_F(TinyTest, WalkAndJogCarryTheirFootstepKeys) {
    const auto walk = tiny->GetController()->GetAnimationSet(tiny->GetWalkSet());
    ASSERT_EQ(walk->GetCallbackKeys().size(), 2u);
    EXPECT_FLOAT_EQ(walk->GetCallbackKeys()[0].time, 0.0f);
    EXPECT_FLOAT_EQ(walk->GetCallbackKeys()[1].time, 2400.0f);  // half of one second at 4800 ticks
    EXPECT_EQ(static_cast<FootstepRecord*>(walk->GetCallbackKeys()[0].data)->foot, 0u);
    EXPECT_EQ(static_cast<FootstepRecord*>(walk->GetCallbackKeys()[1].data)->foot, 1u);
    const auto jog = tiny->GetController()->GetAnimationSet(tiny->GetJogSet());
    ASSERT_EQ(jog->GetCallbackKeys().size(), 8u);
    for (std::uint32_t i = 0; i < 8; ++i) {
        EXPECT_FLOAT_EQ(jog->GetCallbackKeys()[i].time, 480.0f * i);  // 0.8 s / 8 apart
        EXPECT_EQ(static_cast<FootstepRecord*>(jog->GetCallbackKeys()[i].data)->foot, (i + 1) % 2);
    }
    EXPECT_TRUE(tiny->GetController()->GetAnimationSet(tiny->GetLoiterSet())->GetCallbackKeys().empty());
}

// What both tracks should show at a given time after the walk blend began: "new" is the track
// faded in, "old" the one faded out.
struct BlendCase {
    const char* name;
    double after;  // seconds since the blend began
    float newWeight, newSpeed, oldWeight, oldSpeed;
    bool oldEnabled;
};

class BlendToMoveTest : public TinyTest, public ::testing::WithParamInterface<BlendCase> {};

// Weight and speed follow the same straight line, time / 0.25: at 0.0625 s the new track is at
// 0.25 and the old one at 0.75. The two weights add up to 1 in each row. The old track stays
// enabled while it fades and is switched off at 0.25 s, not one step later.
TEST_P(BlendToMoveTest, CrossFadesWeightAndSpeedOverAQuarterSecond) {
    StartIdle();
    const std::uint32_t idleTrack = tiny->GetCurrentTrack();
    StartMoving(kWalkSpeed);
    const std::uint32_t moveTrack = tiny->GetCurrentTrack();
    ASSERT_NE(moveTrack, idleTrack);
    EXPECT_EQ(TrackSetName(*tiny, moveTrack), "Walk");
    Advance(GetParam().after);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, moveTrack).weight, GetParam().newWeight);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, moveTrack).speed, GetParam().newSpeed);
    EXPECT_FLOAT_EQ(tiny->GetTrackSpeedScale(), GetParam().newSpeed);
    EXPECT_TRUE(TrackOf(*tiny, moveTrack).enable);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).weight, GetParam().oldWeight);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).speed, GetParam().oldSpeed);
    EXPECT_EQ(TrackOf(*tiny, idleTrack).enable, GetParam().oldEnabled);
}

INSTANTIATE_TEST_SUITE_P(Times, BlendToMoveTest,
                         ::testing::Values(BlendCase{"AtOnce", 0.0, 0.0f, 0.0f, 1.0f, 1.0f, true},
                                           BlendCase{"AQuarterIn", 0.0625, 0.25f, 0.25f, 0.75f, 0.75f, true},
                                           BlendCase{"Halfway", 0.125, 0.5f, 0.5f, 0.5f, 0.5f, true},
                                           BlendCase{"Done", 0.25, 1.0f, 1.0f, 0.0f, 0.0f, false},
                                           BlendCase{"Later", 1.0, 1.0f, 1.0f, 0.0f, 0.0f, false}),
                         [](const ::testing::TestParamInfo<BlendCase>& row) { return std::string(row.param.name); });

// The way back to idle takes half as long as the way into a move, so 0.0625 s is already the
// middle. Loiter returns to the track it had left at about 0.5625 s (0.4375 plus 0.125 during its
// fade out), so position 0 shows a real restart and not a track that was simply new.
TEST_F(TinyTest, BlendToIdleCrossFadesOverAnEighthOfASecondAndRestartsLoiter) {
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(1.0);
    const std::uint32_t moveTrack = tiny->GetCurrentTrack();
    hero->GetBody()->SetSpeed(0.0f);
    tiny->BlendToIdle(true);
    const std::uint32_t idleTrack = tiny->GetCurrentTrack();
    EXPECT_EQ(TrackSetName(*tiny, idleTrack), "Loiter");
    EXPECT_EQ(TrackOf(*tiny, idleTrack).position, 0.0);
    Advance(0.0625);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).weight, 0.5f);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, moveTrack).weight, 0.5f);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, moveTrack).speed, 0.5f);
    Advance(0.0625);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).weight, 1.0f);
    EXPECT_FALSE(TrackOf(*tiny, moveTrack).enable);
}

// There are two tracks, so a second blend has to reuse the one still fading out. It takes over the
// weight and speed found there, 0.5, rather than jumping to 0, which would show as a jerk in the
// pose.
TEST_F(TinyTest, ASecondBlendStartsFromWhereTheFirstHadGot) {
    StartIdle();
    const std::uint32_t idleTrack = tiny->GetCurrentTrack();
    StartMoving(kWalkSpeed);
    const std::uint32_t walkTrack = tiny->GetCurrentTrack();
    Advance(0.125);  // walk at 0.5, loiter at 0.5
    StartMoving(kJogSpeed);
    EXPECT_EQ(tiny->GetCurrentTrack(), idleTrack);  // swapped back
    EXPECT_EQ(TrackSetName(*tiny, idleTrack), "Jog");
    Advance(0.125);
    // The first blend was due to bring this track down to weight 0 at this very moment, so 0.75
    // also shows that its old ramp no longer acts on the reused track.
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).weight, 0.75f);  // 0.5 -> 1 over 0.25 s
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).speed, 0.75f);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, walkTrack).weight, 0.25f);  // 0.5 -> 0
    EXPECT_TRUE(TrackOf(*tiny, walkTrack).enable);
    Advance(0.125);
    EXPECT_FLOAT_EQ(TrackOf(*tiny, idleTrack).weight, 1.0f);
    EXPECT_FALSE(TrackOf(*tiny, walkTrack).enable);
}

// The speed is given as the bits of a float, so that a row can name the value directly next to the
// walking speed, which a decimal number would make hard to see.
struct GaitCase {
    const char* name;
    std::uint32_t speedBits;
    const char* set;
};

class GaitChoiceTest : public TinyTest, public ::testing::WithParamInterface<GaitCase> {};

// The choice is an exact comparison, not a range: one bit up or down gives Jog, and so does a
// speed of 0. Code that sets a walking speed must therefore use the very same float, not one
// reached by other arithmetic. The blend also starts here with no idle before it.
TEST_P(GaitChoiceTest, WalksOnlyAtTheWalkingSpeedsExactBitPattern) {
    StartMoving(std::bit_cast<float>(GetParam().speedBits));
    EXPECT_EQ(TrackSetName(*tiny, tiny->GetCurrentTrack()), GetParam().set);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, GaitChoiceTest,
    ::testing::Values(GaitCase{"WalkingSpeed", 0x3E33A62Du, "Walk"},
                      GaitCase{"OneStepAbove", 0x3E33A62Eu, "Jog"},
                      GaitCase{"OneStepBelow", 0x3E33A62Cu, "Jog"},
                      GaitCase{"JoggingSpeed", std::bit_cast<std::uint32_t>(kJogSpeed), "Jog"},
                      GaitCase{"Zero", 0u, "Jog"}),
    [](const ::testing::TestParamInfo<GaitCase>& row) { return std::string(row.param.name); });

// Ties kWalkSpeed to the bit pattern in the table above. If 1.0f / 5.7f rounded to any other
// float, the tests that start a walk with it would get Jog instead.
TEST(TinyConstantsTest, TheWalkingSpeedIsOneOverFivePointSeven) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kWalkSpeed), 0x3E33A62Du);
}

// The limit is strict: at exactly 1.875 s of the 2 s Loiter the track still stays. From 0.4375 s
// it takes 92 steps to get there, all exact in binary, and the next step, to 1.890625 s, brings
// the restart.
TEST_F(TinyTest, KeepLoiterLoopingRestartsAnEighthOfASecondBeforeTheEnd) {
    StartIdle();  // Loiter (2 s) at position 0.5 - 0.0625 of ramp
    const std::uint32_t first = tiny->GetCurrentTrack();
    const auto loiterPeriod = tiny->GetController()->GetAnimationSet(tiny->GetLoiterSet())->GetPeriod();
    while (TrackOf(*tiny, first).position <= loiterPeriod - 0.125) {
        // Called before the time step, as a frame would poll it, so every position up to and
        // including the limit is tested for not restarting.
        tiny->KeepLoiterLooping();
        ASSERT_EQ(tiny->GetCurrentTrack(), first);
        tiny->AdvanceTime(kStep, nullptr);
    }
    tiny->KeepLoiterLooping();
    const std::uint32_t second = tiny->GetCurrentTrack();
    EXPECT_NE(second, first);
    EXPECT_EQ(TrackSetName(*tiny, second), "Loiter");
    EXPECT_EQ(TrackOf(*tiny, second).position, 0.0);
    // Position 0 is far below the limit, so calling this on each frame does not start one blend
    // after another.
    tiny->KeepLoiterLooping();  // a fresh pass: nothing more
    EXPECT_EQ(tiny->GetCurrentTrack(), second);
}

// By now the walk track stands at 2.875 s, beyond the 1.875 s at which Loiter would restart, so it
// is the set on the track and not its position that keeps the walk going.
TEST_F(TinyTest, KeepLoiterLoopingLeavesAWalkAlone) {
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(3.0);
    const std::uint32_t track = tiny->GetCurrentTrack();
    tiny->KeepLoiterLooping();
    EXPECT_EQ(tiny->GetCurrentTrack(), track);
}

// A track's position keeps counting past the set's period of 1 s, while the keys repeat with each
// pass: 0, 0.5, 1, 1.5, 2 and 2.5 s lie below 2.875, which makes six steps. The key at 0 counts
// too, as the track starts there. The eye is half a unit away, hence half of the full drop in
// volume.
TEST_F(TinyTest, WalkingFeetAlternateFromTheLeftOncePerKeyPass) {
    const Vector3 eye = hero->GetBody()->GetPos() + Vector3(0.5f, 0.0f, 0.0f);
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(3.0, &eye);  // the walk track reaches 0.125 + 2.75 = 2.875 s
    EXPECT_NEAR(TrackOf(*tiny, tiny->GetCurrentTrack()).position, 2.875, 1e-9);
    EXPECT_EQ(FeetHeard(), (std::vector<std::string>{"footfall00.wav", "footfall01.wav", "footfall00.wav",
                                                     "footfall01.wav", "footfall00.wav", "footfall01.wav"}));
    for (const testing::SoundPlay& play : rig.soundDevice.plays) EXPECT_EQ(play.volume, -1500);
}

// The blend costs 0.125 s of track time as for the walk, so the track ends at 2.875 s. Keys from 0
// to 2.8 s at 0.1 s apart are 29, counting both ends.
TEST_F(TinyTest, JoggingStartsWithTheRightFootEightTimesAPeriod) {
    const Vector3 eye = hero->GetBody()->GetPos();
    StartIdle();
    StartMoving(kJogSpeed);
    Advance(3.0, &eye);  // keys every 0.1 s of track time, 0 to 2.8
    const std::vector<std::string> feet = FeetHeard();
    ASSERT_EQ(feet.size(), 29u);
    EXPECT_EQ(feet[0], "footfall01.wav");
    EXPECT_EQ(feet[1], "footfall00.wav");
    EXPECT_EQ(feet[2], "footfall01.wav");
}

// The step from 0.98 to 1.02 s crosses the end of the 1 s walk, where the key at time 0 of the
// next pass lies. It must fire once: neither lost at the wrap nor played again as the old pass's
// end.
TEST_F(TinyTest, AStepOverTheEndOfTheWalkFiresTheNextPassesFirstKeyOnce) {
    const Vector3 eye = hero->GetBody()->GetPos();
    StartIdle();
    StartMoving(kWalkSpeed);
    // No eye is given here, so the steps of the blend stay silent and the list below starts empty.
    Advance(0.25);  // the blend is over: steady speed 1
    auto controller = tiny->GetController();
    controller->SetTrackPosition(tiny->GetCurrentTrack(), 0.98);
    tiny->AdvanceTime(0.04, &eye);
    EXPECT_EQ(FeetHeard(), std::vector<std::string>{"footfall00.wav"});
    controller->SetTrackPosition(tiny->GetCurrentTrack(), 0.2);
    // From 0.2 to 1.2 s in a single call two keys are passed, and both must sound in order. The
    // first entry expected below is still the one from the step before.
    tiny->AdvanceTime(1.0, &eye);  // one long frame: 0.5 (right) and 1.0 (left), each once
    EXPECT_EQ(FeetHeard(), (std::vector<std::string>{"footfall00.wav", "footfall01.wav", "footfall00.wav"}));
}

// The volume is in hundredths of a decibel, 0 being full and -3000 thirty decibels down.
struct VolumeCase {
    const char* name;
    float distance;
    int volume;
};

class FootstepVolumeTest : public ::testing::TestWithParam<VolumeCase> {};

// The drop is linear in distance and held at one unit: 0.5 gives -1500, and 1 and 4 both give
// -3000. The handler is then run by hand to see that it passes the same figure on to the device.
TEST_P(FootstepVolumeTest, FallsThirtyDecibelsOverOneUnitThenStays) {
    const Vector3 character(0.25f, 0.0f, 0.75f);
    const Vector3 listener = character + Vector3(0.0f, 0.0f, GetParam().distance);
    EXPECT_EQ(FootstepVolume(listener, character), GetParam().volume);

    testing::FakeSoundDevice device;
    SoundManager sounds;
    // Only foot 1 has a sound, so the play recorded below also shows that the record's foot number
    // picks the slot.
    sounds.footstepSounds[1] = device.CreateSound("footfall01.wav");
    CBHandlerTiny handler(&sounds);
    // The record holds pointers to the two positions, not copies, so both must still be alive when
    // the key fires.
    FootstepRecord record{1, &listener, &character};
    EXPECT_EQ(handler.HandleCallback(0, &record), RESULT_OK);
    ASSERT_EQ(device.plays.size(), 1u);
    EXPECT_EQ(device.plays[0].volume, GetParam().volume);
}

INSTANTIATE_TEST_SUITE_P(Distances, FootstepVolumeTest,
                         ::testing::Values(VolumeCase{"AtTheCharacter", 0.0f, 0},
                                           VolumeCase{"HalfAUnit", 0.5f, -1500},
                                           VolumeCase{"OneUnit", 1.0f, -3000},
                                           VolumeCase{"FarAway", 4.0f, -3000}),
                         [](const ::testing::TestParamInfo<VolumeCase>& row) { return std::string(row.param.name); });

// Foot 0 has a sound, so the silence of the second record comes from its missing listener and that
// of the third from the empty slot of foot 1. Each case still returns RESULT_OK: a step that
// cannot be heard is not an error.
TEST(FootstepHandlerTest, NoDataNoListenerOrNoSoundIsSilent) {
    testing::FakeSoundDevice device;
    SoundManager sounds;
    sounds.footstepSounds[0] = device.CreateSound("footfall00.wav");
    CBHandlerTiny handler(&sounds);
    const Vector3 here(0.0f);
    FootstepRecord deaf{0, nullptr, &here};
    FootstepRecord otherFoot{1, &here, &here};
    EXPECT_EQ(handler.HandleCallback(0, nullptr), RESULT_OK);
    EXPECT_EQ(handler.HandleCallback(0, &deaf), RESULT_OK);
    EXPECT_EQ(handler.HandleCallback(0, &otherFoot), RESULT_OK);
    EXPECT_TRUE(device.plays.empty());
}

// Keys passed in silence are not saved up for later. The track stands at 1.375 s when sounds come
// on and at 2.375 s when the eye is back; the last second then plays just the keys at 2.5 and 3 s.
TEST_F(TinyTest, WithSoundsOffOrNoEyeTheKeysPassSilently) {
    const Vector3 eye(0.0f);
    tiny->SetSounds(false);
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(1.5, &eye);
    tiny->SetSounds(true);
    Advance(1.0, nullptr);
    EXPECT_TRUE(rig.soundDevice.plays.empty());
    Advance(1.0, &eye);
    EXPECT_EQ(rig.soundDevice.plays.size(), 2u);
}

// Uses a rig of its own because the footstep sounds are made at the first character's Setup, so
// the device that lacks a file must be in place before that.
TEST(TinySoundTest, AMissingFootstepFileIsReportedAndTheOtherFootStillSounds) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    testing::FakeSoundDevice leftOnly({"footfall00.wav"});
    rig.soundManager.device = &leftOnly;
    auto hero = rig.MakeObject();
    testing::DebugOutputCapture output;
    CTiny tiny(hero.get());
    ASSERT_EQ(tiny.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    EXPECT_EQ(output.Text(), "footfall01.wav not found; continuing without sound.\n");
    // One missing file turns sounds off for this character but does not fail Setup. Turning them
    // on again by hand is allowed, and then the foot without a sound is merely passed over.
    EXPECT_FALSE(tiny.GetPlaySounds());
    tiny.SetSounds(true);
    const Vector3 eye = hero->GetBody()->GetPos();
    hero->GetBody()->SetSpeed(kWalkSpeed);
    tiny.BlendToMove();
    // 128 steps of 1/64 s are two seconds, enough to pass keys of both feet.
    for (int i = 0; i < 128; ++i) tiny.AdvanceTime(kStep, &eye);
    ASSERT_FALSE(leftOnly.plays.empty());
    for (const testing::SoundPlay& play : leftOnly.plays) EXPECT_EQ(play.file, "footfall00.wav");
}

// With no device both sounds are missing, yet Setup succeeds, and time still runs over the
// footstep keys without an error even with sounds switched on.
TEST(TinySoundTest, WithoutAnAudioDeviceBothFeetAreReportedAndTheCharacterRunsOn) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    rig.soundManager.device = nullptr;
    auto hero = rig.MakeObject();
    testing::DebugOutputCapture output;
    CTiny tiny(hero.get());
    ASSERT_EQ(tiny.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    EXPECT_EQ(output.Text(),
              "footfall00.wav not found; continuing without sound.\n"
              "footfall01.wav not found; continuing without sound.\n");
    tiny.SetSounds(true);
    const Vector3 eye(0.0f);
    hero->GetBody()->SetSpeed(kWalkSpeed);
    tiny.BlendToMove();
    tiny.AdvanceTime(1.0, &eye);
    EXPECT_EQ(tiny.GetLastAdvanceResult(), RESULT_OK);
}

// Both characters share one sound manager, so the second Setup must find the sounds already there;
// the list of created files would otherwise hold four names.
TEST_F(TinyTest, TheFootstepSoundsAreMadeOnceForAllCharacters) {
    auto other = rig.MakeObject("Hero2");
    CTiny second(other.get());
    ASSERT_EQ(second.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0), RESULT_OK);
    // Not in the media folders: the bare names, one sound for each foot.
    EXPECT_EQ(rig.soundDevice.created, (std::vector<std::string>{"footfall00.wav", "footfall01.wav"}));
    EXPECT_EQ(rig.characters.size(), 2u);
}

// The world matrix does three things at once: it turns the mesh from its own frame into the
// world's, with y up, scales it and moves it to the body.
TEST_F(TinyTest, TheMeshStandsOnTheBodyAndFacesItsDirection) {
    Body& body = *hero->GetBody();
    body.SetPos({0.25f, 0.0f, 0.75f});
    body.SetDir({0.0f, 0.0f, 1.0f});
    tiny->UpdateWorldFromBody();
    const Matrix4& world = tiny->GetInstance()->GetWorldTransform();
    const Vec3 origin = TransformCoord({0, 0, 0}, world);
    EXPECT_NEAR(origin.x, 0.25f, 1e-6f);
    EXPECT_NEAR(origin.y, 0.0f, 1e-6f);
    EXPECT_NEAR(origin.z, 0.75f, 1e-6f);
    // The mesh faces -y and stands along +z (its authoring frame).
    const Vec3 forward = TransformNormal({0, -1, 0}, world);
    const Vec3 up = TransformNormal({0, 0, 1}, world);
    // The mesh is scaled so that its bounding sphere has a radius of 1/7 unit. A unit direction
    // sent through the matrix comes out with this length, so the checks below cover turn and scale
    // together.
    const float scale = 1.0f / rig.troupe.GetBoundingRadius() / 7.0f;
    EXPECT_NEAR(forward.x, 0.0f, 1e-6f);
    EXPECT_NEAR(forward.z, scale, 1e-6f);
    EXPECT_NEAR(up.y, scale, 1e-6f);
    EXPECT_NEAR(up.x, 0.0f, 1e-6f);
    EXPECT_NEAR(up.z, 0.0f, 1e-6f);
}

// The saved set comes back at full weight and speed with no blend and no events waiting, so a
// rebuild in the middle of a walk does not fade in from nothing. The clock goes on from its old
// value and the instance index still fits the rebuilt mesh.
TEST_F(TinyTest, ARebuildKeepsTheInstanceTheClockAndTheSavedSet) {
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(0.5);
    const double clock = tiny->GetTime();
    tiny->SaveAnimationState();
    EXPECT_STREQ(tiny->GetSavedSetName(), "Walk");

    ASSERT_EQ(rig.troupe.Cleanup(&rig.allocator), RESULT_OK);
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    tiny->RestoreAnimationState(nullptr);

    EXPECT_EQ(tiny->GetInstanceIndex(), 0u);
    EXPECT_EQ(tiny->GetInstance(), rig.troupe.GetInstance(0));
    EXPECT_DOUBLE_EQ(tiny->GetTime(), clock);
    EXPECT_DOUBLE_EQ(tiny->GetController()->GetTime(), clock);
    const std::uint32_t current = tiny->GetCurrentTrack();
    EXPECT_EQ(TrackSetName(*tiny, current), "Walk");
    EXPECT_TRUE(TrackOf(*tiny, current).enable);
    EXPECT_EQ(TrackOf(*tiny, current).weight, 1.0f);
    EXPECT_EQ(TrackOf(*tiny, current).speed, 1.0f);
    EXPECT_FALSE(TrackOf(*tiny, 1 - current).enable);
    EXPECT_EQ(tiny->GetController()->GetNumPendingEvents(), 0u);
    // The rebuilt sets carry the footstep keys again.
    const Vector3 eye(0.0f);
    // Any one second of a walk with keys half a second apart passes two of them, wherever the
    // track was put back.
    tiny->AdvanceTime(1.0, &eye);
    EXPECT_EQ(rig.soundDevice.plays.size(), 2u);
}

// Between cleanup and restore there is no controller to work on. Only AdvanceTime reports this,
// through its last result; the other calls must return without drawing or changing the speed scale
// from 1.
TEST_F(TinyTest, WhileTheSharedMeshIsCleanedUpTheCharacterDoesNothingHarmful) {
    StartIdle();
    tiny->SaveAnimationState();
    rig.troupe.Cleanup(&rig.allocator);
    tiny->AdvanceTime(0.1, nullptr);
    EXPECT_EQ(tiny->GetLastAdvanceResult(), RESULT_INVALID_CALL);
    StartMoving(kWalkSpeed);
    tiny->KeepLoiterLooping();
    tiny->UpdateWorldFromBody();
    tiny->Draw();
    EXPECT_EQ(tiny->GetTrackSpeedScale(), 1.0f);
    EXPECT_TRUE(rig.backend.draws.empty());
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    tiny->RestoreAnimationState(nullptr);
    // The walk asked for during the gap leaves no trace: what returns is the set saved before the
    // cleanup.
    EXPECT_EQ(TrackSetName(*tiny, tiny->GetCurrentTrack()), "Loiter");
}

TEST_F(TinyTest, SavingWithNoSetOnTheTrackKeepsTheEarlierName) {
    // Nothing saved yet and no set on the track: the name stays empty.
    tiny->SaveAnimationState();
    EXPECT_STREQ(tiny->GetSavedSetName(), "");
    StartIdle();
    StartMoving(kWalkSpeed);
    Advance(0.5);
    tiny->SaveAnimationState();
    ASSERT_STREQ(tiny->GetSavedSetName(), "Walk");
    // The shared mesh rebuilt but not yet restored (a second loss before the
    // reset): the fresh controller's track has no set, and a save then must
    // not forget the walk.
    ASSERT_EQ(rig.troupe.Cleanup(&rig.allocator), RESULT_OK);
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    // Makes sure the case is the one meant: with a set on the track, the save below would prove
    // nothing about keeping the earlier name.
    ASSERT_EQ(tiny->GetController()->GetTrackAnimationSet(tiny->GetCurrentTrack()), nullptr);
    tiny->SaveAnimationState();
    EXPECT_STREQ(tiny->GetSavedSetName(), "Walk");
}

// The list holds plain pointers, so an entry left behind would point at a destroyed character.
TEST_F(TinyTest, DestructionLeavesTheCharacterList) {
    tiny.reset();
    EXPECT_TRUE(rig.characters.empty());
}

// Names are compared over the length of the shorter one, so either may be the beginning of the
// other: "Walking" and "Walk" agree over four letters, "Lo" and "Loiter" over two. No match gives
// kNoAnimationSet, not an index.
TEST_F(TinyTest, SetLookupMatchesByTheShorterName) {
    EXPECT_EQ(tiny->FindAnimationSet("Walk"), tiny->GetWalkSet());
    EXPECT_EQ(tiny->FindAnimationSet("Walking"), tiny->GetWalkSet());  // "Walk" begins the wanted name
    EXPECT_EQ(tiny->FindAnimationSet("Lo"), tiny->GetLoiterSet());     // the wanted name begins "Loiter"
    EXPECT_EQ(tiny->FindAnimationSet("Run"), kNoAnimationSet);
}

// The names written into the mesh file in place of Loiter, Walk and Jog, and whether the
// character's Setup should then succeed.
struct SetNamesCase {
    const char* name;
    const char* loiter;
    const char* walk;
    const char* jog;
    bool accepted;
};

class SetNamesTest : public ::testing::TestWithParam<SetNamesCase> {};

// Renames the sets in a copy of the media file, so that only the names differ. The shared mesh
// must load in every row; it is the character's own Setup that turns a missing set into a failure.
TEST_P(SetNamesTest, TheCharacterNeedsSetsBeginningLoiterWalkAndJog) {
    std::string text = ReadText(DataPath("character.x"));
    text = ReplaceAll(text, "AnimationSet Loiter {", std::string("AnimationSet ") + GetParam().loiter + " {");
    text = ReplaceAll(text, "AnimationSet Walk {", std::string("AnimationSet ") + GetParam().walk + " {");
    text = ReplaceAll(text, "AnimationSet Jog {", std::string("AnimationSet ") + GetParam().jog + " {");
    ScratchFolder folder("names");
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(folder.Write("renamed.x", text)), RESULT_OK);
    auto hero = rig.MakeObject();
    CTiny tiny(hero.get());
    EXPECT_EQ(Succeeded(tiny.Setup(&rig.troupe, &rig.characters, &rig.soundManager, 0.0)), GetParam().accepted);
}

INSTANTIATE_TEST_SUITE_P(Names, SetNamesTest,
                         ::testing::Values(SetNamesCase{"Exact", "Loiter", "Walk", "Jog", true},
                                           SetNamesCase{"WithSuffixes", "Loiter_breathing", "Walk_cycle", "Jog4", true},
                                           SetNamesCase{"AShortNameThatBeginsTheWantedOne", "Loit", "Walk", "Jog", true},
                                           SetNamesCase{"JogMissing", "Loiter", "Walk", "Run", false},
                                           SetNamesCase{"LoiterMissing", "Stand", "Walk", "Jog", false}),
                         [](const ::testing::TestParamInfo<SetNamesCase>& row) { return std::string(row.param.name); });

// The time given to CreateModel becomes the character's start time. The message callback is left
// empty, as a successful setup has nothing to show. The object owns its model, so dropping the
// object also takes the character off the list.
TEST(TinyFactoryTest, TheFactoryGivesTheObjectASetUpCharacterWithSoundsOn) {
    CharacterRig rig;
    ASSERT_EQ(rig.SetupTroupe(), RESULT_OK);
    const ModelFactory factory = MakeTinyModelFactory({&rig.troupe, &rig.characters, &rig.soundManager, {}});
    auto hero = rig.MakeObject();
    hero->CreateModel(factory, 3.0);
    ASSERT_TRUE(hero->HasModel());
    ASSERT_EQ(rig.characters.size(), 1u);
    EXPECT_TRUE(rig.characters[0]->GetPlaySounds());
    EXPECT_DOUBLE_EQ(rig.characters[0]->GetTime(), 3.0);
    hero.reset();
    EXPECT_TRUE(rig.characters.empty());
}

// The mesh itself loads, but the character finds no Jog. The user gets one message, the object
// stays without a model, and the half set up character must not remain in the list.
TEST(TinyFactoryTest, AMeshWithoutTheThreeSetsShowsTheMeshLoadMessageAndGivesNoModel) {
    CharacterRig rig;
    ScratchFolder folder("nojog");
    const std::string path =
        folder.Write("nojog.x", ReplaceAll(ReadText(DataPath("character.x")), "AnimationSet Jog {", "AnimationSet Run {"));
    ASSERT_EQ(rig.SetupTroupe(path), RESULT_OK);
    std::vector<testing::MessageBoxCall> boxes;
    // The callback stands in for the message box and writes to boxes by reference, which is why
    // boxes is declared before the factory and outlives it.
    const ModelFactory factory = MakeTinyModelFactory(
        {&rig.troupe, &rig.characters, &rig.soundManager,
         [&](const std::string& text, const std::string& caption) { boxes.push_back({text, caption}); }});
    auto hero = rig.MakeObject();
    hero->CreateModel(factory, 0.0);
    EXPECT_FALSE(hero->HasModel());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, kMeshLoadErrorText);
    EXPECT_EQ(boxes[0].caption, "Mesh Load Error");
    EXPECT_TRUE(rig.characters.empty());
}

}  // namespace
}  // namespace astar::front::anim
