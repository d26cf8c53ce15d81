/*
 * Tests the VQP archive reader: the name hash, the open-addressing table, chunked reads and
 * clamped seeks on entries, rejection of damaged archives, and parallel reads from files opened on
 * one reader. Each archive is built in memory by buildVqpArchive, written into the ContentTest
 * fixture's folder and opened by path. The fixture also captures log lines, and the tests check
 * them for the reader's start-up and error messages.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <regex>
#include <thread>

#include "support/archive_builders.h"
#include "support/content_fixture.h"
#include "vqp_reader.h"

using namespace TestSupport;

namespace {

// Overwrites four bytes at offset at, little-endian, through writeLE32; the tests use it to
// corrupt one header or entry field of a good archive. The caller must keep at + 4 within the
// string.
void putWord(std::string& bytes, size_t at, uint32_t value)
{
    VQ::vqp::writeLE32(reinterpret_cast<unsigned char*>(bytes.data()) + at, value);
}

// A negative count gives an empty buffer but is still passed to read. The result is cut to the
// bytes actually read, so asking for 4 at position 8 of a 10-byte entry returns "89".
std::string readSome(VQ::File& file, int32_t count)
{
    std::string buffer(size_t(std::max(count, 0)), '\0');
    const int32_t got = file.read(buffer.data(), count);
    return got > 0 ? buffer.substr(0, size_t(got)) : std::string();
}

}  // namespace

TEST(VqpHashTable, HashUsesSignedBytesAndMatchesKnownValues)
{
    // The hash multiplies by 31 and adds each byte: "ab" is 97 * 31 + 98 = 3105, and the empty
    // name is 0.
    EXPECT_EQ(VQ::vqp::hashName(""), 0u);
    EXPECT_EQ(VQ::vqp::hashName("a"), 97u);
    EXPECT_EQ(VQ::vqp::hashName("ab"), 97u * 31 + 98);
    EXPECT_EQ(VQ::vqp::hashName("/config.lua"), 2273013947u);
    EXPECT_EQ(VQ::vqp::hashName("/filelist.lua"), 3401755091u);
    // Bytes above 0x7F count as negative numbers.
    EXPECT_EQ(VQ::vqp::hashName("\xE9"), 0xFFFFFFE9u);
    // 0xFF taken as a signed char is -1, giving 97 * 31 - 1 = 3006.
    EXPECT_EQ(VQ::vqp::hashName("a\xFF"), 97u * 31 - 1);
}

TEST(VqpHashTable, CollidingNamesProbeOnwardAndWrapToSlotZero)
{
    // Both names have home slot 2 in a table of three.
    VQ::HashTable table;
    // With slot 2 already taken, the second insert steps past the end of the three-slot table and
    // lands in slot 0.
    table.reset(3);
    for (const char* name : {"/config.lua", "/filelist.lua"}) {
        VQ::TableEntry entry;
        std::strcpy(entry.name, name);
        ASSERT_TRUE(table.insert(entry));
    }
    EXPECT_STREQ(table.entries()[2].name, "/config.lua");
    EXPECT_STREQ(table.entries()[0].name, "/filelist.lua");
    EXPECT_EQ(table.find("/filelist.lua"), &table.entries()[0]);
    EXPECT_EQ(table.find("/config.lua"), &table.entries()[2]);
    // Lookup compares names exactly, so a difference in case is a miss.
    EXPECT_EQ(table.find("/Config.lua"), nullptr);
    // An empty name never matches the free slot.
    EXPECT_EQ(table.find(""), nullptr);

    // A miss searches the whole table, the home slot twice.
    for (uint32_t count : {1u, 3u, 7u}) {
        int visits = 0;
        // The callback never accepts a slot, so probe returns -1 after count + 1 visits; with
        // count 1 the single slot is visited twice.
        EXPECT_EQ(VQ::vqp::probe(5, count, [&](uint32_t) { return ++visits, false; }), -1);
        EXPECT_EQ(visits, int(count) + 1);
    }
}

using VqpReaderTest = ContentTest;

TEST_F(VqpReaderTest, ReadsEntriesInPiecesAndClampsSeeks)
{
    // Besides a plain entry, the archive holds an entry of size zero and a name whose UTF-8 bytes
    // are above 0x7F, which exercises the signed-byte hashing.
    writeFile(mDir.file("a.vqp"),
              buildVqpArchive({{"ten.bin", "0123456789"}, {"empty", ""}, {"caf\xC3\xA9.txt", "accent"}, {"z", "zz"}}));
    VQ::VQPReader reader(mDir.file("a.vqp"));
    ASSERT_EQ(reader.table().count(), 4u);

    std::unique_ptr<VQ::File> ten(reader.open("ten.bin"));
    ASSERT_TRUE(ten);
    EXPECT_EQ(ten->size(), 10);
    EXPECT_EQ(readSome(*ten, 4), "0123");
    EXPECT_EQ(readSome(*ten, 4), "4567");
    EXPECT_EQ(readSome(*ten, 4), "89");
    // At the end of the entry, read returns 0 even with a null buffer, so no bytes are written.
    EXPECT_EQ(ten->read(nullptr, 4), 0);
    EXPECT_EQ(ten->tell(), 10);

    auto* seekable = static_cast<VQ::VQPFile*>(ten.get());
    // seek clamps to size - 1, not to size: seeking to 10 leaves the position at 9, so one byte is
    // still readable. A negative target clamps to 0.
    seekable->seek(10);
    EXPECT_EQ(ten->tell(), 9);
    EXPECT_EQ(readSome(*ten, 4), "9");
    seekable->seek(-5);
    EXPECT_EQ(ten->tell(), 0);
    // Zero and negative counts return 0 and leave the position where it was.
    EXPECT_EQ(ten->read(nullptr, 0), 0);
    EXPECT_EQ(ten->read(nullptr, -3), 0);
    EXPECT_EQ(ten->tell(), 0);

    // An empty entry never reaches the bytes in front of it.
    std::unique_ptr<VQ::File> empty(reader.open("empty"));
    ASSERT_TRUE(empty);
    // For a zero-size entry the clamp gives 0, and read copies nothing, so byte keeps its 'x'.
    static_cast<VQ::VQPFile*>(empty.get())->seek(3);
    EXPECT_EQ(empty->tell(), 0);
    char byte = 'x';
    EXPECT_EQ(empty->read(&byte, 1), 0);
    EXPECT_EQ(byte, 'x');

    std::unique_ptr<VQ::File> accent(reader.open("caf\xC3\xA9.txt"));
    ASSERT_TRUE(accent);
    EXPECT_EQ(readSome(*accent, 100), "accent");
    // Names match exactly, so a case difference or a prefix such as "ten.bi" opens nothing.
    EXPECT_EQ(reader.open("TEN.bin"), nullptr);
    EXPECT_EQ(reader.open("ten.bi"), nullptr);

    const auto lines = logLines();
    const std::vector<std::string> expected = {"sizeof(TableEntry) = 136", "VQP Archive total files: 4",
                                               "VQP Hash table size: 560"};
    // The three lines must appear in a row somewhere in the log. They are followed by a timing
    // line with two decimals and a completion line.
    const auto start = std::search(lines.begin(), lines.end(), expected.begin(), expected.end());
    ASSERT_NE(start, lines.end());
    // This guarantees that start[3] and start[4] exist before they are indexed.
    ASSERT_GE(lines.end() - start, 5);
    EXPECT_TRUE(std::regex_match(start[3], std::regex(R"(hash table loaded in \d+\.\d\d)"))) << start[3];
    EXPECT_EQ(start[4], "initHashTable done");
}

TEST_F(VqpReaderTest, DamagedArchivesAreRejectedAsAWhole)
{
    const std::string good = buildVqpArchive({{"a.txt", "alpha"}, {"b.txt", "beta"}});
    auto withWord = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        putWord(bytes, at, value);
        return bytes;
    };
    // Entries follow the header. In the cases below, the word at entry + 128 moves the data start
    // to two bytes before the end of the file, and the word at entry + 132 makes offset plus size
    // wrap in 32 bits.
    const size_t firstEntry = VQ::vqp::HEADER_BYTES;
    std::string unterminated = good;
    // Every name byte is filled, so the first entry's name has no NUL terminator.
    for (size_t i = 0; i < VQ::TableEntry::NAME_BYTES; ++i)
        unterminated[firstEntry + i] = 'n';

    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"shorter than its header", good.substr(0, 10)},
        {"table cut short", good.substr(0, VQ::vqp::HEADER_BYTES + 200)},
        {"count wraps to 0 in 32 bits", withWord(8, 0x80000000u)},
        // A file a crash zeroed.
        {"no file at all", std::string(VQ::vqp::HEADER_BYTES, '\0')},
        {"count far beyond the file", withWord(8, 0xF0F0F0F1u)},
        {"name without its NUL", unterminated},
        {"data beyond the end", withWord(firstEntry + 128, uint32_t(good.size()) - 2)},
        {"offset plus size wraps", withWord(firstEntry + 132, 0xFFFFFFF0u)},
    };
    // Each case overwrites the same file and builds a fresh reader. The outcome is all or nothing:
    // the table is empty, neither good entry opens, and exactly one error line is logged per
    // failed open.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(mDir.file("bad.vqp"), c.bytes);
        const int errorsBefore = countLogLines("ERROR: Failed to open VQP archive.");
        VQ::VQPReader reader(mDir.file("bad.vqp"));
        EXPECT_TRUE(reader.table().empty());
        EXPECT_EQ(reader.open("a.txt"), nullptr);
        EXPECT_EQ(reader.open("b.txt"), nullptr);
        EXPECT_EQ(countLogLines("ERROR: Failed to open VQP archive."), errorsBefore + 1);
    }

    const int errorsBefore = countLogLines("ERROR: Failed to open VQP archive.");
    // A path that does not exist fails the same way, with one error line.
    VQ::VQPReader missing(mDir.file("no_such.vqp"));
    EXPECT_EQ(missing.open("a.txt"), nullptr);
    EXPECT_EQ(countLogLines("ERROR: Failed to open VQP archive."), errorsBefore + 1);
}

TEST_F(VqpReaderTest, FilesSharingTheStreamReadInParallel)
{
    std::vector<StoredFile> files;
    for (int i = 0; i < 4; ++i)
        files.push_back({"f" + std::to_string(i), std::string(4000 + i, char('a' + i))});
    writeFile(mDir.file("p.vqp"), buildVqpArchive(files));
    VQ::VQPReader reader(mDir.file("p.vqp"));

    std::vector<std::thread> threads;
    // Threads count failures in an atomic, and the test checks it only after every thread has
    // joined.
    std::atomic<int> mismatches{0};
    for (int i = 0; i < 4; ++i) {
        std::unique_ptr<VQ::File> file(reader.open(files[size_t(i)].name));
        ASSERT_TRUE(file);
        // Files are opened on the test thread. Each thread takes over the released pointer and
        // rewraps it, so it deletes its own file.
        threads.emplace_back([&, i, f = file.release()] {
            std::unique_ptr<VQ::File> owned(f);
            for (int round = 0; round < 50; ++round) {
                static_cast<VQ::VQPFile*>(owned.get())->seek(0);
                std::string data;
                // Seven does not divide 4000 to 4003, so the last read of each pass is short,
                // between 3 and 6 bytes.
                char chunk[7];
                for (int32_t got; (got = owned->read(chunk, sizeof(chunk))) > 0;)
                    data.append(chunk, size_t(got));
                if (data != files[size_t(i)].data)
                    ++mismatches;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(mismatches, 0);
}
