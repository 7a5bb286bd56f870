// The native functions that the prelude's object model calls: every read and change of the
// project that a script makes goes through here.
#include "ExpressionProps.h"
#include "Natives.h"
#include "Session.h"

#include "host/ParamRange.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace host::script {

// Answers the native calls of a script's object model over the Duktape stack. Every project object
// reaches the script only as an integer id: Session::idOf hands out one id per node key, 1-based
// in order of first use, and Session::find turns an id back into its Node. The argument helpers
// read and check stack values, throwing script errors that unwind out of the native. Get and Set
// dispatch on the node's kind, and Child walks down from comps to layers, groups, effects, masks
// and properties. PushBridge stores the session in the global stash, which every native reads, and
// builds the object of natives.
int Session::idOf(const Node& node) {
    // The id offered is the next free one, size + 1. emplace keeps an existing key's id, so the
    // same object asked for twice gets the same number, and nodes_ grows only for new keys.
    const auto [it, added] = ids_.emplace(node.key(), static_cast<int>(nodes_.size()) + 1);
    if (added) {
        nodes_.push_back(node);
    }
    return it->second;
}

// Ids run from 1 to the number of nodes handed out so far. Zero, a negative number or an id never
// handed out gives null, which NodeArg reports as not an object of the project.
Node* Session::find(int id) {
    if (id < 1 || id > static_cast<int>(nodes_.size())) {
        return nullptr;
    }
    return &nodes_[static_cast<std::size_t>(id - 1)];
}

// Converts Duktape's string bytes to UTF-8. A character beyond U+FFFF is held there as two 3-byte
// surrogate encodings, and each such pair becomes one 4-byte sequence; any other byte, a lone
// surrogate included, is copied unchanged. For U+1F600 the input ED A0 BD ED B8 80 gives hi 0x3D
// and lo 0x200, so cp is 0x10000 + 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80.
std::string FromEngineText(const char* text, std::size_t size) {
    std::string out;
    out.reserve(size);
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < size;) {
        // ED A0..AF xx  ED B0..BF xx: a high and a low surrogate.
        if (i + 6 <= size && s[i] == 0xED && (s[i + 1] & 0xF0) == 0xA0 && s[i + 3] == 0xED &&
            (s[i + 4] & 0xF0) == 0xB0) {
            const unsigned hi = ((s[i + 1] & 0x0Fu) << 6) | (s[i + 2] & 0x3Fu);
            const unsigned lo = ((s[i + 4] & 0x0Fu) << 6) | (s[i + 5] & 0x3Fu);
            const unsigned cp = 0x10000u + (hi << 10) + lo;
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            i += 6;
        } else {
            out += static_cast<char>(s[i]);
            ++i;
        }
    }
    return out;
}

// ---- plumbing, shared with the other native functions (Natives.h) ----

constexpr const char* kSessionKey = "\xFF"
                                    "session";

// Every native finds its session here, so UseSession must have stored the pointer first; nothing
// checks it for null. Both the stash and the value are popped, which leaves the stack as it was.
Session& SessionOf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, kSessionKey);
    auto* session = static_cast<Session*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return *session;
}

// duk_error_raw unwinds out of the calling native, so code after a call to Throw runs only when
// the check before it passed.
[[noreturn]] void Throw(duk_context* ctx, const std::string& text, duk_errcode_t code) {
    duk_error_raw(ctx, code, nullptr, 0, "%s", text.c_str());
    __builtin_unreachable(); // duk_error_raw throws; the engine's header does not say so to g++
}

[[noreturn]] void OutOfRange(duk_context* ctx) {
    Throw(ctx, "index out of range", DUK_ERR_RANGE_ERROR);
}

// Only a number that find maps to a node is accepted; a string, an object or an unknown id is a
// TypeError.
Node& NodeArg(duk_context* ctx, Session& s, duk_idx_t idx) {
    Node* node = duk_is_number(ctx, idx) ? s.find(duk_get_int(ctx, idx)) : nullptr;
    if (node == nullptr) {
        Throw(ctx, "not an object of the project", DUK_ERR_TYPE_ERROR);
    }
    return *node;
}

// The node must also be of the given kind, so callers can use that kind's fields (layer, stream,
// item) without checking them.
Node& NodeArg(duk_context* ctx, Session& s, duk_idx_t idx, NodeKind kind) {
    Node& node = NodeArg(ctx, s, idx);
    if (node.kind != kind) {
        Throw(ctx, "object of the wrong kind", DUK_ERR_TYPE_ERROR);
    }
    return node;
}

// There is no conversion: a number or any other non-string is a TypeError rather than being turned
// into text.
std::string StringArg(duk_context* ctx, duk_idx_t idx) {
    if (!duk_is_string(ctx, idx)) {
        Throw(ctx, "a string was expected", DUK_ERR_TYPE_ERROR);
    }
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, idx, &n);
    return FromEngineText(s, n);
}

// true and false are taken as 1 and 0. NaN and the infinities are refused with a RangeError, so
// callers never store a non-finite value.
double NumberArg(duk_context* ctx, duk_idx_t idx) {
    if (duk_is_boolean(ctx, idx)) {
        return duk_get_boolean(ctx, idx) ? 1.0 : 0.0;
    }
    if (!duk_is_number(ctx, idx)) {
        Throw(ctx, "a number was expected", DUK_ERR_TYPE_ERROR);
    }
    const double v = duk_get_number(ctx, idx);
    if (!std::isfinite(v)) {
        Throw(ctx, "a finite number was expected", DUK_ERR_RANGE_ERROR);
    }
    return v;
}

// Never throws. A non-number gives 0, and a number outside 1..1e9 (or NaN) gives -1, so a caller's
// single test of i < 1 covers both; a fraction is cut towards zero, so 2.7 gives 2.
long IndexArg(duk_context* ctx, duk_idx_t idx) {
    if (!duk_is_number(ctx, idx)) {
        return 0;
    }
    const double v = duk_get_number(ctx, idx);
    return (std::isfinite(v) && v >= 1 && v <= 1e9) ? static_cast<long>(v) : -1;
}

// Any value is accepted and taken by its truthiness, so undefined is false.
bool BoolArg(duk_context* ctx, duk_idx_t idx) {
    return duk_to_boolean(ctx, idx) != 0;
}

// Pushes the node's id, adding the node to the session on its first use.
void PushId(duk_context* ctx, Session& s, const Node& node) {
    duk_push_int(ctx, s.idOf(node));
}

