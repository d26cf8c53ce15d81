// The building of widget trees from Lua UI scripts: UIManager::loadUI and
// UIManager::createWidget.

#include <functional>
#include <map>

#include "fatal_error.h"
#include "lex_binded_function_manager.h"
#include "log_system.h"
#include "lua_context.h"
#include "lua_script_2.h"
#include "ui/lex_binded_function.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_list_view.h"
#include "ui/ui_manager.h"
#include "ui/ui_particle_fx.h"
#include "ui/ui_progress_bar.h"
#include "animationeditor/scene_node.h"
#include "ui/ui_scene_list.h"
#include "ui/ui_scene_node.h"
#include "ui/ui_script_keys.h"
#include "ui/ui_scroll_area.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_edit.h"

namespace VQ {

namespace {

// Tag passed with every fatal report raised in this file.
const char* const FILE_TAG = "ui_manager";
// "instance", "related" and "childs" may nest this deep; a table that names
// itself would otherwise recurse until the stack runs out.
constexpr int MAX_NESTING = 64;

// Makes a widget of one class: the constructor and the keys read at
// creation; the common and class keys come after.
using WidgetMaker = std::function<std::unique_ptr<UIWidget>(LuaScript2&, const std::string&, UIWidget*)>;

// Declared ahead so the makers in widgetClasses can call it.
void forEachEntryOf(LuaScript2& script, const std::string& key, const std::function<void()>& body);

// A node of the list's tree that can become an item: below the list node
// (the list node itself would become its own child) and not yet an item's
// (two items would delete one scene twice).
bool usableItemNode(const UISceneList& list, AE::ISceneNode* node)
{
    if (!node || node == list.listNode)
        return false;
    // Walks up from the list node, so a node that contains the list node is refused.
    for (const AE::ISceneNode* n = list.listNode; n; n = n->parent)
        if (n == node)
            return false;
    for (const UISceneListItem* item : list.items)
        if (item->scene == node)
            return false;
    return true;
}

// Maker for classes whose constructor needs only the name and the parent.
template <typename T>
WidgetMaker plain()
{
    return [](LuaScript2&, const std::string& name, UIWidget* parent) { return std::make_unique<T>(name, parent); };
}

// Built once on the first call and looked up by the script's "class" key.
const std::map<std::string, WidgetMaker>& widgetClasses()
{
    static const std::map<std::string, WidgetMaker> classes = {
        {"UIWidget", plain<UIWidget>()},
        {"UIButton", plain<UIButton>()},
        {"UILabel", plain<UILabel>()},
        {"UICheckBox", plain<UICheckBox>()},
        {"UITextEdit", plain<UITextEdit>()},
        {"UISprite",
         [](LuaScript2& script, const std::string& name, UIWidget* parent) {
             std::string image;
             std::string table;
             // Unlike image and table, which stay empty when absent, the package falls back to
             // "default".
             std::string package = "default";
             UIKeys::readString(script, "imagename", image);
             UIKeys::readString(script, "tablename", table);
             UIKeys::readString(script, "package", package);
             return std::make_unique<UISprite>(name, parent, image, table, package);
         }},
        {"UIProgressBar", plain<UIProgressBar>()},
        {"UIScrollArea", plain<UIScrollArea>()},
        {"UIListView", plain<UIListView>()},
        {"UIParticleFX",
         [](LuaScript2& script, const std::string& name, UIWidget* parent) {
             std::string file;
             // A particle widget without a filename is fatal, while the other keys read here are
             // optional.
             if (!UIKeys::readString(script, "filename", file))
                 assertFailed("VQ", "Failed to read filename for UIParticleFX", FILE_TAG, 398);
             return std::make_unique<UIParticleFX>(name, parent, file);
         }},
        {"UISceneNode",
         [](LuaScript2& script, const std::string& name, UIWidget* parent) {
             std::string scene;
             UIKeys::readString(script, "scene", scene);
             bool owned = false;
             // resolveWidgetScene reports through owned whether the node is the host's own, and
             // that flag goes to the UISceneNode constructor.
             AE::ISceneNode* node = resolveWidgetScene(parent, scene, owned);
             auto host = std::make_unique<UISceneNode>(name, parent, node, owned);
             Vector2f scale(1.0f, 1.0f);
             if (host->node && UIKeys::readVector(script, "scale", scale)) {
                 host->node->setScaleX(scale.x);
                 host->node->setScaleY(scale.y);
             }
             return host;
         }},
        {"UISceneList",
         [](LuaScript2& script, const std::string& name, UIWidget* parent) -> std::unique_ptr<UIWidget> {
             std::string scene;
             std::string type;
             UIKeys::readString(script, "scene", scene);
             UIKeys::readString(script, "type", type);
             bool owned = false;
             AE::ISceneNode* node = resolveWidgetScene(parent, scene, owned);
             // Only "book" selects BOOK; any other type, or none at all, gives STRIP.
             auto list = std::make_unique<UISceneList>(name, parent, node, type == "book" ? UISceneList::BOOK
                                                                                       : UISceneList::STRIP,
                                                       owned);
             UIKeys::readUInt(script, "scrolling", list->scrollFlags);
             std::string orient;
             if (UIKeys::readString(script, "orient", orient))
                 list->vertical = orient != "hor";
             forEachEntryOf(script, "items", [&] {
                 std::string itemScene;
                 std::string id;
                 UIKeys::readString(script, "scene", itemScene);
                 UIKeys::readString(script, "id", id);
                 UISceneListItem* item = nullptr;
                 // A path beginning with '/' is looked up under the list node. Any other value is
                 // passed to the item constructor as a scene name, and items whose scene did not
                 // load are deleted and dropped.
                 if (!itemScene.empty() && itemScene[0] == '/') {
                     AE::ISceneNode* found = list->listNode->findByPath(itemScene);
                     if (usableItemNode(*list, found))
                         item = new UISceneListItem(id, found);
                     else
                         log(formatString("ERROR: Can't load scene node from %s!", itemScene.c_str()));
                 } else {
                     item = new UISceneListItem(itemScene, id);
                     if (!item->scene) {
                         delete item;
                         item = nullptr;
                     }
                 }
                 if (item)
                     list->addItem(item);
             });
             return list;
         }},
    };
    return classes;
}

bool hasCaption(const UIWidget& widget)
{
    // Only these three widget types get a caption label from buildCaption.
    const int32_t type = widget.getType();
    return type == UIWidget::TYPE_BUTTON || type == UIWidget::TYPE_CHECK_BOX || type == UIWidget::TYPE_TEXT_EDIT;
}

// Opens the array `key` of the open table and calls `body` with each entry
// that is a table, open; entries of other kinds are skipped.
void forEachEntryOf(LuaScript2& script, const std::string& key, const std::function<void()>& body)
{
    if (!script.openTable(key))
        return;
    // The second callable, run for entries that are not tables, does nothing.
    forEachTableEntry(script, body, [] {});
    script.closeTable();
}

// The target must be a child of the owner found by its name. The property name picks both the
// field and its value type, with "scale" accepted only on sprites. Anything else is logged and
// gives null, and the caller drops it.
std::unique_ptr<UIState::IPropertyChange> buildChange(LuaScript2& script, UIWidget& owner)
{
    std::string targetName;
    std::string property;
    std::string transition;
    // A missing duration stays 0.
    float duration = 0.0f;
    UIKeys::readString(script, "target", targetName);
    UIKeys::readString(script, "property", property);
    UIKeys::readString(script, "transition", transition);
    UIKeys::readFloat(script, "duration", duration);
    UIWidget* target = owner.findChild(targetName);
    if (!target) {
        log(formatString("ERROR: UIManager::createState bad target widget specified '%s', widget '%s'",
                         targetName.c_str(), owner.name.c_str()));
        return nullptr;
    }
    if (property == "transparency") {
        float value = 0.0f;
        UIKeys::readFloat(script, "value", value);
        return std::make_unique<UIState::PropertyChange<float>>(target, &target->transparency, duration, value);
    }
    if (property == "offset") {
        Vector2f value(0.0f, 0.0f);
        UIKeys::readVector(script, "value", value);
        return std::make_unique<UIState::PropertyChange<Vector2f>>(target, &target->offset, duration, value);
    }
    if (property == "color") {
        Color value;
        UIKeys::readColor(script, "value", value);
        return std::make_unique<UIState::PropertyChange<Color>>(target, &target->color, duration, value);
    }
    if (property == "scale" && target->getType() == UIWidget::TYPE_SPRITE) {
        Vector2f value(0.0f, 0.0f);
        UIKeys::readVector(script, "value", value);
        auto* sprite = static_cast<UISprite*>(target);
        return std::make_unique<UIState::PropertyChange<Vector2f>>(target, &sprite->scale, duration, value);
    }
    log(formatString("ERROR: UIManager::createState bad property change specified '%s', widget '%s'",
                     property.c_str(), owner.name.c_str()));
    return nullptr;
}

void buildStates(LuaScript2& script, UIWidget& widget)
{
    forEachEntryOf(script, "states", [&] {
        std::string stateName;
        // A state with no id or no propertyChanges table is skipped; the return comes before any
        // table is opened, so nothing is left to close.
        if (!UIKeys::readString(script, "id", stateName) || !script.openTable("propertyChanges"))
            return;
        auto state = std::make_unique<UIState>(stateName);
        forEachTableEntry(
            script,
            [&] {
                if (auto change = buildChange(script, widget))
                    state->add(std::move(change));
            },
            [] {});
        script.closeTable();
        // A state whose changes were all refused is not added.
        if (!state->changes.empty())
            widget.addState(stateName, std::move(state));
    });
    // This runs after every state is added, so it works on whatever state the widget is in once
    // the states are built.
    if (widget.currentState)
        for (const auto& change : widget.currentState->changes)
            change->finish();
}

}  // namespace

// Example: "play: a, b ,,c" gives function "play" and arguments a, b and c. Spaces are dropped
// inside arguments and empty pieces are skipped, but the function part is not trimmed.
void splitCommand(const std::string& command, std::string& function, std::vector<std::string>& arguments)
{
    arguments.clear();
    const size_t colon = command.find(':');
    function = command.substr(0, colon);
    if (colon == std::string::npos)
        return;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty())
            arguments.push_back(piece);
        piece.clear();
    };
    for (size_t i = colon + 1; i < command.size(); ++i) {
        const char c = command[i];
        if (c == ',')
            flush();
        else if (c != ' ')
            piece.push_back(c);
    }
    flush();
}

