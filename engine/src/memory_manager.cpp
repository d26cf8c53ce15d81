/*
 * Keeps a mutex-guarded map from each tracked address to its size and source location, and turns
 * what remains into a leak report that can be appended to a file.
 */
#include "memory_manager.h"

#include <cstdio>

#include "log_system.h"

namespace VQ {

void MemoryManager::addAllocation(const void* address, size_t size, int line, const char* file)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Adding an address again replaces its record; a null file is stored as an empty string.
    mAllocations[address] = Allocation{size, line, file ? file : ""};
}

void MemoryManager::removeAllocation(const void* address)
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    // Erasing an untracked address does nothing.
    mAllocations.erase(address);
}

size_t MemoryManager::allocationCount() const
{
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    return mAllocations.size();
}

std::string MemoryManager::leakReport() const
{
    // The recursive mutex lets dumpLeaks call this while other threads are kept out of the map.
    std::lock_guard<std::recursive_mutex> lock(mMutex);
    std::string report = "*******************************\n***** MEMORY MANAGED DUMP *****\n";
    for (const auto& [address, allocation] : mAllocations)
        report += formatString("WARNING: Possible memory leak at %s:%i, size %zu bytes, ptr %p \n",
                               allocation.file.c_str(), allocation.line, allocation.size, address);
    if (mAllocations.empty())
        report += "MemoryManager: Memory Leaks not found\n";
    else
        report += formatString("WARNING: Found %i possible memory leaks\n", static_cast<int>(mAllocations.size()));
    return report + "************* END *************\n*******************************\n";
}

void MemoryManager::dumpLeaks(const std::string& path) const
{
    // Mode "a" appends, so repeated dumps accumulate in the same file.
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file)
        return;
    std::fputs(leakReport().c_str(), file);
    std::fclose(file);
}

}  // namespace VQ
