#pragma once
// The rule components a mode hands out by kind (Mode::getHelper), and the
// kind a component reports of itself (GameHelper::getType). There is no 3.

enum class HelperKind : int {
    None = 0,
    MoveLimit = 1,
    Timer = 2,
    BonusPanel = 4,
    Ice = 5,
    Boosters = 6,
    Goals = 7,
};
