// The stream layer against a model of it: a file of fuzz bytes opened read
// only, write only or both (by a plain path, with the "littleendian::"
// prefix, with backslashes), then a sequence of reads, seeks, writes and a
// close taken from the fuzz bytes. Every result, the position, the size and
// the end test must match the model, and the file must end up holding what
// the model holds.
//
// Input: a mode byte (bits 0-1 access, bits 2-3 path form), the file's
// length (2 bytes, little-endian), the file's bytes, then operations: an
// opcode byte followed by the bytes its argument needs.

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "fuzz/support/check.h"
#include "fuzz/support/scratch_file.h"
#include "platform/runtime_error.h"
#include "platform/stream.h"

namespace {

using voxtrel::Stream;

void Check(bool ok, const char* what) { voxtrel::fuzz::Check(ok, "stream model", what); }

class Input {
public:
    Input(const uint8_t* data, size_t size) : p_(data), end_(data + size) {}
    bool Has(size_t n) const { return static_cast<size_t>(end_ - p_) >= n; }
    uint64_t Le(int bytes) {
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i) v |= uint64_t{p_[i]} << (8 * i);
        p_ += bytes;
        return v;
    }
    std::string Text(size_t n) {
        std::string s(reinterpret_cast<const char*>(p_), n);
        p_ += n;
        return s;
    }
    size_t Left() const { return static_cast<size_t>(end_ - p_); }

private:
    const uint8_t* p_;
    const uint8_t* end_;
};

// What the stream should hold and where it should stand.
struct Model {
    std::string bytes;
    int64_t pos = 0;
    bool open = true;
    bool readable = true;
    bool writable = false;

    int64_t size() const { return static_cast<int64_t>(bytes.size()); }

    // Bytes a raw read of n moves, and moves past them.
    std::string Read(size_t n) {
        if (!open || !readable) return "";
        const size_t got = std::min<size_t>(n, static_cast<size_t>(size() - pos));
        std::string s = bytes.substr(static_cast<size_t>(pos), got);
        pos += static_cast<int64_t>(got);
        return s;
    }
    std::string ReadLine() {
        std::string line;
        if (!open || !readable) return line;
        while (pos < size()) {
            const char c = bytes[static_cast<size_t>(pos++)];
            if (c == '\n' || c == '\0') break;
            if (c != '\r') line.push_back(c);
        }
        return line;
    }
    void Write(const std::string& s) {
        if (!open || !writable || s.empty()) return;
        if (pos + static_cast<int64_t>(s.size()) > size()) bytes.resize(static_cast<size_t>(pos) + s.size());
        bytes.replace(static_cast<size_t>(pos), s.size(), s);
        pos += static_cast<int64_t>(s.size());
    }
    void Seek(int64_t to) {
        if (open) pos = std::clamp<int64_t>(to, 0, size());
    }
};

std::string LeBytes(uint64_t v, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
    return s;
}

int64_t Unsigned(uint64_t v) { return static_cast<int64_t>(v); }
int64_t Signed32(uint64_t v) { return int64_t{static_cast<int32_t>(static_cast<uint32_t>(v))}; }

struct NumberRead {
    int bytes;
    int64_t (*read)(Stream&);   // the stream's value, widened
    int64_t (*expected)(uint64_t little_endian_bytes);
};

const NumberRead kNumberReads[] = {
    {1, [](Stream& s) -> int64_t { return s.ReadByte(); }, Unsigned},
    {2, [](Stream& s) -> int64_t { return s.ReadShort(); }, Unsigned},
    {4, [](Stream& s) -> int64_t { return s.ReadInt(); }, Signed32},
    {4, [](Stream& s) -> int64_t { return std::bit_cast<uint32_t>(s.ReadFloat()); }, Unsigned},
    {8, [](Stream& s) -> int64_t { return s.ReadLong(); }, Unsigned},
};

struct NumberWrite {
    int bytes;
    void (*write)(Stream&, uint64_t);
};

const NumberWrite kNumberWrites[] = {
    {1, [](Stream& s, uint64_t v) { s.WriteByte(static_cast<int>(v)); }},
    {2, [](Stream& s, uint64_t v) { s.WriteShort(static_cast<int>(v)); }},
    {4, [](Stream& s, uint64_t v) { s.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(v))); }},
    {4, [](Stream& s, uint64_t v) { s.WriteFloat(std::bit_cast<float>(static_cast<uint32_t>(v))); }},
    {8, [](Stream& s, uint64_t v) { s.WriteLong(static_cast<int64_t>(v)); }},
};

