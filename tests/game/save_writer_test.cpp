// The background save writer: the order saves reach the disk in, and the
// bounds within which the game's end and a fatal report wait for a disk
// that is slow or does not answer at all.

#include <gtest/gtest.h>

#include "fatal_error.h"
#include "game/test_disk.h"
#include "meta/save_writer.h"
#include "support/save_fixture.h"

using namespace TestSupport;
using Paths = std::vector<std::string>;

namespace {

class SaveWriterTest : public SaveFolderTest {
protected:
    static SaveWriter::File file(const std::string& path) { return {path, {1}}; }

    int countLines(const std::string& line) const
    {
        int count = 0;
        for (const std::string& logged : logLines())
            count += logged == line;
        return count;
    }
};

}  // namespace

// Saves handed over while the disk is busy are written oldest first; a file
// still waiting gives way to a newer one of the same path, which is written
// in the newer save's place.
TEST_F(SaveWriterTest, WritesSavesInTheOrderTheyWereHandedOver)
{
    auto disk = std::make_shared<TestDisk>();
    disk->hold(true);
    SaveWriter writer(writeOn(disk));
    ASSERT_TRUE(writer.start());
    writer.queue({file("one")});
    disk->waitEntered(1);
    writer.queue({file("two")});
    writer.queue({file("three"), file("same")});
    writer.queue({file("four")});
    writer.queue({file("same")});
    disk->hold(false);
    writer.flush();
    EXPECT_EQ(disk->writtenSoFar(), (Paths{"one", "two", "three", "four", "same"}));
    EXPECT_EQ(writer.takeOutcomes().size(), 5u);
}

// The game's end waits for a disk that does not answer only its bound, then
// names every file not written; the thread left in its write, or in the
// folder's check before a save, writes nothing more when the disk comes
// back.
TEST_F(SaveWriterTest, StoppingWaitsForADiskThatDoesNotAnswerOnlyItsBound)
{
    for (const bool inCheck : {false, true}) {
        SCOPED_TRACE(inCheck ? "stuck in the check" : "stuck in a write");
        auto disk = std::make_shared<TestDisk>();
        disk->hold(true);
        const int before = countLines("ERROR: The disk did not finish the saves within 100 ms; not written: 'a', "
                                      "'b', 'c'");
        {
            SaveWriter writer(writeOn(disk), inCheck ? checkOn(disk) : SaveWriter::Check{});
            ASSERT_TRUE(writer.start());
            writer.queue({file("a"), file("b")});
            writer.queue({file("c")});
            disk->waitEntered(1);
            EXPECT_EQ(writer.stop(std::chrono::milliseconds(100)), (Paths{"a", "b", "c"}));
        }
        EXPECT_EQ(countLines("ERROR: The disk did not finish the saves within 100 ms; not written: 'a', 'b', 'c'"),
                  before + 1);
        disk->hold(false);
        waitUntilLetGo(disk);
        EXPECT_EQ(disk->writtenSoFar(), Paths{inCheck ? "(check)" : "a"}) << "only the call it was in";
    }
}

// A save the folder's check refuses is not written, nor is any after it,
// those queued before the refusal was known included.
TEST_F(SaveWriterTest, NothingIsWrittenOnceTheCheckRefusesASave)
{
    auto disk = std::make_shared<TestDisk>();
    SaveWriter writer(writeOn(disk), checkOn(disk));
    ASSERT_TRUE(writer.start());
    writer.queue({file("a")});
    writer.flush();
    disk->hold(true);
    {
        std::lock_guard<std::mutex> lock(disk->mutex);
        disk->permission = {false, "ERROR: refused"};
    }
    writer.queue({file("b")});
    disk->waitEntered(3);
    writer.queue({file("c")});
    disk->hold(false);
    writer.flush();
    EXPECT_EQ(disk->writtenSoFar(), (Paths{"(check)", "a", "(check)"}));
    const std::vector<SaveWriter::Outcome> outcomes = writer.takeOutcomes();
    ASSERT_EQ(outcomes.size(), 2u);
    EXPECT_TRUE(outcomes[0].written);
    EXPECT_TRUE(outcomes[1].refused);
    EXPECT_EQ(outcomes[1].path, "b");
    EXPECT_EQ(countLines("ERROR: refused"), 1);
}

// A fatal report ends the process: the saves still queued are written
// first, as long as the disk answers within the report's bound; past it the
// report goes on and names what was not written.
TEST_F(SaveWriterTest, AFatalReportWritesTheQueuedSavesWithinItsBound)
{
    auto disk = std::make_shared<TestDisk>();
    disk->delay = std::chrono::milliseconds(100);
    {
        SaveWriter writer(writeOn(disk));
        ASSERT_TRUE(writer.start());
        writer.queue({file("a"), file("b")});
        writer.queue({file("c")});
        EXPECT_EQ(catchFatal([] { VQ::assertFailed("VQ", "a broken invariant", "test", 1); }).line, 1);
        EXPECT_EQ(disk->writtenSoFar(), (Paths{"a", "b", "c"}));
    }

    auto hung = std::make_shared<TestDisk>();
    hung->hold(true);
    {
        SaveWriter writer(writeOn(hung));
        ASSERT_TRUE(writer.start());
        writer.queue({file("d")});
        hung->waitEntered(1);
        EXPECT_EQ(catchFatal([] { VQ::assertFailed("VQ", "a broken invariant", "test", 2); }).line, 2);
        EXPECT_EQ(countLines("ERROR: Save files not written before the fatal report ends the game: 'd'"), 1);
        hung->hold(false);
    }
    EXPECT_EQ(hung->writtenSoFar(), Paths{"d"});
}
