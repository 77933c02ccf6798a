#pragma once
// Files and directories. Paths use "/"; a "\" anywhere in a path reads as
// "/", so names written for other platforms ("config\surfacenames.txt") work.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace voxtrel {

enum FileKind : int {
    FILETYPE_NONE = 0,
    FILETYPE_FILE = 1,
    FILETYPE_DIR = 2,
};

// The path with every "\" turned into "/".
std::string NormalizePath(std::string path);

// The current directory, absolute, with "/" and no trailing "/" (except "/").
std::string CurrentDir();
// True when the current directory was changed.
bool ChangeDir(const std::string& path);
// The directory part of a path: everything before its last "/" ("" when none;
// "/" stays "/" for a file in the root).
std::string ExtractDir(const std::string& path);
// The part after the last "/" (after "\" is read as "/").
std::string StripDir(const std::string& path);
// FILETYPE_NONE, FILETYPE_FILE or FILETYPE_DIR (symbolic links followed).
int FileType(const std::string& path);
// What makes a file or folder itself, whatever the path it is reached by:
// two paths name the same folder exactly when their identities are equal.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
// Symbolic links followed; none when the path does not exist.
std::optional<FileIdentity> IdentifyFile(const std::string& path);
// A name starting with "/" is already absolute; any other is taken relative
// to the current directory. The result uses "/" throughout.
std::string AbsolutePath(const std::string& path);

// Whether the path ends in `extension` (".3ds"), letters compared without
// regard to case: file names written on case-blind systems carry any case.
bool HasExtension(const std::string& path, const std::string& extension);
// For names written on a case-blind file system (a model made on Windows
// naming "MP5SIL.BMP" for mp5sil.bmp): the existing file or folder that the
// path names when the case of the letters A-Z is ignored. The path itself,
// unchanged, when it exists as written. Otherwise the path is walked one
// component at a time, in the folders the path names: a component that
// exists as written is taken, else the byte-wise smallest name in its folder
// that equals it ignoring case. "" when some component has no match. The
// result uses "/".
std::string FindIgnoringCase(const std::string& path);

// Directory listing: open, NextFile until it gives "", close. Names come in
// the order the system lists them, "." and ".." included.
class DirListing {
public:
    static std::shared_ptr<DirListing> Open(const std::string& path);   // null on failure
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    std::string NextFile();   // "" after the last entry
    void Close();             // safe to call twice

private:
    explicit DirListing(void* handle) : handle_(handle) {}
    void* handle_ = nullptr;   // a DIR*, kept opaque to spare users <dirent.h>
};

using DirPtr = std::shared_ptr<DirListing>;

DirPtr ReadDir(const std::string& path);
std::string NextFile(const DirPtr& dir);   // "" for a null listing
void CloseDir(const DirPtr& dir);
// Every entry name except "." and "..", in listing order; empty on failure.
std::vector<std::string> ListDir(const std::string& path);

}  // namespace voxtrel
