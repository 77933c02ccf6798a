#include "engine/api/voxtrel.h"
#include "platform/runtime_error.h"

int main() {
    return voxtrel::RunMain([] { return 0; });
}
