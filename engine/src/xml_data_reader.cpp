/*
 * Loads an XML data file into a buffer, parses it in place with pugixml and moves a cursor,
 * starting at "root", over its elements. Typed reads each look up a child element of the cursor
 * and return defaults when it is missing. An array iterator walks the numbered children "v0",
 * "v1", ... by moving the reader's cursor itself, so the walk and the reader share one cursor. The
 * text buffer comes from the engine's buddy allocator when possible and from the heap otherwise;
 * reset frees it from whichever source it came from.
 */
#include "xml_data_reader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "buddy_allocator.h"
#include "engine_allocators.h"
#include "fatal_error.h"
#include "file_system.h"
#include "log_system.h"

namespace VQ {

namespace {

float attributeFloat(const pugi::xml_node& node, const char* attribute)
{
    // strtod gives 0 for a missing attribute or non-numeric text and ignores anything after the
    // number.
    return static_cast<float>(strtod(node.attribute(attribute).value(), nullptr));
}

uint8_t attributeByte(const pugi::xml_node& node, const char* attribute)
{
    // The integer is cut to its low 8 bits: "0x1FF" parses to 511 and becomes 255, and "-1" also
    // becomes 255.
    return static_cast<uint8_t>(parseXmlInteger(node.attribute(attribute).value()));
}

// The text lives as long as its document, possibly for the whole run (the
// cache keeps parsed tables): it comes from the buddy area when that can
// serve it, else from the heap, so a full area or a large file still loads.
char* allocateTextBuffer(size_t size, BuddyAllocator*& allocator)
{
    // A null allocator here, or one set back to null below, marks a heap block for freeTextBuffer.
    allocator = EngineAllocators::exists() ? EngineAllocators::instancePtr()->buddyAllocator() : nullptr;
    if (allocator) {
        if (void* block = allocator->alloc(size))
            return static_cast<char*>(block);
        allocator = nullptr;
    }
    // An empty text still gets a one-byte block, so the buffer is not null after a load.
    return new char[size ? size : 1];
}

void freeTextBuffer(char* buffer, size_t size, BuddyAllocator* allocator)
{
    if (!buffer)
        return;
    if (!allocator) {
        // Heap blocks go back with delete[], matching the new[] in allocateTextBuffer.
        delete[] buffer;
        return;
    }
    // The area goes with its allocator: a block outliving it (a reader kept
    // past shut-down) has nothing left to give back.
    if (EngineAllocators::exists() && EngineAllocators::instancePtr()->buddyAllocator() == allocator)
        allocator->dealloc(buffer, size);
}

}  // namespace

int32_t parseXmlInteger(const char* text)
{
    // The prefix is only inspected here to choose the base; strtol below reparses the original
    // text, so it skips the spaces and takes the sign itself.
    const char* digits = text;
    while (isspace(static_cast<unsigned char>(*digits)))
        ++digits;
    if (*digits == '-')
        ++digits;
    // "  -0x10" skips to "0x10", picks base 16 and gives -16; "010" picks base 10 and gives 10,
    // not octal 8.
    const int base = (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) ? 16 : 10;
    const long value = strtol(text, nullptr, base);
    // These bounds matter where long is wider than 32 bits; "99999999999" saturates to INT32_MAX.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

void failUnlessParsed(const pugi::xml_parse_result& result, const std::string& name, const char* sourceTag, int line)
{
    if (result)
        return;
    log(formatString("Failed to parse XML file: %s", name.c_str()));
    log(formatString("Error description: %s", result.description()));
    assertFailed("VQ", formatString("Failed to parse XML file %s: %s", name.c_str(), result.description()), sourceTag,
                 line);
}

XmlDataReader::XmlDataReader() = default;

XmlDataReader::~XmlDataReader()
{
    reset();
}

void XmlDataReader::reset()
{
    // The document is cleared before the buffer is freed, because its nodes point into that
    // buffer.
    mDocument.reset();
    mCurrent = pugi::xml_node();
    freeTextBuffer(mBuffer, mBufferSize, mBufferAllocator);
    mBuffer = nullptr;
    mBufferSize = 0;
    mBufferAllocator = nullptr;
}

bool XmlDataReader::load(const std::string& package, const std::string& name)
{
    reset();
    // The unique_ptr closes the file on every return path.
    std::unique_ptr<File> file(FileSystem::instance()->openFile(package, name));
    if (!file)
        return false;

    // A negative size is treated as an empty file.
    const int32_t size = std::max<int32_t>(file->size(), 0);
    mBuffer = allocateTextBuffer(size_t(size), mBufferAllocator);
    mBufferSize = size_t(size);
    // Read straight into the buffer the document will be parsed in.
    int32_t received = 0;
    // Reads may return short, so the loop continues until the whole size has arrived or a read
    // returns zero or less.
    while (received < size) {
        const int32_t count = file->read(mBuffer + received, size - received);
        if (count <= 0)
            break;
        received += count;
    }
    if (received != size) {
        log(formatString("WARNING: Failed to read '%s': %d of %d bytes arrived", name.c_str(), int(received),
                         int(size)));
        // The partial buffer is dropped, so the reader stays empty after a failed read.
        reset();
        return false;
    }
    return parseBuffer(name);
}

bool XmlDataReader::loadFromMemory(const std::string& resourceName, const void* data, size_t size)
{
    reset();
    mBuffer = allocateTextBuffer(size, mBufferAllocator);
    mBufferSize = size;
    if (size)
        memcpy(mBuffer, data, size);
    return parseBuffer(resourceName);
}

bool XmlDataReader::parseBuffer(const std::string& resourceName)
{
    // Parsed in place: the document points into the buffer, which therefore
    // lives exactly as long as the document.
    failUnlessParsed(mDocument.load_buffer_inplace(mBuffer, mBufferSize), resourceName, "xml_data_reader", 161);
    // When there is no "root", the cursor is a null node and every later read reports a missing
    // element.
    mCurrent = mDocument.child("root");
    return true;
}

bool XmlDataReader::enterNode(const std::string& name)
{
    // A null cursor has no children, so this returns false and leaves the cursor as it was.
    pugi::xml_node child = mCurrent.child(name.c_str());
    if (!child)
        return false;
    mCurrent = child;
    return true;
}

void XmlDataReader::leaveNode()
{
    mCurrent = mCurrent.parent();
}

void XmlDataReader::rewind()
{
    mCurrent = mDocument.child("root");
}

bool XmlDataReader::readString(const std::string& name, std::string& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    out = node ? node.attribute("v").value() : "";
    return bool(node);
}

bool XmlDataReader::readBool(const std::string& name, bool& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    out = node && node.attribute("v").as_bool();
    return bool(node);
}

bool XmlDataReader::readFloat(const std::string& name, float& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    out = node ? attributeFloat(node, "v") : 0.0f;
    return bool(node);
}

bool XmlDataReader::readUInt(const std::string& name, unsigned& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    // A negative value wraps: "-1" gives 4294967295.
    out = node ? static_cast<unsigned>(parseXmlInteger(node.attribute("v").value())) : 0u;
    return bool(node);
}

bool XmlDataReader::readVector2(const std::string& name, Vector2f& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    out = node ? Vector2f(attributeFloat(node, "v0"), attributeFloat(node, "v1")) : Vector2f();
    return bool(node);
}

bool XmlDataReader::readRect(const std::string& name, Rect& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    out = Rect();
    if (!node)
        return false;
    // The editor writes the rectangle's fields in this order.
    out.top = attributeFloat(node, "v0");
    out.left = attributeFloat(node, "v1");
    out.bottom = attributeFloat(node, "v2");
    out.right = attributeFloat(node, "v3");
    return true;
}

bool XmlDataReader::readColor(const std::string& name, Color& out) const
{
    const pugi::xml_node node = mCurrent.child(name.c_str());
    if (!node) {
        // A missing color is opaque white, not zero.
        out = Color(0xFFFFFFFFu);
        return false;
    }
    out = Color::fromBytes(attributeByte(node, "r"), attributeByte(node, "g"), attributeByte(node, "b"),
                           attributeByte(node, "a"));
    return true;
}

XmlArrayIterator XmlDataReader::arrayEnd()
{
    // The end iterator has index -1, which an ongoing walk reaches only when it runs out of
    // elements.
    return XmlArrayIterator(*this, XmlArrayIterator::EndTag{});
}

XmlArrayIterator::XmlArrayIterator(XmlDataReader& reader) : mReader(reader), mContainer(reader.currentNode())
{
    // With no "v0" the index stays -1, so the new iterator already equals arrayEnd and the cursor
    // is not moved.
    if (pugi::xml_node first = mContainer.child("v0")) {
        mReader.setCurrentNode(first);
        mIndex = 0;
    }
}

XmlArrayIterator::XmlArrayIterator(XmlDataReader& reader, EndTag) : mReader(reader) {}

XmlArrayIterator::~XmlArrayIterator()
{
    // Only a walk still in progress restores the cursor; a finished walk has already put it back
    // in next().
    if (mIndex >= 0)
        mReader.setCurrentNode(mContainer);
}

void XmlArrayIterator::next()
{
    if (mIndex < 0)
        return;
    // The container is taken as the cursor's parent, so the loop body must leave the cursor on the
    // current element, with each enterNode matched by a leaveNode.
    const pugi::xml_node parent = mReader.currentNode().parent();
    ++mIndex;
    const std::string name = "v" + std::to_string(mIndex);
    // With "v0" and "v1" present, the next call after "v1" looks for "v2", fails, puts the cursor
    // back on the container and sets the index to -1.
    if (pugi::xml_node sibling = parent.child(name.c_str())) {
        mReader.setCurrentNode(sibling);
    } else {
        mReader.setCurrentNode(parent);
        mIndex = -1;
    }
}

}  // namespace VQ
