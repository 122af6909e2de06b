// bench-links: game_world
// Path finding on the walk grid against a textbook A* (std::priority_queue, std::unordered_map) with
// the same neighbours, step costs and estimate: the worst searches of a 64 x 48 ward with walls and
// of a 256 x 256 grid with seeded random walls, and 50 walks re-planned in one frame of a ward.
// Each pair first checks that both searches find ways of the same length and cost.
// Then a ward of 40 walkers whose targets move every frame, each walk planning its way again with
// the shipped path settings, counting the heap allocations of a frame once it has warmed up.
#include "bench/support/CoreScript.h"
#include "bench/support/TextbookAStar.h"
#include "engine/core/containers/Random.h"
#include "engine/core/containers/SmartPtr.h"
#include "engine/core/lua/LuaState.h"
#include "engine/core/object/ObjectFactory.h"
#include "game/world/grid/Grid.h"
#include "game/world/grid/GridNodeLock.h"
#include "game/world/objects/Object.h"
#include "game/world/path/Path.h"
#include "game/world/path/PathFinderAStar.h"
#include "game/world/tasks/WalkToTask.h"
#include "tests/support/TestSceneContext.h"
#include "tests/support/game/TestLevelServices.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Every heap allocation of the program is counted: operator new, the engine's arrays and Lua all
// end in the C library's malloc, which is replaced here by counting forwards to the library's own.
// Under the address sanitizer, which owns malloc, its allocation hook counts instead.
namespace
{
std::atomic<long long> g_allocations{0};
} // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
namespace
{
void countMalloc(const volatile void*, size_t)
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}
void ignoreFree(const volatile void*) {}
const bool g_hooked = __sanitizer_install_malloc_and_free_hooks(&countMalloc, &ignoreFree) != 0;
} // namespace
#else
extern "C"
{
    void* __libc_malloc(size_t size) noexcept;
    void* __libc_calloc(size_t count, size_t size) noexcept;
    void* __libc_realloc(void* block, size_t size) noexcept;
    void __libc_free(void* block) noexcept;

    void* malloc(size_t size) noexcept
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_malloc(size);
    }
    void* calloc(size_t count, size_t size) noexcept
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_calloc(count, size);
    }
    void* realloc(void* block, size_t size) noexcept
    {
        g_allocations.fetch_add(1, std::memory_order_relaxed);
        return __libc_realloc(block, size);
    }
    void free(void* block) noexcept
    {
        __libc_free(block);
    }
}
#endif

namespace
{

using Cell = std::pair<int, int>;
using Search = std::pair<Cell, Cell>;

// A grid with its walls, each held by a blocking lock.
struct Field
{
    Tovan2::SmartPtr<Grid> grid;
    std::vector<GridNodeLock> walls;
    std::vector<Search> searches;

