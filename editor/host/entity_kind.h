#pragma once
// The kinds of entity the editor selects, names in its trees and hands to its records: one list,
// read by the selection, the tools, the transforms, the overlays and the workspace alike. The
// numbers are stored in undo records and handed to plug-ins, so they never change.

namespace braxel {

enum EntityKind : int {
    kEntityNone = 0,
    kEntityGroup = 1,
    kEntityCamera = 2,
    kEntityTrack = 3,
    kEntityLight = 4,
    kEntityBackground = 5,
    kEntityMultiple = 6,
    kEntityPolygon = 7,
};

}  // namespace braxel
