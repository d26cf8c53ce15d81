// A scene-node kind's own values, listed once: the order and width they are
// saved in, and which of them its node data record carries.

#include <gtest/gtest.h>

#include "animationeditor/node_fields.h"
#include "animationeditor/vector_stream.h"

namespace {

// Record derives from AE::ISceneNodeData, so the fill and set calls can take it as the node data
// record type. It holds three of Kind's four values.
struct Record : AE::ISceneNodeData {
    int32_t count = 0;
    float level = 0.0f;
    bool on = false;
};

// ownFields visits each value in save order. Each value is paired either with the Record member
// that carries it or with AE::notInNodeData.
struct Kind {
    int32_t count = 0;
    float level = 0.0f;
    bool on = false;
    bool savedOnly = false;

    template <typename Visit>
    void ownFields(Visit&& visit)
    {
        visit(count, &Record::count);
        visit(on, &Record::on);
        // savedOnly takes its place in the byte stream between on and level but is kept out of the
        // record.
        visit(savedOnly, AE::notInNodeData);
        visit(level, &Record::level);
    }
};

}  // namespace

TEST(NodeFields, SavedInTheListsOrderWithBoolsAsOneByteAndReadBack)
{
    Kind kind{-2, 0.5f, true, true};
    std::vector<uint8_t> bytes;
    AE::VectorStream out(bytes);
    AE::saveOwnFields(kind, out);
    // count -2 comes out as four little-endian bytes FE FF FF FF. on and savedOnly follow as one
    // byte each, then 0.5f as 00 00 00 3F.
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF, 1, 1, 0x00, 0x00, 0x00, 0x3F}));

    Kind loaded;
    AE::VectorStream in(bytes);
    AE::loadOwnFields(loaded, in);
    // Loading reads back exactly the ten bytes that saving wrote.
    EXPECT_EQ(in.bytesLeft(), 0);
    EXPECT_EQ(loaded.count, -2);
    EXPECT_EQ(loaded.level, 0.5f);
    EXPECT_TRUE(loaded.on);
    EXPECT_TRUE(loaded.savedOnly);
}

TEST(NodeFields, TheRecordCarriesOnlyItsFieldsAndARecordOfAnotherKindIsLeftAlone)
{
    Kind kind{7, 0.25f, true, true};
    Record record;
    AE::fillOwnNodeData<Record>(kind, record);
    EXPECT_EQ(record.count, 7);
    EXPECT_EQ(record.level, 0.25f);
    EXPECT_TRUE(record.on);

    Kind applied;
    AE::setOwnNodeData<Record>(applied, record);
    EXPECT_EQ(applied.count, 7);
    EXPECT_EQ(applied.level, 0.25f);
    EXPECT_TRUE(applied.on);
    // savedOnly keeps its default because the record does not carry it.
    EXPECT_FALSE(applied.savedOnly);

    // A base record: neither side changes.
    AE::ISceneNodeData base;
    // The base object is not a Record, so neither call touches either side and applied.count stays
    // 7.
    AE::fillOwnNodeData<Record>(kind, base);
    AE::setOwnNodeData<Record>(applied, base);
    EXPECT_EQ(applied.count, 7);
}
