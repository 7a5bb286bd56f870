// Collections of a composition's selection, and host command 21 (clear the keyframes of the
// selected properties).
#include "ScriptFixture.h"

#include "suites/Suites.h"

namespace script_test {
namespace {

using host::SelectionEntry;
using host::Time;

// Test fixture that adds to ScriptFixture the handle casts and lookups the selection tests share.
class Selection : public ScriptFixture {
protected:
    AEGP_CompH CompH(host::Comp& c) { return reinterpret_cast<AEGP_CompH>(&c); }
    // n starts at 99 so that a call which fails without writing the count shows up as a wrong
    // number, not as an empty collection.
    A_u_long Count(AEGP_Collection2H h) {
        A_u_long n = 99;
        EXPECT_EQ(host::CollectionGetNumItems(h, &n), A_Err_NONE);
        return n;
    }
    // Takes a zero-based mask index, so Path(1) is "Mask 2", the mask that a script reaches as
    // Masks.property(2), because ScriptFixture adds the three masks in order.
    host::Stream& Path(int mask) { return solid.masks[static_cast<std::size_t>(mask)]->outline; }
};

// A collection taken from the selection is a snapshot: clearing the selection and selecting
// something else by script leaves it intact, and setting it back restores both the layer entry and
// the property entry.
TEST_F(Selection, ASnapshotPutBackRestoresLayersAndProperties) {
    Suite<AEGP_CompSuite18> comps(host, kAEGPCompSuite, 18);
    Suite<AEGP_CollectionSuite2> collections(host, kAEGPCollectionSuite, 2);
    const std::vector<SelectionEntry> before = {{&solid, nullptr}, {&solid, &Path(0)}};
    comp.selection = before;
    AEGP_Collection2H saved = nullptr;
    AEGP_Collection2H empty = nullptr;
    ASSERT_EQ(comps->AEGP_GetNewCollectionFromCompSelection(1, CompH(comp), &saved), A_Err_NONE);
    ASSERT_EQ(collections->AEGP_NewCollection(1, &empty), A_Err_NONE);
    A_u_long n = 0;
    EXPECT_EQ(collections->AEGP_GetCollectionNumItems(saved, &n), A_Err_NONE);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(Count(empty), 0u);

    ASSERT_EQ(comps->AEGP_SetSelection(CompH(comp), empty), A_Err_NONE);
    EXPECT_TRUE(comp.selection.empty());
    // The script's last expression reads the flag back, so "true" shows that the setter and getter
    // agree before the comp's selection is checked.
    ASSERT_EQ(Execute("app.project.activeItem.layer(1).Masks.property(2).maskShape.selected = true;"
                      "app.project.activeItem.layer(1).Masks.property(2).maskShape.selected")
                  .result,
              "true");
    EXPECT_EQ(comp.selection, (std::vector<SelectionEntry>{{&solid, &Path(1)}}));

    ASSERT_EQ(comps->AEGP_SetSelection(CompH(comp), saved), A_Err_NONE);
    EXPECT_EQ(comp.selection, before);
    EXPECT_EQ(collections->AEGP_DisposeCollection(saved), A_Err_NONE);
    EXPECT_EQ(collections->AEGP_DisposeCollection(empty), A_Err_NONE);
    // Both collections are disposed, so no collection handle may still be live.
    EXPECT_EQ(host.handles().liveCount(host::HandleKind::Collection), 0u);
}

// Entries are matched when the snapshot is put back, so any entry whose mask or layer has since
// left the comp is dropped. Only the solid's layer entry survives.
TEST_F(Selection, EntriesOfRemovedMasksAndLayersDropOut) {
    host::Layer& top = host.project().addLayer(comp, "Top");
    comp.selection = {{&top, nullptr}, {&solid, &Path(2)}, {&solid, nullptr}};
    AEGP_Collection2H saved = nullptr;
    ASSERT_EQ(host::CompGetNewCollectionFromCompSelection(1, CompH(comp), &saved), A_Err_NONE);

    // Moving the mask into removed_masks keeps the object alive, so the saved entry's pointer
    // stays valid. pop_back then drops the emptied last slot.
    solid.removed_masks.push_back(std::move(solid.masks[2]));
    solid.masks.pop_back();
    comp.removed_layers.push_back(std::move(comp.layers[0]));
    comp.layers.erase(comp.layers.begin());
    ASSERT_EQ(host::CompSetSelection(CompH(comp), saved), A_Err_NONE);
    EXPECT_EQ(comp.selection, (std::vector<SelectionEntry>{{&solid, nullptr}}));

    AEGP_Collection2H now = nullptr;
    ASSERT_EQ(host::CompGetNewCollectionFromCompSelection(1, CompH(comp), &now), A_Err_NONE);
    EXPECT_EQ(Count(now), 1u);
    host::CollectionDispose(saved);
    host::CollectionDispose(now);
}

// Three misuses are refused with A_Err_PARAMETER, and two violations are recorded. The first names
// the double release.
TEST_F(Selection, MisuseIsRefusedAndRecorded) {
    AEGP_Collection2H h = nullptr;
    int not_a_comp = 0;
    EXPECT_EQ(host::CompGetNewCollectionFromCompSelection(
                  1, reinterpret_cast<AEGP_CompH>(&not_a_comp), &h),
              A_Err_PARAMETER);
    EXPECT_EQ(h, nullptr);
    ASSERT_EQ(host::CollectionNew(1, &h), A_Err_NONE);
    EXPECT_EQ(host::CollectionDispose(h), A_Err_NONE);
    EXPECT_EQ(host::CollectionDispose(h), A_Err_PARAMETER);
    EXPECT_EQ(host::CompSetSelection(CompH(comp), h), A_Err_PARAMETER);
    ASSERT_EQ(host.violations().size(), 2u);
    EXPECT_NE(host.violations()[0].find("released twice"), std::string::npos);
    check_violations = false;
}

struct ClearCase {
    const char* name;
    // keys_after is the number of keys the path keeps after command 21.
    bool select_path;  // mask 1's path (keys at 0 s and 2 s)
    bool select_layer; // the solid itself
    bool other_active; // another comp is the active item
    std::size_t keys_after;
    friend void PrintTo(const ClearCase& c, std::ostream* os) { *os << c.name; }
};

class Command21 : public Selection, public ::testing::WithParamInterface<ClearCase> {};

// The path is keyed at 0 s and 2 s with a larger 6-vertex shape. The current time, 3 s, lies after
// the last key. Once the keys are cleared, the path keeps the shape it showed at that time.
TEST_P(Command21, ClearsTheKeysOfTheSelectedPropertiesOfTheActiveComp) {
    const ClearCase& c = GetParam();
    host::Stream& path = Path(0);
    host::Value big = path.value;
    big.shape.vertices.resize(6);
    path.setKey(Time{0, 25}, path.value);
    path.setKey(Time{50, 25}, big);
    host::Stream& position = solid.transform.position;
    // The position key is never selected, so every case expects it to survive.
    position.setKey(Time{0, 25}, position.value);
    comp.current_time = Time{75, 25};
    if (c.select_path) {
        comp.selection.push_back({&solid, &path});
    }
    if (c.select_layer) {
        comp.selection.push_back({&solid, nullptr});
    }
    if (c.other_active) {
        host.project().active = host.project().addComp("Other", 10, 10, 25.0, Time{250, 25}).item;
    }

    EXPECT_EQ(host.performHostCommand(21), A_Err_NONE);
    EXPECT_EQ(path.keys.size(), c.keys_after);
    if (c.keys_after == 0) {
        EXPECT_EQ(path.value.shape.vertices.size(), 6u) << "the value shown at the current time";
    }
    EXPECT_EQ(position.keys.size(), 1u) << "an unselected property keeps its keys";
    EXPECT_EQ(comp.layers.size(), 1u);
}

// Only the cases that select the path while its comp is active clear its two keys. Selecting the
// layer alone clears nothing, and so does making another comp the active item.
INSTANTIATE_TEST_SUITE_P(Cases, Command21,
                         ::testing::Values(ClearCase{"SelectedPath", true, false, false, 0},
                                           ClearCase{"EmptySelection", false, false, false, 2},
                                           ClearCase{"LayerOnly", false, true, false, 2},
                                           ClearCase{"PathAndLayer", true, true, false, 0},
                                           ClearCase{"AnotherCompActive", true, false, true, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each of these other command numbers returns A_Err_NONE and leaves the selected path's single key
// in place.
TEST_F(Selection, OtherCommandsDoNothing) {
    Path(0).setKey(Time{0, 25}, Path(0).value);
    comp.selection = {{&solid, &Path(0)}};
    for (AEGP_Command command : {0, 20, 22, 2004, 3800}) {
        EXPECT_EQ(host.performHostCommand(command), A_Err_NONE);
    }
    EXPECT_EQ(Path(0).keys.size(), 1u);
}

} // namespace
} // namespace script_test
