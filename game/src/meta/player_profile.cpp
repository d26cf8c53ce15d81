/*
 * Holds the player's record and turns it into and out of the "profile" save section. save always
 * writes the newest layout. loadFields reads any version, taking each field only when the version
 * holds it. load runs loadFields and then clamps amounts, volumes and times into range, and
 * applies the volumes to the sound groups. readsWhole runs the same reader on a throwaway profile
 * to test a section without taking it. The currency setters and addStarPurchase save the progress
 * through ProgressSaver and GameProperties as soon as they change it.
 */
#include "meta/player_profile.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "animationeditor/data_stream.h"
#include "log_system.h"
#include "meta/game_properties.h"
#include "meta/game_time.h"
#include "meta/progress_saver.h"
#include "meta/save_section.h"
#include "sound_system/sound_manager.h"

namespace {

// 4 bytes of count, 4 reserved and 8 of time.
constexpr size_t TIMED_COUNTER_BYTES = 16;

int64_t dayStart(int64_t time)
{
    // The start of the UTC day. For example, 90000 gives 90000 - 3600 = 86400.
    return time - time % PlayerProfile::SECONDS_PER_DAY;
}

void writeCounter(SectionWriter& out, const TimedCounter& counter)
{
    out.i32(counter.count);
    out.u32(0);
    out.i64(counter.time);
}

bool readCounter(SectionReader& in, TimedCounter& counter)
{
    TimedCounter read;
    // The record is read into a local first, so a short read leaves `counter` as it was.
    if (!in.i32(read.count) || !in.skip(4) || !in.i64(read.time))
        return false;
    counter = read;
    return true;
}

bool readIntList(SectionReader& in, std::vector<int32_t>& list)
{
    uint32_t n = 0;
    // Reads the element count, giving 4 as the bytes of one element.
    if (!in.count(n, 4))
        return false;
    std::vector<int32_t> read(n);
    for (int32_t& value : read) {
        if (!in.i32(value))
            return false;
    }
    // The list is replaced only after every element has been read; a failure keeps the old list.
    list = std::move(read);
    return true;
}

// A counted list of records of which the first `N` go into the array (the
// rest are skipped, missing ones leave their entries).
template <size_t N>
bool readCounterArray(SectionReader& in, std::array<TimedCounter, N>& array)
{
    uint32_t n = 0;
    if (!in.count(n, TIMED_COUNTER_BYTES))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        TimedCounter counter;
        if (!readCounter(in, counter))
            return false;
        // For example, with N = 3 and 5 records, records 3 and 4 are read and dropped. With 2
        // records, entry 2 keeps its value.
        if (i < N)
            array[i] = counter;
    }
    return true;
}

template <typename T, size_t N>
bool readValueArray(SectionReader& in, std::array<T, N>& array, bool (SectionReader::*readOne)(T&))
{
    uint32_t n = 0;
    if (!in.count(n, sizeof(T)))
        return false;
    for (uint32_t i = 0; i < n; ++i) {
        T value{};
        // `readOne` is the SectionReader method for one element of type T, such as u8 or i32.
        if (!(in.*readOne)(value))
            return false;
        if (i < N)
            array[i] = value;
    }
    return true;
}

}  // namespace

std::string formatU64(uint64_t value)
{
    // 24 bytes hold the 20 digits of the largest 64-bit value and the terminator.
    char text[24];
    std::snprintf(text, sizeof(text), "%llu", static_cast<unsigned long long>(value));
    return text;
}

bool isZeroId(uint64_t value)
{
    return value == 0;
}

// The creation time is taken before reset, which leaves createdAt alone.
PlayerProfile::PlayerProfile() : createdAt(currentTime())
{
    reset();
    fullscreen = 1;
    gameCursor = 1;
}

PlayerProfile::~PlayerProfile() = default;

void PlayerProfile::resetProgress()
{
    // A profile that is not bound to a user is never marked as reset.
    if (profileId != 0)
        wasReset = 1;
    levelStars = 0;
    silver = START_SILVER;
    gold = START_GOLD;
    passiveBonusArmed = {0, 0, 0};
    bonusCounts = {0, 0, 0, 0};
    levelWon = 0;
    unlockedBonuses.clear();
    unlockedPassiveBonuses.clear();
    // Starts the daily bonus count at the start of today, UTC.
    bonusDayStart = dayStart(currentTime());
    everydayBonusDay = 0;
    newPassiveBonus = 0;
}

