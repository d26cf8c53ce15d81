/*
 * Keeps every texture in a map of package to name to owned texture, guarded by the recursive map
 * mutex, and leaves device work to the main thread through two queues. Registered textures wait in
 * the creation queue until processQueues makes their device textures, and removed ones wait in the
 * release queue until processReleaseQueue destroys them. Where these locks nest, the map comes
 * first, then the creation queue, then the release queue. An unreferenced file texture may instead
 * join the kept list, oldest first, bounded by the keep budget and emptied when the content
 * generation changes. Inside a DecodeBatch, startDecode registers a sized texture without pixels
 * and hands its PNG to at most three workers; finishBatch waits, installs the pixels and only then
 * queues the texture.
 */
#include "texture_manager.h"

#include <algorithm>
#include <thread>

#include "file_system.h"
#include "log_system.h"
#include "platform/console_output.h"
#include "platform/thread_posix.h"
#include "png_image.h"

namespace VQ {

namespace {

// Reserved up front for both queues, so that pushes made under their locks seldom reallocate.
constexpr size_t QUEUE_CAPACITY = 256;
constexpr const char* GENERATED_PACKAGE = "default";
// Enough for the map's and a level's own images together, so that going
// between them decodes nothing, and small against the memory of a level.
constexpr uint64_t DEFAULT_KEEP_BUDGET = 48ull << 20;

// Numbered from 0 for the whole process, never reset: a render texture made
// by a later reset gets a new name.
int gRenderTextureCounter = 0;
// Like the render counter, it only grows, so every empty texture gets a name no other texture has.
int gEmptyTextureCounter = 0;

// Enough to keep a load's decoding beside its other work without taking the
// whole machine from the main thread and the rasteriser.
constexpr unsigned MAX_DECODE_WORKERS = 3;

// The innermost batch open on this thread; each DecodeBatch links to the one it hides, so batches
// nest and unwind in stack order.
thread_local TextureManager::DecodeBatch* tCurrentBatch = nullptr;

}  // namespace

// Shared by the batch, pendingDecodes and, while queued, decodeQueue, so whichever lets go last
// frees it. The image exists from the start so that a worker or the batch's own thread can decode
// into it.
struct TextureManager::PendingDecode {
    enum class Stage { Waiting, Decoding, Done };

