#pragma once
// Scripted input: each event of a script file is turned, at the start of its
// frame, into the SDL events a person would cause (a click is a motion, a
// left press and a left release at the pixel; a key is a press and a
// release; modifiers are presses of the left Shift, Ctrl and Alt keys held
// around what they modify; a drop is the window system's file drop; a
// resize asks the window system for the new size; quit is the window's
// close). They are pushed on SDL's queue, so they take the path of real
// input. Screenshots are taken once the frame is drawn; a report is an event
// of its own on the queue, so that it sees everything before it.
// The recording (shell/input_recording.h) writes the input that reaches the
// program in the same format, so a run with --fixed-dt replays exactly.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/sdl_input.h"
#include "shell/input_events.h"
#include "shell/keys.h"
#include "shell/script.h"

namespace astar::front {

class ScriptPlayer {
public:
    void Load(std::vector<ScriptEvent> events) { m_events = std::move(events); }

    // Pushes the input of this frame; returns the screenshots asked for it.
    std::vector<std::string> PushFrame(long frame, SDL_Window* window);

    // The SDL event type of a scripted report, and the file a report event
    // names (empty for any other event).
    static Uint32 ReportEventType();
    std::string ReportFile(const SDL_Event& event) const;

private:
    void PushModifiers(SDL_Window* window, Modifiers wanted);
    void PushMotion(SDL_Window* window, int x, int y);

    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
    Modifiers m_heldMods = kModNone;       // the modifier keys the script holds down
    Uint32 m_heldButtons = 0;              // SDL button mask of the pressed buttons
    Modifiers m_pressMods[4] = {};         // by PointerButton: the modifiers its press holds
    int m_x = 0, m_y = 0;                  // the pointer, as last moved
};

}  // namespace astar::front
