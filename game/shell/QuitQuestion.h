#pragma once
// The question asked before the game quits, as the scenes and the menu reach it: they ask for it
// and look whether it stands. The game application installs its own; without one installed a
// request cannot be asked and no question stands.
class iQuitQuestion
{
public:
    virtual ~iQuitQuestion() = default;

    // A request to quit: asks, quits when the standing question is old enough, or does nothing
    // while the current scene shows the question.
    virtual void request() = 0;
    // Whether a question stands: put, not answered no, and not gone with its scene.
    virtual bool isAsked() = 0;
    // True while a request waits for the question's art to load.
    virtual bool isWaitingForSection() const = 0;
};