    std::string name;
    std::string package;
    std::vector<char> file;
    std::unique_ptr<PngImage> image = std::make_unique<PngImage>();
    DecodeStatus status;
    // Under the decode mutex.
    Stage stage = Stage::Waiting;
    std::condition_variable done;
    // Under the map mutex: the texture waiting for the pixels, null once it
    // has them or has left the map.
    Texture* texture = nullptr;
};

// Pushes itself as the thread's current batch; getTexture on this thread sends new PNG files here
// until the batch ends.
TextureManager::DecodeBatch::DecodeBatch() : mOuter(tCurrentBatch)
{
    tCurrentBatch = this;
}

TextureManager::DecodeBatch::~DecodeBatch()
{
    // The outer batch is restored before waiting, so nothing started during the wait can land in a
    // batch that is going away. Without finish, the decodes are still waited for and given to
    // their textures, but nothing is reported; this is skipped when no manager instance exists.
    tCurrentBatch = mOuter;
    if (!mDecodes.empty())
        if (TextureManager* manager = TextureManager::instancePtr())
            manager->finishBatch(*this, false);
}

void TextureManager::DecodeBatch::finish()
{
    // finishBatch empties mDecodes, so the destructor that follows finds nothing left to do.
    if (!mDecodes.empty())
        TextureManager::instance()->finishBatch(*this, true);
}

TextureManager::TextureManager() : keepBudget(DEFAULT_KEEP_BUDGET)
{
    creationQueue.reserve(QUEUE_CAPACITY);
    releaseQueue.reserve(QUEUE_CAPACITY);
}

TextureManager::~TextureManager()
{
    {
        std::lock_guard<std::mutex> decodeLock(decodeMutex);
        // Set under the decode mutex, so a worker waiting on decodeWake cannot miss it between its
        // check and its sleep.
        decodeStopping = true;
    }
    decodeWake.notify_all();
    // Workers leave only once the queue is empty, so every queued decode finishes before the map
    // is torn down.
    for (auto& worker : decodeWorkers)
        worker->join();
    // The map before the creation queue (and the release queue last), the
    // one order every method takes them in.
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    std::lock_guard<std::recursive_mutex> creationLock(creationQueueMutex);
    for (auto& [package, named] : textures) {
        consoleOutput().write(formatString("total textures %li \n", long(named.size())));
        for (auto& [name, texture] : named)
            Texture::destroy(texture.get());
    }
    textures.clear();
    creationQueue.clear();
    // Textures removed earlier, not yet destroyed at a frame end, are destroyed here too.
    processReleaseQueue();
}

Texture* TextureManager::findLocked(const std::string& package, const std::string& name)
{
    const auto packageIt = textures.find(package);
    if (packageIt == textures.end())
        return nullptr;
    const auto it = packageIt->second.find(name);
    return it == packageIt->second.end() ? nullptr : it->second.get();
}

void TextureManager::addBytesLocked(uint32_t bytes)
{
    totalBytes += bytes;
    peakBytes = std::max(peakBytes, totalBytes);
}

Texture* TextureManager::registerTexture(const std::string& package, const std::string& name,
                                         std::unique_ptr<Texture> texture, bool queue)
{
    // The byte count and the creation queue change under the same lock as the map, so another
    // thread never sees a texture counted but not registered.
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    // Another thread may have decoded the same file meanwhile: its texture
    // is the one callers already hold, so it stays and this copy goes.
    if (Texture* registered = findLocked(package, name))
        return registered;
    Texture* result = texture.get();
    result->mName = name;
    addBytesLocked(result->mSize);
    // When an existing registration is returned above, the unique_ptr argument still owns the new
    // copy and frees it on return.
    textures[package][name] = std::move(texture);
    if (!queue)
        return result;
    std::lock_guard<std::recursive_mutex> queueLock(creationQueueMutex);
    creationQueue.push_back(result);
    return result;
}

Texture* TextureManager::takeRegisteredLocked(const std::string& package, const std::string& name)
{
    // Stale kept textures are dropped first, so a name whose content changed is loaded again
    // rather than taken from the kept list.
    dropKeptOfOtherContentLocked();
    Texture* registered = findLocked(package, name);
    if (registered && registered->mKept)
        unkeepLocked(registered);
    return registered;
}

Texture* TextureManager::getTexture(const std::string& name, const std::string& package)
{
    {
        std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
        if (Texture* registered = takeRegisteredLocked(package, name))
            return registered;
    }
    // Only when a batch is open on this thread; a null from startDecode falls through to a decode
    // on this thread.
    if (tCurrentBatch)
        if (Texture* started = startDecode(*tCurrentBatch, name, package))
            return started;
    auto texture = std::make_unique<Texture>();
    // Decoded without the map lock, so other threads are not held up; two threads may load the
    // same name, and registerTexture keeps the first.
    Texture::loadImage(texture.get(), name, package);
    texture->mFromFile = true;
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    Texture* result = registerTexture(package, name, std::move(texture));
    // The texture that won the race may have lost its last reference and been kept in the
    // meantime.
    if (result->mKept)
        unkeepLocked(result);
    return result;
}

Texture* TextureManager::startDecode(DecodeBatch& batch, const std::string& name, const std::string& package)
{
    // The same checks, in the same order, as a decode on this thread: a
    // missing file is reported here and now.
    if (!PngImage::check(name, package))
        return nullptr;
    auto decode = std::make_shared<PendingDecode>();
    uint32_t width = 0;
    uint32_t height = 0;
    if (!readImageFile(name, package, "png_image", 48, decode->file) ||
        !PngImage::readSize(asBytes(decode->file), decode->file.size(), width, height))
        return nullptr;
    auto texture = std::make_unique<Texture>();
    texture->mWidth = width;
    texture->mHeight = height;
    // Four bytes a pixel: for example 512 x 256 gives 524288. registerTexture counts this before a
    // single pixel exists.
    texture->mSize = width * height * 4;
    texture->mFromFile = true;
    texture->mDecodePending = true;
    Texture* own = texture.get();

    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    // Not queued for its device texture: that waits for finishBatch, once the pixels are in.
    Texture* result = registerTexture(package, name, std::move(texture), false);
    if (result != own) {
        // Another thread registered it meanwhile.
        if (result->mKept)
            unkeepLocked(result);
        return result;
    }
    decode->name = name;
    decode->package = package;
    decode->texture = result;
    pendingDecodes.push_back(decode);
    batch.mDecodes.push_back(decode);
    {
        std::lock_guard<std::mutex> decodeLock(decodeMutex);
        // Workers start at the first decode and never again; the flag is read under the decode
        // mutex, so two threads cannot both start them.
        if (!decodeWorkersStarted) {
            decodeWorkersStarted = true;
            const unsigned cores = std::thread::hardware_concurrency();
            // One fewer than the reported cores, kept between 1 and 3: 8 cores give 3, 2 give 1,
            // and 0 (count unknown) gives 1.
            const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, MAX_DECODE_WORKERS);
            // A worker the system refuses leaves its share to the batches
            // themselves (waitForDecode).
            for (unsigned i = 0; i < count; ++i) {
                auto worker = std::make_unique<Thread>();
                if (worker->start("tex-decode-" + std::to_string(i + 1), [this] { runDecodes(); }))
                    decodeWorkers.push_back(std::move(worker));
            }
        }
        decodeQueue.push_back(decode);
    }
    decodeWake.notify_one();
    return result;
}

