// The simple bitmap font: its glyph range with gaps, the byte wrap-around,
// spacing by scale, the fatal reports of malformed scripts, and the shipped
// system font.

#include <gtest/gtest.h>

#include "font.h"
#include "sprite.h"
#include "support/font_fixture.h"

using namespace TestSupport;
using VQ::Font;
using VQ::Rect;

namespace {

// Rows {code, x, y, w, h}; glyph k is 10 + k wide and 16 tall.
std::string charList(const std::vector<int>& codes)
{
    // Rows are { code, x, y, w, h }. Row k sits at x 20k, is 10 + k wide and 16 tall, so codes
    // {65, 67} give A at x 0 with width 10 and C at x 20 with width 11.
    std::string text = "Image = \"anything\"\nCharList = {\n";
    int k = 0;
    for (int code : codes) {
        text += "  { " + std::to_string(code) + ", " + std::to_string(k * 20) + ", 0, " + std::to_string(10 + k) +
                ", 16 },\n";
        ++k;
    }
    return text + "}\n";
}

class FontTest : public SpriteTest {
protected:
    // Creates the textures queued so far, then records the quads of one white draw at (100, 50)
    // and returns their bounds in draw order.
    std::vector<Rect> draw(Font& font, const std::string& text, float scale = 1.0f)
    {
        createQueuedTextures();
        return quadBounds(drawn([&] { font.drawText(100.0f, 50.0f, text, scale, VQ::Color(0xFFFFFFFFu)); }));
    }
};

}  // namespace

TEST_F(FontTest, RangeGapsAndBytesOutsideTheRange)
{
    std::vector<int> printable;
    for (int c = 32; c <= 126; ++c)
        printable.push_back(c);
    addLua("printable_fnt", charList(printable));
    addLua("gap_fnt", charList({65, 67}));
    startEngine();

    Font font;
    font.load("printable_fnt");
    EXPECT_EQ(font.firstCode(), 32);
    EXPECT_EQ(font.lastCode(), 126);
    // The range counts both ends: 126 - 32 + 1 = 95.
    EXPECT_EQ(font.range(), 95);
    // 31 wraps to record 255, 127 is record 95: both beyond the range.
    const std::vector<Rect> quads = draw(font, std::string("\x1f!\x7f\""));
    ASSERT_EQ(quads.size(), 2u);
    // '!' is row 1, so it is 11 wide and spans x 100..111, y 50..66. '"' starts at 111, so the two
    // bytes outside the range drew nothing and took no room.
    EXPECT_EQ(quads[0], Rect(100, 50, 111, 66));
    EXPECT_EQ(quads[1], Rect(111, 50, 123, 66));

    Font gap;
    gap.load("gap_fnt");
    // Codes 65 to 67 give a range of 3, even though only two rows exist.
    EXPECT_EQ(gap.range(), 3);
    EXPECT_EQ(gap.glyphs()[1].present, -1);
    // B, the missing middle code, reads -1, while C reads 2.
    EXPECT_EQ(gap.glyphs()[2].present, 2);
    // B is missing and takes no room.
    const std::vector<Rect> abc = draw(gap, "ABC");
    ASSERT_EQ(abc.size(), 2u);
    // A is 10 wide and spans 100..110, and C follows directly at 110 with width 11.
    EXPECT_EQ(abc[1], Rect(110, 50, 121, 66));
}

TEST_F(FontTest, ScaleSpacesGlyphsWithoutResizingThem)
{
    addLua("gap_fnt", charList({65, 67}));
    startEngine();
    Font font;
    font.load("gap_fnt");
    const std::vector<Rect> quads = draw(font, "ACA", 2.0f);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_EQ(quads[0], Rect(100, 50, 110, 66));
    // At scale 2 each advance doubles while quads keep their width: A's 10 becomes an advance of
    // 20, so C starts at 120 and stays 11 wide.
    EXPECT_EQ(quads[1], Rect(120, 50, 131, 66));
    // C's 11 doubles to 22, so the second A starts at 142 and is still 10 wide.
    EXPECT_EQ(quads[2], Rect(142, 50, 152, 66));
    // The sheet is always "font2_image", whatever the script names.
    EXPECT_EQ(font.sprite()->texture(), texture("font2_image"));
}

