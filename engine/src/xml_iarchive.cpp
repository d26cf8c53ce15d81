/*
 * Reads objects from an XML archive whose members are child elements of a current element kept on
 * a node stack. Loading begins by parsing the file, or the text given, and pushing "root". Each
 * typed load then reads attributes of the named child and falls back to a default when it is
 * missing. Templated loads in the header push a child, let an object load itself, and pop it
 * again. readVectorSize and takeObject cap the element count of each vector and the total number
 * of objects, so a damaged file cannot drive unbounded creation.
 */
#include "xml_iarchive.h"

#include <cstdlib>

#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"
#include "xml_data_reader.h"

namespace VQ {

namespace {

float attributeFloat(const pugi::xml_node& node, const char* name)
{
    // strtod gives 0 for a missing attribute or non-numeric text.
    return static_cast<float>(strtod(node.attribute(name).value(), nullptr));
}

}  // namespace

XmlIArchive::XmlIArchive(const std::string& package, const std::string& name)
{
    std::unique_ptr<File> file(FileSystem::instance()->openFile(package, name));
    if (!file) {
        const std::string text = formatString("Failed to open file to load xml_iarchive: %s", name.c_str());
        log(text);
        assertFailed("VQ", text, "xml_iarchive", 21);
    }
    // A file that cannot be read whole leaves the archive not opened; the
    // reader has logged why.
    std::vector<char> text;
    // The text is parsed only if it was read whole; otherwise mOpened stays false and every load
    // sees a missing root.
    if (readWholeResource(*file, name, text))
        parse(text.data(), text.size(), name);
}

XmlIArchive::XmlIArchive(std::string_view text)
{
    // The name only labels a failed parse in the fatal report.
    parse(text.data(), text.size(), "(text in memory)");
}

void XmlIArchive::parse(const char* data, size_t size, const std::string& name)
{
    mOpened = true;
    // pugixml's load_buffer copies the text, so the caller's data need not outlive the archive.
    failUnlessParsed(mDocument.load_buffer(data, size), name, "xml_iarchive", 34);
    pushNode(mDocument.child("root"));
}

void XmlIArchive::load(const nvp<int>& pair)
{
    *pair.value = currentNode().child(pair.name.c_str()).attribute("v").as_int();
}

void XmlIArchive::load(const nvp<float>& pair)
{
    *pair.value = attributeFloat(currentNode().child(pair.name.c_str()), "v");
}

void XmlIArchive::load(const nvp<std::string>& pair)
{
    *pair.value = currentNode().child(pair.name.c_str()).attribute("v").value();
}

void XmlIArchive::load(const nvp<Vector2f>& pair)
{
    const pugi::xml_node element = currentNode().child(pair.name.c_str());
    // Unlike the other loads, a missing element leaves the vector untouched.
    if (element)
        *pair.value = Vector2f(attributeFloat(element, "x"), attributeFloat(element, "y"));
}

void XmlIArchive::load(const nvp<Rect>& pair)
{
    // A missing element gives a null node, so all four fields come out 0.
    const pugi::xml_node element = currentNode().child(pair.name.c_str());
    *pair.value = Rect(attributeFloat(element, "left"), attributeFloat(element, "top"),
                       attributeFloat(element, "right"), attributeFloat(element, "bottom"));
}

void XmlIArchive::load(const nvp<Color>& pair)
{
    const pugi::xml_node element = currentNode().child(pair.name.c_str());
    // Each channel keeps only its low 8 bits: 300 becomes 44.
    auto channel = [&element](const char* name) { return uint8_t(element.attribute(name).as_uint()); };
    *pair.value = Color::fromBytes(channel("r"), channel("g"), channel("b"), channel("a"));
}

void XmlIArchive::load(const nvp<bool>& pair)
{
    *pair.value = currentNode().child(pair.name.c_str()).attribute("v").as_bool();
}

long XmlIArchive::readVectorSize(const std::string& name) const
{
    // "sz" sits on the vector's own element, which the caller has already pushed; a missing count
    // gives 0, and a negative one makes the caller's loop run no times.
    const long size = currentNode().attribute("sz").as_int();
    if (size > MAX_VECTOR_SIZE) {
        log(formatString("WARNING: Vector '%s' claims %li elements; only the first %li are read", name.c_str(),
                         size, MAX_VECTOR_SIZE));
        return MAX_VECTOR_SIZE;
    }
    return size;
}

void XmlIArchive::warnUnknownClass(const std::string& key, const std::string& name) const
{
    log(formatString("WARNING: Element '%s' names unknown class '%s'; skipped", name.c_str(), key.c_str()));
}

bool XmlIArchive::takeObject()
{
    // Every pointer load counts here, including objects later skipped for an unknown class.
    if (mObjectsMade < MAX_OBJECTS) {
        ++mObjectsMade;
        return true;
    }
    // The counter passes MAX_OBJECTS by one, so the warning is logged once: call 262145 warns, and
    // every later call returns false with no further log.
    if (mObjectsMade == MAX_OBJECTS) {
        ++mObjectsMade;  // warned
        log(formatString("WARNING: Archive holds more than %li objects; the rest are skipped", MAX_OBJECTS));
    }
    return false;
}

}  // namespace VQ