Node ItemNode(Item& item) {
    return Node{NodeKind::Item, PropOwner::None, &item};
}
// Only the kind and the layer are set, and the other fields keep the Node defaults; the makers
// below add the effect, mask, parameter or stream that their kind needs.
Node LayerNode(Layer& layer, NodeKind kind) {
    Node n;
    n.kind = kind;
    n.layer = &layer;
    return n;
}
Node EffectNode(EffectInstance& fx) {
    Node n = LayerNode(*fx.layer, NodeKind::Effect);
    n.effect = &fx;
    return n;
}
Node MaskNode(Mask& mask) {
    Node n = LayerNode(*mask.layer, NodeKind::Mask);
    n.mask = &mask;
    return n;
}
// index counts parameter 0 too, so it is the place in fx.params, and stream points into that
// vector's element.
Node ParamNode(EffectInstance& fx, int index) {
    Node n = LayerNode(*fx.layer, NodeKind::Prop);
    n.owner = PropOwner::EffectParam;
    n.effect = &fx;
    n.param = index;
    n.stream = &fx.params[static_cast<std::size_t>(index)].stream;
    return n;
}
Node MaskPathNode(Mask& mask) {
    Node n = LayerNode(*mask.layer, NodeKind::Prop);
    n.owner = PropOwner::MaskPath;
    n.mask = &mask;
    n.stream = &mask.outline;
    return n;
}

namespace {

// The layer's transform properties, in the order of its Transform group.
struct TransformEntry {
    const char* name;
    const char* match_name;
    const char* attribute;
    // The Stream of Transform that the entry stands for, reached from a layer as
    // layer.transform.*member.
    Stream Transform::*member;
};
// The order here gives each property's index (entry + 1). TransformEntryNamed also relies on it,
// mapping Rotation to entry 6, Z Rotation, so moving an entry changes both.
constexpr TransformEntry kTransform[] = {
    {"Anchor Point", "ADBE Anchor Point", "anchorPoint", &Transform::anchor},
    {"Position", "ADBE Position", "position", &Transform::position},
    {"Scale", "ADBE Scale", "scale", &Transform::scale},
    {"Orientation", "ADBE Orientation", "orientation", &Transform::orientation},
    {"X Rotation", "ADBE Rotate X", "xRotation", &Transform::rotate_x},
    {"Y Rotation", "ADBE Rotate Y", "yRotation", &Transform::rotate_y},
    {"Z Rotation", "ADBE Rotate Z", "zRotation", &Transform::rotate_z},
    {"Opacity", "ADBE Opacity", "opacity", &Transform::opacity},
};
constexpr int kTransformCount = static_cast<int>(std::size(kTransform));

// entry must be 0..kTransformCount-1. It is kept in param so that matchName, propertyIndex and the
// opacity range check can find the table entry again.
Node TransformNode(Layer& layer, int entry) {
    Node n = LayerNode(layer, NodeKind::Prop);
    n.owner = PropOwner::Transform;
    n.param = entry;
    n.stream = &(layer.transform.*kTransform[entry].member);
    return n;
}

// Matches the display name, the match name or the expression attribute name, exactly and with
// case. It returns -1 when none matches, which Child turns into id 0.
int TransformEntryNamed(const std::string& key) {
    for (int i = 0; i < kTransformCount; ++i) {
        const TransformEntry& e = kTransform[i];
        if (key == e.name || key == e.match_name || key == e.attribute) {
            return i;
        }
    }
    if (key == "Rotation" || key == "rotation") {
        return 6;
    }
    return -1;
}

// Cameras carry neither effects nor masks (as in After Effects, where camera and light layers
// have no such groups); every other layer has both groups, empty or not.
bool HasEffectsAndMasks(const Layer& layer) {
    return layer.kind != LayerKind::Camera;
}

// Finds the element by address and returns its 1-based place, or 0 when x is not in the list.
template <typename T> int PlaceOf(const std::vector<std::unique_ptr<T>>& list, const T* x) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == x) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// For an item node this is the item's own comp, which footage and folders lack. For a layer or
// anything below it, it is the layer's comp.
Comp& CompOf(duk_context* ctx, Node& node) {
    Comp* comp = node.kind == NodeKind::Item ? node.item->comp.get() : node.layer->comp;
    if (comp == nullptr) {
        Throw(ctx, "the item is not a composition", DUK_ERR_TYPE_ERROR);
    }
    return *comp;
}

// ---- times (scripts use seconds of comp time) ----

// A script's time is kept as given, not snapped to a frame: in the comp's own scale when it is a
// whole number of its units, else in the first finer scale (the comp's times 10, 100, ...) that
// holds it, else in the finest scale whose units still fit an A_Time.
Time CompTime(duk_context* ctx, duk_idx_t idx, const Comp& comp) {
    // An omitted time means the comp's current time, with no range check.
    if (duk_is_undefined(ctx, idx)) {
        return comp.current_time;
    }
    const double seconds = NumberArg(ctx, idx);
    // The largest count a 32-bit signed number of units can hold. A time beyond it at the comp's
    // own scale is refused outright.
    constexpr double kMaxUnits = 2147483647.0;
    if (std::fabs(seconds * comp.time_scale) > kMaxUnits) {
        Throw(ctx, "time out of range", DUK_ERR_RANGE_ERROR);
    }
    Time best{static_cast<std::int64_t>(std::round(seconds * comp.time_scale)), comp.time_scale};
    // Each pass tries a scale ten times finer. It stops at the first scale where the units are
    // whole within 1e-6, or before one whose units would overflow. With time_scale 30, 0.5 s gives
    // 15 units at once; 0.05 s gives 1.5 at 30, then 15 at 300, so Time{15, 300}.
    for (std::uint64_t scale = comp.time_scale; scale <= 0xFFFFFFFFu; scale *= 10) {
        const double units = seconds * static_cast<double>(scale);
        if (std::fabs(units) > kMaxUnits) {
            break;
        }
        const double whole = std::round(units);
        best = Time{static_cast<std::int64_t>(whole), static_cast<std::uint32_t>(scale)};
        if (std::fabs(units - whole) <= 1e-6) {
            break;
        }
    }
    return best;
}

double Seconds(const Time& t) {
    return t.seconds();
}

// ---- values ----