void PlayerProfile::reset()
{
    resetProgress();
    starPurchases.clear();
    musicVolume = START_VOLUME;
    soundVolume = START_VOLUME;
    fullscreen = 1;
    gameCursor = 1;
    // This undoes the day start that resetProgress just set, so a fresh profile has no bonus day.
    bonusDayStart = 0;
    launchCount = 0;
    // profileId, createdAt, goldPurchaseCounter, flags and wasReset are not touched here.
    clearFriendEntries();
    newPassiveBonus = 0;
    // Each bought booster and bonus starts as a count of 1 at time 0.
    passiveBonusPurchases.fill(TimedCounter{1, 0});
    bonusPurchases.fill(TimedCounter{1, 0});
    reserved = 0;
}

void PlayerProfile::save(AE::DataStream& stream) const
{
    SectionWriter out(stream);
    out.u32(SECTION_VERSION);
    out.u64(profileId);
    out.u8(fullscreen);
    out.u8(gameCursor);
    out.f32(musicVolume);
    out.f32(soundVolume);
    out.i32(gold);
    out.i32(silver);
    out.i32(levelStars);
    // The fixed arrays are written with their sizes, as readValueArray expects from version 10 on.
    out.u32(passiveBonusArmed.size());
    for (uint8_t armed : passiveBonusArmed)
        out.u8(armed);
    out.u32(bonusCounts.size());
    for (int32_t count : bonusCounts)
        out.i32(count);
    out.u8(levelWon);
    out.u32(static_cast<uint32_t>(unlockedBonuses.size()));
    for (int32_t kind : unlockedBonuses)
        out.i32(kind);
    out.u32(static_cast<uint32_t>(unlockedPassiveBonuses.size()));
    for (int32_t kind : unlockedPassiveBonuses)
        out.i32(kind);
    out.u32(static_cast<uint32_t>(starPurchases.size()));
    for (const TimedCounter& purchase : starPurchases)
        writeCounter(out, purchase);
    out.u8(wasReset);
    out.i64(createdAt);
    out.i64(bonusDayStart);
    out.i32(everydayBonusDay);
    out.i32(launchCount);
    out.u8(newPassiveBonus);
    out.u32(passiveBonusPurchases.size());
    for (const TimedCounter& purchase : passiveBonusPurchases)
        writeCounter(out, purchase);
    out.u32(bonusPurchases.size());
    for (const TimedCounter& purchase : bonusPurchases)
        writeCounter(out, purchase);
    out.u64(goldPurchaseCounter);
    out.u32(static_cast<uint32_t>(flags.size()));
    for (const auto& [key, value] : flags) {
        // Each flag is stored as a key string followed by a value string.
        out.cString(key);
        out.cString(value);
    }
    out.u64(reserved);
}

namespace {

// A value of a loaded section outside [low, high] is brought to the nearest
// end, with a warning naming the field.
void clampLoaded(const char* field, int32_t& value, int32_t low, int32_t high)
{
    // For example, gold -5 with range 0 to 999999999 becomes 0 and is logged.
    const int32_t held = std::clamp(value, low, high);
    if (held == value)
        return;
    VQ::logIfPossible(VQ::formatString("WARNING: Save file section 'profile': %s %d is out of range; %d is used",
                                       field, value, held));
    value = held;
}

void clampLoadedTime(const char* field, int64_t& value)
{
    const int64_t held = std::clamp(value, EARLIEST_SAVED_TIME, LATEST_SAVED_TIME);
    if (held == value)
        return;
    VQ::logIfPossible(VQ::formatString("WARNING: Save file section 'profile': %s %" PRId64 " is out of range; %" PRId64
                                       " is used",
                                       field, value, held));
    value = held;
}

void clampLoadedVolume(const char* field, float& value)
{
    // A NaN or infinite volume becomes START_VOLUME. Because NaN never equals itself, it is always
    // logged. A volume of 1.5 becomes 1.0.
    const float held = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : PlayerProfile::START_VOLUME;
    if (held == value)
        return;
    VQ::logIfPossible(VQ::formatString("WARNING: Save file section 'profile': %s %g is out of range; %g is used",
                                       field, double(value), double(held)));
    value = held;
}

}  // namespace

