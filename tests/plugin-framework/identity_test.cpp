// The library's identities: classes, interfaces, member positions and dispatch ids, enumerations,
// registration both ways and creation by ProgID and CLSID.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "hobrin_fixture.h"
#include "support/file_write_faults.h"
#include "support/scratch_dir.h"

namespace hobrin::test {
namespace {

TEST(HobrinIdentity, ClassesInterfacesAndSizes) {
    // Each row sets literal identities beside the library's own class record and interface table.
    // The literals are spelled out on purpose: clients hold these ids, so a changed constant must
    // show up here even if the library agrees with itself.
    struct Row {
        const ClassIdentity &c;
        const char *progid, *clsid, *iid;
        int members;
        const a::interface_info &table;
    } rows[] = {
        {kPluginFrameworkClass, "Hobrin_Braxel.PluginFramework", "{1528445D-44C1-4E12-A037-E5BABD9F5641}",
         "{42F9803B-31C2-4C10-84F3-0EF3DB9BC11E}", 648, facade_interface()},
        {kMultipleSelectionClass, "Hobrin_Braxel.MultipleSelection", "{53D7463C-0CC2-4B12-999C-95CAECA9DF37}",
         "{0EFDADE5-1667-465B-A930-EA707DFBFCE6}", 19, multiple_selection_interface()},
        {kHostClass, "Hobrin_Braxel.IBraxeltoHobrin", "{3BF1CCC7-D6F2-4037-B4A6-26696558A2C9}",
         "{3BEEACB1-8EA1-472A-A480-BDF409D60906}", 615, host_interface()},
        {kPlugClass, "Hobrin_Braxel.IPlug", "{8395DEF6-1368-4C41-BCEA-C7DFBFB4A559}",
         "{576BAB97-E5BF-4B8A-8D7D-A6557E39BD0B}", 36, plug_interface()},
        {kUndoRedoStackClass, "Hobrin_Braxel.UndoRedoStack", "{99CC7F9E-731F-4016-8CC0-648A4E41DFB3}",
         "{CFA49E6F-94ED-44EC-B91F-E63A3728989A}", 3, undo_stack_interface()},
        {kActionUndoRedoClass, "Hobrin_Braxel.ActionUndoRedo", "{AF177709-1D99-4600-98BD-3DFBD5E247FE}",
         "{F2359909-52B4-4FD6-9B9A-805EDF5A9F20}", 2, action_interface()},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.progid);
        EXPECT_STREQ(r.c.progid, r.progid);
        EXPECT_STREQ(r.c.clsid, r.clsid);
        EXPECT_STREQ(r.c.iid, r.iid);
        EXPECT_EQ(r.c.members, r.members);
        // The member count is held in two places, the class record and the table. Comparing both
        // with the same literal keeps them from drifting apart.
        EXPECT_EQ(r.table.count, static_cast<std::size_t>(r.members));
        EXPECT_STREQ(r.table.iid, r.iid);
        EXPECT_EQ(std::string("_") + r.c.name, r.c.interface_name);
        // Made by ProgID and by CLSID, in any case, answering its interface.
        for (std::string id : {std::string(r.progid), std::string(r.clsid), [&] {
                 // The upper-cased ProgID is the form that shows creation ignores case; the CLSID
                 // is tried as it is written in the row.
                 std::string s = r.progid;
                 for (char &ch : s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
                 return s;
             }()}) {
            Object o = make(id.c_str());
            // An assertion rather than an expectation, because the next lines call through the
            // object.
            ASSERT_TRUE(o) << id;
            // The answer is an untyped pointer, so it must equal the address of the a::object part
            // exactly. A pointer to another base of the object would compare unequal and be
            // unusable for the caller.
            EXPECT_EQ(o->query_interface(r.iid), static_cast<a::object *>(o.get()));
            EXPECT_EQ(o->query_interface("{00000000-0000-0000-0000-000000000000}"), nullptr);
        }
    }
    EXPECT_STREQ(kLibId, "{C8E8A319-5284-40D7-8432-3236F822BFD7}");
    EXPECT_EQ(kLibMajor, 21);
    EXPECT_EQ(kLibMinor, 0);
    EXPECT_EQ(create("Hobrin_Braxel.Nothing"), nullptr);
    // The factory returns just a null pointer, so the reason is left in the error information,
    // which has to be read before another call can replace it.
    EXPECT_EQ(a::get_error_info().number, 429);
}

TEST(HobrinIdentity, EnumerationsAndRecord) {
    // Enumerators of different types are converted to plain 32-bit numbers so that one table can
    // hold them. The numbers are the contract, since automation callers pass values and not names;
    // inserting an enumerator in the middle would shift those after it.
    const std::pair<std::int32_t, std::int32_t> values[] = {
        {entityNone, 0}, {entityGroup, 1}, {entityCamera, 2}, {entityTrack, 3}, {entityLight, 4},
        {entityBackground, 5}, {entityMultiple, 6}, {entityPolygon, 7},
        {All, 0}, {V1x, 1}, {V2x, 2}, {V3x, 3}, {V4x, 4}, {V1x_, 5}, {V2x_, 6}, {V3x_, 7}, {V4x_, 8},
        {PlgTypIMPORT_EXPORT, 0}, {PlgTypWORKSPACE, 1}, {PlgTypTOOLBAR, 2},
        {LSIT_None, -1}, {LSIT_CrossOver, 0}, {LSIT_L1P1WithL2, 1}, {LSIT_L1P2WithL2, 2}, {LSIT_L2P1WithL1, 3},
        {LSIT_L2P2WithL1, 4}, {LSIT_L1P1WithL2P1, 5}, {LSIT_L1P1WithL2P2, 6}, {LSIT_L1P2WithL2P1, 7},
        {LSIT_L1P2WithL2P2, 8}, {msgError, 1}, {msgWarning, 2}, {msgInformation, 4},
    };
    for (auto [got, want] : values) EXPECT_EQ(got, want);
    // Handle must start four bytes into the record, so whatever stands before it, padding
    // included, takes up exactly four bytes. Changing the type of an earlier field can break this.
    EXPECT_EQ(offsetof(typeSelectedEntity, Handle), 4u);
}

// Position, name and dispatch id of every member of the small interfaces.
TEST(HobrinIdentity, MembersOfThePlugContractSelectionAndStack) {
    // The kind is needed because a readable and writable property takes two positions with one
    // name and one dispatch id: MyPluginIndex is at 16 to get and at 17 to put, both 0x68030062.
    struct Row {
        const a::interface_info &table;
        int position;
        const char *name;
        std::int32_t dispid;
        a::call_kind kind;
    };
    using K = a::call_kind;
    // The ids don't follow from the positions, so each is written out. In the plug interface the
    // methods count up from 0x60030068 while the properties count down from 0x68030067, and the
    // stack goes from 0x60030000 straight to 0x60030002.
    const Row rows[] = {
        {plug_interface(), 0, "NewWorldLoaded", 0x60030068, K::method}, {plug_interface(), 1, "SetHost", 0x60030069, K::method},
        {plug_interface(), 2, "PluginType", 0x68030067, K::get}, {plug_interface(), 3, "Undo", 0x6003006A, K::method},
        {plug_interface(), 4, "Redo", 0x6003006B, K::method}, {plug_interface(), 5, "SelectedEntityChanged", 0x6003006C, K::method},
        {plug_interface(), 6, "ViewPortClick", 0x6003006D, K::method}, {plug_interface(), 7, "ViewPortMouseUp", 0x6003006E, K::method},
        {plug_interface(), 8, "ViewPortMouseDown", 0x6003006F, K::method}, {plug_interface(), 9, "ViewPortMouseMove", 0x60030070, K::method},
        {plug_interface(), 10, "ViewPortPaint", 0x60030071, K::method}, {plug_interface(), 11, "Caption", 0x68030066, K::get},
        {plug_interface(), 12, "ViewMenuEntry", 0x68030065, K::get}, {plug_interface(), 13, "PluginActive", 0x68030064, K::get},
        {plug_interface(), 14, "SetRootGroup", 0x60030072, K::method},
        {plug_interface(), 15, "CompatibleBraxelVersion", 0x68030063, K::get},
        {plug_interface(), 16, "MyPluginIndex", 0x68030062, K::get}, {plug_interface(), 17, "MyPluginIndex", 0x68030062, K::put},
        {plug_interface(), 18, "SetApplicationLCID", 0x60030073, K::method}, {plug_interface(), 19, "KeyPress", 0x60030074, K::method},
        {plug_interface(), 20, "CanImport", 0x68030061, K::get}, {plug_interface(), 21, "CanExport", 0x68030060, K::get},
        {plug_interface(), 22, "Import", 0x60030075, K::method}, {plug_interface(), 23, "Export", 0x60030076, K::method},
        {plug_interface(), 24, "GetToolbarObject", 0x60030077, K::method}, {plug_interface(), 25, "ResetToolbar", 0x60030078, K::method},
        {plug_interface(), 26, "SaveToolbar", 0x60030079, K::method}, {plug_interface(), 27, "RestoreToolbar", 0x6003007A, K::method},
        {plug_interface(), 28, "CoolbarIndex", 0x6803005F, K::get}, {plug_interface(), 29, "CoolbarIndex", 0x6803005F, K::put},
        {plug_interface(), 30, "CoolbarBandIndex", 0x6803005E, K::get}, {plug_interface(), 31, "CoolbarBandIndex", 0x6803005E, K::put},
        {plug_interface(), 32, "ToolbarPluginRank", 0x6803005D, K::get}, {plug_interface(), 33, "ToolbarPluginRank", 0x6803005D, K::put},
        {plug_interface(), 34, "SetPlugParent", 0x6003007B, K::method}, {plug_interface(), 35, "ResetPlugParent", 0x6003007C, K::method},
        {multiple_selection_interface(), 0, "NumOfGrps", 0x40030012, K::get},
        {multiple_selection_interface(), 1, "NumOfGrps", 0x40030012, K::put},
        {multiple_selection_interface(), 3, "NumOfCams", 0x40030013, K::put},
        {multiple_selection_interface(), 5, "NumOfLights", 0x40030014, K::put},
        {multiple_selection_interface(), 7, "NumOfTracks", 0x40030015, K::put},
        {multiple_selection_interface(), 8, "TotalEntities", 0x40030016, K::get},
        {multiple_selection_interface(), 10, "AddGrpHandles", 0x60030012, K::method},
        {multiple_selection_interface(), 11, "AddLightHandles", 0x60030013, K::method},
        {multiple_selection_interface(), 12, "AddCamHandles", 0x60030014, K::method},
        {multiple_selection_interface(), 13, "AddTrackHandles", 0x60030015, K::method},
        {multiple_selection_interface(), 14, "GetGrp", 0x60030016, K::method},
        {multiple_selection_interface(), 15, "GetLight", 0x60030017, K::method},
        {multiple_selection_interface(), 16, "GetCam", 0x60030018, K::method},
        {multiple_selection_interface(), 17, "GetTrack", 0x60030019, K::method},
        {multiple_selection_interface(), 18, "Reset", 0x6003001A, K::method},
        {undo_stack_interface(), 0, "Push", 0x60030000, K::method},
        {undo_stack_interface(), 1, "GetUndoObject", 0x60030002, K::method},
        {undo_stack_interface(), 2, "GetRedoObject", 0x60030003, K::method},
        {action_interface(), 0, "Undo", 0x60030006, K::method},
        {action_interface(), 1, "Redo", 0x60030007, K::method},
    };
    for (const Row &r : rows) {
        // The row is found by position and not by name, so moving a member within the table fails
        // here even when its name and id stay the same.
        const a::member_info &m = r.table.members[r.position];
        SCOPED_TRACE(std::string(r.table.name) + " " + std::to_string(r.position));
        EXPECT_STREQ(m.name, r.name);
        EXPECT_EQ(m.dispid, r.dispid);
        EXPECT_EQ(m.kind, r.kind);
    }
}

// The host: services 0 to 44 by name, every place at 0x600304CE + p; the facade's services and
// helpers at theirs, the gap after 584.
TEST(HobrinIdentity, HostAndFacadeNumbering) {
    // The order of this list is the host's member order, and the index is the position. The list
    // is used twice: directly for the host, and through host_of_service for the facade, which has
    // the services in another order.
    const char *services[] = {"GetCurrentViewPortHwnd", "GetCurrentCamera", "GetSelectedEntity", "SetSelectedEntity",
        "GetPrevSelectedEntity", "SetPrevSelectedEntity", "SelObjectsGetTotalEntities", "SelObjectsGetNumOfCams",
        "SelObjectsGetNumOfGrps", "SelObjectsGetNumOfLights", "SelObjectsGetNumOfTracks", "SelObjectsGetCam",
        "SelObjectsGetGrp", "SelObjectsGetLight", "SelObjectsGetTrack", "SelObjectsReset", "SelObjectsAddCam",
        "SelObjectsAddGrp", "SelObjectsAddLight", "SelObjectsAddTrack", "SelectedEntityChangedPostProcessing",
        "AddPluginAction", "AddGroup", "AddCamera", "AddLight", "AddTrack", "RemoveGroup", "RemoveCamera", "RemoveLight",
        "RemoveTrack", "HideUnhideGroup", "HideUnhideCamera", "HideUnhideLight", "Busy", "ClearUndoRedoObject",
        "SetStatusString", "SetStatusBarToProgressMode", "SetStatusProgressMax", "SetStatusProgressCurrent",
        "UpdateCamerasSingle", "UpdateCameras", "LogMessage", "ReportError", "GetAppLCID", "GetAppDecimalAccuracy"};
    const a::interface_info &host = host_interface();
    // Ids rise by one per place without a gap, so the last one is 0x600304CE + 614 = 0x60030734,
    // checked again as a literal on the next line.
    for (int p = 0; p < 615; ++p) EXPECT_EQ(host.members[p].dispid, 0x600304CE + p);
    EXPECT_EQ(host.members[614].dispid, 0x60030734);
    for (int p = 0; p < 45; ++p) {
        EXPECT_STREQ(host.members[p].name, services[p]);
        // The table was checked by position above; this goes the other way, from the name to the
        // id.
        EXPECT_EQ(a::dispid_of(host, services[p]), 0x600304CE + p);
    }
    EXPECT_EQ(a::dispid_of(host, "selobjectsgetcam"), 0x600304CE + 11);

    // The facade's editor services: the host member each calls (the host's name with the
    // underscores left out), in the facade's order.
    const int host_of_service[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 39, 40, 20, 21,
                                   22, 23, 24, 25, 30, 31, 32, 33, 35, 36, 37, 38, 41, 42, 43, 44, 34};
    const a::interface_info &facade = facade_interface();
    // The facade's services start at 607. For i = 20 the table gives host service 39, so facade
    // member 627 must be UpdateCamerasSingle once its underscores are gone. Host services 26 to
    // 29, the four removals, don't occur in the table, because the facade doesn't offer them.
    for (int i = 0; i < 41; ++i) {
        std::string name;
        for (const char *c = facade.members[607 + i].name; *c; ++c)
            if (*c != '_') name += *c;
        EXPECT_EQ(name, services[host_of_service[i]]) << 607 + i;
    }
    // The helpers, 569 to 606, and the first two members.
    const char *helpers[] = {"GetClickedGroup", "set_vector", "ImageOfPtOnLine", "GetDistBetwPts", "copy_vector",
        "ImageOfPointOnPlane", "GetPlaneDefinedByPtsPQR", "Draw_line", "Draw_Point", "MovePoint", "Reverse_Vector",
        "Vector_Avg", "GetDistanceOfPtFromPlane", "Normalize_vector", "IsStringNumeric", "GetEntityName",
        "VORNIXGroupSetColor", "GetScalerProduct3D", "GetVectorProduct3D", "angleBetVectors", "angleBetVectors2D",
        "Atn2", "Color_ConvertLongToBytes", "add_vector", "sub_vector", "mul_vector", "CosInvA_by_B_acute",
        "ImageOfVecOnPlane", "ImageOfPtOnLine_long", "SetVectorLength", "IntersectionOfLineAndSphere",
        "IntersectionOfLineAndPlane", "IntersectionOfLineSegmentAndPlane", "GetVecLength", "GetSquaredDistBetwPts",
        "GetDistBetwPts_Long", "GetAngleBetwPlaneAndVector", "FindIntersectionOf2LineSegs2D"};
    // One id is skipped after position 584: that member has 0x60031B73 and member 585 has
    // 0x60031B75. Everything behind the gap is therefore shifted by one against its position.
    auto facade_id = [](int p) { return p <= 584 ? 0x6003192B + p : 0x6003192C + p; };
    // The helpers lie across the gap: GetEntityName is the last member before it, at 584, and
    // VORNIXGroupSetColor the first after it, at 585.
    for (int i = 0; i < 38; ++i) {
        EXPECT_STREQ(facade.members[569 + i].name, helpers[i]) << 569 + i;
        EXPECT_EQ(a::dispid_of(facade, helpers[i]), facade_id(569 + i)) << helpers[i];
    }
    EXPECT_EQ(a::dispid_of(facade, "SetHost"), 0x6003192B);
    EXPECT_EQ(a::dispid_of(facade, "gettoolbarwidth"), 0x6003192C);
    EXPECT_EQ(a::dispid_of(facade, "GetCurrentViewPortHwnd"), facade_id(607));
    EXPECT_EQ(facade.members[584].dispid + 2, facade.members[585].dispid);
    EXPECT_EQ(facade.members[647].dispid, 0x6003192C + 647);
}

// The engine members: the mirror's places, names and ids, and the facade member each answers.
TEST(HobrinIdentity, TheEngineMirrorAndTheFacadeEngineMembers) {
    const a::interface_info &host = host_interface();
    const a::interface_info &facade = facade_interface();
    // Every place filled, each mirror member reached by 0x600304CE + p, and nothing above 614.
    for (int p = 45; p <= 614; ++p) {
        // The assertion has to come first, since the next line hands the name to the lookup.
        ASSERT_NE(host.members[p].name, nullptr) << p;
        // A lookup by name gives a single id, so this also rules out two engine places with names
        // that differ in case alone: one of them would get the other's id.
        EXPECT_EQ(a::dispid_of(host, host.members[p].name), 0x600304CE + p) << host.members[p].name;
    }
    for (int p = 2; p <= 568; ++p) ASSERT_NE(facade.members[p].name, nullptr) << p;
    // This is the first id after the host's last member, so a table that has grown by accident is
    // noticed.
    EXPECT_EQ(a::member_of(host, 0x60030735, 0), nullptr);
    // Two spot checks with literal names, one in lower and one in upper case. The loop above takes
    // its names from the table itself and so can't notice a wrong name at a place.
    EXPECT_EQ(a::dispid_of(host, "vornixenginerender"), 0x600304CE + 84);
    EXPECT_EQ(a::dispid_of(host, "VORNIXGROUPGETFIRSTGROUP"), 0x600304CE + 54);

    // The facade member each mirror member stands for (the first batch, then the mapping's ranges),
    // found by the forward's rule: the facade's name without underscores, case ignored.
    std::map<int, int> facade_of = {{45, 9}, {46, 242}, {47, 317}, {48, 62}, {49, 11}, {50, 553}, {51, 479},
        {54, 298}, {55, 299}, {56, 561}, {57, 562}, {58, 563}, {59, 564}, {60, 303}, {61, 304}, {62, 301},
        {63, 302}, {64, 194}, {65, 296}, {66, 305}, {67, 297}, {68, 361}, {69, 392}, {70, 219}, {71, 537},
        {72, 220}, {73, 241}, {74, 55}, {75, 188}, {76, 316}, {77, 308}, {78, 237}, {79, 234}, {80, 567},
        {81, 218}, {82, 285}, {83, 193}};
    // Each entry is the first host place, the last host place and the facade position of the
    // first. With {92, 134, 12}, host place 100 answers to facade member 12 + 100 - 92 = 20.
    const int ranges[][3] = {{84, 90, 2}, {91, 91, 10}, {92, 134, 12}, {135, 140, 56}, {141, 265, 63},
        {266, 269, 189}, {270, 292, 195}, {293, 305, 221}, {306, 307, 235}, {308, 310, 238}, {311, 352, 243},
        {353, 362, 286}, {363, 363, 300}, {364, 365, 306}, {366, 372, 309}, {373, 415, 318}, {416, 445, 362},
        {446, 531, 393}, {532, 588, 480}, {589, 593, 538}, {595, 604, 543}, {605, 611, 554}, {612, 613, 565},
        {614, 614, 568}};
    for (const auto &r : ranges)
        for (int h = r[0]; h <= r[1]; ++h) facade_of[h] = r[2] + h - r[0];
    // 567 is the number of facade members from 2 to 568. There are 570 host places from 45 to 614,
    // and 52, 53 and 594 have no facade member in this map. A range typed wrongly would usually
    // change the count.
    ASSERT_EQ(facade_of.size(), 567u);
    for (const auto &[h, f] : facade_of) {
        std::string name;
        for (const char *c = facade.members[f].name; *c; ++c)
            if (*c != '_') name += *c;
        // The lookup gives one id per name, so two host places mapped to the same facade member
        // would fail here for at least one of them. Together with the count above, this makes the
        // mapping one to one.
        EXPECT_EQ(a::dispid_of(host, name), 0x600304CE + h) << facade.members[f].name;
        EXPECT_EQ(facade.members[f].dispid, f <= 584 ? 0x6003192B + f : 0x6003192C + f);
        // The parameter rule: the facade member has its mirror member's parameters and result.
        const a::member_info &fm = facade.members[f], &hm = host.members[h];
        // The counts must agree before the loop runs, because it uses one index for both parameter
        // lists and would otherwise read past the shorter one.
        ASSERT_EQ(fm.count, hm.count) << fm.name;
        EXPECT_EQ(fm.result, hm.result) << fm.name;
        for (std::size_t i = 0; i < fm.count; ++i) {
            EXPECT_EQ(fm.params[i].type, hm.params[i].type) << fm.name << " " << i;
            EXPECT_EQ(fm.params[i].element, hm.params[i].element) << fm.name << " " << i;
            // Flags are compared as a whole, so a parameter that is by reference on one side and
            // by value on the other is caught even if its type matches.
            EXPECT_EQ(fm.params[i].flags, hm.params[i].flags) << fm.name << " " << i;
        }
    }
    // One Double by reference where a row of doubles is read or written.
    for (int f : {473, 530, 536, 544}) {
        const a::member_info &m = facade.members[f];
        // The first parameter is left out of this check. From the second on, a Double must carry
        // the by-reference flag and no other.
        for (std::size_t i = 1; i < m.count; ++i)
            if (m.params[i].type == a::vt::Double) { EXPECT_EQ(m.params[i].flags, a::by_ref) << m.name; }
    }
    // These three results are checked on the facade side; their host places 543, 508 and 523
    // appear in the signature list below with the same types.
    EXPECT_EQ(facade.members[491].result, a::vt::Byte);   // VORNIX_utilities_file_to_memory
    EXPECT_EQ(facade.members[455].result, a::vt::Integer);  // VORNIX_bitmap_get_palette
    EXPECT_EQ(facade.members[470].result, a::vt::Double);  // VORNIX_track_get_points

    // The names: the rule's prefixes and the five spellings.
    const std::map<int, const char *> names = {{45, "VornixEngine2DPointTo3D"}, {47, "VORNIXGroupGetLocation"},
        {50, "VORNIXGroupIsGroupaIncludedInEnabledPartsOfGroupb"}, {54, "VORNIXgroupgetfirstgroup"},
        {55, "VORNIXgroupgetnext"}, {66, "VORNIXGroupIsGroupaIncludedInGroupb"}, {84, "VornixEngineRender"},
        {140, "VornixEngineRenderOnMemcdc"}, {168, "VORNIXCameraIsCamera"}, {264, "VornixPolygonIsPolygon"},
        {321, "VORNIXPolygonSetReleaseSaveFlag"}, {352, "VornixPointIsPoint"}, {363, "VORNIXGroupGetUsingName"},
        {554, "VORNIXUtilitiesIsWindows98"}, {594, "VORNIXEngineIgnoreDynamicObjectsForCollisionDetection"},
        {602, "VORNIX3DCardSetAntialiasing"}, {605, "VORNIXCameraGetLocation1"},
        {614, "VORNIXEngineSetCoordinatesAutoCorrectMode"}};
    // This comparison is exact in case, unlike the lookups by name, so it is the one that fixes
    // the mixed spellings, such as the lower-case tail of VORNIXgroupgetfirstgroup at 54 beside
    // VORNIXGroupGetLocation at 47.
    for (const auto &[p, name] : names) EXPECT_STREQ(host.members[p].name, name) << p;

    // The facade's families lie in blocks, each member of a block bearing its family's prefix.
    const struct {
        const char *prefix;
        int first, last;
    } families[] = {{"VORNIX_engine_", 2, 89}, {"VORNIX_camera_", 90, 185}, {"VORNIX_polygon_", 186, 283},
                    {"VORNIX_point_", 284, 295}, {"VORNIX_group_", 296, 398}, {"VORNIX_light_", 399, 438},
                    {"VORNIX_bitmap_", 439, 459}, {"VORNIX_track_", 460, 478}, {"VORNIX_entity_", 479, 480},
                    {"VORNIX_3D_card_", 481, 490}, {"VORNIX_utilities_", 491, 503}, {"VORNIX_math_", 504, 518}};
    // The blocks join without a gap from 2 to 518; members from 519 on aren't covered. Calling
    // rfind with start 0 tests the beginning of the name alone, so 0 means that the prefix is
    // there.
    for (const auto &f : families)
        for (int p = f.first; p <= f.last; ++p)
            EXPECT_EQ(std::string(facade.members[p].name).rfind(f.prefix, 0), 0u) << p << " " << facade.members[p].name;

    // Signatures as the type library has them.
    auto kinds = [&](int p) {
        // Writes a signature as text: each parameter as name:type, with /element for arrays and &
        // for by reference, then an arrow and the result. A mismatch then prints both signatures
        // in full instead of a single differing field.
        std::string out;
        const a::member_info &m = host.members[p];
        for (std::size_t i = 0; i < m.count; ++i) {
            const a::param_info &q = m.params[i];
            out += std::string(q.name) + ":" + std::to_string(static_cast<int>(q.type)) +
                   (q.type == a::vt::Array ? "/" + std::to_string(static_cast<int>(q.element)) : "") +
                   ((q.flags & a::by_ref) ? "&" : "") + " ";
        }
        return out + "-> " + std::to_string(static_cast<int>(m.result));
    };
    // Builds the expected text in the same form as kinds, spaces included. The two must be changed
    // together, or every comparison below fails.
    auto sig = [](std::vector<std::pair<std::string, std::string>> params, a::vt result) {
        std::string out;
        for (auto &[n, k] : params) out += n + ":" + k + " ";
        return out + "-> " + std::to_string(static_cast<int>(result));
    };
    // The type codes are taken from the enumeration and turned into text, so the signatures below
    // can be written with letters and don't repeat the numbers. AD and AL are arrays with their
    // element type after the slash, as kinds writes them.
    const std::string L = std::to_string(static_cast<int>(a::vt::Long)), D = std::to_string(static_cast<int>(a::vt::Double)),
                      S = std::to_string(static_cast<int>(a::vt::String)), B = std::to_string(static_cast<int>(a::vt::Byte)),
                      I = std::to_string(static_cast<int>(a::vt::Integer)),
                      AD = std::to_string(static_cast<int>(a::vt::Array)) + "/" + D,
                      AL = std::to_string(static_cast<int>(a::vt::Array)) + "/" + L;
    const std::vector<std::pair<int, std::string>> signatures = {
        {45, sig({{"x", L}, {"y", L}, {"resultArray3OfDouble", AD + "&"}, {"selectedobjecthandle", L + "&"},
                  {"selectedpolygonhandle", L + "&"}}, a::vt::Long)},
        {47, sig({{"grouphandle", L}, {"x", D + "&"}, {"y", D + "&"}, {"Z", D + "&"}}, a::vt::None)},
        {51, sig({{"entity", L}, {"buffer", S + "&"}, {"buffersize", L}}, a::vt::Long)},
        {55, sig({{"group_handle", L}}, a::vt::Long)},
        {58, sig({{"topgrouphandle", L}}, a::vt::Long)},
        {59, sig({{"topgrouphandle", L}, {"lastincludedfound", L}}, a::vt::Long)},
        {65, sig({{"grouphandle", L}, {"functionasking", S}}, a::vt::Long)},
        {80, sig({{"mode", I}}, a::vt::None)},
        {156, sig({}, a::vt::String)},
        {193, sig({{"camerahandle", L}, {"angle", D}}, a::vt::Double)},
        {498, sig({{"bitmaphandle", L}, {"index", B}, {"red", B + "&"}, {"green", B + "&"}, {"blue", B + "&"}},
                  a::vt::Long)},
        {508, sig({{"bitmaphandle", L}}, a::vt::Integer)},
        {523, sig({{"trackhandle", L}}, a::vt::Double)},
        {526, sig({{"trackhandle", L}, {"points", D + "&"}, {"numberofpoints", L}}, a::vt::None)},
        {543, sig({{"filename", S}, {"filesize", L + "&"}}, a::vt::Byte)},
        {180, sig({{"camerahandle", L}, {"savebufferArrayCOfDword", AL + "&"}}, a::vt::None)},
    };
    // The fixture has a function like this, but it lies in an unnamed namespace of its own source
    // file and can't be reached from here.
    auto lower = [](std::string s) {
        for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    };
    for (const auto &[p, expected] : signatures)
        EXPECT_EQ(lower(kinds(p)), lower(expected)) << p << " " << host.members[p].name;
    // Parameter names compare without case, except that 55 keeps its underscore.
    EXPECT_STREQ(host.members[55].params[0].name, "group_handle");
    // Facade member 299 is the partner of host place 55 in the mapping above, so both sides are
    // held to the same spelling.
    EXPECT_STREQ(facade.members[299].params[0].name, "group_handle");
}

TEST(HobrinIdentity, UnknownNamesAndTheRemovalsAre438) {
    // The four removals exist in the host's service list but not in the facade's. The facade must
    // therefore refuse them like a name that exists nowhere, and not pass them on to a host.
    Object f = make(kPluginFrameworkClass.progid);
    for (const char *name : {"RemoveGroup", "RemoveCamera", "RemoveLight", "RemoveTrack", "NoSuchMember",
                             "VornixEngineGetLogWindowTarget"}) {
        EXPECT_EQ(call(f, name), a::unknown_name) << name;
        EXPECT_EQ(a::get_error_info().number, 438);
    }
    std::vector<Value> none;
    Value r;
    // 0x6003192B + 585 is the id skipped between members 584 and 585. Invoking by number bypasses
    // the name lookup, so this shows that the gap is refused there as well.
    EXPECT_EQ(f->invoke(0x6003192B + 585, none, r), a::unknown_name);  // the number no member has
    EXPECT_EQ(a::get_error_info().number, 438);
    // Names without case, by name and by id alike.
    Object s = make(kMultipleSelectionClass.progid);
    // The literal id comes first and the two spellings are then compared with each other. Without
    // the literal, two equally failed lookups would count as a match.
    EXPECT_EQ(s->id_of_name("numofgrps"), 0x40030012);
    EXPECT_EQ(s->id_of_name("NUMOFGRPS"), s->id_of_name("NumOfGrps"));
}

TEST(HobrinIdentity, RegistrationBothWaysAndCreationThroughTheRegistry) {
    vxtest::scratch_dir dir;
    // The registration program writes the registry of its configuration folder.
    a::set_class_registry_file(dir.file("vornix/classes.ini"));
    // Written in front of the command, the variable applies to the started program alone and
    // leaves the environment of the test process unchanged. The quotes keep a path with spaces in
    // one piece.
    const std::string env = "XDG_CONFIG_HOME='" + dir.path() + "' ";
    std::string command = env + VXREGISTER + " " + HOBRIN_LIBRARY + " > /dev/null";
    // The rest of the test presumes a filled registry, so a failed run ends it here instead of
    // producing a row of follow-up errors.
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const ClassIdentity *c : kClasses) {
        // Each class is entered under three keys, ProgID, CLSID and interface id, and removal has
        // to clear all three again.
        EXPECT_TRUE(a::registered_library(c->progid)) << c->progid;
        EXPECT_TRUE(a::registered_library(c->clsid)) << c->clsid;
        EXPECT_TRUE(a::registered_library(c->iid)) << c->iid;
        Object made;
        // Unlike make, which calls the library's factory directly, this finds the library through
        // the registry, so it shows that the entry leads to a library that can be used.
        EXPECT_EQ(a::create_object(c->clsid, made), a::ok);
        EXPECT_TRUE(made);
    }
    EXPECT_TRUE(a::registered_library(kTypeLibKey));
    command = env + VXREGISTER + " -u " + HOBRIN_LIBRARY + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const ClassIdentity *c : kClasses) {
        EXPECT_FALSE(a::registered_library(c->progid));
        EXPECT_FALSE(a::registered_library(c->clsid));
        EXPECT_FALSE(a::registered_library(c->iid));
    }
    EXPECT_FALSE(a::registered_library(kTypeLibKey));
    Object made;
    // The library is still linked into the test and its factory would still make the object. The
    // failure shows that creation by this route depends on the registry entry.
    EXPECT_EQ(a::create_object(kPluginFrameworkClass.progid, made), a::failed);
    EXPECT_EQ(a::get_error_info().number, 429);
    // The file was set through a free function and would stay set for later tests, so the setting
    // is changed again before dir goes out of scope.
    a::set_class_registry_file("");
}

