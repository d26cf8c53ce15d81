#include "meta/game_properties.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "animationeditor/vector_stream.h"
#include "flow/mode_factory.h"
#include "log_system.h"
#include "meta/facebook_message_dispatcher.h"
#include "meta/platform_config.h"
#include "meta/save_file.h"
#include "meta/save_section.h"
#include "platform/crash_safe_file.h"
#include "shell.h"
#include "tutorial/tutorial_registry.h"
#include "utils.h"

namespace {

constexpr const char* MAIN_MODE = "MainMode";
constexpr size_t PROFILE_ID_BYTES = 8;
// Names tried after "<file>.bad" ("<file>.bad1", ...) for a damaged file
// when that name is taken by something other than a file of ours.
constexpr int MAX_ASIDE_NAMES = 99;

}  // namespace

GameProperties::GameProperties() : mFolder(SaveFile::path(""))
{
    for (const ModeDescriptor& descriptor : PlatformConfig::instance()->modes) {
        std::unique_ptr<Mode> mode = createMode(descriptor);
        // A class named twice keeps its first mode.
        if (mode && !modes.count(descriptor.className))
            modes[descriptor.className] = std::move(mode);
    }
    mProfile = std::make_unique<PlayerProfile>();

    // The program holds the save folder's lock by now; a copy of an older
    // build, or one on another machine sharing the folder, may still be
    // writing, so only files whose writer is surely gone are removed.
    for (const std::string& path : VQ::removeCrashSafeTemporaries(mFolder))
        VQ::logIfPossible(VQ::formatString("WARNING: Removed '%s', left by a save that did not finish", path.c_str()));

    loadLastProfile();
}

void GameProperties::loadLastProfile()
{
    // An absent or unreadable file names profile 0 as a damaged one does:
    // starting fresh instead would write the fresh profile over the player's.
    std::vector<uint8_t> payload(SaveFile::MAX_PAYLOAD_BYTES);
    const int read = SaveFile::read(LAST_PROFILE_FILE, payload.data(), payload.size());
    if (read < 0) {
        payload.clear();
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' is missing or unreadable; profile 0 is loaded",
                                           SaveFile::path(LAST_PROFILE_FILE).c_str()));
    } else {
        payload.resize(static_cast<size_t>(read));
    }
    load(readLastProfileId(payload));
}

GameProperties::~GameProperties()
{
    // Every save handed over is written before the state it came from goes,
    // unless the disk does not answer (SaveWriter::stop).
    mWriter.reset();
    for (auto& [name, mode] : modes)
        mode.reset();
    modes.clear();
    mProfile.reset();
}

std::string GameProperties::profileFileName(uint64_t id)
{
    return "profile_" + formatU64(id) + ".dat";
}

uint64_t GameProperties::readLastProfileId(const std::vector<uint8_t>& payload)
{
    if (payload.size() < PROFILE_ID_BYTES)
        return 0;
    std::vector<uint8_t> idBytes(payload.begin(), payload.begin() + PROFILE_ID_BYTES);
    AE::VectorStream stream(idBytes);
    SectionReader in(stream, LAST_PROFILE_FILE);
    uint64_t id = 0;
    in.u64(id);
    return id;
}

std::optional<NamedBlobs> GameProperties::readSections(AE::DataStream& stream, const std::string& fileName)
{
    SectionReader in(stream, fileName);
    NamedBlobs sections = readNamedBlobs(in);
    if (!in.ok())
        return std::nullopt;
    return sections;
}

SaveWriter::Permission GameProperties::checkSaveFolder(const std::string& folder)
{
    // A folder removed while the game runs is made again, as the lock file.
    VQ::makeFolderPath(folder);
    std::string lock;
    switch (VQ::recheckInstanceLock(&lock)) {
    case VQ::SingleInstance::Hold::Held:
        break;
    case VQ::SingleInstance::Hold::Retaken:
        return {true, VQ::formatString("WARNING: The lock file '%s' was removed or replaced while the game ran; it "
                                       "is taken again",
                                       lock.c_str())};
    case VQ::SingleInstance::Hold::Elsewhere:
        // Both copies saving would each write over the other's progress.
        return {false, VQ::formatString("ERROR: Another copy of the game holds the lock file '%s' now; this copy "
                                        "saves no more",
                                        lock.c_str())};
    case VQ::SingleInstance::Hold::Unknown:
        // The write itself then says what is wrong with the folder.
        break;
    }
    return {};
}