void TextureManager::runDecodes()
{
    for (;;) {
        std::shared_ptr<PendingDecode> decode;
        {
            std::unique_lock<std::mutex> decodeLock(decodeMutex);
            // With stop set, the queue is still drained before the return below.
            decodeWake.wait(decodeLock, [this] { return decodeStopping || !decodeQueue.empty(); });
            if (decodeQueue.empty())
                return;
            decode = std::move(decodeQueue.front());
            decodeQueue.pop_front();
            // Marked under the lock, so waitForDecode sees a worker owns it and waits instead of
            // decoding it again.
            decode->stage = PendingDecode::Stage::Decoding;
        }
        // Decoded outside the lock, so other workers and batches can take and queue decodes
        // meanwhile.
        decode->status = decode->image->decode(asBytes(decode->file), decode->file.size());
        std::lock_guard<std::mutex> decodeLock(decodeMutex);
        decode->stage = PendingDecode::Stage::Done;
        decode->done.notify_all();
    }
}

void TextureManager::waitForDecode(PendingDecode& decode)
{
    std::unique_lock<std::mutex> decodeLock(decodeMutex);
    // Still Waiting means it is still in decodeQueue, so the batch's thread takes it out and
    // decodes it itself; this also covers workers that never started.
    if (decode.stage == PendingDecode::Stage::Waiting) {
        decodeQueue.erase(std::find_if(decodeQueue.begin(), decodeQueue.end(),
                                       [&](const auto& queued) { return queued.get() == &decode; }));
        decode.stage = PendingDecode::Stage::Decoding;
        decodeLock.unlock();
        decode.status = decode.image->decode(asBytes(decode.file), decode.file.size());
        decodeLock.lock();
        decode.stage = PendingDecode::Stage::Done;
        return;
    }
    decode.done.wait(decodeLock, [&] { return decode.stage == PendingDecode::Stage::Done; });
}

void TextureManager::finishBatch(DecodeBatch& batch, bool report)
{
    std::vector<std::shared_ptr<PendingDecode>> decodes;
    // Swapped out first, so the batch is empty on return and its destructor does no second pass.
    decodes.swap(batch.mDecodes);
    // Every decode is waited for before the map lock is taken, so a long decode never blocks other
    // threads' lookups.
    for (auto& decode : decodes)
        waitForDecode(*decode);
    {
        std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
        for (auto& decode : decodes) {
            pendingDecodes.erase(std::remove(pendingDecodes.begin(), pendingDecodes.end(), decode),
                                 pendingDecodes.end());
            Texture* texture = decode->texture;
            decode->texture = nullptr;
            // The file's bytes are freed now that they are decoded.
            decode->file = {};
            // Null when the texture left the map during the decode (removeLocked cleared it); then
            // the image goes with the decode.
            if (!texture)
                continue;
            Image& image = *decode->image;
            // A decode that matches the header's size keeps the size fields other threads may
            // already be reading.
            if (image.getWidth() == texture->mWidth && image.getHeight() == texture->mHeight &&
                image.getDataSize() == texture->mSize) {
                // Only the pixels are new: other threads may be reading the size.
                texture->mPixels = image.getData();
                texture->mImage = std::move(decode->image);
            } else {
                // A failed decode leaves the texture as a failed load on this
                // thread would: registered, without pixels.
                totalBytes -= std::min(texture->mSize, totalBytes);
                Texture::takeImage(texture, std::move(decode->image));
                addBytesLocked(texture->mSize);
            }
            texture->mDecodePending = false;
            std::lock_guard<std::recursive_mutex> queueLock(creationQueueMutex);
            creationQueue.push_back(texture);
        }
    }
    if (report)
        for (auto& decode : decodes)
            reportDecodeStatus(decode->status, "PNG", decode->name, "png_image");
}

