#pragma once
// A care character's person as minigames and the shift results show it.
#include <cstdint>
#include <string>

struct CharacterProfile
{
    std::string name;
    int32_t age = 0;
    std::string kind;
    std::string gender;
    std::string skinColor;
    std::string hairColor;

    // The profile is made once a name is known.
    bool isFilled() const { return !name.empty(); }
};
