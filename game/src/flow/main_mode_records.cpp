#include "flow/main_mode_records.h"

#include <map>
#include <set>
#include <tuple>

#include "flow/main_mode.h"

namespace {

using Episodes = std::vector<std::unique_ptr<EpisodeInfo>>;

constexpr size_t LEVEL_RECORD_BYTES = 1 + 4;

uint32_t wordAt(const std::vector<uint8_t>& data, size_t at)
{
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

// Where the records begin (with the episode or part count before them, for
// the layouts that have one).
size_t recordsStart(int32_t version)
{
    return version >= 12 ? 33 : version == 11 ? 29 : 25;
}

size_t partBytes(size_t levels)
{
    return 1 + LEVEL_RECORD_BYTES * levels;
}

// Whether the records, walked with today's level counts, end where the
// section ends. Parts and episodes the section lists beyond the campaign's
// end stay unread and do not count against it.
bool recordsFitToday(const std::vector<uint8_t>& data, const Episodes& episodes, int32_t version)
{
    size_t at = recordsStart(version);
    const auto word = [&](uint32_t& out) {
        if (at + 4 > data.size())
            return false;
        out = wordAt(data, at);
        at += 4;
        return true;
    };
    if (version < 11) {
        // One record per part of the first episode, with no count: an older
        // save may hold fewer parts, never a part cut short.
        for (const auto& part : episodes.front()->parts) {
            if (at == data.size())
                return true;
            at += partBytes(part->levels.size());
        }
        return at == data.size();
    }
    uint32_t episodeCount = 1;
    if (version >= 12 && !word(episodeCount))
        return true;
    // Surplus parts and episodes stay unread, but they must have room for
    // their smallest records (a part's lock byte, an episode's part count),
    // or the counts are shifted bytes of a misfit.
    const auto roomFor = [&](size_t parts, size_t episodeCounts) {
        return data.size() - at >= parts + 4 * episodeCounts;
    };
    for (size_t e = 0; e < episodeCount; ++e) {
        if (e >= episodes.size())
            return roomFor(0, episodeCount - e);
        uint32_t partCount = 0;
        if (!word(partCount))
            return false;
        const auto& parts = episodes[e]->parts;
        for (size_t p = 0; p < partCount; ++p) {
            // Only a following episode would be read from surplus bytes.
            if (p >= parts.size())
                return (version == 11 || e + 1 >= episodes.size()) && roomFor(partCount - p, episodeCount - e - 1);
            at += partBytes(parts[p]->levels.size());
            if (at > data.size())
                return false;
        }
    }
    return at == data.size();
}

SavedLevelCounts todaysCounts(const Episodes& episodes)
{
    SavedLevelCounts counts;
    for (const auto& episode : episodes) {
        counts.emplace_back();
        for (const auto& part : episode->parts)
            counts.back().push_back(part->levels.size());
    }
    return counts;
}

// The ways records shorter than today's parts can lie on the section's
// bytes, searched part by part. Each state (episode, part, parts the
// episode lists, offset) is judged once, so a stranger's section costs no
// more than the campaign's parts times the section's bytes.
class ShorterRecords {
public:
    ShorterRecords(const std::vector<uint8_t>& data, const Episodes& episodes, int32_t version)
        : data(data), episodes(episodes), version(version)
    {
    }

    std::optional<SavedLevelCounts> layOut()
    {
        size_t at = recordsStart(version);
        if (version >= 12) {
            if (at + 4 > data.size())
                return std::nullopt;
            listedEpisodes = wordAt(data, at);
            at += 4;
        }
        if (!episodeFrom(0, at) || ambiguous)
            return std::nullopt;
        // One reading, along the first levels each state found to lead to
        // the end: any reading gives the same progress.
        SavedLevelCounts counts = todaysCounts(episodes);
        for (size_t e = 0; e < episodes.size(); ++e) {
            const auto listed = listedParts.find(e);
            if (listed == listedParts.end())
                break;
            if (version >= 11)
                at += 4;
            for (size_t p = 0; p < *listed->second.begin(); ++p) {
                const auto levels = chosen.find({e, p, at});
                if (levels == chosen.end())
                    return std::nullopt;
                counts[e][p] = levels->second;
                at += partBytes(levels->second);
            }
        }
        return counts;
    }

private:
    // The part records of episode `e` from `at` (its part count first, in
    // the layouts that have one) lead to the section's end.
    bool episodeFrom(size_t e, size_t at)
    {
        // Only the current layout lists more than the first episode.
        if (version >= 12 ? e == listedEpisodes : e > 0)
            return at == data.size();
        if (e >= episodes.size())
            return false;
        const size_t parts = episodes[e]->parts.size();
        if (version < 11)
            return partFrom(e, 0, parts, at);
        if (at + 4 > data.size())
            return false;
        const size_t listed = wordAt(data, at);
        if (listed > parts || !partFrom(e, 0, listed, at + 4))
            return false;
        noteListed(e, listed);
        return true;
    }

    bool partFrom(size_t e, size_t p, size_t listed, size_t at)
    {
        const auto key = std::make_tuple(e, p, listed, at);
        if (const auto known = judged.find(key); known != judged.end())
            return known->second;
        bool leads = false;
        if (version < 11 && at == data.size()) {
            // An older layout may end after any part.
            noteListed(e, p);
            leads = true;
        } else if (p == listed) {
            leads = episodeFrom(e + 1, at);
        } else {
            const PartInfo& part = *episodes[e]->parts[p];
            for (size_t levels = 0; levels <= part.levels.size(); ++levels) {
                if (!asWritten(at, levels) || !partFrom(e, p + 1, listed, at + partBytes(levels)))
                    continue;
                if (!leads)
                    chosen[{e, p, at}] = levels;
                leads = true;
                noteProgress(e, p, at, levels, part.levels.size());
            }
        }
        judged[key] = leads;
        return leads;
    }

    // A part record of `levels` levels at `at` such as the game writes.
    bool asWritten(size_t at, size_t levels) const
    {
        if (at + partBytes(levels) > data.size())
            return false;
        const uint8_t locked = data[at];
        if (locked > 1)
            return false;
        bool leading = true;
        for (size_t l = 0; l < levels; ++l) {
            const size_t record = at + 1 + LEVEL_RECORD_BYTES * l;
            const uint8_t completed = data[record];
            const int32_t best = static_cast<int32_t>(wordAt(data, record + 1));
            // A win always scores; a level not won has no best score; the
            // map opens a level once the one before is completed, and none
            // in a locked part.
            if (completed > 1 || best < 0 || (completed == 1) != (best > 0) || (completed && (!leading || locked)))
                return false;
            leading = completed == 1;
        }
        return true;
    }

    // The progress a reading gives a part: its lock, then each of today's
    // levels (those the record lacks not played).
    void noteProgress(size_t e, size_t p, size_t at, size_t levels, size_t today)
    {
        std::vector<int64_t> progress = {data[at]};
        for (size_t l = 0; l < today; ++l) {
            const size_t record = at + 1 + LEVEL_RECORD_BYTES * l;
            progress.push_back(l < levels ? data[record] : 0);
            progress.push_back(l < levels ? static_cast<int32_t>(wordAt(data, record + 1)) : 0);
        }
        const auto [seen, added] = progressOf.emplace(std::make_pair(e, p), progress);
        ambiguous = ambiguous || (!added && seen->second != progress);
    }

    void noteListed(size_t e, size_t parts)
    {
        std::set<size_t>& counts = listedParts[e];
        counts.insert(parts);
        ambiguous = ambiguous || counts.size() > 1;
    }

    const std::vector<uint8_t>& data;
    const Episodes& episodes;
    const int32_t version;
    size_t listedEpisodes = 1;
    std::map<std::tuple<size_t, size_t, size_t, size_t>, bool> judged;
    std::map<std::tuple<size_t, size_t, size_t>, size_t> chosen;
    std::map<std::pair<size_t, size_t>, std::vector<int64_t>> progressOf;
    std::map<size_t, std::set<size_t>> listedParts;
    bool ambiguous = false;
};

}  // namespace

std::optional<SavedLevelCounts> layOutSavedRecords(const std::vector<uint8_t>& data, const Episodes& episodes)
{
    if (data.size() < 4 || episodes.empty())
        return todaysCounts(episodes);
    const int32_t version = static_cast<int32_t>(wordAt(data, 0));
    if (recordsStart(version) > data.size() || recordsFitToday(data, episodes, version))
        return todaysCounts(episodes);
    return ShorterRecords(data, episodes, version).layOut();
}