Texture* TextureManager::createTextureFromImage(const std::string& package, Image* image, const std::string& name)
{
    // Owned at once, so the image is freed on the early return as well.
    std::unique_ptr<Image> owned(image);
    {
        std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
        if (Texture* registered = takeRegisteredLocked(package, name))
            return registered;
    }
    auto texture = std::make_unique<Texture>();
    Texture::takeImage(texture.get(), std::move(owned));
    return registerTexture(package, name, std::move(texture));
}

// Kept textures read from other content would show what is no longer there,
// and none of them is asked for again.
void TextureManager::dropKeptOfOtherContentLocked()
{
    // The generation recorded when a texture was last kept; any other value means the kept
    // textures came from different content.
    if (!kept.empty() && keptGeneration != FileSystem::contentGeneration())
        trimKeptLocked(0);
}

void TextureManager::unkeepLocked(Texture* texture)
{
    kept.erase(std::remove(kept.begin(), kept.end(), texture), kept.end());
    // Clamped so that keptBytes never wraps below zero.
    keptBytes -= std::min<uint64_t>(texture->mSize, keptBytes);
    texture->mKept = false;
}

void TextureManager::trimKeptLocked(uint64_t budget)
{
    size_t dropped = 0;
    // Drops from the front, the oldest, until the bytes fit; the dropped prefix is erased in one
    // step afterwards.
    while (dropped < kept.size() && keptBytes > budget) {
        Texture* oldest = kept[dropped++];
        keptBytes -= std::min<uint64_t>(oldest->mSize, keptBytes);
        // Cleared before removeLocked, so it does not look for this texture in the kept list being
        // walked.
        oldest->mKept = false;
        removeLocked(oldest);
    }
    kept.erase(kept.begin(), kept.begin() + long(dropped));
}

void TextureManager::removeLocked(Texture* texture)
{
    if (texture->mKept)
        unkeepLocked(texture);
    // The decode still pending for this texture is told it has gone, so finishBatch does not hand
    // pixels to a texture in the release queue.
    if (texture->mDecodePending)
        for (auto& decode : pendingDecodes)
            if (decode->texture == texture)
                decode->texture = nullptr;
    for (auto& [package, named] : textures)
        for (auto it = named.begin(); it != named.end(); ++it) {
            if (it->second.get() != texture)
                continue;
            {
                // Held while the texture leaves the queue and loses its
                // image, so that a frame end creating it cannot overlap.
                std::lock_guard<std::recursive_mutex> queueLock(creationQueueMutex);
                creationQueue.erase(std::remove(creationQueue.begin(), creationQueue.end(), texture),
                                    creationQueue.end());
                totalBytes -= std::min(texture->mSize, totalBytes);
                std::lock_guard<std::recursive_mutex> releaseLock(releaseQueueMutex);
                texture->mImage.reset();
                texture->mPixels = nullptr;
                // The texture is freed at the next frame end on the main thread, where its device
                // texture can be released.
                releaseQueue.push_back(std::move(it->second));
            }
            named.erase(it);
            return;
        }
}

void TextureManager::releaseTexture(Texture* texture)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    bool registered = false;
    for (auto& [package, named] : textures)
        for (auto& [name, entry] : named)
            registered = registered || entry.get() == texture;
    if (!registered)
        return;
    // A kept texture holds no reference, so a further release does nothing; otherwise, for
    // example, a count of 2 drops to 1 and the texture stays.
    if (texture->mKept || --texture->mRefCount >= 1)
        return;
    // A texture larger than the whole budget would only push out every other kept texture, so it
    // goes at once.
    if (!texture->mFromFile || texture->mSize > keepBudget) {
        removeLocked(texture);
        return;
    }
    dropKeptOfOtherContentLocked();
    // After any stale ones are dropped, the generation of this texture's content is recorded for
    // the whole kept list.
    keptGeneration = FileSystem::contentGeneration();
    texture->mRefCount = 0;
    texture->mKept = true;
    kept.push_back(texture);
    keptBytes += texture->mSize;
    // The new texture is last in the list and no larger than the budget, so older ones go first:
    // 48 MiB kept plus 16 MiB new drops the oldest 16 MiB.
    trimKeptLocked(keepBudget);
}

