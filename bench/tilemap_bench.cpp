// The tile map's collision against a test of every object with every colliding tile, its path finding
// against a plain breadth-first search over the same grid, and the court drawn through a camera on the
// headless renderer at 1920 x 1080 against an empty engine frame plus one SDL_RenderCopy per tile on the
// same kind of renderer.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchRatio.h"
#include "bench/support/HeadlessEngineFrame.h"
#include "engine/core/base/FeG.h"
#include "engine/core/base/FeTypedGroup.h"
#include "engine/core/loop/FeGame.h"
#include "engine/core/loop/FeState.h"
#include "engine/graphics/FeGraphic.h"
#include "engine/math/FePoint.h"
#include "engine/math/FeRect.h"
#include "engine/objects/FeObject.h"
#include "engine/tile/FeTilemap.h"
#include "platform/drawing/BitmapData.h"
#include "platform/files/Assets.h"
#include "platform/window/Application.h"
#include "platform/window/Lib.h"

using namespace feather;

namespace {

using Group = FeTypedGroup<FeObject>;

// The court: 1920 by 1080 pixels of 16-pixel tiles, a wall all round and scattered blocks inside.
constexpr int kTile = 16;
constexpr int kColumns = 1920 / kTile;
constexpr int kRows = 1080 / kTile + 1;

std::vector<std::vector<int32_t>> courtCells(double wallShare, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> roll(0, 1);
    std::vector<std::vector<int32_t>> rows(kRows, std::vector<int32_t>(kColumns, 0));
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const bool border = r == 0 || c == 0 || r == kRows - 1 || c == kColumns - 1;
            rows[r][c] = border || roll(rng) < wallShare ? 1 : 0;
        }
    return rows;
}

std::shared_ptr<FeTilemap> court(double wallShare, unsigned seed) {
    auto sheet =
        std::make_shared<FeGraphic>("bench tiles", std::make_shared<platform::BitmapData>(4 * kTile, kTile));
    auto map = std::make_shared<FeTilemap>();
    map->loadMapFrom2DArray(courtCells(wallShare, seed), sheet, kTile, kTile);
    return map;
}

struct Birds {
    std::shared_ptr<Group> group = std::make_shared<Group>();
    std::vector<std::array<double, 4>> start; // x, y, last x, last y

    Birds(int count, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> px(8, 1880), py(8, 1040), step(-6, 6);
        for (int i = 0; i < count; ++i) {
            auto bird = std::make_shared<FeObject>(px(rng), py(rng), 24, 24);
            start.push_back({bird->x, bird->y, bird->x - step(rng), bird->y - step(rng)});
            group->add(bird);
        }
    }
    // Every run collides from the same places, so both sides always do the same work.
    void reset() {
        const auto& members = *group->members;
        for (std::size_t i = 0; i < members.size(); ++i) {
            FeObject& b = *members[i];
            b.x = start[i][0];
            b.y = start[i][1];
            b.last->set(start[i][2], start[i][3]);
            b.touching = FeObject::NONE;
        }
    }
};

void world() {
    if (FeG::worldBounds == nullptr) FeG::worldBounds = FeRect::get();
    FeG::worldBounds->set(-10, -10, 1940, 1100);
    FeG::worldDivisions = 6;
}

void BM_TilemapCollide(benchmark::State& state) {
    world();
    auto map = court(0.1, 7);
    Birds birds(static_cast<int>(state.range(0)), 11);
    for (auto _ : state) {
        birds.reset();
        benchmark::DoNotOptimize(FeG::collide(birds.group, map));
    }
    birds.group->destroy();
    map->destroy();
}

