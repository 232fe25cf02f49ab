#pragma once
// Scripted input: each event of a script file is turned, at the start of its
// frame, into the SDL events a person would cause (a click is a motion, a
// left press and a left release at the pixel; a key is a press and a
// release; a resize asks the window system for the new size; quit is the
// window's close). They are pushed on SDL's queue, so they take the path of
// real input. Screenshots are taken once the frame is drawn.
// The recording writes every input that reaches the program in the same
// format, so a run with --fixed-dt can be replayed exactly.

#include <SDL.h>

#include <fstream>
#include <string>
#include <vector>

#include "shell/script.h"

namespace astar::front {

class ScriptPlayer {
public:
    void Load(std::vector<shell::ScriptEvent> events) { m_events = std::move(events); }
    bool Empty() const { return m_events.empty(); }

    // Pushes the input of this frame; returns the screenshots asked for it.
    std::vector<std::string> PushFrame(long frame, SDL_Window* window);

private:
    std::vector<shell::ScriptEvent> m_events;
    size_t m_next = 0;
};

class ScriptRecording {
public:
    explicit ScriptRecording(const std::string& path);
    bool IsOpen() const { return m_out.is_open(); }
    // Every event as the program receives it, in the frame it arrives.
    void Observe(const SDL_Event& event, long frame);
    void Quit(long frame);

private:
    std::ofstream m_out;
    shell::ScriptRecorder m_recorder;
    bool m_leftDown = false;
};

// SDL keycode of a script key name's key, SDLK_UNKNOWN when none.
SDL_Keycode ToSdlKey(shell::Key key);
// The script's key for an SDL keycode; false when the script has no name for it.
bool FromSdlKey(SDL_Keycode code, shell::Key& key);

}  // namespace astar::front
