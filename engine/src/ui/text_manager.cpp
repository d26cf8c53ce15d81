/*
 * Holds localized strings as a map from key to UTF-16 text, built from XML tables. reload empties
 * the map and loads the configured default-language package first and the "localization" package
 * second, so a key present in both ends with the second package's text. Within a package,
 * loadPackage reads strings_xml and then the numbered tables strings0_xml, strings1_xml and so on,
 * stopping at the first one that cannot be opened or read. text never fails: an unknown key gets a
 * fixed marker string.
 */
#include "ui/text_manager.h"

#include <pugixml.hpp>

#include <vector>

#include "config_manager.h"
#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "utils.h"
#include "xml_data_reader.h"

namespace VQ {

namespace {

// It has static storage because text returns it by reference.
const std::u16string MISSING_TEXT = u"!ERROR!";

}  // namespace

void TextManager::reload()
{
    mTexts.clear();
    const std::string& defaultLanguage = ConfigManager::instance()->defaultLanguage();
    if (!defaultLanguage.empty())
        loadPackage(defaultLanguage);
    loadPackage("localization");
}

const std::u16string& TextManager::text(const std::string& key) const
{
    auto it = mTexts.find(key);
    return it != mTexts.end() ? it->second : MISSING_TEXT;
}

void TextManager::loadPackage(const std::string& package)
{
    // The result is ignored: a package without strings_xml still has its numbered tables tried.
    loadTable(package, "strings_xml");
    // Example: with strings0_xml and strings1_xml present and strings2_xml absent, strings3_xml is
    // never read.
    for (int index = 0;; ++index) {
        if (!loadTable(package, formatString("strings%i_xml", index)))
            break;
    }
}

bool TextManager::loadTable(const std::string& package, const std::string& name)
{
    File* file = FileSystem::instance()->openFile(package, name);
    if (!file) {
        log(formatString("Failed to load locale: %s", name.c_str()));
        return false;
    }
    std::vector<char> data;
    const bool read = readWholeResource(*file, name, data);
    // The file is deleted here whether or not the read succeeded.
    delete file;
    if (!read) {
        log(formatString("Failed to load locale: %s", name.c_str()));
        return false;
    }

    pugi::xml_document document;
    // A table that does not parse is fatal rather than skipped.
    failUnlessParsed(document.load_buffer(data.data(), data.size()), name, "text_manager", 45);

    for (pugi::xml_node entry : document.child("root").children()) {
        if (entry.type() != pugi::node_element)
            continue;
        // pugixml gives an empty string for a missing child, so an entry without "text" is stored
        // under the empty key. A repeated key takes the value of the entry read last.
        const std::string key = entry.child_value("text");
        const std::string translation = entry.child_value("translate");
        if (!isValidUtf8(translation))
            assertFailed("VQ",
                         formatString("The translation of '%s' in %s is not valid UTF-8", key.c_str(), name.c_str()),
                         "text_manager", 55);
        mTexts[key] = utf8ToWide(translation);
    }
    return true;
}

std::u16string ansiToWide(const std::string& text)
{
    return utf8ToWide(text);
}

std::string wideToAnsi(const std::u16string& text)
{
    return wideToUtf8(text);
}

}  // namespace VQ
