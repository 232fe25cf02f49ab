/*
 * Turns log entries into a flat list of begin, end and instant events, then prints that list as
 * JSON. Attach routes entries to Record, which finds the track for the entry's object and queue,
 * moves its state and substate slices on through Open and Close, and lets Name fill in a begin
 * event afterwards. The order of the list matters, because an end event carries no name and closes
 * the latest one still open on its track. Finish has to run before ToJson, or slices still open
 * get no end event.
 */
#include "snapshot/trace_recorder.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "snapshot/json_text.h"

namespace astar::inspect {
namespace {

// Widened to double before scaling, because a float keeps only about seven digits. 100.25 s gives
// 100250000; zero and negative times give 0.
double Microseconds(float seconds) { return seconds > 0.0f ? std::round(static_cast<double>(seconds) * 1e6) : 0.0; }

// The name of a state block that logged, not the global block's. (Change
// records, which carry numbers instead, are told apart by their event.)
bool IsStateBlockName(const char* name) { return name[0] != '\0' && std::strcmp(name, "STATE_Global") != 0; }

std::string NumberName(const char* kind, int number) { return std::string(kind) + " " + std::to_string(number); }

}  // namespace

TraceRecorder::~TraceRecorder() { Detach(); }

void TraceRecorder::Attach(DebugLog& log) {
    Detach();
    m_log = &log;
    // The earlier observer is kept so that Detach can put it back; Record does not pass entries on
    // to it meanwhile.
    m_previousObserver = log.SetObserver([this](const LogEntry& entry) { Record(entry); });
}

void TraceRecorder::Detach() {
    if (!m_log) return;
    m_log->SetObserver(std::move(m_previousObserver));
    m_previousObserver = {};
    m_log = nullptr;
}

void TraceRecorder::Open(Slice& slice, const TrackKey& key, double ts, int number, bool substate,
                         const char* start) {
    slice.open = true;
    slice.number = number;
    slice.named = false;
    // An index rather than a pointer, since m_events may move its elements as it grows.
    slice.beginEvent = m_events.size();
    const char* kind = substate ? "substate" : "state";
    std::string args = JsonString(kind);
    args += ": ";
    args += std::to_string(number);
    args += ", \"start\": ";
    args += JsonString(start);
    m_events.push_back({'B', number >= 0 ? NumberName(kind, number) : std::string(kind), kind, ts, key.first,
                        key.second, std::move(args)});
}

void TraceRecorder::Close(Slice& slice, const TrackKey& key, double ts) {
    if (!slice.open) return;
    slice.open = false;
    m_events.push_back({'E', {}, {}, ts, key.first, key.second, {}});
}

void TraceRecorder::Name(Slice& slice, const std::string& name) {
    // The first name wins, and later blocks logging in the same slice leave it alone.
    if (!slice.open || slice.named) return;
    slice.named = true;
    m_events[slice.beginEvent].name = name;
}

void TraceRecorder::Record(const LogEntry& entry) {
    const TrackKey key{entry.id, entry.queue};
    Track& track = m_tracks[key];
    // emplace keeps the name from the object's first entry.
    m_objectNames.emplace(entry.id, entry.objectName);
    const double ts = Microseconds(entry.time);

    if (std::strcmp(entry.eventName, "STATE_CHANGE") == 0) {
        const int state = std::atoi(entry.stateName);
        const int substate = std::atoi(entry.substateName);
        // The substate is nested in the state, so its end event has to come first.
        Close(track.substate, key, ts);
        // With state 1 open, a record of state 1 and substate 2 keeps the state slice and opens
        // only a substate. A record of state 1 and substate -1 ends the state slice and opens a
        // new one.
        if (substate < 0 || !track.state.open) {
            // A change of state (also a pop, and a change back into the same state).
            Close(track.state, key, ts);
            Open(track.state, key, ts, state, false, substate < 0 ? "change" : "first");
            track.enteredSinceChange = false;
        }
        if (substate >= 0) Open(track.substate, key, ts, substate, true, "change");
        return;
    }

    const bool stateBlock = IsStateBlockName(entry.stateName);
    const bool enter = entry.handled && std::strcmp(entry.eventName, "EVENT_Enter") == 0;
    const char* start = "first";
    if (stateBlock && enter) {
        // A second enter without a change in between is a reset (or a new
        // machine on top of the queue): a new slice.
        const bool renamed = track.state.named && m_events[track.state.beginEvent].name != entry.stateName;
        // After a change record, the first enter finds the flag false and the slice unnamed, so it
        // only names that slice. The next enter without a change finds the flag true and splits
        // it.
        if (track.state.open && (track.enteredSinceChange || renamed)) {
            Close(track.substate, key, ts);
            Close(track.state, key, ts);
            start = "enter";
        }
        track.enteredSinceChange = true;
    }
    // The number is unknown without a change record, so -1 is passed and the slice is called plain
    // "state" until a block names it.
    if (!track.state.open) Open(track.state, key, ts, -1, false, start);
    if (stateBlock) Name(track.state, entry.stateName);
    if (entry.stateName[0] == '\0' && entry.substateName[0] != '\0') Name(track.substate, entry.substateName);

    if (entry.hasMessage && entry.handled) {
        std::string args = "\"from\": " + std::to_string(entry.sender) + ", \"to\": " + std::to_string(entry.receiver) +
                           ", \"data\": " + std::to_string(entry.data) + ", \"block\": ";
        AppendJsonString(args, entry.stateName[0] != '\0' ? entry.stateName : entry.substateName);
        m_events.push_back({'i', entry.eventName, entry.timer ? "timer" : "message", ts, entry.id, entry.queue, args});
    }
}

void TraceRecorder::Finish(float endTime) {
    const double ts = Microseconds(endTime);
    for (auto& [key, track] : m_tracks) {
        Close(track.substate, key, ts);
        Close(track.state, key, ts);
        track.enteredSinceChange = false;
    }
}

std::string TraceRecorder::ToJson() const {
    std::string out = "{\"displayTimeUnit\": \"ms\", \"traceEvents\": [\n";
    bool first = true;
    const auto begin = [&out, &first] {
        out += first ? "  {" : ",\n  {";
        first = false;
    };
    char number[64];
    // Names of the processes (objects) and threads (queues).
    for (const auto& [id, name] : m_objectNames) {
        begin();
        out += "\"name\": \"process_name\", \"ph\": \"M\", \"pid\": " + std::to_string(id) + ", \"args\": {\"name\": ";
        AppendJsonString(out, name + " (" + std::to_string(id) + ")");
        out += "}}";
    }
    for (const auto& [key, track] : m_tracks) {
        begin();
        out += "\"name\": \"thread_name\", \"ph\": \"M\", \"pid\": " + std::to_string(key.first) +
               ", \"tid\": " + std::to_string(key.second) + ", \"args\": {\"name\": ";
        // Queue numbers outside 0 to 3 are labelled "no queue", though the tid keeps the number
        // itself.
        AppendJsonString(out, key.second >= 0 && key.second < 4 ? "queue " + std::to_string(key.second) : "no queue");
        out += "}}";
    }
    for (const Event& event : m_events) {
        begin();
        // Printed without decimals or exponent, so long runs keep whole microseconds.
        std::snprintf(number, sizeof number, "%.0f", event.ts);
        out += "\"ph\": \"";
        out += event.phase;
        out += "\", \"ts\": ";
        out += number;
        out += ", \"pid\": " + std::to_string(event.pid) + ", \"tid\": " + std::to_string(event.tid);
        if (event.phase != 'E') {
            out += ", \"name\": ";
            AppendJsonString(out, event.name);
            out += ", \"cat\": ";
            AppendJsonString(out, event.category);
        }
        // Scope "t" ties the instant mark to its own thread's track.
        if (event.phase == 'i') out += ", \"s\": \"t\"";
        if (!event.args.empty()) out += ", \"args\": {" + event.args + "}";
        out += "}";
    }
    out += "\n]}\n";
    return out;
}

bool TraceRecorder::WriteFile(const std::string& path, std::string& error) const {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot write trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    const std::string json = ToJson();
    const bool written = std::fwrite(json.data(), 1, json.size(), file) == json.size();
    // fclose writes out what is still buffered, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write trace file '" + path + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace astar::inspect
