#pragma once
// Placeholder until the pathfinding component lands: plans nothing.
#include "world/game_object.h"

namespace astar {

class Movement {
public:
    explicit Movement(GameObject* owner) : m_owner(owner) {}
    void Update(double /*elapsed*/) {}
    void Draw(RenderDevice* /*device*/, const Matrix4& /*viewProjection*/) {}

private:
    GameObject* m_owner;
};

}  // namespace astar
