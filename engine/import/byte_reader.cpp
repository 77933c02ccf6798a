/*
 * Fills a ByteReader with a whole file and implements the reads that scan ahead: zero-terminated
 * text, and a look-ahead cut to the bytes left.
 */
#include "engine/import/byte_reader.h"

#include <algorithm>

#include "platform/stream.h"

namespace voxtrel {

std::optional<ByteReader> ByteReader::FromFile(const std::string& path) {
    const StreamPtr stream = ReadFile(path);
    if (!stream) return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(stream->Size(), 0)));
    // A negative size gives an empty buffer, which is then cut to the count ReadBytes returns.
    bytes.resize(stream->ReadBytes(bytes.data(), bytes.size()));
    stream->Close();
    return ByteReader(std::move(bytes));
}

std::string ByteReader::ReadCString(bool stop_at_end) {
    const auto begin = bytes_.begin() + static_cast<std::ptrdiff_t>(pos_);
    const auto zero = std::find(begin, bytes_.end(), uint8_t{0});
    if (zero == bytes_.end() && !stop_at_end) {
        pos_ = bytes_.size();
        throw StreamReadError();
    }
    std::string text(begin, zero);
    // Steps past the terminator when there is one: bytes a, b, 0, c read from 0 give "ab" and
    // leave position 3.
    pos_ = static_cast<size_t>(zero - bytes_.begin()) + (zero == bytes_.end() ? 0 : 1);
    return text;
}

std::string_view ByteReader::Peek(size_t count) const {
    return {reinterpret_cast<const char*>(bytes_.data()) + pos_, std::min(count, Remaining())};
}

}  // namespace voxtrel
