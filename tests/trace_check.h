#pragma once
// Checks of a Chrome trace-event document against the debug log lines of
// the same run: its shape (metadata, balanced slices per track, time order)
// and that every printed state change and every printed handled message
// appears as an event at the same time on the same object.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "strict_json.h"

namespace astar::test {

// One printed log line, taken apart.
struct PrintedLogLine {
    std::string time;  // as printed, "%.3f"
    std::string object;
    int id = 0;
    std::string label;
    std::string event;
    bool hasMessage = false;
    int from = 0, to = 0, data = 0;
    bool handled = true;
};

inline bool ParsePrintedLogLine(const std::string& line, PrintedLogLine& out) {
    static const std::regex pattern(
        R"(^(-?\d+\.\d{3})-\[(.*),(\d+)\] ([^:]*):(\S+) (from:(-?\d+) to:(-?\d+) data:(-?\d+) )?(\(not handled\))?\n?$)");
    std::smatch m;
    if (!std::regex_match(line, m, pattern)) return false;
    out.time = m[1];
    out.object = m[2];
    out.id = std::stoi(m[3]);
    out.label = m[4];
    out.event = m[5];
    out.hasMessage = m[6].matched;
    if (out.hasMessage) {
        out.from = std::stoi(m[7]);
        out.to = std::stoi(m[8]);
        out.data = std::stoi(m[9]);
    }
    out.handled = !m[10].matched;
    return true;
}

inline std::string TraceTime(double ts) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", ts / 1e6);
    return text;
}

// The shape every viewer relies on; returns the events (metadata excluded).
inline std::vector<const JsonValue*> CheckTraceShape(const JsonValue& document) {
    std::vector<const JsonValue*> events;
    EXPECT_EQ(document.kind, JsonValue::kObject);
    const JsonValue& list = document["traceEvents"];
    EXPECT_EQ(list.kind, JsonValue::kArray);
    std::set<int> namedProcesses;
    std::set<std::pair<int, int>> namedThreads;
    std::map<std::pair<int, int>, std::vector<double>> open;  // begin times of the open slices per track
    std::map<std::pair<int, int>, double> lastTime;
    for (const JsonValue& event : list.items) {
        EXPECT_EQ(event.kind, JsonValue::kObject);
        const std::string phase = event["ph"].text;
        EXPECT_EQ(event["pid"].kind, JsonValue::kNumber);
        const int pid = static_cast<int>(event["pid"].number);
        if (phase == "M") {
            if (event["name"].text == "process_name") namedProcesses.insert(pid);
            if (event["name"].text == "thread_name") namedThreads.insert({pid, static_cast<int>(event["tid"].number)});
            EXPECT_EQ(event["args"]["name"].kind, JsonValue::kString);
            continue;
        }
        const std::pair<int, int> track{pid, static_cast<int>(event["tid"].number)};
        EXPECT_TRUE(namedProcesses.count(pid)) << "object " << pid << " has no process name";
        EXPECT_TRUE(namedThreads.count(track)) << "queue " << track.second << " of " << pid << " has no thread name";
        EXPECT_EQ(event["ts"].kind, JsonValue::kNumber);
        const double ts = event["ts"].number;
        if (lastTime.count(track)) {
            EXPECT_GE(ts, lastTime[track]) << "events of a track out of time order";
        }
        lastTime[track] = ts;
        if (phase == "B") {
            EXPECT_FALSE(event["name"].text.empty());
            open[track].push_back(ts);
        } else if (phase == "E") {
            EXPECT_FALSE(open[track].empty()) << "an end without a begin on " << pid << "/" << track.second;
            if (!open[track].empty()) open[track].pop_back();
        } else if (phase == "i") {
            EXPECT_EQ(event["s"].text, "t");
            EXPECT_FALSE(event["name"].text.empty());
        } else {
            ADD_FAILURE() << "unexpected phase '" << phase << "'";
        }
        events.push_back(&event);
    }
    for (const auto& [track, begins] : open)
        EXPECT_TRUE(begins.empty()) << begins.size() << " slices left open on " << track.first << "/" << track.second;
    return events;
}

// Every printed state change is a slice begun by a change at the same time
// on the same object, and every printed handled message an instant with
// the same name and routing; nothing more, nothing less.
inline void ExpectTraceMatchesLog(const JsonValue& document, const std::vector<std::string>& logLines) {
    using Key = std::tuple<std::string, int, std::string, int, int, int>;  // time, object, name, from, to, data
    std::multiset<Key> loggedChanges, loggedMessages, tracedChanges, tracedMessages;
    for (const std::string& line : logLines) {
        PrintedLogLine printed;
        if (!ParsePrintedLogLine(line, printed)) continue;  // not a log line (a self-test result, ...)
        if (printed.event == "STATE_CHANGE")
            loggedChanges.insert({printed.time, printed.id, "", 0, 0, 0});
        else if (printed.hasMessage && printed.handled)
            loggedMessages.insert({printed.time, printed.id, printed.event, printed.from, printed.to, printed.data});
    }
    for (const JsonValue* event : CheckTraceShape(document)) {
        const std::string time = TraceTime((*event)["ts"].number);
        const int pid = static_cast<int>((*event)["pid"].number);
        const JsonValue& args = (*event)["args"];
        if ((*event)["ph"].text == "B" && args["start"].text == "change")
            tracedChanges.insert({time, pid, "", 0, 0, 0});
        if ((*event)["ph"].text == "i")
            tracedMessages.insert({time, pid, (*event)["name"].text, static_cast<int>(args["from"].number),
                                   static_cast<int>(args["to"].number), static_cast<int>(args["data"].number)});
    }
    EXPECT_FALSE(loggedChanges.empty());
    EXPECT_EQ(tracedChanges, loggedChanges);
    EXPECT_EQ(tracedMessages, loggedMessages);
}

}  // namespace astar::test
