/*
 * Keeps one lazily created registry that owns the tutorial sequences and hands each sequence's
 * current lesson the frame updates, game events and board-cell checks. Sequences are added with
 * add, which ignores a pointer already listed. The list order sets the save order, which sequence
 * sees an event first, and where a consumed event stops. save writes each sequence's position as a
 * four-byte blob under its name, and load reads those blobs back. reset and load both rewrite
 * index and current together, so the position and the lesson it points to stay in step.
 */
#include "tutorial/tutorial_registry.h"

#include "meta/game_properties.h"
#include "meta/save_section.h"
#include "tutorial/game_event.h"

// The function-local static is built on first call, so instance, exists and destroy share one
// holder. After destroy, the next instance call makes a fresh, empty registry.
std::unique_ptr<TutorialRegistry>& TutorialRegistry::holder()
{
    static std::unique_ptr<TutorialRegistry> registry;
    return registry;
}

TutorialRegistry* TutorialRegistry::instance()
{
    std::unique_ptr<TutorialRegistry>& registry = holder();
    if (!registry)
        registry.reset(new TutorialRegistry());
    return registry.get();
}

bool TutorialRegistry::exists()
{
    return holder() != nullptr;
}

void TutorialRegistry::destroy()
{
    holder().reset();
}

void TutorialRegistry::add(TutorialSequence* sequence)
{
    // A pointer search: adding the same sequence twice would make two unique_ptrs own it, and it
    // would be deleted twice.
    for (const std::unique_ptr<TutorialSequence>& listed : sequences) {
        if (listed.get() == sequence)
            return;
    }
    sequences.emplace_back(sequence);
}

void TutorialRegistry::update(float dt)
{
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences)
        sequence->update(dt);
}

void TutorialRegistry::save(AE::DataStream& stream) const
{
    // In list order, which is not the sorted order of the other tables.
    SectionWriter out(stream);
    out.u32(static_cast<uint32_t>(sequences.size()));
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences) {
        out.cString(sequence->name);
        // The length field lets load read each entry as a named blob; the position is that blob's
        // four bytes.
        out.u32(4);
        out.i32(sequence->index);
    }
}

bool TutorialRegistry::load(AE::DataStream& stream)
{
    SectionReader in(stream, GameProperties::TUTORIAL_SECTION);
    const NamedBlobs entries = readNamedBlobs(in);
    if (!in.ok())
        return false;
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences) {
        const auto entry = entries.find(sequence->name);
        // A blob too short for an index says nothing about the position.
        if (entry == entries.end() || entry->second.size() < 4)
            continue;
        const std::vector<uint8_t>& blob = entry->second;
        // Decoded low byte first: bytes 05 00 00 00 give 5, and FF FF FF FF give -1. Bytes past
        // the fourth are ignored.
        const int32_t index = static_cast<int32_t>(uint32_t(blob[0]) | uint32_t(blob[1]) << 8 |
                                                   uint32_t(blob[2]) << 16 | uint32_t(blob[3]) << 24);
        sequence->index = index;
        // An out-of-range position leaves no current lesson, so the sequence counts as finished.
        // For example, index 3 of a three-lesson sequence leaves current null.
        sequence->current = index >= 0 && index < static_cast<int32_t>(sequence->lessons.size())
                                ? sequence->lessons[static_cast<size_t>(index)].get()
                                : nullptr;
    }
    return true;
}

bool TutorialRegistry::dispatchEvent(GameEvent* event)
{
    // Taking ownership first deletes the event on every return path, including after a lesson
    // consumes it.
    const std::unique_ptr<GameEvent> owned(event);
    if (!owned)
        return true;
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences) {
        // A lesson that finishes on the event hands it to the next one, so
        // a level's start can end one lesson and open the next.
        while (TutorialLesson* lesson = sequence->current) {
            // The loop runs again only when onEvent changed current, and ends once current is
            // null. With lessons A then B, a level start that finishes A makes B current, and B
            // gets the same event.
            lesson->onEvent(owned.get());
            if (sequence->current == lesson)
                break;
        }
        // A consumed event reaches no later sequence, but the sequence that consumed it has
        // already passed it along its own lessons.
        if (owned->consumed)
            break;
    }
    return owned->allowed;
}

void TutorialRegistry::reset()
{
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences) {
        sequence->index = 0;
        if (!sequence->lessons.empty())
            sequence->current = sequence->lessons.front().get();
        for (const std::unique_ptr<TutorialLesson>& lesson : sequence->lessons) {
            // Every lesson is reset and made idle, not only those already reached.
            lesson->reset();
            lesson->setState(TutorialLesson::IDLE);
        }
    }
}

bool TutorialRegistry::isLessonActive() const
{
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences)
        if (sequence->current && sequence->current->state == TutorialLesson::ACTIVE)
            return true;
    return false;
}

bool TutorialRegistry::isCellAllowed(const int cell[2]) const
{
    for (const std::unique_ptr<TutorialSequence>& sequence : sequences)
        if (sequence->current && !sequence->current->isCellAllowed(cell))
            return false;
    return true;
}
