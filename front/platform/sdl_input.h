#pragma once
// SDL events turned, once, into the shell's own input events
// (shell/input_events.h), for live and scripted input alike. Keys go through
// the script's key table (shell/keys.h): a key the table has no name for is
// no key event.
//
// Modifiers: a key event carries the ones SDL gives with it; a pointer event
// the ones held as of the last key event (scripted modifiers are key events
// of Shift, Ctrl and Alt, so a replay holds them exactly where the person
// did). Losing the focus lets go of them all.

#include <SDL.h>

#include <optional>

#include "shell/input_events.h"
#include "shell/keys.h"

namespace astar::front {

// The SDL key of a script key, SDLK_UNKNOWN when there is none.
SDL_Keycode ToSdlKey(Key key);
// The script's key for an SDL key; none when the script has no name for it.
std::optional<Key> FromSdlKey(SDL_Keycode code);

// Shift, Ctrl and Alt of an SDL modifier state (either side).
Modifiers FromSdlModifiers(Uint16 mod);
// The left-hand SDL modifier bits of a set.
SDL_Keymod ToSdlModifiers(Modifiers mods);
// The left-hand SDL key of one modifier bit (kModShift -> SDLK_LSHIFT).
SDL_Keycode ModifierKey(Modifiers bit);

struct TranslatedInput {
    std::optional<PointerEvent> pointer;
    std::optional<KeyEvent> key;
    bool focusLost = false;
};

// One SDL event as shell input, with the given modifiers for a pointer
// event; empty for events that are no input (a resize, a drop, typed text).
TranslatedInput TranslateSdlEvent(const SDL_Event& event, Modifiers pointerMods);

class SdlInput {
public:
    TranslatedInput Translate(const SDL_Event& event);
    Modifiers HeldModifiers() const { return m_mods; }

private:
    Modifiers m_mods = kModNone;
};

}  // namespace astar::front
