#pragma once

#include <memory>

class Mode;
struct ModeDescriptor;

// The mode a platform configuration entry names: "MainMode" gives the
// campaign mode (with the entry's "suffix"), any other class name no mode.
std::unique_ptr<Mode> createMode(const ModeDescriptor& descriptor);