// The 1-based place of a mask id among the layer's masks, 0 for none or a mask not on the layer.
int MaskIndexOf(const Layer& layer, AEGP_MaskIDVal id) {
    if (id == 0) {
        return 0;
    }
    for (std::size_t i = 0; i < layer.masks.size(); ++i) {
        if (layer.masks[i]->id == id) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

// Leaves the new array on the stack top, for the caller to store or return.
void PushNumbers(duk_context* ctx, std::initializer_list<double> values) {
    const duk_idx_t arr = duk_push_array(ctx);
    duk_uarridx_t i = 0;
    for (double v : values) {
        duk_push_number(ctx, v);
        duk_put_prop_index(ctx, arr, i++);
    }
}

// Leaves one object on the stack: vertices, inTangents and outTangents as arrays of [x, y] pairs,
// one per vertex in the same order, and closed as a boolean. ShapeArg reads the same form back.
void PushShape(duk_context* ctx, const MaskShape& shape) {
    duk_push_object(ctx);
    const char* names[] = {"vertices", "inTangents", "outTangents"};
    for (int which = 0; which < 3; ++which) {
        const duk_idx_t arr = duk_push_array(ctx);
        duk_uarridx_t i = 0;
        for (const PF_PathVertex& v : shape.vertices) {
            switch (which) {
            case 0:
                PushNumbers(ctx, {v.x, v.y});
                break;
            case 1:
                PushNumbers(ctx, {v.tan_in_x, v.tan_in_y});
                break;
            default:
                PushNumbers(ctx, {v.tan_out_x, v.tan_out_y});
                break;
            }
            duk_put_prop_index(ctx, arr, i++);
        }
        duk_put_prop_string(ctx, -2, names[which]);
    }
    duk_push_boolean(ctx, shape.closed ? 1 : 0);
    duk_put_prop_string(ctx, -2, "closed");
}

// Pushes the value in the form a script sees and ValueArg takes back: a number, an array of 2 or 3
// numbers, a color as [r, g, b, a], a mask as its 1-based index on the layer (0 for none or for a
// mask no longer there), a shape object, or undefined.
void PushValue(duk_context* ctx, const Node& node, const Value& v) {
    switch (node.stream->kind) {
    case StreamKind::OneD:
        duk_push_number(ctx, v.one_d);
        return;
    case StreamKind::TwoD:
        PushNumbers(ctx, {v.x, v.y});
        return;
    case StreamKind::ThreeD:
        PushNumbers(ctx, {v.x, v.y, v.z});
        return;
    case StreamKind::Color:
        PushNumbers(ctx, {v.color.redF, v.color.greenF, v.color.blueF, v.color.alphaF});
        return;
    case StreamKind::MaskId:
        duk_push_int(ctx, MaskIndexOf(*node.layer, v.mask_id));
        return;
    case StreamKind::Mask:
        PushShape(ctx, v.shape);
        return;
    case StreamKind::NoData:
        duk_push_undefined(ctx);
        return;
    }
}

// An array of numbers at idx, of min..max elements.
std::vector<double> NumbersArg(duk_context* ctx, duk_idx_t idx, std::size_t min, std::size_t max) {
    if (!duk_is_array(ctx, idx)) {
        Throw(ctx, "an array of numbers was expected", DUK_ERR_TYPE_ERROR);
    }
    // Made absolute because the element reads below push onto the stack, which would shift a
    // negative index.
    idx = duk_normalize_index(ctx, idx);
    const std::size_t n = duk_get_length(ctx, idx);
    if (n < min || n > max) {
        Throw(ctx,
              "an array of " + std::to_string(min) +
                  (min == max ? "" : " to " + std::to_string(max)) + " numbers was expected",
              DUK_ERR_RANGE_ERROR);
    }
    std::vector<double> out;
    // Each element goes through NumberArg, so a boolean counts as 0 or 1, and a non-finite or
    // non-number element fails the whole call.
    for (std::size_t i = 0; i < n; ++i) {
        duk_get_prop_index(ctx, idx, static_cast<duk_uarridx_t>(i));
        out.push_back(NumberArg(ctx, -1));
        duk_pop(ctx);
    }
    return out;
}

MaskShape ShapeArg(duk_context* ctx, duk_idx_t idx) {
    // An array is refused here, since an array is an object too.
    if (!duk_is_object(ctx, idx) || duk_is_array(ctx, idx)) {
        Throw(ctx, "a Shape was expected", DUK_ERR_TYPE_ERROR);
    }
    idx = duk_normalize_index(ctx, idx);
    MaskShape shape;
    std::vector<std::vector<double>> lists[3];
    const char* names[] = {"vertices", "inTangents", "outTangents"};
    for (int which = 0; which < 3; ++which) {
        duk_get_prop_string(ctx, idx, names[which]);
        // A missing list is allowed: with no vertices the shape is empty, and missing tangents
        // stay at 0.
        if (!duk_is_undefined(ctx, -1)) {
            if (!duk_is_array(ctx, -1)) {
                Throw(ctx, std::string("Shape.") + names[which] + " must be an array",
                      DUK_ERR_TYPE_ERROR);
            }
            const std::size_t n = duk_get_length(ctx, -1);
            for (std::size_t i = 0; i < n; ++i) {
                duk_get_prop_index(ctx, -1, static_cast<duk_uarridx_t>(i));
                // Each point must be exactly two numbers.
                lists[which].push_back(NumbersArg(ctx, -1, 2, 2));
                duk_pop(ctx);
            }
        }
        duk_pop(ctx);
    }
    const std::size_t n = lists[0].size();
    for (int which = 1; which < 3; ++which) {
        // A tangent list, when given, must match the vertex count; three vertices with two
        // inTangents is a RangeError.
        if (!lists[which].empty() && lists[which].size() != n) {
            Throw(ctx, std::string("Shape.") + names[which] + " must have one entry per vertex",
                  DUK_ERR_RANGE_ERROR);
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        PF_PathVertex v{};
        v.x = lists[0][i][0];
        v.y = lists[0][i][1];
        if (!lists[1].empty()) {
            v.tan_in_x = lists[1][i][0];
            v.tan_in_y = lists[1][i][1];
        }
        if (!lists[2].empty()) {
            v.tan_out_x = lists[2][i][0];
            v.tan_out_y = lists[2][i][1];
        }
        shape.vertices.push_back(v);
    }
    duk_get_prop_string(ctx, idx, "closed");
    // A shape without closed is closed; otherwise the value's truthiness decides.
    shape.closed = duk_is_undefined(ctx, -1) || duk_to_boolean(ctx, -1);
    duk_pop(ctx);
    return shape;
}

// A value beyond the property's range is refused, as After Effects refuses it: the call fails
// and the property keeps its value.
void CheckRange(duk_context* ctx, double v, double min, double max) {
    if (v < min || v > max) {
        Throw(ctx,
              "Value " + NumberText(v) + " out of range " + NumberText(min) + " to " +
                  NumberText(max),
              DUK_ERR_RANGE_ERROR);
    }
}

// The range of a one-dimensional property's values (the whole line when it has none).
void CheckOneD(duk_context* ctx, double v, const Node& node) {
    // Of the transform properties only opacity has a range, 0 to 100; the others take any finite
    // number.
    if (node.owner == PropOwner::Transform) {
        if (kTransform[node.param].member == &Transform::opacity) {
            CheckRange(ctx, v, 0, 100);
        }
        return;
    }
    if (node.owner != PropOwner::EffectParam) {
        return;
    }
    // RefusedValue gives the reason a value lies outside the parameter's definition, or nothing
    // when the value is allowed.
    const PF_ParamDef& def = node.effect->params[static_cast<std::size_t>(node.param)].def;
    if (const auto why = RefusedValue(def, v)) {
        Throw(ctx, "Value " + NumberText(v) + ' ' + *why, DUK_ERR_RANGE_ERROR);
    }
}

// The value a script gives for the property, checked the way the property's kind needs.
Value ValueArg(duk_context* ctx, duk_idx_t idx, const Node& node) {
    // Starts from the current static value, so fields that the kind does not use keep their
    // contents.
    Value v = node.stream->value;
    switch (node.stream->kind) {
    case StreamKind::OneD:
        v.one_d = NumberArg(ctx, idx);
        CheckOneD(ctx, v.one_d, node);
        break;
    case StreamKind::TwoD: {
        const auto n = NumbersArg(ctx, idx, 2, 2);
        v.x = n[0];
        v.y = n[1];
        break;
    }
    case StreamKind::ThreeD: {
        // A 2-element array sets z to 0.
        const auto n = NumbersArg(ctx, idx, 2, 3);
        v.x = n[0];
        v.y = n[1];
        v.z = n.size() > 2 ? n[2] : 0.0;
        break;
    }
    case StreamKind::Color: {
        const auto n = NumbersArg(ctx, idx, 3, 4);
        // The script's order is red, green, blue, alpha, while AEGP_ColorVal stores alpha first; a
        // missing alpha is 1.
        v.color = AEGP_ColorVal{n.size() > 3 ? n[3] : 1.0, n[0], n[1], n[2]};
        break;
    }
    case StreamKind::MaskId: {
        const double index = NumberArg(ctx, idx);
        const auto& masks = node.layer->masks;
        // Index 0 means no mask, and 1..n name the layer's masks in order. A value such as 1.5, -1
        // or n + 1 is a RangeError.
        if (index != std::floor(index) || index < 0 || index > static_cast<double>(masks.size())) {
            Throw(ctx, "no mask " + std::to_string(index) + " on the layer", DUK_ERR_RANGE_ERROR);
        }
        // The mask's id is stored, not its index, and PushValue finds the index again from the id
        // when the value is read.
        v.mask_id = index == 0 ? 0 : masks[static_cast<std::size_t>(index) - 1]->id;
        break;
    }
    case StreamKind::Mask:
        v.shape = ShapeArg(ctx, idx);
        break;
    case StreamKind::NoData:
        Throw(ctx, "the property has no value", DUK_ERR_TYPE_ERROR);
    }
    return v;
}

// A script's change of a supervised parameter is reported to its effect as a user change. The
// report is queued: the host delivers it once no plug-in call is in progress (after the call that
// ran this script has returned), with the parameter's value at that moment, so no handler of an
// effect is entered while it runs. What the effect does then goes into the host's last undo
// step, when that is the step the change was made in or one begun after it (UndoHistory::Resume);
// a change made outside any step is answered outside one.
void Changed(Session& s, const Node& node) {
    // Only effect parameters have an effect to tell, so transform and mask path changes return
    // here.
    if (node.owner != PropOwner::EffectParam) {
        return;
    }
    const Param& p = node.effect->params[static_cast<std::size_t>(node.param)];
    // Only parameters whose definition asks for supervision are reported.
    if (p.def.flags & PF_ParamFlag_SUPERVISE) {
        s.host().queueParamReport(*node.effect, node.param);
    }
}

// k is a 1-based key index; a non-number, a value under 1 or an index past the last key is a
// RangeError. The returned reference points into the stream's key vector.
Keyframe& KeyArg(duk_context* ctx, const Node& node, duk_idx_t idx) {
    const long k = IndexArg(ctx, idx);
    if (k < 1 || k > static_cast<long>(node.stream->keys.size())) {
        OutOfRange(ctx);
    }
    return node.stream->keys[static_cast<std::size_t>(k - 1)];
}

// Uses the same test as canVaryOverTime in GetProp, so a script that checks that property first
// does not meet this error.
void RequireVarying(duk_context* ctx, const Node& node) {
    if (!node.stream->can_vary || node.stream->kind == StreamKind::NoData) {
        Throw(ctx, "the property cannot vary over time");
    }
}

// ---- selection ----

bool IsSelected(const Comp& comp, const SelectionEntry& e) {
    return std::find(comp.selection.begin(), comp.selection.end(), e) != comp.selection.end();
}

// Turning on an entry that is already selected, or off one that is not, changes nothing, so the
// list holds each entry at most once.
void Select(Comp& comp, const SelectionEntry& e, bool on) {
    auto it = std::find(comp.selection.begin(), comp.selection.end(), e);
    if (on && it == comp.selection.end()) {
        comp.selection.push_back(e);
    } else if (!on && it != comp.selection.end()) {
        comp.selection.erase(it);
    }
}

// ---- attributes ----

void PushString(duk_context* ctx, const std::string& s) {
    duk_push_lstring(ctx, s.data(), s.size());
}

// The module's match name followed by the parameter's index in four digits; index 3 gives the
// suffix -0003.
std::string ParamMatchName(const EffectInstance& fx, int index) {
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%04d", index);
    return fx.module->match_name + suffix;
}

// The node one level up in the property tree (parentProperty), or none.
bool ParentNode(const Node& node, Node& out) {
    // Layers and items have no parent in this tree, so group reads as 0 for them.
    switch (node.kind) {
    case NodeKind::Prop:
        switch (node.owner) {
        case PropOwner::EffectParam:
            out = EffectNode(*node.effect);
            return true;
        case PropOwner::MaskPath:
            out = MaskNode(*node.mask);
            return true;
        default:
            // The remaining owner is Transform, whose properties sit in the layer's Transform
            // group.
            out = LayerNode(*node.layer, NodeKind::Transform);
            return true;
        }
    case NodeKind::Effect:
        out = LayerNode(*node.layer, NodeKind::Effects);
        return true;
    case NodeKind::Mask:
        out = LayerNode(*node.layer, NodeKind::Masks);
        return true;
    case NodeKind::Effects:
    case NodeKind::Masks:
    case NodeKind::Transform:
        out = LayerNode(*node.layer);
        return true;
    default:
        return false;
    }
}

// The number of children that Child accepts by index. Layer and Prop have none by index, so a
// layer's groups are reached by name only.
int CountOf(const Node& node) {
    switch (node.kind) {
    case NodeKind::Item:
        return node.item->comp ? static_cast<int>(node.item->comp->layers.size()) : 0;
    case NodeKind::Effects:
        return static_cast<int>(node.layer->effects.size());
    case NodeKind::Masks:
        return static_cast<int>(node.layer->masks.size());
    case NodeKind::Transform:
        return kTransformCount;
    case NodeKind::Effect:
        // Parameter 0 is the effect's input, not a property, so an effect with four params has 3
        // properties.
        return static_cast<int>(node.effect->params.size()) - 1;
    case NodeKind::Mask:
        return 1;
    default:
        return 0;
    }
}

bool GetItem(duk_context* ctx, Node& n, const std::string& key) {
    Item& item = *n.item;
    Comp* comp = item.comp.get();
    if (key == "id") {
        duk_push_int(ctx, item.id);
        return true;
    }
    if (key == "name") {
        PushString(ctx, item.name);
        return true;
    }
    if (key == "typeName") {
        duk_push_string(ctx, comp                                ? "Composition"
                             : item.type == AEGP_ItemType_FOLDER ? "Folder"
                                                                 : "Footage");
        return true;
    }
    // Only the keys above apply to footage and folders; every other key answers undefined for
    // them.
    if (comp == nullptr) {
        return false;
    }
    if (key == "numLayers") {
        duk_push_int(ctx, static_cast<int>(comp->layers.size()));
    } else if (key == "time") {
        duk_push_number(ctx, Seconds(comp->current_time));
    } else if (key == "workAreaStart") {
        duk_push_number(ctx, Seconds(comp->work_start));
    } else if (key == "workAreaDuration") {
        duk_push_number(ctx, Seconds(comp->work_duration));
    } else if (key == "duration") {
        duk_push_number(ctx, Seconds(comp->duration));
    } else if (key == "frameRate") {
        duk_push_number(ctx, comp->fps);
    } else if (key == "frameDuration") {
        duk_push_number(ctx, 1.0 / comp->fps);
    } else if (key == "width") {
        duk_push_int(ctx, comp->width);
    } else if (key == "height") {
        duk_push_int(ctx, comp->height);
    } else {
        return false;
    }
    return true;
}

void SetItem(duk_context* ctx, Node& n, const std::string& key) {
    Item& item = *n.item;
    if (key == "name") {
        item.name = StringArg(ctx, 2);
        return;
    }
    // Every key but name needs a comp, so a footage item fails here with the not-a-composition
    // error.
    Comp& comp = CompOf(ctx, n);
    // Tested before CompTime, which would otherwise take undefined as the current time.
    if (!duk_is_number(ctx, 2)) {
        Throw(ctx, "a time in seconds was expected", DUK_ERR_TYPE_ERROR);
    }
    const Time t = CompTime(ctx, 2, comp);
    if (key == "time") {
        comp.current_time = t;
    } else if (key == "workAreaStart") {
        // The start must lie in [0, duration).
        if (t < Time{0, 1} || !(t < comp.duration)) {
            Throw(ctx, "work area start out of range", DUK_ERR_RANGE_ERROR);
        }
        comp.work_start = t;
        // The work area keeps inside the comp: its duration shrinks when needed.
        if (comp.duration < comp.work_start + comp.work_duration) {
            // A 10 s comp whose work area of 2 + 6 s has its start moved to 7 s gets a 3 s
            // duration.
            comp.work_duration = comp.duration - comp.work_start;
        }
    } else if (key == "workAreaDuration") {
        // The duration must be over 0 and must end no later than the comp.
        if (t <= Time{0, 1} || comp.duration < comp.work_start + t) {
            Throw(ctx, "work area duration out of range", DUK_ERR_RANGE_ERROR);
        }
        comp.work_duration = t;
    } else {
        // A key that cannot be set, numLayers or duration among them, is an error rather than
        // being ignored.
        Throw(ctx, "cannot set " + key);
    }
}

bool GetLayer(duk_context* ctx, Session& s, Node& n, const std::string& key) {
    Layer& layer = *n.layer;
    if (key == "index") {
        // index() counts from 0, while scripts see 1-based indices.
        duk_push_int(ctx, layer.index() + 1);
    } else if (key == "name") {
        PushString(ctx, layer.name);
    } else if (key == "parent") {
        // 0 stands for no parent, and SetLayer takes 0 back in the same way.
        duk_push_int(ctx, layer.parent ? s.idOf(LayerNode(*layer.parent)) : 0);
    } else if (key == "containingComp") {
        duk_push_int(ctx, s.idOf(ItemNode(*layer.comp->item)));
    } else if (key == "threeDLayer") {
        duk_push_boolean(ctx, layer.three_d ? 1 : 0);
    } else if (key == "label") {
        duk_push_int(ctx, layer.label);
    } else if (key == "shy") {
        duk_push_boolean(ctx, layer.shy ? 1 : 0);
    } else if (key == "enabled") {
        duk_push_boolean(ctx, (layer.flags & AEGP_LayerFlag_VIDEO_ACTIVE) ? 1 : 0);
    } else if (key == "nullLayer") {
        duk_push_boolean(ctx, layer.kind == LayerKind::Null ? 1 : 0);
    } else if (key == "selected") {
        duk_push_boolean(ctx, IsSelected(*layer.comp, SelectionEntry{&layer, nullptr}) ? 1 : 0);
    } else {
        return false;
    }
    return true;
}

void SetFlag(Layer& layer, AEGP_LayerFlags flag, bool on) {
    // Sets or clears only the bits of flag and leaves the other bits as they are.
    layer.flags = on ? (layer.flags | flag) : (layer.flags & ~flag);
}

void SetLayer(duk_context* ctx, Session& s, Node& n, const std::string& key) {
    Layer& layer = *n.layer;
    if (key == "name") {
        layer.name = StringArg(ctx, 2);
    } else if (key == "parent") {
        Layer* parent = nullptr;
        // Only the number 0 clears the parent; any other value must be a layer id.
        if (!(duk_is_number(ctx, 2) && duk_get_int(ctx, 2) == 0)) {
            parent = NodeArg(ctx, s, 2, NodeKind::Layer).layer;
        }
        if (parent != nullptr && parent->comp != layer.comp) {
            Throw(ctx, "the parent must be a layer of the same composition");
        }
        // Walks up from the new parent. Meeting the layer means the change would close a loop, and
        // parenting a layer to itself is caught on the first step.
        for (const Layer* p = parent; p != nullptr; p = p->parent) {
            if (p == &layer) {
                Throw(ctx, "a layer cannot be its own ancestor");
            }
        }
        layer.parent = parent;
    } else if (key == "threeDLayer") {
        // The boolean and the layer flag are set together so that both readings agree; shy below
        // does the same.
        layer.three_d = BoolArg(ctx, 2);
        SetFlag(layer, AEGP_LayerFlag_LAYER_IS_3D, layer.three_d);
    } else if (key == "label") {
        const double label = NumberArg(ctx, 2);
        // Labels are whole numbers from 0 to 16.
        if (label != std::floor(label) || label < 0 || label > 16) {
            Throw(ctx, "label out of range", DUK_ERR_RANGE_ERROR);
        }
        layer.label = static_cast<int>(label);
    } else if (key == "shy") {
        layer.shy = BoolArg(ctx, 2);
        SetFlag(layer, AEGP_LayerFlag_SHY, layer.shy);
    } else if (key == "enabled") {
        SetFlag(layer, AEGP_LayerFlag_VIDEO_ACTIVE, BoolArg(ctx, 2));
    } else if (key == "selected") {
        Select(*layer.comp, SelectionEntry{&layer, nullptr}, BoolArg(ctx, 2));
    } else {
        Throw(ctx, "cannot set " + key);
    }
}

bool GetProp(duk_context* ctx, Node& n, const std::string& key) {
    Stream& st = *n.stream;
    if (key == "name") {
        PushString(ctx, st.name);
    } else if (key == "matchName") {
        switch (n.owner) {
        case PropOwner::EffectParam:
            PushString(ctx, ParamMatchName(*n.effect, n.param));
            break;
        case PropOwner::MaskPath:
            duk_push_string(ctx, "ADBE Mask Shape");
            break;
        default:
            duk_push_string(ctx, kTransform[n.param].match_name);
            break;
        }
    } else if (key == "propertyIndex") {
        // Effect parameter k is property k because parameter 0 is skipped. A transform entry is
        // one below its index, and a mask path is always property 1.
        duk_push_int(ctx, n.owner == PropOwner::EffectParam ? n.param
                          : n.owner == PropOwner::MaskPath  ? 1
                                                            : n.param + 1);
    } else if (key == "numKeys") {
        duk_push_int(ctx, static_cast<int>(st.keys.size()));
    } else if (key == "selected") {
        duk_push_boolean(ctx, IsSelected(*n.layer->comp, SelectionEntry{n.layer, &st}) ? 1 : 0);
    } else if (key == "expression") {
        PushString(ctx, st.expression);
    } else if (key == "expressionEnabled") {
        duk_push_boolean(ctx, st.expression_enabled ? 1 : 0);
    } else if (key == "expressionError") {
        PushString(ctx, st.expression_error);
    } else if (key == "canVaryOverTime") {
        duk_push_boolean(ctx, st.can_vary && st.kind != StreamKind::NoData ? 1 : 0);
    } else if (key == "isShape") {
        duk_push_boolean(ctx, st.kind == StreamKind::Mask ? 1 : 0);
    } else {
        return false;
    }
    return true;
}

void SetProp(duk_context* ctx, Node& n, const std::string& key) {
    Stream& st = *n.stream;
    if (key == "selected") {
        Select(*n.layer->comp, SelectionEntry{n.layer, &st}, BoolArg(ctx, 2));
    } else if (key == "expression") {
        SetExpressionProp(ctx, SessionOf(ctx), st, StringArg(ctx, 2));
    } else if (key == "expressionEnabled") {
        SetExpressionEnabledProp(ctx, SessionOf(ctx), st, BoolArg(ctx, 2));
    } else {
        Throw(ctx, "cannot set " + key);
    }
}

// ---- the native functions ----

duk_ret_t Kind(duk_context* ctx) {
    // Names the node's kind for the object model. Every Prop node is a property, whatever its
    // owner.
    Session& s = SessionOf(ctx);
    const Node& n = NodeArg(ctx, s, 0);
    const char* kind = "property";
    switch (n.kind) {
    case NodeKind::Item:
        // Items without a comp are split into folders and footage by their item type.
        kind = n.item->comp ? "comp" : n.item->type == AEGP_ItemType_FOLDER ? "folder" : "footage";
        break;
    case NodeKind::Layer:
        kind = n.layer->kind == LayerKind::Camera ? "camera" : "avlayer";
        break;
    case NodeKind::Effects:
    case NodeKind::Masks:
        kind = "group";
        break;
    case NodeKind::Transform:
        kind = "transform";
        break;
    case NodeKind::Effect:
        kind = "effect";
        break;
    case NodeKind::Mask:
        kind = "mask";
        break;
    case NodeKind::Prop:
        break;
    }
    duk_push_string(ctx, kind);
    return 1;
}

duk_ret_t ActiveItem(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Item* active = s.project().active;
    // 0 when nothing is active or when the active item has left the project.
    duk_push_int(ctx, active && s.project().contains(active) ? s.idOf(ItemNode(*active)) : 0);
    return 1;
}

duk_ret_t NumItems(duk_context* ctx) {
    duk_push_int(ctx, static_cast<int>(SessionOf(ctx).project().items.size()));
    return 1;
}

duk_ret_t ItemAt(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    auto& items = s.project().items;
    // Items are numbered from 1.
    const long i = IndexArg(ctx, 0);
    if (i < 1 || i > static_cast<long>(items.size())) {
        OutOfRange(ctx);
    }
    PushId(ctx, s, ItemNode(*items[static_cast<std::size_t>(i - 1)]));
    return 1;
}

duk_ret_t Get(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0);
    const std::string key = StringArg(ctx, 1);
    // numProperties and group are answered for every kind before the per-kind keys are tried.
    if (key == "numProperties") {
        duk_push_int(ctx, CountOf(n));
        return 1;
    }
    if (key == "group") {
        Node parent;
        duk_push_int(ctx, ParentNode(n, parent) ? s.idOf(parent) : 0);
        return 1;
    }
    bool known = false;
    switch (n.kind) {
    case NodeKind::Item:
        known = GetItem(ctx, n, key);
        break;
    case NodeKind::Layer:
        known = GetLayer(ctx, s, n, key);
        break;
    case NodeKind::Effect:
        known = true;
        if (key == "name") {
            PushString(ctx, n.effect->name);
        } else if (key == "matchName") {
            PushString(ctx, n.effect->module->match_name);
        } else if (key == "enabled") {
            duk_push_boolean(ctx, n.effect->enabled ? 1 : 0);
        } else if (key == "propertyIndex") {
            duk_push_int(ctx, PlaceOf(n.layer->effects, n.effect));
        } else {
            known = false;
        }
        break;
    case NodeKind::Mask:
        known = true;
        if (key == "name") {
            PushString(ctx, n.mask->name);
        } else if (key == "maskMode") {
            duk_push_int(ctx, n.mask->mode);
        } else if (key == "locked") {
            duk_push_boolean(ctx, n.mask->locked ? 1 : 0);
        } else if (key == "propertyIndex") {
            duk_push_int(ctx, PlaceOf(n.layer->masks, n.mask));
        } else {
            known = false;
        }
        break;
    case NodeKind::Prop:
        known = GetProp(ctx, n, key);
        break;
    case NodeKind::Effects:
    case NodeKind::Masks:
    case NodeKind::Transform: {
        // One row each for Effects, Masks and Transform, holding its name and match name; the node
        // kind picks the row.
        static constexpr const char* kGroups[3][2] = {{"Effects", "ADBE Effect Parade"},
                                                      {"Masks", "ADBE Mask Parade"},
                                                      {"Transform", "ADBE Transform Group"}};
        const auto& names = kGroups[n.kind == NodeKind::Effects ? 0
                                    : n.kind == NodeKind::Masks ? 1
                                                                : 2];
        known = key == "name" || key == "matchName";
        if (known) {
            duk_push_string(ctx, names[key == "name" ? 0 : 1]);
        }
        break;
    }
    }
    // A key unknown for the node's kind gives undefined rather than an error, unlike in Set.
    if (!known) {
        duk_push_undefined(ctx);
    }
    return 1;
}

duk_ret_t Set(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0);
    const std::string key = StringArg(ctx, 1);
    switch (n.kind) {
    case NodeKind::Item:
        SetItem(ctx, n, key);
        break;
    case NodeKind::Layer:
        SetLayer(ctx, s, n, key);
        break;
    case NodeKind::Effect:
        if (key == "name") {
            n.effect->name = StringArg(ctx, 2);
        } else if (key == "enabled") {
            n.effect->enabled = BoolArg(ctx, 2);
        } else {
            Throw(ctx, "cannot set " + key);
        }
        break;
    case NodeKind::Mask:
        if (key == "name") {
            n.mask->name = StringArg(ctx, 2);
        } else if (key == "maskMode") {
            const double mode = NumberArg(ctx, 2);
            if (mode != std::floor(mode) || mode < static_cast<double>(PF_MaskMode_NONE) ||
                mode > static_cast<double>(PF_MaskMode_DIFFERENCE)) {
                Throw(ctx, "not a mask mode", DUK_ERR_RANGE_ERROR);
            }
            n.mask->mode = static_cast<PF_MaskMode>(mode);
        } else if (key == "locked") {
            n.mask->locked = BoolArg(ctx, 2);
        } else {
            Throw(ctx, "cannot set " + key);
        }
        break;
    case NodeKind::Prop:
        SetProp(ctx, n, key);
        break;
    default:
        Throw(ctx, "cannot set " + key);
    }
    return 0;
}

// child(id, index or name): a member of a group; by name, 0 when there is none. An index out of
// the group's range (0 included) is an error, as in After Effects, not a null.
duk_ret_t Child(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0);
    // A string argument selects by name. Anything else is taken as an index, and an undefined or
    // non-number index fails the range test because IndexArg gives 0.
    const bool by_name = duk_is_string(ctx, 1) != 0;
    const std::string name = by_name ? StringArg(ctx, 1) : std::string();
    const long i = by_name ? 0 : IndexArg(ctx, 1);
    // Items are left to their own check below, so a footage item fails as not a composition rather
    // than as out of range.
    if (!by_name && n.kind != NodeKind::Item && (i < 1 || i > CountOf(n))) {
        OutOfRange(ctx);
    }
    int id = 0;
    // Walks the list and keeps the id of the first element that matches by name, or that sits at
    // place i. When none does, id stays 0.
    auto pick = [&](auto& list, auto&& match, auto&& make) {
        for (std::size_t k = 0; k < list.size(); ++k) {
            if (by_name ? match(*list[k]) : static_cast<long>(k) + 1 == i) {
                id = s.idOf(make(*list[k]));
                return;
            }
        }
    };
    switch (n.kind) {
    case NodeKind::Item: {
        Comp& comp = CompOf(ctx, n);
        if (!by_name && (i < 1 || i > static_cast<long>(comp.layers.size()))) {
            OutOfRange(ctx);
        }
        pick(
            comp.layers, [&](Layer& l) { return l.name == name; },
            [](Layer& l) { return LayerNode(l); });
        break;
    }
    case NodeKind::Layer:
        // A layer's groups are found by name or match name only. A camera has no Effects or Masks
        // group, so those names give 0 for it.
        if (name == "Transform" || name == "ADBE Transform Group") {
            id = s.idOf(LayerNode(*n.layer, NodeKind::Transform));
        } else if (HasEffectsAndMasks(*n.layer) &&
                   (name == "Effects" || name == "ADBE Effect Parade")) {
            id = s.idOf(LayerNode(*n.layer, NodeKind::Effects));
        } else if (HasEffectsAndMasks(*n.layer) &&
                   (name == "Masks" || name == "ADBE Mask Parade")) {
            id = s.idOf(LayerNode(*n.layer, NodeKind::Masks));
        }
        break;
    case NodeKind::Effects:
        pick(
            n.layer->effects,
            [&](EffectInstance& fx) { return fx.name == name || fx.module->match_name == name; },
            [](EffectInstance& fx) { return EffectNode(fx); });
        break;
    case NodeKind::Masks:
        pick(
            n.layer->masks, [&](Mask& m) { return m.name == name; },
            [](Mask& m) { return MaskNode(m); });
        break;
    case NodeKind::Transform: {
        // By index this is entry i - 1 of the table. A name that does not match gives -1, and so
        // id 0.
        const int entry = by_name ? TransformEntryNamed(name) : static_cast<int>(i) - 1;
        if (entry >= 0 && entry < kTransformCount) {
            id = s.idOf(TransformNode(*n.layer, entry));
        }
        break;
    }
    case NodeKind::Effect: {
        // Parameter i is property(i); parameter 0 (the input layer) is not a property.
        auto& params = n.effect->params;
        // Starts at 1, so parameter 0 is never returned; by index, k equals i.
        for (std::size_t k = 1; k < params.size(); ++k) {
            if (by_name ? params[k].stream.name == name : static_cast<long>(k) == i) {
                id = s.idOf(ParamNode(*n.effect, static_cast<int>(k)));
                break;
            }
        }
        break;
    }
    case NodeKind::Mask:
        // A mask's only child is its path, reached by index 1 or by one of three names.
        if (i == 1 || name == "Mask Path" || name == "ADBE Mask Shape" || name == "maskShape") {
            id = s.idOf(MaskPathNode(*n.mask));
        }
        break;
    case NodeKind::Prop:
        break;
    }
    duk_push_int(ctx, id);
    return 1;
}