// Each bird against every colliding tile of the map, with the same strict box test.
void BM_BruteTileCollide(benchmark::State& state) {
    world();
    auto map = court(0.1, 7);
    Birds birds(static_cast<int>(state.range(0)), 11);
    std::vector<std::pair<double, double>> walls;
    for (int32_t i = 0; i < map->totalTiles; ++i)
        if (map->getTileCollisions(map->getTileByIndex(i)) != 0)
            walls.emplace_back((i % map->widthInTiles) * kTile, (i / map->widthInTiles) * kTile);
    for (auto _ : state) {
        birds.reset();
        int hits = 0;
        for (const auto& bird : *birds.group->members) {
            const double x = bird->x, y = bird->y, w = bird->width, h = bird->height;
            for (const auto& [tx, ty] : walls)
                if (x + w > tx && tx + kTile > x && y + h > ty && ty + kTile > y) ++hits;
        }
        benchmark::DoNotOptimize(hits);
    }
    birds.group->destroy();
    map->destroy();
}

// From a free cell near the left wall to the reachable cell farthest to the right, so every wall share
// asks for a path across the whole court.
std::pair<int, int> freeEnds(FeTilemap& map) {
    int start = -1;
    for (int r = kRows / 2; r < kRows - 1 && start < 0; ++r)
        if (map.getTile(2, r) == 0) start = r * kColumns + 2;
    int end = start;
    for (int c = kColumns - 2; c > 2 && end == start; --c)
        for (int r = 1; r < kRows - 1 && end == start; ++r)
            if (map.getTile(c, r) == 0 &&
                map.computePathDistance(start, r * kColumns + c, DiagonalMoves::NO_DIAGONALS).has_value())
                end = r * kColumns + c;
    return {start, end};
}

void BM_TilemapFindPath(benchmark::State& state) {
    auto map = court(static_cast<double>(state.range(0)) / 100.0, 5);
    const auto [start, end] = freeEnds(*map);
    const double sx = (start % kColumns) * kTile + 8, sy = (start / kColumns) * kTile + 8;
    const double ex = (end % kColumns) * kTile + 8, ey = (end / kColumns) * kTile + 8;
    std::size_t length = 0;
    for (auto _ : state) {
        auto path = map->findPath(FePoint::weak(sx, sy), FePoint::weak(ex, ey), false, false,
                                  DiagonalMoves::NO_DIAGONALS);
        length = path ? path->size() : 0;
        benchmark::DoNotOptimize(length);
    }
    state.counters["points"] = static_cast<double>(length);
    map->destroy();
}

// The same question answered by a breadth-first search over a plain grid of walls, with a walk back.
void BM_PlainBfsPath(benchmark::State& state) {
    auto map = court(static_cast<double>(state.range(0)) / 100.0, 5);
    const auto [start, end] = freeEnds(*map);
    const int n = kColumns * kRows;
    std::vector<char> wall(n);
    for (int i = 0; i < n; ++i)
        wall[i] = map->getTileByIndex(i) != 0;
    std::size_t length = 0;
    for (auto _ : state) {
        std::vector<int> distance(n, -1);
        std::deque<int> queue{start};
        distance[start] = 0;
        while (!queue.empty()) {
            const int c = queue.front();
            queue.pop_front();
            if (c == end) break;
            const int col = c % kColumns;
            const int next[4] = {c >= kColumns ? c - kColumns : -1, col < kColumns - 1 ? c + 1 : -1,
                                 c + kColumns < n ? c + kColumns : -1, col > 0 ? c - 1 : -1};
            for (int d : next)
                if (d >= 0 && !wall[d] && distance[d] < 0) {
                    distance[d] = distance[c] + 1;
                    queue.push_back(d);
                }
        }
        std::vector<std::pair<double, double>> points;
        for (int c = end; c >= 0 && distance[c] >= 0;) {
            points.emplace_back(c % kColumns, c / kColumns);
            if (distance[c] == 0) break;
            const int col = c % kColumns;
            const int next[4] = {c >= kColumns ? c - kColumns : -1, col < kColumns - 1 ? c + 1 : -1,
                                 c + kColumns < n ? c + kColumns : -1, col > 0 ? c - 1 : -1};
            int step = -1;
            for (int d : next)
                if (d >= 0 && distance[d] >= 0 && distance[d] < distance[c]) {
                    step = d;
                    break;
                }
            c = step;
        }
        length = points.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["points"] = static_cast<double>(length);
    map->destroy();
}

// Every cell of the drawn court holds one of four floor tiles, so each frame draws all of them.
constexpr int kSheetTiles = 4;
constexpr uint32_t kTileColours[kSheetTiles] = {0xFF3A6B35u, 0xFF4C8A45u, 0xFFFFC132u, 0xFFF5274Eu};

int floorTile(int column, int row) {
    return (column * 3 + row * 7) % kSheetTiles;
}

std::shared_ptr<platform::BitmapData> floorSheet() {
    auto sheet = std::make_shared<platform::BitmapData>(kSheetTiles * kTile, kTile, true, 0);
    for (int t = 0; t < kSheetTiles; ++t)
        sheet->fillRect(platform::Rectangle(t * kTile + 1, 1, kTile - 2, kTile - 2), kTileColours[t]);
    return sheet;
}

class CourtState : public FeState {
public:
    void create() override {
        std::vector<std::vector<int32_t>> cells(kRows, std::vector<int32_t>(kColumns, 0));
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c)
                cells[r][c] = 1 + floorTile(c, r);
        auto map = std::make_shared<FeTilemap>();
        // Index 1 stands for the sheet's first tile, and every index is drawn.
        map->loadMapFrom2DArray(cells, floorSheet(), kTile, kTile, std::nullopt, 1);
        add(map);
    }
};

