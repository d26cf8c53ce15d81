// Field effects: the list's order and deletion, the timing of every kind
// over scenes built by hand (markers over a child with a second of key
// frames), and how a flying particle effect is painted.

#include <gtest/gtest.h>

#include <memory>

#include "../engine/animationeditor/scene_test_nodes.h"
#include "board/view/field_effects.h"
#include "board/view/scene_path_effect.h"
#include "engine/particle_fixture.h"

namespace {

// Each update records its layer in the shared journal and sets finished from finishNext; given a
// list, its first update adds one new Probe of layer 7 to it and then forgets the list, so only
// one is ever added.
class Probe : public GameFieldEffect {
public:
    Probe(int layerValue, std::vector<int>& journal, GameFieldEffectList* list = nullptr)
        : mJournal(journal), mList(list)
    {
        layer = layerValue;
    }
    void update(float) override
    {
        mJournal.push_back(layer);
        // One added while the list updates waits for the next step.
        if (mList) {
            mList->add(new Probe(7, mJournal));
            mList = nullptr;
        }
        finished = finishNext;
    }
    bool finishNext = false;

private:
    std::vector<int>& mJournal;
    GameFieldEffectList* mList;
};

TEST(GameFieldEffectList, KeepsOneEntryEachByDescendingLayerAndDeletesTheFinished)
{
    std::vector<int> journal;
    GameFieldEffectList list;
    auto* a = new Probe(50, journal, &list);
    list.add(a);
    // The same pointer added twice: the size check below sees three entries for four adds.
    list.add(a);
    list.add(new Probe(1000, journal));
    auto* last = new Probe(1, journal);
    last->finishNext = true;
    list.add(last);
    ASSERT_EQ(list.effects.size(), 3u);
    list.update(0.1f);
    // The journal holds only the three entries present when the step began, highest layer first.
    EXPECT_EQ(journal, (std::vector<int>{1000, 50, 1}));
    std::vector<int> layers;
    for (GameFieldEffect* effect : list.effects)
        layers.push_back(effect->layer);
    // Layer 1 finished in this step and is gone; the new layer-7 Probe sits last.
    EXPECT_EQ(layers, (std::vector<int>{1000, 50, 7}));
    // A disabled list updates nothing.
    list.enabled = false;
    journal.clear();
    list.update(0.1f);
    EXPECT_TRUE(journal.empty());
}

// A root with the named markers, each playing a child over `frames` frames
// (24 a second); "#time:" and "#speed:" markers carry numbers only.
std::unique_ptr<AE::ISceneNode> sceneWith(std::initializer_list<const char*> markers, int frames = 12)
{
    auto root = std::make_unique<AE::ISceneNode>();
    AE::ISceneNode* child = SceneTest::addGroup(root.get(), "child");
    // Key frames at 0 and 24 give the child one second of animation at 24 frames a second, so a
    // 12-frame marker entry lasts half a second.
    child->storeKeyFrame(0);
    child->storeKeyFrame(24);
    for (const char* name : markers) {
        root->addMarker(std::make_unique<AE::Marker>(name));
        if (name[0] != '#')
            root->markers.back()->addEntry(child, 0, frames, false, false);
    }
    return root;
}

struct Listener : SceneEffectListener, SceneFlyingEffectListener {
    void onSceneEffectFinished(SceneEffect*) override { ++told; }
    void onSceneFlyingEffectFinished(SceneFlyingEffect*) override { ++told; }
    int told = 0;
};

TEST(SceneEffect, WaitsItsDelayThenPlaysToTheEndOfItsMarker)
{
    Listener listener;
    // Layer 3, placed at (10, 20), waiting 0.25 s before marker "go".
    SceneEffect effect(sceneWith({"go"}), "probe", 3, VQ::Vector2f(10, 20), 0.25f, "go");
    effect.addListener(&listener);
    // The listener added twice is told once, as the final count shows.
    effect.addListener(&listener);
    EXPECT_FLOAT_EQ(effect.root->posX, 10);
    // Each 0.1 s step takes 0.1 off the delay: 0.25 to 0.15 to 0.05 to -0.05; the step that
    // crosses zero does not yet advance the scene.
    const float delays[] = {0.15f, 0.05f, -0.05f};
    for (float expected : delays) {
        effect.update(0.1f);
        EXPECT_NEAR(effect.delay, expected, 1e-5f);
    }
    AE::ISceneNode* child = effect.root->children[0];
    EXPECT_FLOAT_EQ(child->animation->time, 0.0f);  // first advanced in the fourth step
    effect.update(0.1f);
    EXPECT_GT(child->animation->time, 0.0f);
    // The 12-frame marker lasts 0.5 s, so six more 0.1 s steps are enough to reach its end.
    for (int i = 0; i < 6 && !effect.finished; ++i)
        effect.update(0.1f);
    EXPECT_TRUE(effect.finished);
    EXPECT_EQ(listener.told, 1);
}

TEST(SceneEffect, AMissingSceneOrMarkerEndsAtTheFirstUpdateAsIfPlayed)
{
    Listener listener;
    // No scene at all, and a scene whose only marker is not "go"; both report to the listener,
    // hence two notices.
    SceneEffect noScene(nullptr, "absent_xml", 0, VQ::Vector2f(0, 0), 0.0f, "go");
    SceneEffect noMarker(sceneWith({"other"}), "probe", 0, VQ::Vector2f(0, 0), 0.0f, "go");
    for (SceneEffect* effect : {&noScene, &noMarker}) {
        effect->addListener(&listener);
        effect->update(0.016f);
        EXPECT_TRUE(effect->finished);
    }
    EXPECT_EQ(listener.told, 2);
}

TEST(SceneFlyingEffect, FliesInItsMarkedTimeAndEndsWithoutAnEndMarker)
{
    Listener listener;
    SceneFlyingEffect effect(sceneWith({"#time:0.5", "fly"}), "probe", 4, VQ::Vector2f(0, 0), VQ::Vector2f(100, 0));
    effect.addListener(&listener);
    effect.startMarker("fly");
    effect.prepare();
    ASSERT_FLOAT_EQ(effect.duration, 0.5f);
    // k is the time left over the duration: after 0.2 s, 0.3 / 0.5 = 0.6, so x = 100 × (1 - 0.6) =
    // 40; after 0.4 s, k = 0.2 gives 80; after 0.6 s the time is spent and x sits at 100.
    const float xs[] = {40.0f, 80.0f, 100.0f};  // k = 0.6, 0.2, 0
    for (float x : xs) {
        effect.update(0.2f);
        EXPECT_NEAR(effect.root->posX, x, 1e-3f);
    }
    // Arriving finishes it, since this scene has no "end" marker.
    EXPECT_TRUE(effect.finished);
    EXPECT_EQ(listener.told, 1);

    // With an end marker the effect ends when that marker does; without
    // "#time:" it arrives at its first update.
    SceneFlyingEffect ending(sceneWith({"end"}), "probe", 4, VQ::Vector2f(0, 0), VQ::Vector2f(50, 5));
    ending.addListener(&listener);
    ending.prepare();
    // With no "#time:" marker the first update puts it at the target, 50, but the playing "end"
    // marker keeps it unfinished.
    ending.update(0.1f);
    EXPECT_FLOAT_EQ(ending.root->posX, 50);
    EXPECT_FALSE(ending.finished);
    for (int i = 0; i < 10 && !ending.finished; ++i)
        ending.update(0.1f);
    EXPECT_TRUE(ending.finished);
    EXPECT_EQ(listener.told, 2);
}

TEST(ScenePathEffect, ArrivesInTheEighthStepMovingOnlyWhatIsLeft)
{
    ScenePathEffect effect(sceneWith({"red", "point", "end"}), "probe", "red");
    // Layer 50 by default, and construction already plays the marker named by the last argument.
    EXPECT_EQ(effect.layer, 50);
    EXPECT_EQ(effect.root->getMarker("red")->state, AE::Marker::PLAYING);
    effect.placeAt(VQ::Vector2f(0, 0));
    effect.sendTo(VQ::Vector2f(100, 0));
    for (int step = 1; step <= 7; ++step) {
        effect.update(1.0f / 60.0f);
        EXPECT_FALSE(effect.arrived);
    }
    // Seven 1/60 s steps leave it 3.75 short of 100; the eighth lands exactly.
    EXPECT_NEAR(effect.position.x, 96.25f, 1e-3f);
    effect.update(1.0f / 60.0f);
    EXPECT_TRUE(effect.arrived);
    EXPECT_FLOAT_EQ(effect.position.x, 100.0f);
    // Arrival starts the "point" marker.
    EXPECT_EQ(effect.root->getMarker("point")->state, AE::Marker::PLAYING);
    // At its target it stays put.
    effect.update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(effect.position.x, 100.0f);

    effect.startEndMarker();
    // The 12-frame "end" marker lasts 30 steps of 1/60 s, well inside the bound of 60.
    for (int i = 0; i < 60 && !effect.finished; ++i)
        effect.update(1.0f / 60.0f);
    EXPECT_TRUE(effect.finished);
}

TEST(ScenePathEffect, WithoutItsSceneItIsAtEveryTargetAtOnce)
{
    // No scene: sendTo arrives at once and startEndMarker finishes at once.
    ScenePathEffect effect(nullptr, "absent_xml", "red");
    effect.sendTo(VQ::Vector2f(30, 40));
    EXPECT_TRUE(effect.arrived);
    EXPECT_FLOAT_EQ(effect.position.y, 40);
    effect.startEndMarker();
    EXPECT_TRUE(effect.finished);
}

using FlyingEffectTest = ParticleFixture::ParticleContentTest;

// A flying bonus is laid over itself, denser and brighter than its effect
// drawn once: every particle is painted twice, where the flight has got to.
TEST_F(FlyingEffectTest, PaintsEachParticleTwiceWhereTheFlightHasGot)
{
    // A rate of 1000 with a cap of one and a life of 100 s gives a single particle that lives
    // through the test.
    ParticleFixture::EmitterSpec one;
    one.rate = 1000.0f;
    one.max = 1;
    one.life = 100.0f;
    addEffect("one_fx", ParticleFixture::effectXml({one}));
    start();
    FlyingEffect flight(mParticles->create("one_fx"), VQ::Vector2f(0, 0), VQ::Vector2f(100, 40), 1.0f, 0.0f);
    createQueuedTextures();
    flight.update(0.25f);
    const std::vector<TestSupport::DrawnVertex> painted = drawn([&] { flight.draw(); });
    // A quarter of the one-second flight from (0, 0) to (100, 40) puts the effect at (25, 10).
    EXPECT_EQ(flight.effect->mPosition, VQ::Vector2f(25, 10));
    // One particle's four vertices, painted twice.
    ASSERT_EQ(painted.size(), 8u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(painted[i].x, painted[i + 4].x) << i;
        EXPECT_FLOAT_EQ(painted[i].y, painted[i + 4].y) << i;
        EXPECT_EQ(painted[i].color.a, painted[i + 4].color.a) << i;
    }
}

TEST(SoundEffect, PlaysWhenItsDelayIsOverAndIsDeletedThen)
{
    GameFieldEffectList list;
    auto* sound = new SoundEffect(0, 0.0f);
    list.add(sound);
    // Layer 0 and no delay: it plays in the first update and the list deletes it then.
    EXPECT_EQ(sound->layer, 0);
    list.update(0.016f);
    EXPECT_TRUE(list.effects.empty());
}

}  // namespace
