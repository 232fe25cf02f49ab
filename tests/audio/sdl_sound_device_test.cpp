// The SDL sound device: wave files loaded and converted to the output's
// format, missing and unreadable files, the output pulling a played sound,
// and a machine without audio output.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/sdl_sound_device.h"
#include "audio/wave_file.h"

namespace astar::front::audio {
namespace {

// Names a file in the media folder whose place the build fixes by macro. The tests only read
// there; whatever they write goes through ScratchPath.
std::string MediaPath(const std::string& name) { return std::string(ASTAR_AUDIO_MEDIA_DIR) + "/" + name; }

std::string ScratchPath(const std::string& name) {
    // The result is ignored because the folder usually exists already, from an earlier call or
    // from another test process. Only the last part of the path is created, so its parent must
    // exist.
    mkdir(ASTAR_AUDIO_SCRATCH_DIR, 0755);
    return std::string(ASTAR_AUDIO_SCRATCH_DIR) + "/" + name;
}

// Puts the lowest byte first whatever the host's byte order: 22050 is 0x5622, so with four bytes
// the file gets 22 56 00 00.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// A 16-bit PCM mono wave file of `samples` at `rate`.
std::string WriteWave(const std::string& name, int rate, const std::vector<std::int16_t>& samples) {
    const std::string path = ScratchPath(name);
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the format chunk
    // and 8 of the data chunk's header make 36. For 4410 samples the data is 8820 bytes and this
    // field is 8856.
    PutLittleEndian(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);  // PCM
    PutLittleEndian(out, 1, 2);  // mono
    PutLittleEndian(out, static_cast<std::uint32_t>(rate), 4);
    // Bytes a second, then bytes a frame and bits a sample; the three must agree with each other
    // and with mono 16-bit data.
    PutLittleEndian(out, static_cast<std::uint32_t>(rate) * 2, 4);
    PutLittleEndian(out, 2, 2);
    PutLittleEndian(out, 16, 2);
    out << "data";
    PutLittleEndian(out, dataBytes, 4);
    for (const std::int16_t s : samples) PutLittleEndian(out, static_cast<std::uint16_t>(s), 2);
    // The stream closes as the function returns, so the caller finds the file complete.
    return path;
}

// Frames of a 16-bit mono wave file: its data chunk's size / 2.
std::size_t WaveFrames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first chunk follows the 12 bytes of "RIFF", size and "WAVE". The bound keeps a whole
    // chunk header readable, and a missing or short file never enters the loop.
    for (std::size_t i = 12; i + 8 <= bytes.size();) {
        // Each char goes through an unsigned byte first, since a signed one of 0x80 or more would
        // spread its sign over the higher bytes.
        const std::uint32_t size = static_cast<std::uint8_t>(bytes[i + 4]) | static_cast<std::uint8_t>(bytes[i + 5]) << 8 |
                                   static_cast<std::uint8_t>(bytes[i + 6]) << 16 |
                                   static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 7])) << 24;
        if (std::string(&bytes[i], 4) == "data") return size / 2;
        // A chunk of odd size is followed by a pad byte that its size does not count: one of 5
        // bytes moves the index by 8 + 5 + 1 = 14.
        i += 8 + size + (size & 1);
    }
    return 0;
}

TEST(SdlSoundDevice, OpensTheDummyOutputTheTestsChose) {
    SdlSoundDevice device;
    EXPECT_TRUE(device.HasOutput()) << device.GetStatus();
    EXPECT_NE(device.GetStatus().find("dummy"), std::string::npos) << device.GetStatus();
    EXPECT_GT(device.GetFormat().rate, 0);
    EXPECT_GT(device.GetFormat().channels, 0);
}

TEST(SdlSoundDevice, FootstepLoadsConvertedToTheOutputsRate) {
    SdlSoundDevice device;
    for (const char* name : {"footfall00.wav", "footfall01.wav"}) {
        std::unique_ptr<anim::Sound> sound = device.CreateSound(MediaPath(name));
        ASSERT_NE(sound, nullptr) << device.GetLastError();
        const auto* sdl = dynamic_cast<SdlSound*>(sound.get());
        ASSERT_NE(sdl, nullptr);
        // 22050 is taken as the rate of both footstep files and is not read from their headers, so
        // media at another rate would need another figure here.
        const double seconds = static_cast<double>(WaveFrames(MediaPath(name))) / 22050.0;
        EXPECT_NEAR(static_cast<double>(sdl->GetFrameCount()), seconds * device.GetFormat().rate,
                    0.01 * seconds * device.GetFormat().rate)
            << name;
    }
}

// The name serves as part of the scratch file's name and as the test's suffix, so it must be
// unique and hold only characters that GoogleTest accepts in a test name.
struct ConversionCase {
    const char* name;
    AudioFormat format;
};

class WaveConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(WaveConversion, KeepsTheDurationAndTheLevelOfTheWave) {
    // 0.2 s of a constant half level at 22050 Hz, mono; a file of each case's
    // own, as ctest runs the cases side by side.
    const std::string path = WriteWave(std::string("half_level_") + GetParam().name + ".wav", 22050,
                                       std::vector<std::int16_t>(4410, 16384));
    const AudioFormat format = GetParam().format;
    std::vector<float> samples;
    std::string error;
    ASSERT_TRUE(LoadWave(path, format, &samples, &error)) << error;
    // Samples are interleaved, so a count that the channels do not divide would mean a broken last
    // frame.
    ASSERT_EQ(samples.size() % static_cast<std::size_t>(format.channels), 0u);
    const double frames = static_cast<double>(samples.size()) / format.channels;
    // One per cent of the duration is allowed for the resampler's ends: at 44100 Hz, 8820 frames
    // give or take 88. The level expected below is 16384 / 32768 = 0.5.
    EXPECT_NEAR(frames, 0.2 * format.rate, 0.002 * format.rate);
    // Away from the ends, where a resampler's filter rings, every channel
    // holds the level.
    for (std::size_t i = samples.size() / 4; i < samples.size() * 3 / 4; ++i)
        ASSERT_NEAR(samples[i], 0.5f, 0.01f) << "sample " << i;
}

