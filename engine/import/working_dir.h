#pragma once
// The loaders look texture names up relative to the model's folder: they
// change the working directory to it for the duration of a load. The guard
// puts the old one back however the load ends, a thrown error included.

#include <string>

namespace voxtrel {

class WorkingDirGuard {
public:
    // Remembers the current directory, then changes to `dir` unless it is empty.
    explicit WorkingDirGuard(const std::string& dir);
    ~WorkingDirGuard();
    WorkingDirGuard(const WorkingDirGuard&) = delete;
    WorkingDirGuard& operator=(const WorkingDirGuard&) = delete;

private:
    std::string saved_;
};

}  // namespace voxtrel
