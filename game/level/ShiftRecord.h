#pragma once
// The shift's play record for the play-session recorder: a session begins with the level, the
// record notes the level, room and shift once the ward is built, how often the bathrobes ran out
// and how long they stayed out, the shift's end figures (score, targets, tallies, the event), and
// is handed to the recorder once, with the elapsed time, when the level goes on or ends. A level
// that recorded nothing of a shift hands it on as "StoryData". Without a recorder installed
// nothing is recorded. The level owns one.
#include <memory>

namespace Tovan2
{
class PropertyNode;
} // namespace Tovan2

class CareLevel;

class ShiftRecord
{
public:
    explicit ShiftRecord(CareLevel& level);
    ~ShiftRecord();
    ShiftRecord(const ShiftRecord&) = delete;
    ShiftRecord& operator=(const ShiftRecord&) = delete;

    // A new play session of the current profile count, noting whether the game runs full screen.
    void beginSession();
    // The level id, room and shift; nothing once the record was handed on.
    void recordShiftStart();
    // The bathrobes ran out: counted, and the time noted for the restock.
    void activateNoClothesTimer();
    // A "Restock" event with the time the bathrobes were out; nothing when they were not.
    void onRestockBathrobes();
    // The shift's end entries.
    void recordShiftEnd();
    void recordShiftTime();
    // Finishes the record into the play-session recorder, once.
    void submit();
    // Null once handed on.
    Tovan2::PropertyNode* get() const { return m_record.get(); }

private:
    CareLevel& m_level;
    std::shared_ptr<Tovan2::PropertyNode> m_record;
    int m_noClothesCount = 0;
    int m_noClothesSince = 0;
};
