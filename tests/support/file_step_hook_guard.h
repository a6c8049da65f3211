#pragma once
// The one way a test fails, counts or watches the platform's checked file steps: a guard that
// installs a callable as the file-step hook while it lives and puts back the hook that was in place
// before it (a guard of a fixture stays under the one a single case installs for a while).
#include <functional>
#include <string>

#include "vxplatform/file_steps.h"

namespace vxtest {

class file_step_hook_guard {
public:
    // Given the step and the path it works on; gives 0 (the step runs), an errno value (it fails
    // with it) or vxp::skip_sync (a sync passes over as done).
    using hook = std::function<int(vxp::file_step step, const std::string &path)>;

    explicit file_step_hook_guard(hook step_hook) : hook_(std::move(step_hook)) {
        previous_ = vxp::installed_file_step_hook(&previous_context_);
        vxp::set_file_step_hook(&call, this);
    }
    // A hook of the platform's own form, called with `context`.
    file_step_hook_guard(vxp::file_step_hook step_hook, void *context)
        : file_step_hook_guard([step_hook, context](vxp::file_step step, const std::string &path) {
              return step_hook(step, path, context);
          }) {}
    ~file_step_hook_guard() { vxp::set_file_step_hook(previous_, previous_context_); }
    file_step_hook_guard(const file_step_hook_guard &) = delete;
    file_step_hook_guard &operator=(const file_step_hook_guard &) = delete;

    // Syncs pass over without waiting for the disk; every other step runs.
    static int no_waiting(vxp::file_step step) { return is_sync(step) ? vxp::skip_sync : 0; }
    static bool is_sync(vxp::file_step step) {
        return step == vxp::file_step::sync || step == vxp::file_step::sync_folder;
    }

private:
    static int call(vxp::file_step step, const std::string &path, void *context) {
        return static_cast<file_step_hook_guard *>(context)->hook_(step, path);
    }
    hook hook_;
    vxp::file_step_hook previous_ = nullptr;
    void *previous_context_ = nullptr;
};

}  // namespace vxtest