bool GameProperties::writeSave(std::vector<SaveWriter::File> files)
{
    if (mWriter) {
        mWriter->queue(std::move(files));
        return true;
    }
    SaveWriter::Outcome outcome;
    if (SaveWriter::admitted(checkSaveFolder(mFolder), files.front().path, outcome)) {
        for (const SaveWriter::File& file : files) {
            SaveFile::WriteFailure failure;
            SaveWriter::note(outcome, file, SaveFile::writeEncoded(file.path, file.bytes, failure), failure);
        }
    }
    mFolderTaken = mFolderTaken || outcome.refused;
    mOutcomes.push_back(outcome);
    return outcome.written;
}

bool GameProperties::save()
{
    if (mFolderTaken)
        return false;

    std::vector<uint8_t> buffer;
    buffer.reserve(1024);
    {
        AE::VectorStream stream(buffer);
        SectionWriter(stream).u64(mProfile->profileId);
    }
    // Both files count: without "last_profile.dat" the next start may load
    // another profile than the one saved.
    std::vector<SaveWriter::File> files;
    const std::string lastPath = mFolder + LAST_PROFILE_FILE;
    files.push_back({lastPath, SaveFile::encode(lastPath, buffer.data(), buffer.size())});

    NamedBlobs sections;
    {
        AE::VectorStream stream(sections[PROFILE_SECTION]);
        mProfile->save(stream);
    }
    for (const auto& [name, mode] : modes) {
        AE::VectorStream stream(sections[name]);
        mode->save(stream);
    }
    {
        AE::VectorStream stream(sections[TUTORIAL_SECTION]);
        TutorialRegistry::instance()->save(stream);
    }

    buffer.clear();
    {
        AE::VectorStream stream(buffer);
        SectionWriter out(stream);
        writeNamedBlobs(out, sections);
    }
    const std::string fileName = profileFileName(mProfile->profileId);
    const std::string path = mFolder + fileName;
    if (mRejected.count(fileName) && !moveAside(fileName)) {
        mOutcomes.push_back({false, path, {"the damaged file could not be moved aside", 0}});
        return false;
    }
    files.push_back({path, SaveFile::encode(path, buffer.data(), buffer.size())});
    return writeSave(std::move(files));
}

bool GameProperties::saveFile(const std::string& name, const void* data, size_t length)
{
    if (mFolderTaken)
        return false;
    const std::string path = mFolder + name;
    return writeSave({{path, SaveFile::encode(path, data, length)}});
}

bool GameProperties::writeInBackground(SaveWriter::Write write, SaveWriter::Check check)
{
    if (mWriter)
        return true;
    if (!check)
        check = [folder = mFolder] { return checkSaveFolder(folder); };
    auto writer = std::make_unique<SaveWriter>(std::move(write), std::move(check));
    std::string reason;
    if (!writer->start(&reason)) {
        VQ::logIfPossible("WARNING: Saves are written as they are made: no thread to write them (" + reason + ")");
        return false;
    }
    mWriter = std::move(writer);
    return true;
}

void GameProperties::flushSaves()
{
    if (mWriter)
        mWriter->flush();
}

void GameProperties::saveAtEnd()
{
    save();
    if (mWriter) {
        const std::vector<std::string> unwritten = mWriter->stop(SaveWriter::EXIT_WAIT);
        for (SaveWriter::Outcome& outcome : mWriter->takeOutcomes())
            mOutcomes.push_back(std::move(outcome));
        mWriter.reset();
        if (!unwritten.empty())
            mOutcomes.push_back({false, unwritten.front(), {"the disk did not answer", 0}});
    }
    takeSaveProblem();
    if (mLastSaveFailed)
        VQ::logIfPossible(VQ::formatString("ERROR: The game ends with its last save failed: the progress since the "
                                           "last good save in '%s' is lost",
                                           mFolder.c_str()));
}

GameProperties::SaveProblem GameProperties::takeSaveProblem()
{
    std::vector<SaveWriter::Outcome> outcomes = std::exchange(mOutcomes, {});
    if (mWriter) {
        for (SaveWriter::Outcome& outcome : mWriter->takeOutcomes())
            outcomes.push_back(std::move(outcome));
    }
    // Every save file lies in the one folder.
    const auto folder = [this] {
        std::string path = mFolder;
        if (path.size() > 1 && path.back() == '/')
            path.pop_back();
        return path;
    };
    SaveProblem problem;
    for (const SaveWriter::Outcome& outcome : outcomes) {
        if (outcome.refused) {
            mFolderTaken = true;
            continue;
        }
        mLastSaveFailed = !outcome.written;
        if (outcome.written) {
            mToldOfFailure = false;
        } else if (!mToldOfFailure) {
            mToldOfFailure = true;
            problem = {SaveProblem::NOT_WRITTEN, folder(), outcome.failure.code, outcome.failure.error};
        }
    }
    if (mFolderTaken && !mToldOfFolderTaken) {
        mToldOfFolderTaken = true;
        mLastSaveFailed = true;
        problem = {SaveProblem::FOLDER_TAKEN, folder(), 0, "another copy of the game holds its lock"};
    }
    return problem;
}

