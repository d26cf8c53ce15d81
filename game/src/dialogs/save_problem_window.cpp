#include "dialogs/save_problem_window.h"

#include <cctype>
#include <cerrno>
#include <cstring>

#include "meta/localized_format.h"
#include "ui/text_manager.h"

namespace {

std::string localText(const std::string& key)
{
    return VQ::TextManager::exists() ? VQ::wideToAnsi(VQ::TextManager::instance()->text(key)) : key;
}

// The reasons a player can act on, in words; the system's own otherwise.
std::string reasonInWords(const GameProperties::SaveProblem& problem)
{
    switch (problem.code) {
    case EROFS:
        return localText("SAVE_REASON_READ_ONLY");
    case EACCES:
    case EPERM:
        return localText("SAVE_REASON_DENIED");
    case ENOSPC:
    case EDQUOT:
        return localText("SAVE_REASON_FULL");
    case EIO:
        return localText("SAVE_REASON_DISK");
    case 0:
        return problem.error;
    default:
        break;
    }
    // It follows a colon in the sentence.
    std::string reason = std::strerror(problem.code);
    if (!reason.empty())
        reason[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(reason[0])));
    return reason;
}

}  // namespace

SaveProblemWindow::SaveProblemWindow() : DialogWindow("save_problem_window_ui", "SaveProblemWindow", "gui")
{
    bindWayBack("btnOk", this, &SaveProblemWindow::close);
}

std::string SaveProblemWindow::text(const GameProperties::SaveProblem& problem)
{
    if (problem.kind == GameProperties::SaveProblem::FOLDER_TAKEN)
        return substituteOne(localText("SAVE_PROBLEM_FOLDER_TAKEN"), problem.folder);
    // The folder goes in after the reason's place is filled, so that a
    // "%s" in a folder's name stays as it is.
    const std::string format = localText("SAVE_PROBLEM_NOT_WRITTEN");
    const size_t folderAt = format.find("%s");
    if (folderAt == std::string::npos)
        return format;
    return format.substr(0, folderAt) + problem.folder +
           substituteOne(format.substr(folderAt + 2), reasonInWords(problem));
}

std::string SaveProblemWindow::text(const GameProperties::ReadProblem& problem)
{
    // The file's name and its folder apart: a line breaks only at a space,
    // and the whole path would run past the window's edge.
    const size_t slash = problem.kept.rfind('/');
    const std::string name = slash == std::string::npos ? problem.kept : problem.kept.substr(slash + 1);
    const std::string folder = slash == std::string::npos || slash == 0 ? "" : problem.kept.substr(0, slash);
    const std::string format = localText(problem.partly ? "SAVE_PROBLEM_MAP_NOT_READ" : "SAVE_PROBLEM_NOT_READ");
    const size_t nameAt = format.find("%s");
    if (nameAt == std::string::npos)
        return format;
    // The folder goes in after the name's place is filled, so that a "%s"
    // in a folder's name stays as it is.
    return format.substr(0, nameAt) + name + substituteOne(format.substr(nameAt + 2), folder);
}

void SaveProblemWindow::open(const GameProperties::SaveProblem& problem)
{
    showText("SAVE_PROBLEM_TITLE", text(problem));
    readProblem = false;
}

void SaveProblemWindow::open(const GameProperties::ReadProblem& problem)
{
    showText("SAVE_PROBLEM_NOT_READ_TITLE", text(problem));
    readProblem = true;
}

void SaveProblemWindow::showText(const std::string& titleKey, const std::string& message)
{
    // One window tells both: its title says which.
    setSceneText(sceneNode("#title"), titleKey, true);
    setSceneText(sceneNode("#message"), message, false);
    show(false);
}
