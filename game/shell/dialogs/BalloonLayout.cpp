// The balloon's frame of nine pieces, the layout of its message and content, and its place at the
// tip target.
#include "game/shell/dialogs/BalloonDialog.h"

#include "engine/core/node/BoundingBox.h"
#include "engine/core/system/Log.h"
#include "engine/core/system/LogFault.h"
#include "engine/render/image/ImageFrame.h"
#include "engine/render/images/Image.h"
#include "engine/render/renderer/Renderer.h"
#include "engine/scene/context/SceneContext.h"
#include "engine/scene/sprite/ImageByName.h"
#include "engine/text/labels/Label.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr const char* PIECE_SECTION = "default";
// In the order of ePiece: loadPieces uses the same index for the name and for the slot in
// m_frames, so both lists must change together.
constexpr const char* kPieceNames[BalloonDialog::PieceCount] = {
    "BALLOON_TOPLEFT", "BALLOON_TOP",        "BALLOON_TOPRIGHT", "BALLOON_LEFT",        "BALLOON_CENTER",
    "BALLOON_RIGHT",   "BALLOON_BOTTOMLEFT", "BALLOON_BOTTOM",   "BALLOON_BOTTOMRIGHT",
};
constexpr const char* TIP_POINT_IMAGE = "BALLOON_TIP";
constexpr const char* TIP_BUBBLE_IMAGE = "BALLOON_BUBBLE";
// Beside a tip that hangs below the frame: white, fully transparent.
constexpr uint32_t CLEAR_PIXEL = 0x00FFFFFFu;

// Null when the image is not found; widthOf and heightOf then count it as 0 pixels and copyPiece
// skips it.
std::shared_ptr<Tovan2::ImageFrame> firstFrameOf(const char* name)
{
    std::shared_ptr<Tovan2::Image> image = Tovan2::findImageByName(name, PIECE_SECTION);
    return image ? image->getFirstFrame() : nullptr;
}

int widthOf(const std::shared_ptr<Tovan2::ImageFrame>& frame)
{
    return frame ? frame->getPixelRect().width : 0;
}

int heightOf(const std::shared_ptr<Tovan2::ImageFrame>& frame)
{
    return frame ? frame->getPixelRect().height : 0;
}

// Whole pieces that cover the span; none for a tile of no size.
int piecesFor(float span, int tile)
{
    // Written as a negated comparison so that a NaN span also gives 0 pieces. The tile check keeps
    // the division below from dividing by zero.
    if (tile <= 0 || !(span > 0.0f))
        return 0;
    // Rounds up, so the pieces never fall short of the span: a span of 100 over tiles of 32 is
    // 3.125 and gives 4 pieces, 128 pixels.
    return static_cast<int>(std::ceil(span / static_cast<float>(tile)));
}

// Copies the piece pixel for pixel, cut to what fits in the target.
void copyPiece(const std::shared_ptr<Tovan2::ImageFrame>& piece, const Tovan2::ImageFrame& target, int x,
               int y)
{
    if (!piece)
        return;
    // A piece that starts at or beyond the target's right or lower edge gets a width or height of
    // zero or less, and the check below then skips it.
    const int width = std::min(widthOf(piece), target.getPixelRect().width - x);
    const int height = std::min(heightOf(piece), target.getPixelRect().height - y);
    if (width > 0 && height > 0)
        piece->copyTo(width, height, target, x, y);
}

} // namespace

bool BalloonDialog::loadPieces()
{
    if (m_piecesTried)
        return m_frames[TopLeft] != nullptr;
    // Set before loading, so a missing piece is looked up and logged once rather than at every
    // layout.
    m_piecesTried = true;
    for (int index = 0; index < PieceCount; ++index)
    {
        m_frames[index] = firstFrameOf(kPieceNames[index]);
        if (!m_frames[index])
            Tovan2::logFault("The balloon's frame piece \"%s:%s\" is missing: it counts as empty\n",
                             kPieceNames[index], PIECE_SECTION);
    }
    return m_frames[TopLeft] != nullptr;
}

