/*
 * Holds the ExtendScript texts of the effect's script actions and hands each out as a string that
 * is built once. The stored scripts go through EvalWrapped; the null-controller script is joined
 * from a head, a "true" or "false" literal and a body, with one cached string for each choice; the
 * quote fix goes out as raw text. Every script reads myComp, myLayer and myFX from the prefix and
 * reaches parameters by index, three per vertex: the point at 3v, its in tangent at 3v-1 and its
 * out tangent at 3v+1.
 */
#include "ActionScripts.h"

#include "StoredScripts.h"

namespace {

// ExtendScript is ECMAScript 3: no let, no arrow functions, no Array.prototype.map.
constexpr const char* kThreeD = R"js((function () {
    var dimension = myFX.property(312);
    myLayer.threeDLayer = true;
    if (dimension.numKeys > 0) {
        dimension.setValueAtTime(myComp.time, 2);
    } else {
        dimension.setValue(2);
    }
})();)js";

// The test !(choice > 0) also returns when the value is not a number. Vertex v types 3v-1, 3v and
// 3v+1, so 100 vertices reach 2 to 301, the same span that the remove and quote-fix scripts walk:
// v = 1 gives 2, 3, 4 and v = 100 gives 299, 300, 301.
constexpr const char* kTypeExpression = R"js((function () {
    var choice = myFX.property(1).value;
    var shape, count, tangents, v;
    if (!(choice > 0)) {
        return;
    }
    shape = myLayer.Masks.property(choice).maskShape.valueAtTime(myComp.time, false);
    count = Math.min(shape.vertices.length, 100);
    tangents = myFX.property(303).value == 2;
    function type(prop) {
        if (prop.expression == '') {
            prop.expression = 'value';
        }
    }
    for (v = 1; v <= count; v++) {
        if (tangents) {
            type(myFX.property(3 * v - 1));
        }
        type(myFX.property(3 * v));
        if (tangents) {
            type(myFX.property(3 * v + 1));
        }
    }
})();)js";

// Walks the whole span 2 to 301 whatever mask or tangent mode is chosen, and assigns only where an
// expression is present, so parameters without one are not written.
constexpr const char* kRemoveExpressions = R"js((function () {
    var e, prop;
    for (e = 2; e <= 301; e++) {
        prop = myFX.property(e);
        if (prop.expression != '') {
            prop.expression = '';
        }
    }
})();)js";

