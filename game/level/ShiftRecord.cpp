// The shift's play record.
#include "game/level/ShiftRecord.h"

#include "engine/app/metrics/PlayRecorder.h"
#include "engine/app/players/PlayerManager.h"
#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaTableRef.h"
#include "engine/core/property/PropertyNode.h"
#include "engine/core/property/PropertyValue.h"
#include "game/level/CareLevel.h"
#include "game/progress/CurrentProfile.h"
#include "game/progress/PlayerQueries.h"
#include "game/world/context/WindowQueries.h"
#include "game/world/events/Event.h"

namespace
{

void addInt(Tovan2::PropertyNode& record, const char* key, int value)
{
    record.add(new Tovan2::PropertyValue(key, static_cast<int32_t>(value)));
}

} // namespace

// The record starts as an empty node and must stay so until a shift's first entry, because
// submit() tells a story scene from a shift by its size.
ShiftRecord::ShiftRecord(CareLevel& level)
    : m_level(level), m_record(std::make_shared<Tovan2::PropertyNode>("GamePlayDataPerShift", ""))
{
}

ShiftRecord::~ShiftRecord() = default;

void ShiftRecord::beginSession()
{
    if (auto* recorder = Tovan2::findService<Tovan2::iPlayRecorder>())
    {
        Tovan2::PlayerManager* players = findPlayerManager();
        // Without a player manager the session still begins, with 0 profiles; without a window
        // service it is noted as not full screen.
        const int32_t profiles = players ? players->getPlayerCount() : 0;
        iWindowQueries* window = Tovan2::findService<iWindowQueries>();
        recorder->beginSession(profiles, window && window->isFullscreen());
    }
}

void ShiftRecord::recordShiftStart()
{
    // A script that ended the level during its build has handed the record on already.
    if (!m_record)
        return;
    iPlayerQueries* player = Tovan2::findService<iPlayerQueries>();
    // A player service without a current player is treated like none, so room and shift are then
    // written as 0.
    if (player && !player->hasCurrentPlayer())
        player = nullptr;
    m_record->add(new Tovan2::PropertyValue("level", m_level.getLevelId()));
    m_record->add(new Tovan2::PropertyValue("Room", player ? player->getRoomId() : 0));
    m_record->add(new Tovan2::PropertyValue("Shift", player ? player->getShiftId() : 0));
}

void ShiftRecord::activateNoClothesTimer()
{
    ++m_noClothesCount;
    m_noClothesSince = static_cast<int>(m_level.clock().getElapsedTime());
}

void ShiftRecord::onRestockBathrobes()
{
    Tovan2::iPlayRecorder* recorder = Tovan2::findService<Tovan2::iPlayRecorder>();
    if (m_noClothesSince > 0 && recorder)
    {
        // The outage goes to the recorder as an event of its own and does not need the shift's
        // record, which may already be handed on.
        auto restock = std::make_shared<Tovan2::PropertyNode>("Restock", "");
        restock->add(new Tovan2::PropertyValue("time", m_level.clock().getElapsedTime() -
                                                           static_cast<float>(m_noClothesSince)));
        recorder->addEvent(restock);
    }
    // Cleared even when no recorder took the event, so a second restock without a new shortage
    // records nothing.
    m_noClothesSince = 0;
}

void ShiftRecord::recordShiftEnd()
{
    if (!m_record || !Tovan2::findService<Tovan2::iPlayRecorder>())
        return;
    Tovan2::PropertyNode& record = *m_record;
    const int score = m_level.heartScore().getScore().getTarget();
    addInt(record, "score", score);
    // Reaching a mark exactly counts, here and for the expert mark.
    record.addBool("target", score >= m_level.score().getTargetScore());
    record.addBool("expert", score >= m_level.score().getExpertScore());
    addInt(record, "specialStationCount", m_level.score().getSpecialStationCount());
    addInt(record, "noclothes", m_noClothesCount);
    addInt(record, "numGoldPatients", m_level.score().getNumGoldPatients());
    addInt(record, "numPatientsLostOnEnter", m_level.score().getNumPatientsLostOnEnter());
    addInt(record, "numPatientsLostShift", m_level.score().getNumPatientsLostShift());
    const std::shared_ptr<Event>& event = m_level.presentation().getEvent();
    // A shift without an event is written as not won.
    record.addBool("eventWon", event && event->getLuaTable()["won"].value().toBool());
}

void ShiftRecord::recordShiftTime()
{
    if (m_record && Tovan2::findService<Tovan2::iPlayRecorder>())
        m_record->add(new Tovan2::PropertyValue("time", m_level.clock().getElapsedTime()));
}

void ShiftRecord::submit()
{
    // While the recorder is not recording, the record stays here, so a later call can still hand
    // it on.
    Tovan2::iPlayRecorder* recorder = Tovan2::findService<Tovan2::iPlayRecorder>();
    // The record belongs to the session this level began; a closed one takes nothing more.
    if (!m_record || !recorder || !recorder->isRecording())
        return;
    // Moved out of the member before the handover, so a further call finds null and returns; this
    // is what makes it happen once.
    std::shared_ptr<Tovan2::PropertyNode> record = std::move(m_record);
    m_record.reset();
    // A level that recorded nothing of a shift was a story scene.
    if (record->size() == 0)
        record->setName("StoryData");
    // Added only after the size was checked, since an earlier entry would keep a story's record
    // from counting as empty.
    record->add(new Tovan2::PropertyValue("time", m_level.clock().getElapsedTime()));
    recorder->addEvent(record);
    recorder->endSession();
}
