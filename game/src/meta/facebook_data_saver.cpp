#include "meta/facebook_data_saver.h"

#include "meta/game_properties.h"

void FacebookDataSaver::save()
{
    const uint32_t count = static_cast<uint32_t>(records.size());
    std::vector<uint8_t> payload;
    payload.reserve(4 + records.size() * sizeof(Record));
    for (int shift = 0; shift < 32; shift += 8)
        payload.push_back(static_cast<uint8_t>(count >> shift));
    for (const Record& record : records)
        payload.insert(payload.end(), record.begin(), record.end());
    // The profile's way: one copy's files only, never on the main thread's
    // time, a failure told to the player.
    GameProperties::instance()->saveFile(FILE_NAME, payload.data(), payload.size());
}
