/*
 * Builds a SearchPicture from a terrain plan or a grid query, then paints one and writes it as
 * PNG. Both builders store cells row by row and give waypoints in cell units, x along the columns
 * and y along the rows. The terrain builder reads the colours already on the terrain, while the
 * grid builder runs the search itself and records its events. WriteSearchPng encodes in memory
 * first, so a picture that cannot be painted or encoded never touches the path on disk.
 */
#include "search_png.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "path/grid_astar.h"
#include "path/move_mask_grid.h"
#include "terrain/terrain.h"

namespace astar::lab {

using inspect::SearchPicture;

inspect::SearchPicture PictureOfTerrainPlan(const Terrain& terrain, GridCoord start, GridCoord goal,
                                            const std::vector<GridCoord>& route, const std::list<Vector3>& waypoints) {
    SearchPicture picture;
    picture.rows = terrain.GetRows();
    picture.columns = terrain.GetColumns();
    picture.cells.resize(static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.columns));
    for (int row = 0; row < picture.rows; ++row)
        for (int col = 0; col < picture.columns; ++col) {
            SearchPicture::Cell cell = SearchPicture::kFloor;
            // The wall test comes first, so a wall stays a wall whatever colour it carries; a cell
            // with neither debug colour stays floor.
            if (terrain.IsWall(row, col))
                cell = SearchPicture::kWall;
            else if (terrain.GetColor(row, col) == DEBUG_COLOR_BLUE)
                cell = SearchPicture::kOpen;
            else if (terrain.GetColor(row, col) == DEBUG_COLOR_YELLOW)
                cell = SearchPicture::kClosed;
            picture.cells[static_cast<size_t>(row) * static_cast<size_t>(picture.columns) + static_cast<size_t>(col)] =
                cell;
        }
    picture.start = start;
    picture.goal = goal;
    picture.route = route;
    // World x runs along the columns and z along the rows (20 cells a unit
    // on a built-in map); the picture counts in cells.
    const Vector3 origin = terrain.GetCorner(0, 0);
    const float size = terrain.GetCellSize();
    const bool builtIn = picture.rows == GRID_SIZE && picture.columns == GRID_SIZE;
    for (const Vector3& w : waypoints) {
        // In the second form the corner of cell (0, 0) is taken off before dividing: with origin.x
        // 10 and size 2, a world x of 15 becomes 2.5, the middle of the third column.
        if (builtIn)
            picture.waypoints.push_back({w.x * static_cast<float>(GRID_SIZE), w.z * static_cast<float>(GRID_SIZE)});
        else
            picture.waypoints.push_back({(w.x - origin.x) / size, (w.z - origin.z) / size});
    }
    return picture;
}

inspect::SearchPicture PictureOfGridQuery(const WallGrid& grid, GridCoord start, GridCoord goal, float weight,
                                          int heuristicCalc) {
    SearchPicture picture;
    picture.rows = grid.GetRows();
    picture.columns = grid.GetColumns();
    picture.rowZeroAtTop = true;
    picture.cells.resize(static_cast<size_t>(picture.rows) * static_cast<size_t>(picture.columns));
    for (int row = 0; row < picture.rows; ++row)
        for (int col = 0; col < picture.columns; ++col)
            picture.cells[static_cast<size_t>(row) * picture.columns + col] =
                grid.IsWall(row, col) ? SearchPicture::kWall : SearchPicture::kFloor;
    // The last event of a cell decides its colour, as on the demo's grid.
    struct Painter {
        // Held by reference, so the events paint straight into the picture being returned; walls
        // and floor must be filled in before the search runs, or they would overwrite its colours.
        SearchPicture& picture;
        void Paint(GridCoord cell, SearchPicture::Cell kind) {
            picture.cells[static_cast<size_t>(cell.row) * picture.columns + cell.col] = kind;
        }
        void Opened(GridCoord cell) { Paint(cell, SearchPicture::kOpen); }
        void Closed(GridCoord cell) { Paint(cell, SearchPicture::kClosed); }
    } painter{picture};
    GridAStar<> search;
    const GridRoute route = search.Search(MoveMaskGrid(grid), start, SearchGoal{goal, weight, heuristicCalc}, painter);
    picture.start = start;
    picture.goal = goal;
    picture.route = route.cells;
    // The half moves each waypoint to the middle of its cell: row 2, column 3 gives (3.5, 2.5). An
    // empty route adds none.
    for (const GridCoord& cell : route.cells)
        picture.waypoints.push_back({static_cast<float>(cell.col) + 0.5f, static_cast<float>(cell.row) + 0.5f});
    return picture;
}

bool WriteSearchPng(const std::string& path, const inspect::SearchPicture& picture, std::string& error) {
    const inspect::RgbImage image = inspect::PaintSearchPicture(picture);
    if (image.width == 0) {
        error = "nothing to paint";
        return false;
    }
    // stb encodes into memory; the file is written here, where a failed
    // write or close (a full disk) is seen, which stb's own file writer hides.
    std::string encoded;
    // A lambda without captures converts to the plain function pointer stb takes, so the string
    // arrives through the context pointer.
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &encoded, image.width, image.height, 3, image.pixels.data(), image.width * 3)) {
        error = "cannot encode the picture '" + path + "'";
        return false;
    }
    const auto fail = [&] {
        error = "cannot write '" + path + "'" + (errno ? std::string(": ") + std::strerror(errno) : std::string());
        return false;
    };
    // Cleared so that fail() cannot add a reason left over from an earlier call; if errno is still
    // 0, the message ends after the path.
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return fail();
    const bool written = std::fwrite(encoded.data(), 1, encoded.size(), file) == encoded.size() && std::fflush(file) == 0;
    // fclose below may change errno, so the reason for a failed write is kept here and put back
    // before fail() reads it.
    const int writeError = errno;
    // fclose stands first in the condition so that it runs after a failed write too.
    if (std::fclose(file) != 0 || !written) {
        if (!written) errno = writeError;
        return fail();
    }
    return true;
}

}  // namespace astar::lab
