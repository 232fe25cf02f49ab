/*
 * Turns state machine events and state changes into fixed-size records and one-line texts. The
 * logging methods work out the event's name, decide from the filter whether to keep or print it,
 * and leave early if nobody wants it. Otherwise StartEntry hands out a slot, the caller fills it,
 * and Finish prints it, shows it to the observer and counts it. StartEntry and Finish must get the
 * same keep value, or the append count no longer matches what was stored. A record that is not
 * kept passes through the shared scratch entry, whose contents last only until the next such
 * record.
 */
#include "fsm/debug_log.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/check.h"
#include "core/debug_output.h"
#include "world/database.h"
#include "world/time.h"

namespace astar {
namespace {

// Copies at most 63 characters and the terminator (the rest of the field is
// left as it is: readers stop at the terminator).
void CopyText(char (&target)[64], const char* source) {
    if (!source) source = "";
    // strnlen stops at 63, so a 70-character name is cut to its first 63 and the terminator still
    // fits. A null source is stored as an empty string.
    const size_t length = strnlen(source, sizeof(target) - 1);
    std::memcpy(target, source, length);
    target[length] = '\0';
}

// Records can be made with no Time instance alive; they are then stamped 0.
float CurrentTime() { return Time::HasSingleton() ? Time::GetSingleton().GetCurTime() : 0.0f; }

// The line is built by hand: it is written for every message handled, and
// the formatting functions of the C library cost more than the rest of a
// delivery. The text is the same as "%.3f-[%s,%d] %s:%s " and so on.
class LineWriter {
public:
    // Nothing here checks for space: the caller's buffer must hold the longest line.
    explicit LineWriter(char* text) : m_begin(text), m_at(text) {}
    void Text(const char* s) {
        while (*s) *m_at++ = *s++;
    }
    void Char(char c) { *m_at++ = c; }
    void Int(long long value) {
        const auto result = std::to_chars(m_at, m_at + 24, value);
        m_at = result.ptr;
    }
    // "%.3f" of a float: a float times 1000 is exact in a double, so rounding
    // that product to an integer (to even on a tie, as printf does) gives
    // printf's digits.
    void Fixed3(float time) {
        const double value = static_cast<double>(time);
        // Below 1e15 the product with 1000 stays under 1e18 and fits the integer types used below.
        // Larger values, infinities and NaN go to snprintf; the longest float takes 44 characters,
        // so 64 is enough.
        if (!std::isfinite(value) || std::fabs(value) >= 1e15) {
            m_at += std::snprintf(m_at, 64, "%.3f", value);
            return;
        }
        // signbit rather than a comparison with zero, so that -0.0 and small negatives such as
        // -0.0001 give "-0.000", as printf does.
        if (std::signbit(value)) Char('-');
        // For example 12.0625 gives 12062.5, a tie that goes to the even 12062 and is written as
        // "12.062".
        const auto thousandths = static_cast<unsigned long long>(std::nearbyint(std::fabs(value) * 1000.0));
        Int(static_cast<long long>(thousandths / 1000));
        const unsigned fraction = static_cast<unsigned>(thousandths % 1000);
        Char('.');
        Char(static_cast<char>('0' + fraction / 100));
        Char(static_cast<char>('0' + fraction / 10 % 10));
        Char(static_cast<char>('0' + fraction % 10));
    }
    size_t Length() const { return static_cast<size_t>(m_at - m_begin); }

private:
    char* m_begin;
    char* m_at;
};

// The text of a message's name in a record: an unregistered program name
// shows its number ("MSG#40") rather than the table's "Invalid".
const char* RecordedName(MSG_Name name, char (&buffer)[24]) {
    const char* text = MessageName(name);
    // Compares addresses, not characters: the table's own fallback text marks an unregistered
    // name. The result may point into buffer, so the caller must keep that alive while using it.
    if (text != MessageNameText[MSG_NUM] || name == MSG_NUM) return text;
    std::snprintf(buffer, sizeof(buffer), "MSG#%d", static_cast<int>(name));
    return buffer;
}

}  // namespace

// The longest line is 44 characters of time, 63 for each of three names, 11 for each of four ints
// and 37 of fixed text with "(not handled)": 314, or 315 with the terminator, within
// kLogLineCapacity. Longer fields or added text need a new count.
size_t FormatLogEntry(const LogEntry& entry, char* text) {
    // Only one of the two names is printed, the substate's when the state's is empty. A state
    // change therefore shows the new state's number but not the substate's.
    const char* label = entry.stateName[0] != '\0' ? entry.stateName : entry.substateName;
    LineWriter line(text);
    line.Fixed3(entry.time);
    line.Text("-[");
    line.Text(entry.objectName);
    line.Char(',');
    line.Int(static_cast<int>(entry.id));
    line.Text("] ");
    line.Text(label);
    line.Char(':');
    line.Text(entry.eventName);
    line.Char(' ');
    if (entry.hasMessage) {
        line.Text("from:");
        line.Int(static_cast<int>(entry.sender));
        line.Text(" to:");
        line.Int(static_cast<int>(entry.receiver));
        line.Text(" data:");
        line.Int(entry.data);
        line.Char(' ');
    }
    line.Text(entry.handled ? "\n" : "(not handled)\n");
    text[line.Length()] = '\0';
    return line.Length();
}

std::string FormatLogEntry(const LogEntry& entry) {
    char text[kLogLineCapacity];
    // The string is built only after both arguments are evaluated, so text is already filled when
    // it is copied.
    return std::string(text, FormatLogEntry(entry, text));
}

bool DebugLog::Passes(objectID id, const char* eventName) const {
    if (m_filter.object != INVALID_OBJECT_ID && id != m_filter.object) return false;
    return m_filter.event.empty() || m_filter.event == eventName;
}

LogEntry& DebugLog::StartEntry(bool keep) {
    LogEntry* entry;
    if (!keep || m_capacity == 0) {
        entry = &m_scratch;
    } else if (m_log.size() >= m_capacity) {
        // splice relinks the node without allocating, and the LogEntry stays at its address. A
        // pointer kept to the oldest record will therefore show the newest one after this.
        m_log.splice(m_log.end(), m_log, m_log.begin());  // the oldest becomes the newest
        entry = m_log.back().get();
    } else {
        m_log.push_back(std::make_unique<LogEntry>());
        entry = m_log.back().get();
    }
    // A reused entry still holds its previous record. Only these fields are reset; the caller must
    // set id, handled, time and the names itself.
    entry->hasMessage = false;
    entry->receiver = 0;
    entry->sender = 0;
    entry->data = 0;
    entry->queue = -1;
    entry->timer = false;
    return *entry;
}

void DebugLog::Finish(LogEntry& entry, bool keep, bool print) {
    if (print) PrintLogEntry(entry);
    if (m_observer) m_observer(entry);
    if (keep && m_capacity > 0) ++m_appended;
}

void DebugLog::LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                                    const char* substateName, const char* eventText, bool handled, int queue) {
    // These messages leave no record at all, not even for the observer.
    if (msg && (msg->GetMsgName() == MSG_CHANGE_STATE_DELAYED || msg->GetMsgName() == MSG_CHANGE_SUBSTATE_DELAYED))
        return;
    if (!eventText) eventText = "";

    char numbered[24];
    const char* eventName = nullptr;
    if (handled) {
        eventName = eventText;
        // The overload taking a MSG_Name passes the table's text, which is the same for all
        // unregistered names; the message itself still has the number.
        if (msg && std::strcmp(eventText, MessageNameText[MSG_NUM]) == 0)
            eventName = RecordedName(msg->GetMsgName(), numbered);
    } else {
        // An unhandled event comes as a code whose first character is a digit from 1 to 6. Code 2
        // takes its name from the message, so without one it ends as INVALID_EVENT, as does an
        // empty text.
        switch (eventText[0]) {
            case '1': eventName = "EVENT_Update"; break;
            case '2': eventName = msg ? RecordedName(msg->GetMsgName(), numbered) : nullptr; break;
            case '3': eventName = "EVENT_CCMessage"; break;
            case '4': eventName = "EVENT_Enter"; break;
            case '5': eventName = "EVENT_Exit"; break;
            case '6': eventName = "EVENT_Probe"; break;
            default: break;
        }
        if (!eventName) {
            ASTAR_CHECK(false, "DebugLog::LogStateMachineEvent - eventmsgname not handled");
            eventName = "INVALID_EVENT";
        }
    }

    // Updates happen every frame for every machine: never printed, and kept
    // only when the filter asks for them.
    const bool update = std::strcmp(eventName, "EVENT_Update") == 0;
    // The filter is matched against the resolved name, so it can select "MSG#40" or "EVENT_Enter"
    // but not a bare code.
    const bool passes = Passes(id, eventName);
    const bool keep = passes && (!update || m_filter.keepUpdates);
    // Of the unhandled events only messages (code 2) are printed; an unhandled "EVENT_Exit" can be
    // kept but gives no line.
    const bool print = passes && (handled || eventText[0] == '2') && !update;
    if (!keep && !print && !m_observer) return;

    LogEntry& entry = StartEntry(keep);
    entry.id = id;
    CopyText(entry.objectName, objectName);
    entry.handled = handled;
    entry.time = CurrentTime();
    CopyText(entry.stateName, stateName);
    CopyText(entry.substateName, substateName);
    CopyText(entry.eventName, eventName);
    if (msg) {
        entry.hasMessage = true;
        entry.receiver = msg->GetReceiver();
        entry.sender = msg->GetSender();
        entry.data = msg->GetMsgData().IsInt() ? msg->GetMsgData().GetInt() : 0;
        entry.timer = msg->IsTimer();
    }
    entry.queue = queue;
    Finish(entry, keep, print);
}

