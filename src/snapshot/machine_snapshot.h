#pragma once
// Plain copies of what the state machines of every game object are doing:
// for each object its four queues, for each machine in a queue its state
// and substate (numbers and names), change counts, time in state and the
// state variables of its current blocks with their names and values.
//
// Taken on request only (the inspector asks once per frame while it is
// open); the simulation does no work for it otherwise.
//
//   std::vector<ObjectSnapshot> objects = SnapshotObjects();
//   for (const ObjectSnapshot& object : objects)
//       for (const QueueSnapshot& queue : object.queues) ...

#include <array>
#include <string>
#include <vector>

#include "core/vector.h"
#include "fsm/msg.h"
#include "world/object_id.h"

namespace astar {
class GameObject;
class StateMachine;
}  // namespace astar

namespace astar::inspect {

struct VariableRow {
    int id = 0;             // the cell's id within its block
    bool substate = false;  // a variable of the substate block (else of the state block)
    std::string name;       // the declared identifier; "#<id>" when the cell has none
    std::string kind;       // "int", "float", "bool", "objectID", "pointer", "vector2", "vector3", "?"
    std::string value;      // the value as text (vector kinds hold a pointer: its address)
};

struct MachineSnapshot {
    std::string type;             // the machine's class name without namespaces, e.g. "Agent"
    bool current = false;         // the top of its queue: the one that runs
    int state = 0;
    int substate = -1;            // -1: none
    std::string stateName;        // recorded by the state block on entry; empty until then
    std::string substateName;
    int stateChangeCount = 0;     // changes of state
    int substateChangeCount = 0;  // changes of state or substate
    int updateCount = 0;          // updates since the last change
    float timeInState = 0.0f;     // game seconds since the current state was entered
    float timeInSubstate = 0.0f;  // game seconds since the last change of any kind
    std::vector<int> stateStack;  // previous states, most recent last
    objectID ccReceiver = INVALID_OBJECT_ID;
    std::vector<VariableRow> variables;  // state variables first, then substate variables
};

struct QueueSnapshot {
    std::vector<MachineSnapshot> machines;  // bottom first; the last is current
};

struct ObjectSnapshot {
    objectID id = INVALID_OBJECT_ID;
    std::string name;
    unsigned int type = 0;
    bool markedForDeletion = false;
    bool hasBody = false;
    Vector3 position{0.0f};  // the Body's, when it has one
    float speed = 0.0f;      // the Body's, world units per second
    std::array<QueueSnapshot, STATE_MACHINE_NUM_QUEUES> queues;
};

// Every stored game object in registration order; empty without a Database.
std::vector<ObjectSnapshot> SnapshotObjects();

// One object and one machine; `now` is the game time the times are measured to.
ObjectSnapshot SnapshotObject(const GameObject& object, float now);
MachineSnapshot SnapshotMachine(const StateMachine& machine, bool current, float now);

// The class name of a machine without namespaces ("Agent", "UnitTest2a").
std::string MachineTypeName(const StateMachine& machine);

}  // namespace astar::inspect