bool PlayerProfile::load(AE::DataStream& stream)
{
    // The clamps below run even when the section broke off, so any fields read before the break
    // are brought into range too.
    const bool read = loadFields(stream);
    clampLoadedVolume("music volume", musicVolume);
    clampLoadedVolume("sound volume", soundVolume);
    // The clamped volumes are pushed to the sound groups at once.
    setMusicVolume(musicVolume);
    setSoundVolume(soundVolume);
    clampLoaded("gold", gold, 0, MAX_AMOUNT);
    clampLoaded("silver", silver, 0, MAX_AMOUNT);
    clampLoaded("stars", levelStars, 0, MAX_AMOUNT);
    clampLoadedTime("creation time", createdAt);
    clampLoadedTime("bonus day start", bonusDayStart);
    return read;
}

bool PlayerProfile::readsWhole(AE::DataStream& stream)
{
    // An empty section (none in the file) is left to `load`, which says so.
    PlayerProfile scratch;
    // The scratch profile takes whatever is read, so this profile's fields are not changed.
    return stream.bytesLeft() <= 0 || scratch.loadFields(stream);
}

bool PlayerProfile::loadFields(AE::DataStream& stream)
{
    // SectionReader is given the section name "profile".
    SectionReader in(stream, "profile");
    // Every version empties the flags; doing it first keeps a section that
    // ends early from leaving the previous profile's flags behind.
    flags.clear();

    // A file without the section hands over none of it.
    const bool absent = in.bytesLeft() == 0;
    int32_t version = 0;
    if (!in.i32(version))
        return absent;
    if (version < 0) {
        VQ::logIfPossible(VQ::formatString("WARNING: Save file section 'profile' ignored: version %d was never written",
                                           version));
        return false;
    }

    // These fields are held by every version.
    if (!in.u64(profileId) || !in.u8(fullscreen) || !in.u8(gameCursor) || !in.f32(musicVolume) ||
        !in.f32(soundVolume))
        return false;
    if (!in.i32(gold) || !in.i32(silver) || !in.i32(levelStars))
        return false;

    // From version 10 on, both arrays are counted. Extra stored entries are dropped and missing
    // ones keep their values.
    if (version >= 10) {
        if (!readValueArray(in, passiveBonusArmed, &SectionReader::u8) ||
            !readValueArray(in, bonusCounts, &SectionReader::i32))
            return false;
    } else {
        // Older sections kept one more leading entry in both arrays, and
        // bonuses as owned-or-not bytes.
        uint8_t armed[3];
        for (uint8_t& byte : armed) {
            if (!in.u8(byte))
                return false;
        }
        // The first stored byte is dropped. passiveBonusArmed[2] keeps its value.
        passiveBonusArmed[0] = armed[1];
        passiveBonusArmed[1] = armed[2];
        uint8_t owned[4];
        for (uint8_t& byte : owned) {
            if (!in.u8(byte))
                return false;
        }
        for (int i = 0; i < 3; ++i)
            bonusCounts[i] = owned[i + 1] != 0 ? 1 : 0;
    }

    if (!in.u8(levelWon) || !readIntList(in, unlockedBonuses) || !readIntList(in, unlockedPassiveBonuses))
        return false;
    uint32_t purchases = 0;
    // The star purchases are read into a local vector, so a break keeps the previous list.
    if (!in.count(purchases, TIMED_COUNTER_BYTES))
        return false;
    std::vector<TimedCounter> stars(purchases);
    for (TimedCounter& purchase : stars) {
        if (!readCounter(in, purchase))
            return false;
    }
    starPurchases = std::move(stars);

    // Each step up in version appends fields. A field whose version is lower than the section's
    // version is not read and keeps its current value.
    if (version >= 1 && !in.u8(wasReset))
        return false;
    if (version >= 2 && !in.i64(createdAt))
        return false;
    if (version >= 3 && (!in.i64(bonusDayStart) || !in.i32(everydayBonusDay)))
        return false;
    if (version >= 4 && !in.i32(launchCount))
        return false;
    if (version >= 5 && !in.u8(newPassiveBonus))
        return false;
    if (version >= 6 && (!readCounterArray(in, passiveBonusPurchases) || !readCounterArray(in, bonusPurchases)))
        return false;
    if (version >= 7 && !in.u64(goldPurchaseCounter))
        return false;
    if (version >= 8) {
        uint32_t n = 0;
        // 2 is given as the least number of bytes one key/value pair takes.
        if (!in.count(n, 2))
            return false;
        for (uint32_t i = 0; i < n; ++i) {
            std::string key;
            std::string value;
            if (!in.cString(key) || !in.cString(value))
                return false;
            // A repeated key keeps the last value read.
            flags[key] = value;
        }
    }
    // Sections older than version 9 end before the reserved field.
    return version < 9 || in.u64(reserved);
}