void TextureManager::keepNot(Texture* texture)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    // Once mFromFile is false, releaseTexture removes the texture at its last reference instead of
    // keeping it.
    texture->mFromFile = false;
    if (texture->mKept)
        removeLocked(texture);
}

void TextureManager::setKeepBudget(uint64_t bytes)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    keepBudget = bytes;
    trimKeptLocked(keepBudget);
}

uint64_t TextureManager::getKeptBytes()
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    return keptBytes;
}

void TextureManager::destroyTexture(Texture* texture)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    removeLocked(texture);
}

Texture* TextureManager::createRenderTexture(uint32_t width, uint32_t height)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    // The counter is read and advanced under the map lock, so two threads never get the same name.
    const std::string name = formatString("rendertexture%i", gRenderTextureCounter++);
    log(formatString("Creating render texture... (%s)", name.c_str()));
    auto texture = std::make_unique<Texture>();
    texture->mTextureUsage = TU_RENDER_TEXTURE;
    texture->mTextureFormat = TF_BACKBUFFER;
    // With either size 0 the fields stay 0 and Texture::reset chooses the size.
    if (width != 0 && height != 0) {
        texture->mWidth = width;
        texture->mHeight = height;
        texture->mSize = width * height * 4;
    }
    Texture::reset(texture.get());
    return registerTexture(GENERATED_PACKAGE, name, std::move(texture));
}

Texture* TextureManager::createEmptyTexture(uint32_t width, uint32_t height, int32_t format)
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    const std::string name = formatString("emptytexture%i", gEmptyTextureCounter++);
    auto texture = std::make_unique<Texture>();
    texture->mWidth = width;
    texture->mHeight = height;
    texture->mTextureFormat = format;
    // Counted at four bytes a pixel whatever the format.
    texture->mSize = width * height * 4;
    Texture* result = registerTexture(GENERATED_PACKAGE, name, std::move(texture));
    log(formatString("Creating empty texture... (%s)", name.c_str()));
    return result;
}

void TextureManager::processReleaseQueue()
{
    std::lock_guard<std::recursive_mutex> releaseLock(releaseQueueMutex);
    // Main thread only, as destroy releases device textures.
    for (auto& texture : releaseQueue)
        Texture::destroy(texture.get());
    releaseQueue.clear();
}

void TextureManager::processQueues()
{
    processReleaseQueue();
    // One pass over the queue: each texture is created, or, when the device
    // refuses it, left for the next frame end, so that a texture that
    // cannot be made neither stops the others nor keeps this loop going.
    for (size_t index = 0;;) {
        // The lock is taken for each step, so other threads can push between creations; a removed
        // entry is not passed, as the next one moves into its index.
        std::lock_guard<std::recursive_mutex> queueLock(creationQueueMutex);
        if (index >= creationQueue.size())
            break;
        Texture* texture = creationQueue[index];
        // Example: for the queue A, B, C where the device refuses B, A is made and erased, B stays
        // at index 0, C is made, and B alone is left for the next frame end.
        if (texture->mReady || Texture::create(texture)) {
            creationQueue.erase(creationQueue.begin() + long(index));
            continue;
        }
        if (!texture->mCreationFailureLogged) {
            texture->mCreationFailureLogged = true;
            log(formatString("ERROR: Failed to create texture '%s' of %u x %u; it is tried again each frame",
                             texture->mName.c_str(), texture->mWidth, texture->mHeight));
        }
        ++index;
    }
}

void TextureManager::releaseDeviceTextures()
{
    for (auto& [package, named] : textures)
        for (auto& [name, texture] : named)
            if (texture->mTextureUsage != TU_STATIC)
                Texture::destroy(texture.get());
}

void TextureManager::restoreDeviceTextures()
{
    for (auto& [package, named] : textures)
        for (auto& [name, texture] : named)
            if (texture->mTextureUsage != TU_STATIC)
                Texture::reset(texture.get());
}

uint32_t TextureManager::getTotalBytes()
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    // Counted at registration from mSize and taken off in removeLocked.
    return totalBytes;
}

uint32_t TextureManager::getPeakBytes()
{
    std::lock_guard<std::recursive_mutex> mapLock(mapMutex);
    return peakBytes;
}

size_t TextureManager::creationQueueSize()
{
    std::lock_guard<std::recursive_mutex> queueLock(creationQueueMutex);
    return creationQueue.size();
}

}  // namespace VQ
