#include "game/shell/effects/ModifierNumberSpinner.h"

#include "engine/core/text/TextFormat.h"
#include "engine/media/sound/Sound.h"
#include "engine/text/labels/Label.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace Tovan2
{

namespace
{

constexpr int kTargetDurationMs = 500;
constexpr int64_t kTenfold = 10;

// Digits of the magnitude with the sign in front: the number formatters take no negative values.
std::string withSign(int value, std::string (*format)(uint32_t))
{
    const int64_t wide = value;
    const std::string digits = format(static_cast<uint32_t>(wide < 0 ? -wide : wide));
    return wide < 0 ? "-" + digits : digits;
}

std::string groupedDigits(uint32_t n)
{
    return formatGroupedNumber(n, getLocalizedText("CTEXT_DIGIT_GROUPING_SYMBOL"));
}

std::string timeDigits(uint32_t ms)
{
    return formatTime(ms);
}

} // namespace

ModifierNumberSpinner::ModifierNumberSpinner() : ModifierFraction(0, 1, linearEasing()) {}

ModifierNumberSpinner::ModifierNumberSpinner(int target)
    : ModifierFraction(kTargetDurationMs, 1, linearEasing()), targetValue(target), interval(1),
      readStartFromLabel(false)
{
}

ModifierNumberSpinner::~ModifierNumberSpinner() = default;

Label* ModifierNumberSpinner::getLabel() const
{
    return dynamic_cast<Label*>(getClient().get());
}

void ModifierNumberSpinner::setClient(GameNode* node)
{
    if (!dynamic_cast<Label*>(node))
    {
        clearClient();
        return;
    }
    ModifierFraction::setClient(node);
}

void ModifierNumberSpinner::onStart()
{
    ModifierFraction::onStart();
    if (readStartFromLabel)
    {
        if (Label* label = getLabel())
            startValue = stringToInt(label->getText().str());
    }
    // The time type runs from the start value: a count that starts at the target would be over
    // before it began.
    if (type == TypeTime)
        currentValue = startValue;
}

int ModifierNumberSpinner::nextValue(int steps) const
{
    // The time type follows its fraction from the start value and is never cut short.
    if (type == TypeTime)
    {
        const double value = startValue + (double(targetValue) - double(startValue)) * double(getFraction());
        return static_cast<int>(std::trunc(value));
    }
    // The steps move from the current value, on its side of the target.
    const bool up = currentValue < targetValue;
    const int64_t target = targetValue;
    int64_t value = currentValue;
    const int64_t stepSize = std::llabs(static_cast<int64_t>(step));
    if (type == TypeValue)
        value += (up ? 1 : -1) * stepSize * steps;
    else
    {
        for (int i = 0; i < steps && value != target; ++i)
        {
            const int64_t distance = std::llabs(value - target);
            int64_t increment = 1;
            // A base below 1 could never outgrow the distance.
            double threshold = tenfoldBase >= 1.0f ? double(tenfoldBase) : 1.0;
            while (threshold <= double(distance))
            {
                threshold *= kTenfold;
                increment *= kTenfold;
            }
            if (increment < step)
                increment = step;
            value += up ? increment : -increment;
            if (up ? value >= target : value <= target)
                value = target;
        }
    }
    if (up ? value >= target : value <= target)
        value = target;
    return static_cast<int>(value);
}

void ModifierNumberSpinner::playOnce(const std::shared_ptr<Sound>& sound) const
{
    if (sound)
        sound->play(1.0f, 0.0f, 1.0f, false);
}

int ModifierNumberSpinner::tick(int ms)
{
    const int left = ModifierFraction::tick(ms);
    if (currentValue != targetValue)
    {
        // Counting needs whole steps of at least 1 ms.
        const int stepMs = interval > 0 ? interval : 1;
        timeSinceStep += ms;
        const int steps = timeSinceStep / stepMs;
        if (steps >= 1)
        {
            timeSinceStep %= stepMs;
            const int value = nextValue(steps);
            if (value != currentValue)
            {
                currentValue = value;
                updateText();
            }
            playOnce(tickSound);
        }
        if (type != TypeTime && currentValue == targetValue)
            playOnce(endSound);
    }
    if (currentValue == targetValue)
    {
        playOnce(tickSound);
        setStatus(StatusDone);
        setFraction(1.0f);
        setElapsed(getDuration());
    }
    if (!finishOnTarget)
        clearStatus(StatusDone);
    return left;
}

void ModifierNumberSpinner::finish()
{
    ModifierFraction::finish();
    if (type != TypeTime)
        return;
    playOnce(endSound);
    // Written even when the value is already there: the label may still show where it started.
    currentValue = targetValue;
    updateText();
}

void ModifierNumberSpinner::updateText()
{
    Label* label = getLabel();
    if (!label)
        return;
    std::string number;
    if (format == FormatDot)
        number = withSign(currentValue, groupedDigits);
    else if (format == FormatTime)
        number = withSign(currentValue, timeDigits);
    else
        number = intToString(currentValue);
    label->setText(prefix + number + postfix);
}

} // namespace Tovan2
