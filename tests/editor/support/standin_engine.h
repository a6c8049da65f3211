#pragma once
// Puts a stand-in engine library into a program folder for one test and reads what it recorded.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/binding_control.h"
#include "editor/support/editor_fixture.h"

namespace braxel::test {

class StandinEngine {
public:
    StandinEngine(const std::string &program_folder, const char *library, const std::string &record_file)
        : record_(record_file) {
        vornix::unbind_all();
        vornix::set_library_file("");  // the copy in the program folder, whatever was named before
        std::filesystem::copy_file(library, program_folder + "/libvornix.so",
                                   std::filesystem::copy_options::overwrite_existing);
        setenv("STANDIN_ENGINE_LOG", record_.c_str(), 1);
        unsetenv("STANDIN_ENGINE_EMPTY");
    }
    ~StandinEngine() {
        vornix::unbind_all();
        unsetenv("STANDIN_ENGINE_LOG");
    }
    std::string calls() const { return read_text(record_); }

private:
    std::string record_;
};

}  // namespace braxel::test
