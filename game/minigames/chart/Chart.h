#pragma once
// The chart minigame: on a sheet of chart paper one zigzag curve is drawn for each bucket (a
// labelled pick target), each peaking in a height band of its own. The player picks the buckets
// one after another, always the one whose curve peaks highest of those left: a right pick puts a
// check on the curve's peak and pays a reward, a wrong one flashes the bucket red, puts a cross
// and costs penalty time. A copy of each mark goes into the result box of its curve's rank, and
// the picked bucket fades out. After level + 1 picks the play is over. The first play walks the
// player through one pick with the resident's messages. Its Lua class is "Chart".
#include "engine/core/containers/ROVodiru.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/geometry/Point.h"
#include "game/minigames/MiniGame.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Tovan2
{
class Factory;
class LuaState;
class MouseMessageData;
class Sprite;
} // namespace Tovan2

struct ChartCurveArt;

class Chart : public MiniGame
{
public:
    static constexpr const char* LUA_CLASS = "Chart";
    static constexpr const char* BOX_IMAGE = "CHART_BOX:minigames";
    static constexpr const char* MARK_IMAGE = "CHART_LINECHECK:minigames";
    static constexpr const char* SHADOW_SUFFIX = "_shadow";
    // The resident's tutorial pages, the last one confirmed with OK.
    static constexpr const char* TUTORIAL_TEXT_PREFIX = "MINIGAME_CHART_TUT";
    static constexpr const char* LAST_TUTORIAL_TEXT = "MINIGAME_CHART_TUT4";
    static constexpr const char* PEAK_ARROW = "CHART_TUT1";
    static constexpr const char* BUCKET_ARROW = "CHART_TUT2";
    static constexpr int MESSAGE_X = 711;
    static constexpr int MESSAGE_Y = 214;
    static constexpr int FLASH_MS = 150;
    static constexpr int FADE_MS = 400;
    // A play that is lost on picks ends this long after the last pick.
    static constexpr int LOST_END_MS = 1000;
    // Bucket frames.
    static constexpr int BUCKET_NORMAL = 0;
    static constexpr int BUCKET_PRESSED = 1;
    static constexpr int BUCKET_HOVERED = 2;
    // Mark frames.
    static constexpr int MARK_CROSS = 0;
    static constexpr int MARK_CHECK = 1;

    Chart();
    ~Chart() override;

    // ---- the minigame's operations ----

    // The base's configuration, then the paper, the penalty, the buckets with their shadows and the
    // curve area; refused when the numbers or the pictures cannot make a chart.
    bool init(const Tovan2::LuaVar& description) override;
    // The base's level; refused when fewer buckets than picks would make it unwinnable.
    void setLevel(int value) override;
    // The base's show, then the result boxes and the curves.
    void onShown() override;
    // The base's start, the buckets in the log, then the tutorial's first page.
    void start() override;
    // The base's handling, then the tutorial's pages.
    void onResidentClick(const std::string& button, const std::string& messageId) override;

    // ---- input ----

    // The bucket under the pointer is hovered; handled while one is.
    bool onMouseMove(const Tovan2::MouseMessageData* data) override;
    // The hovered bucket shows pressed; never handled.
    bool onMouseLeftDown(const Tovan2::MouseMessageData* data) override;
    // Picks the hovered bucket; never handled.
    bool onMouseLeftUp(const Tovan2::MouseMessageData* data) override;

    // Hovers the first open bucket at the screen point (pressed look while held); false when none.
    bool hoverAt(float x, float y, bool held);
    // Picks the hovered bucket, right or wrong; the pointer is at the screen point.
    void pickHovered(float x, float y);
    // The tutorial page; nothing outside the tutorial or when its page is not next.
    void showTutorialStep(int step);

    // ---- state ----

    int getBucketCount() const { return m_buckets.size(); }
    Tovan2::Sprite* getBucket(int i) const;
    Tovan2::Sprite* getHovered() const { return m_hovered.get(); }
    Tovan2::Sprite* getPaper() const { return m_paper.get(); }
    const Tovan2::Point_t<float>& getChartOffset() const { return m_chartOffset; }
    int getChartWidth() const { return m_chartWidth; }
    int getChartHeight() const { return m_chartHeight; }
    int getFirstBucket() const { return m_firstBucket; }
    int getPickPenalty() const { return m_pickPenalty; }
    int getPicks() const { return m_picks; }
    const std::map<int32_t, Tovan2::Point_t<float>>& getCurvePoints() const { return m_curvePoints; }
    // The result box of rank r (1 …); null when there is none.
    Tovan2::Sprite* getBox(int rank) const;
    // The marks' copies on the board, in the order they were made.
    int getBoardMarkCount() const { return m_boardMarks.size(); }
    Tovan2::Sprite* getBoardMark(int i) const;
    // The open bucket whose curve peaks highest; -1 when none is open.
    int highestOpenBucket() const;

    // The class "Chart" on "MiniGame" (registered first when missing); no members of its own.
    static void registerLuaClass(Tovan2::LuaState& host);
    static std::shared_ptr<Tovan2::Factory> createFactory();

protected:
    std::vector<TutorialNeed> tutorialNeeds() const override;
    void onTutorialAbandoned() override;

private:
    bool readLists(const Tovan2::LuaVar& description);
    bool readArt(std::vector<ChartCurveArt>& art) const;
    void buildBoard();
    void buildCurves();
    // Logged when missing; the sprite is then left without a picture.
    static std::shared_ptr<Tovan2::Image> imageNamed(const std::string& id);
    void flashBucket(Tovan2::Sprite* bucket);
    void fadeOutBucket(Tovan2::Sprite* bucket);
    // The board position of the rank, in the background's space.
    Tovan2::Point_t<float> boardPosition(int rank) const;
    // A line per bucket, for whoever drives the game from outside: where it is on the screen and
    // how high its curve peaks over the chart's bottom.
    void logBuckets() const;

    Tovan2::ROVodiru<Tovan2::SmartPtr<Tovan2::Sprite>> m_buckets;
    Tovan2::SmartPtr<Tovan2::Sprite> m_hovered;
    Tovan2::SmartPtr<Tovan2::Sprite> m_paper;
    Tovan2::Point_t<float> m_chartOffset;
    int m_chartWidth = 0;
    int m_chartHeight = 0;
    int m_firstBucket = -1;
    int m_pickPenalty = 0;
    int m_picks = 0;
    std::map<int32_t, Tovan2::Point_t<float>> m_curvePoints;
    std::vector<float> m_offsets;
    std::vector<Tovan2::Point_t<float>> m_boardPositions;
    std::vector<Tovan2::SmartPtr<Tovan2::Sprite>> m_boxes;
    std::vector<Tovan2::SmartPtr<Tovan2::Sprite>> m_boardMarks;
};
