// The mixer on its own: volumes to gains, playing once, starting again when
// triggered while playing, two sounds added, the sum kept in range.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "audio/audio_mixer.h"
#include "audio/volume.h"

namespace astar::front::audio {
namespace {

// Checks the volume conversion, then feeds AudioMixer buffers whose sample values reveal which
// voice was heard, at what gain and from which position. A voice is added, started with Play and
// moved forward by each Mix, so the order and size of the mix calls decide what a later check
// sees. Samples are interleaved: frame n is at 2n and 2n + 1.
struct GainCase {
    const char* name;
    int volume;  // hundredths of a decibel
    float gain;
};

class VolumeToGain : public ::testing::TestWithParam<GainCase> {};

TEST_P(VolumeToGain, TenToTheVolumeOverTwoThousand) {
    // By the formula -3000 gives 10^-1.5 = 0.0316228. For -10000 it would give 0.00001, which this
    // tolerance still tells from 0, so silence is a cut-off of its own. Likewise 500 would give
    // about 1.78 but is held at 1.
    EXPECT_NEAR(GainFromVolume(GetParam().volume), GetParam().gain, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VolumeToGain,
    ::testing::Values(GainCase{"FullVolume", 0, 1.0f},
                      GainCase{"MinusTwentyDecibels", -2000, 0.1f},
                      GainCase{"MinusThirtyDecibelsTheFootstepAtOneUnit", -3000, 0.0316228f},
                      GainCase{"MinusOneHundredDecibelsIsSilence", -10000, 0.0f},
                      GainCase{"BelowSilenceIsSilence", -20000, 0.0f},
                      GainCase{"AboveFullIsNotAmplified", 500, 1.0f}),
    [](const ::testing::TestParamInfo<GainCase>& param) { return std::string(param.param.name); });

constexpr AudioFormat kStereo{48000, 2};

// `frames` stereo frames, every sample `value`.
std::vector<float> Constant(std::size_t frames, float value) { return std::vector<float>(frames * 2, value); }

std::vector<float> MixFrames(AudioMixer& mixer, std::size_t frames) {
    // The 99s show that Mix overwrites the whole buffer, silence included, instead of adding to
    // what was there.
    std::vector<float> out(frames * 2, 99.0f);
    mixer.Mix(out.data(), frames);
    return out;
}

TEST(AudioMixer, VoiceIsSilentUntilPlayedThenPlaysOnceToItsEnd) {
    AudioMixer mixer(kStereo);
    const auto voice = mixer.AddVoice(Constant(100, 0.5f));
    EXPECT_EQ(MixFrames(mixer, 10), std::vector<float>(20, 0.0f));
    mixer.Play(voice, 1.0f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // Asks for more than is left: 100 frames give 200 sounding samples, and the other 50 frames
    // must be filled with 100 zeros.
    const std::vector<float> out = MixFrames(mixer, 150);
    EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 200), std::vector<float>(200, 0.5f));
    EXPECT_EQ(std::vector<float>(out.begin() + 200, out.end()), std::vector<float>(100, 0.0f));
    EXPECT_FALSE(mixer.IsPlaying(voice));
    EXPECT_EQ(MixFrames(mixer, 10), std::vector<float>(20, 0.0f)) << "it does not loop";
}

TEST(AudioMixer, TriggeringAPlayingSoundStartsItAgainFromItsBeginning) {
    AudioMixer mixer(kStereo);
    std::vector<float> ramp(2000);
    // The integer division gives both channels of a frame the same value, so frame n holds n /
    // 1000 and a sample tells its position.
    for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i / 2) / 1000.0f;
    const auto voice = mixer.AddVoice(ramp);
    mixer.Play(voice, 1.0f);
    MixFrames(mixer, 300);
    EXPECT_EQ(mixer.GetPosition(voice), 300u);
    mixer.Play(voice, 0.5f);
    EXPECT_EQ(mixer.GetPosition(voice), 0u);
    const std::vector<float> out = MixFrames(mixer, 100);
    EXPECT_FLOAT_EQ(out[0], 0.0f);
    // Frame 99 at half gain is 0.0495. Had the first start gone on, frame 399 would have added
    // 0.399.
    EXPECT_FLOAT_EQ(out[2 * 99], 0.099f * 0.5f) << "one buffer: the old start is not heard on top";
    EXPECT_EQ(mixer.GetPosition(voice), 100u);
}

TEST(AudioMixer, TwoSoundsAddUpWhileBothPlay) {
    AudioMixer mixer(kStereo);
    const auto a = mixer.AddVoice(Constant(100, 0.25f));
    const auto b = mixer.AddVoice(Constant(40, 0.5f));
    mixer.Play(a, 1.0f);
    mixer.Play(b, 0.5f);
    const std::vector<float> out = MixFrames(mixer, 120);
    EXPECT_FLOAT_EQ(out[0], 0.5f);          // 0.25 + 0.5 x 0.5
    // The right channel of frame 39, the last of b's 40 frames, so an end reached one frame early
    // would show.
    EXPECT_FLOAT_EQ(out[2 * 39 + 1], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 40], 0.25f);     // b has ended
    EXPECT_FLOAT_EQ(out[2 * 99 + 1], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 100], 0.0f);     // both have ended
    EXPECT_FALSE(mixer.IsPlaying(a));
    EXPECT_FALSE(mixer.IsPlaying(b));
}

TEST(AudioMixer, LoudSumIsClampedToTheOutputsRange) {
    AudioMixer mixer(kStereo);
    const auto a = mixer.AddVoice(Constant(10, 0.8f));
    const auto b = mixer.AddVoice(Constant(10, -0.9f));
    const auto c = mixer.AddVoice(Constant(10, 0.7f));
    mixer.Play(a, 1.0f);
    mixer.Play(c, 1.0f);
    // 0.8 + 0.7 = 1.5, limited to 1.
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], 1.0f);
    mixer.Play(b, 1.0f);
    // A gain of 0 silences a voice without removing it, which leaves b alone in the sum.
    mixer.Play(a, 0.0f);
    mixer.Play(c, 0.0f);
    // Replaces the gain of 1 given above. The sum is -0.9 x 2 = -1.8, limited to -1, and a gain
    // above 1 is applied as given.
    mixer.Play(b, 2.0f);
    EXPECT_FLOAT_EQ(MixFrames(mixer, 1)[0], -1.0f);
}

TEST(AudioMixer, RemovedVoiceIsNeitherHeardNorPlayedAndItsSlotIsReused) {
    AudioMixer mixer(kStereo);
    const auto a = mixer.AddVoice(Constant(10, 0.5f));
    mixer.Play(a, 1.0f);
    mixer.RemoveVoice(a);
    EXPECT_FALSE(mixer.IsPlaying(a));
    // Playing a removed voice is ignored. The handle must not be kept, though: the next AddVoice
    // returns the same value for a different sound.
    mixer.Play(a, 1.0f);
    EXPECT_EQ(MixFrames(mixer, 5), std::vector<float>(10, 0.0f));
    EXPECT_EQ(mixer.AddVoice(Constant(3, 0.1f)), a);
    // Three frames, not the ten of the removed voice: the reused slot holds only the new samples.
    EXPECT_EQ(mixer.GetFrameCount(a), 3u);
}

}  // namespace
}  // namespace astar::front::audio
