/*
 * A run keeps a handle on the working directory, moves into the scratch folder and puts the engine
 * back to its start state with a texture uploader that needs no GL; the destructor returns through
 * the handle.
 */
#include "fuzz/support/engine_run.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/material/texture_upload.h"
#include "engine/render/engine_state.h"
#include "fuzz/support/scratch_file.h"
#include "tests/support/no_gl_uploader.h"

namespace voxtrel::fuzz {

namespace {

[[noreturn]] void Fail(const char* what) {
    std::perror(what);
    std::abort();
}

}  // namespace

EngineRun::EngineRun() : old_dir_(open(".", O_RDONLY | O_DIRECTORY)) {
    if (old_dir_ < 0 || chdir(ScratchDir().c_str()) != 0) Fail("cannot enter the scratch folder");
    InitEngineModule();
    ResetEngineState();   // also puts the GL uploader back
    // Comes after ResetEngineState, which would replace it.
    SetTextureUploader(std::make_shared<test::NoGLUploader>());
}

EngineRun::~EngineRun() {
    if (fchdir(old_dir_) != 0) Fail("cannot go back to the working directory");
    close(old_dir_);
}

}  // namespace voxtrel::fuzz
