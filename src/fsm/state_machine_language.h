#pragma once
// The state machine language.
//
// A machine's States function is written as a sequence of blocks, each a
// list of handlers tried in the order written:
//
//   bool Agent::States(StateMachineEvent event, MSG_Object* msg, int state, int substate)
//   {
//   BeginStateMachine                      // the global block ("STATE_Global")
//       OnMsg(MSG_Reset)
//           ResetStateMachine();
//
//       DeclareState(STATE_Idle)           // a state block
//           OnEnter
//               GetMovement().SetIdleSpeed();
//           OnMsg(MSG_SetGoal, MSG_Arrived) // one or several names
//               ...
//
//           DeclareSubstate(SUBSTATE_Wait) // a substate of the state above
//               DeclareStateInt(count)     // a variable of this block
//               OnUpdateWhen(OnNthUpdate(3))
//                   ...
//   EndStateMachine
//   }
//
// A handler that applies logs its event as handled, runs its body and ends
// the call with "handled". If none applies, the block logs the event as not
// handled and the runtime offers it to the next level (substate, state,
// global). Enter, exit and update handlers register themselves when the
// block is probed. Every global block starts with the two fixed handlers for
// delayed state and substate changes.
//
// Handler forms:
//   OnEnter, OnExit, OnUpdate, OnUpdateWhen(condition)
//   OnMsg(name, ...)          message with one of the names
//   OnCCMsg(name)             carbon copy of a message with that name
//   OnAnyMsg                  every message (write it after the others) but
//                             the two that carry delayed changes
//   OnMsgPair(a, b)           applies once both a and b have arrived, any order
//   OnTimeInState(t)          once, t seconds after the state was entered
//   OnPeriodicTimeInState(t)  every t seconds while the state lasts
// Variables (cells of the enclosing state block, or substate block):
//   DeclareStateInt, DeclareStateFloat, DeclareStateBool, DeclareStateObjectID,
//   DeclareStatePointer, DeclareStateVector2, DeclareStateVector3
// Inside a body:
//   EscapeWithoutConsumingMsg, EscapeWithoutConsumingUpdate end the body
//   without ending the call: the block goes on with its next handler.
//   (They leave the body through `break`, so use them outside loops.)

#include <initializer_list>

#include "core/check.h"
#include "fsm/state_machine.h"
#include "fsm/state_variables.h"

namespace astar::sm {

inline bool NameIs(MSG_Name name, std::initializer_list<MSG_Name> names) {
    for (MSG_Name n : names)
        if (n == name) return true;
    return false;
}

// The two-message handler's bookkeeping: bit 1 for a, bit 16 for b; applies
// (and starts over) when both have been seen.
inline bool PairArrived(StateVariableInt& seen, MSG_Name name, MSG_Name a, MSG_Name b) {
    if (name == a) seen |= 1;
    if (name == b) seen |= 16;
    if (seen != 17) return false;
    seen = 0;
    return true;
}

// The two messages that carry delayed changes to the global block's fixed
// handlers; no catch-all handler takes them.
inline bool CarriesDelayedChange(MSG_Name name) {
    return name == MSG_CHANGE_STATE_DELAYED || name == MSG_CHANGE_SUBSTATE_DELAYED;
}

// The decimal text ("1" .. "6") with which an unhandled event is logged.
inline const char* EventNumberText(StateMachineEvent event) {
    static const char* const texts[] = {"0", "1", "2", "3", "4", "5", "6"};
    int index = static_cast<int>(event);
    return (index >= 0 && index <= 6) ? texts[index] : "0";
}

}  // namespace astar::sm

#define SM_CAT2_(a, b) a##b
#define SM_CAT_(a, b) SM_CAT2_(a, b)

#define SM_BLOCK_PROLOGUE_(stateText, substateText, selector) \
    const char* const sm_stateName_ = stateText;              \
    const char* const sm_substateName_ = substateText;        \
    const int sm_varSelector_ = selector;                     \
    int sm_varId_ = 0;                                        \
    (void)sm_varSelector_;                                    \
    (void)sm_varId_;

