/*
 * The current directory is read before any change, so the destructor restores whatever was in
 * place before the guard.
 */
#include "engine/import/working_dir.h"

#include "platform/filesystem.h"

namespace voxtrel {

WorkingDirGuard::WorkingDirGuard(const std::string& dir) : saved_(CurrentDir()) {
    if (!dir.empty()) ChangeDir(dir);
}

WorkingDirGuard::~WorkingDirGuard() { ChangeDir(saved_); }

}  // namespace voxtrel
