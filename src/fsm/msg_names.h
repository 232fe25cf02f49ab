#pragma once
// The framework's message names and their texts for the debug log, and the
// names a program adds after them.
//
// A program numbers its own names from MSG_PROGRAM_FIRST on and gives the
// debug log their texts once, at start-up:
//
//   constexpr astar::MSG_Name MSG_Noise = astar::ProgramMessageName(0);
//   constexpr astar::MSG_Name MSG_AllClear = astar::ProgramMessageName(1);
//   const char* const texts[] = {"MSG_Noise", "MSG_AllClear"};
//   astar::RegisterMessageNames(MSG_Noise, texts, 2);
//
// The framework's own names and their texts never change.

#include <cstddef>

namespace astar {

// A fixed underlying type, so that a program's names (values beyond MSG_NUM)
// are values of the type.
enum MSG_Name : int {
    MSG_NULL,
    MSG_GENERIC_TIMER,
    MSG_CHANGE_STATE_DELAYED,
    MSG_CHANGE_SUBSTATE_DELAYED,
    MSG_SetGoal,
    MSG_SetHeuristicWeight,
    MSG_SetHeuristicCalc,
    MSG_SetSmoothing,
    MSG_SetRubberbanding,
    MSG_SetAgentSpeed,
    MSG_SetSingleStep,
    MSG_CalcFloydWarshall,
    MSG_MapChange,
    MSG_CheckTouch,
    MSG_Tagged,
    MSG_SetTargetPosition,
    MSG_Arrived,
    MSG_Reset,
    MSG_UnitTestMessage,
    MSG_UnitTestMessage2,
    MSG_UnitTestMessage3,
    MSG_UnitTestMessage4,
    MSG_UnitTestMessage5,
    MSG_UnitTestMessage6,
    MSG_UnitTestMessage7,
    MSG_UnitTestMessage8,
    MSG_UnitTestMessage9,
    MSG_UnitTestBroken,
    MSG_UnitTestPing,
    MSG_UnitTestAck,
    MSG_UnitTestDone,
    MSG_UnitTestTimer,
    MSG_NUM
};

// MessageNameText[name] is the name's identifier; entry MSG_NUM reads "Invalid".
extern const char* const MessageNameText[MSG_NUM + 1];

// The first and the end of the range of a program's own names. MSG_NUM
// itself stays "Invalid".
constexpr int MSG_PROGRAM_FIRST = MSG_NUM + 1;
constexpr int MSG_PROGRAM_END = MSG_PROGRAM_FIRST + 4096;

// The program's name number `index` (0, 1, ...), counted from MSG_PROGRAM_FIRST.
constexpr MSG_Name ProgramMessageName(int index) { return static_cast<MSG_Name>(MSG_PROGRAM_FIRST + index); }

// Gives the names first, first + 1, ... first + count - 1 the texts
// texts[0 .. count - 1] (copied; at most 63 characters reach a log entry).
// Every name must lie in [MSG_PROGRAM_FIRST, MSG_PROGRAM_END) and every text
// must be non-empty. Registering a name again with the same text is harmless;
// with another text it is refused. Anything refused is reported as a failed
// check ("RegisterMessageNames - ...") and the call registers nothing; the
// result tells whether it registered. Safe to call from any thread, though a
// program normally calls it once before its first frame.
bool RegisterMessageNames(MSG_Name first, const char* const* texts, std::size_t count);

// The text of a name: the framework's own from MessageNameText, a program's
// registered text, and "Invalid" for anything else.
const char* MessageName(int name);

}  // namespace astar
