#include "fsm/msg_names.h"

namespace astar {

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

const char* MessageName(int name) {
    if (name < 0 || name > MSG_NUM) return MessageNameText[MSG_NUM];
    return MessageNameText[name];
}

}  // namespace astar
