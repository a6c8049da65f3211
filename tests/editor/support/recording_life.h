#pragma once
// A world life cycle that only records the files it is asked to load (each load succeeds).
#include <string>
#include <vector>

#include "files/world_life_cycle.h"

namespace braxel::test {

class RecordingLife : public WorldLifeCycle {
public:
    std::vector<std::string> loads;
    bool LoadWorld(const std::string &file) override {
        loads.push_back(file);
        return true;
    }
    void NewWorld(bool) override {}
    void UnloadWorld() override {}
    void CloseWorld() override {}
    void RefreshAfterAdd() override {}
};

}  // namespace braxel::test
