/*
 * Holds two ExtendScript bodies as raw literals and wraps each once into an eval statement for
 * "Mask Path" to run. Mask -> Points copies the path's vertices and tangents, at every key time,
 * into the effect's point properties. Points -> Mask writes those properties back into the path at
 * the comp time. Each accessor builds its wrapped text on its first call and returns the same
 * string after that.
 */
#include "StoredScripts.h"

#include "ScriptLiteral.h"

namespace {

// ExtendScript is ECMAScript 3: no let, no arrow functions, no Array.prototype.map.
constexpr const char* kMaskToPoints = R"js((function () {
    var path = myMask.maskShape;
    var times = [];
    var shapes = [];
    var count = 0;
    var i, v;
    if (path.numKeys > 0) {
        for (i = 1; i <= path.numKeys; i++) {
            times.push(path.keyTime(i));
            shapes.push(path.keyValue(i));
        }
    } else {
        shapes.push(path.value);
    }
    for (i = 0; i < shapes.length; i++) {
        count = Math.max(count, Math.min(shapes[i].vertices.length, 100));
    }
    function tangent(list, v) {
        return (list && list[v]) ? list[v] : [0, 0];
    }
    // role: 0 in tangent, 1 point, 2 out tangent.
    function place(prop, role, v) {
        var depth = [];
        var j, old, s, p, t, value;
        for (j = 0; j < shapes.length; j++) {
            old = times.length > 0 ? prop.valueAtTime(times[j], true) : prop.value;
            depth.push(old.length > 2 ? old[2] : 0);
        }
        while (prop.numKeys > 0) {
            prop.removeKey(prop.numKeys);
        }
        for (j = 0; j < shapes.length; j++) {
            s = shapes[j];
            if (v >= s.vertices.length) {
                continue;
            }
            p = s.vertices[v];
            t = role == 0 ? tangent(s.inTangents, v) : role == 2 ? tangent(s.outTangents, v) : [0, 0];
            value = [p[0] + t[0], p[1] + t[1], depth[j]];
            if (times.length > 0) {
                prop.setValueAtTime(times[j], value);
            } else {
                prop.setValue(value);
            }
        }
    }
    for (v = 0; v < count; v++) {
        place(myFX.property(3 * v + 2), 0, v);
        place(myFX.property(3 * v + 3), 1, v);
        place(myFX.property(3 * v + 4), 2, v);
    }
})();)js";

// Property numbers are the effect's parameter indices: 312 is "Mask dimension", 303 the path mode,
// and 0-based vertex v reads 3v+2, 3v+3 and 3v+4, the in tangent, point and out tangent of vertex
// v+1. Every path vertex is copied first, so vertices past count keep their values. Tangents are
// stored as positions and become offsets by subtracting the point: point [100, 50] with in tangent
// [90, 50] gives the vector [-10, 0].
constexpr const char* kPointsToMask = R"js((function () {
    if (myFX.property(312).value == 2) {
        return;
    }
    var shape = myMask.value;
    var count = Math.min(shape.vertices.length, 100);
    var vertices = [];
    var inTangents = [];
    var outTangents = [];
    // In "Vertices only" the effect shows and bakes no tangents: none are written.
    var withTangents = myFX.property(303).value == 2;
    var v, p, tin, tout, out;
    for (v = 0; v < shape.vertices.length; v++) {
        vertices.push(shape.vertices[v]);
        inTangents.push(shape.inTangents[v]);
        outTangents.push(shape.outTangents[v]);
    }
    for (v = 0; v < count; v++) {
        p = myFX.property(3 * v + 3).value;
        tin = myFX.property(3 * v + 2).value;
        tout = myFX.property(3 * v + 4).value;
        vertices[v] = [p[0], p[1]];
        inTangents[v] = withTangents ? [tin[0] - p[0], tin[1] - p[1]] : [0, 0];
        outTangents[v] = withTangents ? [tout[0] - p[0], tout[1] - p[1]] : [0, 0];
    }
    out = new Shape();
    out.vertices = vertices;
    out.inTangents = inTangents;
    out.outTangents = outTangents;
    out.closed = shape.closed;
    if (myMask.numKeys > 0) {
        myMask.setValueAtTime(myComp.time, out);
    } else {
        myMask.setValue(out);
    }
})();)js";

} // namespace

// Builds a new string on every call; each of the two accessors below calls it only once.
std::string EvalWrapped(const std::string& body) {
    std::string out = "eval('";
    // The single quote passed here is the delimiter that the body is escaped for, matching the
    // quotes written around it.
    velmora::AppendLiteralText(out, body, '\'');
    out += "');";
    return out;
}

const std::string& MaskToPointsScript() {
    // A function-local static: it is built on the first call, with the thread-safe initialization
    // of C++11 statics, and the same reference is returned for the life of the module.
    static const std::string script = EvalWrapped(kMaskToPoints);
    return script;
}

// Built and kept the same way as the Mask -> Points script, independently of it.
const std::string& PointsToMaskScript() {
    static const std::string script = EvalWrapped(kPointsToMask);
    return script;
}
