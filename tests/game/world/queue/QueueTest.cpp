// Queues: lines of places loaded from the description, the choice of free places, spots that take
// and leave places, the auto-sort cascade, and the Lua classes.
#include "tests/support/game/TargetTest.h"

#include <memory>
#include <string>
#include <vector>

namespace gametest
{
namespace
{

// Draws queues as text. A test gives its lines as strings, the fixture turns them into a Lua
// description, builds the queue from it and puts a spot on each '#'. The test then makes spots
// come, move or go and reads the queue back as strings. The spots vector holds the shared
// references, so resetting an entry makes that spot leave its place. The walker is the object for
// which the fixture and the tests take their spots.
class QueueTest : public TargetTest
{
protected:
    // A queue made by its factory from the description, published as "queue", positions loaded.
    std::shared_ptr<Queue> makeQueue(const std::string& description)
    {
        // The factory answers with a more general pointer, so a description naming another class
        // ends in a null cast. Tests therefore assert the result before they use it.
        std::shared_ptr<Queue> made =
            std::dynamic_pointer_cast<Queue>(factory->createObjectFromLua(run("return " + description)));
        if (!made)
            return nullptr;
        // Each call overwrites the global, so after a second makeQueue the scripts see the newer
        // queue while the C++ pointer to the earlier one stays usable. lua_setglobal pops the
        // pushed table, which leaves the Lua stack balanced.
        made->getLuaTable().push();
        lua_setglobal(L, "queue");
        made->loadPositions();
        return made;
    }

    // Points 1, 2, 3 … along each line; '#' marks a place a new spot takes.
    std::shared_ptr<Queue> queueOf(const std::vector<std::string>& lines, bool autoSort)
    {
        // The index becomes x and the line becomes y: {"#.", "."} gives "{{0, 0},{1, 0},},{{0,
        // 1},},". The trailing commas are legal in a Lua table, so no separator logic is needed.
        std::string positions;
        for (size_t line = 0; line < lines.size(); ++line)
        {
            positions += "{";
            for (size_t index = 0; index < lines[line].size(); ++index)
                positions += "{" + std::to_string(index) + ", " + std::to_string(line) + "},";
            positions += "},";
        }
        std::shared_ptr<Queue> made =
            makeQueue(std::string("{class = 'Queue', autoSort = ") + (autoSort ? "true" : "false") +
                      ", positions = {" + positions + "}}");
        // Spots are taken line by line from the front, so spots[n] is the nth '#' in reading
        // order, counted from 0. For {"#.", "###"}, spots[0] stands at (0, 0) and spots[3] at (1,
        // 2). Tests index the vector on this basis, which holds only if it was empty before the
        // call.
        for (size_t line = 0; line < lines.size(); ++line)
            for (size_t index = 0; index < lines[line].size(); ++index)
                if (lines[line][index] == '#')
                    spots.push_back(QueueSpot::take(walker, made->getLines()[line][index]));
        return made;
    }

    // The lines as text: '#' occupied, '.' free.
    static std::vector<std::string> layout(const Queue& queue)
    {
        // An empty line gives an empty string and a queue without lines an empty vector, so the
        // result has one entry per line.
        std::vector<std::string> lines;
        for (const Queue::Line& line : queue.getLines())
        {
            std::string text;
            for (const auto& position : line)
                text += position->isFree() ? '.' : '#';
            lines.push_back(text);
        }
        return lines;
    }

    // (line, index) of the spot's place; (-1, -1) when it holds none.
    static std::pair<int, int> placeOf(const Queue& queue, const QueueSpot& spot)
    {
        // Places are compared by pointer and not by coordinates, so a place that a reload has
        // replaced also gives (-1, -1).
        const std::shared_ptr<QueuePosition> position = spot.getPosition();
        for (size_t line = 0; line < queue.getLines().size(); ++line)
            for (size_t index = 0; index < queue.getLines()[line].size(); ++index)
                if (queue.getLines()[line][index] == position)
                    return {static_cast<int>(line), static_cast<int>(index)};
        return {-1, -1};
    }

    void SetUp() override
    {
        TargetTest::SetUp();
        walker = object("walker", "{class = 'Object', name = 'walker'}");
    }

    // Members are destroyed only after TearDown has returned. Without the clear, the spots would
    // outlive what the base fixture takes down, and they free their places when they go.
    void TearDown() override
    {
        spots.clear();
        TargetTest::TearDown();
    }

