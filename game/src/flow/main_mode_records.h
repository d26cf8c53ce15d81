#pragma once
// How the part records of a saved "MainMode" section lie on the campaign.
// The section stores no level count: a reader takes each part's count from
// its own campaign. A campaign only ever grows (levels appended to a part,
// parts to an episode, episodes at the end), so a section written before a
// level was added holds some parts shorter than today's; their records are
// found by the one way the bytes can be laid on the campaign.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

struct EpisodeInfo;

// Per episode, per part of the campaign: how many of the part's levels the
// section records (the rest are new, not yet played).
using SavedLevelCounts = std::vector<std::vector<size_t>>;

// The saved level counts of a whole section (`data`), or nothing when its
// records cannot be laid on the campaign in one way:
// - records that fit today's parts, with parts and episodes beyond the
//   campaign's end left unread, give today's counts;
// - otherwise records shorter than today's parts are looked for, as the
//   game writes them (flags of 0 or 1; a level completed with a score, one
//   not completed without; completed levels leading their part; a locked
//   part unplayed). Every such reading must give the same progress, or
//   the section is not read.
// A section cut inside its fixed fields is left to the reader, which takes
// what is there.
std::optional<SavedLevelCounts> layOutSavedRecords(const std::vector<uint8_t>& data,
                                                   const std::vector<std::unique_ptr<EpisodeInfo>>& episodes);
