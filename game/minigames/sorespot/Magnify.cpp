#include "game/minigames/sorespot/Magnify.h"

#include "engine/app/tasks/TaskRender.h"
#include "engine/core/geometry/Matrix3x3.h"
#include "engine/render/graphics/Graphics.h"
#include "game/minigames/sorespot/SoreSpot.h"

Magnify::Magnify(SoreSpot* game, float factor) : m_game(game), m_factor(factor) {}

void Magnify::draw(Tovan2::Graphics& graphics)
{
    if (!m_game)
    {
        Sprite::draw(graphics);
        return;
    }
    // Glass, handle and the enlarged picture all stay over the play area; what lies outside it
    // (the time bar, the card) is never shown enlarged, since the glass enlarges about a point
    // inside the area.
    GameNode* parent = getParent();
    graphics.pushClipRect(parent ? m_game->lensAreaIn(*parent) : Tovan2::Rectangle_t<float>());
    const float f = m_factor;
    const float lx = getX();
    const float ly = getY();
    const float tx = lx * (1.0f - f) - m_game->getX() * f;
    const float ty = ly * (1.0f - f) - m_game->getY() * f;
    // The top of the stack maps the lens's parent's space; the enlargement is made in the dialog's,
    // so whatever lies between them (the dialog's component node) is undone first.
    Tovan2::Matrix3x3 between;
    getInverseTransformTo(between, m_game, false);
    const Tovan2::Matrix3x3 enlarge(f, 0.0f, tx, 0.0f, f, ty, 0.0f, 0.0f, 1.0f);

    graphics.pushAlpha(getAlpha());
    graphics.pushClipRect(Tovan2::Rectangle_t<float>(
        lx - getAnchor().x + GLASS_LEFT, ly - getAnchor().y + GLASS_TOP, GLASS_WIDTH, GLASS_HEIGHT));
    graphics.pushTransform(Tovan2::Matrix3x3::multiply(between, enlarge));
    const bool active = m_game->isActive();
    if (active)
        m_game->revealSpots(true);
    setVisible(false);
    Tovan2::TaskRender::drawNode(m_game, graphics);
    if (active)
        m_game->revealSpots(false);
    setVisible(true);
    graphics.popTransform();
    graphics.popClip();
    graphics.popColor();

    Sprite::draw(graphics);
    graphics.popClip();
}
