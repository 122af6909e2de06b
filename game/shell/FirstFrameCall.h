#pragma once
// Start-up work the first frame does not need, held until that frame is on screen. Added to the
// task manager after the frame's own tasks (the scenes, the drawing), the task's first update comes
// once the first frame has been drawn and presented: it makes its call then, once, and leaves the
// task list.
#include "engine/core/tasks/iTask.h"

#include <cstdint>
#include <functional>

class FirstFrameCall : public Tovan2::iTask
{
public:
    explicit FirstFrameCall(std::function<void()> call);

    void update(int32_t ms) override;

    bool hasCalled() const { return m_called; }

private:
    std::function<void()> m_call;
    bool m_called = false;
};
