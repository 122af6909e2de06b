/*
 * Makes its call on the first update, already marked called and finished by then.
 */
#include "game/shell/FirstFrameCall.h"

#include <utility>

FirstFrameCall::FirstFrameCall(std::function<void()> call) : m_call(std::move(call)) {}

void FirstFrameCall::update(int32_t /*ms*/)
{
    if (m_called)
        return;
    m_called = true;
    setFinished(true);
    if (m_call)
        m_call();
}