// Each report names the font and what is wrong with it.
TEST_F(FontTest, MalformedScriptsAreFatal)
{
    struct Case {
        const char* name;
        std::string text;
        // The line in the "font" source where the report is raised; cases reported from the same
        // place share a line.
        int line;
        std::string description;
    };
    const std::string notRising = "' lists the codes ";
    const std::string rest = " in CharList: not rising, or more than 65536 codes";
    const std::vector<Case> cases = {
        {"broken_fnt", "CharList = {", 29,
         "Font 'broken_fnt' failed: [string \"broken_fnt\"]:1: unexpected symbol near '<eof>'"},
        {"no_image_fnt", "CharList = { { 65, 0, 0, 8, 8 } }", 36,
         "Font 'no_image_fnt' has no Image (a string or a number)"},
        {"table_image_fnt", "Image = {}\nCharList = { { 65, 0, 0, 8, 8 } }", 36,
         "Font 'table_image_fnt' has no Image (a string or a number)"},
        {"no_list_fnt", "Image = 3\nCharList = 5", 65, "Font 'no_list_fnt' has no table CharList"},
        {"descending_fnt", charList({66, 65}), 76, "Font 'descending_fnt" + notRising + "66 to 65" + rest},
        {"repeated_fnt", charList({65, 65}), 76, "Font 'repeated_fnt" + notRising + "65 to 65" + rest},
        {"huge_range_fnt", charList({0, 1000000000}), 76, "Font 'huge_range_fnt" + notRising + "0 to 1000000000" + rest},
    };
    // Every script must be registered before the engine starts.
    for (const Case& c : cases)
        addLua(c.name, c.text);
    startEngine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Font font;
        // catchFatal returns the report instead of letting the fatal path end the run.
        const VQ::FatalReport report = catchFatal([&] { font.load(c.name); });
        EXPECT_EQ(report.file, "font");
        EXPECT_EQ(report.line, c.line);
        EXPECT_EQ(report.description, c.description);
    }
    // A missing script (a damaged archive loses it) is named too.
    Font font;
    const VQ::FatalReport missing = catchFatal([&] { font.load("no_such_fnt"); });
    EXPECT_EQ(missing.line, 29);
    EXPECT_EQ(missing.description, "Font 'no_such_fnt' is missing or unreadable");
}

TEST_F(FontTest, RowsThatAreNotFiveNumbersArePassedOverAndTheSpriteIsGivenBack)
{
    // The string row and the two-number row are skipped, so codes 65 to 67 give a range of 3 with
    // B absent.
    addLua("mixed_fnt", "Image = 1\nCharList = { { 65, 0, 0, 8, 8 }, \"x\", { 66, 0 }, { 67, 8, 0, 9, 8 } }");
    startEngine();
    const size_t before = mSprites->spriteCount();
    {
        Font font;
        font.load("mixed_fnt");
        EXPECT_EQ(font.range(), 3);
        EXPECT_EQ(font.glyphs()[1].present, -1);
        // Loading again replaces the sheet sprite.
        font.load("mixed_fnt");
        // Only one sprite is added after two loads, because the second load replaces the first
        // sprite.
        EXPECT_EQ(mSprites->spriteCount(), before + 1);
    }
    // Destroying the font returns its sheet sprite, so the count comes back to where it started.
    EXPECT_EQ(mSprites->spriteCount(), before);
}

TEST_F(FontTest, ShippedSystemFontAndFont2CoverLatin1)
{
    startEngine();
    for (const char* name : {"system_font_fnt", "font2_fnt"}) {
        SCOPED_TRACE(name);
        Font font;
        font.load(name);
        EXPECT_EQ(font.firstCode(), 32);
        EXPECT_EQ(font.lastCode(), 255);
        for (int code = 32; code <= 255; ++code) {
            // Codes 127 to 159 are the control range and must have no glyph; every other code from
            // 32 to 255 must have one.
            const bool control = code >= 127 && code < 160;
            // Glyph entries are indexed from the first code, so code c sits at c - 32.
            EXPECT_EQ(font.glyphs()[size_t(code - 32)].present != -1, !control) << code;
        }
        const Font::Glyph& a = font.glyphs()[size_t('A' - 32)];
        EXPECT_GT(a.w, 0.0f);
        EXPECT_GT(a.h, 10.0f);
        // The sheet holds every rectangle.
        const VQ::Texture* sheet = font.sprite()->texture();
        ASSERT_NE(sheet, nullptr);
        for (const Font::Glyph& g : font.glyphs())
            if (g.present != -1) {
                // Every present glyph's rectangle must lie inside the sheet texture's size.
                EXPECT_LE(g.x + g.w, float(sheet->mWidth));
                EXPECT_LE(g.y + g.h, float(sheet->mHeight));
            }
        // "Loading..." has ten printable characters, and each one draws one quad.
        EXPECT_EQ(draw(font, "Loading...").size(), 10u);
    }
}