Node& PropArg(duk_context* ctx, Session& s) {
    return NodeArg(ctx, s, 0, NodeKind::Prop);
}

// value(id, time or undefined for the comp's current time, preExpression): the stored value
// with preExpression true, else the value after the property's expression.
duk_ret_t GetValue(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    // The time is read in comp seconds and turned into the layer's time, the time the stream is
    // kept in.
    const Time t = n.layer->toLayerTime(CompTime(ctx, 1, *n.layer->comp));
    // Any value is taken by its truthiness, so an omitted argument gives the value after the
    // expression.
    const bool pre = duk_to_boolean(ctx, 2) != 0;
    PushValue(ctx, n, pre ? n.stream->valueAt(t) : ValueAfterExpression(s.host(), TargetOf(n), t));
    return 1;
}

duk_ret_t SetValue(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    const Value v = ValueArg(ctx, 1, n);
    // Checked after ValueArg, so a value that fails its own check is reported before the keyframe
    // error.
    if (!n.stream->keys.empty()) {
        Throw(ctx, "setValue cannot be used on a property with keyframes; use setValueAtTime");
    }
    n.stream->value = v;
    Changed(s, n);
    return 0;
}

duk_ret_t SetValueAtTime(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    RequireVarying(ctx, n);
    const Time t = n.layer->toLayerTime(CompTime(ctx, 1, *n.layer->comp));
    const Value v = ValueArg(ctx, 2, n);
    n.stream->setKey(t, v);
    Changed(s, n);
    return 0;
}

