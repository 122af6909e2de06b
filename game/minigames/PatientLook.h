#pragma once
// The look a minigame pictures its patient in: the patient's gender and age band, named as the
// ward names its patients' looks. A minigame without a patient (one a script opens), or with a
// profile that names no gender or age, pictures the plain default look, a grown man's; so every
// picture a minigame names for its patient names a look the data draws.
#include "game/care/characters/CharacterProfile.h"

#include <array>
#include <string>

namespace minigame
{

// Younger than CHILD_AGE is a child, SENIOR_AGE or older a senior.
constexpr int CHILD_AGE = 18;
constexpr int SENIOR_AGE = 65;

// Every look a minigame may picture, the default first.
inline constexpr std::array<const char*, 6> PATIENT_LOOKS = {"MAN",  "WOMAN",   "BOY",
                                                             "GIRL", "GRANDPA", "GRANDMA"};
inline constexpr const char* DEFAULT_LOOK = "MAN";

// The profile with the default look's gender, age, skin and hair colour where it names none.
CharacterProfile withDefaultLook(CharacterProfile profile);
// The profile's look, one of PATIENT_LOOKS: "female" makes a woman's, any other gender a man's.
std::string lookOf(const CharacterProfile& profile);
// The look's place in PATIENT_LOOKS; the default's (0) for a name not there.
int lookIndex(const std::string& look);

} // namespace minigame
