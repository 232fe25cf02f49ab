// Read access to a machine's state variables for displays: the cells with
// the names and kinds their declarations recorded.

#include "fsm/state_machine.h"

namespace astar {

const StateMachinePersistentData* StateMachine::FindStateVariable(int id, int selector) const {
    const auto& cells = selector == 0 ? m_stateVariables : m_substateVariables;
    if (id < 0 || id >= static_cast<int>(cells.size())) return nullptr;
    return cells[static_cast<size_t>(id)].get();
}

void StateMachine::DescribeStateVariable(int id, int selector, const char* name, StateVariableKind kind) {
    auto& cells = selector == 0 ? m_stateVariables : m_substateVariables;
    if (id < 0 || id >= static_cast<int>(cells.size())) return;
    StateMachinePersistentData& cell = *cells[static_cast<size_t>(id)];
    cell.name = name;
    cell.kind = kind;
}

}  // namespace astar
