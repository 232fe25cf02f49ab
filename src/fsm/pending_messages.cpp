#include "fsm/pending_messages.h"

#include <algorithm>
#include <bit>

namespace astar {
namespace {

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// A float's hash agrees with == : 0 and -0 hash alike (NaN equals nothing,
// so its hash does not matter).
uint64_t FloatBits(float value) { return value == 0.0f ? 0u : std::bit_cast<uint32_t>(value); }

uint64_t PayloadHash(const MSG_Data& data) {
    uint64_t h = static_cast<uint64_t>(data.GetType());
    switch (data.GetType()) {
        case MSG_DATA_INT: return Mix(h, static_cast<uint32_t>(data.GetInt()));
        case MSG_DATA_FLOAT: return Mix(h, FloatBits(data.GetFloat()));
        case MSG_DATA_BOOL: return Mix(h, data.GetBool() ? 1u : 0u);
        case MSG_DATA_OBJECTID: return Mix(h, data.GetObjectID());
        case MSG_DATA_POINTER: return Mix(h, reinterpret_cast<uintptr_t>(data.GetPointer()));
        case MSG_DATA_VECTOR2: {
            const Vector2 v = data.GetVector2();
            return Mix(Mix(h, FloatBits(v.x)), FloatBits(v.y));
        }
        case MSG_DATA_VECTOR3: {
            const Vector3 v = data.GetVector3();
            return Mix(Mix(Mix(h, FloatBits(v.x)), FloatBits(v.y)), FloatBits(v.z));
        }
        default: return h;  // no value, or a type the equality reports
    }
}

// The fields the duplicate check compares: not the delivery time, not the CC flag.
uint64_t DuplicateHash(const MSG_Object& m) {
    uint64_t h = static_cast<uint64_t>(m.GetMsgName());
    h = Mix(h, m.GetReceiver());
    h = Mix(h, m.GetSender());
    h = Mix(h, static_cast<uint64_t>(m.GetScope()) | static_cast<uint64_t>(m.GetQueue()) << 2 |
                   static_cast<uint64_t>(m.IsTimer()) << 5);
    h = Mix(h, m.GetScopeState());
    return Mix(h, PayloadHash(m.GetMsgData()));
}

bool SameMessage(const MSG_Object& a, const MSG_Object& b) {
    return a.GetMsgName() == b.GetMsgName() && a.GetReceiver() == b.GetReceiver() &&
           a.GetSender() == b.GetSender() && a.GetScope() == b.GetScope() &&
           a.GetScopeState() == b.GetScopeState() && a.GetQueue() == b.GetQueue() && a.IsTimer() == b.IsTimer() &&
           a.GetMsgData() == b.GetMsgData();
}

uint64_t ReceiverHash(objectID receiver) { return Mix(0, receiver); }

}  // namespace

void PendingMessages::Group::Push(const Entry& e) {
    if (run.empty() || Later()(e, run.back())) {
        run.push_back(e);
    } else {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), Later());
    }
}

const PendingMessages::Entry* PendingMessages::CleanTop(Group& group) {
    while (!group.run.empty() && !Live(group.run.front())) {
        group.run.pop_front();
        --m_stale;
    }
    while (!group.heap.empty() && !Live(group.heap.front())) {
        std::pop_heap(group.heap.begin(), group.heap.end(), Later());
        group.heap.pop_back();
        --m_stale;
    }
    const Entry* run = group.run.empty() ? nullptr : &group.run.front();
    const Entry* heap = group.heap.empty() ? nullptr : &group.heap.front();
    if (!run) return heap;
    if (!heap) return run;
    return Later()(*run, *heap) ? heap : run;
}

bool PendingMessages::FrontTime(float& time) {
    const Entry* best = nullptr;
    for (Group& group : m_groups)
        if (const Entry* top = CleanTop(group); top && (!best || Later()(*best, *top))) best = top;
    if (best) time = best->time;
    return best != nullptr;
}

const MSG_Object* PendingMessages::FindDuplicate(const MSG_Object& msg) const {
    const uint64_t hash = DuplicateHash(msg);
    const uint32_t position = m_duplicates.Find(hash, [&](uint32_t slot) {
        const Slot& s = m_slots[slot];
        return s.duplicateHash == hash && SameMessage(*s.msg, msg);
    });
    return position == SlotTable::kNone ? nullptr : &*m_slots[m_duplicates.SlotAt(position)].msg;
}

uint32_t PendingMessages::FindReceiver(objectID receiver) const {
    return m_byReceiver.Find(ReceiverHash(receiver),
                             [&](uint32_t slot) { return m_links[slot].receiver == receiver; });
}