namespace {

// Each event binds the named function to a slot of a child widget. A missing child, a function
// name shorter than two characters or an unknown binder skips the entry silently.
void connectEvents(LuaScript2& script, UIWidget& widget)
{
    forEachEntryOf(script, "events", [&] {
        std::string element;
        std::string slot;
        std::string command;
        UIKeys::readString(script, "element", element);
        UIKeys::readString(script, "slot", slot);
        UIKeys::readString(script, "command", command);
        UIWidget* emitter = widget.findChild(element);
        if (!emitter)
            return;
        std::string function;
        std::vector<std::string> arguments;
        splitCommand(command, function, arguments);
        if (function.size() < 2)
            return;
        // The manager may not exist, in which case no event is connected.
        LexBindedFunctionManager* functions = LexBindedFunctionManager::instancePtr();
        ILexBinder* binder = functions ? functions->find(function) : nullptr;
        if (!binder)
            return;
        emitter->connect(slot, std::make_unique<LexBindedFunction>(binder->bind(arguments)));
    });
}

void buildCaption(LuaScript2& script, UIWidget& widget)
{
    // By default the caption goes after the existing children.
    int32_t captionOrder = int32_t(widget.children.size());
    UIKeys::readInt(script, "captionOrder", captionOrder);
    UIWidget* found = widget.findChild("caption");
    // A "caption" child built earlier from the "childs" table is reused and laid out again instead
    // of a second one being added.
    if (found) {
        auto* label = dynamic_cast<UILabel*>(found);
        if (!label) {
            log(formatString("ERROR: UIManager::createWidget caption of widget '%s' is not a label",
                             widget.name.c_str()));
            return;
        }
        label->size = widget.contentBounds();
        label->halign = 1;
        label->valign = 1;
        label->loadLabelKeys(script);
        return;
    }
    auto caption = std::make_unique<UILabel>("caption", &widget);
    caption->size = widget.contentBounds();
    caption->halign = 1;
    caption->valign = 1;
    caption->loadLabelKeys(script);
    caption->addDefaultIdleState();
    // A negative place leaves the widget without a caption.
    if (captionOrder >= 0)
        widget.insertChild(caption.release(), size_t(captionOrder));
}

// The list view's item container: its descendant "childScrollArea" when
// that is a scroll area, else a new one; the list's table configures it.
void buildChildScrollArea(LuaScript2& script, UIListView& list)
{
    // findChild may return null; dynamic_cast then gives null too, so a missing child and one that
    // is not a scroll area both lead to a new area.
    auto* area = dynamic_cast<UIScrollArea*>(list.findChild("childScrollArea"));
    if (!area) {
        auto created = std::make_unique<UIScrollArea>("childScrollArea", &list);
        created->loadScrollKeys(script);
        created->addDefaultIdleState();
        area = created.get();
        // The list takes ownership of the new area.
        list.insertChild(created.release(), list.children.size());
    } else {
        area->loadScrollKeys(script);
        // One found deeper moves up: two parents would delete it twice.
        if (area->parent != &list) {
            area->parent->detachChild(area);
            list.insertChild(area, list.children.size());
        }
    }
    // Whichever branch ran, the list refers to a direct child.
    list.scrollArea = area;
}

}  // namespace

