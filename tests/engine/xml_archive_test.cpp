/*
 * Tests the XML archives and the object factory. The cases cover a save-and-load round trip of a
 * small object tree, the shape of the saved text, what values read when elements or attributes are
 * missing, vector sizes, skipping of unknown or wrong-kind class keys, fatal parse errors, and the
 * factory's key-to-creator mapping. Part and BoxPart send both archive directions through one
 * templated serialize. Effect holds one part by value, one owning pointer and a vector of owning
 * pointers. The fixture registers only BoxPart, so a Part is saved with an empty class key, and
 * elements without a key load as their declared type.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "object_factory.h"
#include "particle_affector.h"
#include "particle_emitter.h"
#include "particle_system.h"
#include "support/content_fixture.h"
#include "xml_iarchive.h"
#include "xml_oarchive.h"

using namespace TestSupport;

namespace {

// A small tree in the shape of the particle effects: a polymorphic part with
// one member of every value type, a vector of such parts, a single pointer
// and an object by value.
struct Part : VQ::ISerializable {
    int mCount = 0;
    float mRate = 0;
    std::string mName;
    VQ::Vector2f mPosition;
    VQ::Rect mArea;
    VQ::Color mTint;
    bool mLooped = false;

    void serialize(VQ::FieldVisitor&) override {}  // these archives' tests need no generic visit
    // Here a is an XmlIArchive, so the template below is an exact match and wins over the
    // FieldVisitor overload. The same holds for save with XmlOArchive.
    void load(VQ::XmlIArchive& a) override { serialize(a); }
    void save(VQ::XmlOArchive& a) override { serialize(a); }
    template <typename Archive>
    void serialize(Archive& a)
    {
        // The same list of members drives both directions. transfer picks load or save by the
        // archive type, so a member can't be added to one direction and forgotten in the other.
        transfer(a, VQ::nvp("mCount", mCount));
        transfer(a, VQ::nvp("mRate", mRate));
        transfer(a, VQ::nvp("mName", mName));
        transfer(a, VQ::nvp("mPosition", mPosition));
        transfer(a, VQ::nvp("mArea", mArea));
        transfer(a, VQ::nvp("mTint", mTint));
        transfer(a, VQ::nvp("mLooped", mLooped));
    }
    template <typename T>
    static void transfer(VQ::XmlIArchive& a, const VQ::nvp<T>& p) { a.load(p); }
    template <typename T>
    static void transfer(VQ::XmlOArchive& a, const VQ::nvp<T>& p) { a.save(p); }

    virtual bool equals(const Part& o) const
    {
        // The dynamic type is checked first, so a Part never equals a BoxPart. Floats are compared
        // with ==, which holds after a round trip only for values that survive six-decimal text,
        // as those chosen in fill do.
        return typeid(*this) == typeid(o) && mCount == o.mCount && mRate == o.mRate && mName == o.mName &&
               mPosition == o.mPosition && mArea == o.mArea && mTint == o.mTint && mLooped == o.mLooped;
    }
};

struct BoxPart : Part {
    VQ::Vector2f mSize;
    void load(VQ::XmlIArchive& a) override
    {
        // mSize is transferred first, then Part transfers the shared members.
        a.load(VQ::nvp("mSize", mSize));
        Part::load(a);
    }
    void save(VQ::XmlOArchive& a) override
    {
        a.save(VQ::nvp("mSize", mSize));
        Part::save(a);
    }
    bool equals(const Part& o) const override
    {
        // The cast relies on Part::equals having already confirmed that o is a BoxPart; the &&
        // stops before the cast otherwise.
        return Part::equals(o) && mSize == static_cast<const BoxPart&>(o).mSize;
    }
};

struct Effect : VQ::ISerializable {
    Part mSettings;
    Part* mMain = nullptr;
    std::vector<Part*> mParts;

    ~Effect() override
    {
        // Effect owns mMain and every element of mParts, including objects the input archive
        // creates for them.
        delete mMain;
        for (Part* p : mParts)
            delete p;
    }
    void serialize(VQ::FieldVisitor&) override {}
    void load(VQ::XmlIArchive& a) override
    {
        // mSettings is a value, so it is loaded in place. mMain and mParts hold pointers, so the
        // archive allocates the objects for them.
        a.load(VQ::nvp("mSettings", mSettings));
        a.load(VQ::nvp("mMain", mMain));
        a.load(VQ::nvp("mParts", mParts));
    }
    void save(VQ::XmlOArchive& a) override
    {
        a.save(VQ::nvp("mSettings", mSettings));
        a.save(VQ::nvp("mMain", mMain));
        a.save(VQ::nvp("mParts", mParts));
    }
};

// The log of a content folder; the archives read text from memory.
class XmlArchiveTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        mFactory = std::make_unique<VQ::ObjectFactory>();
        // A fresh factory is built for each test. Registering BoxPart is what lets saved BoxParts
        // load back with their own class.
        mFactory->registerClass<BoxPart>("BoxPart");
    }
    void TearDown() override
    {
        mFactory.reset();
        ContentTest::TearDown();
    }
    // Loads the effect "Effect" from the text.
    std::unique_ptr<Effect> loadEffect(const std::string& text)
    {
        VQ::XmlIArchive in(text);
        // A parse failure is fatal rather than returning, so isOpened is expected to be true here.
        EXPECT_TRUE(in.isOpened());
        Effect* effect = nullptr;
        // The archive allocates the Effect, and the returned unique_ptr takes ownership of it.
        in.load(VQ::nvp("Effect", effect));
        return std::unique_ptr<Effect>(effect);
    }

    std::unique_ptr<VQ::ObjectFactory> mFactory;
};

void fill(Part& p, int seed)
{
    // Numbers scale with seed, so every part differs. The name contains <, &, " and >, so saving
    // must escape them. Odd seeds set mLooped.
    p.mCount = 42 * seed;
    p.mRate = 0.5f * seed;
    p.mName = "part " + std::to_string(seed) + " <&\">";
    p.mPosition = VQ::Vector2f(1.25f * seed, -3.0f);
    p.mArea = VQ::Rect(-1, 2.5f, 300, 400.125f);
    p.mTint = VQ::Color::fromBytes(255, uint8_t(seed), 0, 128);
    p.mLooped = seed % 2 == 1;
}

}  // namespace

TEST_F(XmlArchiveTest, SavedObjectLoadsBackEqual)
{
    Effect effect;
    fill(effect.mSettings, 1);
    auto* main = new BoxPart;
    fill(*main, 2);
    main->mSize = VQ::Vector2f(16, 32);
    effect.mMain = main;
    for (int i = 0; i < 3; ++i) {
        // The middle element is a BoxPart, so the vector mixes classes and each must come back
        // through its class key.
        Part* p = i == 1 ? new BoxPart : new Part;
        fill(*p, 3 + i);
        effect.mParts.push_back(p);
    }

    VQ::XmlOArchive out;
    // Saved through a pointer under "Effect", the same shape loadEffect reads back.
    Effect* saved = &effect;
    out.save(VQ::nvp("Effect", saved));
    const std::string text = out.text();

    std::unique_ptr<Effect> loaded = loadEffect(text);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->mSettings.equals(effect.mSettings));
    ASSERT_TRUE(loaded->mMain);
    EXPECT_TRUE(loaded->mMain->equals(*effect.mMain)) << text;
    ASSERT_EQ(loaded->mParts.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_TRUE(loaded->mParts[i]->equals(*effect.mParts[i])) << i;
}

TEST_F(XmlArchiveTest, SavedTextHasTheElementAndAttributeForms)
{
    Effect effect;
    effect.mSettings.mCount = 42;
    effect.mSettings.mRate = 0.5f;
    effect.mSettings.mTint = VQ::Color::fromBytes(255, 0, 0, 128);
    effect.mSettings.mLooped = true;
    effect.mSettings.mArea = VQ::Rect(1, 2, 3, 4);
    effect.mSettings.mPosition = VQ::Vector2f(1e-7f, -2);
    effect.mParts.push_back(new BoxPart);
    effect.mParts.push_back(new Part);

    VQ::XmlOArchive out;
    // Calling save directly writes the members under the document's "root" node.
    effect.save(out);
    const pugi::xml_node root = out.document().child("root");
    const pugi::xml_node settings = root.child("mSettings");
    // An object by value names its class too: empty for an unregistered one.
    EXPECT_TRUE(settings.attribute("class_name"));
    EXPECT_STREQ(settings.attribute("class_name").value(), "");
    EXPECT_STREQ(settings.child("mCount").attribute("v").value(), "42");
    // Floats are written with six decimals. 1e-7 therefore becomes 0.000000, which is why the
    // reread position below is 0.
    EXPECT_STREQ(settings.child("mRate").attribute("v").value(), "0.500000");
    EXPECT_STREQ(settings.child("mLooped").attribute("v").value(), "true");
    EXPECT_STREQ(settings.child("mPosition").attribute("x").value(), "0.000000");
    EXPECT_STREQ(settings.child("mPosition").attribute("y").value(), "-2.000000");
    EXPECT_STREQ(settings.child("mArea").attribute("left").value(), "1.000000");
    EXPECT_STREQ(settings.child("mArea").attribute("bottom").value(), "4.000000");
    EXPECT_STREQ(settings.child("mTint").attribute("r").value(), "255");
    EXPECT_STREQ(settings.child("mTint").attribute("a").value(), "128");

    const pugi::xml_node parts = root.child("mParts");
    // A vector writes its length as "sz" and its elements as e0, e1, and so on.
    EXPECT_STREQ(parts.attribute("sz").value(), "2");
    EXPECT_STREQ(parts.child("e0").attribute("class_name").value(), "BoxPart");
    EXPECT_TRUE(parts.child("e0").child("mSize"));
    // An unregistered class is written with an empty key.
    EXPECT_STREQ(parts.child("e1").attribute("class_name").value(), "");
    EXPECT_TRUE(parts.child("e1").attribute("class_name"));
    EXPECT_STREQ(root.child("mMain").attribute("class_name").value(), "");

    // 1e-7 written as 0.000000 reads back as 0.
    VQ::XmlIArchive in(out.text());
    Effect reread;
    reread.load(in);
    EXPECT_EQ(reread.mSettings.mPosition, VQ::Vector2f(0, -2));
}

TEST_F(XmlArchiveTest, ValuesReadAsTheTableSays)
{
    VQ::XmlIArchive in(R"(<root>
        <yes v="Yes"/><zero v="0"/><hex v="0x1F"/><neg v="-7"/>
        <tint r="255" g="0" b="0" a="128"/><wide r="0x1FF"/>
        <half x="2"/><box left="1" top="2"/>
    </root>)");
    bool yes = false, zero = true;
    int hex = 0, neg = 0, missingInt = 5;
    VQ::Color tint, wide, missingColor(0xFFFFFFFFu);
    VQ::Vector2f half(9, 9), kept(7, 8);
    VQ::Rect box, missingBox(1, 1, 1, 1);
    float missingFloat = 3;
    std::string missingText = "x";
    // "Yes" reads as true, "0" as false, and integers accept a 0x prefix, so "0x1F" gives 31.
    in.load(VQ::nvp("yes", yes));
    in.load(VQ::nvp("zero", zero));
    in.load(VQ::nvp("hex", hex));
    in.load(VQ::nvp("neg", neg));
    // A missing element resets integers, floats, strings, colours and rectangles to zero or empty.
    // A Vector2f is the exception: "kept" keeps 7, 8.
    in.load(VQ::nvp("nothing", missingInt));
    in.load(VQ::nvp("tint", tint));
    in.load(VQ::nvp("wide", wide));
    in.load(VQ::nvp("nothing", missingColor));
    // A present element with a missing attribute zeroes that component: half gets y = 0, and box
    // gets right and bottom of 0.
    in.load(VQ::nvp("half", half));
    in.load(VQ::nvp("nothing", kept));
    in.load(VQ::nvp("box", box));
    in.load(VQ::nvp("nothing", missingBox));
    in.load(VQ::nvp("nothing", missingFloat));
    in.load(VQ::nvp("nothing", missingText));
    EXPECT_TRUE(yes);
    EXPECT_FALSE(zero);
    EXPECT_EQ(hex, 31);
    EXPECT_EQ(neg, -7);
    EXPECT_EQ(missingInt, 0);
    EXPECT_EQ(tint, VQ::Color::fromBytes(255, 0, 0, 128));
    // A colour component of 0x1FF reads as 255.
    EXPECT_EQ(wide.r, 255);
    EXPECT_EQ(missingColor.argb(), 0u);
    EXPECT_EQ(half, VQ::Vector2f(2, 0));
    EXPECT_EQ(kept, VQ::Vector2f(7, 8));
    EXPECT_EQ(box, VQ::Rect(1, 2, 0, 0));
    EXPECT_EQ(missingBox, VQ::Rect());
    EXPECT_EQ(missingFloat, 0.0f);
    EXPECT_EQ(missingText, "");
}

TEST_F(XmlArchiveTest, VectorReadsExactlyItsSizeInElements)
{
    // "sz" 2 with three children reads two; "sz" 3 with two children makes
    // the third a declared-class object from the missing element.
    auto more = loadEffect(R"(<root><Effect><mParts sz="2">
        <e0 class_name="BoxPart"><mCount v="1"/></e0><e1><mCount v="2"/></e1><e2><mCount v="3"/></e2>
        </mParts></Effect></root>)");
    ASSERT_EQ(more->mParts.size(), 2u);
    EXPECT_TRUE(dynamic_cast<BoxPart*>(more->mParts[0]));
    // e1 has no class_name, so it loads as the declared Part, and e2 is never read.
    EXPECT_EQ(more->mParts[1]->mCount, 2);

    auto fewer = loadEffect(R"(<root><Effect><mParts sz="3">
        <e0><mCount v="1"/></e0><e1><mCount v="2"/></e1></mParts></Effect></root>)");
    ASSERT_EQ(fewer->mParts.size(), 3u);
    EXPECT_EQ(typeid(*fewer->mParts[2]), typeid(Part));
    EXPECT_TRUE(fewer->mParts[2]->equals(Part()));
    // The missing single pointer is a declared-class object too.
    ASSERT_TRUE(fewer->mMain);
    EXPECT_TRUE(fewer->mMain->equals(Part()));

    // A negative "sz" gives an empty vector even though an element is present.
    auto negative = loadEffect(R"(<root><Effect><mParts sz="-4"><e0/></mParts></Effect></root>)");
    EXPECT_TRUE(negative->mParts.empty());
}

TEST_F(XmlArchiveTest, UnknownClassesAreSkippedWithAWarning)
{
    // The file system's archive back ends log their own lines first.
    const size_t before = logLines().size();
    auto effect = loadEffect(R"(<root><Effect>
        <mMain class_name="Nope"/>
        <mParts sz="3"><e0 class_name="Ghost"/><e1 class_name="BoxPart"/><e2 class_name="Ghost"/></mParts>
        </Effect></root>)");
    // A named but unknown class leaves the pointer null. A missing element instead yields a
    // declared-class object.
    EXPECT_EQ(effect->mMain, nullptr);
    // Skipped elements leave no null slots, so three elements become one.
    ASSERT_EQ(effect->mParts.size(), 1u);
    EXPECT_TRUE(dynamic_cast<BoxPart*>(effect->mParts[0]));
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), before + 3);
    EXPECT_EQ(lines[before], "WARNING: Element 'mMain' names unknown class 'Nope'; skipped");
    EXPECT_EQ(lines[before + 1], "WARNING: Element 'e0' names unknown class 'Ghost'; skipped");
}

TEST_F(XmlArchiveTest, KeyOfAnotherKindIsSkippedToo)
{
    // A registered key whose class is not a Part (an emitter where a part is
    // expected) must not be read as one.
    mFactory->registerClass<VQ::ParticleBoxEmitter>("ParticleBoxEmitter");
    auto effect = loadEffect(
        R"(<root><Effect><mParts sz="1"><e0 class_name="ParticleBoxEmitter"/></mParts></Effect></root>)");
    EXPECT_TRUE(effect->mParts.empty());
    EXPECT_EQ(logLines().back(), "WARNING: Element 'e0' names unknown class 'ParticleBoxEmitter'; skipped");
}

TEST_F(XmlArchiveTest, OversizedVectorIsCutWithAWarning)
{
    auto effect = loadEffect(R"(<root><Effect><mParts sz="4000000000"/></Effect></root>)");
    EXPECT_EQ(effect->mParts.size(), size_t(VQ::XmlIArchive::MAX_VECTOR_SIZE));
    // The value 4000000000 is beyond int range and is logged as INT_MAX. Reading then stops at
    // MAX_VECTOR_SIZE.
    EXPECT_EQ(logLines().back(), "WARNING: Vector 'mParts' claims 2147483647 elements; only the first 65536 are read");
}

TEST_F(XmlArchiveTest, MalformedXmlIsFatal)
{
    // catchFatal runs the lambda and returns the fatal report. For text in memory the description
    // names no file, only the parser's reason.
    const VQ::FatalReport report = catchFatal([] { VQ::XmlIArchive in("<root><a></root>"); });
    EXPECT_EQ(report.description, "Failed to parse XML file (text in memory): Start-end tags mismatch");
    EXPECT_EQ(report.file, "xml_iarchive");
    EXPECT_EQ(report.line, 34);
}

TEST_F(XmlArchiveTest, FactoryKeepsTheFirstCreatorAndMapsTypesToKeys)
{
    // A second creator under a taken key is dropped. The first one, making BoxPart, stays.
    mFactory->registerClass<Part>("BoxPart");  // already taken: dropped
    std::unique_ptr<VQ::ISerializable> made(mFactory->create("BoxPart"));
    EXPECT_TRUE(dynamic_cast<BoxPart*>(made.get()));
    EXPECT_EQ(mFactory->create("Nope"), nullptr);
    // keyForTypeName looks up by typeid name and gives "" for a type with no registration.
    EXPECT_EQ(mFactory->keyForTypeName(typeid(BoxPart).name()), "BoxPart");
    EXPECT_EQ(mFactory->keyForTypeName(typeid(Part).name()), "");

    BoxPart source;
    source.mSize = VQ::Vector2f(5, 6);
    VQ::ObjectCreatorInterface* creator = mFactory->findCreator("BoxPart");
    ASSERT_TRUE(creator);
    // clone copies through the creator's class and returns null when the source is not of that
    // class.
    std::unique_ptr<VQ::ISerializable> copy(creator->clone(source));
    ASSERT_TRUE(dynamic_cast<BoxPart*>(copy.get()));
    EXPECT_EQ(static_cast<BoxPart*>(copy.get())->mSize, VQ::Vector2f(5, 6));
    EXPECT_EQ(creator->clone(Part()), nullptr);
}

TEST_F(XmlArchiveTest, ParticleSystemRegistersItsClassesInOrder)
{
    // Constructing a ParticleSystem registers its eleven classes in the factory. Each key must
    // create an object whose type maps back to that key and which is exactly one of emitter or
    // affector.
    VQ::ParticleSystem particles;
    const char* const keys[] = {"ParticlePointEmitter", "ParticleBoxEmitter", "ParticleQuadEmitter",
                                "ParticleCircleEmitter", "ParticleLinearMovementAffector",
                                "ParticleGraphicMoveAffector", "ParticleRotateAffector",
                                "ParticleRotateSpriteAffector", "ParticleGravityAffector",
                                "ParticleGravityPointAffector", "ParticleAutoRotateAffector"};
    for (const char* key : keys) {
        std::unique_ptr<VQ::ISerializable> object(mFactory->create(key));
        ASSERT_TRUE(object) << key;
        EXPECT_EQ(mFactory->keyForTypeName(typeid(*object).name()), key);
        const bool emitter = dynamic_cast<VQ::ParticleEmitter*>(object.get()) != nullptr;
        const bool affector = dynamic_cast<VQ::ParticleAffector*>(object.get()) != nullptr;
        EXPECT_NE(emitter, affector) << key;
    }
    // Eleven particle classes plus the fixture's BoxPart give twelve creators.
    EXPECT_EQ(mFactory->creators().size(), 12u);  // with the fixture's own class
}
