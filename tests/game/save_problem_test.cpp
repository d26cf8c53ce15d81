// Saves that fail, as the player is told of them: the first failure of a
// run of them, in words, with the folder; again only after a save worked;
// alike whether saves are written at once or in the background.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "animationeditor/text_scene_node.h"
#include "dialogs/save_problem_window.h"
#include "meta/facebook_data_saver.h"
#include "meta/save_file.h"
#include "support/game_windows_fixture.h"

using namespace TestSupport;
using Problem = GameProperties::SaveProblem;

namespace {

class SaveProblemTest : public GameWindowsTest {};

}  // namespace

TEST_F(SaveProblemTest, AFailedSaveIsToldOnceUntilALaterSaveWorks)
{
    std::string folder = SaveFile::path("");
    folder.pop_back();
    // A folder in the profile file's place fails the rename of every save.
    const std::string blocker = SaveFile::path("profile_0.dat");
    struct Step {
        bool fails;
        Problem::Kind told;
    };
    const Step steps[] = {{true, Problem::NOT_WRITTEN}, {true, Problem::NONE}, {false, Problem::NONE},
                          {true, Problem::NOT_WRITTEN}, {false, Problem::NONE}};
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "in the background" : "at once");
        if (background) {
            ASSERT_TRUE(mProperties->writeInBackground());
        }
        int index = 0;
        for (const Step& step : steps) {
            SCOPED_TRACE(index++);
            std::filesystem::remove_all(blocker);
            if (step.fails)
                std::filesystem::create_directory(blocker);
            EXPECT_EQ(mProperties->save(), background || !step.fails);
            mProperties->flushSaves();
            const Problem problem = mProperties->takeSaveProblem();
            EXPECT_EQ(problem.kind, step.told);
            EXPECT_EQ(mProperties->lastSaveFailed(), step.fails);
            if (step.told != Problem::NONE) {
                EXPECT_EQ(problem.folder, folder);
                EXPECT_EQ(problem.code, EISDIR);
                EXPECT_NE(problem.error.find("rename"), std::string::npos) << problem.error;
            }
        }
    }
}

// Every file the game saves is told when it fails, not the profile file
// alone: without "last_profile.dat" the next start may load another
// profile, and the social data goes the same way.
TEST_F(SaveProblemTest, AFailedSaveOfAnyFileIsTold)
{
    FacebookDataSaver social;
    for (const std::string name : {"last_profile.dat", FacebookDataSaver::FILE_NAME}) {
        SCOPED_TRACE(name);
        const auto save = [&] {
            if (name == FacebookDataSaver::FILE_NAME)
                social.save();
            else
                mProperties->save();
        };
        std::filesystem::create_directory(SaveFile::path(name));
        save();
        EXPECT_EQ(mProperties->takeSaveProblem().kind, Problem::NOT_WRITTEN);
        EXPECT_TRUE(mProperties->lastSaveFailed());
        std::filesystem::remove(SaveFile::path(name));
        save();
        EXPECT_EQ(mProperties->takeSaveProblem().kind, Problem::NONE);
        EXPECT_FALSE(mProperties->lastSaveFailed());
    }
}

TEST_F(SaveProblemTest, TheWindowSaysWhereAndWhyInWords)
{
    struct Case {
        Problem problem;
        const char* says;
    };
    const Case cases[] = {
        {{Problem::NOT_WRITTEN, "/home/p/saves", EROFS, "create: Read-only file system"},
         "Your progress could not be saved in /home/p/saves: the folder is read-only."},
        {{Problem::NOT_WRITTEN, "/s", EACCES, ""}, "in /s: the game may not write there."},
        {{Problem::NOT_WRITTEN, "/s", ENOSPC, ""}, "in /s: the disk is full."},
        {{Problem::NOT_WRITTEN, "/s", EISDIR, "rename: Is a directory"}, "in /s: is a directory."},
        {{Problem::NOT_WRITTEN, "/s", 0, "the file it replaces could not be kept aside"},
         "in /s: the file it replaces could not be kept aside."},
        // A folder's name is shown as it is, '%' and all.
        {{Problem::NOT_WRITTEN, "/s/%s%d", ENOSPC, ""}, "in /s/%s%d: the disk is full."},
        {{Problem::FOLDER_TAKEN, "/s", 0, ""}, "Another copy of the game now saves in /s."},
    };
    SaveProblemWindow window;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        window.open(c.problem);
        auto* shown = dynamic_cast<AE::TextSceneNode*>(window.sceneNode("#message"));
        ASSERT_TRUE(shown);
        EXPECT_NE(VQ::wideToAnsi(shown->rawText).find(c.says), std::string::npos) << VQ::wideToAnsi(shown->rawText);
        EXPECT_EQ(mManager->topWindow(), &window);
        finishShow(window);
        window.close();
        finishHide(window);
    }
}

// A profile that could not be read is told in the same window under its
// own title: where the file was kept, and what starts anew. A save problem
// after it takes the window's own title back.
TEST_F(SaveProblemTest, TheWindowTellsOfAProfileThatCouldNotBeRead)
{
    using Unread = GameProperties::ReadProblem;
    const struct {
        Unread problem;
        const char* says;
    } cases[] = {
        {{"/home/p/saves/profile_0.dat.bad", false},
         "Your progress could not be read. The old file is kept as profile_0.dat.bad in /home/p/saves. A new game "
         "starts."},
        // A folder is shown as it is, '%' and all.
        {{"/s/%d%s/profile_7.dat.bad1", true},
         "Your progress on the map could not be read. The old file is kept as profile_7.dat.bad1 in /s/%d%s. The "
         "map starts anew; the rest of your progress is kept."},
    };
    SaveProblemWindow window;
    const auto shown = [&](const char* node) {
        auto* text = dynamic_cast<AE::TextSceneNode*>(window.sceneNode(node));
        return text ? VQ::wideToAnsi(text->rawText) : std::string("none");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        window.open(c.problem);
        EXPECT_EQ(shown("#message"), c.says);
        EXPECT_EQ(shown("#title"), "SAVE_PROBLEM_NOT_READ_TITLE");
        EXPECT_TRUE(window.readProblem);
        EXPECT_EQ(mManager->topWindow(), &window);
        finishShow(window);
        window.close();
        finishHide(window);
    }
    window.open(Problem{Problem::NOT_WRITTEN, "/s", ENOSPC, ""});
    EXPECT_EQ(shown("#title"), "SAVE_PROBLEM_TITLE");
    EXPECT_FALSE(window.readProblem);
}
