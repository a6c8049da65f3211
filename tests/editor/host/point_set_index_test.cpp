// The table that finds each point's welded set: against a std::map over handles that share their
// table slots (the same low bits, other high bits) and runs that wrap round the table's end, through
// growth, removals from the middle of a run, entries taken out and made again many times, and whole
// clears.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "host/point_set_index.h"

namespace braxel {
namespace {

WeldedPoints *set_number(std::uintptr_t n) { return reinterpret_cast<WeldedPoints *>(n * 16); }

void expect_same(const PointSetIndex &index, const std::map<std::uint32_t, WeldedPoints *> &model,
                 const std::vector<std::uint32_t> &asked) {
    EXPECT_EQ(index.size(), model.size());
    for (std::uint32_t h : asked) {
        auto it = model.find(h);
        EXPECT_EQ(index.find(h), it == model.end() ? nullptr : it->second) << "handle " << h;
    }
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
        std::map<std::uint32_t, WeldedPoints *> model;
        std::mt19937 random(58);
        for (int round = 0; round < 2; ++round) {
            for (std::size_t i = 0; i < c.handles.size(); ++i) {
                bool fresh = false;
                WeldedPoints *&at = index.emplace(c.handles[i], fresh);
                EXPECT_EQ(fresh, !model.count(c.handles[i]));
                at = set_number(i + 1);
                model[c.handles[i]] = at;
            }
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
                for (std::size_t i = 0; i < gone.size(); ++i) {
                    bool fresh = false;
                    WeldedPoints *&at = index.emplace(gone[i], fresh);
                    EXPECT_EQ(fresh, !model.count(gone[i]));
                    at = set_number(churn * 10000 + i + 1);
                    model[gone[i]] = at;
                }
                expect_same(index, model, c.handles);
                gone = c.handles;
                std::shuffle(gone.begin(), gone.end(), random);
                gone.resize(gone.size() * (churn % 2 ? 3 : 1) / 4);
                for (std::uint32_t h : gone) {
                    auto it = model.find(h);
                    EXPECT_EQ(index.take(h), it == model.end() ? nullptr : it->second) << "handle " << h;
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

}  // namespace
}  // namespace braxel