// The stream's value must be the model's, or both must have run out: the
// stream then throws, having moved past what it could read.
void ReadNumber(Stream& s, Model& m, const NumberRead& number) {
    const std::string want = m.Read(static_cast<size_t>(number.bytes));
    bool threw = false;
    int64_t got = 0;
    try {
        got = number.read(s);
    } catch (const voxtrel::StreamReadError&) {
        threw = true;
    }
    Check(threw == (want.size() != static_cast<size_t>(number.bytes)), "a number read throws exactly when the bytes run out");
    if (threw) return;
    uint64_t v = 0;
    for (int i = 0; i < number.bytes; ++i) v |= uint64_t{static_cast<uint8_t>(want[i])} << (8 * i);
    Check(got == number.expected(v), "the number read");
}

void ReadBytes(Stream& s, Model& m, size_t n) {
    std::string buffer(n, '\xAA');
    const size_t got = s.ReadBytes(buffer.data(), n);
    Check(got <= n && buffer.substr(0, got) == m.Read(n), "ReadBytes");
}

enum TextWrite { kLine, kString, kBytes };

void WriteText(Stream& s, Model& m, TextWrite kind, const std::string& text) {
    switch (kind) {
        case kLine: s.WriteLine(text), m.Write(text + "\r\n"); break;
        case kString: s.WriteString(text), m.Write(text); break;
        case kBytes: s.WriteBytes(text.data(), text.size()), m.Write(text); break;
    }
}

// Runs one operation on both; false when the input ends inside its argument.
// Opcodes: 0-4 number reads, 5 ReadLine, 6 ReadBytes, 7 Seek, 8-12 number
// writes, 13-15 text writes, 16 Close.
bool Step(Stream& s, Model& m, Input& in) {
    const int op = static_cast<int>(in.Le(1) % 17);
    if (op < 5) {
        ReadNumber(s, m, kNumberReads[op]);
    } else if (op == 5) {
        Check(s.ReadLine() == m.ReadLine(), "ReadLine");
    } else if (op == 6) {
        if (!in.Has(2)) return false;
        ReadBytes(s, m, in.Le(2));
    } else if (op == 7) {
        if (!in.Has(8)) return false;
        const auto to = static_cast<int64_t>(in.Le(8));
        m.Seek(to);
        Check(s.Seek(to) == m.pos, "Seek's result");
    } else if (op < 13) {
        const NumberWrite& number = kNumberWrites[op - 8];
        if (!in.Has(number.bytes)) return false;
        const uint64_t v = in.Le(number.bytes);
        number.write(s, v);
        m.Write(LeBytes(v, number.bytes));
    } else if (op < 16) {
        if (!in.Has(1)) return false;
        const size_t n = std::min<size_t>(in.Le(1), in.Left());
        WriteText(s, m, static_cast<TextWrite>(op - 13), in.Text(n));
    } else {
        s.Close();
        m.open = false;
    }
    return true;
}

void CheckPlace(const Stream& s, const Model& m) {
    Check(s.Pos() == m.pos, "Pos");
    Check(s.Size() == m.size(), "Size");
    Check(s.Eof() == (m.pos >= m.size()), "Eof");
    Check(s.IsOpen() == m.open, "IsOpen");
    Check(!s.WriteFailed(), "a write failed");
}

std::string PathForm(const std::string& path, int form) {
    std::string p = path;
    if (form & 2) std::replace(p.begin(), p.end(), '/', '\\');
    if (form & 1) p.insert(0, "littleendian::");
    return p;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input in(data, size);
    if (!in.Has(3)) return 0;
    const int mode = static_cast<int>(in.Le(1));
    const std::string original = in.Text(std::min<size_t>(in.Le(2), in.Left()));
    const std::string path = voxtrel::fuzz::WriteScratchFile(
        "stream.bin", reinterpret_cast<const uint8_t*>(original.data()), original.size());

    Model m;
    m.readable = (mode & 3) != 2;   // 0 and 1 read; 2 writes only; 1 and 3 both
    m.writable = (mode & 3) != 0;
    if (!m.readable) m.bytes.clear();   // write only empties the file
    else m.bytes = original;
    const auto s = Stream::Open(PathForm(path, mode >> 2 & 3), m.readable, m.writable);
    Check(s != nullptr, "the scratch file opens");
    CheckPlace(*s, m);
    while (in.Has(1) && Step(*s, m, in)) CheckPlace(*s, m);
    s->Close();
    Check(!s->WriteFailed(), "a write failed");
    Check(voxtrel::fuzz::ReadWholeFile(path) == (m.writable ? m.bytes : original), "the file holds what was written");
    return 0;
}
