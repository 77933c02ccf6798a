#include "platform/filesystem.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string_view>

namespace voxtrel {

std::string NormalizePath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string CurrentDir() {
    std::string buffer(256, '\0');
    while (!getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(buffer.find('\0'));
    return buffer;
}

bool ChangeDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    return !p.empty() && chdir(p.c_str()) == 0;
}

std::string ExtractDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    const auto slash = p.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : p.substr(0, slash);
}

std::string StripDir(const std::string& path) {
    const std::string p = NormalizePath(path);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

int FileType(const std::string& path) {
    const std::string p = NormalizePath(path);
    struct stat info {};
    if (p.empty() || stat(p.c_str(), &info) != 0) return FILETYPE_NONE;
    if (S_ISDIR(info.st_mode)) return FILETYPE_DIR;
    return S_ISREG(info.st_mode) ? FILETYPE_FILE : FILETYPE_NONE;
}

std::optional<FileIdentity> IdentifyFile(const std::string& path) {
    const std::string p = NormalizePath(path);
    struct stat info {};
    if (p.empty() || stat(p.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

std::string AbsolutePath(const std::string& path) {
    const std::string p = NormalizePath(path);
    if (p.starts_with('/')) return p;
    return CurrentDir() + "/" + p;
}

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return LowerAscii(x) == LowerAscii(y);
           });
}

// The entry of `folder` that is `name` ignoring case: `name` itself when it
// exists, else the byte-wise smallest match; none without a match.
std::optional<std::string> MatchInFolder(const std::string& folder, const std::string& name) {
    const std::string prefix = folder.empty() ? std::string() : folder.ends_with('/') ? folder : folder + "/";
    if (FileType(prefix + name) != FILETYPE_NONE) return name;
    std::optional<std::string> best;
    for (const std::string& entry : ListDir(folder.empty() ? "." : folder)) {
        if (EqualIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
    }
    return best;
}

}  // namespace

bool HasExtension(const std::string& path, const std::string& extension) {
    return path.size() >= extension.size() &&
           EqualIgnoringCase(std::string_view(path).substr(path.size() - extension.size()), extension);
}

std::string FindIgnoringCase(const std::string& path) {
    if (path.empty()) return "";
    if (FileType(path) != FILETYPE_NONE) return path;
    const std::string p = NormalizePath(path);
    std::string found = p.starts_with('/') ? "/" : "";
    for (size_t start = found.size(); start <= p.size();) {
        size_t end = p.find('/', start);
        if (end == std::string::npos) end = p.size();
        std::string component = p.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        // "." and ".." name folders of their own: nothing to match.
        if (component != "." && component != "..") {
            std::optional<std::string> match = MatchInFolder(found, component);
            if (!match) return "";
            component = std::move(*match);
        }
        if (!found.empty() && !found.ends_with('/')) found += '/';
        found += component;
    }
    return FileType(found) != FILETYPE_NONE ? found : "";
}

std::shared_ptr<DirListing> DirListing::Open(const std::string& path) {
    const std::string p = NormalizePath(path);
    DIR* dir = p.empty() ? nullptr : opendir(p.c_str());
    if (!dir) return nullptr;
    return std::shared_ptr<DirListing>(new DirListing(dir));
}

DirListing::~DirListing() { Close(); }

std::string DirListing::NextFile() {
    if (!handle_) return "";
    const dirent* entry = readdir(static_cast<DIR*>(handle_));
    return entry ? entry->d_name : "";
}

void DirListing::Close() {
    if (!handle_) return;
    closedir(static_cast<DIR*>(handle_));
    handle_ = nullptr;
}

DirPtr ReadDir(const std::string& path) { return DirListing::Open(path); }

std::string NextFile(const DirPtr& dir) { return dir ? dir->NextFile() : ""; }

void CloseDir(const DirPtr& dir) {
    if (dir) dir->Close();
}

std::vector<std::string> ListDir(const std::string& path) {
    std::vector<std::string> names;
    const DirPtr dir = ReadDir(path);
    for (std::string name = NextFile(dir); !name.empty(); name = NextFile(dir)) {
        if (name != "." && name != "..") names.push_back(name);
    }
    return names;
}

}  // namespace voxtrel
