#pragma once
// The debug log's stored entries as table rows (time, object, state, event
// or message, handled), oldest first, with a filter by object and by text.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "world/object_id.h"

namespace astar {
struct LogEntry;
}

namespace astar::inspect {

struct LogRow {
    float time = 0.0f;        // game time of the record
    objectID object = INVALID_OBJECT_ID;
    std::string objectName;
    int queue = -1;           // queue of the machine that logged; -1 unknown
    std::string block;        // the logging block: "STATE_Idle", "SUBSTATE_Wait", or the new state's number
    std::string event;        // "EVENT_Enter", "MSG_SetGoal", "STATE_CHANGE", ...
    bool handled = false;
    bool stateChange = false; // a change of state or substate
    bool hasMessage = false;
    bool timer = false;       // the message was a repeating timer
    objectID sender = INVALID_OBJECT_ID;
    objectID receiver = INVALID_OBJECT_ID;
    int data = 0;
    std::string line;         // the printed line, without its line break
};

struct LogFilter {
    objectID object = INVALID_OBJECT_ID;  // only this object's rows; INVALID_OBJECT_ID: every object
    std::string text;                     // rows whose printed line contains it, ignoring case; empty: all
};

LogRow MakeLogRow(const LogEntry& entry);

// The stored entries, oldest first; empty without a debug log.
std::vector<LogRow> SnapshotLog();

// Which debug log is current and how many entries it has stored: equal
// versions mean equal snapshots, so a display can keep the rows it has.
struct LogVersion {
    const void* log = nullptr;  // the current debug log; null without one
    std::uint64_t appended = 0;
    bool operator==(const LogVersion&) const = default;
};
LogVersion CurrentLogVersion();

bool Matches(const LogRow& row, const LogFilter& filter);
std::vector<LogRow> FilterLog(const std::vector<LogRow>& rows, const LogFilter& filter);

// Case-insensitive (ASCII) substring test; an empty needle is found everywhere.
bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle);

}  // namespace astar::inspect
