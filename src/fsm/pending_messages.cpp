/*
 * Stores pending messages in recycled chunks of slots and finds the next one due, a duplicate or a
 * receiver's messages without walking them all. Insert fills a slot, adds it to the duplicate
 * index and its receiver's chain, and pushes a small entry (time, sequence, slot, generation) into
 * the group of the innermost pass. Erase undoes the slot, index and chain at once but leaves the
 * entry behind; the raised generation marks it stale, and CleanTop or Compact drops it later. A
 * delivery runs BeginPass, then NextDue, BeginDelivery and Erase for each message, then EndPass,
 * which merges the pass's group into the first.
 */
#include "fsm/pending_messages.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>

namespace astar {
namespace {

// The result depends on the order of the calls, so a message from 3 to 7 hashes differently from
// one from 7 to 3. Unsigned overflow wraps and is harmless here.
uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// A float's hash agrees with == : 0 and -0 hash alike (NaN equals nothing,
// so its hash does not matter).
uint64_t FloatBits(float value) { return value == 0.0f ? 0u : std::bit_cast<uint32_t>(value); }

// Payloads that compare equal must hash alike, or FindDuplicate would miss them. The reverse is
// not needed: types that reach the default share one hash each, and SameMessage tells them apart.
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
    // Scope, queue and timer flag share one word: scope 1, queue 2 and a timer give 1 | 8 | 32 =
    // 41. Values that overlapped would only cost more collisions.
    h = Mix(h, static_cast<uint64_t>(m.GetScope()) | static_cast<uint64_t>(m.GetQueue()) << 2 |
                   static_cast<uint64_t>(m.IsTimer()) << 5);
    h = Mix(h, m.GetScopeState());
    return Mix(h, PayloadHash(m.GetMsgData()));
}

// A field hashed in DuplicateHash must be compared here too, otherwise two messages that are equal
// here could have different hashes and the lookup would not bring them together.
bool SameMessage(const MSG_Object& a, const MSG_Object& b) {
    return a.GetMsgName() == b.GetMsgName() && a.GetReceiver() == b.GetReceiver() &&
           a.GetSender() == b.GetSender() && a.GetScope() == b.GetScope() &&
           a.GetScopeState() == b.GetScopeState() && a.GetQueue() == b.GetQueue() && a.IsTimer() == b.IsTimer() &&
           a.GetMsgData() == b.GetMsgData();
}

uint64_t ReceiverHash(objectID receiver) { return Mix(0, receiver); }

}  // namespace

// Numbers the 1/128 s bucket a time falls in: 1.5 s gives 192, 1.507 s gives floor(192.896) = 192,
// and 1.5078125 s gives 193. Times before zero round down, to negative buckets.
int64_t PendingMessages::BucketOf(float time) {
    // Scaling by a power of two is exact, so equal times share a bucket and
    // later times never fall in an earlier one.
    const double scaled = std::floor(static_cast<double>(time) * 128.0);
    // The negated test also catches NaN, for which every comparison is false; converting such
    // values to int64_t would be undefined.
    if (!(scaled < 9.0e18)) return INT64_MAX;  // huge, infinite (or not a number)
    // INT64_MIN itself stays free: as nearBucket it means that no bucket has been taken yet, so
    // every real bucket must be greater.
    if (scaled < -9.0e18) return INT64_MIN + 1;
    return static_cast<int64_t>(scaled);
}

