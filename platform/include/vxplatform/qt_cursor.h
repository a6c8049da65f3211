#pragma once
// The cursor service over Qt (QCursor and the pointer's screen), in the small Qt-linking library
// vxplatform_qt. Window systems that do not let programs move the pointer (Wayland) refuse the
// warp: a drag that relies on it stops at the screen's edge.
namespace vxp {

// Installs the Qt backend unless a service (a test's fake, say) is already installed. Needs a
// QGuiApplication while it is in use.
void use_qt_cursor();

}  // namespace vxp
