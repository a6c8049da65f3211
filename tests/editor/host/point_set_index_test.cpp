// The table that finds each point's welded set: against a std::map over consecutive handles,
// handles that share the engine's slot (the same low bits, other generations), handles at both ends
// of the slot range and scattered ones, through removals, entries taken out and made again many
// times, and whole clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "host/point_set_index.h"

namespace braxel {
namespace {

// Set numbers that use every bit an entry keeps, the highest among them.
std::uint32_t set_number(std::size_t n) { return static_cast<std::uint32_t>((n * 40503u) % PointSetIndex::kNoSet); }

void expect_same(const PointSetIndex &index, const std::map<std::uint32_t, std::uint32_t> &model,
                 const std::vector<std::uint32_t> &asked) {
    EXPECT_EQ(index.size(), model.size());
    for (std::uint32_t h : asked) {
        auto it = model.find(h);
        EXPECT_EQ(index.find(h), it == model.end() ? PointSetIndex::kNoSet : it->second) << "handle " << h;
    }
}

// Makes the point's entry name the set, keeping the model in step.
void put(PointSetIndex &index, std::map<std::uint32_t, std::uint32_t> &model, std::uint32_t point, std::uint32_t set) {
    bool fresh = false;
    const std::size_t slot = index.emplace(point, fresh);
    EXPECT_EQ(fresh, !model.count(point)) << "handle " << point;
    if (fresh) {
        EXPECT_EQ(index.set_at(slot), PointSetIndex::kNoSet) << "a fresh entry names no set";
    }
    EXPECT_EQ(index.point_at(slot), point);
    index.set_at(slot, set);
    model[point] = set;
}

TEST(PointSetIndex, FollowsAMapThroughAddsRemovalsAndClears) {
    struct Case {
        const char *what;
        std::vector<std::uint32_t> handles;
    };
    std::vector<Case> cases;
    {
        Case c{"consecutive handles", {}};
        for (std::uint32_t i = 1; i <= 3000; ++i) c.handles.push_back(i);
        cases.push_back(c);
    }
    {
        Case c{"one slot, many generations", {}};
        for (std::uint32_t g = 1; g < 200; ++g) c.handles.push_back((g << 24) | 7u);
        cases.push_back(c);
    }
    {
        Case c{"runs over the table's end", {}};
        for (std::uint32_t g = 1; g < 40; ++g)
            for (std::uint32_t low : {62u, 63u, 0xFFFFFFu, 1u}) c.handles.push_back((g << 24) | low);
        cases.push_back(c);
    }
    {
        Case c{"scattered", {}};
        std::mt19937 random(57);
        for (int i = 0; i < 5000; ++i) c.handles.push_back(1 + random() % 0xFFFFFFFEu);
        cases.push_back(c);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        PointSetIndex index;
        std::map<std::uint32_t, std::uint32_t> model;
        std::mt19937 random(58);
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < c.handles.size(); ++i) put(index, model, c.handles[i], set_number(i + 1));
            expect_same(index, model, c.handles);
            // Every other handle out, in a shuffled order: later entries of a run move back.
            std::vector<std::uint32_t> gone = c.handles;
            std::shuffle(gone.begin(), gone.end(), random);
            gone.resize(gone.size() / 2);
            for (std::uint32_t h : gone) {
                index.erase(h);
                model.erase(h);
            }
            index.erase(0xFFFFFFFFu);  // not there: nothing happens
            expect_same(index, model, c.handles);
            // Handles taken out and made again, over and over: an entry made where others were
            // taken out is found, and so is every entry behind them in its run.
            for (int churn = 0; churn < 8; ++churn) {
                std::shuffle(gone.begin(), gone.end(), random);
                for (std::size_t i = 0; i < gone.size(); ++i) put(index, model, gone[i], set_number(churn * 10000 + i + 1));
                expect_same(index, model, c.handles);
                gone = c.handles;
                std::shuffle(gone.begin(), gone.end(), random);
                gone.resize(gone.size() * (churn % 2 ? 3 : 1) / 4);
                for (std::uint32_t h : gone) {
                    auto it = model.find(h);
                    EXPECT_EQ(index.take(h), it == model.end() ? PointSetIndex::kNoSet : it->second) << "handle " << h;
                    model.erase(h);
                }
                expect_same(index, model, c.handles);
            }
            index.clear();
            model.clear();
            expect_same(index, model, c.handles);
        }
    }
}

