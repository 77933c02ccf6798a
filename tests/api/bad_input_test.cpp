// Bad input through the plain-function layer: each row must give its null,
// 0 or clear result, and cost no more memory than the data it was given
// warrants, whatever sizes it claims. The suite also runs under AddressSanitizer
// and UndefinedBehaviorSanitizer, where an overflow or a stray read aborts.

#include <sys/resource.h>

#include <functional>

#include "engine/api/voxtrel.h"
#include "tests/support/gl_fixture.h"

namespace voxtrel::test {
namespace {

using BadInputTest = GLTest;

// The process's peak resident size so far, in KiB.
long PeakResidentKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct BadInput {
    const char* name;
    std::function<bool()> gives_its_result;
};

TEST_F(BadInputTest, EachGivesItsNullZeroOrClearResultCheaply) {
    const BadInput rows[] = {
        // Frame count times width, and six cube faces times width, beyond int.
        {"CreateTexture(131073, 1, 1, 32768)", [] { return CreateTexture(131073, 1, 1, 32768) == nullptr; }},
        {"CreateTexture(715827883, 1, 128, 1)", [] { return CreateTexture(715827883, 1, 128, 1) == nullptr; }},
    };
    constexpr long kFewMegabytesKib = 32 * 1024;
    for (const BadInput& row : rows) {
        const long before = PeakResidentKib();
        EXPECT_TRUE(row.gives_its_result()) << row.name;
        EXPECT_LT(PeakResidentKib() - before, kFewMegabytesKib) << row.name;
    }
}

}  // namespace
}  // namespace voxtrel::test