UIWidget* UIManager::loadUI(const std::string& script, const std::string& table, UIWidget* parent,
                            const std::string& package)
{
    // Depth 0, and a parentless result becomes a UI root.
    return loadUIAt(script, table, parent, package, 0, true);
}

UIWidget* UIManager::loadUIAt(const std::string& script, const std::string& table, UIWidget* parent,
                              const std::string& package, int depth, bool addAsRoot)
{
    LuaScript2 lua;
    std::string error;
    // The script's own error text, when there is one, is logged before the fatal report.
    if (!lua.load(script, package, &error)) {
        // The report's text stays as it is; what Lua said goes to the log.
        if (!error.empty())
            log(formatString("ERROR: ui script %s: %s", script.c_str(), error.c_str()));
        assertFailed("VQ", formatString("Failed to load ui script %s", script.c_str()), FILE_TAG, 118);
    }
    // The named table must exist at the script's top level.
    if (!lua.openTable(table))
        assertFailed("VQ", formatString("Failed to load UI table %s from %s", table.c_str(), script.c_str()),
                     FILE_TAG, 120);
    UIWidget* widget = createWidgetAt(lua, parent, script, depth);
    // Closes the table opened above, balancing the open once the widget is built.
    lua.closeTable();
    // A metamethod that failed while the tables were read: the script is
    // as broken as one that failed to run.
    if (const std::string readError = scriptReadError(lua.state()); !readError.empty()) {
        log(formatString("ERROR: ui script %s: %s", script.c_str(), readError.c_str()));
        assertFailed("VQ", formatString("Failed to load ui script %s", script.c_str()), FILE_TAG, 118);
    }
    // Widgets loaded through "instance" pass addAsRoot false, because the table that names them
    // takes them as its own widget.
    if (!parent && addAsRoot)
        addRoot(widget);
    return widget;
}

