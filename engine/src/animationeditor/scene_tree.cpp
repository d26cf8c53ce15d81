// The per-frame pass over a scene tree, the play controls, drawing by depth
// through the tree's camera, hit test and bounds, lookups by name and path,
// and the list of live scenes.

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string_view>

#include "animationeditor/movie_camera.h"
#include "animationeditor/scene_node.h"
#include "log_system.h"
#include "render_system.h"

namespace AE {

// Read by animate, where ranges wrap only above 0, and by particle nodes' render for alpha scaling
// and skipping faint effects.
int effectsLevel = 0;
// Reset at the start of every renderScene call.
SpriteSceneNode* activeClipNode = nullptr;

namespace {

void animate(ISceneNode* node, float dt)
{
    SceneNodeAnimation& a = *node->animation;
    // A zero step still updates once, so bound tracks get the values at the current time even for
    // a stopped or disabled node.
    if (dt == 0.0f)
        a.update(0.0f);
    if (node->playing && node->enabled) {
        a.looped = node->loop;
        // A range of 0..0 means the whole animation, stepped by signed dt, backwards when reverse
        // is set.
        if (node->rangeFrom == 0 && node->rangeTo == 0) {
            a.update(node->reverse ? -dt : dt);
        } else {
            // Bounds are frames turned into seconds: rangeFrom 30 and rangeTo 60 at 30 fps give 1
            // s to 2 s.
            const float from = float(node->rangeFrom) / a.fps;
            const float to = float(node->rangeTo) / a.fps;
            const bool wraps = a.isLooped() && effectsLevel > 0;
            if (!node->reverse) {
                // Forward with to = 2 s: at time 1.95 and dt 0.1 the step would reach the bound.
                // Instead, time wraps to exactly from, or the node stops with time clamped to 2;
                // the overshoot is dropped.
                if (a.time + dt < to) {
                    a.update(dt);
                } else if (wraps) {
                    a.time = from;
                    a.update(0.0f);
                } else {
                    node->playing = false;
                    a.time = to;
                    a.update(0.0f);
                    a.playing = false;
                }
            } else {
                if (a.time - dt > from) {
                    a.update(-dt);
                } else if (wraps) {
                    a.time = to;
                    a.update(0.0f);
                } else {
                    node->playing = false;
                    a.time = from;
                    a.update(0.0f);
                    a.playing = false;
                }
            }
        }
    }
    // Children are animated with the same dt whether or not this node plays.
    for (ISceneNode* child : node->children)
        animate(child, dt);
}

// Children of a disabled node are still visited. By index: a marker's
// listener may change the tree.
void updateDerivedBelow(ISceneNode* node, float dt)
{
    for (size_t i = 0; i < node->children.size(); ++i) {
        ISceneNode* child = node->children[i];
        if (child->enabled)
            child->updateDerived(dt);
        updateDerivedBelow(child, dt);
    }
}

const ISceneNode* rootOf(const ISceneNode* node)
{
    // Walks up to the topmost node, which owns activeCamera and selectsCamera.
    while (node->parent)
        node = node->parent;
    return node;
}

ISceneNode* findByPathFrom(ISceneNode* node, std::string_view path)
{
    const std::string& name = node->name;
    size_t i = 0;
    while (i < name.size() && i < path.size() && name[i] == path[i])
        ++i;
    // A '/' right after the matched name starts the next segment among the children. A root named
    // "" with path "/arm/hand" searches its children for "arm/hand", and "arm/" returns the node
    // named arm itself.
    if (i < path.size() && path[i] == '/') {
        const std::string_view rest = path.substr(i + 1);
        if (rest.empty())
            return node;
        for (ISceneNode* child : node->children)
            if (ISceneNode* found = findByPathFrom(child, rest))
                return found;
        return nullptr;
    }
    // With no '/' following, the whole name must equal the whole remaining path.
    return i == name.size() && i == path.size() ? node : nullptr;
}

// One mutex guards the list of root nodes, which may hold the same root more than once.
struct SceneRegistry {
    std::mutex mutex;
    std::vector<ISceneNode*> roots;
};

SceneRegistry& registry()
{
    // A function-local static is built on first use, and C++ makes that initialisation
    // thread-safe.
    static SceneRegistry instance;
    return instance;
}

}  // namespace

// --- The per-frame pass ---

void ISceneNode::update(ISceneNode* root, float dt)
{
    if (!root)
        return;
    // animate skips disabled nodes, so a disabled root's time is advanced here, clamped at 0 when
    // dt is negative.
    if (!root->enabled)
        root->animation->time = std::max(root->animation->time + dt, 0.0f);
    animate(root, dt);
    // Transforms follow the animation that wrote the tracks and come before updateDerived, which
    // reads world values such as a particle node's worldMatrix.
    root->updateTransform();
    if (root->enabled)
        root->updateDerived(dt);
    // This covers the children only; the root's own updateDerived ran just above.
    updateDerivedBelow(root, dt);
    // The camera is chosen last, so the cameras' playing flags are already those of this frame.
    root->chooseCamera();
}

// --- Play controls ---

void ISceneNode::play(bool recursive)
{
    playDirected(false, recursive);
}

void ISceneNode::playDirected(bool backwards, bool recursive)
{
    playing = true;
    animation->playing = true;
    // Clearing the range makes any later play run the whole animation, even after a ranged play.
    rangeFrom = 0;
    rangeTo = 0;
    reverse = backwards;
    if (recursive)
        for (ISceneNode* child : children)
            child->playDirected(backwards, true);
}

void ISceneNode::stop(bool recursive)
{
    playing = false;
    animation->playing = false;
    animation->time = 0.0f;
    // A hook for each kind: the sound node stops its sound here.
    stopDerived();
    if (recursive)
        for (ISceneNode* child : children)
            child->stop(true);
}

void ISceneNode::setPlaying(bool flag, bool recursive)
{
    playing = flag;
    animation->playing = true;
    if (recursive)
        for (ISceneNode* child : children)
            child->setPlaying(flag, true);
}

void ISceneNode::stopInPlace(bool recursive)
{
    playing = false;
    animation->playing = false;
    if (recursive)
        for (ISceneNode* child : children)
            child->stop(true);
}

void ISceneNode::setTime(float seconds, bool recursive)
{
    animation->setTime(seconds);
    // Tracks get their values at the new time, then a zero-length update brings transforms and
    // derived state in line. Children are visited by index because updates may change the tree.
    animation->update(0.0f);
    update(this, 0.0f);
    if (recursive)
        for (size_t i = 0; i < children.size(); ++i)
            children[i]->setTime(seconds, true);
}

void ISceneNode::seekFrame(int32_t frame)
{
    // For example, frame 45 with a frameTime of 1/30 seeks to 1.5 s, for this node only.
    setTime(float(frame) * animation->frameTime, false);
}

void ISceneNode::setEnabled(bool flag)
{
    enabled = flag;
    // Enabling or disabling always reaches the whole subtree.
    for (ISceneNode* child : children)
        child->setEnabled(flag);
}

// --- Camera ---

void ISceneNode::chooseCamera()
{
    if (!selectsCamera)
        return;
    MovieCamera* chosen = nullptr;
    float best = 0.0f;
    for (ISceneNode* child : children) {
        auto* camera = dynamic_cast<MovieCamera*>(child);
        // Only direct children are considered, and a camera needs priority 0 or more. With >=, the
        // later child wins a tie, and if no camera plays the previous choice stays.
        if (camera && camera->playing && camera->priority >= best) {
            chosen = camera;
            best = camera->priority;
        }
    }
    if (chosen)
        activeCamera = chosen;
}

MovieCamera* ISceneNode::getActiveCamera() const
{
    return rootOf(this)->activeCamera;
}

bool ISceneNode::rootSelectsCamera() const
{
    return rootOf(this)->selectsCamera;
}

void ISceneNode::applyCamera()
{
    // A node with a parent takes and stores the root's camera; a root uses its own.
    MovieCamera* camera = parent ? parent->getActiveCamera() : activeCamera;
    activeCamera = camera;
    if (!camera)
        return;
    VQ::RenderCamera view = camera->getView();
    if (parallaxEnabled && camera->parallaxEnabled) {
        // With posZ -4 and a coefficient of 0.5 the depth is 2, so a view at (100, 60) becomes
        // (50, 30). posZ 0 counts as 1.
        const float depth = (posZ == 0.0f ? 1.0f : std::fabs(posZ)) * camera->parallaxCoef;
        // A coefficient of 0 (the scene reader's default) means no parallax,
        // not a view thrown to infinity.
        if (depth != 0.0f) {
            view.position.x /= depth;
            view.position.y /= depth;
        }
    }
    VQ::RenderSystem::instance()->setCamera(view);
}

// --- Drawing ---

void renderScene(ISceneNode* root)
{
    // One list serves every call; a node that draws another scene from its
    // own render gets a list of its own.
    static std::vector<ISceneNode*> shared = [] {
        std::vector<ISceneNode*> list;
        list.reserve(1024);
        return list;
    }();
    static int depth = 0;
    std::vector<ISceneNode*> nested;
    std::vector<ISceneNode*>& list = depth == 0 ? shared : nested;

    list.clear();
    activeClipNode = nullptr;
    if (!root)
        return;
    // Nodes are collected in pre-order. The stable sort by posZ keeps tree order among equal
    // depths.
    root->collectNodes(list);
    VQ::RenderSystem* render = VQ::RenderSystem::instance();
    const VQ::RenderCamera saved = render->camera();
    std::stable_sort(list.begin(), list.end(),
                     [](const ISceneNode* a, const ISceneNode* b) { return a->posZ < b->posZ; });
    ++depth;
    // Drawn from the highest posZ down, so lower posZ is drawn later on top. Among equal posZ,
    // later tree order draws first.
    for (size_t i = list.size(); i-- > 0;)
        list[i]->render();
    --depth;
    // Nodes set cameras through applyCamera, so the camera in place before this call is put back.
    render->setCamera(saved);
}

// --- Hit test and bounds ---

bool ISceneNode::hitTest(float x, float y, bool checkAlpha)
{
    if (checkAlpha && worldColor.a == 0)
        return false;
    // A leaf never hits here, and a scale under 0.0001 on either axis misses, before any child is
    // asked.
    if (children.empty() || scaleX < 0.0001f || scaleY < 0.0001f)
        return false;
    for (ISceneNode* child : children)
        if (child->hitTest(x, y, checkAlpha))
            return true;
    return false;
}

VQ::Vector2f ISceneNode::getSize() const
{
    // A root is 0 by 0. A child with scaleX 2 is 128 wide.
    return parent ? VQ::Vector2f(64.0f * scaleX, 64.0f * scaleY) : VQ::Vector2f(0.0f, 0.0f);
}

VQ::Vector2f ISceneNode::getBoundsSize()
{
    std::vector<ISceneNode*> nodes;
    collectNodes(nodes);
    // Both corners start at the origin, so the extent always includes (0, 0).
    VQ::Vector2f low(0.0f, 0.0f);
    VQ::Vector2f high(0.0f, 0.0f);
    for (const ISceneNode* node : nodes) {
        // The far corner is taken from the running minimum.
        const VQ::Vector2f corner = low + node->getSize();
        low = VQ::Vector2f(std::min(low.x, node->worldPosition.x), std::min(low.y, node->worldPosition.y));
        high = VQ::Vector2f(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    return high - low;
}

// --- Lookup ---

ISceneNode* ISceneNode::findNode(const std::string& wanted)
{
    std::vector<ISceneNode*> queue;
    queue.reserve(32);
    queue.push_back(this);
    // Breadth-first from this node, so the match nearest this node in depth is returned.
    for (size_t head = 0; head < queue.size(); ++head) {
        ISceneNode* node = queue[head];
        if (node->name == wanted)
            return node;
        queue.insert(queue.end(), node->children.begin(), node->children.end());
    }
    return nullptr;
}

ISceneNode* ISceneNode::findByPath(const std::string& path)
{
    return findByPathFrom(this, path);
}

std::string ISceneNode::getPath(const ISceneNode* node, const ISceneNode* root)
{
    if (!node)
        return std::string();
    // The root gives "/". A parentless node that is not the root gives its bare name.
    if (node == root)
        return "/";
    if (!node->parent)
        return node->name;
    std::vector<const std::string*> names;
    // Names are collected up to, but not including, the root or the topmost parentless node. With
    // R > A > B, getPath(B, R) gives "/A/B", and so does getPath(B, nullptr).
    for (const ISceneNode* n = node; n != root && n->parent; n = n->parent)
        names.push_back(&n->name);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        path += '/';
        path += **it;
    }
    return path;
}

void ISceneNode::collectNodes(std::vector<ISceneNode*>& list)
{
    // Pre-order, with this node first.
    list.push_back(this);
    for (ISceneNode* child : children)
        child->collectNodes(list);
}

std::vector<ISceneNode*> ISceneNode::collectDescendants()
{
    // Breadth-first, and this node is left out. Indexing by head stays valid when inserting
    // reallocates the list.
    std::vector<ISceneNode*> list(children.begin(), children.end());
    for (size_t head = 0; head < list.size(); ++head)
        list.insert(list.end(), list[head]->children.begin(), list[head]->children.end());
    return list;
}

// --- Live scenes ---

void registerScene(ISceneNode* root)
{
    SceneRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.roots.push_back(root);
}

void unregisterScene(ISceneNode* root)
{
    SceneRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Removes every copy of root, not only the first.
    std::erase(r.roots, root);
}

std::vector<ISceneNode*> liveScenes()
{
    SceneRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    // Returns a copy taken under the lock, so callers iterate without holding it.
    return r.roots;
}

void dumpScenes()
{
    SceneRegistry& r = registry();
    std::string text = "----------------SCENES DUMP\n";
    {
        std::lock_guard<std::mutex> lock(r.mutex);
        for (const ISceneNode* root : r.roots)
            text += "--SCENE " + root->fileName + "\n";
    }
    // The log is written after the lock is released.
    VQ::appendToLogFile(text + "----------------SCENES DUMP END\n");
}

// --- Keys at the current time ---

namespace {

template <typename T>
T currentKey(ISceneNode& node, const std::string& name)
{
    SceneNodeAnimation& a = *node.animation;
    // Before the first key, the first key's value is used.
    return a.keyAt<T>(name, std::max(a.keyIndexAt(), 0)).value;
}

}  // namespace

float currentKeyFloat(ISceneNode& node, const std::string& name)
{
    return currentKey<float>(node, name);
}

VQ::Vector2f currentKeyVector2(ISceneNode& node, const std::string& name)
{
    return currentKey<VQ::Vector2f>(node, name);
}

VQ::Color currentKeyColor(ISceneNode& node, const std::string& name)
{
    return currentKey<VQ::Color>(node, name);
}

bool currentKeyBool(ISceneNode& node, const std::string& name)
{
    return currentKey<bool>(node, name);
}

}  // namespace AE
