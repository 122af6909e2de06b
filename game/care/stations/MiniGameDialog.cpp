#include "game/care/stations/MiniGameDialog.h"

#include "game/care/characters/CareCharacter.h"
#include "game/care/stations/WorkStation.h"

#include <algorithm>

void iMiniGameDialog::setLevel(int value)
{
    m_level = std::clamp(value, 0, MAX_LEVEL_INDEX);
}

void iMiniGameDialog::abandon()
{
    m_abandoned = true;
    m_finished = true;
    m_station = nullptr;
}

const CharacterProfile* iMiniGameDialog::getPatientProfile() const
{
    WorkStation* station = m_station.peek();
    auto* character = station ? dynamic_cast<CareCharacter*>(station->getOccupant(0)) : nullptr;
    return character ? &character->getProfile() : nullptr;
}
