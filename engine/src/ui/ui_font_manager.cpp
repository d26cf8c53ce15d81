/*
 * Keeps one shared, reference-counted UIFont per name, guarded by a recursive mutex. getFont
 * creates a font on its first request, and every call adds a reference; releaseFont drops one
 * reference and erases the font at zero. The font package is read lazily, once, from the
 * localization font settings XML and then cached. Each font is built against that package. Text
 * presets are read from a Lua table named as "script:table", and each preset takes a font
 * reference through getFont.
 */
#include "ui/ui_font_manager.h"

#include <pugixml.hpp>

#include <memory>
#include <vector>

#include "file.h"
#include "file_system.h"
#include "lua_script_2.h"
#include "ui/ui_font.h"
#include "script_report.h"
#include "xml_data_reader.h"

namespace VQ {

namespace {
const char* const FILE_TAG = "ui_font_manager";
const char* const DEFAULT_PRESET_FONT = "system_font_fnt";
}  // namespace

UIFontManager::UIFontManager() = default;

UIFontManager::~UIFontManager()
{
    // Destroys every font still held, whatever its reference count, so pointers from getFont must
    // not outlive the manager.
    mFonts.clear();
}

UIFont* UIFontManager::getFont(const std::string& name)
{
    // An empty name gets null and takes no reference; giving that null to releaseFont matches no
    // entry and does nothing.
    if (name.empty())
        return nullptr;
    // Recursive because a new font calls getFontPackage, which takes the same mutex on this
    // thread.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto it = mFonts.find(name);
    if (it == mFonts.end())
        it = mFonts.emplace(name, std::make_unique<UIFont>(name, getFontPackage())).first;
    // A hit and a new entry both count, so two getFont("a") calls need two releaseFont calls
    // before "a" is erased.
    ++it->second->refCount;
    return it->second.get();
}

void UIFontManager::releaseFont(UIFont* font)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Linear search by pointer; a pointer the manager does not hold is ignored.
    for (auto it = mFonts.begin(); it != mFonts.end(); ++it) {
        if (it->second.get() != font)
            continue;
        // Erasing destroys the UIFont, and the loop returns at once, so the invalidated iterator
        // is never advanced.
        if (--font->refCount <= 0)
            mFonts.erase(it);
        return;
    }
}

size_t UIFontManager::fontCount()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mFonts.size();
}

const std::string& UIFontManager::getFontPackage()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // The fallback "default" is cached too, so a missing settings file is looked for only once.
    if (mPackageRead)
        return mFontPackage;
    std::unique_ptr<File> file(FileSystem::instance()->openFile("localization", "font_settings_xml"));
    if (!file) {
        mFontPackage = "default";
    } else {
        std::vector<char> text;
        // A settings file that cannot be read whole was already warned
        // about; the fonts then come from the default package.
        if (!readWholeResource(*file, "font_settings_xml", text)) {
            mFontPackage = "default";
        } else {
            pugi::xml_document document;
            failUnlessParsed(document.load_buffer(text.data(), text.size()), "font_settings_xml", FILE_TAG, 90);
            // A missing root, package or value attribute yields pugixml's empty string, not
            // "default".
            mFontPackage = document.child("root").child("package").attribute("value").value();
        }
    }
    mPackageRead = true;
    return mFontPackage;
}

int UIFontManager::loadTextPresetByName(const std::string& scriptAndTable, TextPreset* preset)
{
    // Splits at the first colon, so "menus:title" loads table "title" from script "menus"; with no
    // colon, nothing is loaded.
    const size_t colon = scriptAndTable.find(':');
    if (colon == std::string::npos)
        return 1;
    return loadTextPreset(scriptAndTable.substr(colon + 1), scriptAndTable.substr(0, colon), preset);
}

int UIFontManager::loadTextPreset(const std::string& table, const std::string& script, TextPreset* preset)
{
    // Returns 0 on success and 1 on any failure; on failure `preset` is left untouched.
    if (!preset)
        return 1;
    LuaScript2 lua;
    if (!loadScriptReported(lua, script, getFontPackage()))
        return 1;
    if (!lua.openTable(table))
        return 1;
    // Keys are read into a local, so `preset` is written only once the whole table has been read;
    // missing numeric keys become 0.
    TextPreset read;
    lua.getUInt("halign", read.halign, 0);
    lua.getUInt("valign", read.valign, 0);
    lua.getFloat("xcoeff", read.xcoeff, 0.0f);
    lua.getFloat("ycoeff", read.ycoeff, 0.0f);
    lua.getBool("wordWrap", read.wordWrap);
    if (!lua.getColor("color", read.color))
        read.color = Color(0xFFFFFFFFu);
    std::string font;
    if (!lua.getString("font", font))
        font = DEFAULT_PRESET_FONT;
    lua.closeTable();
    // The preset now holds a font reference that its caller must give back with releaseFont; this
    // function releases no font the overwritten preset held.
    read.font = getFont(font);
    *preset = read;
    return 0;
}

}  // namespace VQ
