/*
 * Opens regular files as Stream objects and reads or writes little-endian numbers, lines and raw
 * blocks on them. Open strips the name's prefix and checks the path with stat, then OpenRegular
 * opens a descriptor, checks it again with fstat and wraps it in a stdio FILE. Each Stream keeps
 * its own position and size, so Eof is position against size rather than stdio's end flag. Every
 * read and write goes through ReadBytes or WriteBytes, which call PrepareFor to reposition when
 * the direction changes. The number readers throw through ReadExact on a short read, while a write
 * failure only sets a flag that stays set.
 */
#include "platform/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <string_view>

#include "platform/filesystem.h"
#include "platform/runtime_error.h"

namespace voxtrel {

namespace {

constexpr std::string_view kLittleEndianPrefix = "littleendian::";

// The prefix is removed before normalizing, so "littleendian::a.b3d" and "a.b3d" name the same
// file.
std::string FilePathOf(const std::string& name) {
    std::string path = name;
    if (path.starts_with(kLittleEndianPrefix)) path.erase(0, kLittleEndianPrefix.size());
    return NormalizePath(std::move(path));
}

// These fdopen modes must match the open flags of FlagsFor: "r+b" keeps an existing file's bytes,
// while "w+b" belongs to a file that was just created.
const char* ModeFor(bool read, bool write, bool exists) {
    if (read && write) return exists ? "r+b" : "w+b";
    return write ? "wb" : "rb";
}

// The open(2) flags of the same modes.
int FlagsFor(bool read, bool write, bool exists) {
    // Only the read-and-write open of an existing file leaves out O_CREAT and O_TRUNC, so that
    // file's contents survive.
    if (read && write) return exists ? O_RDWR : O_RDWR | O_CREAT | O_TRUNC;
    return write ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
}

// Opens a regular file only. The open does not wait (a FIFO's open for
// writing would wait for a reader for ever), and whatever it opened that is
// not a regular file is closed again.
std::FILE* OpenRegular(const std::string& path, bool read, bool write, bool exists, int64_t& size) {
    // O_CLOEXEC keeps the descriptor out of child processes; the 0666 mode only matters when the
    // file is created and is reduced by the umask.
    const int fd = ::open(path.c_str(), FlagsFor(read, write, exists) | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info {};
    // The type is checked again on the open descriptor, because the path may name something else
    // than it did when Open called stat.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // Non-blocking mode is needed only for the open itself, so it is cleared before any read or
    // write.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, ModeFor(read, write, exists));
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // The size comes from the same fstat, so a truncated open starts with Size() 0.
    size = info.st_size;
    return file;
}

// Assembles a little-endian number of `count` bytes, whatever the host order.
uint64_t FromLittleEndian(const uint8_t* bytes, int count) {
    uint64_t value = 0;
    // The highest byte is shifted in first: for bytes {0x34, 0x12}, i = 1 gives 0x12, then i = 0
    // gives 0x1234.
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void ToLittleEndian(uint64_t value, uint8_t* bytes, int count) {
    // The lowest byte goes first: 0x1234 gives {0x34, 0x12}.
    for (int i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::shared_ptr<Stream> Stream::Open(const std::string& name, bool read, bool write) {
    if (!read && !write) return nullptr;
    const std::string path = FilePathOf(name);
    if (path.empty()) return nullptr;
    // Something that exists but is not a regular file (a directory, a FIFO,
    // a device) is refused before it is opened.
    struct stat info {};
    const bool exists = stat(path.c_str(), &info) == 0;
    if (exists && !S_ISREG(info.st_mode)) return nullptr;
    // A read-only stream needs an existing file; the write modes create a missing one.
    if (read && !write && !exists) return nullptr;
    int64_t size = 0;
    std::FILE* file = OpenRegular(path, read, write, exists, size);
    if (!file) return nullptr;
    // The constructor is private, so make_shared cannot reach it and plain new is used.
    return std::shared_ptr<Stream>(new Stream(file, read, write, size));
}

Stream::Stream(std::FILE* file, bool readable, bool writable, int64_t size)
    : file_(file), readable_(readable), writable_(writable), size_(size) {}

Stream::~Stream() { Close(); }

void Stream::Close() {
    if (!file_) return;
    // A failed close counts as a write failure only on a writable stream. file_ is cleared in
    // either case, so a second Close does nothing.
    if (std::fclose(file_) != 0 && writable_) write_failed_ = true;
    file_ = nullptr;
}

bool Stream::Sync() {
    // On a closed stream Sync sets the flag and returns false.
    if (!file_ || std::fflush(file_) != 0 || fsync(fileno(file_)) != 0) write_failed_ = true;
    return !write_failed_;
}

int64_t Stream::Seek(int64_t pos) {
    // The position is held within the file: with size 100, Seek(150) gives 100 and Seek(-5) gives
    // 0. If fseeko fails, pos_ is kept and the old position is returned.
    pos = std::clamp<int64_t>(pos, 0, size_);
    if (file_ && fseeko(file_, pos, SEEK_SET) == 0) pos_ = pos;
    return pos_;
}

// A stream open for both reading and writing must be repositioned whenever
// it turns from one to the other.
void Stream::PrepareFor(bool writing) {
    // C stdio requires a positioning call between output and input on an update stream. Seeking to
    // pos_ does not move, because the stdio position already equals pos_. last_was_write_ starts
    // false, so the first write also seeks.
    if (writing != last_was_write_) fseeko(file_, pos_, SEEK_SET);
    last_was_write_ = writing;
}

size_t Stream::ReadBytes(void* buffer, size_t count) {
    if (!file_ || !readable_ || count == 0) return 0;
    PrepareFor(false);
    const size_t got = std::fread(buffer, 1, count, file_);
    // Only the bytes actually read advance pos_, so a short read at the end leaves Eof true.
    pos_ += static_cast<int64_t>(got);
    return got;
}

size_t Stream::WriteBytes(const void* buffer, size_t count) {
    if (!file_ || !writable_ || count == 0) return 0;
    PrepareFor(true);
    const size_t put = std::fwrite(buffer, 1, count, file_);
    if (put != count) write_failed_ = true;
    pos_ += static_cast<int64_t>(put);
    // Writing past the end grows the size: with size 10 and pos 8, writing 4 bytes gives pos 12
    // and size 12. Overwriting inside the file keeps the size.
    size_ = std::max(size_, pos_);
    return put;
}

void Stream::ReadExact(void* buffer, size_t count) {
    // This also throws on a closed or write-only stream, because ReadBytes then returns 0. Bytes
    // from a short read stay consumed.
    if (ReadBytes(buffer, count) != count) throw StreamReadError();
}

int Stream::ReadByte() {
    uint8_t b[1];
    ReadExact(b, 1);
    return b[0];
}

int Stream::ReadShort() {
    uint8_t b[2];
    ReadExact(b, 2);
    // The value is never negative: {0xFF, 0xFF} reads as 65535.
    return static_cast<int>(FromLittleEndian(b, 2));
}

int32_t Stream::ReadInt() {
    uint8_t b[4];
    ReadExact(b, 4);
    // Passing through uint32_t makes 0xFFFFFFFF read as -1.
    return static_cast<int32_t>(static_cast<uint32_t>(FromLittleEndian(b, 4)));
}

float Stream::ReadFloat() {
    // The 32 bits are reinterpreted as a float, not converted.
    return std::bit_cast<float>(static_cast<uint32_t>(ReadInt()));
}

int64_t Stream::ReadLong() {
    uint8_t b[8];
    ReadExact(b, 8);
    return static_cast<int64_t>(FromLittleEndian(b, 8));
}

void Stream::WriteByte(int value) {
    const uint8_t b = static_cast<uint8_t>(value);
    WriteBytes(&b, 1);
}

void Stream::WriteShort(int value) {
    uint8_t b[2];
    // The uint16_t cast keeps the low 16 bits, so 70000 is written as 4464.
    ToLittleEndian(static_cast<uint16_t>(value), b, 2);
    WriteBytes(b, 2);
}

void Stream::WriteInt(int32_t value) {
    uint8_t b[4];
    ToLittleEndian(static_cast<uint32_t>(value), b, 4);
    WriteBytes(b, 4);
}

void Stream::WriteFloat(float value) { WriteInt(static_cast<int32_t>(std::bit_cast<uint32_t>(value))); }

void Stream::WriteLong(int64_t value) {
    uint8_t b[8];
    ToLittleEndian(static_cast<uint64_t>(value), b, 8);
    WriteBytes(b, 8);
}

std::string Stream::ReadLine() {
    std::string line;
    if (!file_ || !readable_) return line;
    PrepareFor(false);
    // pos_ counts every byte consumed, including the terminator and dropped CRs. "a\r\nb" gives
    // "a", then "b", then "" at the end without an error.
    for (int c; (c = std::fgetc(file_)) != EOF;) {
        ++pos_;
        if (c == '\n' || c == '\0') break;
        if (c != '\r') line.push_back(static_cast<char>(c));
    }
    return line;
}

void Stream::WriteString(const std::string& text) { WriteBytes(text.data(), text.size()); }

void Stream::WriteLine(const std::string& text) {
    WriteString(text);
    WriteBytes("\r\n", 2);
}

// Thin wrappers over Open; each returns null exactly when Open does.
StreamPtr ReadFile(const std::string& path) { return Stream::Open(path, true, false); }
StreamPtr WriteFile(const std::string& path) { return Stream::Open(path, false, true); }
StreamPtr OpenFile(const std::string& path, bool read, bool write) { return Stream::Open(path, read, write); }

}  // namespace voxtrel
