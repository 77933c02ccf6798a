#pragma once
// Little-endian byte streams over files. Every file of the system is
// little-endian, so a "littleendian::" prefix on a name is accepted and
// stripped; a "\" in a name reads as "/".
//
// End of stream means position >= size, never "a read has failed". Reading a
// number past the end throws StreamReadError (platform/runtime_error.h);
// reading a line at the end gives "" without error.
//
// Writes do not throw: a short write, a failed flush or a failed close sets
// WriteFailed, which stays set, so a writer can check once at the end.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace voxtrel {

class Stream {
public:
    // Read only: the file must exist. Write only: created or emptied.
    // Both: an existing file is kept as it is (created when missing).
    // Null when the file cannot be opened, or is not a regular file.
    static std::shared_ptr<Stream> Open(const std::string& path, bool read, bool write);

    ~Stream();
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    bool Eof() const { return pos_ >= size_; }
    int64_t Pos() const { return pos_; }
    int64_t Size() const { return size_; }
    // Moves to pos, held within 0..Size(); returns the new position.
    int64_t Seek(int64_t pos);
    // Flushes and releases the file; later reads throw, later writes are lost.
    // Safe to call twice; the destructor closes too.
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    // Hands the written bytes to the system and waits until they are on the
    // disk; false (and WriteFailed) when either step fails or the stream is closed.
    bool Sync();
    bool WriteFailed() const { return write_failed_; }

    // Numbers: unsigned byte (0..255) and 16-bit (0..65535), as the chunked
    // model formats store ids and counts; signed 32- and 64-bit.
    int ReadByte();
    int ReadShort();
    int32_t ReadInt();
    float ReadFloat();
    int64_t ReadLong();

    void WriteByte(int value);    // low 8 bits
    void WriteShort(int value);   // low 16 bits
    void WriteInt(int32_t value);
    void WriteFloat(float value);
    void WriteLong(int64_t value);

    // 8-bit text. ReadLine stops at LF, NUL or the end and drops every CR;
    // WriteLine appends CR LF. Characters are written as their low 8 bits.
    std::string ReadLine();
    void WriteLine(const std::string& text);
    // The bytes of text with no terminator.
    void WriteString(const std::string& text);

    // Raw blocks: the number of bytes moved (short only at the end or on error).
    size_t ReadBytes(void* buffer, size_t count);
    size_t WriteBytes(const void* buffer, size_t count);

private:
    Stream(std::FILE* file, bool readable, bool writable, int64_t size);
    void ReadExact(void* buffer, size_t count);   // throws StreamReadError
    void PrepareFor(bool writing);

    std::FILE* file_ = nullptr;
    bool readable_ = false;
    bool writable_ = false;
    bool last_was_write_ = false;
    bool write_failed_ = false;
    int64_t pos_ = 0;
    int64_t size_ = 0;
};

using StreamPtr = std::shared_ptr<Stream>;

// The usual ways in: null when the file cannot be opened.
StreamPtr ReadFile(const std::string& path);
StreamPtr WriteFile(const std::string& path);
StreamPtr OpenFile(const std::string& path, bool read = true, bool write = true);

// Null-safe forms for callers that hold a possibly-null stream.
inline bool Eof(const StreamPtr& s) { return !s || s->Eof(); }
inline void CloseStream(const StreamPtr& s) {
    if (s) s->Close();
}

}  // namespace voxtrel
