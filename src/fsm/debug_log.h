#pragma once
// Debug log of state machine events: keeps the latest records (200 unless
// told otherwise) and prints the interesting ones at once to the debugger
// output, in the form
//   "%.3f-[%s,%d] %s:%s " ["from:%d to:%d data:%d "] ("\n" | "(not handled)\n")
// A filter steers what is kept and printed: update events are left out of
// the kept records unless asked for (they are never printed), and records
// may be limited to one object and one event or message name. The observer
// sees every record whatever the filter.

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "core/singleton.h"
#include "fsm/msg.h"

namespace astar {

struct LogEntry {
    objectID id = 0;
    char objectName[64] = "";
    bool handled = false;
    float time = -1.0f;          // game time of the record
    char stateName[64] = "";     // block's state name, or the new state's number
    char substateName[64] = "";  // block's substate name, or the new substate's number
    char eventName[64] = "";
    bool hasMessage = false;
    objectID receiver = 0;
    objectID sender = 0;
    int data = 0;                // int payload, else 0
    // For displays and traces; not part of the printed line.
    int queue = -1;              // queue of the machine that logged, -1 when not given
    bool timer = false;          // the message was a repeating timer
};

// Sees every entry as it is stored (the lab's trace recorder).
using LogObserver = std::function<void(const LogEntry& entry)>;

struct DebugLogFilter {
    // Keep update events among the records. Off: a ring of a few hundred
    // records would otherwise hold the last frame or two of updates only.
    bool keepUpdates = false;
    // Only this object's records are kept and printed; INVALID_OBJECT_ID: every object's.
    objectID object = INVALID_OBJECT_ID;
    // Only records of this event or message name ("EVENT_Enter", "MSG_Noise",
    // "STATE_CHANGE") are kept and printed; empty: every event.
    std::string event;
};

class DebugLog : public Singleton<DebugLog> {
public:
    static constexpr size_t LOG_CAPACITY = 200;

    // queue: the logging machine's queue, kept in the entry (-1: unknown).
    void LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                              const char* substateName, const char* eventText, bool handled, int queue = -1);
    void LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                              const char* substateName, MSG_Name eventName, bool handled, int queue = -1);
    void LogStateMachineStateChange(objectID id, const char* objectName, int state, int substate, int queue = -1);
    void PrintLogEntry(const LogEntry& entry) const;
    void PrintObjectLog(objectID id) const;

    const std::list<std::unique_ptr<LogEntry>>& GetEntries() const { return m_log; }
    // How many records are kept (LOG_CAPACITY unless set); the oldest go
    // first when it is lowered. 0 keeps none.
    void SetCapacity(size_t capacity);
    size_t GetCapacity() const { return m_capacity; }
    void SetFilter(DebugLogFilter filter) { m_filter = std::move(filter); }
    const DebugLogFilter& GetFilter() const { return m_filter; }
    // Entries stored since the log was made, those dropped included: a display
    // that shows the entries reads them again only when this has moved.
    std::uint64_t GetAppendCount() const { return m_appended; }
    // Replaces the observer; returns the previous one. Empty: none.
    LogObserver SetObserver(LogObserver observer);

private:
    // The entry a new record is written into: the oldest kept one when the
    // ring is full (no allocation), a new one while it grows, or a scratch
    // entry when the record will not be kept.
    LogEntry& StartEntry(bool keep);
    void Finish(LogEntry& entry, bool keep, bool print);
    bool Passes(objectID id, const char* eventName) const;

    std::list<std::unique_ptr<LogEntry>> m_log;  // oldest first
    size_t m_capacity = LOG_CAPACITY;
    DebugLogFilter m_filter;
    LogEntry m_scratch;
    std::uint64_t m_appended = 0;
    LogObserver m_observer;
};

// The printed line of an entry (also used by PrintLogEntry).
std::string FormatLogEntry(const LogEntry& entry);
// The same line written into text (at least kLogLineCapacity characters);
// returns its length.
constexpr size_t kLogLineCapacity = 320;
size_t FormatLogEntry(const LogEntry& entry, char* text);

}  // namespace astar
