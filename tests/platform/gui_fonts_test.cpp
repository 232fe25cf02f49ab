// The GUI's fonts are media files: the build copies the installed fonts into
// its media folder, where the media search finds them (the browser has no
// other place); the installed file is read only where the media have none.

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/error_trace.h"
#include "platform/gui_context.h"
#include "platform/media_search.h"

namespace astar::front {
namespace {

namespace fs = std::filesystem;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class GuiFontsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetErrorTraceMessageBoxes(false);
        m_empty = fs::temp_directory_path() / ("astar-gui-fonts-" + std::to_string(getpid()));
        fs::create_directories(m_empty);
        ImGui::CreateContext();
    }
    void TearDown() override {
        ImGui::DestroyContext();
        fs::remove_all(m_empty);
    }
    fs::path m_empty;  // a media folder without fonts
};

TEST_F(GuiFontsTest, TheFontsComeFromTheBuildsMediaFolderAndAreTheInstalledFiles) {
    const std::string media = ASTAR_PLATFORM_MEDIA_DIR;
    GuiFonts fonts;
    // No installed folder to fall back on: the media folder must hold them.
    ASSERT_EQ(LoadGuiFonts(*ImGui::GetIO().Fonts, MediaSearch(media, ""), "", fonts), kResultOk);
    EXPECT_EQ(fonts.textPath, media + "/" + kTextFontName);
    EXPECT_EQ(fonts.buttonPath, media + "/" + kButtonFontName);
    ASSERT_NE(fonts.text, nullptr);
    ASSERT_NE(fonts.button, nullptr);
    // The very files the desktop read before: the panel's pictures stay the same.
    for (const char* name : {kTextFontName, kButtonFontName}) {
        const std::string copy = FileBytes(media + "/" + name);
        EXPECT_FALSE(copy.empty()) << name;
        EXPECT_EQ(copy, FileBytes(std::string(kInstalledFontDir) + name)) << name;
    }
    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    EXPECT_NE(pixels, nullptr);
    EXPECT_GT(width * height, 0);
    EXPECT_FLOAT_EQ(fonts.text->FontSize, kTextCellHeight);
    EXPECT_FLOAT_EQ(fonts.button->FontSize, kButtonCellHeight);
}

TEST_F(GuiFontsTest, WithoutACopyTheInstalledFontIsReadAndWithoutEitherTheErrorNamesTheFile) {
    struct Case {
        std::string installedDir;
        Result result;
        std::string textPath;  // when found
        std::vector<std::string> errorParts;  // when not
    };
    const std::string installed = kInstalledFontDir;
    const Case cases[] = {
        {installed, kResultOk, installed + kTextFontName, {}},
        {"/nonexistent/fonts/", kResultNotFound, "",
         {"Font file not found: LiberationSans-Bold.ttf", m_empty.string(), "/nonexistent/fonts/", "fonts-liberation2"}},
        {"", kResultNotFound, "", {"Font file not found: LiberationSans-Bold.ttf", m_empty.string()}},
    };
    for (const Case& c : cases) {
        GuiFonts fonts;
        testing::internal::CaptureStderr();
        const Result r = LoadGuiFonts(*ImGui::GetIO().Fonts, MediaSearch(m_empty.string(), ""), c.installedDir, fonts);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result) << c.installedDir << "\n" << err;
        EXPECT_EQ(fonts.textPath, c.textPath) << c.installedDir;
        EXPECT_EQ(fonts.text != nullptr, Succeeded(c.result)) << c.installedDir;
        for (const std::string& part : c.errorParts) EXPECT_NE(err.find(part), std::string::npos) << part << "\n" << err;
    }
}

}  // namespace
}  // namespace astar::front
