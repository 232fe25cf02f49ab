#pragma once
#include "core/vector.h"

namespace astar {

class GameObject;

// Where an object is, where it faces and how fast it goes.
class Body {
public:
    Body(GameObject* owner, int health, const Vector3& position)
        : m_owner(owner), m_health(health), m_position(position) {}

    GameObject* GetOwner() const { return m_owner; }
    const Vector3& GetPos() const { return m_position; }
    void SetPos(const Vector3& position) { m_position = position; }
    const Vector3& GetDir() const { return m_direction; }
    void SetDir(const Vector3& direction) { m_direction = direction; }
    float GetSpeed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    int GetHealth() const { return m_health; }
    void SetHealth(int health) { m_health = health <= 0 ? 0 : health; }

private:
    GameObject* m_owner;                 // not owned
    int m_health;                        // as given; never negative after SetHealth
    Vector3 m_position;                  // world units, ground plane y = 0
    Vector3 m_direction{1.0f, 0.0f, 0.0f};  // facing, kept normalised by Movement
    float m_speed = 0.0f;                // world units per second
};

}  // namespace astar