// Between the two pieces: "true" or "false", whether the expressions name the composition.
constexpr const char* kNullControllerHead = ");(function () {\n    var withCompName = ";
// Opens with ";" so that the head's "var withCompName = " plus the chosen literal becomes a full
// statement, for example "var withCompName = true;". Each driven parameter gets an expression such
// as l = thisComp.layer('name');l.toWorld([0,0,0]);. Point nulls are parented to the layer and
// tangent nulls to their point's null. With a point at [100,100,0] and a tangent at [110,100,0],
// the tangent null sits at [20,0,0], which is 10 in world space under the parent's 50% scale.
constexpr const char* kNullControllerBody = R"js(;
    var threeD, tans, myMask, myShape, myProp, count, v, pointNull;
    // A name as the inside of a quoted literal of the expression language: no quote, backslash
    // or line break is left as it is, so the literal holds the name unchanged whichever quote
    // delimits it (the quote fix turns the single quotes into double ones afterwards) and no
    // name can end it early.
    function literal(s) {
        var out = '';
        var i, c, hex;
        for (i = 0; i < s.length; i++) {
            c = s.charCodeAt(i);
            if (c == 92) {
                out += '\\\\';
            } else if (c < 32 || c == 34 || c == 39 || c == 127 || c == 0x2028 || c == 0x2029) {
                hex = c.toString(16);
                while (hex.length < 4) {
                    hex = '0' + hex;
                }
                out += '\\u' + hex;
            } else {
                out += s.charAt(i);
            }
        }
        return out;
    }
    function expressionFor(nullName) {
        var from = withCompName ? "comp('" + literal(myComp.name) + "')" : 'thisComp';
        return 'l = ' + from + ".layer('" + literal(nullName) + "');l.toWorld([0,0,0]);";
    }
    function addNull(prop, parent) {
        var n = myComp.layers.addNull();
        if (threeD) {
            n.threeDLayer = true;
        }
        n.parent = parent;
        n.name = prop.name + '_' + myLayer.name + '_' + myMask.name;
        return n;
    }
    // The null's position: valueAt(t) at each key time of prop, with the key's eases, or
    // valueAt() once when prop has no keys.
    function place(n, prop, valueAt) {
        var k, t, a, b;
        if (prop.numKeys == 0) {
            n.position.setValue(valueAt());
            return;
        }
        for (k = 1; k <= prop.numKeys; k++) {
            t = prop.keyTime(k);
            n.position.setValueAtTime(t, valueAt(t));
            a = prop.keyInTemporalEase(k)[0];
            b = prop.keyOutTemporalEase(k)[0];
            n.position.setTemporalEaseAtKey(k, [new KeyframeEase(a.speed, a.influence)],
                                            [new KeyframeEase(b.speed, b.influence)]);
        }
    }
    function settle(n) {
        n.scale.setValue([50, 50, 50]);
        if (threeD) {
            n.orientation.setValue([0, 0, 0]);
            n.xRotation.setValue(0);
            n.yRotation.setValue(0);
            n.zRotation.setValue(0);
        } else {
            n.rotation.setValue(0);
        }
    }
    // A tangent's null, in the space of its Point's null (scaled to 50%, hence twice the offset).
    function addTangentNull(pointNull, point, tangent, isIn) {
        var n = addNull(tangent, pointNull);
        place(n, tangent, function (t) {
            var a = t === undefined ? tangent.value : tangent.valueAtTime(t, false);
            var b = t === undefined ? point.value : point.valueAtTime(t, false);
            return [(a[0] - b[0]) * 2, (a[1] - b[1]) * 2, (a[2] - b[2]) * 2];
        });
        tangent.expression = expressionFor(n.name);
        settle(n);
        n.label = 9;
        if (isIn) {
            n.moveBefore(pointNull);
            n.shy = true;
        } else {
            n.shy = true;
            n.moveAfter(pointNull);
        }
    }
    if (myFX.property(1).value > 0) {
        myMask = myLayer.Masks.property(myFX.property(1).value);
        myShape = myMask.maskShape.valueAtTime(myComp.time, false);
        tans = myFX.property(303).value;
        threeD = myFX.property(312).value == 2;
        // The effect has point parameters for 100 vertices: the nulls stop at the 100th.
        count = Math.min(myShape.vertices.length, 100);
        for (v = 0; v < count; v++) {
            myProp = myFX.property((v + 1) * 3);
            pointNull = addNull(myProp, myLayer);
            place(pointNull, myProp, function (t) {
                return t === undefined ? myProp.value : myProp.valueAtTime(t, false);
            });
            myProp.expression = expressionFor(pointNull.name);
            settle(pointNull);
            pointNull.label = 2;
            pointNull.shy = true;
            pointNull.moveBefore(myLayer);
            if (tans == 2) {
                addTangentNull(pointNull, myProp, myFX.property((v + 1) * 3 - 1), true);
                addTangentNull(pointNull, myProp, myFX.property((v + 1) * 3 + 1), false);
            }
        }
    }
})();)js";

// Every single quote, matched by /'/g, becomes a double quote, so comp('A').layer('B') turns into
// comp("A").layer("B"). The assignment sits in a try block, so a parameter whose expression cannot
// be set is passed over and the loop goes on to the next index.
constexpr const char* kQuoteFix =
    "for (e = 2; e <= 301; e++) {var exp = myFX.property(e).expression;var re = /'/gi;var newExp "
    "= exp.replace(re, \"\\\"\");try{myFX.property(e).expression = newExp;}catch(er){}}";

} // namespace

// The function-local static is built on the first call and is thread-safe to initialise under
// C++11. Later calls return the same string, so the reference stays valid for the life of the
// program.
const std::string& ThreeDScript() {
    static const std::string script = EvalWrapped(kThreeD);
    return script;
}

// Same one-time build as ThreeDScript.
const std::string& TypeExpressionScript() {
    static const std::string script = EvalWrapped(kTypeExpression);
    return script;
}

// Same one-time build as ThreeDScript.
const std::string& RemoveExpressionsScript() {
    static const std::string script = EvalWrapped(kRemoveExpressions);
    return script;
}

// Both variants are built on the first call, whatever the argument, and each call returns a
// reference to one of the two statics.
const std::string& NullControllerScript(bool withCompName) {
    static const std::string thisComp =
        std::string(kNullControllerHead) + "false" + kNullControllerBody;
    static const std::string namedComp =
        std::string(kNullControllerHead) + "true" + kNullControllerBody;
    return withCompName ? namedComp : thisComp;
}

// Returned unwrapped, unlike the stored scripts. The pointer refers to a string literal, so it
// never dangles.
const char* QuoteFixScript() {
    return kQuoteFix;
}