// Looked up at each call instead of being kept like the nine pieces, because the tip type can
// change between two layouts. Null means no tip, which buildFrame counts as 0 x 0.
std::shared_ptr<Tovan2::ImageFrame> BalloonDialog::tipPiece() const
{
    if (m_tipType == TipPoint)
        return firstFrameOf(TIP_POINT_IMAGE);
    if (m_tipType == TipBubble)
        return firstFrameOf(TIP_BUBBLE_IMAGE);
    return nullptr;
}

// Turns the minimum size into whole tiles between the corners. With corners of 20 x 20, tiles of
// 16 and a tip of 30 x 36, a minimum of 205 x 100 gives 11 columns and 4 rows: a frame of 216 x
// 104 in an image 120 high. layoutMessage must have set the minimum sizes before, and it reads
// m_extraHeight and m_tipPoint afterwards.
void BalloonDialog::buildFrame(bool sizeOnly)
{
    loadPieces();
    const std::shared_ptr<Tovan2::ImageFrame> tip = tipPiece();
    const int leftWidth = widthOf(m_frames[TopLeft]);
    const int topHeight = heightOf(m_frames[TopLeft]);
    const int rightWidth = widthOf(m_frames[TopRight]);
    const int bottomHeight = heightOf(m_frames[BottomLeft]);
    const int tileWidth = widthOf(m_frames[Center]);
    const int tileHeight = heightOf(m_frames[Center]);
    const int tipWidth = widthOf(tip);
    const int tipHeight = heightOf(tip);

    // The tip needs the bottom edge between the corners at least as wide as itself.
    const int columns =
        piecesFor(std::max(static_cast<float>(tipWidth), m_minWidth - leftWidth - rightWidth), tileWidth);
    const int rows = piecesFor(std::max(0.0f, m_minHeight - topHeight - bottomHeight), tileHeight);
    const int width = leftWidth + columns * tileWidth + rightWidth;
    const int frameHeight = topHeight + rows * tileHeight + bottomHeight;
    // The tip starts at the top of the bottom edge and not below it, so the taller of the two
    // counts, not their sum: 20 + 64 + 36 = 120 in the example above.
    const int imageHeight = topHeight + rows * tileHeight + std::max(bottomHeight, tipHeight);

    // The left and right tips sit flush against the inside of their corner. Without a tip its
    // width is 0, and the tip point falls on the middle of the lower edge.
    int tipLeft = (width - tipWidth) / 2;
    if (tip && m_tipSide == TipLeft)
        tipLeft = leftWidth;
    else if (tip && m_tipSide == TipRight)
        tipLeft = width - rightWidth - tipWidth;

    // What rounding up to whole tiles added to the requested height, 104 - 100 = 4 in the example.
    // layoutMessage moves the message and content down by half of it.
    m_extraHeight = static_cast<float>(frameHeight) - m_minHeight;
    // The lowest point of the tip in the balloon's own pixels: a centred tip 30 wide in a frame of
    // 216 starts at 93 and points at (108, 120).
    m_tipPoint = Tovan2::PointF(static_cast<float>(tipLeft + tipWidth / 2), static_cast<float>(imageHeight));

    // The measuring pass drops the image, so a full pass has to follow before the balloon can be
    // seen again; placeAtTip ends its search with one.
    if (sizeOnly)
    {
        setImage(nullptr);
        setSize(static_cast<float>(width), static_cast<float>(imageHeight));
        return;
    }
    drawFrame(width, frameHeight, imageHeight, columns, rows, tipLeft);
}