// Ends the handler before it (and the block's opening dummy handler).
#define SM_END_HANDLER_ \
    return true;        \
    }                   \
    while (0)           \
        ;               \
    }

#define SM_CLOSE_BLOCK_                                                                              \
    SM_END_HANDLER_                                                                                  \
    LogEvent(msg, sm_stateName_, sm_substateName_, ::astar::sm::EventNumberText(event), false);      \
    return false;                                                                                    \
    }

#define SM_LOG_HANDLED_(text) LogEvent(msg, sm_stateName_, sm_substateName_, text, true);

#define BeginStateMachine                                                                      \
    int sm_enclosingState_ = -1;                                                               \
    (void)sm_enclosingState_;                                                                  \
    if (state < 0) {                                                                           \
        SM_BLOCK_PROLOGUE_("STATE_Global", "", 0)                                              \
        if (event == ::astar::EVENT_Message && msg &&                                          \
            msg->GetMsgName() == ::astar::MSG_CHANGE_STATE_DELAYED) {                          \
            ChangeState(msg->GetIntData());                                                    \
            return true;                                                                       \
        }                                                                                      \
        if (event == ::astar::EVENT_Message && msg &&                                          \
            msg->GetMsgName() == ::astar::MSG_CHANGE_SUBSTATE_DELAYED) {                       \
            ChangeSubstate(msg->GetIntData());                                                 \
            return true;                                                                       \
        }                                                                                      \
        if (false) {                                                                           \
            do {

#define DeclareState(name)                                                     \
    SM_CLOSE_BLOCK_                                                            \
    else if ((sm_enclosingState_ = (name), state == (name) && substate < 0)) { \
        SM_BLOCK_PROLOGUE_(#name, "", 0)                                       \
        if (event == ::astar::EVENT_Enter) SetStateName(#name);                \
        if (false) {                                                           \
            do {

#define DeclareSubstate(name)                                             \
    SM_CLOSE_BLOCK_                                                       \
    else if (state == sm_enclosingState_ && substate == (name)) {         \
        SM_BLOCK_PROLOGUE_("", #name, 1)                                  \
        if (event == ::astar::EVENT_Enter) SetSubstateName(#name);        \
        if (false) {                                                      \
            do {

#define EndStateMachine                      \
    SM_CLOSE_BLOCK_                          \
    else {                                   \
        ASTAR_CHECK(false, "Invalid State"); \
        return false;                        \
    }

#define SM_REGISTERED_HANDLER_(registerCall, eventKind, condition, text) \
    SM_END_HANDLER_                                                      \
    if (event == ::astar::EVENT_Probe) {                                 \
        registerCall(state, substate);                                   \
    } else if (event == (eventKind) && (condition)) {                    \
        do {                                                             \
            SM_LOG_HANDLED_(text)

#define OnEnter SM_REGISTERED_HANDLER_(RegisterOnEnter, ::astar::EVENT_Enter, true, "EVENT_Enter")
#define OnExit SM_REGISTERED_HANDLER_(RegisterOnExit, ::astar::EVENT_Exit, true, "EVENT_Exit")
#define OnUpdate SM_REGISTERED_HANDLER_(RegisterOnUpdate, ::astar::EVENT_Update, true, "EVENT_Update")
#define OnUpdateWhen(condition) \
    SM_REGISTERED_HANDLER_(RegisterOnUpdate, ::astar::EVENT_Update, (condition), "EVENT_Update")

#define OnMsg(...)                                                                                     \
    SM_END_HANDLER_                                                                                    \
    if (event == ::astar::EVENT_Message && msg && ::astar::sm::NameIs(msg->GetMsgName(), {__VA_ARGS__})) { \
        do {                                                                                           \
            SM_LOG_HANDLED_(::astar::MessageName(msg->GetMsgName()))

#define OnCCMsg(name)                                                              \
    SM_END_HANDLER_                                                                \
    if (event == ::astar::EVENT_CCMessage && msg && msg->GetMsgName() == (name)) { \
        do {                                                                       \
            SM_LOG_HANDLED_(::astar::MessageName(msg->GetMsgName()))

#define OnAnyMsg                                                                                  \
    SM_END_HANDLER_                                                                               \
    if (event == ::astar::EVENT_Message && msg && !::astar::sm::CarriesDelayedChange(msg->GetMsgName())) { \
        do {                                                                                      \
            SM_LOG_HANDLED_(msg->GetMsgName())

#define OnMsgPair(a, b)                                                                                      \
    SM_END_HANDLER_                                                                                          \
    ::astar::StateVariableInt SM_CAT_(sm_pair_, __LINE__)(sm_varId_++, this, sm_varSelector_,                \
                                                          event == ::astar::EVENT_Probe,                     \
                                                          "OnMsgPair(" #a ", " #b ")");                      \
    if (event == ::astar::EVENT_Message && msg &&                                                            \
        ::astar::sm::PairArrived(SM_CAT_(sm_pair_, __LINE__), msg->GetMsgName(), (a), (b))) {                \
        do {                                                                                                 \
            SM_LOG_HANDLED_(::astar::MessageName(msg->GetMsgName()))

// Time handlers identify their timer message by an id unique in the machine:
// the source line of the handler.
#define SM_TIME_HANDLER_(delay, repeating)                                                                 \
    SM_END_HANDLER_                                                                                        \
    if (event == ::astar::EVENT_Probe) {                                                                   \
        SendMsgDelayedToState((delay), ::astar::MSG_GENERIC_TIMER, ::astar::MSG_Data(int{__LINE__}));      \
    } else if (event == ::astar::EVENT_Message && msg && msg->GetMsgName() == ::astar::MSG_GENERIC_TIMER && \
               msg->IsIntData() && msg->GetIntData() == __LINE__) {                                        \
        do {                                                                                               \
            if (repeating)                                                                                 \
                SendMsgDelayedToState((delay), ::astar::MSG_GENERIC_TIMER, ::astar::MSG_Data(int{__LINE__})); \
            SM_LOG_HANDLED_("MSG_GENERIC_TIMER")

#define OnTimeInState(delay) SM_TIME_HANDLER_(delay, false)
#define OnPeriodicTimeInState(delay) SM_TIME_HANDLER_(delay, true)

#define SM_DECLARE_VARIABLE_(type, name)                                                     \
    SM_END_HANDLER_                                                                          \
    ::astar::type name(sm_varId_++, this, sm_varSelector_, event == ::astar::EVENT_Probe, #name); \
    if (false) {                                                                             \
        do {

#define DeclareStateInt(name) SM_DECLARE_VARIABLE_(StateVariableInt, name)
#define DeclareStateFloat(name) SM_DECLARE_VARIABLE_(StateVariableFloat, name)
#define DeclareStateBool(name) SM_DECLARE_VARIABLE_(StateVariableBool, name)
#define DeclareStateObjectID(name) SM_DECLARE_VARIABLE_(StateVariableObjectID, name)
#define DeclareStatePointer(name) SM_DECLARE_VARIABLE_(StateVariablePointer, name)
#define DeclareStateVector2(name) SM_DECLARE_VARIABLE_(StateVariableVector2, name)
#define DeclareStateVector3(name) SM_DECLARE_VARIABLE_(StateVariableVector3, name)

#define EscapeWithoutConsumingMsg                                                               \
    {                                                                                           \
        ASTAR_CHECK(event == ::astar::EVENT_Message || event == ::astar::EVENT_CCMessage,       \
                    "EscapeWithoutConsumingMsg - event is not a message");                      \
        break;                                                                                  \
    }
#define EscapeWithoutConsumingUpdate                                                            \
    {                                                                                           \
        ASTAR_CHECK(event == ::astar::EVENT_Update, "EscapeWithoutConsumingUpdate - event is not an update"); \
        break;                                                                                  \
    }