PendingMessages::Handle PendingMessages::Insert(const MSG_Object& msg, bool atFront) {
    Handle h;
    if (!m_free.empty()) {
        h = m_free.back();
        m_free.pop_back();
    } else {
        h = static_cast<Handle>(m_slots.size());
        m_slots.emplace_back();
        m_links.emplace_back();
    }
    Slot& s = m_slots[h];
    s.msg.emplace(msg);
    s.time = msg.GetDeliveryTime();
    // Keys (time, seq): a new message behind every one of its time takes a
    // sequence number above all, one in front of them all a number below all.
    s.seq = atFront ? --m_frontSeq : ++m_backSeq;
    s.duplicateHash = DuplicateHash(msg);
    s.inDuplicateIndex = !msg.IsDelivered();
    if (s.inDuplicateIndex) m_duplicates.Insert(s.duplicateHash, h);

    const uint32_t position = FindReceiver(msg.GetReceiver());
    Link& link = m_links[h];
    link.receiver = msg.GetReceiver();
    link.prev = kNoSlot;
    if (position == SlotTable::kNone) {
        link.next = kNoSlot;
        m_byReceiver.Insert(ReceiverHash(msg.GetReceiver()), h);
    } else {
        const Handle head = m_byReceiver.SlotAt(position);
        link.next = head;
        m_links[head].prev = h;
        m_byReceiver.ReplaceAt(position, h);
    }

    m_groups.back().Push(Entry{s.time, s.seq, h, s.generation});
    ++m_live;
    return h;
}

void PendingMessages::BeginPass() { m_groups.emplace_back(); }

void PendingMessages::EndPass() {
    if (m_groups.size() < 2) return;
    Group ended = std::move(m_groups.back());
    m_groups.pop_back();
    Group& rest = m_groups.front();
    for (const Entry& e : ended.run) rest.Push(e);
    for (const Entry& e : ended.heap) rest.Push(e);
}

bool PendingMessages::NextDue(Handle& handle) {
    // The innermost running pass may deliver from every group but its own.
    const size_t groups = m_groups.size() > 1 ? m_groups.size() - 1 : 1;
    const Entry* best = nullptr;
    for (size_t g = 0; g < groups; ++g)
        if (const Entry* top = CleanTop(m_groups[g]); top && (!best || Later()(*best, *top))) best = top;
    if (!best) return false;
    handle = best->slot;
    return true;
}

void PendingMessages::BeginDelivery(Handle handle) {
    Slot& s = m_slots[handle];
    if (!s.inDuplicateIndex) return;
    const uint32_t position = m_duplicates.Find(s.duplicateHash, [handle](uint32_t slot) { return slot == handle; });
    m_duplicates.EraseAt(position);
    s.inDuplicateIndex = false;
}

void PendingMessages::Erase(Handle handle) {
    BeginDelivery(handle);
    Slot& s = m_slots[handle];
    const Link& link = m_links[handle];
    if (link.prev != kNoSlot) {
        m_links[link.prev].next = link.next;
    } else {
        const uint32_t position = FindReceiver(link.receiver);
        if (link.next != kNoSlot)
            m_byReceiver.ReplaceAt(position, link.next);
        else
            m_byReceiver.EraseAt(position);
    }
    if (link.next != kNoSlot) m_links[link.next].prev = link.prev;
    s.msg.reset();
    ++s.generation;
    m_free.push_back(handle);
    --m_live;
    ++m_stale;
    if (m_stale > 1024 && m_stale > m_live) Compact();
}

void PendingMessages::Compact() {
    const auto stale = [this](const Entry& e) { return !Live(e); };
    for (Group& group : m_groups) {
        std::erase_if(group.run, stale);
        std::erase_if(group.heap, stale);
        std::make_heap(group.heap.begin(), group.heap.end(), Later());
    }
    m_stale = 0;
}

std::vector<const MSG_Object*> PendingMessages::InOrder() const {
    std::vector<Entry> entries;
    entries.reserve(m_live);
    for (const Group& group : m_groups) {
        for (const Entry& e : group.run)
            if (Live(e)) entries.push_back(e);
        for (const Entry& e : group.heap)
            if (Live(e)) entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return Later()(b, a); });
    std::vector<const MSG_Object*> messages;
    messages.reserve(entries.size());
    for (const Entry& e : entries) messages.push_back(&*m_slots[e.slot].msg);
    return messages;
}

void PendingMessages::Clear() {
    m_groups.assign(1, Group());
    m_slots.clear();
    m_links.clear();
    m_free.clear();
    m_duplicates.Clear();
    m_byReceiver.Clear();
    m_live = 0;
    m_stale = 0;
}

}  // namespace astar
