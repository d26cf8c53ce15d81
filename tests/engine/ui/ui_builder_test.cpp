// Building widget trees from UI scripts: classes, "instance", captions,
// states, the fade-out, events, the starting state, and the fatal reports.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "support/ui_fixture.h"
#include "ui/lex_binded_function.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_edit.h"

using namespace TestSupport;
using namespace VQ;

namespace {

// Registers four scripts before the UI starts. shared_ui holds Base, which other tables copy
// through "instance". broken_ui has a syntax error. index_ui has a table that cannot be read.
// builder_ui holds one table per test.
class UIBuilderTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // modal = 0 reads as false, and the copy in InstanceCopiesTheTable relies on that.
        addLua("shared_ui", R"(
Base = { id = "base", class = "UIWidget", position = { 5, 6 }, modal = 0,
         childs = { { id = "inner", class = "UIWidget" } } }
)");
        // The unclosed brace makes the script fail to load, and Lua's message goes to the log.
        addLua("broken_ui", "T = {");
        // Every key read on T raises 'unreadable'. Error level 0 keeps any position out of the
        // message checked at the end of the fatal test.
        addLua("index_ui", "T = setmetatable({}, { __index = function() error('unreadable', 0) end })");
        // Loop copies itself through "instance", and the BadUrl tables each lack the script, the
        // table or both parts of the url. Deep hides its unknown class in a child.
        addLua("builder_ui", R"(
Copy = { id = "copy", class = "UIWidget", instance = "#shared_ui:Base", position = { 50, 60 } }
Buttons = { id = "win", class = "UIWidget", childs = {
    { id = "plain", class = "UIButton", childs = { { id = "face", class = "UIWidget" } }, text = "Go" },
    { id = "first", class = "UIButton", captionOrder = 0, childs = { { id = "face2", class = "UIWidget" } } },
    { id = "none", class = "UIButton", captionOrder = -1 },
    { id = "notLabel", class = "UIButton", childs = { { id = "caption", class = "UIWidget" } } },
} }
Flags = { id = "flags", class = "UIWidget", modal = true, enabled = true, notSelecting = true,
          hotkey = 300, customClientRect = { 1, 2, 3, 4 } }
Disabled = { id = "off", class = "UIWidget", enabled = 0, initialState = "onIdle",
             states = { { id = "onIdle", propertyChanges = { { target = "off", property = "transparency", duration = 0, value = 1 } } },
                        { id = "onDisable", propertyChanges = { { target = "off", property = "transparency", duration = 0, value = 0.5 } } } } }
Shown = { id = "shown", class = "UIWidget", initialState = "onIdle",
          states = { { id = "onIdle", propertyChanges = { { target = "shown", property = "transparency", duration = 1, value = 1 } } } } }
BadStates = { id = "bad", class = "UIWidget", childs = { { id = "pic", class = "UIWidget" } },
              states = { { id = "broken", propertyChanges = { { target = "nobody", property = "transparency" } } },
                         { id = "wrong", propertyChanges = { { target = "pic", property = "scale", value = { 2, 2 } },
                                                            { target = "pic", property = "size" } } } } }
Events = { id = "events", class = "UIWidget", childs = {
    { id = "panel", class = "UIWidget", initialState = "onIdle",
      states = { { id = "onIdle", propertyChanges = { { target = "panel", property = "transparency", duration = 0, value = 1 } } } } },
    { id = "b1", class = "UIButton" }, { id = "b2", class = "UIButton" }, { id = "b3", class = "UIButton" } },
  events = { { element = "b1", slot = "clicked", command = "hide: pa nel" },
             { element = "b2", slot = "clicked", command = "hide :panel" },
             { element = "b3", slot = "pressed", command = "hide:panel" } } }
Related = { id = "main", class = "UIWidget", related = { { filename = "shared_ui", id = "Base" }, { filename = "", id = "Base" } } }
Sprite = { id = "pic", class = "UISprite", imagename = "test_atlas_sprites", tablename = "Arrow", scale = { 2, 2 } }
Empty = { id = "empty", class = "UISprite" }
Loop = { id = "loop", class = "UIWidget", instance = "#builder_ui:Loop" }
Unknown = { id = "u", class = "UIThing" }
NoId = { class = "UIWidget" }
NoClass = { id = "x" }
BadUrl1 = { id = "x", class = "UIWidget", instance = "#shared_ui" }
BadUrl2 = { id = "x", class = "UIWidget", instance = "#:Base" }
BadUrl3 = { id = "x", class = "UIWidget", instance = "#shared_ui:" }
Deep = { id = "d", class = "UIWidget", childs = { { id = "c", class = "UIThing" } } }
Fading = { id = "fading", class = "UIWidget", hideStateDuration = 1, childs = {
    { id = "body", class = "UIWidget", childs = { { id = "ok", class = "UIButton", text = "OK" } } },
    { id = "quick", class = "UIWidget", hideStateDuration = 0.1 } } }
FadingCopy = { id = "fadingCopy", class = "UIWidget", instance = "#shared_ui:Base", hideStateDuration = 1 }
)");
        startUI();
    }
};

}  // namespace

