#pragma once
// The world the weld's record (code 44, the gizmos') acts on, over a selection, with the record
// classes registered in a factory: for tests and benchmarks that run the weld without the gizmos.
#include "gizmo/edit_state.h"
#include "gizmo/transform_records.h"
#include "gizmo/transform_world.h"
#include "markers/camera_markers.h"
#include "markers/light_markers.h"

namespace braxel::test {

struct WeldRecordWorld {
    WeldRecordWorld(SelectionState &selection, UndoRecordFactory &records) : edit(selection) {
        register_transform_records(records, transforms);
    }
    EditState edit;
    double world_size = 1000;
    CameraGrp cams{world_size};
    LightGrp lights{world_size};
    int tool = 1;
    TransformWorld transforms{edit, cams, lights, tool};
};

}  // namespace braxel::test
