#pragma once
// The router's pending messages, ordered by delivery time and, among equal
// times, by the order of insertion the router asks for (behind those already
// pending, or in front of them all). Beside the order: a hashed index of the
// messages not being delivered for the duplicate check, and one chain a
// receiver for cancelling. A message keeps its address while it is pending,
// so a handler may borrow it while others come and go.
//
// Messages sent while a delivery pass runs wait for a later pass: each pass
// that runs (passes may nest) has a group of its own, the messages sent in
// it, which the pass does not look at and which joins the others when the
// pass ends.

#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "fsm/msg.h"
#include "fsm/slot_table.h"

namespace astar {

class PendingMessages {
public:
    using Handle = uint32_t;

    bool Empty() const { return m_live == 0; }
    size_t Size() const { return m_live; }

    // The earliest delivery time pending (passes' groups included); false
    // when nothing is pending.
    bool FrontTime(float& time);
    // A pending message, not being delivered, equal in every field the
    // duplicate check compares; null when there is none.
    const MSG_Object* FindDuplicate(const MSG_Object& msg) const;
    // Stores a copy in the group of the innermost running pass (or with the
    // rest between passes); atFront: before every message of its time, else
    // behind them.
    Handle Insert(const MSG_Object& msg, bool atFront);

    // Delivery passes: messages inserted between Begin and End are not
    // offered by NextDue until that pass has ended.
    void BeginPass();
    void EndPass();
    // The first message the innermost running pass may deliver; false when
    // there is none.
    bool NextDue(Handle& handle);
    MSG_Object& Message(Handle handle) { return *m_slots[handle].msg; }
    // Takes a message out of the duplicate index before its handlers run.
    void BeginDelivery(Handle handle);
    void Erase(Handle handle);

    // Erases every pending message for receiver, not being delivered, for
    // which erase(message) is true.
    template <typename Pred>
    void EraseForReceiver(objectID receiver, Pred erase) {
        const uint32_t position = FindReceiver(receiver);
        if (position == SlotTable::kNone) return;
        for (Handle h = m_byReceiver.SlotAt(position); h != kNoSlot;) {
            const Handle next = m_links[h].next;
            const MSG_Object& msg = *m_slots[h].msg;
            if (!msg.IsDelivered() && erase(msg)) Erase(h);
            h = next;
        }
    }

    // Every pending message in delivery order.
    std::vector<const MSG_Object*> InOrder() const;
    void Clear();

private:
    static constexpr Handle kNoSlot = UINT32_MAX;
    struct Slot {
        std::optional<MSG_Object> msg;
        float time = 0.0f;
        int64_t seq = 0;
        uint32_t generation = 0;  // changes when the slot is freed: stale heap entries
        uint64_t duplicateHash = 0;
        bool inDuplicateIndex = false;
    };
    // A slot's place in its receiver's chain, kept apart from the slots:
    // a send or an erase reads and links random neighbours, and these
    // dense records (12 bytes a slot) stay in the cache where the slots do
    // not.
    struct Link {
        objectID receiver = 0;
        Handle prev = kNoSlot;
        Handle next = kNoSlot;
    };
    struct Entry {  // a binary heap element
        float time;
        int64_t seq;
        Handle slot;
        uint32_t generation;
    };
    struct Later {  // a after b; heap order: the smallest key on top
        bool operator()(const Entry& a, const Entry& b) const {
            return a.time > b.time || (a.time == b.time && a.seq > b.seq);
        }
    };
    // One group's order: a run of entries in rising order, which takes every
    // entry that sorts behind its last one (messages of one delay, sent one
    // after another, cost a push and a pop), and a heap for the others.
    struct Group {
        std::deque<Entry> run;
        std::vector<Entry> heap;
        void Push(const Entry& e);
    };

    bool Live(const Entry& e) const { return m_slots[e.slot].generation == e.generation; }
    // Drops freed entries from the front of a group; the first entry, or
    // null when the group is empty.
    const Entry* CleanTop(Group& group);
    uint32_t FindReceiver(objectID receiver) const;
    void Compact();

    std::deque<Slot> m_slots;  // stable addresses
    std::vector<Link> m_links;  // by handle, beside m_slots
    std::vector<Handle> m_free;
    // m_groups[0]: messages any pass may deliver; m_groups[k]: those sent
    // during the k-th of the running passes, innermost last.
    std::vector<Group> m_groups{Group()};
    size_t m_live = 0;
    size_t m_stale = 0;  // freed entries still in the heaps
    int64_t m_backSeq = 0;
    int64_t m_frontSeq = 0;
    SlotTable m_duplicates;  // messages not being delivered, by duplicateHash
    SlotTable m_byReceiver;  // the first slot of each receiver's chain
};

}  // namespace astar
