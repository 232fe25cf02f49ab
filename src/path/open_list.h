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

#include <cstddef>
#include <cstdint>
#include <vector>

#include "path/grid_search.h"

namespace astar {

namespace open_list_detail {

// Heap algorithms over an array of node pointers. `placed(node, index)` is
// told every time a node lands at an index.
template <class Placed>
void SiftUp(std::vector<PathNode*>& heap, size_t hole, PathNode* node, Placed& placed) {
    while (hole > 0) {
        const size_t parent = (hole - 1) / 2;
        if (!(heap[parent]->m_totalCost > node->m_totalCost)) break;
        heap[hole] = heap[parent];
        placed(heap[hole], hole);
        hole = parent;
    }
    heap[hole] = node;
    placed(node, hole);
}

template <class Placed>
void Push(std::vector<PathNode*>& heap, PathNode* node, Placed& placed) {
    heap.push_back(node);
    SiftUp(heap, heap.size() - 1, node, placed);
}

template <class Placed>
PathNode* Pop(std::vector<PathNode*>& heap, Placed& placed) {
    PathNode* const front = heap.front();
    PathNode* const last = heap.back();
    heap.pop_back();
    const size_t bottom = heap.size();
    if (bottom == 0) return front;
    // The hole descends while it has two children...
    size_t hole = 0;
    while (2 * hole + 2 < bottom) {
        size_t child = 2 * hole + 2;  // right child
        if (heap[child]->m_totalCost > heap[child - 1]->m_totalCost) --child;
        heap[hole] = heap[child];
        placed(heap[hole], hole);
        hole = child;
    }
    // ...then takes a lone left child...
    if (2 * hole + 1 < bottom) {
        heap[hole] = heap[2 * hole + 1];
        placed(heap[hole], hole);
        hole = 2 * hole + 1;
    }
    // ...and the former last element is sifted up from there.
    SiftUp(heap, hole, last, placed);
    return front;
}

}  // namespace open_list_detail

// Open list whose Update scans for the node.
class OpenList {
public:
    bool IsEmpty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    size_t Capacity() const { return m_heap.capacity(); }
    PathNode* operator[](size_t index) const { return m_heap[index]; }
    // Empties the list; the capacity survives for the next search.
    void Clear() { m_heap.clear(); }
    void Reserve(size_t count) { m_heap.reserve(count); }

    void Push(PathNode* node) { open_list_detail::Push(m_heap, node, m_placed); }
    PathNode* Pop() { return open_list_detail::Pop(m_heap, m_placed); }
    // Scans from the front comparing cells; a node not in the list is ignored.
    void Update(PathNode* node) {
        for (size_t i = 0; i < m_heap.size(); ++i) {
            if (m_heap[i]->m_cell == node->m_cell) {
                open_list_detail::SiftUp(m_heap, i, m_heap[i], m_placed);
                return;
            }
        }
    }

private:
    struct Untracked {
        void operator()(PathNode*, size_t) const {}
    };
    std::vector<PathNode*> m_heap;
    Untracked m_placed;
};

// Open list that keeps each node's array position, for nodes that live in
// one contiguous array (set with SetNodeArray before use).
class IndexedOpenList {
public:
    // The node array the pointers point into; positions are kept per node.
    void SetNodeArray(PathNode* base, size_t count) {
        m_placed.base = base;
        if (m_placed.position.size() < count) m_placed.position.resize(count);
    }

    bool IsEmpty() const { return m_heap.empty(); }
    size_t Size() const { return m_heap.size(); }
    PathNode* operator[](size_t index) const { return m_heap[index]; }
    void Clear() { m_heap.clear(); }
    void Reserve(size_t count) { m_heap.reserve(count); }

    void Push(PathNode* node) { open_list_detail::Push(m_heap, node, m_placed); }
    PathNode* Pop() { return open_list_detail::Pop(m_heap, m_placed); }
    // The caller guarantees the node is in the list (m_onOpenList set).
    void Update(PathNode* node) {
        const size_t index = m_placed.position[static_cast<size_t>(node - m_placed.base)];
        open_list_detail::SiftUp(m_heap, index, node, m_placed);
    }

private:
    struct Tracked {
        PathNode* base = nullptr;
        std::vector<uint32_t> position;  // heap index of each node while it is in the heap
        void operator()(PathNode* node, size_t index) {
            position[static_cast<size_t>(node - base)] = static_cast<uint32_t>(index);
        }
    };
    std::vector<PathNode*> m_heap;
    Tracked m_placed;
};

}  // namespace astar
