// The live places of a list and their numbers: against a plain array of flags, through lists made
// whole at sizes around a word's 64 places, places added one by one across word ends, and holes
// made at random until none is live.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <vector>

#include "host/live_slots.h"

namespace braxel {
namespace {

void expect_same(const LiveSlots &slots, const std::vector<bool> &model) {
    ASSERT_EQ(slots.size(), model.size());
    ASSERT_EQ(slots.count(), static_cast<std::size_t>(std::count(model.begin(), model.end(), true)));
    std::size_t number = 0;
    for (std::size_t place = 0; place < model.size(); ++place) {
        ASSERT_EQ(slots.live(place), model[place]) << "place " << place;
        if (!model[place]) continue;
        ++number;
        ASSERT_EQ(slots.rank(place), number) << "place " << place;
        ASSERT_EQ(slots.select(number), place) << "number " << number;
    }
}

TEST(LiveSlots, NumbersTheLivePlacesAsAnArrayOfFlagsWould) {
    struct Case {
        std::size_t made_whole, pushed;
    } cases[] = {{0, 0}, {0, 1}, {1, 0}, {63, 1}, {64, 0}, {64, 65}, {65, 200}, {0, 300}, {1000, 24}, {4096, 1}};
    std::mt19937 random(57);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.made_whole << " made whole, " << c.pushed << " pushed");
        LiveSlots slots;
        slots.assign(c.made_whole);
        std::vector<bool> model(c.made_whole, true);
        expect_same(slots, model);
        for (std::size_t i = 0; i < c.pushed; ++i) {
            slots.push_live();
            model.push_back(true);
        }
        expect_same(slots, model);
        // Holes at random, a few at a time, then places added after them, until none is live.
        std::vector<std::size_t> live(model.size());
        for (std::size_t i = 0; i < live.size(); ++i) live[i] = i;
        std::shuffle(live.begin(), live.end(), random);
        while (!live.empty()) {
            for (std::size_t k = 0; k < 1 + live.size() / 5 && !live.empty(); ++k) {
                slots.kill(live.back());
                model[live.back()] = false;
                live.pop_back();
            }
            expect_same(slots, model);
        }
        slots.push_live();
        model.push_back(true);
        expect_same(slots, model);
        slots.assign(3);
        expect_same(slots, std::vector<bool>(3, true));
    }
}

}  // namespace
}  // namespace braxel
