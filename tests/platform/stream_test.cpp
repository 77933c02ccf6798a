/*
 * Tests the engine's file streams: the bytes each write produces, how lines are split, end of
 * stream and seeking, reads past the end, read-write and write-only opens, failed opens, path
 * forms, and how refused writes are recorded. Each test works in a scratch directory from
 * ScratchDirTest, writing input files with WriteFileBytes and checking output with ReadFileBytes.
 * Failures show in three ways: opening gives null, reading a number past the end throws
 * StreamReadError, and ReadLine returns an empty string.
 */
#include "platform/stream.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/runtime_error.h"
#include "tests/platform/scratch_files.h"
#include "tests/support/file_size_limit.h"

namespace voxtrel::test {
namespace {

class StreamTest : public ScratchDirTest {};

TEST_F(StreamTest, WritesExactLittleEndianBytesAndReadsThemBack) {
    {
        const StreamPtr out = WriteFile("littleendian::" + Path("data.bin"));
        ASSERT_NE(out, nullptr);
        out->WriteByte(0x1FF);         // low 8 bits only
        out->WriteShort(0xBEEF);
        out->WriteInt(-2);
        out->WriteFloat(1.5f);
        out->WriteLong(0x0102030405060708);
        out->WriteLine("hi");
        out->WriteString("z");
        // WriteLine adds CR LF, so "hi" takes 4 bytes, and WriteString writes "z" with no length
        // and no terminator: 24 in all.
        EXPECT_EQ(out->Size(), 1 + 2 + 4 + 4 + 8 + 4 + 1);
        out->Close();
    }
    // -2 is FE FF FF FF, and 1.5f is 0x3FC00000 stored as 00 00 C0 3F; every number comes low byte
    // first.
    const Bytes expected = {0xFF, 0xEF, 0xBE, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xC0, 0x3F, 0x08, 0x07,
                            0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 'h',  'i',  '\r', '\n', 'z'};
    EXPECT_EQ(ReadFileBytes("data.bin"), expected);

    const StreamPtr in = ReadFile("littleendian::" + Path("data.bin"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadByte(), 0xFF);
    EXPECT_EQ(in->ReadShort(), 0xBEEF);   // 16-bit reads are unsigned (ids and counts)
    EXPECT_EQ(in->ReadInt(), -2);
    EXPECT_EQ(in->ReadFloat(), 1.5f);
    EXPECT_EQ(in->ReadLong(), 0x0102030405060708);
    EXPECT_EQ(in->ReadLine(), "hi");
    // 19 bytes of numbers plus "hi" with its CR LF, which ReadLine consumed, give 23.
    EXPECT_EQ(in->Pos(), 23);
    EXPECT_EQ(in->ReadByte(), 'z');
    EXPECT_TRUE(in->Eof());
}

TEST_F(StreamTest, LinesStopAtLfNulOrEndAndDropCr) {
    // A NUL ends "c", and the last "d\r" has no LF, so the end of the file ends it and the CR is
    // dropped.
    WriteFileBytes("lines.txt", {'a', '\r', '\n', 'b', '\n', 'c', '\0', 'd', '\r'});
    const StreamPtr in = ReadFile(Path("lines.txt"));
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadLine(), "a");
    EXPECT_EQ(in->ReadLine(), "b");
    EXPECT_EQ(in->ReadLine(), "c");
    // 'd' and '\r' are still unread, so the stream is not yet at the end.
    EXPECT_FALSE(in->Eof());
    EXPECT_EQ(in->ReadLine(), "d");
    EXPECT_TRUE(in->Eof());
    EXPECT_EQ(in->ReadLine(), "");   // at the end: empty, no error
    EXPECT_EQ(in->ReadLine(), "");
}

TEST_F(StreamTest, LineBytesAreEightBitText) {
    {
        const StreamPtr out = WriteFile(Path("latin.txt"));
        ASSERT_NE(out, nullptr);
        // Bytes above 127 go out and come back unchanged, with no conversion of any kind. Leaving
        // the block releases the stream, and the check below depends on the bytes having been
        // written out by then.
        out->WriteLine("\xE4\xFF");
    }
    EXPECT_EQ(ReadFileBytes("latin.txt"), (Bytes{0xE4, 0xFF, '\r', '\n'}));
    EXPECT_EQ(ReadFile(Path("latin.txt"))->ReadLine(), "\xE4\xFF");
}

TEST_F(StreamTest, EndOfStreamIsPositionAtSize) {
    WriteFileBytes("empty.bin", {});
    // An empty file is at its end as soon as it is opened.
    EXPECT_TRUE(ReadFile(Path("empty.bin"))->Eof());

    WriteFileBytes("two.bin", {1, 2});
    const StreamPtr in = ReadFile(Path("two.bin"));
    EXPECT_EQ(in->Size(), 2);
    EXPECT_FALSE(in->Eof());
    in->ReadByte();
    in->ReadByte();
    EXPECT_TRUE(in->Eof());   // no failed read needed
    EXPECT_EQ(in->Seek(1), 1);
    EXPECT_FALSE(in->Eof());
    // Seeks outside the file are clamped to the range 0 to size, and the position actually reached
    // is returned.
    EXPECT_EQ(in->Seek(99), 2);   // held within the file
    EXPECT_EQ(in->Seek(-5), 0);
}

TEST_F(StreamTest, ReadingANumberPastTheEndThrows) {
    const std::vector<std::pair<const char*, std::function<void(Stream&)>>> reads = {
        {"byte", [](Stream& s) { s.ReadByte(); }},   {"short", [](Stream& s) { s.ReadShort(); }},
        {"int", [](Stream& s) { s.ReadInt(); }},     {"float", [](Stream& s) { s.ReadFloat(); }},
        {"long", [](Stream& s) { s.ReadLong(); }},
    };
    WriteFileBytes("short.bin", {});
    for (const auto& [name, read] : reads) {
        // A new stream is opened for each read, because each one starts from an empty file.
        const StreamPtr in = ReadFile(Path("short.bin"));
        EXPECT_THROW(read(*in), StreamReadError) << name;
    }
    // A partial number also fails, and the error is a RuntimeError with its text.
    WriteFileBytes("three.bin", {1, 2, 3});
    const StreamPtr in = ReadFile(Path("three.bin"));
    try {
        // Only three bytes are there for a four-byte int.
        in->ReadInt();
        FAIL() << "no error";
    } catch (const RuntimeError& e) {
        // StreamReadError is caught here as RuntimeError, so the message shows through that base
        // type.
        EXPECT_STREQ(e.what(), "Error reading from stream");
    }
}

TEST_F(StreamTest, ClosedStreamReadsNothing) {
    WriteFileBytes("one.bin", {7});
    const StreamPtr in = ReadFile(Path("one.bin"));
    in->Close();
    // A second Close does nothing; below, CloseStream accepts null and Eof treats null as being at
    // the end.
    in->Close();
    EXPECT_THROW(in->ReadByte(), StreamReadError);
    EXPECT_EQ(in->ReadLine(), "");
    CloseStream(nullptr);
    EXPECT_TRUE(Eof(nullptr));
}

TEST_F(StreamTest, ReadWriteStreamKeepsContentAndGrows) {
    WriteFileBytes("rw.bin", {1, 2, 3, 4});
    const StreamPtr s = OpenFile(Path("rw.bin"), true, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ReadByte(), 1);
    // Reads and writes share one position: after byte 0 has been read, this write lands on byte 1.
    s->WriteByte(9);              // overwrites byte 1
    EXPECT_EQ(s->ReadByte(), 3);
    s->Seek(4);
    // Writing at the end grows the file to 6 bytes, 05 then 06.
    s->WriteShort(0x0605);
    EXPECT_EQ(s->Size(), 6);
    s->Seek(0);
    // Bytes 01 09 03 04 read low first make 0x04030901.
    EXPECT_EQ(s->ReadInt(), 0x04030901);
    s->Close();
    EXPECT_EQ(ReadFileBytes("rw.bin"), (Bytes{1, 9, 3, 4, 5, 6}));

    const StreamPtr fresh = OpenFile(Path("new.bin"), true, true);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->Eof());
}

TEST_F(StreamTest, WriteStreamEmptiesAnExistingFile) {
    WriteFileBytes("old.bin", {1, 2, 3});
    const StreamPtr out = WriteFile(Path("old.bin"));
    ASSERT_NE(out, nullptr);
    // A write-only open empties the existing file first.
    EXPECT_EQ(out->Size(), 0);
    EXPECT_THROW(out->ReadByte(), StreamReadError);   // not opened for reading
}

TEST_F(StreamTest, OpenFailuresGiveNull) {
    std::filesystem::create_directory(Path("sub"));
    EXPECT_EQ(ReadFile(Path("missing.bin")), nullptr);
    EXPECT_EQ(ReadFile(Path("sub")), nullptr);
    EXPECT_EQ(WriteFile(Path("sub")), nullptr);
    // The missing directory nodir is not created.
    EXPECT_EQ(WriteFile(Path("nodir/x.bin")), nullptr);
    EXPECT_EQ(OpenFile(Path("missing.bin"), false, false), nullptr);
    EXPECT_EQ(ReadFile(""), nullptr);
    EXPECT_EQ(ReadFile("littleendian::"), nullptr);
}

TEST_F(StreamTest, BackslashReadsAsSlash) {
    std::filesystem::create_directory(Path("config"));
    WriteFileBytes("config/names.txt", {'x', '\r', '\n'});
    // Backslashes in the path work as separators.
    const StreamPtr in = ReadFile(dir_ + "\\config\\names.txt");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->ReadLine(), "x");
}