TEST_F(UIBuilderTest, InstanceCopiesTheTableUnderItsOwnNameWithItsKeysOnTop)
{
    // Copy takes Base's keys, and its own id and position then override them.
    UIWidget* copy = load("builder_ui", "Copy");
    EXPECT_EQ(copy->name, "copy");
    EXPECT_EQ(copy->position, Vector2f(50, 60));
    EXPECT_FALSE(copy->modal);  // from the shared table
    ASSERT_EQ(copy->children.size(), 1u);
    EXPECT_EQ(copy->children[0]->name, "inner");
    EXPECT_EQ(mUI->roots(), std::vector<UIWidget*>{copy});
    // Built into a parent, it is the parent's child and no root.
    UIWidget* inside = load("builder_ui", "Copy", copy);
    // Given a parent, the copy becomes that parent's child, so the root list still holds only the
    // first copy.
    EXPECT_EQ(inside->parent, copy);
    EXPECT_EQ(mUI->roots().size(), 1u);
}

TEST_F(UIBuilderTest, CaptionsTakeTheirPlaceSizeAndKeys)
{
    // plain has a "face" child, so its "Go" caption is appended after it at index 1. The caption
    // is centred with both alignments at 1 and gets an onIdle state.
    UIWidget* win = load("builder_ui", "Buttons");
    UIWidget* plain = win->findChild("plain");
    ASSERT_EQ(plain->children.size(), 2u);
    auto* caption = dynamic_cast<UILabel*>(plain->children[1]);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->name, "caption");
    EXPECT_EQ(caption->text, u"Go");
    EXPECT_EQ(caption->halign, 1u);
    EXPECT_EQ(caption->valign, 1u);
    EXPECT_NE(caption->findState("onIdle"), nullptr);

    UIWidget* first = win->findChild("first");
    // captionOrder 0 puts the caption before "face2". With captionOrder -1, "none" gets no caption
    // child.
    EXPECT_EQ(first->children[0]->name, "caption");
    EXPECT_TRUE(win->findChild("none")->children.empty());

    // A "caption" that is no label is not used, and the widget is named.
    UIWidget* notLabel = win->findChild("notLabel");
    // The existing "caption" widget stays the only child, and no label is added.
    EXPECT_EQ(notLabel->children.size(), 1u);
    EXPECT_EQ(countLogLines("ERROR: UIManager::createWidget caption of widget 'notLabel' is not a label"), 1);
}

TEST_F(UIBuilderTest, FlagsKeepTheirFieldWhenMissingOrBoolean)
{
    UIWidget* flags = load("builder_ui", "Flags");
    EXPECT_TRUE(flags->modal);
    EXPECT_TRUE(flags->enabled);
    EXPECT_FALSE(flags->notSelecting);  // a Lua boolean reads as absent
    // Only the low byte of the hotkey is kept: 300 & 0xFF = 44.
    EXPECT_EQ(flags->hotkey, 300 & 0xFF);
    EXPECT_TRUE(flags->customRectEnabled);
    // customClientRect both sets the rectangle and enables it. tabOrder, which is absent, stays
    // -1.
    EXPECT_EQ(flags->customRect, Rect(1, 2, 3, 4));
    EXPECT_EQ(flags->tabOrder, -1);
}

TEST_F(UIBuilderTest, StartingStates)
{
    // "enabled" 0: "onDisable", whatever "initialState" says.
    UIWidget* off = load("builder_ui", "Disabled");
    // With enabled 0, the onDisable state's value 0.5 is applied instead of onIdle's 1.
    EXPECT_FALSE(off->enabled);
    EXPECT_EQ(off->currentState->name, "onDisable");
    EXPECT_FLOAT_EQ(off->transparency, 0.5f);
    // Without "initialState" the tree ends hidden.
    UIWidget* copy = load("builder_ui", "Copy");
    // Hidden here means both shown false and transparency 0, for the root and its child alike.
    EXPECT_FALSE(copy->shown);
    EXPECT_FLOAT_EQ(copy->transparency, 0.0f);
    EXPECT_FLOAT_EQ(copy->children[0]->transparency, 0.0f);
    EXPECT_FALSE(copy->children[0]->shown);
    // An initial state is applied forcibly: its end value at once.
    UIWidget* shown = load("builder_ui", "Shown");
    // The state's duration is 1, yet the value is already 1, and the widget becomes the topmost
    // visible root.
    EXPECT_TRUE(shown->shown);
    EXPECT_FLOAT_EQ(shown->transparency, 1.0f);
    EXPECT_EQ(mUI->topmostVisibleRoot(), shown);
}