INSTANTIATE_TEST_SUITE_P(Formats, WaveConversion,
                         ::testing::Values(ConversionCase{"Stereo44100", {44100, 2}},
                                           ConversionCase{"Stereo48000", {48000, 2}},
                                           ConversionCase{"Mono22050Unchanged", {22050, 1}}),
                         [](const ::testing::TestParamInfo<ConversionCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SdlSoundDevice, MissingFileGivesNoSoundAndNamesThePath) {
    SdlSoundDevice device;
    const std::string path = ScratchPath("no_such_footfall.wav");
    EXPECT_EQ(device.CreateSound(path), nullptr);
    // Searching backwards from position 0 can match only there, so this checks that the error
    // begins with the path.
    EXPECT_EQ(device.GetLastError().rfind(path, 0), 0u) << device.GetLastError();
}

TEST(SdlSoundDevice, FileThatIsNotAWaveGivesNoSound) {
    SdlSoundDevice device;
    const std::string path = ScratchPath("not_a_wave.wav");
    // The temporary stream closes at the end of this statement, before the device opens the file.
    std::ofstream(path) << "this is text, not RIFF audio\n";
    EXPECT_EQ(device.CreateSound(path), nullptr);
    EXPECT_EQ(device.GetLastError().rfind(path, 0), 0u) << device.GetLastError();
}

TEST(SdlSoundDevice, OutputPullsAPlayedSoundToItsEndAndATriggerStartsItAgain) {
    SdlSoundDevice device;
    ASSERT_TRUE(device.HasOutput()) << device.GetStatus();
    std::unique_ptr<anim::Sound> sound = device.CreateSound(MediaPath("footfall00.wav"));
    ASSERT_NE(sound, nullptr) << device.GetLastError();
    auto* sdl = dynamic_cast<SdlSound*>(sound.get());
    sound->Play(-3000);
    EXPECT_TRUE(sdl->IsPlaying());
    // The dummy output consumes audio in real time; a footstep lasts well
    // under a second. Waiting is bounded; no time is measured.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The wait also ends if the sound finishes between two looks, which would leave it not playing
    // but with its position past 0. The same limit covers the second wait below.
    while (sdl->IsPlaying() && sdl->GetPosition() == 0 && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GT(sdl->GetPosition(), 0u) << "the output's callback mixes the sound";
    // With the output held the trigger is seen before any callback runs, so
    // the check does not depend on how fast the output pulls.
    device.PauseOutput(true);
    sound->Play(0);
    EXPECT_TRUE(sdl->IsPlaying());
    EXPECT_EQ(sdl->GetPosition(), 0u) << "a trigger starts the sound again from its start";
    // Without this nothing would pull the sound, and the next loop would run until the limit.
    device.PauseOutput(false);
    while (sdl->IsPlaying() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(sdl->IsPlaying()) << "a sound plays once";
    // The position stays at the end once the sound has finished; it does not go back to 0.
    EXPECT_EQ(sdl->GetPosition(), sdl->GetFrameCount()) << "to its end";
}

TEST(SdlSoundDevice, SoundOutlivingItsDeviceStaysSilentAndSafe) {
    // Declared outside the block so that the sound is still there when the device has been
    // destroyed.
    std::unique_ptr<anim::Sound> sound;
    {
        SdlSoundDevice device;
        sound = device.CreateSound(MediaPath("footfall01.wav"));
        ASSERT_NE(sound, nullptr) << device.GetLastError();
    }
    sound->Play(0);
    EXPECT_FALSE(dynamic_cast<SdlSound*>(sound.get())->IsPlaying()) << "nothing pulls it any more";
}

// Without any audio output: a driver name SDL does not know.
class NoAudioOutput : public ::testing::Test {
protected:
    // The variable must be set before the test body constructs its device. It belongs to the whole
    // process, so TearDown puts the dummy driver back for tests that run later.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1); }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
};

TEST_F(NoAudioOutput, EverySoundIsSilentAndNothingFails) {
    SdlSoundDevice device;
    EXPECT_FALSE(device.HasOutput());
    EXPECT_NE(device.GetStatus().find("no audio"), std::string::npos) << device.GetStatus();
    std::unique_ptr<anim::Sound> sound = device.CreateSound(MediaPath("footfall00.wav"));
    // Silence must not hide a missing file: even without output, a sound is made for a file that
    // exists and refused for one that does not.
    ASSERT_NE(sound, nullptr) << "a file that exists is no missing sound: " << device.GetLastError();
    sound->Play(0);
    EXPECT_FALSE(dynamic_cast<SdlSound*>(sound.get())->IsPlaying());
    EXPECT_EQ(device.CreateSound(ScratchPath("no_such_footfall.wav")), nullptr) << "a missing file is still missing";
}

}  // namespace
}  // namespace astar::front::audio
