#pragma once
// A game object: id, type bits, name and up to four owned components. It has
// no behaviour of its own; its per-frame operations forward to the components.

#include <functional>
#include <memory>

#include "core/vector.h"
#include "world/body.h"
#include "world/character_model.h"
#include "world/object_id.h"
#include "world/render_context.h"

namespace astar {

class Movement;
class StateMachineManager;
class GameObject;

// Makes and sets up the character model for an object; returns null when the
// set-up fails (the object then goes on without a model).
using ModelFactory = std::function<std::unique_ptr<CharacterModel>(GameObject& owner, double currentTime)>;

class GameObject {
public:
    static constexpr int kNameCapacity = 64;  // including the terminator

    GameObject(objectID id, unsigned int type, const char* name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    objectID GetID() const { return m_id; }
    unsigned int GetType() const { return m_type; }
    const char* GetName() const { return m_name; }
    bool IsMarkedForDeletion() const { return m_markedForDeletion; }
    void MarkForDeletion() { m_markedForDeletion = true; }

    // Accessors report a missing component and return null.
    Body* GetBody() const;
    Movement* GetMovement() const;
    CharacterModel* GetModel() const;
    StateMachineManager* GetStateMachineManager() const;
    // Quiet presence tests for components that are optional here.
    bool HasBody() const { return m_body != nullptr; }
    bool HasModel() const { return m_tiny != nullptr; }
    bool HasMovement() const { return m_movement != nullptr; }
    bool HasStateMachineManager() const { return m_stateMachineManager != nullptr; }

    void CreateBody(int health, const Vector3& position);
    void CreateMovement();
    void CreateModel(const ModelFactory& factory, double currentTime);
    void CreateStateMachineManager();

    void Update();
    void Animate(double elapsed);
    void AdvanceTimeAndDraw(RenderDevice* device, const Matrix4& viewProjection, double elapsed,
                            const Vector3& eyePosition);
    void RestoreDeviceObjects(RenderDevice* device);

private:
    objectID m_id;
    unsigned int m_type;
    bool m_markedForDeletion = false;
    char m_name[kNameCapacity];
    std::unique_ptr<Movement> m_movement;
    std::unique_ptr<Body> m_body;
    std::unique_ptr<CharacterModel> m_tiny;
    std::unique_ptr<StateMachineManager> m_stateMachineManager;
};

}  // namespace astar
