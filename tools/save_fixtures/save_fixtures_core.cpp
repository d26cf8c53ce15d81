/*
 * Builds test fixtures of save files as annotated hex text. Each HexText write appends a field's
 * bytes to a byte buffer and a matching line to the text (the bytes in hex, then "# comment =
 * value"), so the two always describe the same payload. profileSection and mainModeSection write
 * their fields in a fixed order, and the version argument decides which fields appear. saveFile
 * puts a checksum and a tag in front of a payload, and profileFileOf first wraps sections with
 * their names and lengths. parseHex turns such text back into bytes, and allFixtures builds the
 * named fixtures.
 */
#include "save_fixtures_core.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace SaveFixtures {

namespace {

// Copies the value's bytes into a 64-bit word, then emits sizeof(T) bytes starting from the lowest
// 8 bits; T must be at most 8 bytes wide, or the memcpy overruns `bits`.
template <typename T>
std::vector<uint8_t> littleEndian(T value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    return bytes;
}

std::string number(long long value)
{
    return std::to_string(value);
}

// Writes a u32 count followed by each element, and labels each element with its index, e.g.
// "bonusCounts[2]".
void intList(HexText& out, const std::vector<int32_t>& list, const std::string& name)
{
    out.u32(static_cast<uint32_t>(list.size()), name + ": count");
    for (size_t i = 0; i < list.size(); ++i)
        out.i32(list[i], name + "[" + number(long(i)) + "]");
}

void counterList(HexText& out, const std::vector<Counter>& list, const std::string& name)
{
    out.u32(static_cast<uint32_t>(list.size()), name + ": count");
    for (size_t i = 0; i < list.size(); ++i)
        out.counter(list[i], name + "[" + number(long(i)) + "]");
}

}  // namespace

// Each byte becomes two lowercase hex digits and a space (the 4-byte buffer holds "ff " and its
// terminator). Padding to 28 characters lines the comments up for fields of up to 9 bytes; longer
// fields push the comment further right.
void HexText::field(const std::vector<uint8_t>& bytes, const std::string& comment)
{
    std::string line;
    char hex[4];
    for (uint8_t byte : bytes) {
        std::snprintf(hex, sizeof(hex), "%02x ", byte);
        line += hex;
    }
    if (line.size() < 28)
        line.resize(28, ' ');
    mText += line + "# " + comment + "\n";
    mBytes.insert(mBytes.end(), bytes.begin(), bytes.end());
}

void HexText::u8(uint8_t value, const std::string& comment)
{
    field({value}, comment + " = " + number(value));
}

void HexText::u32(uint32_t value, const std::string& comment)
{
    field(littleEndian(value), comment + " = " + number(value));
}

void HexText::i32(int32_t value, const std::string& comment)
{
    field(littleEndian(value), comment + " = " + number(value));
}

// Printed with %llu rather than through number(), which takes a signed long long and would show
// values above its range as negative.
void HexText::u64(uint64_t value, const std::string& comment)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    field(littleEndian(value), comment + " = " + text);
}

void HexText::i64(int64_t value, const std::string& comment)
{
    field(littleEndian(value), comment + " = " + number(value));
}

void HexText::f32(float value, const std::string& comment)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", double(value));
    field(littleEndian(value), comment + " = " + text);
}

// The string's bytes followed by a terminating zero, so "profile" takes 8 bytes.
void HexText::cString(const std::string& value, const std::string& comment)
{
    std::vector<uint8_t> bytes(value.begin(), value.end());
    bytes.push_back(0);
    field(bytes, comment + " = \"" + value + "\"");
}

// The count, then four zero bytes, then the time, each little-endian at its own field width.
void HexText::counter(const Counter& value, const std::string& comment)
{
    std::vector<uint8_t> bytes = littleEndian(value.count);
    bytes.insert(bytes.end(), 4, 0);
    const std::vector<uint8_t> time = littleEndian(value.time);
    bytes.insert(bytes.end(), time.begin(), time.end());
    field(bytes, comment + " = {count " + number(value.count) + ", 4 reserved, time " + number(value.time) + "}");
}

