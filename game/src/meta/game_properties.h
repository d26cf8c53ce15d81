#pragma once
// The game's persistent state: the game modes of the platform
// configuration by class name, the one running, and the player's profile.
// Writes and reads the two profile files: "last_profile.dat" (whose profile
// was saved last) and "profile_<id>.dat" (the profile, every mode's
// progress and the tutorial's, as named sections in name order).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board/mode.h"
#include "meta/player_profile.h"
#include "meta/save_section.h"
#include "meta/save_writer.h"
#include "singleton.h"

class GameProperties : public VQ::Singleton<GameProperties> {
public:
    static constexpr const char* LAST_PROFILE_FILE = "last_profile.dat";
    static constexpr const char* PROFILE_SECTION = "profile";
    static constexpr const char* TUTORIAL_SECTION = "tutorial";

    // Removes the temporary files of saves cut short, builds the modes and
    // loads the profile saved last (profile 0 when "last_profile.dat" is
    // missing or unreadable).
    GameProperties();
    ~GameProperties() override;

    // Loads the profile "last_profile.dat" names (profile 0 when that file
    // is missing or unreadable, with a "WARNING: " naming it).
    void loadLastProfile();
    // Writes "last_profile.dat" and the profile file, as one save; true when
    // both were written, or, once saves are written in the background,
    // handed to the writer. Each save first checks that the save folder's
    // lock file is still the one held (checkSaveFolder); nothing is written
    // once another copy of the game took it (false then).
    bool save();
    // Any other file the game keeps in the save folder ("facebook_data.dat")
    // holding `data`, as a save of its own the way `save` writes: after the
    // lock's check, by the writer, its failure told as any save's.
    bool saveFile(const std::string& name, const void* data, size_t length);
    // From now on saves are written on a thread of their own, the folder's
    // check before each included (the game's frames never wait for the
    // disk), by `write` and after `check` when given; false, with a
    // "WARNING: ", when it cannot start and saves stay on the caller's
    // thread.
    bool writeInBackground(SaveWriter::Write write = {}, SaveWriter::Check check = {});
    // Whether `folder` is still this copy's to save in: made again when it
    // went, and its lock file still the one held (a removed one is taken
    // again, with a "WARNING: "); refused, with an "ERROR: ", once another
    // copy holds it. It reaches the folder, so in the game it runs on the
    // writer's thread.
    static SaveWriter::Permission checkSaveFolder(const std::string& folder);
    // Waits until every save handed over is written (or has failed).
    void flushSaves();
    // The game's end: its save, then the writer is given at most
    // SaveWriter::EXIT_WAIT to finish and ends; an "ERROR: " line names the
    // files it left unwritten, and another says so when the last save
    // failed (the save problem window is gone with the game by then).
    void saveAtEnd();

    // What the player is told of saves: the first failed save, and again
    // only after a later save succeeded and another failed.
    struct SaveProblem {
        enum Kind { NONE, NOT_WRITTEN, FOLDER_TAKEN };
        Kind kind = NONE;
        std::string folder;
        int code = 0;  // the system's errno; 0 when it gave none
        std::string error;  // the step and the system's reason, as logged
    };
    // The problem to tell the player now, from the saves finished since the
    // last call; NONE when there is nothing new to tell.
    SaveProblem takeSaveProblem();
    // Whether the last save that finished failed: one of its files was not
    // written (or saving has stopped).
    bool lastSaveFailed() const { return mLastSaveFailed; }
    // Resets the profile and every mode, then reads the profile file of
    // `id`; true when it was read. A file that exists but fails its checks
    // (its checksum, or a section that does not read whole) is not read and
    // is moved aside as "<name>.bad" before the first save over it.
    bool load(uint64_t id);
    // The options' progress reset (the modes are told true).
    void resetProgress();
    // A new profile (the modes are told false).
    void newProfile();
    // Every mode's start, in name order; once, after the game's set-up.
    void startModes();
    // The "MainMode", when there is one, hears the social messages.
    void registerMainModeSocialListener();

    PlayerProfile* profile() const { return mProfile.get(); }

    // "profile_<id>.dat".
    static std::string profileFileName(uint64_t id);
    // The sections of a profile file's payload (the stream), by name;
    // nothing when the table does not read whole (a count, a name or a
    // length past its end), which one "WARNING: " naming `fileName` says.
    static std::optional<NamedBlobs> readSections(AE::DataStream& stream, const std::string& fileName);
    // The id a "last_profile.dat" payload names; 0 when it holds fewer than
    // 8 bytes.
    static uint64_t readLastProfileId(const std::vector<uint8_t>& payload);

    std::map<std::string, std::unique_ptr<Mode>> modes;
    Mode* currentMode = nullptr;  // not owned; set by the mode itself

private:
    // Hands one save's files to the writer, or checks the folder and writes
    // them now without one; false when a file was not written now.
    bool writeSave(std::vector<SaveWriter::File> files);
    // Renames a rejected profile file to "<name>.bad" (replacing an older
    // one); false, logged, when it cannot be moved.
    bool moveAside(const std::string& fileName);

    // The save folder, as the start found it: asking for it again makes it
    // when missing, which waits on a folder that does not answer.
    std::string mFolder;
    std::unique_ptr<PlayerProfile> mProfile;
    std::unique_ptr<SaveWriter> mWriter;
    std::vector<SaveWriter::Outcome> mOutcomes;  // written on this thread
    bool mLastSaveFailed = false;
    // The player was told of a failure, and no save has succeeded since.
    bool mToldOfFailure = false;
    // Another copy holds the save folder's lock (a save was refused): this
    // one writes no more.
    bool mFolderTaken = false;
    bool mToldOfFolderTaken = false;
    // Profile files that exist but failed their checks when loaded.
    std::set<std::string> mRejected;
};
