// End-to-end tests of failures that must not pass as success: a texture the
// mesh names that is missing or unreadable, a footstep file that does not
// decode, a media folder that is not there, a script click outside the
// window, options the baseline window cannot honour, the mesh loader's
// message printed once, and a message box that SIGTERM or SIGINT still ends.

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "demo_process.h"
#include "demo_session.h"
#include "virtual_display.h"

namespace astar::e2e {
namespace {

class QuietFailuresEndToEnd : public DemoSession {
protected:
    QuietFailuresEndToEnd() : DemoSession("quiet_") {}

    // A copy of the program whose only media folder is a copy of the
    // build's, so that a test may remove or spoil one file.
    std::string ProgramWithMediaCopy() const {
        const fs::path program = m_dir / "bin" / "astar-demo";
        fs::create_directories(m_dir / "bin");
        fs::copy(ASTAR_MEDIA_BUILD_DIR, MediaCopy(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        fs::copy_file(ASTAR_DEMO_PATH, program, fs::copy_options::overwrite_existing);
        return program.string();
    }
    fs::path MediaCopy() const { return m_dir / "bin" / "media"; }
    void Spoil(const std::string& file) const {
        std::ofstream(MediaCopy() / file, std::ios::trunc | std::ios::binary) << "this is not what the name says\n";
    }
};

// Waits (up to 30 s) until the error's message box is shown on `display`:
// a viewable window with the program's title that is not the program's own
// window (SDL's box window has no class). `tree` gets the last listing.
bool WaitForMessageBox(const std::string& display, std::string* tree) {
    const std::string boxLine = "\"Tarnwick Project 2: A* Pathfinding\": ()";
    const fs::path listing = fs::temp_directory_path() / ("astar-box-" + std::to_string(getpid()) + ".txt");
    const timespec pause{0, 50 * 1000 * 1000};
    bool shown = false;
    for (int i = 0; i < 600 && !shown; ++i) {
        const std::string command = "DISPLAY=" + display + " xwininfo -root -tree > " + listing.string() + " 2>&1";
        if (std::system(command.c_str()) == 0) {
            *tree = ReadFile(listing.string());
            const size_t at = tree->find(boxLine);
            if (at != std::string::npos) {
                const size_t lineStart = tree->rfind('\n', at) + 1;
                const std::string id = tree->substr(tree->find_first_not_of(' ', lineStart), at - lineStart);
                const std::string state = "DISPLAY=" + display + " xwininfo -id " +
                                          id.substr(0, id.find(' ')) + " > " + listing.string() + " 2>&1";
                shown = std::system(state.c_str()) == 0 &&
                        ReadFile(listing.string()).find("Map State: IsViewable") != std::string::npos;
            }
        }
        if (!shown) nanosleep(&pause, nullptr);
    }
    fs::remove(listing);
    return shown;
}

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

TEST_F(QuietFailuresEndToEnd, AMissingOrUnreadableSkinTextureEndsWithAMessageNamingIt) {
    for (const bool missing : {true, false}) {
        const std::string program = ProgramWithMediaCopy();
        if (missing)
            fs::remove(MediaCopy() / "tiny_skin.png");
        else
            Spoil("tiny_skin.png");
        const DemoRun run = RunDemo({"--frames", "3"}, program);
        EXPECT_EQ(run.exitCode, 1) << (missing ? "missing" : "unreadable") << ": " << run.err;
        EXPECT_NE(run.err.find("tiny_skin.png"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(missing ? "Media file not found: tiny_skin.png" : "Cannot read the texture"),
                  std::string::npos)
            << run.err;
    }
}

TEST_F(QuietFailuresEndToEnd, AMeshNamingNoTextureIsSaidSoOnTheDebugLog) {
    const std::string program = ProgramWithMediaCopy();
    const fs::path mesh = MediaCopy() / "tiny_4anim.x";
    std::string text = ReadFile(mesh.string());
    const size_t name = text.find("TextureFilename");
    ASSERT_NE(name, std::string::npos);
    text.erase(name, text.find('}', name) + 1 - name);  // the block "TextureFilename { "tiny_skin.png"; }"
    std::ofstream(mesh, std::ios::trunc) << text;
    const DemoRun run = RunDemo({"--frames", "3", "--log", "log.txt"}, program);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(ReadFile((m_dir / "log.txt").string()), "names no texture; the character is drawn untextured."), 1u)
        << ReadFile((m_dir / "log.txt").string());
}

TEST_F(QuietFailuresEndToEnd, AFootstepFileThatDoesNotDecodeIsReportedAsUnreadableAndTheDemoRunsOn) {
    const std::string program = ProgramWithMediaCopy();
    Spoil("footfall00.wav");
    const DemoRun run = RunDemo({"--frames", "10", "--log", "log.txt"}, program);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = ReadFile((m_dir / "log.txt").string());
    EXPECT_NE(log.find("footfall00.wav could not be read ("), std::string::npos) << log;
    EXPECT_NE(log.find((MediaCopy() / "footfall00.wav").string()), std::string::npos) << log;
    EXPECT_EQ(log.find("footfall00.wav not found"), std::string::npos) << log;
    EXPECT_EQ(log.find("footfall01.wav"), std::string::npos) << log;
}

TEST_F(QuietFailuresEndToEnd, AMediaFolderThatIsNotThereIsWarnedOfOnceAndTheSearchGoesOn) {
    const DemoRun run = RunDemo({"--frames", "3", "--media", "/nonexistent-media"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Count(run.err, "the media folder '/nonexistent-media' does not exist"), 1u) << run.err;
    const DemoRun present = RunDemo({"--frames", "3", "--media", m_dir.string()});
    EXPECT_EQ(present.exitCode, 0) << present.err;
    EXPECT_EQ(present.err.find("does not exist"), std::string::npos) << present.err;
}

TEST_F(QuietFailuresEndToEnd, AScriptClickOutsideTheWindowIsRefusedAtTheStartNamingTheLine) {
    const std::string script = (m_dir / "outside.txt").string();
    std::ofstream(script) << "1 click 100 100\n2 resize 320 240\n# smaller now\n4 click 400 100\n5 quit\n";
    const DemoRun run = RunDemo({"--script", script});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("outside.txt:4: click 400 100 is outside the 320 x 240 window"), std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("window:"), std::string::npos) << "no window was opened: " << run.out;
}

TEST_F(QuietFailuresEndToEnd, TheBaselineRefusesWhatItCannotHonour) {
    for (const auto& [option, value] : {std::pair{"--script", "no_such_script.txt"}, std::pair{"--map", "a.map"},
                                        std::pair{"--report", "r.json"}}) {
        const DemoRun run = RunDemo({"--baseline", "--frames", "2", option, value});
        EXPECT_EQ(run.exitCode, 2) << option;
        EXPECT_NE(run.err.find(std::string("--baseline cannot be combined with ") + option), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("window:"), std::string::npos) << option << ": no window was opened: " << run.out;
    }
}

// A --map file that cannot be shown is a bad command line: one message,
// exit code 2, no window.
TEST_F(QuietFailuresEndToEnd, ABadMapOnTheCommandLineEndsTheProgramWithOneMessage) {
    std::ofstream(m_dir / "short.map") << "type octile\nheight 2\nwidth 3\nmap\n...\n..\n";
    for (const auto& [file, message] : {std::pair{"/nope.map", "/nope.map: cannot be read"},
                                        std::pair{"short.map", "short.map:6:"}}) {
        const DemoRun run = RunDemo({"--map", file, "--frames", "2"});
        EXPECT_EQ(run.exitCode, 2) << file << ": " << run.err;
        EXPECT_EQ(Count(run.err, message), 1u) << run.err;
        EXPECT_EQ(run.out.find("window:"), std::string::npos) << file << ": no window was opened: " << run.out;
    }
}

TEST_F(QuietFailuresEndToEnd, TheMeshLoadersMessageIsPrintedOnce) {
    const std::string program = ProgramWithMediaCopy();
    std::ofstream(MediaCopy() / "tiny_4anim.x", std::ios::trunc) << "xof 0303txt 0032\nFrame Root { this is not\n";
    const DemoRun run = RunDemo({"--frames", "3"}, program);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(Count(run.err, "Cannot load the mesh"), 1u) << run.err;
}

// Without --no-message-box an error opens a box that waits for a click; a
// signal to stop must still end the program, with the error's exit code.
// SDL draws its X11 box with a core X font, which a bare Xvfb lacks (the box
// then fails at once): this test's own server has one, made from the
// Liberation font the project installs anyway.
TEST_F(QuietFailuresEndToEnd, SigtermOrSigintEndsTheProgramWhileAMessageBoxIsShown) {
    const fs::path fonts = m_dir / "fonts";
    fs::create_directories(fonts);
    const fs::path font = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    ASSERT_TRUE(fs::exists(font)) << font;
    fs::create_symlink(font, fonts / font.filename());
    for (const char* index : {"fonts.dir", "fonts.scale"})
        std::ofstream(fonts / index) << "1\n" << font.filename().string()
                                     << " -misc-liberation sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n";
    VirtualDisplay withFonts;
    std::string error;
    ASSERT_TRUE(withFonts.Start(error, {"-fp", "built-ins," + fonts.string()})) << error;
    std::vector<std::string> env = Environment();
    for (std::string& entry : env)
        if (entry.rfind("DISPLAY=", 0) == 0) entry = "DISPLAY=" + withFonts.Name();

    for (const int signal : {SIGTERM, SIGINT}) {
        DemoProcess demo(ASTAR_DEMO_PATH, env);
        ASSERT_TRUE(demo.Start({"--frames", "3", "--mesh", "no_such_hero.x"}, m_dir.string()));
        // The signal goes once the box is on the screen.
        std::string tree;
        const bool shown = WaitForMessageBox(withFonts.Name(), &tree);
        const DemoRun run = demo.Stop(signal, 20.0);
        ASSERT_TRUE(shown) << "no message box within 30 s; the windows:\n" << tree << run.err;
        EXPECT_EQ(run.exitCode, 1) << "signal " << signal << ": " << run.err;
        EXPECT_NE(run.err.find("no_such_hero.x"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("[timed out]"), std::string::npos) << run.err;
        // The program had not ended by itself while the box was up.
        EXPECT_EQ(run.err.find("[ended before the signal]"), std::string::npos) << run.err;
    }
}

}  // namespace
}  // namespace astar::e2e