// A window's "hideStateDuration" is its whole tree's fade-out: the children
// built under it, their captions, and a tree taken by "instance" fade with
// it, unless a child names its own.
TEST_F(UIBuilderTest, AHideDurationIsTheWholeTreesUnlessAChildNamesItsOwn)
{
    // The transparency 0.1 s into a fade from 1 to 0 over 1 s, over 0.1 s,
    // and over the default 0.25 s.
    const float slow = 1.0f - 0.1f / 0.9f, quick = 0.0f, usual = 1.0f - 0.1f / 0.15f;
    // Expected values: slow ≈ 0.889 and usual ≈ 0.333. quick is 0 because 0.1 s covers its whole
    // 0.1 s fade.
    const struct {
        const char* table;
        std::vector<std::pair<const char*, float>> widgets;
    } cases[] = {
        {"Fading", {{"fading", slow}, {"body", slow}, {"ok", slow}, {"caption", slow}, {"quick", quick}}},
        {"FadingCopy", {{"fadingCopy", slow}, {"inner", slow}}},
        {"Copy", {{"copy", usual}, {"inner", usual}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        UIWidget* root = load("builder_ui", c.table);
        // Breadth-first walk by index over a vector that grows as each widget's children are
        // appended. Every widget starts the fade from full transparency 1.
        std::vector<UIWidget*> tree = {root};
        for (size_t i = 0; i < tree.size(); ++i) {
            tree[i]->transparency = 1.0f;
            tree.insert(tree.end(), tree[i]->children.begin(), tree[i]->children.end());
        }
        // One hide followed by a single 0.1 s update, so each widget's value reflects the duration
        // that applies to it.
        root->hide();
        root->updateTree(0.1f);
        for (const auto& [name, transparency] : c.widgets) {
            // findChild must also return the root itself and nested widgets: the lists name
            // "fading", and "caption" sits under body and ok.
            UIWidget* widget = root->findChild(name);
            ASSERT_NE(widget, nullptr) << name;
            EXPECT_NEAR(widget->transparency, transparency, 1e-4f) << name;
        }
    }
}

TEST_F(UIBuilderTest, BadStateEntriesAreLoggedAndSkipped)
{
    // Each bad change is logged and its whole state is dropped. "wrong" logs both of its entries.
    // onHide still exists without being declared.
    UIWidget* bad = load("builder_ui", "BadStates");
    EXPECT_EQ(bad->findState("broken"), nullptr);
    EXPECT_EQ(bad->findState("wrong"), nullptr);
    EXPECT_NE(bad->findState("onHide"), nullptr);
    EXPECT_EQ(countLogLines("ERROR: UIManager::createState bad target widget specified 'nobody', widget 'bad'"), 1);
    EXPECT_EQ(countLogLines("ERROR: UIManager::createState bad property change specified 'scale', widget 'bad'"), 1);
    EXPECT_EQ(countLogLines("ERROR: UIManager::createState bad property change specified 'size', widget 'bad'"), 1);
}

TEST(UICommand, SplitsTheNameFromTheArgumentsAndDropsSpacesFromTheArguments)
{
    struct Case {
        const char* command;
        const char* function;
        std::vector<std::string> arguments;
    };
    // Text before the first ':' is the function, spaces included, as in "hide ". The rest splits
    // on commas with spaces removed and empty parts dropped. A later ':' stays inside an argument,
    // and without any ':' there are no arguments.
    const Case cases[] = {
        {"show", "show", {}},
        {"show:window", "show", {"window"}},
        {"hide: my window ", "hide", {"mywindow"}},
        {"hide :window", "hide ", {"window"}},
        {"f:a,,b, ,c:d", "f", {"a", "b", "c:d"}},
        {":a", "", {"a"}},
    };
    for (const Case& c : cases) {
        std::string function;
        // Starting with "stale" shows that splitCommand replaces the vector rather than appending
        // to it.
        std::vector<std::string> arguments{"stale"};
        splitCommand(c.command, function, arguments);
        EXPECT_EQ(function, c.function) << c.command;
        EXPECT_EQ(arguments, c.arguments) << c.command;
    }
}

TEST_F(UIBuilderTest, EventsConnectScriptCommandsThatRunAfterTheDispatch)
{
    UIWidget* events = load("builder_ui", "Events");
    // Shows the tree at once, so panel starts shown before the click.
    events->showForcibly();
    UIWidget* panel = events->findChild("panel");
    auto* b2 = find<UIButton>(events, "b2");
    auto* b3 = find<UIButton>(events, "b3");
    // A space before the ":" finds no function; an unknown slot is refused.
    EXPECT_TRUE(b2->clickedCallbacks.empty());
    EXPECT_TRUE(b3->clickedCallbacks.empty());
    auto* b1 = find<UIButton>(events, "b1");
    ASSERT_EQ(b1->clickedCallbacks.size(), 1u);
    EXPECT_TRUE(panel->shown);
    // "pa nel" reaches "hide" as "panel"; the click queues, the command
    // runs once the signals run.
    b1->processMessage(UIEvent::CLICK);
    // The click only queued the command, so panel is still shown.
    EXPECT_TRUE(panel->shown);
    mUI->runPendingSignals();
    EXPECT_FALSE(panel->shown);
}

TEST_F(UIBuilderTest, RelatedTablesBecomeRootsFirst)
{
    // shared_ui's Base becomes a root ahead of main. The entry with an empty filename adds no
    // root, since there are only two.
    UIWidget* main = load("builder_ui", "Related");
    ASSERT_EQ(mUI->roots().size(), 2u);
    EXPECT_EQ(mUI->roots()[0]->name, "base");
    EXPECT_EQ(mUI->roots()[1], main);
}

TEST_F(UIBuilderTest, SpritesTakeTheirSpriteSizeAndScale)
{
    // The Arrow sprite is 64×64, and scale 2 gives a drawn size of 128×128. At position 10 that
    // spans 10 to 138, so 130 hits and 140 misses.
    auto* pic = dynamic_cast<UISprite*>(load("builder_ui", "Sprite"));
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->sprite, nullptr);
    EXPECT_EQ(pic->size, Vector2f(64, 64));
    EXPECT_EQ(pic->getSize(), Vector2f(128, 128));
    pic->position = Vector2f(10, 10);
    EXPECT_TRUE(pic->hitTest(Vector2f(130, 130)));
    EXPECT_FALSE(pic->hitTest(Vector2f(140, 140)));

    // Without imagename there is no sprite, and the size is zero.
    auto* empty = dynamic_cast<UISprite*>(load("builder_ui", "Empty"));
    EXPECT_EQ(empty->sprite, nullptr);
    EXPECT_EQ(empty->getSize(), Vector2f(0, 0));
}

TEST_F(UIBuilderTest, FatalReportsNameTheirCause)
{
    struct Case {
        const char* script;
        const char* table;
        const char* description;
        int line;
    };
    // A missing script and a broken script share one report. NoId and index_ui share another, as
    // do Unknown and Deep, whose bad class is only in a child. Loop copies itself until the
    // nesting limit stops it.
    const Case cases[] = {
        {"missing_ui", "T", "Failed to load ui script missing_ui", 118},
        {"broken_ui", "T", "Failed to load ui script broken_ui", 118},
        {"index_ui", "T", "Failed to read UI identity", 167},
        {"builder_ui", "Nothing", "Failed to load UI table Nothing from builder_ui", 120},
        {"builder_ui", "NoId", "Failed to read UI identity", 167},
        {"builder_ui", "NoClass", "Failed to read UI class name", 168},
        {"builder_ui", "Unknown", "Unknown UI class name UIThing", 168},
        {"builder_ui", "Deep", "Unknown UI class name UIThing", 168},
        {"builder_ui", "BadUrl1", "Bad url specified in UI", 181},
        {"builder_ui", "BadUrl2", "Bad url specified in UI", 180},
        {"builder_ui", "BadUrl3", "Bad url specified in UI", 181},
        {"builder_ui", "Loop", "UI tables nest deeper than 64 levels in builder_ui", 166},
    };
    for (const Case& c : cases) {
        // Every case must name "VQ", its own description, and the ui_manager file and line that
        // raised it.
        const FatalReport report = catchFatal([&] { load(c.script, c.table); });
        EXPECT_EQ(report.name, "VQ") << c.table;
        EXPECT_EQ(report.description, c.description) << c.table;
        EXPECT_EQ(report.file, "ui_manager") << c.table;
        EXPECT_EQ(report.line, c.line) << c.table;
    }
    // Nothing half built was kept.
    EXPECT_TRUE(mUI->roots().empty());
    // Lua's own words on the broken script are in the log.
    const std::vector<std::string> lines = logLines();
    // The syntax error is logged with Lua's chunk name and position.
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERROR: ui script broken_ui: [string \"broken_ui\"]:1: unexpected symbol near '<eof>'"),
              lines.end());
    // The error raised while reading index_ui is logged with Lua's bare message.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "ERROR: script 'index_ui' failed while it was read: unreadable"),
              lines.end());
}
