#include "editor/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <optional>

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

// Where a plain open for writing would write: a symbolic link is followed to
// the path it names (a relative one from the link's folder), link after link,
// so that a link stays a link also when its target does not exist yet. None
// for a chain that does not end (a loop), where open fails with ELOOP.
std::optional<std::string> SaveTarget(std::string path) {
    constexpr int kMaxLinks = 40;   // the kernel's own limit
    for (int hops = 0; hops <= kMaxLinks; ++hops) {
        struct stat st {};
        if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
        std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 0) + 256, '\0');
        const ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return std::nullopt;
        target.resize(static_cast<size_t>(n));
        const size_t slash = path.rfind('/');
        path = target.front() == '/' || slash == std::string::npos ? target : path.substr(0, slash + 1) + target;
    }
    return std::nullopt;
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
    const std::optional<std::string> target = SaveTarget(NormalizePath(path));
    return target && WriteAndReplace(*target, write);
}

}  // namespace voxtrel::editor
