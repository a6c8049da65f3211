// A language satellite for the tests: answers every string number from 100 to 636 with "de:<n>",
// except a few real texts, string 321 which it lacks, and string 575 whose lookup fails with an
// error of its own.
#include <cctype>
#include <string>

#include <vxplatform/automation.h>

namespace {
namespace a = vxp::automation;

// A late-bound object with one method: id_of_name turns its name, in any letter case, into the id
// 7 that invoke accepts, so the two must agree.
class Resources : public a::object {
public:
    std::int32_t id_of_name(const std::string &name) const override {
        std::string lower;
        for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return lower == "getresourcestring" ? 7 : -1;
    }
    a::status invoke(std::int32_t id, std::vector<a::value> &args, a::value &result) override {
        if (id != 7 || args.size() != 1) return a::bad_arguments;
        std::int32_t n = std::get<std::int32_t>(args[0]);
        switch (n) {
        case 602: result = std::string("braxel"); return a::ok;
        // The escaped bytes are the UTF-8 form of a capital A with umlaut, giving a text outside
        // ASCII.
        case 332: result = std::string("\xc3\x84nderungen speichern?"); return a::ok;
        // Inside the answered range, so it needs its own case to fail with the same error 326 as a
        // number out of range.
        case 321:
            a::set_error_info({326, "Resource with identifier '321' not found", "Sat407"});
            return a::failed;
        // A different number and source let a caller tell this failure from a missing string.
        case 575:
            a::set_error_info({1001, "Satellite failure", "Sat407.clsResources"});
            return a::failed;
        default: break;
        }
        // Both bounds are answered: 636 gives "de:636", 637 fails.
        if (n < 100 || n > 636) {
            a::set_error_info({326, "Resource with identifier '" + std::to_string(n) + "' not found", "Sat407"});
            return a::failed;
        }
        result = "de:" + std::to_string(n);
        return a::ok;
    }
};

}  // namespace

// Matches the class name in any letter case; a null name becomes empty and fails with error 429.
extern "C" __attribute__((visibility("default"))) a::object *vxp_create_object(const char *progid) {
    std::string id = progid ? progid : "";
    for (char &c : id) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (id != "sat407.clsresources") {
        a::set_error_info({429, "No such class", "Sat407"});
        return nullptr;
    }
    return new Resources();
}

// The null entry ends the list.
extern "C" VXP_CLASS_IDS const char *const vxp_class_ids[] = {"Sat407.clsResources", nullptr};
