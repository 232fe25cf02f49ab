#pragma once
// Records what the state machines do as a Chrome trace-event file (the JSON
// format that Perfetto and the browser's tracing viewer open as a
// timeline): one process per game object, one thread (track) per queue.
//
//   - every state is a slice from its change record (or the machine's first
//     entry, or a reset's enter) to the next change; a substate is a slice
//     nested inside its state; slices are named by the block that logs in
//     them ("STATE_Idle"), else by number ("state 1"); their args give the
//     number and what began them ("start": "change", "enter" or "first");
//   - every handled message is an instant event (category "message"), a
//     repeating timer's one with category "timer".
//
// It reads the debug log entry by entry as the log stores them:
//
//   TraceRecorder trace;
//   trace.Attach(DebugLog::GetSingleton());
//   ... run ...
//   trace.Detach();
//   trace.Finish(endTime);
//   std::string json = trace.ToJson();
//
// Timestamps are game time in microseconds.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fsm/debug_log.h"

namespace astar::inspect {

class TraceRecorder {
public:
    TraceRecorder() = default;
    ~TraceRecorder();
    TraceRecorder(const TraceRecorder&) = delete;
    TraceRecorder& operator=(const TraceRecorder&) = delete;

    // Observes the log until Detach (or destruction); the log must outlive it.
    void Attach(DebugLog& log);
    void Detach();

    // Takes one entry (what the attached log calls for each stored entry).
    void Record(const LogEntry& entry);
    // Ends every open slice at endTime (game seconds); later entries start anew.
    void Finish(float endTime);

    // The whole document: {"traceEvents": [...], "displayTimeUnit": "ms"}.
    std::string ToJson() const;
    // Writes ToJson() to a file; false with a reason on failure.
    bool WriteFile(const std::string& path, std::string& error) const;

    size_t GetEventCount() const { return m_events.size(); }

private:
    using TrackKey = std::pair<objectID, int>;  // object, queue
    struct Slice {
        bool open = false;
        int number = -1;      // state or substate number; -1 unknown
        size_t beginEvent = 0;  // index of its "B" event, whose name is filled in late
        bool named = false;
    };
    struct Track {
        Slice state;
        Slice substate;
        bool enteredSinceChange = false;
    };
    struct Event {
        char phase;           // 'B', 'E', 'i'
        std::string name;
        std::string category;
        double ts;            // microseconds
        objectID pid;
        int tid;
        std::string args;     // a JSON object's members, without braces
    };

    // start: what began the slice: "change" (a change record), "enter" (a
    // reset or a new machine), "first" (the track's first entry).
    void Open(Slice& slice, const TrackKey& key, double ts, int number, bool substate, const char* start);
    void Close(Slice& slice, const TrackKey& key, double ts);
    void Name(Slice& slice, const std::string& name);

    std::map<TrackKey, Track> m_tracks;
    std::map<objectID, std::string> m_objectNames;
    std::vector<Event> m_events;
    DebugLog* m_log = nullptr;
    LogObserver m_previousObserver;
};

}  // namespace astar::inspect