// An entry keeps its round in a few bits: clears beyond their count must still forget every older
// entry, and the layout moves with the clears only.
TEST(PointSetIndex, ClearedMoreTimesThanItHasRoundsForgetsEveryOlderEntry) {
    PointSetIndex index;
    std::vector<std::uint32_t> asked;
    for (std::uint32_t h = 1; h <= 48; ++h) asked.push_back(h * 8 + (h % 3));
    const std::uint64_t layout = index.layout();
    for (int round = 0; round < 600; ++round) {
        SCOPED_TRACE(round);
        std::map<std::uint32_t, std::uint32_t> model;
        // A different half of the handles each round, some taken out again: each round leaves live
        // and emptied entries that the next rounds must not see.
        for (std::size_t i = 0; i < asked.size(); ++i)
            if ((i + static_cast<std::size_t>(round)) % 2 == 0) put(index, model, asked[i], set_number(i + round));
        for (std::size_t i = static_cast<std::size_t>(round) % 5; i < asked.size(); i += 5)
            if (model.count(asked[i])) {
                EXPECT_EQ(index.take(asked[i]), model[asked[i]]);
                model.erase(asked[i]);
            }
        expect_same(index, model, asked);
        index.clear();
        expect_same(index, {}, asked);
    }
    EXPECT_EQ(index.layout(), layout + 600) << "the layout moved other than by the clears";
}

// A slot given for an entry stays the entry's while others are made and taken out around it, in its
// page, in pages made later and beside it for handles of the same engine slot.
TEST(PointSetIndex, ASlotStaysTheEntrysWhileOthersComeAndGo) {
    PointSetIndex index;
    std::map<std::uint32_t, std::uint32_t> model;
    const std::vector<std::uint32_t> kept_points = {0x01000005u, 0x020001FFu, 0x01000200u};
    std::vector<std::size_t> kept;
    for (std::size_t i = 0; i < kept_points.size(); ++i) {
        put(index, model, kept_points[i], set_number(i + 1));
        kept.push_back(index.slot_of(kept_points[i]));
    }
    const std::uint64_t layout = index.layout();
    std::vector<std::uint32_t> asked = kept_points;
    for (std::uint32_t n = 1; n <= 4000; ++n) {
        const std::uint32_t point = n % 3 == 0 ? ((n % 250 + 2) << 24) | (kept_points[n % 3] & 0xFFFFFFu)  // same engine slot
                                               : (1u << 24) | (n * 997u % 0xFFFFFFu);
        if (std::find(kept_points.begin(), kept_points.end(), point) != kept_points.end()) continue;
        put(index, model, point, set_number(n + 10));
        asked.push_back(point);
        if (n % 4 == 0) {
            index.take(point);
            model.erase(point);
        }
    }
    EXPECT_EQ(index.layout(), layout);
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(index.point_at(kept[i]), kept_points[i]);
        EXPECT_EQ(index.set_at(kept[i]), set_number(i + 1));
    }
    expect_same(index, model, asked);
}

TEST(PointSetIndex, RenumberMovesEveryNamedSetAndNoOtherEntry) {
    PointSetIndex index;
    std::map<std::uint32_t, std::uint32_t> model;
    std::vector<std::uint32_t> asked;
    for (std::uint32_t h = 1; h <= 500; ++h) {
        asked.push_back(h);
        if (h % 7 == 0) {
            put(index, model, h, PointSetIndex::kNoSet);  // an entry kept for a point that is out
        } else {
            put(index, model, h, h * 3);
        }
    }
    for (std::uint32_t h = 5; h <= 500; h += 5) {
        index.take(h);
        model.erase(h);
    }
    index.renumber([](std::uint32_t set) { return set / 3 - 1; });
    for (auto &[point, set] : model)
        if (set != PointSetIndex::kNoSet) set = set / 3 - 1;
    expect_same(index, model, asked);
}

}  // namespace
}  // namespace braxel
