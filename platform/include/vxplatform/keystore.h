#pragma once
// A small persistent store of named values under key paths (such as "Software\VORNIX\DirectX"),
// kept in one text file in the configuration folder. Every change is written at once, a whole new
// file put in place of the old one by the platform's checked writer, so that neither a crash nor
// a full disk leaves a half-written store.
#include <optional>
#include <string>

#include "vxplatform/api.h"

namespace vxp {

// Key paths compare without case; "\" and "/" are the same separator.
VXP_API std::optional<std::string> key_store_get(const std::string &key, const std::string &name);
// False when the store could not be written (the value is then not kept, and the file is as it
// was); so for the deletes.
VXP_API bool key_store_set(const std::string &key, const std::string &name, const std::string &value);
VXP_API bool key_store_delete_value(const std::string &key, const std::string &name);
VXP_API bool key_store_delete_key(const std::string &key);
// The file that holds the store: <config folder>/keys.ini unless overridden (tests use a folder of
// their own; an empty text restores the default).
VXP_API void set_key_store_file(const std::string &path);
VXP_API std::string key_store_file();

}  // namespace vxp
