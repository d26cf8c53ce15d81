/*
 * Out-of-line conversions and slot copying for the chip data dictionary; each slot owns its one
 * container and copies it by cloning.
 */
#include "user_data.h"

#include <cstdlib>

#include "log_system.h"

std::string TDataContainer<int>::asString() const
{
    return VQ::intToString(value);
}

int TDataContainer<std::string>::asInt() const
{
    // atoi gives 0 for text that does not start with a number, for example "abc".
    return std::atoi(value.c_str());
}

float TDataContainer<std::string>::asFloat() const
{
    return static_cast<float>(std::atof(value.c_str()));
}

DataSlot& DataSlot::operator=(const DataSlot& other)
{
    if (this == &other)
        return *this;
    // The clone is made before the old value is deleted; an empty source leaves this slot with no
    // value.
    IDataContainer* copy = other.value ? other.value->clone() : nullptr;
    delete value;
    value = copy;
    kind = other.kind;
    return *this;
}

void DataSlot::setChip(Chip* chip)
{
    delete value;
    value = new TUserContainer<Chip*>(chip);
    kind = UserPointer;
}

Chip* DataSlot::chipPointer() const
{
    if (kind != UserPointer)
        return nullptr;
    auto* held = dynamic_cast<TUserContainer<Chip*>*>(value);
    return held ? held->value : nullptr;
}
