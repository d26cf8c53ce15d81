/*
 * Maps a package and a name to a content path and opens that path through an ordered list of
 * readers. The constructor seeds the default package with the configuration and file-list entries.
 * loadFilesLocationInfo then rebuilds the map from each directory of the current platform: that
 * directory's entries in filelist.lua name package lists, and each list adds name-to-path pairs.
 * The methods that read or change the map lock a recursive mutex, so the nested list loads re-lock
 * on the same thread. A process-wide generation counter rises on each construction and each
 * reload, so holders of looked-up results can tell the map was rebuilt.
 */
#include "file_system.h"

#include <atomic>

#include "config_manager.h"
#include "fatal_error.h"
#include "local_reader.h"
#include "log_system.h"
#include "lua_script_2.h"
#include "vqp_reader.h"
#include "wtimer.h"
#include "zip_reader.h"
#include "script_report.h"

namespace VQ {

namespace {

const char* const FILE_TAG = "file_system";
const char* const LOCALIZATION_PACKAGE = "localization";
const char* const DEFAULT_PACKAGE = "default";

// Each malformed file list is fatal; `line` is the tag the report shows, not the caller's
// position.
[[noreturn]] void fileListFailed(int line, const std::string& description = std::string())
{
    assertFailed("VQ", description, FILE_TAG, line);
}

}  // namespace

std::string& contentRoot()
{
    // Returned by reference, so callers may change it; here it only appears in the missing-file
    // warning.
    static std::string root = "./media/";
    return root;
}

namespace {

// Read without the mutex, hence atomic.
std::atomic<uint64_t> generation{0};

}  // namespace

uint64_t FileSystem::contentGeneration()
{
    return generation.load();
}

FileSystem::FileSystem(Readers readers)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++generation;
    mInitialised = true;
    // Archives are asked before loose files, so a loose file only answers
    // for paths no archive holds.
    if (readers == Readers::ArchivesAndLooseFiles) {
        mReaders.push_back(std::make_unique<VQPReader>());
        mReaders.push_back(std::make_unique<ZipReader>());
    }
    // The loose-file reader is added in both modes, so a FileSystem always has at least one
    // reader.
    mReaders.push_back(std::make_unique<LocalReader>());
    addDefaultEntries();
}

FileSystem::~FileSystem()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    mReaders.clear();
    mPackages.clear();
    mInitialised = false;
}

void FileSystem::addDefaultEntries()
{
    // The configuration and the file list must open before any list is read.
    PackageFiles& files = filesOfPackage(DEFAULT_PACKAGE);
    files["config"] = "/config.lua";
    files["filelist.lua"] = "/filelist.lua";
}

void FileSystem::addReader(FileReader* reader)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Takes ownership; the reader goes after the loose-file reader, so it is asked last.
    mReaders.emplace_back(reader);
}

File* FileSystem::openFile(const std::string& package, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);

    // The localization package is looked up under the current language's name, e.g. "localization"
    // with language "en" becomes package "en".
    std::string usedPackage =
        package == LOCALIZATION_PACKAGE ? ConfigManager::instance()->currentLanguage() : package;

    auto findPath = [this, &name](const std::string& pkg) -> const std::string* {
        auto packageIt = mPackages.find(pkg);
        if (packageIt == mPackages.end())
            return nullptr;
        auto nameIt = packageIt->second.find(name);
        return nameIt == packageIt->second.end() ? nullptr : &nameIt->second;
    };

    const std::string* path = findPath(usedPackage);
    // A name missing from the asked package falls back to the default package, which the warning
    // below then names.
    if (!path) {
        usedPackage = DEFAULT_PACKAGE;
        path = findPath(usedPackage);
        if (!path)
            return nullptr;
    }

    // The first reader that opens the path wins; the caller owns the returned File.
    for (const auto& reader : mReaders) {
        if (File* file = reader->open(*path))
            return file;
    }
    // Reached only for a known path that no reader opens; an unknown name returns null without a
    // warning.
    log(formatString("WARNING: Failed to find '%s' in package '%s'. Content directory: %s", name.c_str(),
                     usedPackage.c_str(), contentRoot().c_str()));
    return nullptr;
}

bool FileSystem::contains(const std::string& package, const std::string& name)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    auto packageIt = mPackages.find(package);
    // Unlike openFile, no language redirect and no fallback to the default package.
    return packageIt != mPackages.end() && packageIt->second.count(name) != 0;
}

FileSystem::PackageFiles& FileSystem::filesOfPackage(const std::string& package)
{
    // operator[] creates an empty package for an unknown name; takes no lock, so callers hold it.
    return mPackages[package];
}