// A write the system refuses (here: past the file size limit, as on a full
// disk) is remembered, whether fwrite or the final flush meets it.
TEST_F(StreamTest, RefusedWritesAreRememberedUntilTheEnd) {
    const std::vector<uint8_t> big(64 * 1024, 7);
    const StreamPtr ok = WriteFile(Path("ok.bin"));
    ok->WriteInt(1);
    // Sync reports true while the stream is open and its writes went through.
    EXPECT_TRUE(ok->Sync());
    ok->Close();
    EXPECT_FALSE(ok->WriteFailed());
    EXPECT_FALSE(ok->Sync()) << "a closed stream cannot be synced";

    // While limit is in scope, writes beyond 100 bytes are refused.
    FileSizeLimit limit(100);
    const StreamPtr large = WriteFile(Path("large.bin"));
    large->WriteBytes(big.data(), big.size());   // fwrite itself comes up short
    EXPECT_TRUE(large->WriteFailed());
    large->WriteInt(1);
    // The failure stays recorded across later writes.
    EXPECT_TRUE(large->WriteFailed());

    const StreamPtr small = WriteFile(Path("small.bin"));
    // 200 bytes are past the limit but still buffered, so nothing has failed yet; Sync pushes them
    // out and records the refusal.
    small->WriteBytes(big.data(), 200);   // still in the buffer
    EXPECT_FALSE(small->WriteFailed());
    EXPECT_FALSE(small->Sync());
    EXPECT_TRUE(small->WriteFailed());

    const StreamPtr closing = WriteFile(Path("closing.bin"));
    closing->WriteBytes(big.data(), 200);
    closing->Close();
    // The refusal met by the flush in Close can still be read after the stream is closed.
    EXPECT_TRUE(closing->WriteFailed());
}

}  // namespace
}  // namespace voxtrel::test