void PendingMessages::Group::Push(const Entry& e) {
    if (run.empty() || Later()(e, run.back())) {
        run.push_back(e);
        return;
    }
    // Bucket nearBucket has already left the map, so an entry for it or an earlier one must join
    // the heap to come out in time. With nearBucket 192, an entry for 1.505 s (bucket 192) goes
    // into the heap and one for 1.51 s (bucket 193) into the map.
    const int64_t bucket = BucketOf(e.time);
    if (bucket <= nearBucket) {
        near.push_back(e);
        std::push_heap(near.begin(), near.end(), Later());
        return;
    }
    const auto [it, inserted] = later.try_emplace(bucket);
    // The key is pushed only when the bucket is new, so laterKeys holds each bucket of the map
    // exactly once. Advance relies on this when it looks a key up without checking the result.
    if (inserted) {
        laterKeys.push_back(bucket);
        std::push_heap(laterKeys.begin(), laterKeys.end(), std::greater<>());
        if (!spare.empty()) {
            it->second.swap(spare.back());
            spare.pop_back();
        }
    }
    it->second.push_back(e);
}

// Call only with near empty: the swap hands its old storage to the map node, from where it goes to
// spare, or is freed with the node when four are already kept.
bool PendingMessages::Group::Advance() {
    if (laterKeys.empty()) return false;
    std::pop_heap(laterKeys.begin(), laterKeys.end(), std::greater<>());
    const auto first = later.find(laterKeys.back());
    laterKeys.pop_back();
    nearBucket = first->first;
    near.swap(first->second);
    std::make_heap(near.begin(), near.end(), Later());
    if (spare.size() < 4) spare.push_back(std::move(first->second));
    later.erase(first);
    return true;
}

// Only stale entries that reach the front are removed; those deeper down wait. The pointer
// returned leads into the group's own containers, so use it before the group changes.
const PendingMessages::Entry* PendingMessages::CleanTop(Group& group) {
    while (!group.run.empty() && !Live(group.run.front())) {
        group.run.pop_front();
        --m_stale;
    }
    // A bucket brought in by Advance may hold nothing but stale entries, so cleaning and advancing
    // repeat until a live entry is on top or no bucket is left.
    for (;;) {
        while (!group.near.empty() && !Live(group.near.front())) {
            std::pop_heap(group.near.begin(), group.near.end(), Later());
            group.near.pop_back();
            --m_stale;
        }
        if (!group.near.empty() || !group.Advance()) break;
    }
    if (&group == &m_groups.front()) CloseSpentChunks();
    // The next message due after the top is one of the heap's second row:
    // start reading both while the top is delivered.
    for (size_t child = 1; child < 3 && child < group.near.size(); ++child)
        __builtin_prefetch(&SlotAt(group.near[child].slot));
    const Entry* run = group.run.empty() ? nullptr : &group.run.front();
    const Entry* heap = group.near.empty() ? nullptr : &group.near.front();
    if (!run) return heap;
    if (!heap) return run;
    // Run and heap are each in order by themselves, so the group's first entry is the earlier of
    // the two fronts.
    return Later()(*run, *heap) ? heap : run;
}

void PendingMessages::CloseSpentChunks() {
    // Buckets before the front one take few sends (timers set again at their
    // own time): their chunks are closed once the front has passed them.
    const int64_t front = m_groups.front().nearBucket;
    if (front <= m_closedBelow) return;
    constexpr int64_t ring = static_cast<int64_t>(kOpenChunks);
    // Buckets 256 apart share a place, so looking at the last 256 covers every place once. With
    // front 1000 and m_closedBelow 100 the loop runs from 744 to 999. The comparison before the
    // subtraction keeps it from overflowing near INT64_MIN.
    const int64_t from = std::max(m_closedBelow, front > INT64_MIN + ring ? front - ring : INT64_MIN);
    for (int64_t b = from; b < front; ++b) {
        OpenChunk& open = m_openChunks[static_cast<uint64_t>(b) % kOpenChunks];
        // The place may already belong to a bucket at or after the front, which is still filling
        // its chunk and must keep it.
        if (open.chunk != SlotTable::kNone && open.bucket < front) {
            CloseChunk(open.chunk);
            open.chunk = SlotTable::kNone;
        }
    }
    m_closedBelow = front;
}