void BalloonDialog::drawFrame(int width, int frameHeight, int imageHeight, int columns, int rows, int tipLeft)
{
    Tovan2::Renderer* renderer = Tovan2::getSceneContext().getSceneRenderer();
    std::shared_ptr<Tovan2::Image> image = renderer && width > 0 && imageHeight > 0
                                               ? renderer->createImage(IMAGE_NAME, width, imageHeight, true)
                                               : nullptr;
    if (!image || !image->getFirstFrame())
    {
        // The balloon keeps the computed size even without an image, so the layout and the tip
        // position still agree with each other.
        Tovan2::logPrintf("The balloon's frame of %d x %d pixels could not be made\n", width, imageHeight);
        setImage(nullptr);
        setSize(static_cast<float>(width), static_cast<float>(imageHeight));
        return;
    }
    setImage(image);
    const Tovan2::ImageFrame& target = *image->getFirstFrame();
    const int leftWidth = widthOf(m_frames[TopLeft]);
    const int topHeight = heightOf(m_frames[TopLeft]);
    const int rightWidth = widthOf(m_frames[TopRight]);
    const int bottomHeight = heightOf(m_frames[BottomLeft]);
    const int tileWidth = widthOf(m_frames[Center]);
    const int tileHeight = heightOf(m_frames[Center]);
    const int bottomY = frameHeight - bottomHeight;

    // Only the tip is drawn in this strip, so the pixels beside it would otherwise stay unset. In
    // the example above it is the 16 rows from 104 to 120.
    if (imageHeight > frameHeight)
        target.fill(CLEAR_PIXEL, 0, frameHeight, width, imageHeight - frameHeight);
    copyPiece(m_frames[TopLeft], target, 0, 0);
    copyPiece(m_frames[TopRight], target, width - rightWidth, 0);
    copyPiece(m_frames[BottomLeft], target, 0, bottomY);
    copyPiece(m_frames[BottomRight], target, width - rightWidth, bottomY);
    // Top and bottom edges advance by the width of the centre tile, not by their own, so edge
    // pieces have to match that tile to join without gaps. The side pieces below follow its height
    // in the same way.
    for (int column = 0; column < columns; ++column)
    {
        copyPiece(m_frames[Top], target, leftWidth + column * tileWidth, 0);
        copyPiece(m_frames[Bottom], target, leftWidth + column * tileWidth, bottomY);
    }
    for (int row = 0; row < rows; ++row)
    {
        const int y = topHeight + row * tileHeight;
        copyPiece(m_frames[Left], target, 0, y);
        for (int column = 0; column < columns; ++column)
            copyPiece(m_frames[Center], target, leftWidth + column * tileWidth, y);
        copyPiece(m_frames[Right], target, width - rightWidth, y);
    }
    // Copied last, because it overwrites part of the bottom edge to open the frame into the tip.
    copyPiece(tipPiece(), target, tipLeft, bottomY);
}

// The order matters: undo the old moves, measure, fix the width, stack, build the frame, then
// centre by the room the frame added. placeAtTip calls it repeatedly with growing widths, which
// works only because each pass starts from the unmoved positions.
void BalloonDialog::layoutMessage(float width, bool sizeOnly)
{
    Tovan2::Label* label = findMessage();
    undoLastLayoutMoves(label);
    // Read after the undo and before any move, so the differences taken at the end cover the
    // stacking and the centring together.
    const float labelStart = label ? label->getY() : 0.0f;
    const float contentsStart = m_contents ? m_contents->getY() : 0.0f;
    Tovan2::BoundingBox box;
    if (m_contents)
        box = Tovan2::GameNode::getSubtreeBoundsIn(this, m_contents.get(), true);
    const float boxWidth = box.isEmpty() ? 0.0f : box.maxX - box.minX;
    const float boxHeight = box.isEmpty() ? 0.0f : box.maxY - box.minY;

    // The requested width can only widen the balloon, never squeeze the message or the content.
    const float inner = std::max({label ? label->getWidth() : 0.0f, boxWidth, width});
    if (label)
        label->setMaxWidth(inner);
    m_minWidth = inner + 2.0f * m_sidePadding;

    const Tovan2::LuaVar& table = getLuaTable();
    const Tovan2::LuaVar forced = table.isTable() ? Tovan2::LuaVar(table["forcedHeight"]) : Tovan2::LuaVar();
    // A forced height skips the stacking: the label and the content keep their own y and get only
    // the centring shift at the end.
    if (forced.isNumber())
    {
        m_minHeight = static_cast<float>(forced.toNumber());
    }
    else
    {
        // With a top padding of 10, a label 40 high, content 30 high and a bottom padding of 15,
        // the content starts at 50 and the minimum height is 95. A label without height takes no
        // room, so the content then starts at the top padding.
        float below = m_topPadding;
        if (label)
        {
            label->setY(m_topPadding);
            if (label->getHeight() > 0.0f)
                below = label->getY() + label->getHeight();
        }
        if (m_contents)
            m_contents->setY(m_contentsBaseY + below);
        if (boxHeight > 0.0f && m_contents)
            m_minHeight = m_contents->getY() + boxHeight + m_bottomPadding;
        else
            m_minHeight = below + m_bottomPadding;
    }

    buildFrame(sizeOnly);

    // The whole pieces add room: the message and content sit in its middle.
    const float shift = m_extraHeight * 0.5f;
    if (label)
    {
        // Rounded down to whole pixels: a shift of 4.5 moves a label from 10 to 14. The move is
        // taken after the rounding, so undoing it restores the exact start.
        label->setY(std::floor(label->getY() + shift));
        m_labelMove = label->getY() - labelStart;
        m_movedLabel = label;
    }
    if (m_contents)
    {
        m_contents->setY(std::floor(m_contents->getY() + shift));
        m_contentsMove = m_contents->getY() - contentsStart;
    }
    // Has to follow buildFrame, which has just set the tip point. With the pivot there, the tip
    // stays in place while the balloon is scaled.
    setPivot(m_tipPoint.x, m_tipPoint.y);
}

