#pragma once
// The host's store of a control's design settings. Reading gives a default for a name not stored;
// writing skips a value equal to its default (a number equals a text that reads as the same
// number in the C locale), so stored forms hold only what differs. Names compare without case.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "spinner/api.h"
#include "vxplatform/automation.h"

namespace twirlex {

using vxp::automation::value;

class TWIRLEX_API PropertyBag {
public:
    virtual ~PropertyBag() = default;
    // The value stored under `name`, or nothing.
    virtual std::optional<value> find(const std::string &name) const = 0;
    virtual void store(const std::string &name, const value &v) = 0;

    value ReadProperty(const std::string &name, const value &default_value) const;
    void WriteProperty(const std::string &name, const value &v, const value &default_value);
};

// True when the two values stand for the same thing: numbers (Booleans as 0 and -1) by value,
// a number and a text by the number the text reads as, texts exactly.
TWIRLEX_API bool same_value(const value &a, const value &b);
// A value as a double, or nothing when it is neither a number nor a numeric text.
TWIRLEX_API std::optional<double> number_of(const value &v);

// A bag in memory that keeps the order of its writes (what a form's file would hold).
class TWIRLEX_API MemoryPropertyBag : public PropertyBag {
public:
    MemoryPropertyBag() = default;
    MemoryPropertyBag(std::initializer_list<std::pair<std::string, value>> entries);

    std::optional<value> find(const std::string &name) const override;
    void store(const std::string &name, const value &v) override;

    const std::vector<std::pair<std::string, value>> &entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, value>> entries_;
};

}  // namespace twirlex
