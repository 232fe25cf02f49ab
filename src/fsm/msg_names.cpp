/*
 * Turns message numbers into text for the debug log. The framework's names come straight from a
 * constant table; a program's names are looked up in a map guarded by a mutex, which
 * RegisterMessageNames fills. MessageName picks between the two by range and falls back to the
 * table's last entry.
 */
#include "fsm/msg_names.h"

#include <map>
#include <mutex>
#include <string>

#include "core/check.h"

namespace astar {

// Indexed by the value of MSG_Name, so the order here must follow the enum exactly; a name added
// in only one of the two places shifts or empties the entries after it.
const char* const MessageNameText[MSG_NUM + 1] = {
    "MSG_NULL",
    "MSG_GENERIC_TIMER",
    "MSG_CHANGE_STATE_DELAYED",
    "MSG_CHANGE_SUBSTATE_DELAYED",
    "MSG_SetGoal",
    "MSG_SetHeuristicWeight",
    "MSG_SetHeuristicCalc",
    "MSG_SetSmoothing",
    "MSG_SetRubberbanding",
    "MSG_SetAgentSpeed",
    "MSG_SetSingleStep",
    "MSG_CalcFloydWarshall",
    "MSG_MapChange",
    "MSG_CheckTouch",
    "MSG_Tagged",
    "MSG_SetTargetPosition",
    "MSG_Arrived",
    "MSG_Reset",
    "MSG_UnitTestMessage",
    "MSG_UnitTestMessage2",
    "MSG_UnitTestMessage3",
    "MSG_UnitTestMessage4",
    "MSG_UnitTestMessage5",
    "MSG_UnitTestMessage6",
    "MSG_UnitTestMessage7",
    "MSG_UnitTestMessage8",
    "MSG_UnitTestMessage9",
    "MSG_UnitTestBroken",
    "MSG_UnitTestPing",
    "MSG_UnitTestAck",
    "MSG_UnitTestDone",
    "MSG_UnitTestTimer",
    "Invalid",
};

namespace {

// The program's names. Entries are never replaced or erased, so a text
// handed out by MessageName stays valid for the rest of the process.
struct ProgramNames {
    std::mutex mutex;
    std::map<int, std::string> texts;
};

ProgramNames& Program() {
    // Constructed on the first call, so registration also works from the initializer of a global
    // object in another source file.
    static ProgramNames names;
    return names;
}

}  // namespace

bool RegisterMessageNames(MSG_Name first, const char* const* texts, std::size_t count) {
    const long begin = static_cast<long>(first);
    // The range of begin is tested first because the subtraction would otherwise go negative and
    // turn into a huge std::size_t. With begin = MSG_PROGRAM_END - 1 the room left is 1, so a
    // count of 2 is refused.
    if (!ASTAR_CHECK(begin >= MSG_PROGRAM_FIRST && begin <= MSG_PROGRAM_END &&
                         count <= static_cast<std::size_t>(MSG_PROGRAM_END - begin),
                     "RegisterMessageNames - names outside the program's range"))
        return false;
    if (!ASTAR_CHECK(count == 0 || texts != nullptr, "RegisterMessageNames - no texts")) return false;

    ProgramNames& program = Program();
    std::lock_guard<std::mutex> lock(program.mutex);
    // Check the whole block first, so that a refused call registers nothing.
    for (std::size_t i = 0; i < count; ++i) {
        if (!ASTAR_CHECK(texts[i] != nullptr && texts[i][0] != '\0', "RegisterMessageNames - empty text"))
            return false;
        const auto known = program.texts.find(static_cast<int>(begin) + static_cast<int>(i));
        if (!ASTAR_CHECK(known == program.texts.end() || known->second == texts[i],
                         "RegisterMessageNames - name already registered with another text"))
            return false;
    }
    // For a name already known emplace leaves the old string alone, so pointers given out earlier
    // still hold.
    for (std::size_t i = 0; i < count; ++i) program.texts.emplace(static_cast<int>(begin) + static_cast<int>(i), texts[i]);
    return true;
}

const char* MessageName(int name) {
    if (name >= 0 && name <= MSG_NUM) return MessageNameText[name];
    if (name >= MSG_PROGRAM_FIRST && name < MSG_PROGRAM_END) {
        ProgramNames& program = Program();
        std::lock_guard<std::mutex> lock(program.mutex);
        const auto known = program.texts.find(name);
        if (known != program.texts.end()) return known->second.c_str();
    }
    return MessageNameText[MSG_NUM];
}

}  // namespace astar
