#pragma once
// A hash table of slot numbers with open addressing (linear probing and
// backward-shift deletion). It stores no keys: the caller says how to hash a
// slot and which slot a probe is looking for, so one table can index slots of
// another container by any of their fields without a node per entry.

#include <cstdint>
#include <vector>

namespace astar {

class SlotTable {
public:
    static constexpr uint32_t kNone = UINT32_MAX;

    // The position of the first slot along hash's probe sequence for which
    // match(slot) is true, or kNone. Cells keep a digest of their hash, so a
    // probe reads the caller's slot only when the digests agree.
    template <typename Match>
    uint32_t Find(uint64_t hash, Match match) const {
        if (m_cells.empty()) return kNone;
        const uint32_t digest = Digest(hash);
        for (uint32_t i = digest & m_mask;; i = (i + 1) & m_mask) {
            const Cell& cell = m_cells[i];
            if (cell.slot == kNone) return kNone;
            if (cell.digest == digest && match(cell.slot)) return i;
        }
    }
    uint32_t SlotAt(uint32_t position) const { return m_cells[position].slot; }
    // Puts another slot of the same hash in a found position.
    void ReplaceAt(uint32_t position, uint32_t slot) { m_cells[position].slot = slot; }

    void Insert(uint64_t hash, uint32_t slot) {
        if ((m_count + 1) * 2 > m_cells.size()) Grow();
        Place(Cell{slot, Digest(hash)});
        ++m_count;
    }

    void EraseAt(uint32_t position) {
        // Backward shift: move later members of the run into the hole when
        // their home lies at or before it, so no probe meets a false end.
        uint32_t hole = position;
        for (uint32_t i = (hole + 1) & m_mask; m_cells[i].slot != kNone; i = (i + 1) & m_mask) {
            const uint32_t home = m_cells[i].digest & m_mask;
            if (((i - home) & m_mask) >= ((i - hole) & m_mask)) {
                m_cells[hole] = m_cells[i];
                hole = i;
            }
        }
        m_cells[hole].slot = kNone;
        --m_count;
    }

    void Clear() {
        m_cells.clear();
        m_mask = 0;
        m_count = 0;
    }

private:
    struct Cell {
        uint32_t slot;    // kNone: empty
        uint32_t digest;  // mixed hash; its low bits are the home cell
    };
    static uint32_t Digest(uint64_t hash) {
        // Fibonacci mixing spreads hashes whose low bits alone differ.
        return static_cast<uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> 32);
    }
    void Place(const Cell& cell) {
        uint32_t i = cell.digest & m_mask;
        while (m_cells[i].slot != kNone) i = (i + 1) & m_mask;
        m_cells[i] = cell;
    }
    void Grow() {
        std::vector<Cell> old;
        old.swap(m_cells);
        m_cells.assign(old.empty() ? 64 : old.size() * 2, Cell{kNone, 0});
        m_mask = static_cast<uint32_t>(m_cells.size() - 1);
        for (const Cell& cell : old)
            if (cell.slot != kNone) Place(cell);
    }

    std::vector<Cell> m_cells;
    uint32_t m_mask = 0;
    size_t m_count = 0;
};

}  // namespace astar
