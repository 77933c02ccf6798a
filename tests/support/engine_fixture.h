#pragma once
// Every test that touches engine-wide state derives from EngineTest, so each
// test starts from the engine's start-up values and leaves nothing behind.

#include <gtest/gtest.h>

#include "engine/render/engine_state.h"

namespace voxtrel::test {

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngineState(); }
    void TearDown() override { ResetEngineState(); }
};

}  // namespace voxtrel::test
