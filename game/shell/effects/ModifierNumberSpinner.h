#pragma once
// Makes a text label count from a start value to a target, rewriting its text at each change as
// prefix + number + postfix, with a sound at each counting step and another at the target. It
// runs like every step: attached to an animation tree or group it is ticked. The label is its
// client, held weakly like every client: a label that goes away leaves a spinner that counts
// without writing.
#include "engine/scene/modifiers/ModifierFraction.h"

#include <memory>
#include <string>

namespace Tovan2
{
class Label;
class Sound;

class ModifierNumberSpinner : public ModifierFraction
{
public:
    enum eType : int
    {
        TypeValue = 0,   // fixed steps of `step`
        TypeTenfold = 1, // steps of the largest power of ten that fits the distance
        TypeTime = 2,    // follows the fraction: start + (target - start) x fraction
    };
    enum eFormat : int
    {
        FormatPlain = 0, // decimal digits
        FormatDot = 1,   // digits grouped in threes with the string table's separator
        FormatTime = 2,  // the value as milliseconds: hours, minutes and seconds
    };

    // Duration 0; reads its start value from the label's text.
    ModifierNumberSpinner();
    // 500 ms towards the target; starts from startValue.
    explicit ModifierNumberSpinner(int target);
    ~ModifierNumberSpinner() override;

    int tick(int ms) override;
    // Keeps the node as the label when it is one; anything else leaves no label and no client.
    void setClient(GameNode* node) override;
    // Inherits the client, then reads the start value from the label when asked to.
    void onStart() override;
    // The time type shows the target and plays the end sound.
    void finish() override;

    // Writes prefix + the formatted current value + postfix into the label, when there is one.
    void updateText();

    void setTickSound(const std::shared_ptr<Sound>& sound) { tickSound = sound; }
    void setEndSound(const std::shared_ptr<Sound>& sound) { endSound = sound; }
    // The client when it is a live label.
    Label* getLabel() const;

    // Written directly by the owner; a change of format is followed by updateText.
    int startValue = 0;
    int targetValue = 0;
    int currentValue = 0;
    int step = 1;
    int interval = 0;
    int timeSinceStep = 0;
    bool finishOnTarget = true;
    float tenfoldBase = 10.0f;
    int type = TypeTime;
    int format = FormatDot;
    std::string prefix;
    std::string postfix;
    bool readStartFromLabel = true;

private:
    int nextValue(int steps) const;
    void playOnce(const std::shared_ptr<Sound>& sound) const;

    std::shared_ptr<Sound> tickSound;
    std::shared_ptr<Sound> endSound;
};

} // namespace Tovan2
