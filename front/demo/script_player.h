#pragma once
// Scripted input: each event of a script file is turned, at the start of its
// frame, into the SDL events a person would cause (a click is a motion, a
// left press and a left release at the pixel; a key is a press and a
// release; a resize asks the window system for the new size; quit is the
// window's close). They are pushed on SDL's queue, so they take the path of
// real input. Screenshots are taken once the frame is drawn.
// The recording writes the input that reaches the program in the same
// format, so a run with --fixed-dt can be replayed exactly.

#include <SDL.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/keys.h"
#include "shell/script.h"

namespace astar::front {

class ScriptPlayer {
public:
    void Load(std::vector<ScriptEvent> events) { m_events = std::move(events); }

    // Pushes the input of this frame; returns the screenshots asked for it.
    std::vector<std::string> PushFrame(long frame, SDL_Window* window);

private:
    std::vector<ScriptEvent> m_events;
    size_t m_next = 0;
};

class ScriptRecording {
public:
    // False with *error when the file cannot be written.
    bool Open(const std::string& path, std::string* error) { return m_recorder.Open(path, error); }
    // Every event as the program receives it, in the frame it arrives.
    void Observe(const SDL_Event& event, long frame);
    void Quit(long frame);

private:
    ScriptRecorder m_recorder;
};

// The SDL key of a script key, SDLK_UNKNOWN when there is none.
SDL_Keycode ToSdlKey(Key key);
// The script's key for an SDL key; none when the script has no name for it.
std::optional<Key> FromSdlKey(SDL_Keycode code);

}  // namespace astar::front
