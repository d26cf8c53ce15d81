#include "game_helpers/game_helper.h"

#include "board/game_field.h"
#include "board/task_manager.h"
#include "dialogs/dialog_window_manager.h"
#include "tutorial/tutorial_registry.h"

namespace {

HelperLevel* (*helperLevelSource)() = nullptr;

}  // namespace

HelperLevel* currentGameLevel()
{
    return helperLevelSource ? helperLevelSource() : nullptr;
}

void setHelperLevelSource(HelperLevel* (*source)())
{
    helperLevelSource = source;
}

GameField* currentGameField()
{
    const HelperLevel* level = currentGameLevel();
    return level ? level->levelField() : nullptr;
}

bool tutorialLessonActive()
{
    return TutorialRegistry::exists() && TutorialRegistry::instance()->isLessonActive();
}

bool dialogWindowActive()
{
    const DialogWindowManager* dialogs = DialogWindowManager::instancePtr();
    return dialogs && dialogs->hasActiveWindow();
}

bool takeSettledStep(bool& pending)
{
    GameField* field = currentGameField();
    // Chips still falling after a move's lines may make more lines: the step
    // waits for them to land, so that it sees the whole move (the chips its
    // lines hit, the chips left to chain).
    if (!pending || !field || field->taskManager->count > 0 || field->isUnsettled() || field->runSettlingScan())
        return false;
    pending = false;
    return true;
}

GameHelper::~GameHelper()
{
    // Only the level holds the list; with no level played there is none to
    // leave.
    if (HelperLevel* level = currentGameLevel())
        level->removeHelper(this);
}
