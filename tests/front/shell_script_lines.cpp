// The workbench's script lines (pointer presses, moves and releases with
// buttons and modifiers, keys with modifiers, drops and reports): they read
// back as they are written, bad words fail with the line, and a recording
// of the shell's input events writes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "shell/input_recording.h"
#include "shell/script.h"

namespace astar::front {
namespace {

// The lines go from text to events and back, and the joined result must equal the input exactly.
// Each line added here must therefore be in the form the writer uses: modifiers in the order
// shift, ctrl, alt, and no word for the left button.
TEST(ScriptLines, EveryNewLineReadsBackAsItIsWritten) {
    const std::string text =
        "1 click 10 20\n"
        "1 click 10 20 shift\n"
        "2 click 3 4 shift+ctrl+alt\n"
        "3 press 5 6\n"
        "3 press 5 6 right\n"
        "3 press 5 6 ctrl\n"
        "4 press 5 6 middle shift+ctrl\n"
        "5 move 7 8\n"
        "6 release 9 10\n"
        "6 release 9 10 right\n"
        "7 key ctrl+S\n"
        "7 key shift+ctrl+Z\n"
        "8 key ]\n"
        "8 key [\n"
        "8 key alt+[\n"
        "9 key 5\n"
        "9 drop maps/maze64.map\n"
        "10 report out.json\n";
    const ScriptParseResult first = ParseScriptText(text, "s.txt");
    ASSERT_TRUE(first.ok()) << first.error;
    // Later checks index up to events[16], so a wrong count has to stop the test here.
    ASSERT_EQ(first.events.size(), 18u);
    std::string written;
    for (const ScriptEvent& e : first.events) written += FormatScriptEvent(e) + "\n";
    EXPECT_EQ(written, text);
    const ScriptParseResult second = ParseScriptText(written, "s.txt");
    ASSERT_TRUE(second.ok()) << second.error;
    ASSERT_EQ(second.events.size(), first.events.size());
    for (size_t i = 0; i < first.events.size(); ++i) EXPECT_EQ(second.events[i], first.events[i]) << i;

    // A round trip alone would also pass if reader and writer shared a mistake, so some fields are
    // checked directly. Indexes count lines from 0: events[2] is "2 click 3 4 shift+ctrl+alt" and
    // events[16] is the drop.
    EXPECT_EQ(first.events[2].mods, kModAll);
    EXPECT_EQ(first.events[4].button, PointerButton::Right);
    EXPECT_EQ(first.events[6].button, PointerButton::Middle);
    EXPECT_EQ(first.events[6].mods, kModShift | kModCtrl);
    EXPECT_EQ(first.events[10].key, Key::S);
    EXPECT_EQ(first.events[10].mods, kModCtrl);
    EXPECT_EQ(first.events[12].key, Key::BracketRight);
    EXPECT_EQ(first.events[16].file, "maps/maze64.map");
}

// Reading is lenient but writing has one spelling: "Ctrl+SHIFT" comes back as "shift+ctrl" and "z"
// as "Z".
TEST(ScriptLines, ModifiersAndButtonsReadInAnyCaseAndOrder) {
    const ScriptParseResult result = ParseScriptText("1 click 1 2 Ctrl+SHIFT\n2 press 1 2 Right\n3 key CTRL+z\n", "s");
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.events[0].mods, kModShift | kModCtrl);
    EXPECT_EQ(FormatScriptEvent(result.events[0]), "1 click 1 2 shift+ctrl");
    EXPECT_EQ(result.events[1].button, PointerButton::Right);
    EXPECT_EQ(FormatScriptEvent(result.events[2]), "3 key ctrl+Z");
}

TEST(ScriptLines, AnUnknownModifierButtonOrKeyNamesTheFileAndLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 quit\n3 click 1 2 meta\n", "s.txt:2: unknown modifier 'meta'"},
        {"3 click 1 2 ctrl+ctrl\n", "s.txt:1: unknown modifier 'ctrl+ctrl'"},
        {"3 press 1 2 wheel\n", "s.txt:1: unknown button or modifier 'wheel'"},
        {"3 press 1 2 left hyper\n", "s.txt:1: unknown button or modifier 'hyper'"},
        {"3 press 1 2 shift left\n", "s.txt:1: unexpected 'left' after press"},
        {"3 release 1 2 shift\n", "s.txt:1: unknown button 'shift'"},
        {"3 release 1 2 left 3\n", "s.txt:1: unexpected '3' after release"},
        {"3 move 1 2 left\n", "s.txt:1: unexpected 'left' after move"},
        {"3 move 1\n", "s.txt:1: move needs X Y"},
        {"3 press x 2\n", "s.txt:1: press X 'x' is not a pixel"},
        {"3 key super+S\n", "s.txt:1: unknown modifier in 'super+S'"},
        {"3 key ctrl+Hyper\n", "s.txt:1: unknown key name 'Hyper'"},
        {"3 key ctrl+\n", "s.txt:1: unknown key name 'ctrl+'"},
        {"3 drop\n", "s.txt:1: drop needs FILE"},
        {"3 drop a b\n", "s.txt:1: unexpected 'b' after drop"},
        {"3 report out.txt\n", "s.txt:1: report file 'out.txt' must end in .json"},
        {"3 report .json\n", "s.txt:1: report file '.json' must end in .json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ScriptParseResult result = ParseScriptText(c.text, "s.txt");
        EXPECT_FALSE(result.ok());
        // Finding the text at position 0 means "starts with", so a message may go on after the
        // expected part.
        EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
        // One bad line discards the whole script: the first case has a valid "1 quit" before the
        // bad click, and even that event must not be returned.
        EXPECT_TRUE(result.events.empty());
    }
}

TEST(ScriptLines, PressesMovesAndReleasesMustLandInsideTheWindowLikeClicks) {
    // Parsing knows no window size, so the move to x 640 is accepted here and only
    // CheckScriptClicks can refuse it.
    const ScriptParseResult parsed =
        ParseScriptText("1 press 10 10 shift\n2 move 639 479\n3 move 640 20\n4 release 5 5\n", "s.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(CheckScriptClicks(parsed.events, 640, 480, "s.txt"), "s.txt:3: move 640 20 is outside the 640 x 480 window");
    // One more column makes x 640 valid; an empty string means that every event fits.
    EXPECT_EQ(CheckScriptClicks(parsed.events, 641, 480, "s.txt"), "");
    EXPECT_EQ(CheckScriptClicks(ParseScriptText("1 release 9 480 right\n", "s.txt").events, 640, 480, "s.txt"),
              "s.txt:1: release 9 480 is outside the 640 x 480 window");
}

// A recording into a file of this process, read back as text.
class Recording : public ::testing::Test {
protected:
    // The process id keeps test programs running at the same time out of each other's file. The
    // check is an EXPECT because a fatal ASSERT returns from its function, which does not compile
    // in a constructor.
    Recording()
        : m_path((std::filesystem::temp_directory_path() /
                  ("astar-recording-" + std::to_string(::getpid()) + ".txt"))
                     .string()) {
        std::string error;
        EXPECT_TRUE(m_recording.Open(m_path, &error)) << error;
    }
    ~Recording() override { std::filesystem::remove(m_path); }

    static PointerEvent Pointer(PointerPhase phase, int x, int y, PointerButton button = PointerButton::Left,
                                Modifiers mods = kModNone) {
        PointerEvent e;
        e.phase = phase;
        e.x = x;
        e.y = y;
        e.button = button;
        e.mods = mods;
        return e;
    }
    static KeyEvent KeyDown(Key key, Modifiers mods = kModNone) {
        KeyEvent e;
        e.key = key;
        e.mods = mods;
        return e;
    }
    // The lines written after the heading, once the session has quit.
    std::string Lines(long quitFrame) {
        // Quit must come before the read, since it writes the "quit" line that ends each expected
        // text. Call Lines once, as the last step of a test.
        m_recording.Quit(quitFrame);
        std::ifstream in(m_path);
        std::string heading;
        std::getline(in, heading);
        std::ostringstream rest;
        rest << in.rdbuf();
        return rest.str();
    }

    std::string m_path;
    InputRecording m_recording;
};

// The click line holds the position itself, so the move to the same pixel before it leaves no line
// of its own.
TEST_F(Recording, APressAndReleaseInOneFrameAtOnePixelIsAClickWithItsModifiers) {
    m_recording.Observe(Pointer(PointerPhase::Move, 10, 20, PointerButton::None), 3);
    m_recording.Observe(Pointer(PointerPhase::Press, 10, 20, PointerButton::Left, kModShift), 3);
    m_recording.Observe(Pointer(PointerPhase::Release, 10, 20, PointerButton::Left, kModShift), 3);
    m_recording.Observe(Pointer(PointerPhase::Press, 30, 40), 4);
    m_recording.Observe(Pointer(PointerPhase::Release, 30, 40), 4);
    EXPECT_EQ(Lines(9), "3 click 10 20 shift\n4 click 30 40\n9 quit\n");
}

// Of the two drags in frame 2 only the later one, to (15, 11), is written. The release carries its
// own position, so no move to (41, 12) comes before it, and the modifiers stand on the press
// alone.
TEST_F(Recording, ADragIsAPressTheLastMoveOfEachFrameAndARelease) {
    m_recording.Observe(Pointer(PointerPhase::Press, 10, 10, PointerButton::Left, kModCtrl), 2);
    m_recording.Observe(Pointer(PointerPhase::Drag, 12, 10), 2);
    m_recording.Observe(Pointer(PointerPhase::Drag, 15, 11), 2);
    m_recording.Observe(Pointer(PointerPhase::Drag, 40, 11), 3);
    m_recording.Observe(Pointer(PointerPhase::Release, 41, 12), 5);
    EXPECT_EQ(Lines(6), "2 press 10 10 ctrl\n2 move 15 11\n3 move 40 11\n5 release 41 12\n6 quit\n");
}

// Plain moves are held back until a key needs the pointer's place. Both moves happen in frame 1,
// but the last position is written with the key's frame, as "2 move 120 60". The pointer then
// rests, so the second key gets no move line.
TEST_F(Recording, KeysCarryTheirModifiersAndThePointerIsPlacedBeforeThem) {
    m_recording.Observe(Pointer(PointerPhase::Move, 100, 50, PointerButton::None), 1);
    m_recording.Observe(Pointer(PointerPhase::Move, 120, 60, PointerButton::None), 1);
    m_recording.Observe(KeyDown(Key::T), 2);
    KeyEvent up = KeyDown(Key::T);
    // Neither a key's release nor its automatic repeat below may add a line.
    up.down = false;
    m_recording.Observe(up, 2);
    m_recording.Observe(KeyDown(Key::Z, kModCtrl | kModShift), 3);
    KeyEvent repeat = KeyDown(Key::Z, kModCtrl);
    repeat.repeat = true;
    m_recording.Observe(repeat, 3);
    EXPECT_EQ(Lines(4), "2 move 120 60\n2 key T\n3 key shift+ctrl+Z\n4 quit\n");
}

// Right-button drags and the wheel leave nothing behind, while a ScriptEvent handed to Observe is
// written with the frame it carries.
TEST_F(Recording, TheCameraIsNotWritten) {
    m_recording.Observe(Pointer(PointerPhase::Press, 10, 10, PointerButton::Right), 1);
    m_recording.Observe(Pointer(PointerPhase::Drag, 30, 10, PointerButton::Right), 1);
    m_recording.Observe(Pointer(PointerPhase::Release, 30, 10, PointerButton::Right), 2);
    PointerEvent wheel = Pointer(PointerPhase::Wheel, 0, 0, PointerButton::None);
    wheel.wheel = 1.0f;
    m_recording.Observe(wheel, 2);
    ScriptEvent drop;
    drop.frame = 3;
    drop.type = ScriptEventType::Drop;
    drop.file = "a.map";
    m_recording.Observe(drop);
    EXPECT_EQ(Lines(4), "3 drop a.map\n4 quit\n");
}

}  // namespace
}  // namespace astar::front
