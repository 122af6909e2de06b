/*
 * Turns a patient's profile into one of six picture names: gaps are filled with defaults first,
 * then the age picks the band and the gender the variant.
 */
#include "game/minigames/PatientLook.h"

namespace minigame
{

namespace
{

// The default look's person: the ward's grown man.
constexpr const char* DEFAULT_GENDER = "male";
constexpr int DEFAULT_AGE = 40;
constexpr const char* DEFAULT_SKIN = "light";
constexpr const char* DEFAULT_HAIR = "brown";

} // namespace

CharacterProfile withDefaultLook(CharacterProfile profile)
{
    if (profile.gender.empty())
        profile.gender = DEFAULT_GENDER;
    if (profile.age <= 0)
        profile.age = DEFAULT_AGE;
    if (profile.skinColor.empty())
        profile.skinColor = DEFAULT_SKIN;
    if (profile.hairColor.empty())
        profile.hairColor = DEFAULT_HAIR;
    return profile;
}

std::string lookOf(const CharacterProfile& profile)
{
    const CharacterProfile person = withDefaultLook(profile);
    const bool female = person.gender == "female";
    // The filled age is tested: 17 gives a child, 18 and 64 an adult, 65 a senior; an age of 0 has
    // become 40.
    if (person.age < CHILD_AGE)
        return female ? "GIRL" : "BOY";
    if (person.age >= SENIOR_AGE)
        return female ? "GRANDMA" : "GRANDPA";
    return female ? "WOMAN" : "MAN";
}

int lookIndex(const std::string& look)
{
    for (size_t i = 0; i < PATIENT_LOOKS.size(); ++i)
        if (look == PATIENT_LOOKS[i])
            return static_cast<int>(i);
    // An unknown name shares index 0 with "MAN".
    return 0;
}

} // namespace minigame
