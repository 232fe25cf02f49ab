// The media files: what the build made, byte for byte reproducible, the
// texture's content, writing into folders, the tool's command line.

#include <gtest/gtest.h>

#include <stb/stb_image.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "shared_model.h"

namespace astar::media {
namespace {

using test::Files;
using test::Model;

// Checks the media files as bytes in memory, as the build left them on disk, and as the library
// and the command-line tool write them. The shared set from Files is compared with a fresh build
// and with the built folder, and the texture is decoded to look at its colours. Tests that write
// take a folder of their own from TempFolder and remove it at the end. ReadFile returns an empty
// string when a file cannot be opened, so a missing file shows up as a difference in content.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The folder is named and cleared of leftovers but not created: the writing test needs it missing,
// and the others create it themselves.
std::filesystem::path TempFolder(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("astar-media-tests-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + name);
    std::filesystem::remove_all(dir);
    return dir;
}

TEST(CharacterMediaFiles, AreTheMeshTextureAndBothFootsteps) {
    std::vector<std::string> names;
    for (const MediaFile& f : Files()) names.push_back(f.name);
    EXPECT_EQ(names, (std::vector<std::string>{"tiny_4anim.x", "tiny_skin.png", "footfall00.wav", "footfall01.wav"}));
}

TEST(CharacterMediaFiles, AreWhatTheBuildPutInTheMediaFolder) {
    // Compared inside EXPECT_TRUE so that a failure prints the file's name and not the binary
    // content of both sides.
    for (const MediaFile& f : Files())
        EXPECT_TRUE(ReadFile(std::filesystem::path(ASTAR_BUILT_MEDIA_DIR) / f.name) == f.bytes) << f.name;
}

TEST(CharacterMediaFiles, AreTheSameBytesEveryTime) {
    const auto again = CharacterMediaFiles(BuildCharacterModel());
    ASSERT_EQ(again.size(), Files().size());
    for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i].bytes == Files()[i].bytes) << again[i].name;
}

TEST(CharacterTexture, IsA512SquareRgbPngWithItsClothesInTheirRegions) {
    const std::string& png = test::File(kCharacterTextureFile).bytes;
    int w = 0, h = 0, n = 0;
    // The last argument asks for three channels in the pixels, but n still reports the file's own
    // count, so the check on n shows that the PNG itself has no alpha.
    unsigned char* pixels = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()),
                                                  static_cast<int>(png.size()), &w, &h, &n, 3);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(w, 512);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(n, 3);
    auto mean = [&](Part part) {
        // The region is in fractions of the image, scaled here to pixels: u0 = 0.25 would start at
        // column 128 of 512. Rows count down from the top.
        const UvRect r = AtlasRegion(part);
        double sum[3] = {0, 0, 0};
        int count = 0;
        for (int y = static_cast<int>(r.v0 * h); y < static_cast<int>(r.v1 * h); ++y)
            for (int x = static_cast<int>(r.u0 * w); x < static_cast<int>(r.u1 * w); ++x, ++count)
                for (int k = 0; k < 3; ++k) sum[k] += pixels[(y * w + x) * 3 + k];
        return std::array<double, 3>{sum[0] / count, sum[1] / count, sum[2] / count};
    };
    const auto legs = mean(Part::kLeg), shoes = mean(Part::kShoe), hands = mean(Part::kHand);
    EXPECT_GT(legs[2], legs[0] + 30) << "blue jeans";
    // The three channel means are summed, so this asks for an average below 110 out of 255.
    EXPECT_LT(shoes[0] + shoes[1] + shoes[2], 3 * 110) << "dark shoes";
    EXPECT_GT(hands[0], hands[2] + 40) << "skin";
    stbi_image_free(pixels);
}

TEST(CharacterMediaFiles, AreWrittenIntoAFolderThatIsMadeWhenMissing) {
    // Two levels are missing, so the parent has to be made as well; the cleanup removes from that
    // parent down.
    const auto dir = TempFolder("write") / "deeper";
    std::string error;
    ASSERT_TRUE(WriteMediaFiles(dir.string(), {{"a.bin", "abc"}}, &error)) << error;
    EXPECT_EQ(ReadFile(dir / "a.bin"), "abc");
    std::filesystem::remove_all(dir.parent_path());
}

TEST(CharacterMediaFiles, ReportAFolderThatCannotBeMade) {
    const auto dir = TempFolder("blocked");
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so a regular file stands where the
    // path needs a folder. That blocks the creation whatever the user's permissions are.
    std::ofstream(dir / "file") << "x";
    std::string error;
    EXPECT_FALSE(WriteMediaFiles((dir / "file" / "media").string(), {{"a.bin", "abc"}}, &error));
    EXPECT_NE(error.find("file"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// Runs the tool through the shell with its error stream merged into the output, so usage and error
// texts can both be checked. Output is appended, so a caller clears the string between runs. The
// result is the exit code, or -1 if the pipe could not be opened or the command did not exit
// normally.
int RunTool(const std::string& args, std::string* output) {
    const std::string command = std::string(ASTAR_MEDIA_TOOL) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) *output += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MediaTool, ExplainsItsUsageWhenTheFolderIsMissing) {
    std::string out;
    // Exit codes tell the cases apart: 2 for a missing argument, 0 for requested help, and 1 in
    // the next test for a failed write.
    EXPECT_EQ(RunTool("", &out), 2);
    EXPECT_NE(out.find("usage: astar-media OUTPUT_FOLDER"), std::string::npos) << out;
    out.clear();
    EXPECT_EQ(RunTool("--help", &out), 0);
    EXPECT_NE(out.find("usage"), std::string::npos);
}

TEST(MediaTool, SaysWhyItCannotWrite) {
    const auto dir = TempFolder("tool");
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "file") << "x";
    std::string out;
    EXPECT_EQ(RunTool((dir / "file" / "media").string(), &out), 1);
    EXPECT_NE(out.find("astar-media: cannot make the folder"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace astar::media
