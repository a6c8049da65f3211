#pragma once
// Writing a whole file in place of the one a name stands for, for every writer outside the engine
// (the editor's stores, the class registry, the key store, the plug-ins' exports): a write that
// fails at any step, a full disk among them, leaves the old file as it was and says why.
#include <functional>
#include <string>
#include <string_view>

#include "vxplatform/api.h"
#include "vxplatform/file_replace.h"

namespace vxp {

// Puts `bytes` in place of the file `path` names. A file that may not be replaced (see
// replace_refusal) is refused. Else the bytes are written whole to a temporary file beside the
// file (beside the file a link names: the link stays) with its mode and owner, synced and closed,
// each step checked, and the temporary file is renamed over the file, as the engine's saves do
// (what an earlier write killed half-way left beside it goes first). True; or false with `why`
// naming the file (`path` itself for a step on it or on its temporary file) and the error, which
// file_replace::failure_text words, the temporary file removed and the old file byte for byte as
// it was.
VXP_API bool replace_file_with(const std::string &path, std::string_view bytes, file_replace::failure &why);

// Writes a file's new bytes into the open temporary file `fd` (named `temporary`): 0, or the errno.
using file_writer = std::function<int(int fd, const std::string &temporary)>;
// The steps of one file's replace, once the caller has looked at what is under its name: the
// save's lock and what earlier saves left (file_replace::prepare), a temporary file beside the
// target (file_replace::open_temporary, `named` as there) written by `write`, synced and closed,
// then file_replace::replace. True; or false with `why` (a failed `write` is step write on the
// temporary file), the temporary file removed and the target as it was.
VXP_API bool replace_one_file(const std::string &target, bool named, const file_writer &write,
                              file_replace::failure &why);

}  // namespace vxp
