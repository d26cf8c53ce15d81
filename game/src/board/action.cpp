/*
 * Turns the action texts of the chip prototype script into Action objects, and runs the two
 * actions that need nothing of the board. createActionByName tries exact names first, then the
 * prefixed forms that carry an argument after ':'. It returns a new object the caller owns, or
 * null for a text it does not know.
 */
#include "action.h"

#include <cstdlib>

#include "behavior.h"
#include "chip.h"

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so "Add" does not match "AddBehavior".
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// The text after the first ':'; false when there is none, which gives no
// action: a bare "AddBehavior" would otherwise add a plain layer, a bare
// "DestroyTimer" destroy its chip on the first frame.
bool argumentOf(const std::string& text, std::string& argument)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    argument = text.substr(colon + 1);
    return true;
}

}  // namespace

Action* createActionByName(const std::string& text)
{
    std::string argument;
    if (text == "Boom")
        return new BoomAction(BLAST_PLAIN);
    // Prefixed forms: whatever follows the prefix before the ':' is ignored.
    if (startsWith(text, "AddBehavior"))
        return argumentOf(text, argument) ? new AddBehavior(behaviorTypeFromName(argument)) : nullptr;
    // The argument goes through atof: "DestroyTimer:2.5" gives 2.5 seconds, while a text that is
    // not a number gives 0 and runs out on the first frame.
    if (startsWith(text, "DestroyTimer"))
        return argumentOf(text, argument) ? new DestroyTimerAction(static_cast<float>(std::atof(argument.c_str())))
                                          : nullptr;

    struct WaveName {
        const char* text;
        int mask;
        int super;
    };
    // Matched by whole text only, so table order does not matter; "Star" and "WaveFull" build the
    // same wave.
    static const WaveName waves[] = {
        {"WaveHor", WAVE_LEFT | WAVE_RIGHT, BLAST_PLAIN},
        {"WaveVer", WAVE_UP | WAVE_DOWN, BLAST_PLAIN},
        {"Cross", WAVE_CROSS, BLAST_PLAIN},
        {"SuperWaveHor", WAVE_LEFT | WAVE_RIGHT, BLAST_SUPER},
        {"SuperWaveVer", WAVE_UP | WAVE_DOWN, BLAST_SUPER},
        {"SuperCross", WAVE_CROSS, BLAST_SUPER},
        {"Star", WAVE_ALL, BLAST_PLAIN},
        {"SuperStar", WAVE_ALL, BLAST_SUPER},
        {"WaveDiagonal", WAVE_DIAGONALS, BLAST_PLAIN},
        {"WaveFull", WAVE_ALL, BLAST_PLAIN},
    };
    for (const WaveName& wave : waves) {
        if (text == wave.text)
            return new WaveAction(wave.mask, wave.super);
    }
    if (text == "SuperBoom")
        return new BoomAction(BLAST_SUPER);

    if (text == "CanNotBeDestoyed")
        return new CanNotBeDestoyed();
    if (text == "DestroyIfFloorIsReached")
        return new DestroyIfFloorIsReached();
    if (text == "ColorDestroyer")
        return new ColorDestroyer();
    if (startsWith(text, "ShakeField"))
        return argumentOf(text, argument) ? new ShakeBackField(argument) : nullptr;
    return nullptr;
}

bool DestroyTimerAction::run(GameField*, Chip*, float dt)
{
    // The count lives in the object, so a clone continues from what is left. With 0.05 seconds and
    // dt 0.02, the runs give 0.03 (true), 0.01 (true), then -0.01 (false).
    seconds -= dt;
    return seconds > 0.0f;
}

bool AddBehavior::run(GameField*, Chip* chip, float)
{
    // Never refuses. The new layer takes the chip's current colour and is cloned from the
    // prototype registry by createBehavior.
    chip->layers.add(createBehavior(type, chip->colour));
    return true;
}
