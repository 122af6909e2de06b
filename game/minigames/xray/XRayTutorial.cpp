// The first play's pages: the resident points at a loose piece, then at its place while it is
// held, says it snaps when it comes in range, cheers when it is put in place, and closes with an
// OK before the last reward.
#include "game/minigames/xray/XRay.h"

#include "engine/core/context/Services.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/lua/LuaTableRef.h"
#include "game/progress/HintServices.h"
#include "game/world/objects/Object.h"

#include <string>

namespace
{

constexpr int kArrowPointingDown = 1;
constexpr int kResidentWaiting = 2;

std::string page(const char* suffix)
{
    return XRay::TUTORIAL_TEXT_PREFIX + std::string(suffix);
}

iHintServices* hints()
{
    return Tovan2::findService<iHintServices>();
}

// Whether the piece's method raises an error when called through Lua's "pcall" (which keeps the
// error from the log: the caller names it).
template <class... Args>
bool raisesError(const Tovan2::LuaVar& table, const char* method, const Args&... args)
{
    Tovan2::LuaState* host = table.getHost();
    if (!host || !table.isTable())
        return false;
    const Tovan2::LuaVar pcall = host->getGlobals()["pcall"];
    const Tovan2::LuaVar function = table[method];
    if (!pcall.isCallable() || !function.isCallable())
        return false;
    const Tovan2::LuaVar results = pcall.call(function, table, args...);
    const Tovan2::LuaVar ok = results.isTable() ? results.getAt(1) : results;
    return !ok.toBool();
}

void removeArrows(const char* name, bool animated)
{
    if (iHintServices* arrows = hints())
        arrows->removeArrows(name, animated);
}

} // namespace

XRay::~XRay()
{
    removeArrows(PIECE_ARROW, false);
    removeArrows(PLACE_ARROW, false);
}

void XRay::placeArrowAt(const char* name, float x, float y)
{
    if (iHintServices* arrows = hints())
        arrows->placeArrow(kArrowPointingDown, name, getParent(), x, y);
}

void XRay::showTutorialStep(int step)
{
    if (!m_tutorialMode)
        return;
    m_tutorialStep = step;
    switch (step)
    {
    case 0:
        removeMessageDialog(page("2"));
        removeArrows(PLACE_ARROW, true);
        showResidentMessage(page("1"), 0, MESSAGE_X, MESSAGE_Y);
        if (m_loosePieces.size() > 0)
        {
            Object* first = m_loosePieces[0].get();
            // One arrow at a time: a piece let go again points anew.
            removeArrows(PIECE_ARROW, false);
            placeArrowAt(PIECE_ARROW, getX() + first->getX() + first->getWidth() / 2.0f,
                         getY() + first->getY());
        }
        m_active = true;
        break;
    case 1:
        if (findMessageDialog(page("1")) || findMessageDialog(page("3_1")) || findMessageDialog(page("3_2")))
        {
            for (const char* suffix : {"1", "3_1", "3_2"})
                removeMessageDialog(page(suffix));
            removeArrows(PIECE_ARROW, true);
            showResidentMessage(page("2"), 0, MESSAGE_X, MESSAGE_Y);
            if (Object* piece = m_hovered ? m_hovered.get() : m_held.get())
            {
                const Tovan2::Point_t<float> home = homeOf(piece);
                placeArrowAt(PLACE_ARROW, getX() + home.x + piece->getWidth() / 2.0f, getY() + home.y);
            }
        }
        else if (findMessageDialog(page("4")))
        {
            removeMessageDialog(page("4"));
            if (m_resident)
                m_resident->setFrame(kResidentWaiting);
        }
        break;
    case 2:
        if (findMessageDialog(page("2")))
        {
            removeMessageDialog(page("2"));
            removeArrows(PLACE_ARROW, true);
            showResidentMessage(page(m_carryMode == CARRY_DRAG ? "3_1" : "3_2"), 0, MESSAGE_X, MESSAGE_Y);
        }
        break;
    case 3:
        if (findMessageDialog(page("3_1")) || findMessageDialog(page("3_2")))
        {
            removeMessageDialog(page("3_1"));
            removeMessageDialog(page("3_2"));
            showResidentMessage(page("4"), 2, MESSAGE_X, MESSAGE_Y);
        }
        break;
    case 4:
        showResidentOk(LAST_TUTORIAL_TEXT, 3, MESSAGE_X, MESSAGE_Y);
        break;
    default:
        break;
    }
}

void XRay::onResidentClick(const std::string& button, const std::string& messageId)
{
    MiniGame::onResidentClick(button, messageId);
    if (messageId != LAST_TUTORIAL_TEXT || !m_tutorialMode)
        return;
    endTutorial();
    // Only the reward the tutorial held back: one already counted is not counted twice.
    if (m_rewards < m_paidPlacements)
        markReward();
}

std::string XRay::tutorialCannotGoOn()
{
    std::string why = MiniGame::tutorialCannotGoOn();
    if (!why.empty())
        return why;
    if (!m_piecesProbed)
    {
        m_piecesProbed = true;
        // A copy: the scripts may change the list while they are asked.
        const std::vector<Tovan2::SmartPtr<Object>> loose(m_loosePieces.begin(), m_loosePieces.end());
        for (const Tovan2::SmartPtr<Object>& piece : loose)
        {
            const Tovan2::LuaVar table = piece->getLuaTable();
            const Tovan2::Point_t<float> home = homeOf(piece.get());
            const char* failing = nullptr;
            if (raisesError(table, "isBorder"))
                failing = "isBorder";
            else if (raisesError(table, "connectsTo", table))
                failing = "connectsTo";
            else if (raisesError(table, "isInRange", double(home.x), double(home.y)))
                failing = "isInRange";
            if (failing)
            {
                m_pieceFault = "piece " + std::to_string(pieceNumber(piece.get())) + "'s \"" + failing +
                               "\" raises an error, so it can never be put in place";
                break;
            }
        }
    }
    return m_pieceFault;
}

std::vector<MiniGame::TutorialNeed> XRay::tutorialNeeds() const
{
    // The loose pieces it points at.
    std::vector<TutorialNeed> needs;
    for (const Tovan2::SmartPtr<Object>& piece : m_loosePieces)
        needs.push_back({"piece " + std::to_string(pieceNumber(piece.get())), piece.get()});
    return needs;
}

void XRay::onTutorialAbandoned()
{
    removeArrows(PIECE_ARROW, true);
    removeArrows(PLACE_ARROW, true);
}
