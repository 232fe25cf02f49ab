// The footstep sounds: format, length, shape and the difference between feet.

#include <gtest/gtest.h>

#include <cstring>

#include "character_footsteps.h"
#include "shared_model.h"

namespace astar::media {
namespace {

// Checks the two footstep sounds both as finished WAV bytes from the shared media files and as raw
// samples synthesized on the spot. The parameterized tests run for foot 0 and foot 1, and that
// index picks the file name as well as the synthesis. The header test ties the two forms together
// by size, and the last test sets the feet against each other. The small readers build
// little-endian numbers byte by byte, so the host's byte order does not matter.
uint32_t U32(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<uint8_t>(b[at])) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<uint8_t>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 3])) << 24;
}
// Going through uint8_t keeps a byte of 0x80 or more from sign-extending where char is signed. The
// bytes 0x10 0x00 give 16.
uint16_t U16(const std::string& b, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1]) << 8);
}

class Footstep : public testing::TestWithParam<int> {
protected:
    const std::string& Bytes() const { return test::File(kFootstepFiles[GetParam()]).bytes; }
    std::vector<int16_t> Samples() const { return SynthesizeFootstep(GetParam()); }
};

TEST_P(Footstep, IsA16BitMonoPcmWaveAt22050Hz) {
    const std::string& b = Bytes();
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own tag and size field, 8 bytes; the data size at offset 40
    // leaves out the whole 44-byte header.
    EXPECT_EQ(U32(b, 4), b.size() - 8);
    EXPECT_EQ(b.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(U32(b, 16), 16u);
    EXPECT_EQ(U16(b, 20), 1);  // PCM
    EXPECT_EQ(U16(b, 22), 1);  // mono
    EXPECT_EQ(U32(b, 24), 22050u);
    // Bytes a second: 22050 samples of 2 bytes each.
    EXPECT_EQ(U32(b, 28), 44100u);
    EXPECT_EQ(U16(b, 32), 2);
    EXPECT_EQ(U16(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(U32(b, 40), b.size() - 44);
    EXPECT_EQ(U32(b, 40), Samples().size() * 2);
}

TEST_P(Footstep, LastsAFifthOfASecondOrSo) {
    const double seconds = static_cast<double>(Samples().size()) / kFootstepSampleRate;
    EXPECT_GE(seconds, 0.15);
    EXPECT_LE(seconds, 0.3);
}

TEST_P(Footstep, PeaksBelowFullScaleAndFadesInAndOutWithoutAClick) {
    const auto s = Samples();
    int peak = 0;
    for (int16_t x : s) peak = std::max(peak, std::abs(static_cast<int>(x)));
    EXPECT_GT(peak, 16000);  // loud enough: above -6 dB
    EXPECT_LT(peak, 32000);
    EXPECT_LT(std::abs(s.front()), 200);
    EXPECT_LT(std::abs(s.back()), 50);
}

TEST_P(Footstep, StrikesFirstAndScuffsSofterAfter) {
    const auto s = Samples();
    auto energy = [&](double from, double to) {
        double e = 0;
        // A sound may end inside the window: at 22050 Hz, 0.15 s is about 3307 samples while the
        // tail window runs to 4410. The divisor stays the full window, so the missing part counts
        // as silence.
        for (size_t i = static_cast<size_t>(from * kFootstepSampleRate); i < static_cast<size_t>(to * kFootstepSampleRate) && i < s.size(); ++i)
            e += double(s[i]) * s[i];
        return e / ((to - from) * kFootstepSampleRate);
    };
    const double strike = energy(0, 0.03), scuff = energy(0.03, 0.1), tail = energy(0.15, 0.2);
    EXPECT_GT(strike, scuff);
    EXPECT_GT(scuff, tail);
    EXPECT_GT(scuff, strike * 0.02) << "a scuff you can hear";
}

TEST_P(Footstep, IsTheSameOnEveryRun) { EXPECT_EQ(Samples(), SynthesizeFootstep(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Feet, Footstep, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& row) { return row.param == 0 ? "Left" : "Right"; });

TEST(Footsteps, DifferBetweenTheFeet) {
    const auto a = SynthesizeFootstep(0), b = SynthesizeFootstep(1);
    EXPECT_NE(a.size(), b.size());
    // Not one sound shifted or scaled: their correlation is low.
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        ab += double(a[i]) * b[i];
        aa += double(a[i]) * a[i];
        bb += double(b[i]) * b[i];
    }
    // Dividing by both energies cancels loudness: a copy at twice the volume would give 1, and abs
    // catches an inverted copy too.
    EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.5);
}

}  // namespace
}  // namespace astar::media
