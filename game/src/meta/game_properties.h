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
    // loads the profile saved last (loadLastProfile).
    GameProperties();
    ~GameProperties() override;

    // Loads the profile "last_profile.dat" names (profile 0 when that file
    // is missing or unreadable, with a "WARNING: " naming it). When that
    // profile's file is not there, the profile files that are there are
    // tried, the one saved last (the newest) first, and the first read is
    // kept; when none is there or none reads, a new profile starts under the
    // named id, which no file uses. A named file that is there but not read
    // leaves a new profile under its id, its bytes kept aside (`load`).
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
    // A profile file loaded that could not be read whole, kept aside.
    struct ReadProblem {
        std::string kept;  // where the file's bytes were kept
        // Only a mode's section ("MainMode") was not read; the rest of the
        // profile was.
        bool partly = false;
    };
    // Once: the last profile file not read whole and kept aside by a load
    // since the last call; nothing when there is none.
    std::optional<ReadProblem> takeReadProblem();
    // Whether the last save that finished failed: one of its files was not
    // written (or saving has stopped).
    bool lastSaveFailed() const { return mLastSaveFailed; }
    // Resets the profile and every mode, then reads the profile file of
    // `id`; true when it was read, whole or but for a mode's section that
    // the mode keeps unread (Mode::sectionUnread). A file that exists but
    // fails its checks (its checksum, or a section table or section that
    // does not read whole) is not read; it and one read in part are copied
    // to "<name>.bad" at once (moved there when no copy can be made; tried
    // again before the first save over it when neither can be done), and
    // told once by takeReadProblem.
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
    // length past its end, or bytes after the last section it counts),
    // which one "WARNING: " naming `fileName` says.
    static std::optional<NamedBlobs> readSections(AE::DataStream& stream, const std::string& fileName);
    // The id a "last_profile.dat" payload names; 0 when it holds fewer than
    // 8 bytes.
    static uint64_t readLastProfileId(const std::vector<uint8_t>& payload);

    std::map<std::string, std::unique_ptr<Mode>> modes;
    Mode* currentMode = nullptr;  // not owned; set by the mode itself

private:
    // Whether `folder` is still this copy's to save in: made again when it
    // went, and its lock file still the one held (a removed one is taken
    // again, with a "WARNING: "); refused, with an "ERROR: ", once another
    // copy holds it. It reaches the folder, so in the game it runs on the
    // writer's thread.
    static SaveWriter::Permission checkSaveFolder(const std::string& folder);
    // Hands one save's files to the writer, or checks the folder and writes
    // them now without one; false when a file was not written now.
    bool writeSave(std::vector<SaveWriter::File> files);
    // How much of a profile file `readProfile` took.
    enum class Taken { NOTHING, PART, WHOLE };
    // The profile file's sections into the reset profile and modes, each
    // checked before anything of the file is taken.
    Taken readProfile(const std::string& fileName);
    // Keeps the bytes of a profile file this copy does not hold beside it,
    // as "<name>.bad" (replacing an older regular file of that name, else
    // the next free "<name>.badN"): a regular file is copied there, anything
    // else, or a file that cannot be copied, is moved. True when kept or
    // gone already, with the kept path in `kept` (empty when gone); false,
    // logged, when it could be neither copied nor moved. `why` ends the
    // log line's "Save file '<path>' ...".
    bool keepAside(const std::string& fileName, const std::string& why, std::string& kept);
    // keepAside for a file that failed its checks or was read in part at
    // its load; the player is told of a regular one once it is kept.
    void keepUnread(const std::string& fileName, bool partly);
    // Before a save over the profile file: keeps aside what this copy does
    // not hold of it; false when that could not be done.
    bool keepBeforeSave(const std::string& fileName);
    // The profile files in the save folder, the newest first.
    static std::vector<uint64_t> profileFilesThere();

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
    // Profile files whose bytes on disk this copy holds: read whole, written
    // by it, or kept aside. Any other is kept aside before a save over it.
    std::set<std::string> mHeld;
    // Profile files not read whole at their load and not yet kept aside, by
    // name: true when only a mode's section was not read.
    std::map<std::string, bool> mRejected;
    // A profile file not read whole and kept aside, not yet told.
    std::optional<ReadProblem> mReadProblem;
};
