#pragma once
// A model file held in memory and read front to back, little-endian, the
// way the chunked model formats are laid out. Every read is bounded by the
// end of the file: a number that would run past it throws StreamReadError,
// as the stream layer does, and no read ever touches memory past the end.
// Loaders read the whole file at once and parse from memory, which keeps the
// per-number cost to a bounds check.

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime_error.h"

namespace voxtrel {

class ByteReader {
public:
    explicit ByteReader(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

    // The whole file, or nothing when it cannot be opened (the same files
    // the platform's ReadFile opens: "littleendian::" and "\" accepted).
    static std::optional<ByteReader> FromFile(const std::string& path);

    size_t Size() const { return bytes_.size(); }
    size_t Pos() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    bool Eof() const { return pos_ >= bytes_.size(); }
    // Held within 0..Size().
    void Seek(uint64_t pos) { pos_ = pos < bytes_.size() ? static_cast<size_t>(pos) : bytes_.size(); }
    void Skip(uint64_t count) { Seek(pos_ + count); }
    // Whether `count` more bytes are there to read.
    bool Has(uint64_t count) const { return count <= Remaining(); }

    int ReadByte() { return Take(1)[0]; }
    int ReadShort() {  // unsigned 16-bit
        const uint8_t* b = Take(2);
        return b[0] | (b[1] << 8);
    }
    int32_t ReadInt() {
        const uint8_t* b = Take(4);
        return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                    (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24));
    }
    float ReadFloat() {
        const uint32_t bits = static_cast<uint32_t>(ReadInt());
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    // Bytes up to a 0 byte (consumed, not part of the text), one character
    // each. `stop_at_end`: an unterminated text ends quietly at the end of
    // the file; otherwise running into the end is a read error.
    std::string ReadCString(bool stop_at_end);
    // The next `count` bytes (fewer at the end) without moving.
    std::string_view Peek(size_t count) const;
    // The whole file.
    std::string_view View() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

private:
    const uint8_t* Take(size_t count) {
        if (count > Remaining()) throw StreamReadError();
        const uint8_t* at = bytes_.data() + pos_;
        pos_ += count;
        return at;
    }

    std::vector<uint8_t> bytes_;
    size_t pos_ = 0;
};

}  // namespace voxtrel
