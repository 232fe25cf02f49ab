#include "path/floyd_warshall.h"

#include <cstring>

namespace astar {
namespace {

// Eight lanes of floats and of ints. GCC lowers them to one AVX2 register in
// the avx2 clone and to pairs of SSE registers in the default one.
typedef float FloatLanes __attribute__((vector_size(32)));
typedef int32_t IntLanes __attribute__((vector_size(32)));
constexpr int kLanes = 8;

// Row i of iteration k: d[i][j] = min(d[i][j], dik + d[k][j]) with the
// strict comparison, and the predecessor copied from row k where it improves.
// The sum is a single float addition, the same in every lane and in the tail.
__attribute__((always_inline)) inline void RelaxRow(int n, float dik, const float* dk, const int32_t* tk, float* di, int32_t* ti) {
    FloatLanes viaK;
    for (int lane = 0; lane < kLanes; ++lane) viaK[lane] = dik;
    int j = 0;
    for (; j + kLanes <= n; j += kLanes) {
        FloatLanes dkj, dij;
        IntLanes tkj, tij;
        std::memcpy(&dkj, dk + j, sizeof dkj);
        std::memcpy(&dij, di + j, sizeof dij);
        const FloatLanes sum = viaK + dkj;
        const IntLanes better = dij > sum;  // all bits set where the route via k is shorter
        std::memcpy(&tkj, tk + j, sizeof tkj);
        std::memcpy(&tij, ti + j, sizeof tij);
        const FloatLanes newD = better ? sum : dij;
        const IntLanes newT = better ? tkj : tij;
        std::memcpy(di + j, &newD, sizeof newD);
        std::memcpy(ti + j, &newT, sizeof newT);
    }
    for (; j < n; ++j) {
        const float sum = dik + dk[j];
        if (di[j] > sum) {
            di[j] = sum;
            ti[j] = tk[j];
        }
    }
}

}  // namespace

// Two observations keep every entry as the plain triple loop leaves it:
// - Row k never changes in iteration k (d[k][k] is 0 and costs are not
//   negative), so the rows i != k only read unchanging data and their j loop
//   can run in any lane order; row k itself is skipped.
// - A row whose d[i][k] is still kNoRoute cannot improve: every sum through
//   k is at least kNoRoute, and no entry exceeds kNoRoute.
__attribute__((target_clones("avx2", "default")))
void RelaxFloydWarshall(int vertexCount, float* distance, int32_t* table) {
    const int n = vertexCount;
    const size_t stride = static_cast<size_t>(n);
    for (int k = 0; k < n; ++k) {
        const float* dk = distance + static_cast<size_t>(k) * stride;
        const int32_t* tk = table + static_cast<size_t>(k) * stride;
        for (int i = 0; i < n; ++i) {
            if (i == k) continue;
            float* di = distance + static_cast<size_t>(i) * stride;
            const float dik = di[k];
            if (!(dik < kNoRoute)) continue;
            RelaxRow(n, dik, dk, tk, di, table + static_cast<size_t>(i) * stride);
        }
    }
}

}  // namespace astar