// Looks at all groups in use, also the one of the running pass that NextDue leaves out. The
// argument is left untouched when nothing is pending.
bool PendingMessages::FrontTime(float& time) {
    const Entry* best = nullptr;
    for (size_t g = 0; g < m_active; ++g)
        if (const Entry* top = CleanTop(m_groups[g]); top && (!best || Later()(*best, *top))) best = top;
    if (best) time = best->time;
    return best != nullptr;
}

const MSG_Object* PendingMessages::FindDuplicate(const MSG_Object& msg) const {
    const uint64_t hash = DuplicateHash(msg);
    const uint32_t position = m_duplicates.Find(hash, [&](uint32_t slot) {
        const Slot& s = SlotAt(slot);
        // Comparing the stored hash first spares the full comparison for most entries that merely
        // collide in the table.
        return s.duplicateHash == hash && SameMessage(*s.msg, msg);
    });
    return position == SlotTable::kNone ? nullptr : &*SlotAt(m_duplicates.SlotAt(position)).msg;
}

// Returns a position in m_byReceiver, not a receiver number; SlotAt turns it into an index of
// m_receivers. The result is kNone when the receiver has nothing pending.
uint32_t PendingMessages::FindReceiver(objectID receiver) const {
    return m_byReceiver.Find(ReceiverHash(receiver),
                             [&](uint32_t r) { return m_receivers[r].id == receiver; });
}

uint32_t PendingMessages::TakeChunk() {
    uint32_t chunk;
    if (!m_freeChunks.empty()) {
        chunk = m_freeChunks.back();
        m_freeChunks.pop_back();
    } else {
        chunk = static_cast<uint32_t>(m_chunks.size());
        m_chunks.push_back(std::make_unique<Chunk>());
        // Every handle needs its link, so m_links grows along with the chunks. The growth may move
        // the links, so no reference to one may be held across an allocation.
        m_links.resize(m_chunks.size() * kChunkSlots);
    }
    Chunk& c = *m_chunks[chunk];
    // Only the counters start over. The slots keep their generations, so entries left from the
    // chunk's earlier use remain stale.
    c.used = 0;
    c.live = 0;
    c.open = true;
    return chunk;
}

PendingMessages::Handle PendingMessages::Allocate(float time) {
    const int64_t bucket = BucketOf(time);
    OpenChunk& open = m_openChunks[static_cast<uint64_t>(bucket) % kOpenChunks];
    // The place is given up when another bucket holds it (buckets 44 and 300 both map to place 44)
    // or when all 32 slots are handed out. Slots freed in an open chunk are not handed out again
    // until the whole chunk is recycled.
    if (open.chunk != SlotTable::kNone && (open.bucket != bucket || m_chunks[open.chunk]->used == kChunkSlots)) {
        CloseChunk(open.chunk);
        open.chunk = SlotTable::kNone;
    }
    if (open.chunk == SlotTable::kNone) {
        open.bucket = bucket;
        open.chunk = TakeChunk();
    }
    Chunk& c = *m_chunks[open.chunk];
    ++c.live;
    // Chunk 3, place 5 makes handle 3 * 32 + 5 = 101; SlotAt splits it again by shift and mask.
    return open.chunk << kChunkBits | c.used++;
}

// A chunk goes to the free list once per use: here if it is already empty, otherwise in Release
// when its last message goes. The open flag decides which.
void PendingMessages::CloseChunk(uint32_t chunk) {
    Chunk& c = *m_chunks[chunk];
    c.open = false;
    if (c.live == 0) m_freeChunks.push_back(chunk);
}

void PendingMessages::Release(Handle h) {
    Slot& s = SlotAt(h);
    s.msg.reset();
    ++s.generation;  // its entries in the order are stale from now on
    Chunk& c = *m_chunks[h >> kChunkBits];
    if (--c.live == 0 && !c.open) m_freeChunks.push_back(h >> kChunkBits);
}

