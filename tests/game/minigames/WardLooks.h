#pragma once
// The looks of the ward's patients as script/ward/patients.lua gives them ("ward.looks"):
// WardDataSoreSpotTest holds this table to the script, and the minigame tests that picture a
// patient take their patients from it.
namespace minigametest
{

struct WardLook
{
    const char* look;
    const char* gender;
    const char* skin;
    const char* hair;
    int youngest;
    int oldest;
};

inline constexpr WardLook kWardLooks[] = {
    {"MAN", "male", "light", "brown", 24, 78},     {"WOMAN", "female", "tan", "black", 22, 80},
    {"BOY", "male", "peach", "blond", 5, 12},      {"GIRL", "female", "dark", "black", 5, 12},
    {"GRANDPA", "male", "light", "blond", 68, 92}, {"GRANDMA", "female", "brown", "blond", 68, 92},
};

} // namespace minigametest
