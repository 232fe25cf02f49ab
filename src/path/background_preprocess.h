#pragma once
// The preprocessing of jps+ or sg built away from the query that wants it:
// on a copy of the grid's walls, handed to an executor (another thread on
// the desktop; run at once where there are no threads, or by a test), and
// collected when done. Each build is stamped with the grid revision it was
// started on; only a build for the revision asked for is handed out, so a
// search never runs on walls that have changed since.
//
// Each build has a PreprocessProgress of its own, handed to the Search's
// Preprocess(grid, progress) where the Search has that form; a Search
// without it goes from 0 to done. GetPercent reads the figure of the build
// for a revision while it runs, from any thread.
//
//   BackgroundPreprocess<JpsPlusSearch> build(run);
//   build.Start(grid, revision);                 // after an edit: again
//   int percent = build.GetPercent(revision);    // -1 once done (or none)
//   if (auto search = build.Take(revision)) ...  // done for this revision

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "path/preprocess_progress.h"

namespace astar {

// Runs a job, now or later, on this thread or another.
using PreprocessExecutor = std::function<void(std::function<void()>)>;

// A grid's walls, copied, read as a grid by the preprocessing.
class WallCopy {
public:
    template <class Grid>
    explicit WallCopy(const Grid& grid)
        : m_rows(grid.GetRows()), m_columns(grid.GetColumns()),
          m_walls(static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns)) {
        for (int row = 0; row < m_rows; ++row)
            for (int col = 0; col < m_columns; ++col) m_walls[Index(row, col)] = grid.IsWall(row, col) ? 1 : 0;
    }
    int GetRows() const { return m_rows; }
    int GetColumns() const { return m_columns; }
    bool IsWall(int row, int col) const { return m_walls[Index(row, col)] != 0; }

private:
    size_t Index(int row, int col) const {
        return static_cast<size_t>(row) * static_cast<size_t>(m_columns) + static_cast<size_t>(col);
    }
    int m_rows;
    int m_columns;
    std::vector<uint8_t> m_walls;
};

template <class Search>
class BackgroundPreprocess {
public:
    explicit BackgroundPreprocess(PreprocessExecutor run) : m_run(std::move(run)) {}

    // Starts a build of `grid` as it is now, for `revision`, unless one was
    // started for it already. A build for an older revision still running
    // is dropped when it ends.
    template <class Grid>
    void Start(const Grid& grid, uint64_t revision) {
        std::shared_ptr<PreprocessProgress> progress;
        {
            std::lock_guard<std::mutex> lock(m_slot->mutex);
            if (m_slot->wanted == revision && m_slot->started) return;
            m_slot->wanted = revision;
            m_slot->started = true;
            m_slot->built.reset();
            m_slot->progress = std::make_shared<PreprocessProgress>();
            progress = m_slot->progress;
        }
        auto slot = m_slot;
        auto walls = std::make_shared<WallCopy>(grid);
        m_run([slot, walls, revision, progress] {
            auto built = std::make_unique<Search>();
            if constexpr (requires { built->Preprocess(*walls, progress.get()); })
                built->Preprocess(*walls, progress.get());
            else
                built->Preprocess(*walls);
            progress->Done();
            std::lock_guard<std::mutex> lock(slot->mutex);
            if (slot->wanted == revision) slot->built = std::move(built);
        });
    }

    // The build for `revision` once it is done (handed out once), else null.
    std::unique_ptr<Search> Take(uint64_t revision) {
        std::lock_guard<std::mutex> lock(m_slot->mutex);
        if (m_slot->wanted != revision || !m_slot->built) return nullptr;
        m_slot->started = false;
        return std::move(m_slot->built);
    }

    // Whether a build for `revision` was started and is not done yet.
    bool IsBuilding(uint64_t revision) const {
        std::lock_guard<std::mutex> lock(m_slot->mutex);
        return m_slot->started && m_slot->wanted == revision && !m_slot->built;
    }

    // How far the build for `revision` has got, 0 to 100, while IsBuilding;
    // -1 otherwise.
    int GetPercent(uint64_t revision) const {
        std::lock_guard<std::mutex> lock(m_slot->mutex);
        if (!m_slot->started || m_slot->wanted != revision || m_slot->built) return -1;
        return m_slot->progress->GetPercent();
    }

private:
    // Shared with the jobs, which may outlive this object.
    struct Slot {
        std::mutex mutex;
        uint64_t wanted = 0;  // the revision of the latest build started
        bool started = false;
        std::unique_ptr<Search> built;
        std::shared_ptr<PreprocessProgress> progress;  // of the latest build started
    };
    PreprocessExecutor m_run;
    std::shared_ptr<Slot> m_slot = std::make_shared<Slot>();
};

}  // namespace astar
