#pragma once
// The recording of a session's input (--record): the shell's input events
// as script lines (script.h), so that a run with --fixed-dt replays exactly.

#include <optional>
#include <string>

#include "shell/input_events.h"
#include "shell/script.h"

namespace astar::front {

// Writes the input that reaches the program as script lines. A left press
// and its release at the same pixel within one frame, with nothing between,
// are one click; otherwise they are a press, the moves of the drag (the
// last of each frame) and a release. The pointer's place is written before
// a key when it moved (T acts on the cell under it). The camera's input (a
// right drag, the wheel, keys held over frames) is not written.
class InputRecording {
public:
    // False with *error when the file cannot be written.
    bool Open(const std::string& path, std::string* error) { return m_recorder.Open(path, error); }
    void Observe(const PointerEvent& event, long frame);
    void Observe(const KeyEvent& event, long frame);
    // A resize or a file drop, as its script line.
    void Observe(const ScriptEvent& event);
    void Quit(long frame);

private:
    void Write(const ScriptEvent& event);
    // Writes the held press and the last move of a drag, as they stand.
    void Flush();
    void MoveTo(int x, int y, long frame);

    ScriptRecorder m_recorder;
    std::optional<ScriptEvent> m_press;  // a left press that may yet be a click
    std::optional<ScriptEvent> m_move;   // the last move of this frame, not written yet
    int m_x = -1, m_y = -1;              // the pointer where the recording last put it
    int m_pointerX = -1, m_pointerY = -1;  // the pointer where it is
    bool m_leftDown = false;
    bool m_rightDown = false;
};

}  // namespace astar::front
