/*
 * Records the state of game objects and their state machines as rows and text for inspection.
 * SnapshotObjects lists the objects in the database and passes each to SnapshotObject, which walks
 * the machine queues and calls SnapshotMachine; that in turn collects the state's and the
 * substate's variables. One time value is handed down the whole way, so all durations in a
 * snapshot refer to the same moment.
 */
#include "snapshot/machine_snapshot.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "fsm/state_machine_manager.h"
#include "world/body.h"
#include "world/database.h"
#include "world/game_object.h"
#include "world/time.h"

namespace astar::inspect {
namespace {

// Has no default case, so compilers that check enum switches can point out a kind added later. A
// value outside the list gives "?".
const char* KindText(StateVariableKind kind) {
    switch (kind) {
        case STATE_VARIABLE_INT: return "int";
        case STATE_VARIABLE_FLOAT: return "float";
        case STATE_VARIABLE_BOOL: return "bool";
        case STATE_VARIABLE_OBJECTID: return "objectID";
        case STATE_VARIABLE_POINTER: return "pointer";
        case STATE_VARIABLE_VECTOR2: return "vector2";
        case STATE_VARIABLE_VECTOR3: return "vector3";
        case STATE_VARIABLE_UNKNOWN: break;
    }
    return "?";
}

std::string PointerText(const void* pointer) {
    // Null is spelled out because what %p prints for it differs between platforms.
    if (!pointer) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%p", pointer);
    return text;
}

// The value as its declaration's kind reads it. A cell of unknown kind
// shows its int reading. Vector kinds hold a caller-owned pointer that may
// no longer be valid, so only the address is shown.
std::string ValueText(const StateMachinePersistentData& cell) {
    char text[48];
    switch (cell.kind) {
        // %g keeps six significant digits: 0.1 shows as 0.1, but 1234567 as 1.23457e+06.
        case STATE_VARIABLE_FLOAT: std::snprintf(text, sizeof text, "%g", static_cast<double>(cell.floatValue)); break;
        case STATE_VARIABLE_BOOL: return cell.intValue != 0 ? "true" : "false";
        case STATE_VARIABLE_OBJECTID: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(cell.idValue)); break;
        case STATE_VARIABLE_POINTER: return PointerText(cell.pointerValue);
        case STATE_VARIABLE_VECTOR2: return PointerText(cell.vector2Value);
        case STATE_VARIABLE_VECTOR3: return PointerText(cell.vector3Value);
        case STATE_VARIABLE_INT:
        case STATE_VARIABLE_UNKNOWN: std::snprintf(text, sizeof text, "%d", cell.intValue); break;
    }
    return text;
}

// Selector 0 reads the state's variables and 1 the substate's. Rows are appended, so both sets can
// share one vector. An id without a cell is skipped, which leaves a gap in the ids shown.
void AddVariables(const StateMachine& machine, int selector, std::vector<VariableRow>& rows) {
    const int count = static_cast<int>(machine.GetStateVariableCount(selector));
    for (int id = 0; id < count; ++id) {
        const StateMachinePersistentData* cell = machine.FindStateVariable(id, selector);
        if (!cell) continue;
        VariableRow row;
        row.id = id;
        row.substate = selector == 1;
        if (cell->name) {
            row.name = cell->name;
        } else {
            // A cell without a name is shown by its id, so id 2 becomes "#2".
            row.name = '#';
            row.name += std::to_string(id);
        }
        row.kind = KindText(cell->kind);
        row.value = ValueText(*cell);
        rows.push_back(std::move(row));
    }
}

}  // namespace

std::string MachineTypeName(const StateMachine& machine) {
    // StateMachine has virtual methods, so typeid on the reference gives the derived class, not
    // StateMachine.
    const char* mangled = typeid(machine).name();
    int status = 0;
    // The demangler allocates its result with malloc, so it must be released with free rather than
    // delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    // Copies the text before the buffer is freed, and falls back to the mangled name if demangling
    // failed.
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drops the namespaces: "astar::selftest::UnitTest4" becomes "UnitTest4".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

MachineSnapshot SnapshotMachine(const StateMachine& machine, bool current, float now) {
    MachineSnapshot snapshot;
    snapshot.type = MachineTypeName(machine);
    snapshot.current = current;
    snapshot.state = machine.GetState();
    snapshot.substate = machine.GetSubstate();
    snapshot.stateName = machine.GetStateName();
    snapshot.substateName = machine.GetSubstateName();
    snapshot.stateChangeCount = machine.GetStateChangeCount();
    snapshot.substateChangeCount = machine.GetSubstateChangeCount();
    snapshot.updateCount = machine.GetUpdateCount();
    // Needs now from the same clock as the enter times: entered at 10 and read at 12.5 gives 2.5.
    snapshot.timeInState = now - machine.GetStateEnterTime();
    snapshot.timeInSubstate = now - machine.GetSubstateEnterTime();
    snapshot.stateStack.assign(machine.GetStateStack().begin(), machine.GetStateStack().end());
    snapshot.ccReceiver = machine.GetCCReceiver();
    // State variables come first. Ids start at 0 in both sets, so a row is identified by its id
    // together with its substate flag.
    AddVariables(machine, 0, snapshot.variables);
    AddVariables(machine, 1, snapshot.variables);
    return snapshot;
}

ObjectSnapshot SnapshotObject(const GameObject& object, float now) {
    ObjectSnapshot snapshot;
    snapshot.id = object.GetID();
    snapshot.name = object.GetName();
    snapshot.type = object.GetType();
    snapshot.markedForDeletion = object.IsMarkedForDeletion();
    snapshot.hasBody = object.HasBody();
    if (snapshot.hasBody) {
        snapshot.position = object.GetBody()->GetPos();
        snapshot.speed = object.GetBody()->GetSpeed();
    }
    // An object without a manager is returned with no machines added to its queues; likewise one
    // without a body keeps the default position and speed.
    if (!object.HasStateMachineManager()) return snapshot;
    const StateMachineManager& manager = *object.GetStateMachineManager();
    for (int q = 0; q < STATE_MACHINE_NUM_QUEUES; ++q) {
        const auto& machines = manager.GetQueueMachines(static_cast<StateMachineQueue>(q));
        size_t position = 0;
        for (const StateMachine* machine : machines) {
            // Counts from 1, so it equals the size at the last machine, which is the one marked
            // current: in a queue of three, the third.
            ++position;
            snapshot.queues[static_cast<size_t>(q)].machines.push_back(
                SnapshotMachine(*machine, position == machines.size(), now));
        }
    }
    return snapshot;
}

std::vector<ObjectSnapshot> SnapshotObjects() {
    std::vector<ObjectSnapshot> objects;
    if (!Database::HasSingleton()) return objects;
    // Read once, before the loop. Without a clock it is 0, and the durations are then not
    // meaningful.
    const float now = Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f;
    std::vector<GameObject*> list;
    Database::GetSingleton().ComposeList(list, 0);
    for (const GameObject* object : list) objects.push_back(SnapshotObject(*object, now));
    return objects;
}

}  // namespace astar::inspect