    void create(int width, int height)
    {
        grid = new Grid();
        grid->create(width, height, 32, 32);
    }
    void wall(int column, int row) { walls.emplace_back(grid.get(), GridNodeLock::BLOCKING, column, row); }
    bool isFree(int column, int row) const { return !grid->getNode(column, row)->isBlocked(); }
};

// A ward of 64 x 48: outer walls, three rows of rooms split by walls whose doors sit at alternating
// ends, so that the way from one corner to the other winds through every room row.
Field& ward()
{
    static Field field;
    if (field.grid)
        return field;
    const int width = 64;
    const int height = 48;
    field.create(width, height);
    for (int column = 0; column < width; ++column)
    {
        field.wall(column, 0);
        field.wall(column, height - 1);
    }
    for (int row = 1; row < height - 1; ++row)
    {
        field.wall(0, row);
        field.wall(width - 1, row);
    }
    // Two long walls, open at the right end and then at the left end.
    for (int column = 1; column < width - 3; ++column)
        field.wall(column, 16);
    for (int column = 3; column < width - 1; ++column)
        field.wall(column, 32);
    // Room walls across each band with a door at the top or the bottom, alternately.
    for (int band = 0; band < 3; ++band)
    {
        const int top = band * 16 + 1;
        const int bottom = band * 16 + 15;
        for (int column = 8; column < width - 4; column += 8)
        {
            const int door = ((column / 8 + band) % 2 == 0) ? top : bottom;
            for (int row = top; row <= bottom; ++row)
                if (row != door && row != door + (door == top ? 1 : -1))
                    field.wall(column, row);
        }
    }
    // Beds and desks in the rooms.
    for (int band = 0; band < 3; ++band)
        for (int column = 3; column < width - 4; column += 8)
            for (int row = band * 16 + 5; row < band * 16 + 11; ++row)
                field.wall(column, row);
    field.searches = {{{1, 1}, {62, 46}}, {{62, 46}, {1, 1}}, {{1, 46}, {62, 1}}, {{62, 1}, {1, 46}}};
    return field;
}

// 256 x 256 with 30% random walls (seeded); the searches join free cells near opposite corners.
Field& randomField()
{
    static Field field;
    if (field.grid)
        return field;
    const int size = 256;
    field.create(size, size);
    Tovan2::Random random(20261213);
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            if (random.nextInt(0, 100) < 30)
                field.wall(column, row);
    // The cells joined to the middle; of them, the one nearest each corner.
    std::vector<char> joined(static_cast<size_t>(size * size), 0);
    std::vector<Cell> queue;
    Cell middle{size / 2, size / 2};
    while (!field.isFree(middle.first, middle.second))
        ++middle.first;
    queue.push_back(middle);
    joined[static_cast<size_t>(middle.first + middle.second * size)] = 1;
    for (size_t next = 0; next < queue.size(); ++next)
    {
        const Cell cell = queue[next];
        const Cell neighbours[4] = {{cell.first, cell.second - 1},
                                    {cell.first, cell.second + 1},
                                    {cell.first - 1, cell.second},
                                    {cell.first + 1, cell.second}};
        for (const Cell& n : neighbours)
        {
            if (n.first < 0 || n.second < 0 || n.first >= size || n.second >= size ||
                !field.isFree(n.first, n.second))
                continue;
            char& seen = joined[static_cast<size_t>(n.first + n.second * size)];
            if (!seen)
            {
                seen = 1;
                queue.push_back(n);
            }
        }
    }
    const auto nearCorner = [&](int cornerColumn, int cornerRow)
    {
        Cell best = middle;
        int bestDistance = size * 2;
        for (const Cell& cell : queue)
        {
            const int distance = std::abs(cell.first - cornerColumn) + std::abs(cell.second - cornerRow);
            if (distance < bestDistance)
            {
                best = cell;
                bestDistance = distance;
            }
        }
        return best;
    };
    const Cell topLeft = nearCorner(0, 0);
    const Cell bottomRight = nearCorner(size - 1, size - 1);
    const Cell topRight = nearCorner(size - 1, 0);
    const Cell bottomLeft = nearCorner(0, size - 1);
    field.searches = {
        {topLeft, bottomRight}, {bottomRight, topLeft}, {topRight, bottomLeft}, {bottomLeft, topRight}};
    return field;
}

// 50 walks of a ward re-planned in one frame: random free cells.
const std::vector<Search>& frameOfWalks()
{
    static std::vector<Search> searches;
    if (!searches.empty())
        return searches;
    Field& field = ward();
    Tovan2::Random random(42);
    const auto freeCell = [&]()
    {
        for (;;)
        {
            const Cell cell{random.nextInt(0, 64), random.nextInt(0, 48)};
            if (field.isFree(cell.first, cell.second))
                return cell;
        }
    };
    while (searches.size() < 50)
    {
        const Cell start = freeCell();
        const Cell goal = freeCell();
        if (start != goal)
            searches.push_back({start, goal});
    }
    return searches;
}

std::vector<int32_t> cellsOf(const Grid& grid, const Path& path)
{
    std::vector<int32_t> cells;
    for (const Tovan2::Point_t<float>& point : path)
    {
        const GridNode* node = grid.nodeAt(point.x, point.y);
        cells.push_back(node->getColumn() + node->getRow() * grid.getGridWidth());
    }
    return cells;
}

// False, with the reason set, when a search finds no way or the two disagree on its length or cost.
bool sameWays(benchmark::State& state, const Field& field, const std::vector<Search>& searches)
{
    PathFinderAStar finder;
    int64_t cells = 0;
    for (const Search& search : searches)
    {
        const Grid& grid = *field.grid;
        Path path;
        finder.findPath(grid, *grid.getNode(search.first.first, search.first.second),
                        *grid.getNode(search.second.first, search.second.second), path);
        const std::vector<int32_t> ours = cellsOf(grid, path);
        const std::vector<int32_t> textbook = gametest::textbookAStar(
            grid, search.first.first, search.first.second, search.second.first, search.second.second);
        if (ours.empty() || ours.size() != textbook.size() ||
            gametest::wayCost(ours) != gametest::wayCost(textbook))
        {
            state.SkipWithError("the two searches disagree on a way");
            return false;
        }
        cells += static_cast<int64_t>(ours.size());
    }
    // The cells of all the ways of one iteration, the same for both searches.
    state.counters["cells"] = static_cast<double>(cells);
    return true;
}

void runOurs(benchmark::State& state, const Field& field, const std::vector<Search>& searches)
{
    if (!sameWays(state, field, searches))
        return;
    const Grid& grid = *field.grid;
    PathFinderAStar finder;
    Path path;
    for (auto _ : state)
    {
        for (const Search& search : searches)
        {
            path.clear();
            finder.findPath(grid, *grid.getNode(search.first.first, search.first.second),
                            *grid.getNode(search.second.first, search.second.second), path);
            benchmark::DoNotOptimize(path.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(searches.size()));
}

void runTextbook(benchmark::State& state, const Field& field, const std::vector<Search>& searches)
{
    if (!sameWays(state, field, searches))
        return;
    const Grid& grid = *field.grid;
    for (auto _ : state)
    {
        for (const Search& search : searches)
        {
            std::vector<int32_t> way = gametest::textbookAStar(grid, search.first.first, search.first.second,
                                                               search.second.first, search.second.second);
            benchmark::DoNotOptimize(way.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(searches.size()));
}

void BM_WardWorstCase_Ours(benchmark::State& state)
{
    runOurs(state, ward(), ward().searches);
}
BENCHMARK(BM_WardWorstCase_Ours);

void BM_WardWorstCase_Textbook(benchmark::State& state)
{
    runTextbook(state, ward(), ward().searches);
}
BENCHMARK(BM_WardWorstCase_Textbook);

void BM_Random256_Ours(benchmark::State& state)
{
    runOurs(state, randomField(), randomField().searches);
}
BENCHMARK(BM_Random256_Ours);

void BM_Random256_Textbook(benchmark::State& state)
{
    runTextbook(state, randomField(), randomField().searches);
}
BENCHMARK(BM_Random256_Textbook);

// One iteration is one frame: 50 walks re-planned.
void BM_FiftyRepathsInAFrame_Ours(benchmark::State& state)
{
    runOurs(state, ward(), frameOfWalks());
}
BENCHMARK(BM_FiftyRepathsInAFrame_Ours);

void BM_FiftyRepathsInAFrame_Textbook(benchmark::State& state)
{
    runTextbook(state, ward(), frameOfWalks());
}
BENCHMARK(BM_FiftyRepathsInAFrame_Textbook);

// The data folder's walking settings: beside the core script.
std::string walkingSettingsPath()
{
    const std::string core = benchsupport::corePath();
    return core.substr(0, core.rfind("/engine/core.lua")) + "/script/walking.lua";
}

// A ward of 40 walkers on the 64 x 48 ward: every frame each walker stands somewhere else and its
// walk's target moves, so each walk plans its way again (the grid search, then the smoothing the
// shipped settings ask for), as a walk does when its target moves. The frames repeat after 16; a
// first round of all of them sizes whatever the walks keep. "allocations" counts the heap
// allocations of one frame after that; "points" the points of a frame's paths.
void BM_FortyWalkersReplanEveryFrame(benchmark::State& state)
{
    constexpr int kWalkers = 40;
    constexpr int kFrames = 16;
    Field& field = ward();
    const Grid& grid = *field.grid;
    Tovan2::LuaState host;
    host.doFile(benchsupport::corePath(), 0);
    host.doFile(walkingSettingsPath(), 0);
    if (!host.getGlobal("pathSettings").isTable())
    {
        state.SkipWithError("the data folder's walking settings do not load");
        return;
    }
    Tovan2::ObjectFactory factory(&host);
    testsupport::TestSceneContext context;
    context.luaState = &host;
    context.objectFactory = &factory;
    gametest::TestLevelServices level;
    level.grid = field.grid.get();

    // Where the walkers stand and where their targets are, frame by frame: free cells' middles.
    Tovan2::Random random(40);
    const auto freeCellMiddle = [&]()
    {
        for (;;)
        {
            const int column = random.nextInt(0, grid.getGridWidth());
            const int row = random.nextInt(0, grid.getGridHeight());
            if (!grid.getNode(column, row)->isBlocked())
            {
                const Tovan2::Point_t<float> corner = grid.cellCorner(column, row);
                return Tovan2::Point_t<float>(corner.x + grid.getCellWidth() * 0.5f,
                                              corner.y + grid.getCellHeight() * 0.5f);
            }
        }
    };
    using Walk = std::pair<Tovan2::Point_t<float>, Tovan2::Point_t<float>>;
    std::vector<std::vector<Walk>> frames(kFrames);
    for (std::vector<Walk>& frame : frames)
        for (int i = 0; i < kWalkers; ++i)
            frame.emplace_back(freeCellMiddle(), freeCellMiddle());

    std::vector<Tovan2::SmartPtr<Object>> walkers;
    std::vector<std::shared_ptr<WalkToTask>> walks;
    for (int i = 0; i < kWalkers; ++i)
    {
        walkers.emplace_back(new Object());
        walks.push_back(std::make_shared<WalkToTask>(walkers.back().get(), Target()));
    }
    int64_t points = 0;
    const auto playFrame = [&](const std::vector<Walk>& frame)
    {
        for (int i = 0; i < kWalkers; ++i)
        {
            walkers[i]->setWorldPosition(frame[i].first.x, frame[i].first.y, 0.0f);
            walks[i]->setTarget(Target::atPoint(frame[i].second));
            walks[i]->computePath();
            points += walks[i]->getPath().size();
            benchmark::DoNotOptimize(walks[i]->getPath().data());
        }
    };
    for (const std::vector<Walk>& frame : frames)
        playFrame(frame);

    points = 0;
    size_t next = 0;
    const long long before = g_allocations.load();
    for (auto _ : state)
    {
        playFrame(frames[next]);
        next = (next + 1) % frames.size();
    }
    const long long allocations = g_allocations.load() - before;
    const double iterations = static_cast<double>(state.iterations());
    state.counters["allocations"] = static_cast<double>(allocations) / iterations;
    state.counters["points"] = static_cast<double>(points) / iterations;
    state.SetItemsProcessed(state.iterations() * kWalkers);
}
BENCHMARK(BM_FortyWalkersReplanEveryFrame);

} // namespace