UIWidget* UIManager::createWidget(LuaScript2& script, UIWidget* parent)
{
    return createWidgetAt(script, parent, "", 0);
}

UIWidget* UIManager::createWidgetAt(LuaScript2& script, UIWidget* parent, const std::string& scriptName, int depth)
{
    // depth grows through "related", "instance" and "childs" alike, so the limit covers chains
    // that run across several scripts.
    if (depth > MAX_NESTING)
        assertFailed("VQ", formatString("UI tables nest deeper than %d levels in %s", MAX_NESTING, scriptName.c_str()),
                     FILE_TAG, 166);

    // Related tables are built first, as separate roots from package "default"; an entry missing
    // the filename or the id is skipped.
    forEachEntryOf(script, "related", [&] {
        std::string file;
        std::string id;
        UIKeys::readString(script, "filename", file);
        UIKeys::readString(script, "id", id);
        if (!file.empty() && !id.empty())
            loadUIAt(file, id, nullptr, "default", depth + 1, true);
    });

    std::string id;
    std::string className;
    // Both keys are required, even for a table built through "instance".
    if (!UIKeys::readString(script, "id", id))
        assertFailed("VQ", "Failed to read UI identity", FILE_TAG, 167);
    if (!UIKeys::readString(script, "class", className))
        assertFailed("VQ", "Failed to read UI class name", FILE_TAG, 168);

    // Owns the widget while it has no parent to: a fatal report in the
    // middle of the build leaves nothing behind.
    std::unique_ptr<UIWidget> unparented;
    UIWidget* widget = nullptr;
    std::string instance;
    // Example: "#menus.lua:main" gives script "menus.lua" and table "main". "#menus.lua",
    // "#menus.lua:" and "#:main" are all fatal.
    if (UIKeys::readString(script, "instance", instance) && !instance.empty() && instance[0] == '#') {
        const size_t colon = instance.find(':');
        const std::string otherScript = instance.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
        if (otherScript.empty())
            assertFailed("VQ", "Bad url specified in UI", FILE_TAG, 180);
        const std::string otherTable = colon == std::string::npos ? "" : instance.substr(colon + 1);
        if (otherTable.empty())
            assertFailed("VQ", "Bad url specified in UI", FILE_TAG, 181);
        // Not a root of its own: it becomes this table's widget.
        widget = loadUIAt(otherScript, otherTable, parent, "default", depth + 1, false);
        // With a parent, the other script's build has already inserted the widget into it, so only
        // a parentless widget needs holding here.
        if (!parent)
            unparented.reset(widget);
        // This table's id and properties are applied over those the instanced table set.
        widget->name = id;
        widget->loadProperties(script);
    } else {
        const auto& classes = widgetClasses();
        const auto maker = classes.find(className);
        if (maker == classes.end())
            assertFailed("VQ", formatString("Unknown UI class name %s", className.c_str()), FILE_TAG, 168);
        // Ownership stays in unparented until a parent takes the widget.
        unparented = maker->second(script, id, parent);
        widget = unparented.get();
        widget->loadProperties(script);
        if (parent) {
            parent->insertChild(unparented.release(), parent->children.size());
        }
    }

    // Children are built before the caption, which lets a "caption" declared among them be found
    // and reused.
    forEachEntryOf(script, "childs", [&] { createWidgetAt(script, widget, scriptName, depth + 1); });

    // A widget gets a caption or a child scroll area, never both, since the caption types are not
    // list views.
    if (hasCaption(*widget))
        buildCaption(script, *widget);
    else if (auto* list = dynamic_cast<UIListView*>(widget))
        buildChildScrollArea(script, *list);

    buildStates(script, *widget);
    connectEvents(script, *widget);

    forEachEntryOf(script, "components", [&] {
        std::string componentClass;
        UIKeys::readString(script, "class", componentClass);
        UIComponentFactory* factory = findComponentFactory(componentClass);
        if (!factory)
            return;
        std::unique_ptr<UIComponent> component = factory->create();
        if (!component)
            return;
        component->owner = widget;
        component->load(script);
        widget->addComponent(std::move(component));
    });

    widget->addDefaultHideState();
    // An initial state applies only to a widget that is enabled, visible and not marked for
    // deletion; every other widget is forced into "onDisable".
    if (widget->enabled && widget->visible && !widget->deleteMark) {
        std::string initialState;
        if (UIKeys::readString(script, "initialState", initialState))
            widget->setStateForcibly(initialState);
    } else {
        widget->setStateForcibly("onDisable");
    }
    // The build finished, so ownership goes to the parent or, for a parentless widget, to the
    // caller.
    unparented.release();
    return widget;
}

}  // namespace VQ
