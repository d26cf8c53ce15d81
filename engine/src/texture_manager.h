#pragma once
// The process-wide cache of textures by package and resource name. Any
// thread may ask for a texture and decodes its image itself; only the main
// thread makes device textures, at the end of each frame, from the queue the
// other threads fill. Textures whose last reference goes are queued and
// destroyed there too, except that a texture loaded from a file outlives
// its last reference for a while: the next state that asks for the name
// takes it as it is, so that no image is decoded twice while the budget of
// unreferenced textures holds it and the content stays the same.
//
// Within a DecodeBatch a thread hands the decoding of its new PNG files to
// the manager's worker threads: the texture has its size at once and its
// pixels by the batch's end, so a load's decoding runs beside its other work.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "singleton.h"
#include "texture.h"

namespace VQ {

class Thread;

class TextureManager : public Singleton<TextureManager> {
public:
    struct PendingDecode;

    // On the thread that makes it, until `finish`: a file texture asked for
    // the first time is decoded on a worker thread (a missing file still
    // fails at the request). `finish` waits for those decodes, gives each
    // texture its pixels and queues it for its device texture; a file that
    // fails to decode is reported there, first asked first, as the request
    // itself would have reported it. Nothing is drawn from the textures
    // before `finish`. A batch left without `finish` (a load that ended in a
    // fatal report) only waits for its decodes.
    class DecodeBatch {
    public:
        DecodeBatch();
        ~DecodeBatch();
        DecodeBatch(const DecodeBatch&) = delete;
        DecodeBatch& operator=(const DecodeBatch&) = delete;
        void finish();

    private:
        friend class TextureManager;
        DecodeBatch* mOuter;
        std::vector<std::shared_ptr<PendingDecode>> mDecodes;
    };

    TextureManager();
    ~TextureManager() override;

    // The registered texture, or a new one loaded from the file. Adds no
    // reference. How a new PNG file is decoded depends on the calling
    // thread: while a DecodeBatch is open on it, anywhere up the stack, the
    // texture comes back sized but without pixels, which a worker decodes
    // and the batch's `finish` hands over; otherwise the file is decoded
    // here, before the call returns. Either way nothing draws from the
    // texture before its device texture is made at a frame end.
    Texture* getTexture(const std::string& name, const std::string& package);
    // The registered texture of that name, or a new one made from the image
    // (the manager takes the image either way).
    Texture* createTextureFromImage(const std::string& package, Image* image, const std::string& name);
    // Drops one reference. At none a texture loaded from a file is kept
    // while the keep budget allows (the oldest kept go first); any other
    // leaves the map and is destroyed at the next frame end.
    void releaseTexture(Texture* texture);
    // The texture goes at its last reference, kept or not: for pictures
    // shown once a session, which would only take memory from the others.
    void keepNot(Texture* texture);
    // Bytes of unreferenced textures kept for a later request; 0 keeps none.
    void setKeepBudget(uint64_t bytes);
    uint64_t getKeptBytes();
    // Removes the texture whatever its count.
    void destroyTexture(Texture* texture);
    // Main thread: a new render target sized to the workspace and window
    // (right after a reset, when the viewport is the whole window), or of
    // the size given.
    Texture* createRenderTexture(uint32_t width = 0, uint32_t height = 0);
    // A texture without pixels, for content uploaded with Texture::update.
    Texture* createEmptyTexture(uint32_t width, uint32_t height, int32_t format);

    // Main thread, at the end of each frame.
    void processQueues();
    void processReleaseQueue();
    // Main thread, around a device reset.
    void releaseDeviceTextures();
    void restoreDeviceTextures();

    uint32_t getTotalBytes();
    uint32_t getPeakBytes();
    // For tests and the debug display: textures waiting for their device texture.
    size_t creationQueueSize();

private:
    Texture* registerTexture(const std::string& package, const std::string& name, std::unique_ptr<Texture> texture,
                             bool queue = true);
    // Registers the texture of a PNG file whose decoding runs on a worker;
    // null when its header gives no size (it is then decoded as usual).
    Texture* startDecode(DecodeBatch& batch, const std::string& name, const std::string& package);
    void runDecodes();
    // Decodes it on the calling thread unless a worker has it already; then
    // waits for it.
    void waitForDecode(PendingDecode& decode);
    void finishBatch(DecodeBatch& batch, bool report);
    Texture* findLocked(const std::string& package, const std::string& name);
    void removeLocked(Texture* texture);
    void addBytesLocked(uint32_t bytes);
    Texture* takeRegisteredLocked(const std::string& package, const std::string& name);
    void unkeepLocked(Texture* texture);
    void trimKeptLocked(uint64_t budget);
    void dropKeptOfOtherContentLocked();

    std::map<std::string, std::map<std::string, std::unique_ptr<Texture>>> textures;
    uint32_t totalBytes = 0;
    uint32_t peakBytes = 0;
    std::vector<Texture*> creationQueue;
    // Oldest first.
    std::vector<Texture*> kept;
    uint64_t keptBytes = 0;
    uint64_t keepBudget;
    // The content the kept textures were read from.
    uint64_t keptGeneration = 0;
    std::vector<std::unique_ptr<Texture>> releaseQueue;
    std::recursive_mutex creationQueueMutex;
    std::recursive_mutex mapMutex;
    std::recursive_mutex releaseQueueMutex;

    // Decodes waiting for a worker, oldest first; the workers start with
    // the first of them.
    std::mutex decodeMutex;
    std::condition_variable decodeWake;
    std::deque<std::shared_ptr<PendingDecode>> decodeQueue;
    // Under the map mutex: every decode whose batch has not finished.
    std::vector<std::shared_ptr<PendingDecode>> pendingDecodes;
    std::vector<std::unique_ptr<Thread>> decodeWorkers;
    bool decodeWorkersStarted = false;
    bool decodeStopping = false;
};

}  // namespace VQ
