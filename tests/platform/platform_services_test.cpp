// Media search order, the error trace's text, the fixed-step timer and the
// camera's input bindings.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/camera_bindings.h"
#include "platform/error_trace.h"
#include "platform/media_search.h"
#include "platform/timer.h"

namespace astar::front {
namespace {

namespace fs = std::filesystem;

// Exercises media lookup, error text, frame timing and camera input through their own calls,
// without opening a window. The media tests work in a folder tree under the temporary directory;
// the fixture moves the process into it and back out afterwards, because the working directory is
// one of the places searched. The camera tests feed holds or SDL events and read the result with
// TakeFrameControls. That call hands over what has gathered since the last one and clears turns,
// wheel and taps, while held moves stay on.
class MediaSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's folders.
        m_root = fs::temp_directory_path() / ("astar-media-search-" + std::to_string(getpid()));
        // Files left by an earlier run with the same id would make Find succeed too soon.
        fs::remove_all(m_root);
        fs::create_directories(m_root / "option");
        fs::create_directories(m_root / "exe" / "media");
        fs::create_directories(m_root / "cwd");
        // Has to be read before the change on the next line, or TearDown could not go back.
        m_previous = fs::current_path();
        fs::current_path(m_root / "cwd");
    }
    void TearDown() override {
        // Leaves the tree before deleting it, so the process is not left in a folder that no
        // longer exists.
        fs::current_path(m_previous);
        fs::remove_all(m_root);
    }
    // The stream is a temporary, so the file is written and closed when this returns. Its folder
    // must already exist.
    void Touch(const fs::path& path) { std::ofstream(path) << "x"; }

    fs::path m_root;
    fs::path m_previous;
};

TEST_F(MediaSearchTest, TheMediaOptionComesFirstThenTheExecutablesMediaThenTheWorkingDirectory) {
    const MediaSearch search((m_root / "option").string(), (m_root / "exe").string());
    std::string path;
    // No file has been made yet, so all the places are tried and the path stays empty.
    EXPECT_EQ(search.Find("floor.jpg", path), kResultNotFound);
    EXPECT_EQ(path, "");

    // The files are added from the last place searched to the first and none is removed, so each
    // new one has to win over those already there.
    Touch(m_root / "cwd" / "floor.jpg");
    ASSERT_EQ(search.Find("floor.jpg", path), kResultOk);
    // A file in the working directory is returned by its bare name, not as a full path.
    EXPECT_EQ(path, "floor.jpg");

    Touch(m_root / "exe" / "media" / "floor.jpg");
    ASSERT_EQ(search.Find("floor.jpg", path), kResultOk);
    EXPECT_EQ(path, (m_root / "exe" / "media" / "floor.jpg").string());

    Touch(m_root / "option" / "floor.jpg");
    ASSERT_EQ(search.Find("floor.jpg", path), kResultOk);
    EXPECT_EQ(path, (m_root / "option" / "floor.jpg").string());
}

TEST_F(MediaSearchTest, AFolderOfTheSameNameIsNoMediaFile) {
    // The name matches in a searched folder, so a test for mere existence would wrongly find it.
    fs::create_directories(m_root / "exe" / "media" / "Troupe.fx");
    const MediaSearch search("", (m_root / "exe").string());
    std::string path;
    EXPECT_EQ(search.Find("Troupe.fx", path), kResultNotFound);
    // An empty media option adds no folder, so two of the three places remain.
    EXPECT_EQ(search.Folders().size(), 2u);
}

TEST(ErrorTrace, NamesFileLineCodeAndTheCallThenTheDetail) {
    const std::string text = FormatErrorTrace("demo_app.cpp", 42, kResultNotFound,
                                              "MediaSearch::Find( \"floor.jpg\", path )", "floor.jpg not found\n");
    // The detail's trailing newline is dropped, and the error code appears both as a number and in
    // words.
    EXPECT_EQ(text,
              "demo_app.cpp(42): error 0x80070002 (file not found) in MediaSearch::Find( \"floor.jpg\", path )\n"
              "floor.jpg not found");
}

TEST(ErrorTrace, ReturnsTheCodeItReports) {
    // Keeps the report from opening a message box, which would hold up the test run.
    SetErrorTraceMessageBoxes(false);
    ::testing::internal::CaptureStderr();
    // The macro's value is the code it was given, so a caller can report and return in one
    // expression.
    EXPECT_EQ(ASTAR_TRACE(kResultOutOfMemory, "Make( )"), kResultOutOfMemory);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Make( )"), std::string::npos);
    // Stops at the bracket, because the line number after it changes with every edit above.
    EXPECT_NE(err.find("platform_services_test.cpp("), std::string::npos);
}

