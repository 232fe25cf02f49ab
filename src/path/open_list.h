#pragma once
// The A* open list: a binary min-heap of node pointers in an array, keyed on
// PathNode::m_totalCost alone. The classic array-heap algorithms below fix
// the order among equal totals; there is no second key.
//
//   Push:   append, then sift up while the parent's total is strictly greater.
//   Pop:    take the front; remember the last element and shorten the array;
//           walk a hole from the root to the leaves, taking the right child
//           unless its total is strictly greater than the left child's;
//           move a lone left child at the bottom up too; put the remembered
//           element into the hole and sift it up.
//   Update: after a node's total decreased, find it and sift it up.
//
// OpenList finds the node for Update by scanning the array from the front
// (the demo's 20 x 20 grid: at most 400 entries). IndexedOpenList keeps the
// array position of every node instead, for large grids; since a node is in
// the heap at most once, both find the same position and so behave alike.
// Both run the same algorithms below.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "path/grid_search.h"

namespace astar {

namespace open_list_detail {

// Heap algorithms over an array of entries (heap[0 .. size - 1]). The
// policy gives an entry's key (Policy::Key) and is told every time an entry
// lands at an index (policy.Placed). The array is the caller's, with room
// for one more entry on Push.
template <class Entry, class Policy>
inline void SiftUp(Entry* heap, size_t hole, Entry entry, Policy& policy) {
    const float key = Policy::Key(entry);
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!(Policy::Key(heap[parent]) > key)) break;
        heap[hole] = heap[parent];
        policy.Placed(heap[hole], hole);
        hole = parent;
    }
    heap[hole] = entry;
    policy.Placed(entry, hole);
}

// Appends the entry (the array has room for heap[size]) and counts it.
template <class Entry, class Policy>
inline void Push(Entry* heap, size_t& size, Entry entry, Policy& policy) {
    SiftUp(heap, size++, entry, policy);
}

// Takes the front entry off a non-empty heap.
template <class Entry, class Policy>
inline Entry Pop(Entry* heap, size_t& size, Policy& policy) {
    const Entry front = heap[0];
    const size_t bottom = --size;
    if (bottom == 0) return front;
    const Entry last = heap[bottom];
    // The hole descends while it has two children...
    size_t hole = 0;
    while (2 * hole + 2 < bottom) {
        // The right child, or the left one when the right's key is strictly
        // greater; computed without a branch, as the outcome is a coin toss.
        const size_t right = 2 * hole + 2;
        const size_t child = right - static_cast<size_t>(Policy::Key(heap[right]) > Policy::Key(heap[right - 1]));
        heap[hole] = heap[child];
        policy.Placed(heap[hole], hole);
        hole = child;
    }
    // ...then takes a lone left child...
    if (2 * hole + 1 < bottom) {
        heap[hole] = heap[2 * hole + 1];
        policy.Placed(heap[hole], hole);
        hole = 2 * hole + 1;
    }
    // ...and the former last element is sifted up from there.
    SiftUp(heap, hole, last, policy);
    return front;
}

// The same on a vector, which grows and shrinks with the heap.
template <class Entry, class Policy>
void SiftUp(std::vector<Entry>& heap, size_t hole, Entry entry, Policy& policy) {
    SiftUp(heap.data(), hole, entry, policy);
}

template <class Entry, class Policy>
void Push(std::vector<Entry>& heap, Entry entry, Policy& policy) {
    heap.push_back(entry);
    size_t size = heap.size() - 1;
    Push(heap.data(), size, entry, policy);
}

template <class Entry, class Policy>
Entry Pop(std::vector<Entry>& heap, Policy& policy) {
    size_t size = heap.size();
    const Entry front = Pop(heap.data(), size, policy);
    heap.pop_back();
    return front;
}

}  // namespace open_list_detail

// Open list whose Update scans for the node: an array of node pointers.
class OpenList {
public:
    bool IsEmpty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    size_t Capacity() const { return m_heap.capacity(); }
    PathNode* operator[](size_t index) const { return m_heap[index]; }
    // Empties the list; the capacity survives for the next search.
    void Clear() { m_heap.clear(); }
    void Reserve(size_t count) { m_heap.reserve(count); }

    void Push(PathNode* node) { open_list_detail::Push(m_heap, node, m_policy); }
    PathNode* Pop() { return open_list_detail::Pop(m_heap, m_policy); }
    // Scans from the front comparing cells; a node not in the list is ignored.
    void Update(PathNode* node) {
        for (size_t i = 0; i < m_heap.size(); ++i) {
            if (m_heap[i]->m_cell == node->m_cell) {
                open_list_detail::SiftUp(m_heap, i, m_heap[i], m_policy);
                return;
            }
        }
    }

private:
    struct Policy {
        static float Key(const PathNode* node) { return node->m_totalCost; }
        void Placed(PathNode*, size_t) const {}
    };
    std::vector<PathNode*> m_heap;
    Policy m_policy;
};

// Open list for nodes that live in one contiguous array (set with
// SetNodeArray before use). Each entry carries a copy of its node's total,
// so sifting never has to visit the nodes, and the list keeps every node's
// array position, so Update needs no scan. The copy is refreshed by Update,
// the only place where a listed node's total changes.
class IndexedOpenList {
public:
    void SetNodeArray(PathNode* base, size_t count) {
        m_policy.base = base;
        if (m_policy.position.size() < count) m_policy.position.resize(count);
    }

    bool IsEmpty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    PathNode* operator[](size_t index) const { return m_policy.base + m_heap[index].node; }
    void Clear() { m_heap.clear(); }
    void Reserve(size_t count) { m_heap.reserve(count); }

    void Push(PathNode* node) { open_list_detail::Push(m_heap, MakeEntry(node), m_policy); }
    PathNode* Pop() { return m_policy.base + open_list_detail::Pop(m_heap, m_policy).node; }
    // The caller guarantees the node is in the list (m_onOpenList set).
    void Update(PathNode* node) {
        const Entry entry = MakeEntry(node);
        open_list_detail::SiftUp(m_heap, m_policy.position[entry.node], entry, m_policy);
    }

private:
    struct Entry {
        float key;      // the node's m_totalCost
        uint32_t node;  // index in the node array
    };
    struct Policy {
        PathNode* base = nullptr;
        std::vector<uint32_t> position;  // heap index of each node while it is listed
        static float Key(const Entry& entry) { return entry.key; }
        void Placed(const Entry& entry, size_t index) { position[entry.node] = static_cast<uint32_t>(index); }
    };
    Entry MakeEntry(const PathNode* node) const {
        return Entry{node->m_totalCost, static_cast<uint32_t>(node - m_policy.base)};
    }

    std::vector<Entry> m_heap;
    Policy m_policy;
};

}  // namespace astar
