/*
 * Builds a tutorial sequence either from a lesson script's "lessons" array or from lessons made
 * elsewhere, then plays them one at a time. The sequence owns each lesson, and its
 * onLessonFinished advances index, makes the next lesson current and calls that lesson's
 * onBecomeCurrent. Past the last lesson current becomes null, and update then does nothing.
 * readLessonEntries skips array elements that are not tables, that lack a "data" table, that the
 * filter refuses, or whose class createTutorialLesson does not know.
 */
#include "tutorial/tutorial_sequence.h"

#include <utility>

#include "board/lua_array.h"
#include "fatal_error.h"
#include "lua_script_2.h"
#include "tutorial/tutorial_lessons.h"

namespace {

// The filter the script constructor passes accepts every class name, leaving unknown names to
// createTutorialLesson, which returns null for them.
bool anyLessonKind(const std::string& className)
{
    (void)className;
    return true;
}

}  // namespace

std::vector<std::unique_ptr<TutorialLesson>> readLessonEntries(VQ::LuaScript2& script, TutorialLessonListener* owner,
                                                               bool (*accepted)(const std::string& className))
{
    std::vector<std::unique_ptr<TutorialLesson>> out;
    forEachElement(script, [&] {
        if (!script.enterTable())
            return;
        std::string className;
        script.getString("class", className);
        if (accepted(className) && script.openTable("data")) {
            if (std::unique_ptr<TutorialLesson> lesson = createTutorialLesson(className, script, owner))
                out.push_back(std::move(lesson));
            // "data" is closed only when it was opened, and the element table for every element
            // entered, so the script's table stack stays balanced.
            script.closeTable();
        }
        script.closeTable();
    });
    return out;
}

TutorialSequence::TutorialSequence(std::string scriptName) : name(std::move(scriptName))
{
    VQ::LuaScript2 script;
    std::string error;
    if (!script.load(name, "default", &error)) {
        // A script that exists but fails is not a missing file.
        if (!error.empty())
            VQ::assertFailed("VQ", "Failed to load lesson script " + name + ": " + error, "tutorial_sequence", 18);
        VQ::assertFailed("VQ", name + " file not found!", "tutorial_sequence", 18);
    }
    if (script.openTable("lessons")) {
        lessons = readLessonEntries(script, this, anyLessonKind);
        script.closeTable();
    }
    if (!lessons.empty())
        current = lessons.front().get();
}

TutorialSequence::TutorialSequence(std::string sequenceName, std::vector<std::unique_ptr<TutorialLesson>> given) :
    name(std::move(sequenceName)), lessons(std::move(given))
{
    // Lessons built elsewhere may name another owner, so each is pointed at this sequence, whose
    // onLessonFinished then advances it.
    for (const std::unique_ptr<TutorialLesson>& lesson : lessons)
        lesson->owner = this;
    if (!lessons.empty())
        current = lessons.front().get();
}

TutorialSequence::~TutorialSequence() = default;

void TutorialSequence::onLessonFinished()
{
    // The index grows before the check. From index 2 of three lessons, the next finish gives index
    // 3 and a null current.
    ++index;
    if (index < 0 || index >= static_cast<int32_t>(lessons.size())) {
        current = nullptr;
        return;
    }
    current = lessons[static_cast<size_t>(index)].get();
    // The constructors and the registry's reset and load set current without calling
    // onBecomeCurrent; only this advance calls it.
    current->onBecomeCurrent();
}

void TutorialSequence::update(float dt)
{
    if (current)
        current->update(dt);
}