void BalloonDialog::undoLastLayoutMoves(Tovan2::Label* label)
{
    // A label that has replaced the moved one was never shifted, so it must not be shifted back.
    if (label && m_movedLabel.lock().get() == label)
        label->setY(label->getY() - m_labelMove);
    if (m_contents)
        m_contents->setY(m_contents->getY() - m_contentsMove);
    // Cleared so that a second undo without a layout in between changes nothing.
    m_labelMove = 0.0f;
    m_contentsMove = 0.0f;
    m_movedLabel = Tovan2::WeakRef<Tovan2::GameNode>();
}

void BalloonDialog::moveTipToTarget()
{
    // With an anchor of (0, 0), a target of (300, 400) and a tip point of (108, 120) put the
    // balloon at (192, 280).
    setLocation(m_tipTarget.x + getAnchor().x - m_tipPoint.x, m_tipTarget.y + getAnchor().y - m_tipPoint.y);
}

void BalloonDialog::placeAtTip()
{
    moveTipToTarget();
    // A target of (0, 0) counts as not set, and the balloon is then not checked against the
    // screen.
    if (m_tipTarget.x == 0.0f && m_tipTarget.y == 0.0f)
        return;
    // Measured unscaled: the balloon may be in the middle of a pop.
    const float scaleY = getScaleY();
    setScaleY(1.0f);
    // The upper edge on screen, negative when it lies above it. Only this edge is tested here.
    const float top = getScreenY() - getAnchor().y;
    if (top >= 0.0f)
    {
        setScaleY(scaleY);
        return;
    }
    Tovan2::Label* label = findMessage();
    // Widening helps only when lines can merge. A single line, or no label at all, is lowered by
    // the overshoot instead: a top of -30 moves it down by 30, and the tip then no longer meets
    // its target.
    if (!label || label->getTextLines().lines.size() <= 1)
    {
        setY(getY() - top);
        setScaleY(scaleY);
        return;
    }
    const float labelWidth = label->getWidth();
    float width = std::max(labelWidth, getWidth() - 2.0f * m_sidePadding);
    const float start = width;
    width = std::max(labelWidth, WIDEN_START);
    bool fits = false;
    while (!fits && width <= WIDEN_LIMIT)
    {
        width += WIDEN_STEP;
        // Each trial only measures, so no image is made for widths that are thrown away. The tip
        // point changes with the size, hence the new move before each test.
        layoutMessage(width, true);
        moveTipToTarget();
        fits = getScreenY() - getAnchor().y >= 0.0f;
    }
    if (!fits)
    {
        // Even the widest message reaches above the screen: back to its width, lowered instead.
        moveTipToTarget();
        setY(getY() - top);
        width = start;
    }
    // Draws the frame for the chosen width, since the trials left the balloon without an image.
    layoutMessage(width, false);
    setScaleY(scaleY);
}
