#pragma once
// Commands on the running world that several front ends share: the shell's
// "(N)ext Map" button, the lab and the tests all switch maps and find the
// hero the same way.

namespace astar {

class GameObject;

// Builds the next map of the cycle, then sends MSG_MapChange (no payload) to
// every object at once, so that each can rebuild what depends on the map.
void GoToNextMap();

// The hero "Hero1", or null when it does not exist (no Database, or before
// World::Initialize).
GameObject* FindHero();

}  // namespace astar