void DebugLog::LogStateMachineEvent(objectID id, const char* objectName, const MSG_Object* msg, const char* stateName,
                                    const char* substateName, MSG_Name eventName, bool handled, int queue) {
    LogStateMachineEvent(id, objectName, msg, stateName, substateName, MessageName(eventName), handled, queue);
}

void DebugLog::LogStateMachineStateChange(objectID id, const char* objectName, int state, int substate, int queue) {
    const bool passes = Passes(id, "STATE_CHANGE");
    if (!passes && !m_observer) return;
    // Both conversions stop at 15 characters, which leaves room for the terminator; an int needs
    // at most 11.
    char stateText[16];
    char substateText[16];
    *std::to_chars(stateText, stateText + 15, state).ptr = '\0';
    *std::to_chars(substateText, substateText + 15, substate).ptr = '\0';
    LogEntry& entry = StartEntry(passes);
    entry.id = id;
    CopyText(entry.objectName, objectName);
    entry.handled = true;
    entry.time = CurrentTime();
    CopyText(entry.stateName, stateText);
    CopyText(entry.substateName, substateText);
    CopyText(entry.eventName, "STATE_CHANGE");
    entry.queue = queue;
    Finish(entry, passes, passes);
}

void DebugLog::PrintLogEntry(const LogEntry& entry) const {
    char text[kLogLineCapacity];
    DebugOutput(std::string_view(text, FormatLogEntry(entry, text)));
}

void DebugLog::SetCapacity(size_t capacity) {
    // Lowering the capacity drops records but leaves m_appended alone, since that counts
    // everything stored so far.
    m_capacity = capacity;
    while (m_log.size() > m_capacity) m_log.pop_front();
}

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
                // The list runs oldest first, so this is the name in the object's oldest kept
                // record.
                name = entry->objectName;
                break;
            }
    }
    std::printf("DebugLog: %s, id=%d\n", name, static_cast<int>(id));
    // The heading goes through stdio and the records through DebugOutput, so it is flushed before
    // the first record is sent.
    std::fflush(stdout);
    for (const auto& entry : m_log)
        if (entry->id == id) PrintLogEntry(*entry);
}

// A caller that observes for a while can hand the returned observer back here afterwards to
// restore it.
LogObserver DebugLog::SetObserver(LogObserver observer) {
    LogObserver previous = std::move(m_observer);
    m_observer = std::move(observer);
    return previous;
}

}  // namespace astar
