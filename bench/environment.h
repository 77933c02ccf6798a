#pragma once
// What a benchmark's figures depend on besides the code: printed by every
// benchmark program before and after its runs. On llvmpipe frame times swing
// with the number of rasterising threads and with glibc's malloc thresholds,
// and on a shared machine with the load.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace voxtrel::bench {

inline void PrintEnvironment(bool at_start) {
    double load[3] = {};
    const int loads = getloadavg(load, 3);
    std::printf("Environment (%s):\n", at_start ? "start" : "end");
    if (at_start) {
        const char* threads = std::getenv("LP_NUM_THREADS");
        const char* tunables = std::getenv("GLIBC_TUNABLES");
        std::printf("  CPUs online: %ld\n", sysconf(_SC_NPROCESSORS_ONLN));
        std::printf("  LP_NUM_THREADS=%s\n", threads ? threads : "<not set: llvmpipe rasterises on one thread per CPU>");
        std::printf("  GLIBC_TUNABLES=%s\n",
                    tunables ? tunables
                             : "<not set: malloc's mmap and trim thresholds start at 128 KiB and move with use>");
        std::printf("  (steadier figures come with\n"
                    "   GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=67108864)\n");
    }
    if (loads == 3) std::printf("  load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("\n");
}

// The main of a program whose reporter adds figures of its own after the
// runs (`after`): the environment printed before and after everything.
inline int RunBenchmarks(int argc, char** argv, benchmark::BenchmarkReporter& reporter,
                         const std::function<void()>& after) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    PrintEnvironment(true);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    after();
    benchmark::Shutdown();
    PrintEnvironment(false);
    return 0;
}

}  // namespace voxtrel::bench
