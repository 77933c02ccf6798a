#include "editor/io/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/filesystem.h"
#include "platform/stream.h"

namespace voxtrel::editor {

namespace {

// The mode a new file gets here (0666 less the umask), or the old file's.
mode_t ModeFor(const std::string& path) {
    struct stat old {};
    if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself survive a crash. "" is the working directory.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// A link is saved through to the file it names, and stays a link.
std::string SaveTarget(const std::string& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec) return target.string();
    }
    return path;
}

bool WriteAndReplace(const std::string& path, const std::function<void(Stream&)>& write) {
    std::string temp = path;
    temp.append(".XXXXXX");   // mkstemp's pattern, beside the file
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    close(fd);
    const StreamPtr out = WriteFile(temp);
    bool ok = out != nullptr;
    if (ok) {
        write(*out);
        ok = out->Sync();
        out->Close();
        ok = ok && !out->WriteFailed();
    }
    ok = ok && chmod(temp.c_str(), ModeFor(path)) == 0 && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok) {
        std::remove(temp.c_str());
        return false;
    }
    SyncFolder(ExtractDir(path));
    return true;
}

}  // namespace

bool ReplaceFile(const std::string& path, const std::function<void(Stream&)>& write) {
    return WriteAndReplace(SaveTarget(NormalizePath(path)), write);
}

}  // namespace voxtrel::editor
