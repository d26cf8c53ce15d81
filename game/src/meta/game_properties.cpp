#include "meta/game_properties.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <tuple>
#include <utility>

#include "animationeditor/vector_stream.h"
#include "flow/mode_factory.h"
#include "log_system.h"
#include "meta/facebook_message_dispatcher.h"
#include "meta/platform_config.h"
#include "meta/save_file.h"
#include "meta/save_section.h"
#include "platform/crash_safe_file.h"
#include "platform/regular_file.h"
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
    const uint64_t id = readLastProfileId(payload);
    const std::string named = SaveFile::path(profileFileName(id));
    struct stat info;
    if (::lstat(named.c_str(), &info) == 0) {
        // The player's own file, kept aside when not read: the new profile
        // takes its place, and no other profile file is written over.
        if (!load(id))
            mProfile->profileId = id;
        return;
    }
    // A file lost, or a folder put together from two machines: the profile
    // saved last of those there is the player's likeliest. One that does
    // not read is kept aside, and the next is tried.
    std::optional<ReadProblem> firstRefused;
    for (const uint64_t there : profileFilesThere()) {
        mReadProblem.reset();
        if (load(there)) {
            VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' that '%s' names is missing; '%s', the "
                                               "profile there saved last, is loaded",
                                               named.c_str(), LAST_PROFILE_FILE,
                                               SaveFile::path(profileFileName(there)).c_str()));
            return;
        }
        if (!firstRefused)
            firstRefused = mReadProblem;
    }
    mReadProblem = firstRefused;
    newProfile();
    mProfile->profileId = id;
    // Its file was not there a moment ago: the first save need not look
    // again, which it would do on the main thread, and a save folder that
    // stopped answering since (a network folder whose server went away)
    // would hold the game there, its end included.
    mHeld.insert(profileFileName(id));
    if (read >= 0)
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' that '%s' names is missing, and no other "
                                           "profile there reads; a new profile starts",
                                           named.c_str(), LAST_PROFILE_FILE));
}

std::vector<uint64_t> GameProperties::profileFilesThere()
{
    struct Found {
        int64_t seconds;
        int64_t nanoseconds;
        uint64_t id;
    };
    std::vector<Found> found;
    const std::string folder = SaveFile::path("");
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return {};
    constexpr std::string_view PREFIX = "profile_";
    constexpr std::string_view SUFFIX = ".dat";
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() <= PREFIX.size() + SUFFIX.size() || name.substr(0, PREFIX.size()) != PREFIX ||
            name.substr(name.size() - SUFFIX.size()) != SUFFIX)
            continue;
        const std::string_view digits = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
        // Only the names the game writes: digits without a leading 0, in
        // range (another spelling of an id is another file).
        uint64_t id = 0;
        bool inRange = digits.size() <= 20;
        for (const char c : digits) {
            if (c < '0' || c > '9' || id > (UINT64_MAX - uint64_t(c - '0')) / 10) {
                inRange = false;
                break;
            }
            id = id * 10 + uint64_t(c - '0');
        }
        if (!inRange || profileFileName(id) != name)
            continue;
        struct stat info;
        if (::lstat((folder + std::string(name)).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
            continue;
        found.push_back({static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec), id});
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return std::tie(b.seconds, b.nanoseconds, a.id) < std::tie(a.seconds, a.nanoseconds, b.id);
    });
    std::vector<uint64_t> ids;
    for (const Found& file : found)
        ids.push_back(file.id);
    return ids;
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
    // A count lower than the sections there (a byte of it changed) would
    // leave the rest unread and the file taken as whole.
    if (in.bytesLeft() > 0) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' holds %zu bytes after the last section it "
                                           "counts; it is not read",
                                           fileName.c_str(), in.bytesLeft()));
        return std::nullopt;
    }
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
    if (!keepBeforeSave(fileName)) {
        mOutcomes.push_back({false, path, {"the file it replaces could not be kept aside", 0}});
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

std::optional<GameProperties::ReadProblem> GameProperties::takeReadProblem()
{
    return std::exchange(mReadProblem, std::nullopt);
}

bool GameProperties::keepAside(const std::string& fileName, const std::string& why, std::string& kept)
{
    kept.clear();
    const std::string path = mFolder + fileName;
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0)
        return true;  // gone already: nothing is lost by writing
    // An older copy, a regular file this game made, gives way to the newer
    // one; anything else of that name is not ours to remove, so the file
    // takes the first free name after it.
    std::string aside = path + ".bad";
    for (int attempt = 1; ::lstat(aside.c_str(), &info) == 0 && !S_ISREG(info.st_mode); ++attempt) {
        if (attempt > MAX_ASIDE_NAMES) {
            VQ::logIfPossible(VQ::formatString("ERROR: Save file '%s' %s, and there is no free name to keep it "
                                               "aside",
                                               path.c_str(), why.c_str()));
            return false;
        }
        aside = path + ".bad" + std::to_string(attempt);
    }
    // A copy leaves the file where it is until a save replaces it whole, so
    // a crash before that loses nothing either.
    std::string error;
    VQ::RegularFile file = VQ::openRegularFile(path);
    if (file.fd >= 0) {
        const std::string bytes = file.readAll();
        if (bytes.size() == static_cast<size_t>(file.size) &&
            VQ::writeFileCrashSafe(
                aside, [&](VQ::CrashSafeSink& sink) { return sink.write(bytes.data(), bytes.size()); }, error)) {
            VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' %s; kept as '%s' (a copy)", path.c_str(),
                                               why.c_str(), aside.c_str()));
            kept = aside;
            return true;
        }
    }
    // A folder or a pipe cannot be renamed over a file.
    if (::lstat(aside.c_str(), &info) == 0)
        ::unlink(aside.c_str());
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        VQ::logIfPossible(VQ::formatString("ERROR: Save file '%s' %s, and it could not be kept aside (%s%s%s)",
                                           path.c_str(), why.c_str(), error.empty() ? "" : error.c_str(),
                                           error.empty() ? "" : "; ", std::strerror(errno)));
        return false;
    }
    VQ::logIfPossible(VQ::formatString("WARNING: Save file '%s' %s; kept as '%s' (moved there)", path.c_str(),
                                       why.c_str(), aside.c_str()));
    kept = aside;
    return true;
}