bool GameProperties::moveAside(const std::string& fileName)
{
    const std::string path = SaveFile::path(fileName);
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0) {
        // Gone already: nothing is lost by writing.
        mRejected.erase(fileName);
        return true;
    }
    // An older copy, a regular file this game made, gives way to the newer
    // damage; anything else of that name is not ours to remove, so the
    // damaged file takes the first free name after it.
    std::string bad = path + ".bad";
    for (int attempt = 1; ::lstat(bad.c_str(), &info) == 0; ++attempt) {
        if (S_ISREG(info.st_mode)) {
            ::unlink(bad.c_str());
            break;
        }
        if (attempt > MAX_ASIDE_NAMES) {
            VQ::logIfPossible(VQ::formatString("ERROR: Save file '%s' not written: no free name to keep the damaged "
                                               "file aside",
                                               path.c_str()));
            return false;
        }
        bad = path + ".bad" + std::to_string(attempt);
    }
    if (std::rename(path.c_str(), bad.c_str()) != 0) {
        VQ::logIfPossible(VQ::formatString("ERROR: Save file '%s' not written: the damaged file could not be moved "
                                           "aside (%s)",
                                           path.c_str(), std::strerror(errno)));
        return false;
    }
    VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' failed its checks; kept as '%s'", path.c_str(),
                                       bad.c_str()));
    mRejected.erase(fileName);
    return true;
}

bool GameProperties::load(uint64_t id)
{
    // A save still on its way would be read as it was before it.
    flushSaves();
    newProfile();
    const std::string fileName = profileFileName(id);
    mRejected.erase(fileName);
    struct stat info;
    if (::lstat(SaveFile::path(fileName).c_str(), &info) != 0)
        return false;
    // Whatever fails from here is kept aside before the first save over it;
    // the reader logs the reason.
    const auto rejected = [&] {
        mRejected.insert(fileName);
        return false;
    };
    std::vector<uint8_t> payload(SaveFile::MAX_PAYLOAD_BYTES);
    const int read = SaveFile::read(fileName, payload.data(), payload.size());
    if (read == -1)
        return rejected();
    payload.resize(static_cast<size_t>(read));

    std::optional<NamedBlobs> table;
    {
        AE::VectorStream stream(payload);
        table = readSections(stream, fileName);
    }
    // A checksum is blind to bytes swapped, so a damaged file may still
    // pass it: a section that does not read whole is damage as well. Each
    // is checked before anything of the file is taken.
    if (!table)
        return rejected();
    NamedBlobs& sections = *table;
    {
        AE::VectorStream stream(sections[PROFILE_SECTION]);
        if (!PlayerProfile::readsWhole(stream))
            return rejected();
    }
    if (auto found = sections.find(TUTORIAL_SECTION); found != sections.end()) {
        AE::VectorStream stream(found->second);
        if (!TutorialRegistry::instance()->load(stream))
            return rejected();
    }
    {
        // A file without the section reads it as empty: the profile keeps
        // its reset values.
        AE::VectorStream stream(sections[PROFILE_SECTION]);
        mProfile->load(stream);
    }
    for (const auto& [name, mode] : modes) {
        if (auto found = sections.find(name); found != sections.end()) {
            AE::VectorStream stream(found->second);
            mode->load(stream);
        }
    }
    return true;
}

void GameProperties::resetProgress()
{
    mProfile->resetProgress();
    for (const auto& [name, mode] : modes)
        mode->resetProgress(true);
}

void GameProperties::newProfile()
{
    mProfile->reset();
    for (const auto& [name, mode] : modes)
        mode->resetProgress(false);
}

void GameProperties::startModes()
{
    for (const auto& [name, mode] : modes)
        mode->start();
}

void GameProperties::registerMainModeSocialListener()
{
    auto found = modes.find(MAIN_MODE);
    if (found == modes.end())
        return;
    if (auto* listener = dynamic_cast<FacebookMessageListener*>(found->second.get())) {
        // The campaign may be the first to listen; the application ends the
        // dispatcher with the rest of the social layer.
        if (!FacebookMessageDispatcher::exists())
            new FacebookMessageDispatcher();
        FacebookMessageDispatcher::instance()->addListener(listener);
    }
}