// Adds a text line only and no bytes, so comments never change the payload, its length or its
// checksum.
void HexText::comment(const std::string& text)
{
    mText += "# " + text + "\n";
}

// Joins both the text and the bytes, which lets a section be built and measured on its own before
// it is placed after its length word.
void HexText::append(const HexText& other)
{
    mText += other.mText;
    mBytes.insert(mBytes.end(), other.mBytes.begin(), other.mBytes.end());
}

// Versions 11 and up start with a version word and give each episode a part count. Version 12 adds
// episodeIndex, an episode count and every episode. Level counts are never written, so a reader
// must already know how many levels each part has.
HexText mainModeSection(int32_t version, const MainModeValues& v)
{
    HexText out;
    if (version >= 11)
        out.u32(static_cast<uint32_t>(version), "version");
    out.i32(v.lives, "lives");
    out.i64(v.lastLifeChange, "lastLifeChange");
    out.u8(v.hasProgress, "hasProgress");
    out.i32(v.extraMoves, "extraMoves");
    if (version >= 12)
        out.i32(v.episodeIndex, "episodeIndex");
    out.i32(v.partIndex, "partIndex");
    out.i32(v.levelIndex, "levelIndex");
    // Before version 12 only the first episode is written, and none if the list is empty; e.g. 2
    // episodes at version 11 give 1.
    const size_t episodes = version >= 12 ? v.episodes.size() : std::min<size_t>(1, v.episodes.size());
    if (version >= 12)
        out.u32(static_cast<uint32_t>(episodes), "episode count");
    for (size_t e = 0; e < episodes; ++e) {
        const std::vector<PartValues>& parts = v.episodes[e];
        if (version >= 11)
            out.u32(static_cast<uint32_t>(parts.size()), "episode " + number(long(e)) + ": part count");
        for (size_t p = 0; p < parts.size(); ++p) {
            const std::string part = "episode " + number(long(e)) + " part " + number(long(p));
            out.u8(parts[p].locked, part + ": locked");
            for (size_t l = 0; l < parts[p].levels.size(); ++l) {
                const std::string level = part + " level " + number(long(l));
                out.u8(parts[p].levels[l].completed, level + ": completed");
                out.i32(parts[p].levels[l].bestScore, level + ": bestScore");
            }
        }
    }
    return out;
}

// Every level of episode 0 is completed, and in episode 1 only levels 0 and 1 of part 0. Completed
// scores encode their place, e.g. episode 1, part 0, level 1 gives 1000*2 + 0 + 10 = 2010; levels
// not completed score 0.
MainModeValues mainModeValues(int episodes, int parts, int levels)
{
    MainModeValues v;
    v.lives = 3;
    v.lastLifeChange = FIXED_NOW - 600;
    v.hasProgress = 1;
    v.extraMoves = 5;
    v.episodeIndex = 1;
    v.partIndex = 0;
    v.levelIndex = 2;
    // Everything before episode 1, part 0, level 2 is completed and open.
    for (int e = 0; e < episodes; ++e) {
        std::vector<PartValues> episode;
        for (int p = 0; p < parts; ++p) {
            PartValues part;
            const bool open = e == 0 || (e == 1 && p == 0);
            part.locked = open ? 0 : 1;
            for (int l = 0; l < levels; ++l) {
                const bool done = e == 0 || (e == 1 && p == 0 && l < 2);
                part.levels.push_back({uint8_t(done ? 1 : 0), done ? 1000 * (e + 1) + 100 * p + 10 * l : 0});
            }
            episode.push_back(part);
        }
        v.episodes.push_back(episode);
    }
    return v;
}

// Every part starts locked, and its levels hold default values; then only the first part of the
// first episode is opened. An empty shape, or an empty first episode, leaves everything locked.
MainModeValues unplayedCampaign(const CampaignShape& shape)
{
    MainModeValues v;
    for (const std::vector<int>& parts : shape) {
        std::vector<PartValues> episode;
        for (int levels : parts)
            episode.push_back({1, std::vector<LevelValues>(size_t(levels))});
        v.episodes.push_back(episode);
    }
    if (!v.episodes.empty() && !v.episodes[0].empty())
        v.episodes[0][0].locked = 0;
    return v;
}

