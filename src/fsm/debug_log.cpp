/*
 * Turns state machine events into fixed-size records, prints the interesting ones and keeps the
 * latest in a bounded list. Events and state changes both start in MakeEntry, get their remaining
 * fields from the caller's arguments, and end in Append, which takes over the record, so any
 * printing comes first. PrintObjectLog later replays one object's stored records through the same
 * formatter, including those that were not printed when they arrived.
 */
#include "fsm/debug_log.h"

#include <cstdio>
#include <cstring>

#include "core/check.h"
#include "core/debug_output.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {
namespace {

// A null source gives an empty text. strncpy adds no terminator when the source fills the space,
// so the last byte is set by hand: of a 70-character name the first 63 remain. The array reference
// keeps sizeof at 64; a plain pointer parameter would give the pointer's size.
void CopyText(char (&target)[64], const char* source) {
    std::strncpy(target, source ? source : "", sizeof(target) - 1);
    target[sizeof(target) - 1] = '\0';
}

// Without a Time singleton the stamp is 0, so logging does not depend on one existing.
float CurrentTime() { return Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f; }

// Fills what both kinds of record share. The event name, message fields and queue keep their
// defaults until the caller sets them. All texts are copied, so callers may pass local buffers.
std::unique_ptr<LogEntry> MakeEntry(objectID id, const char* objectName, bool handled, const char* stateName,
                                    const char* substateName) {
    auto entry = std::make_unique<LogEntry>();
    entry->id = id;
    CopyText(entry->objectName, objectName);
    entry->handled = handled;
    entry->time = CurrentTime();
    CopyText(entry->stateName, stateName);
    CopyText(entry->substateName, substateName);
    return entry;
}

}  // namespace

std::string FormatLogEntry(const LogEntry& entry) {
    // The substate appears only when the state name is empty. A state change always has a state
    // number, so its line shows that and not the substate.
    const char* label = entry.stateName[0] != '\0' ? entry.stateName : entry.substateName;
    char head[256];
    // Three names of at most 63 characters take 189 bytes, leaving 66 for time, id and punctuation
    // before the terminator.
    std::snprintf(head, sizeof(head), "%.3f-[%s,%d] %s:%s ", static_cast<double>(entry.time), entry.objectName,
                  static_cast<int>(entry.id), label, entry.eventName);
    char message[96] = "";
    if (entry.hasMessage)
        std::snprintf(message, sizeof(message), "from:%d to:%d data:%d ", static_cast<int>(entry.sender),
                      static_cast<int>(entry.receiver), entry.data);
    char line[384];
    std::snprintf(line, sizeof(line), "%s%s%s", head, message, entry.handled ? "\n" : "(not handled)\n");
    return line;
}

// The meaning of eventText depends on handled: for a handled event it is the name to record, for
// an unhandled one its first character is a code from '1' to '6'.
void DebugLog::LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                                    const char* substateName, const char* eventText, bool handled, int queue) {
    // Delayed change requests leave no trace: no record, no observer call, no step of the append
    // count.
    if (msg && (msg->GetMsgName() == MSG_CHANGE_STATE_DELAYED || msg->GetMsgName() == MSG_CHANGE_SUBSTATE_DELAYED))
        return;
    // The code below reads eventText[0], which needs at least an empty string.
    if (!eventText) eventText = "";

    auto entry = MakeEntry(id, objectName, handled, stateName, substateName);
    if (handled) {
        CopyText(entry->eventName, eventText);
    } else {
        const char* decoded = nullptr;
        switch (eventText[0]) {
            case '1': decoded = "EVENT_Update"; break;
            case '2': decoded = msg ? MessageName(msg->GetMsgName()) : nullptr; break;
            case '3': decoded = "EVENT_CCMessage"; break;
            case '4': decoded = "EVENT_Enter"; break;
            case '5': decoded = "EVENT_Exit"; break;
            case '6': decoded = "EVENT_Probe"; break;
            default: break;
        }
        // Reached for an unknown code and for '2' without a message. The event is reported but
        // still recorded, under a substitute name.
        if (!decoded) {
            ASTAR_CHECK(false, "DebugLog::LogStateMachineEvent - eventmsgname not handled");
            decoded = "INVALID_EVENT";
        }
        CopyText(entry->eventName, decoded);
    }

    if (msg) {
        entry->hasMessage = true;
        entry->receiver = msg->GetReceiver();
        entry->sender = msg->GetSender();
        // GetInt checks the payload type, so it is asked only for an int; a recorded 0 can
        // therefore also mean another type.
        entry->data = msg->GetMsgData().IsInt() ? msg->GetMsgData().GetInt() : 0;
        entry->timer = msg->IsTimer();
    }
    entry->queue = queue;

    // Updates happen every frame for every machine: stored, never printed.
    const bool interesting = handled || eventText[0] == '2';
    // Of the unhandled events only messages (code '2') get here; the name test then holds back
    // handled updates.
    if (interesting && std::strcmp(entry->eventName, "EVENT_Update") != 0) PrintLogEntry(*entry);
    Append(std::move(entry));
}

void DebugLog::LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                                    const char* substateName, MSG_Name eventName, bool handled, int queue) {
    LogStateMachineEvent(id, objectName, msg, stateName, substateName, MessageName(eventName), handled, queue);
}

// Stores the numbers as text in the name fields and marks the record handled, so that its line
// lacks the "(not handled)" ending. State 3 of object 7 named Npc at time 12.5 prints as
// "12.500-[Npc,7] 3:STATE_CHANGE ".
void DebugLog::LogStateMachineStateChange(objectID id, const char* objectName, int state, int substate, int queue) {
    char stateText[16];
    char substateText[16];
    std::snprintf(stateText, sizeof(stateText), "%d", state);
    std::snprintf(substateText, sizeof(substateText), "%d", substate);
    auto entry = MakeEntry(id, objectName, true, stateText, substateText);
    CopyText(entry->eventName, "STATE_CHANGE");
    entry->queue = queue;
    PrintLogEntry(*entry);
    Append(std::move(entry));
}

void DebugLog::PrintLogEntry(const LogEntry& entry) const { DebugOutput(FormatLogEntry(entry)); }

void DebugLog::PrintObjectLog(objectID id) const {
    // The object may be gone while its records remain: fall back to the name
    // the records carry instead of reading through a missing object.
    const char* name = nullptr;
    if (Database::HasSingleton())
        if (const GameObject* object = Database::GetSingleton().Find(id)) name = object->GetName();
    if (!name) {
        name = "(no such object)";
        for (const auto& entry : m_log)
            if (entry->id == id) {
                // Points into the oldest matching record, which stays in place because this method
                // removes none.
                name = entry->objectName;
                break;
            }
    }
    std::printf("DebugLog: %s, id=%d\n", name, static_cast<int>(id));
    std::fflush(stdout);
    for (const auto& entry : m_log)
        if (entry->id == id) PrintLogEntry(*entry);
}

LogObserver DebugLog::SetObserver(LogObserver observer) {
    LogObserver previous = std::move(m_observer);
    m_observer = std::move(observer);
    return previous;
}

// The observer runs before the record is in the list and before the count moves. One pop is
// enough, as each call adds one record: 201 goes back to 200.
void DebugLog::Append(std::unique_ptr<LogEntry> entry) {
    if (m_observer) m_observer(*entry);
    m_log.push_back(std::move(entry));
    ++m_appended;
    if (m_log.size() > LOG_CAPACITY) m_log.pop_front();
}

}  // namespace astar