// The registration program run where the registry cannot grow (its files may not pass 100
// bytes): it fails, saying which file and why, and the registry stays as it was, both ways.
TEST(HobrinIdentity, RegistrationThatCannotWriteTheRegistrySaysSoAndKeepsIt) {
    vxtest::scratch_dir dir;
    const std::string registry = dir.file("vornix/classes.ini");
    a::set_class_registry_file(registry);
    // The path with its 200 letters makes the registry longer than 100 bytes before the library is
    // involved. Writing the file anew must then hit the limit in both rounds, even when
    // unregistering makes it shorter.
    ASSERT_TRUE(a::register_class("Other.Class", "/other/" + std::string(200, 'o') + ".so"));
    const std::string env = "XDG_CONFIG_HOME='" + dir.path() + "' ";
    // The program's status and what it printed.
    auto run = [&](const std::string &arguments) {
        // The limit belongs to a child process, so the test itself can still write the registry,
        // as the second round needs when it registers the library.
        return vxtest::in_child_with_file_size_limit(100, [&] {
            std::string printed;
            // popen with "r" delivers standard output alone, so 2>&1 is needed to catch the error
            // message as well. If the program can't be started, the text stays empty and can't
            // match the expected one.
            if (std::FILE *out = ::popen((env + VXREGISTER + " " + arguments + " 2>&1").c_str(), "r")) {
                char buffer[512];
                // The output is read to its end before pclose waits for the program. Waiting first
                // could block both sides once the pipe is full.
                for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;) printed.append(buffer, n);
                printed = "status " + std::to_string(WEXITSTATUS(::pclose(out))) + ": " + printed;
            }
            return printed;
        });
    };
    // The whole output is compared, exit status and final newline included. The reason is built by
    // the library's own failure_text from the step, the path and EFBIG, so its wording isn't
    // repeated here.
    const std::string refused =
        "status 1: vxregister: Cannot write the class registry: " + vxp::file_replace::failure_text({vxp::file_step::write, registry, EFBIG}) + "\n";
    // The order matters: the first round needs a registry that doesn't know the library yet, and
    // the second adds it so that there is something to remove.
    for (const bool registered : {false, true}) {
        SCOPED_TRACE(registered ? "unregistering" : "registering");
        if (registered) {
            ASSERT_GT(a::register_library(HOBRIN_LIBRARY), 0);
        }
        // Taken after the library is registered for the second round, so the comparison covers
        // what the program did and nothing else.
        const vxtest::file_state before = vxtest::state_of(registry);
        EXPECT_EQ(run(std::string(registered ? "-u " : "") + HOBRIN_LIBRARY), refused);
        EXPECT_EQ(vxtest::state_of(registry), before);
        // The state is read back through the registry functions too: after the failed registration
        // the class is still unknown, and after the failed removal it is still there.
        EXPECT_EQ(a::registered_library(kPluginFrameworkClass.progid).has_value(), registered);
        // The folder must hold the registry alone, so a half-written temporary file left beside it
        // would be found here.
        EXPECT_EQ(vxtest::names_in(dir.file("vornix")), std::vector<std::string>{"classes.ini"});
    }
    a::set_class_registry_file("");
}

}  // namespace
}  // namespace hobrin::test
