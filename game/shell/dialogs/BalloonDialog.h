#pragma once
// The speech balloon that level scripts put over the ward: a frame of nine pieces around a message
// label named "message" and a content node below it, sized to what it holds, with an optional tip
// that points at a spot in the level. It pops in over the level's balloon layer, keeps itself on
// screen (widening a long message rather than leaving the screen), pops out after an optional
// delay, and then tells its owner ("owner":removeMessageDialog(dialogId)) that it is gone.
// It takes no input itself; its children (buttons in its content) do while it stands still.
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/containers/WeakRef.h"
#include "engine/core/geometry/Point.h"
#include "engine/core/lua/LuaVar.h"
#include "engine/scene/input/iInputListener.h"
#include "game/world/sprite/SpriteExt.h"

#include <array>
#include <memory>
#include <string>

namespace Tovan2
{
class ImageFrame;
class Label;
class ModifierGroup;
} // namespace Tovan2

class BalloonDialog : public SpriteExt, public Tovan2::iInputListener
{
public:
    static constexpr const char* LUA_CLASS = "BalloonDialog";
    static constexpr const char* IMAGE_NAME = "Balloon SpriteExt";
    static constexpr const char* MESSAGE_LABEL = "message";

    enum eTipType : int
    {
        TipNone = 0,
        TipPoint = 1,
        TipBubble = 2,
    };
    enum eTipSide : int
    {
        TipCenter = 0,
        TipLeft = 1,
        TipRight = 2,
    };
    // The frame pieces in the order of frames: corners, edges and the inner tile.
    enum ePiece : int
    {
        TopLeft = 0,
        Top,
        TopRight,
        Left,
        Center,
        Right,
        BottomLeft,
        Bottom,
        BottomRight,
        PieceCount,
    };
    // A message that must widen to stay on screen grows in these steps between these widths.
    static constexpr float WIDEN_START = 200.0f;
    static constexpr float WIDEN_STEP = 10.0f;
    static constexpr float WIDEN_LIMIT = 800.0f;

    BalloonDialog();
    ~BalloonDialog() override;

    // ---- node face ----

    // Balloons come from Lua only.
    void loadFromProperties(const Tovan2::PropertyNode* node) override;
    // The world sprite's description, then the callbacks, "tipSide", "tipType" and "content".
    void set(const Tovan2::LuaVar& description) override;
    bool isInputListener() const override { return true; }
    bool isInside(float x, float y) override { return SpriteExt::isInside(x, y); }

    // ---- balloon operations (the Lua methods of the same names) ----

    // Joins the level's balloon layer again (on top of it), lays itself out at its tip and pops in;
    // "onShowEnd" at the end.
    void onShow();
    // Children's input on; the pop-in is over.
    void onShowEnd();
    // The first call pops out after the delay (at once without the pop) and ends in "onHideEnd";
    // later calls do nothing.
    void onHide(int delayMs);
    // Tells the owner, then leaves the scene graph.
    void onHideEnd();
    // Points the tip there (the parent's coordinates) and moves the balloon to it.
    void setTipPosition(float x, float y);
    // The message label shows the string-table text of the id; an id the table lacks is logged
    // and changes nothing.
    void setTextId(const std::string& id);

    // ---- layout ----

    // Wraps the message to the widest of its width, the content's and the requested one, stacks
    // the content below it and builds the frame around both (only its size with sizeOnly).
    void layoutMessage(float width, bool sizeOnly);
    // The frame for the inner size minWidth × minHeight in whole pieces, the tip below its bottom
    // edge; only the balloon's size with sizeOnly.
    void buildFrame(bool sizeOnly);
    // Moves the balloon so that its tip ends at the tip target, kept on screen.
    void placeAtTip();

    bool getDoPopIn() const { return m_doPopIn; }
    void setDoPopIn(bool pop) { m_doPopIn = pop; }
    bool getDoPopOut() const { return m_doPopOut; }
    void setDoPopOut(bool pop) { m_doPopOut = pop; }
    bool isHiding() const { return m_hiding; }
    float getMinWidth() const { return m_minWidth; }
    void setMinWidth(float width) { m_minWidth = width; }
    float getMinHeight() const { return m_minHeight; }
    void setMinHeight(float height) { m_minHeight = height; }
    float getExtraHeight() const { return m_extraHeight; }
    void setSidePadding(float padding) { m_sidePadding = padding; }
    void setTopPadding(float padding) { m_topPadding = padding; }
    void setBottomPadding(float padding) { m_bottomPadding = padding; }
    int getTipType() const { return m_tipType; }
    void setTipType(int type) { m_tipType = type; }
    int getTipSide() const { return m_tipSide; }
    void setTipSide(int side) { m_tipSide = side; }
    const Tovan2::PointF& getTipPoint() const { return m_tipPoint; }
    const Tovan2::PointF& getTipTarget() const { return m_tipTarget; }
    Tovan2::GameNode* getContents() const { return m_contents.get(); }
    const std::shared_ptr<Tovan2::ModifierGroup>& getPopAnimation() const { return m_popAnimation; }

    // The class "BalloonDialog" (base "SpriteExt", registered first when missing) with its members.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

private:
    Tovan2::Label* findMessage();
    // The nine pieces, loaded once; false, logged once, when one is missing.
    bool loadPieces();
    std::shared_ptr<Tovan2::ImageFrame> tipPiece() const;
    void drawFrame(int width, int frameHeight, int imageHeight, int columns, int rows, int tipLeft);
    // Where the tip puts the balloon: location = target + anchor - tip point.
    void moveTipToTarget();
    // The balloon table's callback of that name (a method or a description's function) with the
    // balloon as its argument.
    void callOwnCallback(const char* name);
    // The callback at the end of the running pop, or now when there is none.
    void callAtPopEnd(const char* callback);
    void cancelPop();
    // Puts the label and the content back where they stood before the last layout moved them, so
    // that a new layout (or show) starts from there rather than adding its moves to the old ones.
    void undoLastLayoutMoves(Tovan2::Label* label);

    bool m_doPopIn = true;
    bool m_doPopOut = true;
    bool m_hiding = false;
    float m_sidePadding = 0.0f;
    float m_topPadding = 0.0f;
    float m_bottomPadding = 0.0f;
    float m_minWidth = 0.0f;
    float m_minHeight = 0.0f;
    float m_extraHeight = 0.0f;
    int m_tipType = TipPoint;
    int m_tipSide = TipCenter;
    Tovan2::PointF m_tipPoint;
    Tovan2::PointF m_tipTarget;
    float m_contentsBaseY = 0.0f;
    // What the last layout added to the label's and the content's y.
    float m_labelMove = 0.0f;
    float m_contentsMove = 0.0f;
    Tovan2::WeakRef<Tovan2::GameNode> m_movedLabel;
    Tovan2::SmartPtr<Tovan2::GameNode> m_contents;
    std::shared_ptr<Tovan2::ModifierGroup> m_popAnimation;
    std::array<std::shared_ptr<Tovan2::ImageFrame>, PieceCount> m_frames;
    bool m_piecesTried = false;
    bool m_missingLabelLogged = false;
};
