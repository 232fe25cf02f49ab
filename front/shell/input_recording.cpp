/*
 * Turns the live stream of pointer and key events into script events. A left press and the latest
 * drag move are held back, because only later input shows whether the press is a click and whether
 * the move is the last of its frame. Whatever else gets written flushes them first, so the script
 * keeps the order of the input.
 */
#include "shell/input_recording.h"

namespace astar::front {

// Also notes where the script has left the pointer, which the key handler compares with the real
// place. Key and quit events carry no position and leave it alone.
void InputRecording::Write(const ScriptEvent& event) {
    m_recorder.Record(event);
    if (event.type == ScriptEventType::Click || event.type == ScriptEventType::Press ||
        event.type == ScriptEventType::Move || event.type == ScriptEventType::Release) {
        m_x = event.x;
        m_y = event.y;
    }
}

void InputRecording::Flush() {
    if (m_press) Write(*m_press);
    m_press.reset();
    if (m_move) Write(*m_move);
    m_move.reset();
}

// Moves of one frame replace each other; a move of a later frame first writes the held one. Of
// moves in frames 7, 7 and 8, the first is dropped, the second is written when the third arrives,
// and the third is held.
void InputRecording::MoveTo(int x, int y, long frame) {
    if (m_move && m_move->frame != frame) Flush();
    ScriptEvent move;
    move.frame = frame;
    move.type = ScriptEventType::Move;
    move.x = x;
    move.y = y;
    m_move = move;
}

void InputRecording::Observe(const PointerEvent& event, long frame) {
    if (!m_recorder.IsOpen()) return;
    if (event.phase != PointerPhase::Wheel) {
        m_pointerX = event.x;
        m_pointerY = event.y;
    }
    const bool left = event.button == PointerButton::Left;
    switch (event.phase) {
        case PointerPhase::Press:
            if (event.button == PointerButton::Right) m_rightDown = true;
            // The return comes after m_rightDown is updated, since the key handler needs that flag
            // even though right presses are not recorded.
            if (!left) return;  // the right button turns the camera; the middle one does nothing
            Flush();
            m_leftDown = true;
            m_press = ScriptEvent();
            m_press->frame = frame;
            m_press->type = ScriptEventType::Press;
            m_press->x = event.x;
            m_press->y = event.y;
            m_press->mods = event.mods;
            return;
        case PointerPhase::Release:
            if (event.button == PointerButton::Right) m_rightDown = false;
            // A left release whose press was not recorded is dropped, so the script gets no
            // release without a press.
            if (!left || !m_leftDown) return;
            m_leftDown = false;
            // Any motion in between has already written and cleared m_press, so a drag that comes
            // back to its starting pixel within the frame is still a drag.
            if (m_press && !m_move && m_press->frame == frame && m_press->x == event.x && m_press->y == event.y) {
                ScriptEvent click = *m_press;
                click.type = ScriptEventType::Click;
                m_press.reset();
                Write(click);
                return;
            }
            Flush();
            {
                ScriptEvent release;
                release.frame = frame;
                release.type = ScriptEventType::Release;
                release.x = event.x;
                release.y = event.y;
                Write(release);
            }
            return;
        case PointerPhase::Drag:
        case PointerPhase::Move:
            if (m_leftDown) {
                // The first motion with the left button down settles that the press is not a
                // click, so it is written before the move is held.
                if (m_press) {
                    Write(*m_press);
                    m_press.reset();
                }
                MoveTo(event.x, event.y, frame);
            }
            return;  // other motion is written when it matters (before a press or key)
        case PointerPhase::Wheel:
            return;
    }
}

void InputRecording::Observe(const KeyEvent& event, long frame) {
    if (!m_recorder.IsOpen() || !event.down || event.repeat) return;
    Flush();
    // In a left drag the Flush above has already written the last move, and a right drag belongs
    // to the camera, so neither gets a move here. The pointer starts at -1, so a key pressed
    // before any pointer event adds none either.
    if (!m_leftDown && !m_rightDown && m_pointerX >= 0 && (m_pointerX != m_x || m_pointerY != m_y)) {
        // The pointer's place matters to keys such as T.
        ScriptEvent move;
        move.frame = frame;
        move.type = ScriptEventType::Move;
        move.x = m_pointerX;
        move.y = m_pointerY;
        Write(move);
    }
    ScriptEvent out;
    out.frame = frame;
    out.type = ScriptEventType::Key;
    out.key = event.key;
    out.mods = event.mods;
    Write(out);
}

void InputRecording::Observe(const ScriptEvent& event) {
    if (!m_recorder.IsOpen()) return;
    Flush();
    Write(event);
}

void InputRecording::Quit(long frame) {
    if (!m_recorder.IsOpen()) return;
    // A press or move still held would otherwise be missing from the end of the script.
    Flush();
    ScriptEvent out;
    out.frame = frame;
    out.type = ScriptEventType::Quit;
    Write(out);
    m_recorder.Close();
}

}  // namespace astar::front
