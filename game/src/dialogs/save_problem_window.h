#pragma once
// The message that the player's progress could not be saved
// ("save_problem_window_ui"): what failed, the save folder and the reason in
// words; or that it could not be read: where the file was kept, and that
// a new game (or map) starts. Opened by the application over whatever is
// on screen once the end-of-level run is over (it would hold the run
// behind it); "btnOk" closes it and the game plays on.

#include <string>

#include "dialogs/dialog_window.h"
#include "meta/game_properties.h"

class SaveProblemWindow : public DialogWindow {
public:
    SaveProblemWindow();

    // Shown at once with the text of `problem`.
    void open(const GameProperties::SaveProblem& problem);
    void open(const GameProperties::ReadProblem& problem);
    void close() { hide(); }

    // The text shown for `problem`.
    static std::string text(const GameProperties::SaveProblem& problem);
    static std::string text(const GameProperties::ReadProblem& problem);

    // The window was last opened for a profile that could not be read.
    bool readProblem = false;

private:
    void showText(const std::string& titleKey, const std::string& message);
};