std::vector<std::string> FileSystem::packageNames()
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::vector<std::string> names;
    for (const auto& package : mPackages)
        names.push_back(package.first);
    return names;
}

int FileSystem::readWholeFile(const std::string& name, char*& buffer)
{
    // `buffer` must be null or from new[]; it stays null on failure (returns 1). An empty file
    // also counts as a failure.
    delete[] buffer;
    buffer = nullptr;

    std::unique_ptr<File> file(openFile(DEFAULT_PACKAGE, name));
    if (!file || file->size() <= 0)
        return 1;
    std::vector<char> data;
    if (!readWholeResource(*file, name, data))
        return 1;
    // One extra byte for a terminating zero, so the buffer can be read as text.
    buffer = new char[data.size() + 1];
    std::copy(data.begin(), data.end(), buffer);
    buffer[data.size()] = 0;
    return 0;
}

void FileSystem::loadFilesLocationInfo()
{
    WTimer timer;
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    ++generation;

    // The defaults are put back at once, so config and filelist.lua still open for the reads
    // below.
    mPackages.clear();
    addDefaultEntries();

    const std::vector<std::string>* directories = ConfigManager::instance()->getPlatformDirectories();
    // Without a matching platform the map keeps only the default entries, and nothing is logged.
    if (!directories)
        return;
    for (const std::string& directory : *directories)
        loadDirectoryList(directory);

    log(formatString("Filesystem:: load files location info in %.2f msec", timer.elapsedSeconds() * 1000.0));
}

void FileSystem::loadDirectoryList(const std::string& directory)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    LuaScript2 script;
    if (!loadScriptReported(script, "filelist.lua", DEFAULT_PACKAGE))
        fileListFailed(115, "Failed to load filelist.lua");
    if (!script.openTable("directories"))
        fileListFailed(116);
    if (!script.openTable(directory))
        fileListFailed(117);

    forEachTableEntry(
        script,
        [&] {
            std::string listName;
            if (!script.stringAt(1, listName))
                fileListFailed(123);
            // The list's own name is mapped to itself in the default package, so the load below
            // can open it.
            filesOfPackage(DEFAULT_PACKAGE)[listName] = listName;
            loadPackageFileList(listName);
        },
        [] { fileListFailed(121); });

    script.closeTable();
    script.closeTable();
}

void FileSystem::loadPackageFileList(const std::string& listName)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    LuaScript2 script;
    std::string error;
    // A list that fails to load is skipped, while a loaded list with a missing field is fatal.
    if (!script.load(listName, DEFAULT_PACKAGE, &error)) {
        // A missing list has already been reported by openFile; one that
        // fails to run would otherwise vanish without a trace.
        if (!error.empty())
            log(formatString("WARNING: Package list '%s' failed to run and is skipped: %s", listName.c_str(),
                             error.c_str()));
        return;
    }

    std::string package;
    if (!script.getString("name", package))
        fileListFailed(145);
    if (!script.openTable("filelist"))
        fileListFailed(146);

    // A later entry with the same name replaces the earlier one, also across lists of the same
    // package.
    PackageFiles& files = filesOfPackage(package);
    forEachTableEntry(
        script,
        [&] {
            std::string name;
            std::string path;
            if (!script.getString("name", name))
                fileListFailed(153);
            if (!script.getString("filename", path))
                fileListFailed(154);
            files[name] = path;
        },
        [] { fileListFailed(152); });
    script.closeTable();
}

bool readWholeResource(File& file, const std::string& resourceName, std::vector<char>& out)
{
    out.clear();
    const int32_t size = file.size();
    int32_t received = 0;
    if (size > 0) {
        out.resize(size_t(size));
        // Reads may return fewer bytes than asked: size 100 may arrive as 60 then 40. A read of 0
        // or less stops the loop, and the shortfall fails below.
        while (received < size) {
            const int32_t count = file.read(out.data() + received, size - received);
            if (count <= 0)
                break;
            received += count;
        }
    }
    // A negative size fails; a size of 0 succeeds with an empty vector.
    if (size < 0 || received != size) {
        log(formatString("WARNING: Failed to read '%s': %d of %d bytes arrived", resourceName.c_str(),
                         int(received), int(size)));
        out.clear();
        return false;
    }
    return true;
}

bool loadWholeResource(const std::string& package, const std::string& name, std::vector<char>& out)
{
    out.clear();
    std::unique_ptr<File> file(FileSystem::instance()->openFile(package, name));
    return file && readWholeResource(*file, name, out);
}

}  // namespace VQ
