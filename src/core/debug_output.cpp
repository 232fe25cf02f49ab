/*
 * Routes developer text to a replaceable sink, created on first use, or to standard error while
 * that sink is empty.
 */
#include "core/debug_output.h"

#include <cstdio>

namespace astar {
namespace {
DebugOutputSink& Sink() {
    static DebugOutputSink sink;
    return sink;
}
}  // namespace

DebugOutputSink SetDebugOutputSink(DebugOutputSink sink) {
    DebugOutputSink old = std::move(Sink());
    Sink() = std::move(sink);
    return old;
}

void DebugOutput(std::string_view text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    // Written by length, as a string_view need not end in NUL.
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace astar
