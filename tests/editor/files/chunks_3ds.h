/*
 * Parses a 3DS byte string into a tree of Chunk values that tests can inspect. ChunkParser::Parse
 * reads top-level chunks from offset zero, and ParseChunk reads each one's six-byte header: a
 * 16-bit id, then a 32-bit little-endian length that counts the header, the chunk's own data and
 * its sub-chunks. For ids in kContainers, DataBefore sizes the chunk's own data and ParseChunk
 * recurses over the sub-chunks up to the chunk's end. Every other chunk keeps its whole body as
 * data. A header or length that runs past its parent records a gtest failure and jumps to the
 * parent's end, so parsing always ends.
 */
#pragma once
// A 3DS chunk tree for the exporter's tests: every chunk's length must cover
// exactly its data and its sub-chunks, which the parse checks as it goes.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace voxtrel::editor::test {

struct Chunk {
    int id = 0;
    // Counts the six header bytes as well, so an empty chunk has length 6.
    uint32_t length = 0;
    std::string data;   // the bytes before the sub-chunks
    std::vector<Chunk> children;

    // nth is zero-based and counts only children with a matching id, because the post-decrement
    // runs only after the id test passes. With child ids {A, B, A}, Find(A, 1) returns the third
    // child. Returns nullptr when there are too few matches.
    const Chunk* Find(int child_id, int nth = 0) const {
        for (const Chunk& c : children) {
            if (c.id == child_id && nth-- == 0) return &c;
        }
        return nullptr;
    }
    // The pointers are into children, in file order, and stay valid only while this Chunk and its
    // children are unchanged.
    std::vector<const Chunk*> All(int child_id) const {
        std::vector<const Chunk*> out;
        for (const Chunk& c : children) {
            if (c.id == child_id) out.push_back(&c);
        }
        return out;
    }
    int Short(size_t at) const {
        // Reads a little-endian unsigned 16-bit value at a byte offset into data. The bytes 0x00,
        // 0x07 give 0x0700.
        return static_cast<uint8_t>(data[at]) | (static_cast<uint8_t>(data[at + 1]) << 8);
    }
    uint32_t Int(size_t at) const {
        uint32_t v = 0;
        // Starts at the highest byte and shifts it up, so data[at] ends up as the lowest byte
        // (little-endian).
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(data[at + i]);
        return v;
    }
    // Reinterprets the same 32 bits as an IEEE float. For example, the bytes 00 00 80 3F give
    // 1.0f.
    float Float(size_t at) const { return std::bit_cast<float>(Int(at)); }
};

class ChunkParser {
public:
    // Keeps only a reference, so bytes must outlive the parser.
    explicit ChunkParser(const std::string& bytes) : b_(bytes) {}

    // The chunks from the start to the end of the file.
    std::vector<Chunk> Parse() {
        size_t at = 0;
        std::vector<Chunk> out;
        while (at < b_.size()) out.push_back(ParseChunk(at, b_.size()));
        // ParseChunk always leaves at on or past a chunk's end, so the loop ends. A clean file
        // ends with at exactly at the size.
        EXPECT_EQ(at, b_.size());
        return out;
    }

private:
    // Bytes of a container chunk's own data before its sub-chunks.
    size_t DataBefore(const Chunk& c, size_t start) const {
        // An object's own data runs through its first NUL, which is included: "mesh01\0" gives 7
        // bytes.
        if (c.id == 0x4000) return b_.find('\0', start) - start + 1;   // object name
        // A 2-byte count, then 8 bytes per entry, so a count of 1 gives 10 bytes before the
        // sub-chunks.
        if (c.id == 0x4120) return 2 + 8 * static_cast<size_t>(Short(start));
        return 0;
    }
    int Short(size_t at) const {
        return static_cast<uint8_t>(b_[at]) | (static_cast<uint8_t>(b_[at + 1]) << 8);
    }

    Chunk ParseChunk(size_t& at, size_t end) {
        Chunk c;
        // The six header bytes must fit inside the parent, or the id and length reads would run
        // past it.
        if (at + 6 > end) {
            ADD_FAILURE() << "chunk header past its parent at " << at;
            at = end;
            return c;
        }
        c.id = Short(at);
        // The top byte is widened to uint32_t before it is shifted by 24, so the shift cannot
        // reach the sign bit of an int.
        c.length = static_cast<uint32_t>(static_cast<uint8_t>(b_[at + 2]) | (static_cast<uint8_t>(b_[at + 3]) << 8) |
                                         (static_cast<uint8_t>(b_[at + 4]) << 16) |
                                         (static_cast<uint32_t>(static_cast<uint8_t>(b_[at + 5])) << 24));
        const size_t stop = at + c.length;
        // A length below 6 cannot cover its own header. A length of 0 would also set at back to
        // the same offset and make the parent's loop repeat forever.
        if (c.length < 6 || stop > end) {
            ADD_FAILURE() << "chunk " << std::hex << c.id << " runs past its parent";
            at = end;
            return c;
        }
        const size_t body = at + 6;
        if (kContainers.count(c.id)) {
            const size_t own = DataBefore(c, body);
            c.data = b_.substr(body, own);
            size_t child = body + own;
            while (child < stop) c.children.push_back(ParseChunk(child, stop));
            // This catches own data that overruns the chunk. A failed child already moves child to
            // exactly stop.
            EXPECT_EQ(child, stop) << "sub-chunks of " << std::hex << c.id;
        } else {
            c.data = b_.substr(body, stop - body);
        }
        // Skips to the declared end whatever was parsed, so siblings are read from where the
        // length says.
        at = stop;
        return c;
    }

    // Ids whose bodies are parsed for sub-chunks. Any id not listed is kept as a leaf, with its
    // sub-chunks left as raw data.
    inline static const std::set<int> kContainers = {0x4D4D, 0x3D3D, 0xAFFF, 0xA010, 0xA020, 0xA030, 0xA040,
                                                     0xA041, 0xA050, 0xA052, 0xA053, 0xA084, 0xA200, 0x4000,
                                                     0x4100, 0x4120};
    const std::string& b_;
};

}  // namespace voxtrel::editor::test