// The version word always comes first, and each later version adds fields at the end. Below
// version 10, armed and bonus are written as bare bytes with no count; from 10 on, armed has a
// count and bonus is a counted list of 32-bit ints. Flags are written as key/value C strings in
// the order given, repeats included.
HexText profileSection(int32_t version, const ProfileValues& v)
{
    HexText out;
    out.u32(static_cast<uint32_t>(version), "version");
    out.u64(v.profileId, "profileId");
    out.u8(v.fullscreen, "fullscreen");
    out.u8(v.gameCursor, "gameCursor");
    out.f32(v.musicVolume, "musicVolume");
    out.f32(v.soundVolume, "soundVolume");
    out.i32(v.gold, "gold");
    out.i32(v.silver, "silver");
    out.i32(v.levelStars, "levelStars");
    if (version >= 10) {
        out.u32(static_cast<uint32_t>(v.armed.size()), "passiveBonusArmed: count");
        for (size_t i = 0; i < v.armed.size(); ++i)
            out.u8(static_cast<uint8_t>(v.armed[i]), "passiveBonusArmed[" + number(long(i)) + "]");
        intList(out, v.bonus, "bonusCounts");
    } else {
        for (size_t i = 0; i < v.armed.size(); ++i)
            out.u8(static_cast<uint8_t>(v.armed[i]), "old booster byte " + number(long(i)));
        for (size_t i = 0; i < v.bonus.size(); ++i)
            out.u8(static_cast<uint8_t>(v.bonus[i]), "old bonus byte " + number(long(i)));
    }
    out.u8(v.levelWon, "levelWon");
    intList(out, v.unlockedBonuses, "unlockedBonuses");
    intList(out, v.unlockedPassiveBonuses, "unlockedPassiveBonuses");
    counterList(out, v.starPurchases, "starPurchases");
    if (version >= 1)
        out.u8(v.wasReset, "wasReset");
    if (version >= 2)
        out.i64(v.createdAt, "createdAt");
    if (version >= 3) {
        out.i64(v.bonusDayStart, "bonusDayStart");
        out.i32(v.everydayBonusDay, "everydayBonusDay");
    }
    if (version >= 4)
        out.i32(v.launchCount, "launchCount");
    if (version >= 5)
        out.u8(v.newPassiveBonus, "newPassiveBonus");
    if (version >= 6) {
        counterList(out, v.passiveBonusPurchases, "passiveBonusPurchases");
        counterList(out, v.bonusPurchases, "bonusPurchases");
    }
    if (version >= 7)
        out.u64(v.goldPurchaseCounter, "goldPurchaseCounter");
    if (version >= 8) {
        out.u32(static_cast<uint32_t>(v.flags.size()), "flags: count");
        for (const auto& [key, value] : v.flags) {
            out.cString(key, "flag key");
            out.cString(value, "flag value");
        }
    }
    if (version >= 9)
        out.u64(v.reserved, "reserved");
    return out;
}

// Each purchase counter starts at count 1 with time 0. Fields not set here keep ProfileValues'
// defaults.
ProfileValues freshProfile()
{
    ProfileValues v;
    v.fullscreen = 1;
    v.gameCursor = 1;
    v.musicVolume = 0.8f;
    v.soundVolume = 0.8f;
    v.gold = 20;
    v.silver = 350;
    v.armed = {0, 0, 0};
    v.bonus = {0, 0, 0, 0};
    v.createdAt = FIXED_NOW;
    v.passiveBonusPurchases = {{1, 0}, {1, 0}, {1, 0}};
    v.bonusPurchases = {{1, 0}, {1, 0}, {1, 0}, {1, 0}};
    return v;
}

