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
#include <unordered_map>
#include <memory>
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
    MSG_Object& Message(Handle handle) { return *SlotAt(handle).msg; }
    // Takes a message out of the duplicate index before its handlers run.
    void BeginDelivery(Handle handle);
    void Erase(Handle handle);

    // Erases every pending message for receiver, not being delivered, for
    // which erase(message) is true.
    template <typename Pred>
    void EraseForReceiver(objectID receiver, Pred erase) {
        const uint32_t position = FindReceiver(receiver);
        if (position == SlotTable::kNone) return;
        for (Handle h = m_receivers[m_byReceiver.SlotAt(position)].head; h != kNoSlot;) {
            const Handle next = m_links[h].next;
            const MSG_Object& msg = *SlotAt(h).msg;
            if (!msg.IsDelivered() && erase(msg)) Erase(h);
            h = next;
        }
    }

    // Every pending message in delivery order.
    std::vector<const MSG_Object*> InOrder() const;
    void Clear();
    // Message slots held, pending or not: what the pending messages cost in memory.
    size_t SlotCapacity() const { return m_chunks.size() * kChunkSlots; }

private:
    static constexpr Handle kNoSlot = UINT32_MAX;
    // A slot's place in its receiver's chain, kept apart from the slots, by
    // handle: a send or an erase links random neighbours, and these dense
    // records (12 bytes a slot) stay in the cache where the slots do not.
    struct Link {
        objectID receiver = 0;
        Handle prev = kNoSlot;
        Handle next = kNoSlot;
    };
    struct Slot {
        std::optional<MSG_Object> msg;
        float time = 0.0f;
        int64_t seq = 0;
        uint32_t generation = 0;  // changes when the slot is freed: stale heap entries
        uint64_t duplicateHash = 0;
        bool inDuplicateIndex = false;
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
    // One group's order. A run of entries in rising order takes every entry
    // that sorts behind its last one (messages of one delay, sent one after
    // another, cost a push and a pop). The others go by delivery time into
    // buckets of 1/128 s: the earliest bucket is a heap, so a pass pops from
    // a heap that stays small and in the cache however many are pending;
    // later buckets are plain vectors, appended to, and made into the heap
    // when their turn comes.
    struct Group {
        std::deque<Entry> run;
        std::vector<Entry> near;                // a heap: every entry of buckets <= nearBucket
        int64_t nearBucket = INT64_MIN;
        std::unordered_map<int64_t, std::vector<Entry>> later;  // buckets > nearBucket
        std::vector<int64_t> laterKeys;  // later's buckets, a heap with the earliest on top
        std::vector<std::vector<Entry>> spare;  // emptied buckets' storage, a few kept for reuse
        void Push(const Entry& e);
        // Moves the next bucket into the empty heap; false when none is left.
        bool Advance();
    };
    static int64_t BucketOf(float time);

    bool Live(const Entry& e) const { return SlotAt(e.slot).generation == e.generation; }
    Slot& SlotAt(Handle h) { return m_chunks[h >> kChunkBits]->slots[h & (kChunkSlots - 1)]; }
    const Slot& SlotAt(Handle h) const { return m_chunks[h >> kChunkBits]->slots[h & (kChunkSlots - 1)]; }
    // A slot for a message due at time, in the chunk its bucket is filling.
    Handle Allocate(float time);
    void Release(Handle h);
    void CloseChunk(uint32_t chunk);
    uint32_t TakeChunk();
    void CloseSpentChunks();
    // Drops freed entries from the front of a group; the first entry, or
    // null when the group is empty.
    const Entry* CleanTop(Group& group);
    uint32_t FindReceiver(objectID receiver) const;
    void Compact();

    // Messages live in chunks of slots, and each chunk holds messages of one
    // bucket of delivery time, in the order they were sent: a send writes
    // where the last send of that time wrote, and a pass reads the chunks of
    // the front bucket, not slots strewn over all that is pending. A chunk
    // is recycled whole when its last message is gone and its bucket has
    // moved on to another chunk. A handle is a chunk number and a place in it.
    static constexpr uint32_t kChunkBits = 5;
    static constexpr uint32_t kChunkSlots = 1u << kChunkBits;
    struct Chunk {
        Slot slots[kChunkSlots];
        uint32_t used = 0;  // slots handed out since the chunk was taken
        uint32_t live = 0;  // of them, still holding a message
        bool open = false;  // a bucket is still filling it
    };
    std::vector<std::unique_ptr<Chunk>> m_chunks;  // stable addresses
    std::vector<Link> m_links;  // by handle, beside the chunks
    std::vector<uint32_t> m_freeChunks;
    // The chunks buckets are filling, by bucket number modulo their count:
    // a bucket that finds another's chunk in its place closes it (which
    // costs nothing but a chunk less full), so at most kOpenChunks are open.
    struct OpenChunk {
        int64_t bucket = 0;
        uint32_t chunk = UINT32_MAX;
    };
    static constexpr size_t kOpenChunks = 256;
    std::vector<OpenChunk> m_openChunks = std::vector<OpenChunk>(kOpenChunks);
    int64_t m_closedBelow = INT64_MIN;  // open chunks of buckets before this one are closed
    // m_groups[0]: messages any pass may deliver; m_groups[k], k < m_active: those sent
    // during the k-th of the running passes, innermost last.
    std::vector<Group> m_groups{Group()};
    size_t m_active = 1;  // groups in use; those beyond wait, empty, for later passes
    size_t m_live = 0;
    size_t m_stale = 0;  // freed entries still in the heaps
    int64_t m_backSeq = 0;
    int64_t m_frontSeq = 0;
    SlotTable m_duplicates;  // messages not being delivered, by duplicateHash
    // Each receiver with messages pending and the first slot of its chain,
    // dense, so that finding a receiver reads no message.
    struct Receiver {
        objectID id = 0;
        Handle head = kNoSlot;
    };
    std::vector<Receiver> m_receivers;
    std::vector<uint32_t> m_freeReceivers;
    SlotTable m_byReceiver;  // receivers by id: numbers in m_receivers
};

}  // namespace astar