bool GameProperties::keepBeforeSave(const std::string& fileName)
{
    if (mHeld.count(fileName))
        return true;
    if (const auto rejected = mRejected.find(fileName); rejected != mRejected.end()) {
        keepUnread(fileName, rejected->second);
        return mHeld.count(fileName) > 0;
    }
    // A file this copy never read (the profile's id changed, or the file
    // appeared since) keeps its bytes beside it as well.
    struct stat info;
    if (::lstat((mFolder + fileName).c_str(), &info) != 0) {
        mHeld.insert(fileName);
        return true;
    }
    // Anything else that appeared since holds no progress: the write says
    // what fails.
    if (!S_ISREG(info.st_mode))
        return true;
    std::string kept;
    if (!keepAside(fileName, "was not read by this game", kept))
        return false;
    mHeld.insert(fileName);
    return true;
}

void GameProperties::keepUnread(const std::string& fileName, bool partly)
{
    struct stat info;
    const bool regular = ::lstat((mFolder + fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
    std::string kept;
    if (!keepAside(fileName, partly ? "was read in part" : "failed its checks", kept)) {
        mRejected[fileName] = partly;
        return;
    }
    mRejected.erase(fileName);
    mHeld.insert(fileName);
    // A folder or a pipe in a profile's place held no progress to tell of.
    if (regular && !kept.empty())
        mReadProblem = ReadProblem{kept, partly};
}

bool GameProperties::load(uint64_t id)
{
    // A save still on its way would be read as it was before it.
    flushSaves();
    newProfile();
    const std::string fileName = profileFileName(id);
    mHeld.erase(fileName);
    mRejected.erase(fileName);
    struct stat info;
    if (::lstat(SaveFile::path(fileName).c_str(), &info) != 0)
        return false;
    const Taken taken = readProfile(fileName);
    if (taken == Taken::WHOLE) {
        mHeld.insert(fileName);
        return true;
    }
    // Kept now, while nothing of this run has been saved over it; the
    // readers logged the reason.
    keepUnread(fileName, taken == Taken::PART);
    return taken == Taken::PART;
}

GameProperties::Taken GameProperties::readProfile(const std::string& fileName)
{
    std::vector<uint8_t> payload(SaveFile::MAX_PAYLOAD_BYTES);
    const int read = SaveFile::read(fileName, payload.data(), payload.size());
    if (read == -1)
        return Taken::NOTHING;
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
        return Taken::NOTHING;
    NamedBlobs& sections = *table;
    {
        AE::VectorStream stream(sections[PROFILE_SECTION]);
        if (!PlayerProfile::readsWhole(stream))
            return Taken::NOTHING;
    }
    if (auto found = sections.find(TUTORIAL_SECTION); found != sections.end()) {
        AE::VectorStream stream(found->second);
        if (!TutorialRegistry::instance()->load(stream))
            return Taken::NOTHING;
    }
    {
        // A file without the section reads it as empty: the profile keeps
        // its reset values.
        AE::VectorStream stream(sections[PROFILE_SECTION]);
        mProfile->load(stream);
    }
    Taken taken = Taken::WHOLE;
    for (const auto& [name, mode] : modes) {
        if (auto found = sections.find(name); found != sections.end()) {
            AE::VectorStream stream(found->second);
            mode->load(stream);
            if (mode->sectionUnread())
                taken = Taken::PART;
        }
    }
    return taken;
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