// Most values depend on the version so that each fixture's bytes differ, e.g. version 3 gives
// profileId 103, gold 43, silver 503 and launchCount 10.
ProfileValues olderVersionValues(int32_t version)
{
    ProfileValues v;
    v.profileId = 100 + uint64_t(version);
    v.fullscreen = uint8_t(version % 2);
    v.gameCursor = uint8_t((version + 1) % 2);
    v.musicVolume = 0.25f;
    v.soundVolume = 0.5f;
    v.gold = 40 + version;
    v.silver = 500 + version;
    v.levelStars = 3 * version;
    // The first byte of each is passed over; a bonus byte of 5 means one
    // bonus owned.
    v.armed = {7, 1, version % 2};
    v.bonus = {9, 5, 0, 1};
    v.levelWon = 1;
    v.unlockedBonuses = {2, 3};
    v.unlockedPassiveBonuses = {1};
    v.starPurchases = {{5, 1600000500}};
    v.wasReset = 0;
    v.createdAt = 1600000000 + version;
    v.bonusDayStart = 1599955200;
    v.everydayBonusDay = 3;
    v.launchCount = 7 + version;
    v.newPassiveBonus = 1;
    // Fewer records than the array holds, and more.
    v.passiveBonusPurchases = {{4, 1600000100}, {2, 1600000200}};
    v.bonusPurchases = {{6, 1600000300}, {0, 0}, {3, 1600000400}, {8, 1600000600}, {99, 99}};
    v.goldPurchaseCounter = 21;
    // A forged repeat of a key: the later value stands.
    v.flags = {{"MoneyHasBeenIssued:CometBonus", "true"}, {"spring:2", "true"}, {"spring:2", "yes"}};
    v.reserved = 0x1122334455667788ull;
    return v;
}

// Starts from the version 9 values, then makes armed and bonus longer (5 and 6 entries) than the 3
// and 4 the fixture's title says are read.
ProfileValues longListValues()
{
    ProfileValues v = olderVersionValues(9);
    v.profileId = 4242;
    v.armed = {1, 0, 1, 9, 9};
    v.bonus = {4, 0, 2, 7, 99, 99};
    v.passiveBonusPurchases = {{2, 1700000100}, {1, 0}, {5, 1700000200}};
    v.bonusPurchases = {{1, 0}, {3, 1700000300}, {1, 0}, {2, 1700000400}};
    v.flags = {{"MoneyHasBeenIssued:LightBonus", "true"}};
    return v;
}

// The checksum is the plain byte sum, wrapping modulo 2^32 in uint32_t; e.g. a payload of 01 02 ff
// sums to 258. The comment line that gives the payload size adds no bytes.
HexText saveFile(const HexText& payload)
{
    uint32_t sum = 0;
    for (uint8_t byte : payload.bytes())
        sum += byte;
    HexText out;
    out.u32(sum, "checksum: the sum of the payload bytes");
    out.u32(65, "tag: platform code 0 * 65536 + 65");
    out.comment("payload, " + number(long(payload.bytes().size())) + " bytes");
    out.append(payload);
    return out;
}

// The section table holds a count, then for each section a name as a C string, a u32 length and
// the body. The profile length is measured from the finished profile bytes, so it always matches
// them. The tutorial section is just its 4-byte zero sequence count.
HexText profileFileOf(const ProfileValues& values)
{
    HexText sections;
    const HexText profile = profileSection(10, values);
    sections.u32(2, "section count");
    sections.cString("profile", "section name");
    sections.u32(static_cast<uint32_t>(profile.bytes().size()), "section length");
    sections.append(profile);
    sections.cString("tutorial", "section name");
    sections.u32(4, "section length");
    sections.u32(0, "tutorial: sequence count");
    return saveFile(sections);
}

// Like the overload above, but with a version 12 MainMode section placed before the profile, so
// the section count is 3.
HexText profileFileOf(const ProfileValues& values, const MainModeValues& campaign)
{
    HexText sections;
    const HexText mainMode = mainModeSection(12, campaign);
    const HexText profile = profileSection(10, values);
    sections.u32(3, "section count");
    sections.cString("MainMode", "section name");
    sections.u32(static_cast<uint32_t>(mainMode.bytes().size()), "section length");
    sections.append(mainMode);
    sections.cString("profile", "section name");
    sections.u32(static_cast<uint32_t>(profile.bytes().size()), "section length");
    sections.append(profile);
    sections.cString("tutorial", "section name");
    sections.u32(4, "section length");
    sections.u32(0, "tutorial: sequence count");
    return saveFile(sections);
}