int32_t PlayerProfile::heldAmount(int64_t value)
{
    // For example, -5 gives 0 and 2000000000 gives 999999999.
    return int32_t(std::clamp<int64_t>(value, 0, MAX_AMOUNT));
}

void PlayerProfile::setGold(int64_t value)
{
    gold = heldAmount(value);
    // saveNow checks the remote storage and then writes through GameProperties.
    ProgressSaver::instance()->saveNow();
}

void PlayerProfile::setSilver(int64_t value)
{
    silver = heldAmount(value);
    ProgressSaver::instance()->saveNow();
}

void PlayerProfile::setMusicVolume(float volume)
{
    musicVolume = volume;
    // The value is stored even when there is no ready sound manager. It is applied the next time
    // this setter runs while the device is ready.
    if (VQ::SoundManager* sound = VQ::SoundManager::instancePtr(); sound && sound->isReady()) {
        sound->setGroup1Volume(volume);
        sound->setGroup2Volume(volume);
    }
}

void PlayerProfile::setSoundVolume(float volume)
{
    soundVolume = volume;
    if (VQ::SoundManager* sound = VQ::SoundManager::instancePtr(); sound && sound->isReady())
        sound->setGroup0Volume(volume);
}

void PlayerProfile::addStarPurchase(int stars, int64_t time)
{
    starPurchases.push_back({stars, time});
    // Marks the progress changed and also saves the properties at once.
    ProgressSaver::instance()->notifyChanged();
    RemoteStorage::checkInstance();
    GameProperties::instance()->save();
}

int PlayerProfile::totalStars() const
{
    // The sum is kept in 64 bits and then clamped to int range, so many large purchases cannot
    // wrap around.
    int64_t total = levelStars;
    for (const TimedCounter& purchase : starPurchases)
        total += purchase.count;
    return static_cast<int>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

void PlayerProfile::unlockBonus(int kind)
{
    if (!isBonusUnlocked(kind))
        unlockedBonuses.push_back(kind);
}

void PlayerProfile::unlockPassiveBonus(int kind)
{
    // A kind that is already unlocked leaves newPassiveBonus as it is.
    if (std::find(unlockedPassiveBonuses.begin(), unlockedPassiveBonuses.end(), kind) != unlockedPassiveBonuses.end())
        return;
    unlockedPassiveBonuses.push_back(kind);
    newPassiveBonus = 1;
}

bool PlayerProfile::isBonusUnlocked(int kind) const
{
    return std::find(unlockedBonuses.begin(), unlockedBonuses.end(), kind) != unlockedBonuses.end();
}

bool PlayerProfile::hasFlag(const std::string& key) const
{
    return flags.count(key) != 0;
}

int64_t PlayerProfile::daysSinceCreation() const
{
    const int64_t created = dayStart(createdAt);
    // Both times are reduced to the start of their UTC day. For example, creation at 90000 and now
    // at 200000 give 86400 and 172800, so the result is 1 day.
    const int64_t today = dayStart(currentTime());
    return today >= created ? (today - created) / SECONDS_PER_DAY : 0;
}

FriendRequestEntry* PlayerProfile::findFriendEntry(uint64_t friendId) const
{
    for (const auto& entry : friendEntries) {
        if (entry->friendId == friendId)
            return entry.get();
    }
    return nullptr;
}

void PlayerProfile::clearFriendEntries()
{
    friendEntries.clear();
}
