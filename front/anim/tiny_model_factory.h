#pragma once
// The model factory that gives a game object its CTiny: made, set up with the
// shared troupe, the shell's character list and sound manager, and handed to
// the object; null (and a message) when the set-up fails.

#include <vector>

#include "anim/media_services.h"
#include "anim/sound.h"
#include "anim/tiny.h"
#include "anim/troupe.h"
#include "world/game_object.h"

namespace astar::front::anim {

struct CharacterEnvironment {
    CTroupe* troupe = nullptr;                 // set up before the factory runs
    std::vector<CTiny*>* characters = nullptr;  // the shell's list (g_Characters)
    SoundManager* soundManager = nullptr;      // the shell's sounds (may have no device)
    // Told when a character cannot be set up: a mesh without the three sets gets
    // the mesh-load message and caption; without one, the debugger output.
    MessageBoxFunction messageBox;
};

// The environment is copied; the objects it points to must outlive every model.
ModelFactory MakeTinyModelFactory(CharacterEnvironment environment);

}  // namespace astar::front::anim
