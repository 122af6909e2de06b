#pragma once
// A drooling patient waits for the resident's help: the work lasts 700 ms at the patient, starts
// only while the patient is still drooling, and ends with the patient leaving its station and
// being sent out of the ward.
#include "game/world/tasks/WorkTask.h"

#include <memory>

class DroolTask : public WorkTask
{
public:
    // The work lasts 700 ms.
    DroolTask();

    // The work's keys, then "patient": a character that becomes the object worked at, taken out of
    // the level's selection and made unclickable first.
    void loadFromLua(const Tovan2::LuaVar& description) override;
    // The work's start, and only while the patient's state is "drool".
    bool start() override;
    // The work's finish; then the patient leaves its station and is given an exit task.
    void onFinish() override;

    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::SharedFactory> createFactory();
};
