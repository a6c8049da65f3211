#pragma once
// A plug-in double answering late-bound calls by name: each property holds a value (read with no
// argument, written with one), every call is recorded as "Member" or "Member=<argument>", and a
// member can be made to raise an error or throw a C++ exception.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <vxplatform/automation.h>

namespace braxel::test {

namespace a = vxp::automation;

struct PluginSpec {
    PluginSpec(std::string caption_ = {}, std::int32_t version_ = 0, std::int32_t kind_ = 1, bool can_import_ = false,
               bool can_export_ = false, std::set<std::string> failing_ = {}, std::set<std::string> throwing_ = {})
        : caption(std::move(caption_)), version(version_), kind(kind_), can_import(can_import_),
          can_export(can_export_), failing(std::move(failing_)), throwing(std::move(throwing_)) {}
    std::string caption;
    std::int32_t version = 0;
    std::int32_t kind = 1;
    bool can_import = false, can_export = false;
    std::set<std::string> failing;   // raise error 5
    std::set<std::string> throwing;  // throw std::runtime_error
    std::map<std::string, a::value> more;  // further properties, by name in lower case
    // Members with a body of the test's own, by name in lower case.
    std::map<std::string, std::function<a::status(std::vector<a::value> &, a::value &)>> bodies;
};

class FakePlugin final : public a::object {
public:
    FakePlugin(const PluginSpec &spec, std::shared_ptr<std::vector<std::string>> calls, std::shared_ptr<int> alive)
        : spec_(spec), calls_(std::move(calls)), alive_(std::move(alive)) {
        ++*alive_;
        props_["caption"] = spec.caption;
        props_["compatiblebraxelversion"] = spec.version;
        props_["plugintype"] = spec.kind;
        props_["canimport"] = spec.can_import;
        props_["canexport"] = spec.can_export;
        props_["viewmenuentry"] = "View " + spec.caption;
        for (const auto &[name, v] : spec.more) props_[name] = v;
    }
    // A property's value as last written or given (Empty when none).
    a::value property(const std::string &low) const {
        auto it = props_.find(low);
        return it == props_.end() ? a::value() : it->second;
    }
    ~FakePlugin() override { --*alive_; }

    std::int32_t id_of_name(const std::string &name) const override {
        std::string low;
        for (char c : name) low += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == low) return static_cast<std::int32_t>(i);
        names_.push_back(low);
        return static_cast<std::int32_t>(names_.size() - 1);
    }
    a::status invoke(std::int32_t id, std::vector<a::value> &arguments, a::value &result) override {
        const std::string &name = names_.at(static_cast<std::size_t>(id));
        std::string entry = interface_name(name);
        if (!arguments.empty()) {
            std::int32_t n = 0;
            a::ref<a::object> o;
            if (a::kind_of(arguments[0]) == a::vt::Object) entry += a::as(arguments[0], o) && o ? "=host" : "=none";
            else if (a::as(arguments[0], n)) entry += "=" + std::to_string(n);
            a::clear_error_info();
        }
        if (name != "caption") calls_->push_back(entry);
        if (spec_.failing.count(entry.substr(0, entry.find('=')))) return a::fail(5, spec_.caption, "broken " + name);
        if (spec_.throwing.count(entry.substr(0, entry.find('=')))) throw std::runtime_error("thrown " + name);
        if (auto body = spec_.bodies.find(name); body != spec_.bodies.end()) return body->second(arguments, result);
        if (arguments.size() == 1) props_[name] = arguments[0];
        else if (props_.count(name)) result = props_[name];
        return a::ok;
    }

private:
    // The member's name as the plug-in interface spells it (a call's own spelling is lost by case
    // folding).
    static std::string interface_name(const std::string &low) {
        static const char *names[] = {"SetHost", "SetRootGroup", "MyPluginIndex", "PluginType", "CanImport",
                                      "CanExport", "ViewMenuEntry", "CompatibleBraxelVersion", "Caption"};
        for (const char *n : names) {
            std::string l;
            for (const char *c = n; *c; ++c) l += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
            if (l == low) return n;
        }
        return low;
    }

    PluginSpec spec_;
    std::map<std::string, a::value> props_;
    mutable std::vector<std::string> names_;
    std::shared_ptr<std::vector<std::string>> calls_;
    std::shared_ptr<int> alive_;
};

}  // namespace braxel::test
