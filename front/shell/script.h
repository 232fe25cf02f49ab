#pragma once
// Scripted input: timed events, one a line, read from a text file and
// written by a recorder in the same form, so that a recorded session
// replays exactly (with a fixed frame step).
//
//   # a comment runs to the end of the line; blank lines are ignored
//   FRAME click X Y [MODS]         left press and release at window pixel (X, Y)
//   FRAME press X Y [BUTTON] [MODS] a button goes down (left, the default, right
//                                  or middle) and stays down with the modifiers
//   FRAME move X Y                 pointer motion; held buttons and modifiers stay held
//   FRAME release X Y [BUTTON]     the button goes up, and the press's modifiers with it
//   FRAME key [MODS+]NAME          press and release of a key (see keys.h), e.g. ctrl+S
//   FRAME drop FILE                a file dropped on the window
//   FRAME report FILE.json         the state of the map, hero and route, written at once
//   FRAME resize W H               the window's client area becomes W x H
//   FRAME screenshot FILE.png
//   FRAME quit
//
// MODS is shift, ctrl or alt, or several joined by '+' (input_events.h).
// FRAME is the number of the frame (0 = the first) before whose move step
// the event takes effect. Frames never decrease from one line to the next;
// events of the same frame happen in file order. Words are separated by
// spaces or tabs; a file name is one word.

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "shell/input_events.h"
#include "shell/keys.h"

namespace astar::front {

enum class ScriptEventType { Click, Press, Move, Release, Key, Drop, Report, Resize, Screenshot, Quit };

struct ScriptEvent {
    long frame = 0;
    ScriptEventType type = ScriptEventType::Quit;
    int x = 0, y = 0;               // Click, Press, Move, Release: window pixel
    PointerButton button = PointerButton::Left;  // Press, Release
    Modifiers mods = kModNone;      // Click, Press, Key
    Key key = Key::None;            // Key
    int width = 0, height = 0;      // Resize: pixels
    std::string file;               // Screenshot (a PNG), Drop, Report (a .json)
    int line = 0;                   // line in the script it came from (0 when made in code)

    bool operator==(const ScriptEvent& other) const;
};

struct ScriptParseResult {
    std::vector<ScriptEvent> events;
    std::string error;  // "FILE:LINE: what is wrong"; empty on success

    bool ok() const { return error.empty(); }
};

// Largest accepted window side and frame number.
constexpr int kMaxScriptWindowSide = 16384;
constexpr long kMaxScriptFrame = 1000000000L;

// Reads and parses a script file; a missing file is an error naming it.
ScriptParseResult ParseScript(const std::string& path);
// Parses script text; `name` stands for the file in error messages.
ScriptParseResult ParseScriptText(std::string_view text, const std::string& name);

// Every click, press, move and release must land inside the window: the
// window starts at width x height and each resize line changes the size for
// the lines after it. Returns "NAME:LINE: click X Y is outside the W x H
// window" (press, move or release for those) for the first that does not,
// or empty.
std::string CheckScriptClicks(const std::vector<ScriptEvent>& events, int width, int height, const std::string& name);

// One event as a script line, without the line break.
std::string FormatScriptEvent(const ScriptEvent& event);

// Writes events to a file as they happen, one line each, flushed at once so
// that a session that ends abruptly keeps everything up to its end.
class ScriptRecorder {
public:
    ScriptRecorder() = default;
    ~ScriptRecorder();
    ScriptRecorder(const ScriptRecorder&) = delete;
    ScriptRecorder& operator=(const ScriptRecorder&) = delete;

    // Creates (or truncates) the file; false with *error set on failure.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const { return m_file != nullptr; }
    // False (with *error) when the line could not be written.
    bool Record(const ScriptEvent& event, std::string* error = nullptr);
    bool Close(std::string* error = nullptr);

private:
    std::FILE* m_file = nullptr;
    std::string m_path;
    long m_lastFrame = 0;
};

}  // namespace astar::front
