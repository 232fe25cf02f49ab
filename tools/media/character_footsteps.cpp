#include "character_footsteps.h"

#include <algorithm>
#include <cmath>

namespace astar::media {

namespace {

constexpr double kPi = 3.14159265358979323846;

// splitmix64: a small generator with a fixed seed, identical everywhere.
class Noise {
public:
    explicit Noise(uint64_t seed) : state_(seed) {}
    double Next() {  // uniform in [-1, 1)
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    uint64_t state_;
};

// Second-order filter (direct form I) with the usual audio cookbook designs.
class Biquad {
public:
    static Biquad LowPass(double hz, double q) { return Design(hz, q, Kind::kLow); }
    static Biquad HighPass(double hz, double q) { return Design(hz, q, Kind::kHigh); }
    static Biquad BandPass(double hz, double q) { return Design(hz, q, Kind::kBand); }
    double operator()(double x) {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    enum class Kind { kLow, kHigh, kBand };
    static Biquad Design(double hz, double q, Kind kind) {
        const double w = 2 * kPi * hz / kFootstepSampleRate;
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w);
        Biquad f;
        double b0 = 0, b1 = 0, b2 = 0;
        switch (kind) {
            case Kind::kLow: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
            case Kind::kHigh: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
            case Kind::kBand: b0 = alpha, b1 = 0, b2 = -alpha; break;
        }
        const double a0 = 1 + alpha;
        f.b0_ = b0 / a0, f.b1_ = b1 / a0, f.b2_ = b2 / a0;
        f.a1_ = -2 * c / a0, f.a2_ = (1 - alpha) / a0;
        return f;
    }
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

struct Voice {
    uint64_t seed;
    double length;       // seconds
    double heelCutoff;   // Hz, brightness of the strike
    double thumpHz;      // start pitch of the low thump
    double thumpDrop;    // how far the thump's pitch falls (share)
    double scuffDelay;   // seconds from the strike to the scuff's peak
    double scuffHz;      // centre of the scuff's band
    double scuffDecay;   // seconds
    double scuffLevel;   // relative to the strike
    double grit;         // density of small grains in the scuff
};

constexpr Voice kVoices[2] = {
    {0x5eed0001u, 0.24, 1700, 78, 0.35, 0.048, 2100, 0.045, 0.24, 0.030},
    {0x5eed0002u, 0.21, 2300, 94, 0.30, 0.038, 2700, 0.038, 0.20, 0.045},
};

}  // namespace

std::vector<int16_t> SynthesizeFootstep(int foot) {
    const Voice& v = kVoices[foot == 0 ? 0 : 1];
    const int count = static_cast<int>(v.length * kFootstepSampleRate);
    Noise noise(v.seed);
    Biquad heelLow = Biquad::LowPass(v.heelCutoff, 0.8);
    Biquad heelLow2 = Biquad::LowPass(v.heelCutoff * 1.4, 0.7);
    Biquad scuffBand = Biquad::BandPass(v.scuffHz, 0.9);
    Biquad scuffLow = Biquad::LowPass(v.scuffHz * 1.8, 0.7);
    Biquad gritBand = Biquad::BandPass(v.scuffHz * 1.6, 2.0);
    Biquad dcBlock = Biquad::HighPass(45, 0.7);
    Biquad air = Biquad::LowPass(7000, 0.7);

    std::vector<double> out(static_cast<size_t>(count));
    double thumpPhase = 0;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kFootstepSampleRate;
        // Strike: a 1.5 ms rise and a fast fall.
        const double strikeEnv = (1 - std::exp(-t / 0.0012)) * std::exp(-t / 0.016);
        const double strike = heelLow2(heelLow(noise.Next())) * strikeEnv * 2.2;
        const double hz = v.thumpHz * (1 - v.thumpDrop * (1 - std::exp(-t / 0.03)));
        thumpPhase += 2 * kPi * hz / kFootstepSampleRate;
        const double thump = std::sin(thumpPhase) * (1 - std::exp(-t / 0.002)) * std::exp(-t / 0.03) * 0.7;
        // Scuff: a soft swell and a slower decay, the sole rolling over the ground.
        const double s = t - v.scuffDelay;
        const double swell = s < 0 ? std::exp(-(s * s) / (2 * 0.012 * 0.012)) : std::exp(-s / v.scuffDecay);
        const double scuff = scuffLow(scuffBand(noise.Next())) * swell * v.scuffLevel * 3.0;
        // Grit: sparse grains under the sole.
        const double g = noise.Next();
        const double grain = std::abs(g) > 1 - v.grit ? g : 0;
        const double gritty = gritBand(grain) * swell * 0.6;
        out[static_cast<size_t>(i)] = air(dcBlock(strike + thump + scuff + gritty));
    }
    // Fade the last 15 ms to silence, then bring the peak to -3 dB of full scale.
    const int fade = static_cast<int>(0.015 * kFootstepSampleRate);
    for (int i = 0; i < fade; ++i) out[static_cast<size_t>(count - 1 - i)] *= static_cast<double>(i) / fade;
    double peak = 0;
    for (double x : out) peak = std::max(peak, std::abs(x));
    const double gain = peak > 0 ? 0.708 / peak : 0;
    std::vector<int16_t> samples(out.size());
    for (size_t i = 0; i < out.size(); ++i)
        samples[i] = static_cast<int16_t>(std::lround(std::clamp(out[i] * gain, -1.0, 1.0) * 32767));
    return samples;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int sampleRate) {
    std::string bytes;
    auto u32 = [&](uint32_t x) {
        for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<char>((x >> (8 * k)) & 0xff));
    };
    auto u16 = [&](uint16_t x) {
        bytes.push_back(static_cast<char>(x & 0xff));
        bytes.push_back(static_cast<char>(x >> 8));
    };
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    u32(36 + dataBytes);
    bytes += "WAVE";
    bytes += "fmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<uint32_t>(sampleRate));
    u32(static_cast<uint32_t>(sampleRate) * 2);
    u16(2);   // block align
    u16(16);  // bits a sample
    bytes += "data";
    u32(dataBytes);
    for (int16_t s : samples) u16(static_cast<uint16_t>(s));
    return bytes;
}

}  // namespace astar::media