// Text from '#' to the end of the line is ignored and whitespace is skipped. Hex digits pair up
// into bytes even across spaces and comments, e.g. "1# x\nf" gives 0x1f. Any other character
// fails, and so does an odd count of digits. Bytes parsed before a failure remain in `bytes`.
bool parseHex(const std::string& text, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    int high = -1;
    bool inComment = false;
    for (char c : text) {
        if (inComment) {
            inComment = c != '\n';
            continue;
        }
        if (c == '#') {
            inComment = true;
            continue;
        }
        if (c == ' ' || c == '\n' || c == '\t' || c == '\r')
            continue;
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return false;
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    return high < 0;
}

std::vector<Fixture> allFixtures()
{
    std::vector<Fixture> fixtures;
    // Each fixture starts with a title comment line and then holds the bare section, with no
    // checksum or file header.
    auto section = [&](const std::string& name, const std::string& title, int32_t version, const ProfileValues& v) {
        HexText text;
        text.comment(title);
        text.append(profileSection(version, v));
        fixtures.push_back({name, text});
    };
    section("profile_v10_fresh.hex",
            "The \"profile\" section (version 10) of a fresh profile, the clock at 1700000000.", 10,
            freshProfile());
    // Versions 0 through 9 each get a file holding only the fields that version's gates let
    // profileSection write.
    for (int32_t version = 0; version <= 9; ++version) {
        section("profile_v" + number(version) + ".hex",
                "A \"profile\" section of version " + number(version) + ": only the fields that version held.",
                version, olderVersionValues(version));
    }
    section("profile_v10_long_lists.hex",
            "A version 10 section listing 5 booster bytes and 6 bonus counts: the first 3 and 4 count.", 10,
            longListValues());

    auto mainMode = [&](const std::string& name, const std::string& title, int32_t version,
                        const MainModeValues& v) {
        HexText text;
        text.comment(title);
        text.append(mainModeSection(version, v));
        fixtures.push_back({name, text});
    };
    mainMode("main_mode_v12.hex",
             "A \"MainMode\" section of version 12: 2 episodes x 3 parts x 4 levels, the player at episode 1, "
             "part 0, level 2.",
             12, mainModeValues(2, 3, 4));
    // The same values as the version 12 fixture. The section's version gates drop episodeIndex,
    // the episode count and the second episode.
    mainMode("main_mode_v11.hex",
             "A \"MainMode\" section of version 11: no episodeIndex, the first episode's 3 parts of 4 levels.", 11,
             mainModeValues(2, 3, 4));
    // Version 10 lacks the version word, so lives is the first word written; the value 4
    // distinguishes it from the other fixtures' 3.
    MainModeValues older = mainModeValues(2, 3, 4);
    older.lives = 4;
    mainMode("main_mode_v10.hex",
             "A \"MainMode\" section older than version 11: no version word (the first word is lives), no "
             "episodeIndex, the first episode's 3 parts of 4 levels without a count.",
             10, older);

    HexText profileFile;
    profileFile.comment("profile_0.dat of a first save: no modes, no tutorial sequences, the clock at 1700000000.");
    profileFile.append(profileFileOf(freshProfile()));
    fixtures.push_back({"profile_0.dat.hex", profileFile});

    // The payload is a single zero u64, so after saveFile wraps it the checksum is 0 as well.
    HexText id;
    id.u64(0, "profileId of the profile saved last");
    HexText lastProfile;
    lastProfile.comment("last_profile.dat of a first save.");
    lastProfile.append(saveFile(id));
    fixtures.push_back({"last_profile.dat.hex", lastProfile});
    return fixtures;
}

}  // namespace SaveFixtures