    // A plain pointer, looked up anew for each test and not deleted here.
    Object* walker = nullptr;
    std::vector<std::shared_ptr<QueueSpot>> spots;
};

// Runs the same departure with and without auto-sort, so the cascade is shown to come from the
// flag and not from the freeing itself.
TEST_F(QueueTest, TheFrontSpotLeavingMovesEveryoneUpInOneCascade)
{
    for (bool autoSort : {true, false})
    {
        SCOPED_TRACE(autoSort);
        // Spots left from the previous pass would shift the indices: the new queue's front spot
        // would be spots[3] instead of spots[0].
        spots.clear();
        std::shared_ptr<Queue> queue = queueOf({"###"}, autoSort);
        ASSERT_NE(queue, nullptr);
        std::shared_ptr<QueueSpot> second = spots[1];
        std::shared_ptr<QueueSpot> third = spots[2];
        // Dropping the reference destroys the spot, which frees its place. With auto-sort "###"
        // becomes ".##", the second spot moves up to give "#.#", and the third follows to give
        // "##.". Both moves have happened by the time reset returns.
        spots[0].reset();
        if (autoSort)
        {
            EXPECT_EQ(layout(*queue), std::vector<std::string>{"##."});
            EXPECT_EQ(placeOf(*queue, *second), std::make_pair(0, 0));
            EXPECT_EQ(placeOf(*queue, *third), std::make_pair(0, 1));
        }
        else
        {
            // With auto-sort off the gap at the front simply stays.
            EXPECT_EQ(layout(*queue), std::vector<std::string>{".##"});
        }
    }
}

TEST_F(QueueTest, ASortStepMovesOnlyToALowerIndexAcrossLines)
{
    std::shared_ptr<Queue> queue = queueOf({"#.", "###"}, true);
    ASSERT_NE(queue, nullptr);
    // Reading order makes this the spot at index 2 of the second line, the only one behind the
    // gap.
    std::shared_ptr<QueueSpot> last = spots[3];
    // Called by hand, because taking the spots did not sort the queue even though auto-sort is on.
    queue->sort();
    // Index 1 of the second line is not behind the gap at index 1; index 2 is, and moves up.
    EXPECT_EQ(layout(*queue), (std::vector<std::string>{"##", "##."}));
    // The move leaves index 2 of the second line free. No spot has a higher index than 2, so the
    // sort ends there.
    EXPECT_EQ(placeOf(*queue, *last), std::make_pair(0, 1));
}

// The lowest index among the free places wins, whatever its line, and only equal indices are
// settled by the line. In {"##.", "#.."} the first line is free from index 2 and the second from
// index 1, so the answer is (1, 1).
TEST_F(QueueTest, TheBestFreePlaceIsTheFrontMostTheEarlierLineWinningATie)
{
    struct Case
    {
        std::vector<std::string> lines;
        // The expected place; -1 in both means that no place is free, either because the queue is
        // full or because it has no lines.
        int line, index;
    } cases[] = {
        {{"#.", "."}, 1, 0},
        {{".", "."}, 0, 0},
        {{"##.", "#.."}, 1, 1},
        // Ties away from the front, and later lines tying at the front.
        {{"#.", "#."}, 0, 1},
        {{"#", ".", "."}, 1, 0},
        {{"#.", ".", "."}, 1, 0},
        {{"##.", "#.", "#."}, 1, 1},
        {{"##", "#"}, -1, -1},
        {{}, -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        // The queue of the previous case is already gone here, and its spots must go too before
        // new ones are added.
        spots.clear();
        std::shared_ptr<Queue> queue = queueOf(c.lines, false);
        ASSERT_NE(queue, nullptr);
        const std::shared_ptr<QueuePosition> best = queue->findBestFreePosition();
        int line = -1, index = -1;
        // The check of best ends the search at once when nothing is free, which leaves line and
        // index at -1 as the table expects.
        for (size_t l = 0; best && l < queue->getLines().size(); ++l)
            for (size_t i = 0; i < queue->getLines()[l].size(); ++i)
                if (queue->getLines()[l][i] == best)
                    line = static_cast<int>(l), index = static_cast<int>(i);
        EXPECT_EQ(line, c.line);
        EXPECT_EQ(index, c.index);
        // The yes-or-no question must agree with the search in each case, including the queue
        // without lines.
        EXPECT_EQ(queue->hasFreePosition(), c.line >= 0);
    }
}

TEST_F(QueueTest, TheFirstSpotAndARandomFreePlace)
{
    std::shared_ptr<Queue> queue = queueOf({".#.", "#.#"}, false);
    ASSERT_NE(queue, nullptr);
    // In reading order spots[0] is at (0, 1) and spots[1] at (1, 0). The index counts before the
    // line, so the spot at the front of the second line is the first one.
    EXPECT_EQ(queue->findFirstSpot(), spots[1]);
    EXPECT_FALSE(queue->isEmpty());
    // Half of the six places are taken, so a draw that ignored occupancy would almost surely hit
    // one in twenty tries. The check holds for any free place, so the test does not depend on the
    // random sequence.
    for (int draw = 0; draw < 20; ++draw)
    {
        const std::shared_ptr<QueuePosition> drawn = queue->findRandomFreePosition();
        ASSERT_NE(drawn, nullptr);
        EXPECT_TRUE(drawn->isFree());
    }
    // These three calls fill the remaining gaps, after which a draw has nothing to choose from and
    // must give null.
    spots.push_back(QueueSpot::take(walker, queue->getLines()[0][0]));
    spots.push_back(QueueSpot::take(walker, queue->getLines()[0][2]));
    spots.push_back(QueueSpot::take(walker, queue->getLines()[1][1]));
    EXPECT_EQ(queue->findRandomFreePosition(), nullptr);
}

TEST_F(QueueTest, ATakenPlaceRefusesASecondSpotAndTakingNeverSorts)
{
    std::shared_ptr<Queue> queue = queueOf({".#"}, true);
    ASSERT_NE(queue, nullptr);
    // Whatever the refusal prints is caught and dropped, which keeps it out of the test output.
    testing::internal::CaptureStdout();
    EXPECT_EQ(QueueSpot::take(walker, queue->getLines()[0][1]), nullptr);
    testing::internal::GetCapturedStdout();
    // The first spot keeps its place, and stays behind the gap until some place frees.
    EXPECT_EQ(queue->getLines()[0][1]->getSpot(), spots[0]);
    // Auto-sort is on and index 0 is free, yet the spot has not moved: neither its own taking nor
    // the refused one starts a sort.
    EXPECT_EQ(layout(*queue), std::vector<std::string>{".#"});
    // A null place is an accepted argument and gives no spot.
    EXPECT_EQ(QueueSpot::take(walker, nullptr), nullptr);
}

// The picture goes from "##." to ".##" when the front spot moves, to "###" when a new spot takes
// the front, and back to "##." when the moved spot goes.
TEST_F(QueueTest, ASpotThatGoesFreesOnlyItsOwnPlace)
{
    std::shared_ptr<Queue> queue = queueOf({"##."}, false);
    ASSERT_NE(queue, nullptr);
    // Held so that the place can be taken again after its spot has moved away, and compared at the
    // end.
    std::shared_ptr<QueuePosition> front = queue->getLines()[0][0];
    EXPECT_TRUE(spots[0]->moveTo(queue->getLines()[0][2]));
    // A taken place is not moved into.
    EXPECT_FALSE(spots[0]->moveTo(queue->getLines()[0][1]));
    // The place it left is another spot's now; its going frees its own place only.
    spots.push_back(QueueSpot::take(walker, front));
    // This spot now stands at index 2, so index 2 becomes free. If it still counted the front as
    // its own, it would throw out spots[2].
    spots[0].reset();
    EXPECT_EQ(layout(*queue), std::vector<std::string>{"##."});
    EXPECT_EQ(front->getSpot(), spots[2]);
}

TEST_F(QueueTest, LoadingSkipsUnknownNamesAndASecondLoadReplacesTheLines)
{
    Object* chair = object("chair", "{class = 'Object', name = 'chair', workPos = {7, 8}}");
    // Names in a position list are looked up among the level's sprites. The chair is registered
    // here and 'nobody' is not, which makes the latter an unknown name.
    level.sprites["chair"] = chair;
    std::shared_ptr<Queue> queue =
        makeQueue("{class = 'Queue', positions = {{'nobody', {100, 200}}, {'chair', {x = 1}}, {}}}");
    ASSERT_NE(queue, nullptr);
    // The third line has no places but still counts, so the numbers of the lines stay those of the
    // description.
    ASSERT_EQ(queue->getLines().size(), 3u);
    // The unknown name leaves no hole: the point after it moves up to index 0.
    ASSERT_EQ(queue->getLines()[0].size(), 1u);
    EXPECT_EQ(queue->getLines()[0][0]->getTarget().getKind(), Target::POINT);
    EXPECT_FLOAT_EQ(queue->getLines()[0][0]->getTarget().getPoint().x, 100.0f);
    EXPECT_FLOAT_EQ(queue->getLines()[0][0]->getTarget().getPoint().y, 200.0f);
    // A place at an object stands for it: its position is the object's work position.
    const Target atChair = queue->getLines()[1][0]->getTarget();
    EXPECT_EQ(atChair.getKind(), Target::OBJECT);
    EXPECT_FLOAT_EQ(atChair.getPosition().x, 7.0f);
    // The description {x = 1} gives no y, which is read as 0.
    EXPECT_FLOAT_EQ(queue->getLines()[1][1]->getTarget().getPoint().y, 0.0f);
    EXPECT_TRUE(queue->getLines()[2].empty());
    EXPECT_EQ(queue->getLineIndex(queue->getLines()[1][1].get()), 1);
    EXPECT_TRUE(queue->contains(queue->getLines()[1][1].get()));

    // This reference keeps the replaced place alive, so that it can be asked below what it still
    // knows of its queue.
    std::shared_ptr<QueuePosition> old = queue->getLines()[0][0];
    queue->loadPositions();
    EXPECT_EQ(queue->getLines().size(), 3u);
    EXPECT_EQ(queue->getLines()[0].size(), 1u);
    EXPECT_FALSE(queue->contains(old.get()));
    EXPECT_EQ(queue->getLineIndex(old.get()), -1);
    // The reload cuts the link back to the queue, so code holding an old place can tell that it no
    // longer belongs anywhere.
    EXPECT_EQ(old->getQueue(), nullptr);
}

TEST_F(QueueTest, ScriptsSeeTheQueueItsSpotsAndItsPlaces)
{
    std::shared_ptr<Queue> queue = queueOf({"#..", "#"}, false);
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(truth("getmetatable(queue) == getClass('Queue')"));
    EXPECT_TRUE(truth("getClass('Queue').__base == getClass('LuaObject')"));
    EXPECT_EQ(number("queue.numLines"), 2.0);
    EXPECT_TRUE(truth("queue.hasFreePosition"));
    // Lua lists count from 1, so spots[1] is the same spot that firstSpot gives.
    EXPECT_TRUE(truth("#queue.spots == 2 and queue.spots[1] == queue.firstSpot"));
    EXPECT_TRUE(truth("queue.firstSpot.inQueueCharacter == walker"));
    // Lines and indices count from 0 in this call. The place (0, 0) exists but is taken, and a
    // taken place is answered with nil.
    EXPECT_TRUE(truth("queue:getQueuePosition(0, 0) == nil"));
    // A fractional index is cut down and not rounded: 2.9 means index 2, the last of the three
    // places.
    EXPECT_TRUE(truth("getmetatable(queue:getQueuePosition(0, 2.9)) == getClass('QueuePosition')"));
    EXPECT_TRUE(truth("queue:getQueuePosition(0, 2.9) == queue:getQueuePosition(0, 2)"));
    // Negative and too large line numbers give nil and raise no error.
    EXPECT_TRUE(truth("queue:getQueuePosition(-1, 0) == nil and queue:getQueuePosition(5, 0) == nil"));
    EXPECT_TRUE(truth("queue:getBestQueuePosition() == queue:getQueuePosition(0, 1)"));
    EXPECT_TRUE(truth("queue:getRandomQueuePosition() ~= nil"));
    run("queue.autoSort = true");
    EXPECT_TRUE(queue->isAutoSort());

    // This replaces the global "queue", so the script checks below look at the empty queue and no
    // longer at the one above.
    std::shared_ptr<Queue> empty = makeQueue("{class = 'Queue'}");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(truth("queue.numLines == 0 and not queue.hasFreePosition and #queue.spots == 0"));
    EXPECT_TRUE(truth("queue.firstSpot == nil and queue:getBestQueuePosition() == nil"));
    EXPECT_TRUE(truth("queue:getRandomQueuePosition() == nil"));
    EXPECT_TRUE(empty->isEmpty());
    // The factories of the spot and the position.
    EXPECT_NE(std::dynamic_pointer_cast<QueueSpot>(
                  factory->createObjectFromLua(run("return {class = 'QueueSpot'}"))),
              nullptr);
    // The class name ends in a "t" in this description, and the factory makes a QueuePosition from
    // that spelling.
    EXPECT_NE(std::dynamic_pointer_cast<QueuePosition>(
                  factory->createObjectFromLua(run("return {class = 'QueuePositiont'}"))),
              nullptr);
}

// The place and both spots are still alive when the queue goes, so each of them must cope with
// having no queue.
TEST_F(QueueTest, PlacesOutliveTheirQueueWithoutSortingIt)
{
    std::shared_ptr<Queue> queue = queueOf({"##"}, true);
    ASSERT_NE(queue, nullptr);
    std::shared_ptr<QueuePosition> kept = queue->getLines()[0][0];
    queue.reset();
    // Scripts hold the queue through the global too. Both the reset and a full collection are
    // needed before it is really destroyed.
    run("queue = nil; collectgarbage()");
    EXPECT_EQ(kept->getQueue(), nullptr);
    // The spots go after their queue: nothing sorts a queue that is gone.
    spots.clear();
    // The place is freed as usual even though auto-sort was on, because without a queue there is
    // nothing left to sort.
    EXPECT_TRUE(kept->isFree());
}

} // namespace
} // namespace gametest