// Back numbers count up from 1 and front numbers down from -1. Two messages added behind and then
// one in front, all for the same time, get 1, 2 and -1, and come out as -1, 1, 2.
PendingMessages::Handle PendingMessages::Insert(const MSG_Object& msg, bool atFront) {
    const Handle h = Allocate(msg.GetDeliveryTime());
    Slot& s = SlotAt(h);
    s.msg.emplace(msg);
    s.time = msg.GetDeliveryTime();
    // Keys (time, seq): a new message behind every one of its time takes a
    // sequence number above all, one in front of them all a number below all.
    s.seq = atFront ? --m_frontSeq : ++m_backSeq;
    s.duplicateHash = DuplicateHash(msg);
    // A message that comes in already marked delivered stays out of the index; EraseForReceiver
    // passes over it as well.
    s.inDuplicateIndex = !msg.IsDelivered();
    if (s.inDuplicateIndex) m_duplicates.Insert(s.duplicateHash, h);

    const uint32_t position = FindReceiver(msg.GetReceiver());
    // Taken only after Allocate, which may have moved m_links.
    Link& link = m_links[h];
    link.receiver = msg.GetReceiver();
    link.prev = kNoSlot;
    if (position == SlotTable::kNone) {
        link.next = kNoSlot;
        uint32_t r;
        if (!m_freeReceivers.empty()) {
            r = m_freeReceivers.back();
            m_freeReceivers.pop_back();
        } else {
            r = static_cast<uint32_t>(m_receivers.size());
            m_receivers.emplace_back();
        }
        m_receivers[r] = Receiver{msg.GetReceiver(), h};
        m_byReceiver.Insert(ReceiverHash(msg.GetReceiver()), r);
    } else {
        Receiver& receiver = m_receivers[m_byReceiver.SlotAt(position)];
        const Handle head = receiver.head;
        // New messages go to the head of the chain, which needs no walk. The chain's order has no
        // bearing on delivery; the entries alone decide that.
        link.next = head;
        m_links[head].prev = h;
        receiver.head = h;
    }

    m_groups[m_active - 1].Push(Entry{s.time, s.seq, h, s.generation});
    ++m_live;
    return h;
}

void PendingMessages::BeginPass() {
    // Groups of ended passes are kept, empty, for the next passes.
    if (m_active == m_groups.size()) m_groups.emplace_back();
    ++m_active;
}

void PendingMessages::EndPass() {
    // Without a running pass only the first group is in use, and it must not be merged into
    // itself.
    if (m_active < 2) return;
    Group& ended = m_groups[--m_active];
    Group& rest = m_groups.front();
    // The entries keep their times and sequence numbers, so they sort correctly whatever order
    // they are pushed in. Stale ones move along and stay counted in m_stale.
    for (const Entry& e : ended.run) rest.Push(e);
    for (const Entry& e : ended.near) rest.Push(e);
    for (const auto& bucket : ended.later)
        for (const Entry& e : bucket.second) rest.Push(e);
    ended.run.clear();
    ended.near.clear();
    ended.later.clear();
    ended.laterKeys.clear();
    // Back to the start value, so that the next pass to use this group sorts its messages into
    // buckets again instead of heaping all those up to the old bucket.
    ended.nearBucket = INT64_MIN;
}

// Only reads the front: the entry stays in place, so the caller must Erase the message before
// asking for the next one. With m_active 3, groups 0 and 1 are searched while group 2 collects new
// messages.
bool PendingMessages::NextDue(Handle& handle) {
    // The innermost running pass may deliver from every group but its own.
    const size_t groups = m_active > 1 ? m_active - 1 : 1;
    const Entry* best = nullptr;
    for (size_t g = 0; g < groups; ++g)
        if (const Entry* top = CleanTop(m_groups[g]); top && (!best || Later()(*best, *top))) best = top;
    if (!best) return false;
    handle = best->slot;
    return true;
}

