/*
 * Builds a game object's components on request and passes each frame step to those that exist.
 * Update runs the state machines, Animate moves the object, and AdvanceTimeAndDraw advances and
 * draws the model before the movement draws its own part. The accessors report a missing
 * component, so the frame steps test the pointers directly and skip what is absent.
 */
#include "world/game_object.h"

#include <cstring>

#include "core/check.h"
#include "fsm/state_machine_manager.h"
#include "path/movement.h"

namespace astar {

GameObject::GameObject(objectID id, unsigned int type, const char* name) : m_id(id), m_type(type) {
    const char* source = name ? name : "";
    // A name of 63 characters still fits beside the terminator; one of 64 is reported and replaced
    // whole, not cut short.
    if (std::strlen(source) >= static_cast<size_t>(kNameCapacity)) {
        ASTAR_CHECK(false, "GameObject::GameObject - name is too long");
        source = "invalid_name";
    }
    std::strncpy(m_name, source, kNameCapacity - 1);
    // With a name of 63 characters strncpy fills its range and writes no terminator, so this line
    // supplies it.
    m_name[kNameCapacity - 1] = '\0';
}

GameObject::~GameObject() {
    // The manager goes first: its machines may still refer to the other components.
    m_stateMachineManager.reset();
    m_body.reset();
    m_movement.reset();
    m_tiny.reset();
}

Body* GameObject::GetBody() const {
    ASTAR_CHECK(m_body != nullptr, "GameObject::GetBody - m_body not set");
    return m_body.get();
}
Movement* GameObject::GetMovement() const {
    ASTAR_CHECK(m_movement != nullptr, "GameObject::GetMovement - m_movement not set");
    return m_movement.get();
}
CharacterModel* GameObject::GetModel() const {
    ASTAR_CHECK(m_tiny != nullptr, "GameObject::GetModel - m_tiny not set");
    return m_tiny.get();
}
StateMachineManager* GameObject::GetStateMachineManager() const {
    ASTAR_CHECK(m_stateMachineManager != nullptr,
                "GameObject::GetStateMachineManager - m_stateMachineManager not set");
    return m_stateMachineManager.get();
}

void GameObject::CreateBody(int health, const Vector3& position) {
    m_body = std::make_unique<Body>(this, health, position);
}

void GameObject::CreateMovement() { m_movement = std::make_unique<Movement>(this); }

void GameObject::CreateModel(const ModelFactory& factory, double currentTime) {
    // The old model goes before the factory runs, so an empty factory or a failed set-up leaves
    // the object without a model, not with the old one.
    m_tiny.reset();
    if (!factory) return;
    m_tiny = factory(*this, currentTime);
    if (m_tiny) m_tiny->SetSounds(true);
}

void GameObject::CreateStateMachineManager() {
    m_stateMachineManager = std::make_unique<StateMachineManager>(this);
}

void GameObject::Update() {
    if (m_stateMachineManager) m_stateMachineManager->Update();
}

void GameObject::Animate(double elapsed) {
    if (m_movement) m_movement->Update(elapsed);
}

void GameObject::AdvanceTimeAndDraw(RenderDevice* device, const Matrix4& viewProjection, double elapsed,
                                    const Vector3& eyePosition) {
    if (m_tiny) {
        m_tiny->AdvanceTime(elapsed, &eyePosition);
        m_tiny->Draw();
    }
    if (m_movement) m_movement->Draw(device, viewProjection);
}

void GameObject::RestoreDeviceObjects(RenderDevice* device) {
    if (m_tiny) m_tiny->RestoreAnimationState(device);
}

}  // namespace astar
