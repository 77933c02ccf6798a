#pragma once
// The readers that build engine objects (models, the editor's files) run
// here as in the program, less the window: the engine started, textures
// loaded without GL, and the scratch folder as the working directory, where
// the input file lies and relative texture names are looked up.

namespace voxtrel::fuzz {

// One input's run, from its start to its end: the engine back to its
// start-up state and the scratch folder the working directory. libFuzzer's
// own paths may be relative, so the old working directory comes back at the
// end. The first run starts the engine.
class EngineRun {
public:
    EngineRun();
    ~EngineRun();
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

private:
    int old_dir_;
};

}  // namespace voxtrel::fuzz
