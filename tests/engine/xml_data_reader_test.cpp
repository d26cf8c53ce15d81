/*
 * Checks XmlDataReader against an in-memory sprite table. It covers typed reads of child elements'
 * attributes, the values returned and written when an element is missing, and the cursor moved by
 * enterNode, leaveNode and rewind. It also covers walks over numbered children with
 * XmlArrayIterator, encoding detection, fatal parse errors and the UTF-8/UTF-16 conversions. Every
 * test starts from SetUp, so reads name children of s_tile until a test loads another text.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "support/content_fixture.h"
#include "utils.h"
#include "xml_data_reader.h"

using namespace TestSupport;

namespace {

// A sprite-table twin as the editor writes it.
const char* const kSpriteTable = R"(<?xml version="1.0" encoding="utf-8"?>
<root>
  <s_tile>
    <Image0 v="tiles"/>
    <BlendMode/>
    <Pos v0="1.5" v1="-2"/>
    <Half v0="3"/>
    <SrcRect0 v0="1" v1="2" v2="3" v3="4"/>
    <Color r="0x1FF" g="128" b="-1" a="255"/>
    <Pale r="10"/>
    <MirrorH v="yes"/>
    <MirrorV v="no"/>
    <Mirror/>
    <Angle v="45.25"/>
    <Count v="0x10"/>
    <Neg v=" -1"/>
    <Octal v="010"/>
    <Big v="99999999999"/>
    <Frames>
      <v0><duration v="0.5"/></v0>
      <v1><duration v="1"/></v1>
      <v3><duration v="3"/></v3>
    </Frames>
    <Empty/>
  </s_tile>
</root>
)";

// The log of a content folder; the reader parses text from memory.
class XmlDataReaderTest : public ContentTest {
protected:
    // Runs before each test body; an ASSERT failure here ends that test before its body runs.
    void SetUp() override
    {
        ContentTest::SetUp();
        // strlen leaves out the terminating zero, so the reader gets exactly the text's bytes; the
        // name shows up in parse error messages, as the malformed-XML test expects.
        ASSERT_TRUE(mReader.loadFromMemory("test_sxml", kSpriteTable, strlen(kSpriteTable)));
        // After loading, the cursor is on the root element; this moves it into s_tile.
        ASSERT_TRUE(mReader.enterNode("s_tile"));
    }

    // One reader per test; it keeps the loaded document and the cursor between calls.
    VQ::XmlDataReader mReader;
};

}  // namespace

TEST_F(XmlDataReaderTest, ReadsScalarsVectorsRectanglesAndColours)
{
    std::string text;
    EXPECT_TRUE(mReader.readString("Image0", text));
    EXPECT_EQ(text, "tiles");
    // An element with no v attribute still reads successfully, as an empty string.
    EXPECT_TRUE(mReader.readString("BlendMode", text));
    EXPECT_EQ(text, "");

    VQ::Vector2f v;
    EXPECT_TRUE(mReader.readVector2("Pos", v));
    EXPECT_EQ(v, VQ::Vector2f(1.5f, -2.0f));
    // Half gives only v0, so the missing second component comes back as 0.
    EXPECT_TRUE(mReader.readVector2("Half", v));
    EXPECT_EQ(v, VQ::Vector2f(3.0f, 0.0f));

    // The twin stores top, left, bottom, right.
    VQ::Rect r;
    // v0..v3 = 1, 2, 3, 4 come back as Rect(2, 1, 4, 3): the first two and the last two values
    // trade places.
    EXPECT_TRUE(mReader.readRect("SrcRect0", r));
    EXPECT_EQ(r, VQ::Rect(2, 1, 4, 3));

    VQ::Color c;
    // 0x1FF (511) and -1 both come out as 255, so hex text is accepted and a negative channel is
    // not raised to 0.
    EXPECT_TRUE(mReader.readColor("Color", c));
    EXPECT_EQ(c, VQ::Color::fromBytes(255, 128, 255, 255));
    // Only r is given: g, b and alpha all read as 0, unlike the colour left after a missing
    // element below.
    EXPECT_TRUE(mReader.readColor("Pale", c));
    EXPECT_EQ(c, VQ::Color::fromBytes(10, 0, 0, 0));

    // Starts at -1 so the test sees that a successful read overwrites it.
    float f = -1;
    EXPECT_TRUE(mReader.readFloat("Angle", f));
    EXPECT_FLOAT_EQ(f, 45.25f);
}

TEST_F(XmlDataReaderTest, BooleansAndIntegersFollowTheDataRules)
{
    bool b = false;
    EXPECT_TRUE(mReader.readBool("MirrorH", b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(mReader.readBool("MirrorV", b));
    EXPECT_FALSE(b);
    b = true;
    // b starts true: an element without v still reads successfully, as false.
    EXPECT_TRUE(mReader.readBool("Mirror", b));
    EXPECT_FALSE(b);

    const struct {
        const char* name;
        unsigned expected;
    } cases[] = {{"Count", 16}, {"Neg", 4294967295u}, {"Octal", 10}, {"Big", 2147483647u}, {"Mirror", 0}};
    for (const auto& c : cases) {
        // Starts at 77 so a value left unwritten would show.
        unsigned u = 77;
        EXPECT_TRUE(mReader.readUInt(c.name, u)) << c.name;
        EXPECT_EQ(u, c.expected) << c.name;
    }
    // Leading whitespace, sign and hex prefix combine: -0x10 is -16.
    EXPECT_EQ(VQ::parseXmlInteger("  -0x10"), -16);
    // Overflow below saturates at INT32_MIN, matching the upper limit seen with Big.
    EXPECT_EQ(VQ::parseXmlInteger("-99999999999"), INT32_MIN);
    // Parsing stops at the first character that is not a digit.
    EXPECT_EQ(VQ::parseXmlInteger("12abc"), 12);
}

TEST_F(XmlDataReaderTest, MissingElementsGiveFailureValues)
{
    // Each output starts non-zero so the test can see the failed reads reset it.
    std::string text = "x";
    bool b = true;
    float f = 1;
    unsigned u = 1;
    VQ::Vector2f v(1, 1);
    VQ::Rect r(1, 1, 1, 1);
    VQ::Color c;
    EXPECT_FALSE(mReader.readString("Nope", text));
    EXPECT_FALSE(mReader.readBool("Nope", b));
    EXPECT_FALSE(mReader.readFloat("Nope", f));
    EXPECT_FALSE(mReader.readUInt("Nope", u));
    EXPECT_FALSE(mReader.readVector2("Nope", v));
    EXPECT_FALSE(mReader.readRect("Nope", r));
    EXPECT_FALSE(mReader.readColor("Nope", c));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(b);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(u, 0u);
    EXPECT_EQ(v, VQ::Vector2f(0, 0));
    EXPECT_EQ(r, VQ::Rect());
    // Unlike the other outputs, the colour ends as argb 0xFFFFFFFF rather than zero.
    EXPECT_EQ(c.argb(), 0xFFFFFFFFu);
}

TEST_F(XmlDataReaderTest, CursorMovesInAndOut)
{
    // A failed enterNode leaves the cursor where it was.
    EXPECT_FALSE(mReader.enterNode("Nope"));
    EXPECT_STREQ(mReader.currentNode().name(), "s_tile");
    ASSERT_TRUE(mReader.enterNode("Frames"));
    ASSERT_TRUE(mReader.enterNode("v1"));
    float f = 0;
    EXPECT_TRUE(mReader.readFloat("duration", f));
    EXPECT_EQ(f, 1.0f);
    // Each leaveNode goes up one level: v1 to Frames, then Frames to s_tile.
    mReader.leaveNode();
    mReader.leaveNode();
    EXPECT_STREQ(mReader.currentNode().name(), "s_tile");
    // rewind returns to the root element from any depth.
    mReader.rewind();
    EXPECT_STREQ(mReader.currentNode().name(), "root");
}

TEST_F(XmlDataReaderTest, ArrayWalkStopsAtTheFirstMissingIndex)
{
    ASSERT_TRUE(mReader.enterNode("Frames"));
    const pugi::xml_node frames = mReader.currentNode();
    std::vector<float> durations;
    // The iterator enters v0 on construction and next() moves to the following index; it equals
    // arrayEnd once an index is absent, here v2, so v3 is never reached.
    for (VQ::XmlArrayIterator it(mReader); it != mReader.arrayEnd(); it.next()) {
        float f = 0;
        mReader.readFloat("duration", f);
        durations.push_back(f);
    }
    EXPECT_EQ(durations, (std::vector<float>{0.5f, 1.0f}));
    // A walk that runs to its end hands the cursor back to the container.
    EXPECT_EQ(mReader.currentNode(), frames);

    // Left early: the cursor goes back to the container.
    {
        // Construction alone moves the cursor into v0; leaving the scope without next() restores
        // Frames.
        VQ::XmlArrayIterator it(mReader);
        EXPECT_EQ(it.index(), 0);
        EXPECT_STREQ(mReader.currentNode().name(), "v0");
    }
    EXPECT_EQ(mReader.currentNode(), frames);

    // No "v0": no walk, the cursor stays.
    mReader.leaveNode();
    // The leaveNode above went from Frames back to s_tile, so its child Empty can be entered.
    ASSERT_TRUE(mReader.enterNode("Empty"));
    const pugi::xml_node empty = mReader.currentNode();
    VQ::XmlArrayIterator none(mReader);
    // With no v0 child the iterator starts equal to arrayEnd and never moves the cursor.
    EXPECT_TRUE(none == mReader.arrayEnd());
    EXPECT_EQ(mReader.currentNode(), empty);
}

TEST_F(XmlDataReaderTest, EncodingIsDetectedFromTheFirstBytes)
{
    const std::string utf8Bom = "\xEF\xBB\xBF<root><Name v=\"\xD0\x9B\xD0\xB5\"/></root>";
    // A leading UTF-8 byte order mark is skipped and the rest is read as UTF-8.
    ASSERT_TRUE(mReader.loadFromMemory("bom_sxml", utf8Bom.data(), utf8Bom.size()));
    std::string text;
    EXPECT_TRUE(mReader.readString("Name", text));
    EXPECT_EQ(text, "\xD0\x9B\xD0\xB5");

    const std::u16string wide = u"\uFEFF<root><Name v=\"\u041B\u0435\"/></root>";
    // The size is given in bytes, two per UTF-16 unit; the byte order mark selects UTF-16, and
    // readString still returns UTF-8, the same bytes as in the first document.
    ASSERT_TRUE(mReader.loadFromMemory("utf16_sxml", wide.data(), wide.size() * 2));
    EXPECT_TRUE(mReader.readString("Name", text));
    EXPECT_EQ(text, "\xD0\x9B\xD0\xB5");
}

TEST_F(XmlDataReaderTest, DocumentWithoutRootFailsEveryRead)
{
    const std::string text = "<other><Name v=\"x\"/></other>";
    ASSERT_TRUE(mReader.loadFromMemory("other_sxml", text.data(), text.size()));
    // Without an element named root the cursor is a null node, so the reads below fail although
    // the load succeeded.
    EXPECT_FALSE(mReader.currentNode());
    std::string out;
    EXPECT_FALSE(mReader.readString("Name", out));
    EXPECT_FALSE(mReader.enterNode("Name"));
}

TEST_F(XmlDataReaderTest, MalformedXmlIsFatalAfterTwoLogLines)
{
    const std::string text = "<root><a></root>";
    // The file system's archive back ends log their own lines first.
    const size_t before = logLines().size();
    // catchFatal runs the load and returns the fatal report raised inside it instead of ending the
    // test.
    const VQ::FatalReport report =
        catchFatal([&] { mReader.loadFromMemory("broken_sxml", text.data(), text.size()); });
    EXPECT_EQ(report.file, "xml_data_reader");
    EXPECT_EQ(report.line, 161);
    // The description joins the document's name and the parser's own message.
    EXPECT_EQ(report.description, "Failed to parse XML file broken_sxml: Start-end tags mismatch");
    const auto lines = logLines();
    // Indexes are taken relative to before, so only lines logged by this load are checked,
    // document name first, parser message second.
    ASSERT_GE(lines.size(), before + 2);
    EXPECT_EQ(lines[before], "Failed to parse XML file: broken_sxml");
    EXPECT_EQ(lines[before + 1], "Error description: Start-end tags mismatch");
}

TEST_F(XmlDataReaderTest, TextConversionsReplaceInvalidInputWithOneWarning)
{
    const std::string word = "\xD0\x9B\xD0\xB0\xD0\xBC\xD0\xBF\xD0\xB0";  // five Cyrillic letters
    // Five two-byte UTF-8 sequences become five UTF-16 units and convert back unchanged, with no
    // warning logged.
    const std::u16string wide = VQ::utf8ToWide(word);
    EXPECT_EQ(wide.size(), 5u);
    EXPECT_EQ(VQ::wideToUtf8(wide), word);
    EXPECT_EQ(countLogLines("WARNING: Invalid UTF-8 text replaced with U+FFFD"), 0);

    // Each invalid byte becomes its own U+FFFD, yet the call logs a single warning.
    EXPECT_EQ(VQ::utf8ToWide("a\xFF\xFE" "b"), u"a\uFFFD\uFFFDb");
    EXPECT_EQ(countLogLines("WARNING: Invalid UTF-8 text replaced with U+FFFD"), 1);
    // A lone low surrogate and a trailing high surrogate each become U+FFFD, encoded EF BF BD,
    // with one UTF-16 warning.
    EXPECT_EQ(VQ::wideToUtf8(std::u16string{u'x', char16_t(0xDC00), char16_t(0xD800)}), "x\xEF\xBF\xBD\xEF\xBF\xBD");
    EXPECT_EQ(countLogLines("WARNING: Invalid UTF-16 text replaced with U+FFFD"), 1);
}