duk_ret_t AddKey(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    RequireVarying(ctx, n);
    const Time t = n.layer->toLayerTime(CompTime(ctx, 1, *n.layer->comp));
    // The new key takes the stored value the property has at t, before any expression. setKey's
    // result plus one is the key's 1-based index.
    duk_push_int(ctx, static_cast<int>(n.stream->setKey(t, n.stream->valueAt(t))) + 1);
    return 1;
}

duk_ret_t RemoveKey(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    Keyframe& key = KeyArg(ctx, n, 1);
    auto& keys = n.stream->keys;
    if (keys.size() == 1) {
        n.stream->value = key.value; // the last key's value stays as the static value
    }
    // key refers into keys, so its offset from keys.data() is its position.
    keys.erase(keys.begin() + (&key - keys.data()));
    return 0;
}

duk_ret_t KeyTime(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    // Key times are kept in layer time, and the script gets them in comp seconds, the form it
    // gives them in.
    duk_push_number(ctx, Seconds(n.layer->toCompTime(KeyArg(ctx, n, 1).time)));
    return 1;
}

duk_ret_t KeyValue(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = PropArg(ctx, s);
    PushValue(ctx, n, KeyArg(ctx, n, 1).value);
    return 1;
}

duk_ret_t AddNull(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Node& n = NodeArg(ctx, s, 0, NodeKind::Item);
    Comp& comp = CompOf(ctx, n);
    // Counts the comp's null layers so the new one is named Null N+1; with two nulls, the name is
    // Null 3.
    int nulls = 0;
    for (const auto& l : comp.layers) {
        nulls += l->kind == LayerKind::Null ? 1 : 0;
    }
    Layer& layer = s.project().addLayer(comp, "Null " + std::to_string(nulls + 1), LayerKind::Null);
    PushId(ctx, s, LayerNode(layer));
    return 1;
}

