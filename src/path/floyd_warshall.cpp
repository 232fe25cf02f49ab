#include "path/floyd_warshall.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define ASTAR_FLOYD_X86 1
#endif

namespace astar {
namespace {

// Row i of iteration k: d[i][j] = min(d[i][j], dik + d[k][j]) with the strict
// comparison, and the predecessor copied from row k where it improves. The
// sum is one float addition in every variant, so all give the same entries.
// Only a few per cent of the lane groups improve, so a group is written back
// only when one of its lanes does.
void RelaxRowScalar(int from, int n, float dik, const float* dk, const int32_t* tk, float* di, int32_t* ti) {
    for (int j = from; j < n; ++j) {
        const float sum = dik + dk[j];
        if (di[j] > sum) {
            di[j] = sum;
            ti[j] = tk[j];
        }
    }
}

#ifdef ASTAR_FLOYD_X86

// Eight lanes at a time: sum, compare, and blend only where a lane improves.
__attribute__((target("avx2"), always_inline)) inline void RelaxLanesAvx2(__m256 viaK, const float* dk,
                                                                         const int32_t* tk, float* di,
                                                                         int32_t* ti) {
    const __m256 sum = _mm256_add_ps(viaK, _mm256_loadu_ps(dk));
    const __m256 dij = _mm256_loadu_ps(di);
    const __m256 better = _mm256_cmp_ps(dij, sum, _CMP_GT_OQ);
    if (_mm256_movemask_ps(better) == 0) return;
    _mm256_storeu_ps(di, _mm256_blendv_ps(dij, sum, better));
    const __m256 tkj = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tk)));
    const __m256 tij = _mm256_castsi256_ps(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(ti)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(ti), _mm256_castps_si256(_mm256_blendv_ps(tij, tkj, better)));
}

// Blocks of 32 lanes are first tested as a whole: most of them do not improve
// anywhere and cost only the loads, sums and compares.
__attribute__((target("avx2"))) void RelaxRowAvx2(int n, float dik, const float* dk, const int32_t* tk, float* di,
                                                  int32_t* ti) {
    const __m256 viaK = _mm256_set1_ps(dik);
    int j = 0;
    for (; j + 32 <= n; j += 32) {
        __m256 any = _mm256_cmp_ps(_mm256_loadu_ps(di + j), _mm256_add_ps(viaK, _mm256_loadu_ps(dk + j)), _CMP_GT_OQ);
        for (int lane = 8; lane < 32; lane += 8)
            any = _mm256_or_ps(any, _mm256_cmp_ps(_mm256_loadu_ps(di + j + lane),
                                                  _mm256_add_ps(viaK, _mm256_loadu_ps(dk + j + lane)), _CMP_GT_OQ));
        if (_mm256_movemask_ps(any) == 0) continue;
        for (int lane = 0; lane < 32; lane += 8) RelaxLanesAvx2(viaK, dk + j + lane, tk + j + lane, di + j + lane, ti + j + lane);
    }
    for (; j + 8 <= n; j += 8) RelaxLanesAvx2(viaK, dk + j, tk + j, di + j, ti + j);
    RelaxRowScalar(j, n, dik, dk, tk, di, ti);
}

// The x86-64 baseline (SSE2): four lanes, blend by masks.
void RelaxRowSse2(int n, float dik, const float* dk, const int32_t* tk, float* di, int32_t* ti) {
    const __m128 viaK = _mm_set1_ps(dik);
    int j = 0;
    for (; j + 4 <= n; j += 4) {
        const __m128 sum = _mm_add_ps(viaK, _mm_loadu_ps(dk + j));
        const __m128 dij = _mm_loadu_ps(di + j);
        const __m128 better = _mm_cmpgt_ps(dij, sum);
        if (_mm_movemask_ps(better) == 0) continue;
        _mm_storeu_ps(di + j, _mm_or_ps(_mm_and_ps(better, sum), _mm_andnot_ps(better, dij)));
        const __m128i mask = _mm_castps_si128(better);
        const __m128i tkj = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tk + j));
        const __m128i tij = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ti + j));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(ti + j),
                         _mm_or_si128(_mm_and_si128(mask, tkj), _mm_andnot_si128(mask, tij)));
    }
    RelaxRowScalar(j, n, dik, dk, tk, di, ti);
}

#endif

using RelaxRowFunction = void (*)(int, float, const float*, const int32_t*, float*, int32_t*);

void RelaxRowScalarFromStart(int n, float dik, const float* dk, const int32_t* tk, float* di, int32_t* ti) {
    RelaxRowScalar(0, n, dik, dk, tk, di, ti);
}

bool CanRun(FloydWarshallKernel kernel) {
    switch (kernel) {
        case FloydWarshallKernel::kScalar: return true;
#ifdef ASTAR_FLOYD_X86
        case FloydWarshallKernel::kSse2: return true;
        case FloydWarshallKernel::kAvx2: return __builtin_cpu_supports("avx2");
#endif
        default: return false;
    }
}

RelaxRowFunction RowKernel(FloydWarshallKernel kernel) {
    switch (kernel) {
#ifdef ASTAR_FLOYD_X86
        case FloydWarshallKernel::kSse2: return RelaxRowSse2;
        case FloydWarshallKernel::kAvx2: return RelaxRowAvx2;
#endif
        default: return RelaxRowScalarFromStart;
    }
}

// The widest row kernel this processor runs, chosen once at run time so that
// one binary serves every x86-64 machine.
RelaxRowFunction WidestRowKernel() {
    const std::vector<FloydWarshallKernel> kernels = AvailableFloydWarshallKernels();
    return RowKernel(kernels.back());
}

}  // namespace

// Two observations keep every entry as the plain triple loop leaves it:
// - Row k never changes in iteration k (d[k][k] is 0 and costs are not
//   negative), so the rows i != k only read unchanging data and their j loop
//   can run in any lane order; row k itself is skipped.
// - A row whose d[i][k] is still kNoRoute cannot improve: every sum through
//   k is at least kNoRoute, and no entry exceeds kNoRoute.
std::vector<FloydWarshallKernel> AvailableFloydWarshallKernels() {
    std::vector<FloydWarshallKernel> kernels;
    for (FloydWarshallKernel kernel :
         {FloydWarshallKernel::kScalar, FloydWarshallKernel::kSse2, FloydWarshallKernel::kAvx2})
        if (CanRun(kernel)) kernels.push_back(kernel);
    return kernels;
}

void RelaxFloydWarshall(int vertexCount, float* distance, int32_t* table, FloydWarshallKernel kernel) {
    static const RelaxRowFunction widest = WidestRowKernel();
    const RelaxRowFunction relaxRow =
        kernel != FloydWarshallKernel::kAuto && CanRun(kernel) ? RowKernel(kernel) : widest;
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
            relaxRow(n, dik, dk, tk, di, table + static_cast<size_t>(i) * stride);
        }
    }
}

}  // namespace astar
