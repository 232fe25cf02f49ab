/*
 * Turns the debug log's entries into rows for display and filters them. SnapshotLog builds a row
 * per entry through MakeLogRow; FilterLog then works on those rows alone, without going back to
 * the log.
 */
#include "snapshot/log_rows.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "fsm/debug_log.h"

namespace astar::inspect {

LogRow MakeLogRow(const LogEntry& entry) {
    LogRow row;
    row.time = entry.time;
    row.object = entry.id;
    row.objectName = entry.objectName;
    row.queue = entry.queue;
    row.block = entry.stateName[0] != '\0' ? entry.stateName : entry.substateName;
    row.event = entry.eventName;
    row.handled = entry.handled;
    // Depends on the exact event text the log stores; if that is renamed, the flag silently stays
    // false.
    row.stateChange = std::strcmp(entry.eventName, "STATE_CHANGE") == 0;
    row.hasMessage = entry.hasMessage;
    row.timer = entry.timer;
    row.sender = entry.sender;
    row.receiver = entry.receiver;
    row.data = entry.data;
    row.line = FormatLogEntry(entry);
    // The empty test is needed because back() on an empty string is undefined.
    if (!row.line.empty() && row.line.back() == '\n') row.line.pop_back();
    return row;
}

std::vector<LogRow> SnapshotLog() {
    std::vector<LogRow> rows;
    if (!DebugLog::HasSingleton()) return rows;
    const auto& entries = DebugLog::GetSingleton().GetEntries();
    rows.reserve(entries.size());
    for (const auto& entry : entries) rows.push_back(MakeLogRow(*entry));
    return rows;
}

LogVersion CurrentLogVersion() {
    if (!DebugLog::HasSingleton()) return {};
    const DebugLog& log = DebugLog::GetSingleton();
    // The address tells a replaced log from the previous one even when their counts agree.
    return {&log, log.GetAppendCount()};
}

bool ContainsIgnoringCase(std::string_view haystack, std::string_view needle) {
    const auto same = [](char a, char b) {
        // tolower is undefined for negative values, which a plain char may hold, hence the casts.
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(), same) != haystack.end();
}

bool Matches(const LogRow& row, const LogFilter& filter) {
    if (filter.object != INVALID_OBJECT_ID && row.object != filter.object) return false;
    return ContainsIgnoringCase(row.line, filter.text);
}

// Keeps the order of the rows and copies the matches, leaving the input unchanged.
std::vector<LogRow> FilterLog(const std::vector<LogRow>& rows, const LogFilter& filter) {
    std::vector<LogRow> kept;
    for (const LogRow& row : rows)
        if (Matches(row, filter)) kept.push_back(row);
    return kept;
}

}  // namespace astar::inspect