// move(id, other id or 0, "before" | "after" | "top" | "bottom").
duk_ret_t Move(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    Layer& layer = *NodeArg(ctx, s, 0, NodeKind::Layer).layer;
    const std::string where = StringArg(ctx, 2);
    Layer* other = nullptr;
    // Only before and after use the other layer. With top, bottom or any other word, argument 1 is
    // not read.
    if (where == "before" || where == "after") {
        other = NodeArg(ctx, s, 1, NodeKind::Layer).layer;
        // Moving a layer next to one in another comp is refused.
        if (other->comp != layer.comp) {
            Throw(ctx, "the layers are in different compositions");
        }
        // Moving a layer before or after itself leaves the order as it is.
        if (other == &layer) {
            return 0;
        }
    }
    auto& layers = layer.comp->layers;
    const auto from = layers.begin() + layer.index();
    // The layer is taken out first, so the other layer's index below is its place in the shortened
    // list. With A, B, C and A moved after C, B and C remain with C at 1, so A goes in at 2 and
    // the order is B, C, A.
    std::unique_ptr<Layer> moving = std::move(*from);
    layers.erase(from);
    // 0 is the top. Any word besides bottom, before and after also moves the layer to the top.
    std::size_t to = 0;
    if (where == "bottom") {
        to = layers.size();
    } else if (other != nullptr) {
        to = static_cast<std::size_t>(other->index()) + (where == "after" ? 1 : 0);
    }
    layers.insert(layers.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    return 0;
}

// dialog("confirm" | "alert", text): true for a confirm answered yes.
duk_ret_t ShowDialog(duk_context* ctx) {
    Records& r = SessionOf(ctx).host().records();
    const std::string kind = StringArg(ctx, 0);
    // The text is kept through KeptText together with the dialog's kind. The answer starts as
    // false, which an alert keeps.
    Dialog d{kind, KeptText(StringArg(ctx, 1)), false};
    if (kind == "confirm") {
        // A confirm takes the next queued answer, or the default when none is queued; each queued
        // answer is used once.
        d.answer = r.confirm_default;
        if (!r.confirm_answers.empty()) {
            d.answer = r.confirm_answers.front();
            r.confirm_answers.pop_front();
        }
    }
    duk_push_boolean(ctx, d.answer ? 1 : 0);
    r.dialogs.push_back(std::move(d));
    return 1;
}

// undo(true, name) opens a group as AEGP_StartUndoGroup does; undo(false) closes one that the
// script opened (a close without an open is ignored).
duk_ret_t Undo(duk_context* ctx) {
    Session& s = SessionOf(ctx);
    UndoHistory& undo = s.host().undo();
    if (BoolArg(ctx, 0)) {
        // Without a name, the group opens with an empty one.
        undo.openGroup(duk_is_undefined(ctx, 1) ? "" : StringArg(ctx, 1));
        ++s.open_undo_groups;
    } else if (s.open_undo_groups > 0) {
        undo.closeGroup();
        --s.open_undo_groups;
    }
    return 0;
}

struct NativeEntry {
    const char* name;
    duk_c_function fn;
    duk_idx_t nargs;
};

// nargs is the count Duktape gives each function: missing arguments arrive as undefined and extra
// ones are dropped, and the index checks above rely on this.
constexpr NativeEntry kNatives[] = {
    {"kind", &Kind, 1},         {"activeItem", &ActiveItem, 0},
    {"numItems", &NumItems, 0}, {"item", &ItemAt, 1},
    {"get", &Get, 2},           {"set", &Set, 3},
    {"child", &Child, 2},       {"value", &GetValue, 3},
    {"setValue", &SetValue, 2}, {"setValueAtTime", &SetValueAtTime, 3},
    {"addKey", &AddKey, 2},     {"removeKey", &RemoveKey, 2},
    {"keyTime", &KeyTime, 2},   {"keyValue", &KeyValue, 2},
    {"addNull", &AddNull, 1},   {"move", &Move, 3},
    {"dialog", &ShowDialog, 2}, {"undo", &Undo, 2},
};

} // namespace

// Points the stash at session, which must outlive every native call made while the pointer is
// stored.
void UseSession(duk_context* ctx, Session& session) {
    duk_push_global_stash(ctx);
    duk_push_pointer(ctx, &session);
    duk_put_prop_string(ctx, -2, kSessionKey);
    duk_pop(ctx);
}

void PushBridge(duk_context* ctx, Session& session) {
    UseSession(ctx, session);

    // The new object stays on the stack top, where each function is stored under its name and
    // AddCreationNatives and AddEaseNatives add theirs; it is left there for the caller.
    duk_push_object(ctx);
    for (const NativeEntry& e : kNatives) {
        duk_push_c_function(ctx, e.fn, e.nargs);
        duk_put_prop_string(ctx, -2, e.name);
    }
    AddCreationNatives(ctx);
    AddEaseNatives(ctx);
}

} // namespace host::script
