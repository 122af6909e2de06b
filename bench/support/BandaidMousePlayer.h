#pragma once
// A player of the bandage game by the mouse: it takes the top piece of the first pile that has one,
// carries it across the screen a few pixels a frame to a scratch it fits and lays it there; the
// tutorial's closing page is confirmed with its OK.
#include "bench/support/MiniGameMousePlayer.h"
#include "tests/game/minigames/bandaid/BandaidPlayer.h"

namespace benchsupport
{

class BandaidMousePlayer : public MiniGameMousePlayer
{
public:
    // How far the carried piece moves a frame, in pixels: a brisk hand.
    static constexpr float kCarryStep = 24.0f;

    MiniGame* openGame(CareLevel* shift) const override { return bandaid(shift); }

    // The bandage game open over the shift; null when none.
    static Bandaid* bandaid(CareLevel* shift)
    {
        return shift ? bandaidtest::openBandaid(shift->layers().getLayer(Level::MINI_GAME_LAYER)) : nullptr;
    }

    bool turn(SoftwareDeviceGame& game) override
    {
        Bandaid* open = bandaid(game.shift());
        if (!open)
            return false;
        if (open->isTutorialMode() && open->findMessageDialog(Bandaid::LAST_TUTORIAL_TEXT))
            return clickButton(game, *open, "ok");
        if (!open->isActive())
            return false;
        if (!open->getHeldPiece())
        {
            Tovan2::Sprite* piece = bandaidtest::topPiece(*open);
            if (!piece)
                return false;
            const Tovan2::PointF at = piece->getScreenPoint();
            click(game, at.x, at.y);
            ++m_picked;
            return true;
        }
        Tovan2::Sprite* scratch = bandaidtest::scratchFor(*open, open->getHeldPiece());
        if (!scratch)
            return false;
        const Tovan2::PointF to = scratch->getScreenPoint();
        if (!moveTowards(game, to.x, to.y, kCarryStep))
            return true;
        click(game, to.x, to.y);
        ++m_laid;
        return true;
    }

    void observe(const MiniGame& game) override
    {
        const auto& open = static_cast<const Bandaid&>(game);
        m_placed = open.getPlacedCount();
        m_pieces = open.getPieceCount();
    }

    void addCounters(benchmark::State& state) const override
    {
        state.counters["picked"] = double(m_picked);
        state.counters["laid"] = double(m_laid);
        state.counters["placed"] = double(m_placed);
        state.counters["pieces"] = double(m_pieces);
    }

private:
    int m_picked = 0;
    int m_laid = 0;
    int m_placed = 0;
    int m_pieces = 0;
};

} // namespace benchsupport