TEST(FrameTimer, AFixedStepAdvancesExactlyThatMuchAFrame) {
    // With a fixed step the real time between calls does not count. 0.25 is exact in binary, so
    // the sum is exact as well.
    FrameTimer timer(0.25);
    timer.Start();
    EXPECT_DOUBLE_EQ(timer.Advance(), 0.25);
    EXPECT_DOUBLE_EQ(timer.Advance(), 0.25);
    EXPECT_DOUBLE_EQ(timer.Time(), 0.5);
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode code) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = code;
    return e;
}

TEST(CameraBindings, MovesGoOnWhileHeld) {
    CameraBindings bindings;
    bindings.Hold(CameraMove::Forward, true);
    bindings.Hold(CameraMove::Down, true);
    CameraControls c = bindings.TakeFrameControls();
    EXPECT_TRUE(c.forward);
    EXPECT_TRUE(c.down);
    EXPECT_TRUE(bindings.TakeFrameControls().forward);  // still held next frame
    // Releasing one move must leave the other one held.
    bindings.Hold(CameraMove::Forward, false);
    c = bindings.TakeFrameControls();
    EXPECT_FALSE(c.forward);
    EXPECT_TRUE(c.down);
}

TEST(CameraBindings, AMoveTappedWithinOneFrameStillMovesForThatFrame) {
    CameraBindings bindings;
    bindings.Hold(CameraMove::Up, true);
    // Released before any frame was taken. The tap has to be remembered until the next
    // TakeFrameControls and then dropped.
    bindings.Hold(CameraMove::Up, false);
    EXPECT_TRUE(bindings.TakeFrameControls().up);
    EXPECT_FALSE(bindings.TakeFrameControls().up);
}

TEST(CameraBindings, NoKeyAndNotTheLeftButtonAreBound) {
    CameraBindings bindings;
    for (SDL_Keycode code : {SDLK_n, SDLK_c, SDLK_UP, SDLK_PAGEUP, SDLK_F10})
        EXPECT_FALSE(bindings.HandleEvent(KeyEvent(SDL_KEYDOWN, code))) << code;
    SDL_Event press{};
    press.type = SDL_MOUSEBUTTONDOWN;
    press.button.button = SDL_BUTTON_LEFT;
    EXPECT_FALSE(bindings.HandleEvent(press));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 10;
    // No right button is down, so motion belongs to no drag: it is not taken and adds no turn.
    EXPECT_FALSE(bindings.HandleEvent(motion));
    const CameraControls c = bindings.TakeFrameControls();
    EXPECT_EQ(c.turnX, 0.0f);
    EXPECT_FALSE(c.forward || c.back || c.left || c.right || c.up || c.down);
}

TEST(CameraBindings, ARightDragTurnsByThePixelsMovedOncePerFrame) {
    CameraBindings bindings;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_RIGHT;
    EXPECT_TRUE(bindings.HandleEvent(e));
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    // Sent twice to show that motion adds up within a frame: 7 + 7 = 14 and -3 - 3 = -6.
    bindings.HandleEvent(motion);
    bindings.HandleEvent(motion);
    CameraControls c = bindings.TakeFrameControls();
    EXPECT_EQ(c.turnX, 14.0f);
    EXPECT_EQ(c.turnY, -6.0f);
    // Taking the controls clears the turn, or the camera would go on turning with the mouse at
    // rest.
    EXPECT_EQ(bindings.TakeFrameControls().turnX, 0.0f);
    // The event still names the right button, so this ends the drag and the next motion is
    // refused.
    e.type = SDL_MOUSEBUTTONUP;
    bindings.HandleEvent(e);
    EXPECT_FALSE(bindings.HandleEvent(motion));
}

TEST(CameraBindings, TheWheelCountsNotchesForward) {
    CameraBindings bindings;
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    // SDL also has a flipped direction in which the wheel's sign is reversed, so the normal one is
    // stated.
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    EXPECT_TRUE(bindings.HandleEvent(e));
    EXPECT_EQ(bindings.TakeFrameControls().wheel, 2.0f);
    EXPECT_EQ(bindings.TakeFrameControls().wheel, 0.0f);
}

}  // namespace
}  // namespace astar::front