// An engine frame of a state with nothing in it: what a frame costs around the court's drawing.
class EmptyCourtState : public FeState {};

// A whole engine frame on the headless renderer: the state's update, then the court drawn in one batch.
void BM_TilemapDraw(benchmark::State& state) {
    qvbench::runHeadlessEngineFrames(state, feStateClassOf<CourtState>(), 1920, 1080);
}

// The floor the court's drawing is held to: a whole engine frame of an empty state, then the same cells
// copied one SDL_RenderCopy each from one texture of the sheet onto a software renderer over a
// 1920 x 1080 surface, as the headless backend makes it. Both lines so pay the same frame around the cells.
void BM_RenderCopyPerTile(benchmark::State& state) {
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    SDL_Surface* sheet =
        SDL_CreateRGBSurfaceWithFormat(0, kSheetTiles * kTile, kTile, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_FillRect(sheet, nullptr, 0);
    for (int t = 0; t < kSheetTiles; ++t) {
        SDL_Rect inner{t * kTile + 1, 1, kTile - 2, kTile - 2};
        SDL_FillRect(sheet, &inner, kTileColours[t]);
    }
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, sheet);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(sheet);
    qvbench::runHeadlessEngineFrames(state, feStateClassOf<EmptyCourtState>(), 1920, 1080, [&] {
        SDL_SetRenderDrawColor(renderer, 0x29, 0x2A, 0x28, 0xFF);
        SDL_RenderClear(renderer);
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kColumns; ++c) {
                const SDL_Rect source{floorTile(c, r) * kTile, 0, kTile, kTile};
                const SDL_Rect place{c * kTile, r * kTile, kTile, kTile};
                SDL_RenderCopy(renderer, texture, &source, &place);
            }
        SDL_RenderFlush(renderer);
    });
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

BENCHMARK(BM_TilemapCollide)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_BruteTileCollide)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_TilemapFindPath)->Arg(0)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainBfsPath)->Arg(0)->Arg(10)->Arg(20)->Arg(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TilemapDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderCopyPerTile)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    std::vector<qvbench::Ratio> ratios;
    for (const char* n : {"10", "100", "1000"})
        ratios.push_back({std::string("tilemap_collide_") + n, std::string("BM_TilemapCollide/") + n,
                          std::string("BM_BruteTileCollide/") + n});
    for (const char* n : {"0", "10", "20", "30"})
        ratios.push_back({std::string("tilemap_findpath_walls_") + n, std::string("BM_TilemapFindPath/") + n,
                          std::string("BM_PlainBfsPath/") + n});
    ratios.push_back({"tilemap_draw_court_vs_rendercopy", "BM_TilemapDraw", "BM_RenderCopyPerTile"});
    return qvbench::runWithRatios(argc, argv, ratios);
}
