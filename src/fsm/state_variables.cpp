// State variable cells of StateMachine: creation and typed access.
#include <string>

#include "core/check.h"
#include "fsm/state_machine.h"

namespace astar {

void StateMachine::CreateStateVariable(int id, int selector) {
    auto& cells = selector == 0 ? m_stateVariables : m_substateVariables;
    // Ids are created one at a time in order; an id already present is kept.
    if (id >= static_cast<int>(cells.size())) cells.push_back(std::make_unique<StateMachinePersistentData>());
}

StateMachinePersistentData* StateMachine::Cell(int id, int selector, const char* operation) {
    const std::string message = std::string("StateMachine::") + operation + " - id out of range";
    if (selector == 0) {
        if (!ASTAR_CHECK(id >= 0 && id < (int)m_stateVariables.size(), message.c_str())) return nullptr;
        return m_stateVariables[id].get();
    }
    if (!ASTAR_CHECK(id >= 0 && id < (int)m_substateVariables.size(), message.c_str())) return nullptr;
    return m_substateVariables[id].get();
}

#define ASTAR_STATE_VARIABLE_ACCESS(Suffix, Type, member)                        \
    void StateMachine::SetStateVariable##Suffix(Type value, int id, int selector) { \
        if (StateMachinePersistentData* cell = Cell(id, selector, "SetStateVariable" #Suffix)) \
            cell->member = value;                                                \
    }                                                                            \
    Type StateMachine::GetStateVariable##Suffix(int id, int selector) {           \
        StateMachinePersistentData* cell = Cell(id, selector, "GetStateVariable" #Suffix); \
        return cell ? cell->member : decltype(cell->member){};                                   \
    }

ASTAR_STATE_VARIABLE_ACCESS(Int, int, intValue)
ASTAR_STATE_VARIABLE_ACCESS(Float, float, floatValue)
ASTAR_STATE_VARIABLE_ACCESS(ObjectID, objectID, idValue)
ASTAR_STATE_VARIABLE_ACCESS(Pointer, void*, pointerValue)
ASTAR_STATE_VARIABLE_ACCESS(Vector2, Vector2*, vector2Value)
ASTAR_STATE_VARIABLE_ACCESS(Vector3, Vector3*, vector3Value)
#undef ASTAR_STATE_VARIABLE_ACCESS

// A bool is stored as a whole int so that reading it back never sees stray
// bits of an earlier value of another type.
void StateMachine::SetStateVariableBool(bool value, int id, int selector) {
    if (StateMachinePersistentData* cell = Cell(id, selector, "SetStateVariableBool")) cell->intValue = value ? 1 : 0;
}
bool StateMachine::GetStateVariableBool(int id, int selector) {
    StateMachinePersistentData* cell = Cell(id, selector, "GetStateVariableBool");
    return cell ? cell->intValue != 0 : false;
}

}  // namespace astar
