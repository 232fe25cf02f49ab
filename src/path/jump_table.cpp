/*
 * Fills the jump table by sweeping the grid backwards, so that a cell's distance comes from the
 * cell one step ahead, which is already finished. The straight directions must be complete before
 * the diagonals, which recognise a jump point by the straight distances of the cell they land on.
 * The sweeps work in 16-bit values, packed to a byte each at the end. The other way in takes bytes
 * packed earlier and checks their sizes and landing cells before it changes a member. Both ways
 * also set the offsets by which Distance() follows a kFar.
 */
#include "path/jump_table.h"

namespace astar {

namespace {
// Even directions are straight and odd ones diagonal, clockwise from row - 1: 0 is (-1, 0), 2 is
// (0, 1), 3 is (1, 1). The loops in Build rely on this parity.
constexpr int kRowStep[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int kColStep[8] = {0, 1, 1, 1, 0, -1, -1, -1};

// One step further along a jump whose next cell continues it: a jump
// point one step on, or the next cell's own distance one longer.
int16_t Extend(int16_t next, bool nextIsJumpPoint) {
    if (nextIsJumpPoint) return 1;
    // Zero takes the negative branch: the cell before one with a wall right ahead gets -1, the one
    // before that -2, while 3 becomes 4.
    return static_cast<int16_t>(next > 0 ? next + 1 : next - 1);
}
}  // namespace

void JumpTable::Build(int rows, int columns, const std::vector<uint8_t>& blocked, const ProgressStage& progress) {
    m_rows = rows > 0 && columns > 0 ? rows : 0;
    m_columns = m_rows > 0 ? columns : 0;
    m_blocked = blocked;
    // Flags missing from a short array count as walls, and surplus ones are dropped.
    m_blocked.resize(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns), 1);
    std::vector<int16_t> distances(m_blocked.size() * 8, 0);
    // Eight passes, one a direction, each of the same share; a row at a time.
    const auto report = [&](int pass, int rowsDone) {
        // Half the rows of pass 4 give (4 + 0.5) / 8 = 0.5625.
        progress.Set((pass + static_cast<double>(rowsDone) / (m_rows > 0 ? m_rows : 1)) / 8.0);
    };
    const auto index = [&](int row, int col) {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    };
    // Straight directions first: each cell from the one after it along the
    // direction, so every line is walked against the direction.
    for (int direction = 0; direction < 8; direction += 2) {
        const int dr = kRowStep[direction], dc = kColStep[direction];
        const int rowFirst = dr > 0 ? m_rows - 1 : 0, rowEnd = dr > 0 ? -1 : m_rows, rowStep = dr > 0 ? -1 : 1;
        const int colFirst = dc > 0 ? m_columns - 1 : 0, colEnd = dc > 0 ? -1 : m_columns, colStep = dc > 0 ? -1 : 1;
        for (int row = rowFirst; row != rowEnd; row += rowStep) {
            report(direction / 2, (row - rowFirst) * rowStep);
            for (int col = colFirst; col != colEnd; col += colStep) {
                if (!IsOpen(row, col)) continue;
                const int nr = row + dr, nc = col + dc;
                if (!IsOpen(nr, nc)) continue;  // a wall right ahead: 0
                // The sides of the jump: perpendicular to it.
                const int sr = dc, sc = dr;
                bool jumpPoint = false;
                // Going east from (5, 3), the cell (5, 4) is a jump point when (4, 4) is open and
                // (4, 3) is not, or the same with (6, 4) and (6, 3).
                for (int side : {-1, 1})
                    jumpPoint = jumpPoint || (IsOpen(nr + side * sr, nc + side * sc) &&
                                              !IsOpen(row + side * sr, col + side * sc));
                distances[index(row, col) * 8 + static_cast<size_t>(direction)] =
                    Extend(distances[index(nr, nc) * 8 + static_cast<size_t>(direction)], jumpPoint);
            }
        }
    }
    // Diagonals: a cell on the way is a jump point when one of its two
    // straight components finds one.
    for (int direction = 1; direction < 8; direction += 2) {
        const int dr = kRowStep[direction], dc = kColStep[direction];
        // Direction 3, a step of (1, 1), has the components 4 and 2.
        const int vertical = dr < 0 ? 0 : 4, horizontal = dc > 0 ? 2 : 6;
        const int rowFirst = dr > 0 ? m_rows - 1 : 0, rowEnd = dr > 0 ? -1 : m_rows, rowStep = dr > 0 ? -1 : 1;
        const int colFirst = dc > 0 ? m_columns - 1 : 0, colEnd = dc > 0 ? -1 : m_columns, colStep = dc > 0 ? -1 : 1;
        for (int row = rowFirst; row != rowEnd; row += rowStep) {
            report(4 + direction / 2, (row - rowFirst) * rowStep);
            for (int col = colFirst; col != colEnd; col += colStep) {
                if (!IsOpen(row, col)) continue;
                const int nr = row + dr, nc = col + dc;
                // A wall at either side of the step blocks it like one straight ahead, so the
                // distance stays 0.
                if (!IsOpen(nr, nc) || !IsOpen(row, nc) || !IsOpen(nr, col)) continue;
                const size_t next = index(nr, nc) * 8;
                const bool jumpPoint = distances[next + vertical] > 0 || distances[next + horizontal] > 0;
                distances[index(row, col) * 8 + static_cast<size_t>(direction)] =
                    Extend(distances[next + static_cast<size_t>(direction)], jumpPoint);
            }
        }
    }
    // Stored a byte each; a long one as kFar, its rest kFarStep steps on.
    SetOffsets();
    m_distances.resize(distances.size());
    for (size_t i = 0; i < distances.size(); ++i) {
        const int distance = distances[i];
        // A distance of 300 becomes kFar here, kFar again 127 steps on (173 left) and 46 at 254
        // steps, which Distance() adds up to 300. The sign is lost in kFar and comes back from the
        // last byte.
        m_distances[i] = static_cast<int8_t>(distance > kFarStep || distance < -kFarStep ? kFar : distance);
    }
}

void JumpTable::SetOffsets() {
    // Needs m_columns already set: with 100 columns, direction 3 is 101 cells on and direction 7
    // is 101 back.
    for (int direction = 0; direction < 8; ++direction)
        m_offsets[direction] = static_cast<ptrdiff_t>(kRowStep[direction]) * m_columns + kColStep[direction];
}

bool JumpTable::Adopt(int rows, int columns, const std::vector<uint8_t>& blocked, std::vector<int8_t> stored,
                      std::string& error) {
    if (rows <= 0 || columns <= 0 || rows > 32767 || columns > 32767) {
        error = "the grid's size is out of range";
        return false;
    }
    const size_t cells = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    if (blocked.size() != cells || stored.size() != cells * 8) {
        error = "the table holds " + std::to_string(stored.size()) + " bytes, not 8 for each of " +
                std::to_string(cells) + " cells";
        return false;
    }
    const auto inside = [&](int row, int col) {
        // A negative coordinate turns into a huge unsigned one, so one comparison covers both
        // ends.
        return static_cast<unsigned>(row) < static_cast<unsigned>(rows) &&
               static_cast<unsigned>(col) < static_cast<unsigned>(columns);
    };
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < columns; ++col) {
            const size_t cell = static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(col);
            for (int direction = 0; direction < 8; ++direction) {
                const int value = stored[cell * 8 + static_cast<size_t>(direction)];
                // kFar is tested first because it is negative too, and would otherwise count as
                // 128 steps.
                const int steps = value == kFar ? kFarStep : value < 0 ? -value : value;
                // Checking the landing cell is enough, as the cells between lie inside the same
                // rectangle. From column 10 in direction 6, a value of -12 would land on column -2
                // and is refused.
                const bool fits = blocked[cell] ? value == 0
                                                : inside(row + kRowStep[direction] * steps, col + kColStep[direction] * steps);
                if (!fits) {
                    error = "the jump from (" + std::to_string(row) + "," + std::to_string(col) + ") in direction " +
                            std::to_string(direction) + (blocked[cell] ? " leaves a wall" : " leaves the grid");
                    return false;
                }
            }
        }
    }
    m_rows = rows;
    m_columns = columns;
    m_blocked = blocked;
    m_distances = std::move(stored);
    SetOffsets();
    return true;
}

}  // namespace astar