void PendingMessages::BeginDelivery(Handle handle) {
    Slot& s = SlotAt(handle);
    if (!s.inDuplicateIndex) return;
    // Uses the hash stored at insertion and matches by handle, so exactly this message's entry is
    // found. The flag guarantees that it exists, hence no check of the position.
    const uint32_t position = m_duplicates.Find(s.duplicateHash, [handle](uint32_t slot) { return slot == handle; });
    m_duplicates.EraseAt(position);
    s.inDuplicateIndex = false;
}

void PendingMessages::Erase(Handle handle) {
    BeginDelivery(handle);
    // Read at this point because handlers may have added to or erased from the chain since the
    // message was taken up for delivery.
    const Link link = m_links[handle];
    if (link.prev != kNoSlot) {
        m_links[link.prev].next = link.next;
    } else {
        const uint32_t position = FindReceiver(link.receiver);
        if (link.next != kNoSlot) {
            m_receivers[m_byReceiver.SlotAt(position)].head = link.next;
        } else {
            // The receiver's number has to be read before EraseAt removes the table entry that
            // holds it.
            m_freeReceivers.push_back(m_byReceiver.SlotAt(position));
            m_byReceiver.EraseAt(position);
        }
    }
    if (link.next != kNoSlot) m_links[link.next].prev = link.prev;
    Release(handle);
    --m_live;
    ++m_stale;
    // Compacting walks every entry, so it waits until stale ones outnumber the live: 1500 stale
    // with 1400 live triggers it, 900 stale with 10 live does not.
    if (m_stale > 1024 && m_stale > m_live) Compact();
}

void PendingMessages::Compact() {
    const auto stale = [this](const Entry& e) { return !Live(e); };
    for (Group& group : m_groups) {
        // Removal keeps the run's rising order, so it needs no sorting, unlike the heap below,
        // which has to be rebuilt.
        std::erase_if(group.run, stale);
        std::erase_if(group.near, stale);
        std::make_heap(group.near.begin(), group.near.end(), Later());
        for (auto it = group.later.begin(); it != group.later.end();) {
            std::erase_if(it->second, stale);
            it = it->second.empty() ? group.later.erase(it) : std::next(it);
        }
        // Buckets may have vanished above, and a key without its bucket would make Advance use a
        // failed lookup, so the keys are rebuilt from the map.
        group.laterKeys.clear();
        for (const auto& bucket : group.later) group.laterKeys.push_back(bucket.first);
        std::make_heap(group.laterKeys.begin(), group.laterKeys.end(), std::greater<>());
    }
    m_stale = 0;
}

std::vector<const MSG_Object*> PendingMessages::InOrder() const {
    std::vector<Entry> entries;
    entries.reserve(m_live);
    for (const Group& group : m_groups) {
        for (const Entry& e : group.run)
            if (Live(e)) entries.push_back(e);
        for (const Entry& e : group.near)
            if (Live(e)) entries.push_back(e);
        for (const auto& bucket : group.later)
            for (const Entry& e : bucket.second)
                if (Live(e)) entries.push_back(e);
    }
    // The arguments are swapped to turn "later" into "earlier", which puts the first message due
    // at the front.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return Later()(b, a); });
    std::vector<const MSG_Object*> messages;
    messages.reserve(entries.size());
    for (const Entry& e : entries) messages.push_back(&*SlotAt(e.slot).msg);
    return messages;
}

// All handles and message pointers given out become invalid. The sequence counters run on, since
// only their relative order matters.
void PendingMessages::Clear() {
    m_groups.assign(1, Group());
    m_active = 1;
    m_chunks.clear();
    m_links.clear();
    m_freeChunks.clear();
    // These places name chunks that have just been destroyed, so they must be emptied too.
    m_openChunks.assign(kOpenChunks, OpenChunk());
    m_closedBelow = INT64_MIN;
    m_duplicates.Clear();
    m_byReceiver.Clear();
    m_receivers.clear();
    m_freeReceivers.clear();
    m_live = 0;
    m_stale = 0;
}

}  // namespace astar
