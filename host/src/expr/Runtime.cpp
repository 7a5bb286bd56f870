// The expression heap's runtime, in ECMAScript 5:
//   - __run(fn, comp, layer, property, time, value): runs a compiled expression (the function
//     that Rewrite.cpp writes for its text);
//   - the objects an expression reaches (comp, layer, effect, property, group), over the native
//     functions of Natives.cpp (the object N);
//   - the global functions of the expression language (comp, radiansToDegrees, length, ...) and
//     the array arithmetic that the rewritten text calls (__add, __sub, __mul, __div, __neg).
#include "Engine.h"

namespace host::expr {

// Holds the expression runtime as ECMAScript 5 source whose value is a function of N, the object
// of natives, and G, the global object, on which it sets its globals. Project objects are wrappers
// around numeric ids whose getters ask N on each read; wrap picks the wrapper by N.kind, and an
// effect is a callable function. The arithmetic helpers work element by element, with a Property
// standing for its value and a shorter array padded with 0, so __add([1, 2], [3]) gives [4, 2].
// __run builds a Context that wraps comp, layer and property once, on first use, and returns the
// plain value of the compiled function's result.
const char* const kRuntime = R"js((function (N, G) {
    // ---- the objects ----
    function defineGetters(proto, names, get) {
        names.forEach(function (n) {
            Object.defineProperty(proto, n, {
                configurable: true, enumerable: true, get: function () { return get(this, n); }
            });
        });
    }
    function attr(o, n) { return N.get(o._id, n); }

    function Comp(id) { this._id = id; }
    function Layer(id) { this._id = id; }
    function Property(id) { this._id = id; }
    function Group(id) { this._id = id; }
    function MaskGroup(id) { this._id = id; }
    function Transform(id) { this._id = id; }
    var EffectProto = Object.create(Function.prototype);

    function wrap(id) {
        if (id === null || id === undefined) { return null; }
        switch (N.kind(id)) {
        case 'comp': return new Comp(id);
        case 'layer': return new Layer(id);
        case 'property': return new Property(id);
        case 'mask': return new MaskGroup(id);
        case 'transform': return new Transform(id);
        case 'effect':
            var e = function (x) { return e.param(x); };
            Object.defineProperty(e, '_id', {value: id});
            Object.setPrototypeOf(e, EffectProto);
            return e;
        default: return new Group(id);
        }
    }
    G.__wrap = wrap;
    function group(o, n) { return wrap(N.group(o._id, n === undefined ? 1 : n)); }

    defineGetters(Comp.prototype, ['name', 'numLayers', 'width', 'height', 'duration',
                                   'frameDuration'], attr);
    Comp.prototype.layer = function (x) { return wrap(N.layer(this._id, x)); };

    var TRANSFORM = ['anchorPoint', 'position', 'scale', 'orientation', 'xRotation', 'yRotation',
                     'zRotation', 'rotation', 'opacity'];
    defineGetters(Layer.prototype, ['name', 'index', 'width', 'height', 'hasParent', 'inPoint',
                                    'outPoint', 'startTime', 'threeDLayer'], attr);
    defineGetters(Layer.prototype, ['parent'], function (o) { return wrap(N.get(o._id, 'parent')); });
    defineGetters(Layer.prototype, TRANSFORM, function (o, n) { return wrap(N.transform(o._id, n)); });
    defineGetters(Layer.prototype, ['transform'], function (o) { return wrap(N.group(o._id, 0)); });
    Layer.prototype.effect = function (x) { return wrap(N.effect(this._id, x)); };
    Layer.prototype.mask = function (x) { return wrap(N.mask(this._id, x)); };
    Layer.prototype.toWorld = function (p, t) { return N.toWorld(this._id, plain(p), t, false); };
    Layer.prototype.fromWorld = function (p, t) { return N.toWorld(this._id, plain(p), t, true); };
    Layer.prototype.toComp = Layer.prototype.toWorld;
    Layer.prototype.fromComp = Layer.prototype.fromWorld;

    defineGetters(Transform.prototype, TRANSFORM, function (o, n) {
        return wrap(N.transform(N.get(o._id, 'layer'), n));
    });
    defineGetters(Transform.prototype, ['name'], attr);
    Transform.prototype.propertyGroup = function (n) { return group(this, n); };

    defineGetters(EffectProto, ['name', 'matchName', 'active', 'numProperties'], attr);
    EffectProto.param = function (x) { return wrap(N.param(this._id, x)); };
    EffectProto.propertyGroup = function (n) { return group(this, n); };

    defineGetters(MaskGroup.prototype, ['name', 'maskIndex'], attr);
    defineGetters(MaskGroup.prototype, ['maskPath', 'maskShape'], function (o) {
        return wrap(N.param(o._id, 1));
    });
    MaskGroup.prototype.propertyGroup = function (n) { return group(this, n); };

    defineGetters(Group.prototype, ['name', 'numProperties'], attr);
    Group.prototype.propertyGroup = function (n) { return group(this, n); };

    defineGetters(Property.prototype, ['name', 'numKeys', 'propertyIndex'], attr);
    defineGetters(Property.prototype, ['value'], function (o) { return N.value(o._id, undefined); });
    Property.prototype.valueAtTime = function (t) {
        if (typeof t !== 'number') { throw new TypeError('valueAtTime: a time in seconds was expected'); }
        return N.value(this._id, t);
    };
    Property.prototype.propertyGroup = function (n) { return group(this, n); };
    Property.prototype.valueOf = function () { return this.value; };
    Property.prototype.toString = function () { return String(this.value); };
    // prop[i]: the i-th element of the value.
    [0, 1, 2, 3].forEach(function (i) {
        Object.defineProperty(Property.prototype, String(i), {
            configurable: true, get: function () { return this.value[i]; }
        });
    });

    // A property stands for its value wherever a value is needed.
    function plain(v) { return (v instanceof Property) ? v.value : v; }

    // ---- array arithmetic ----
    var isArray = Array.isArray;
    function both(a, b, f) {
        var n = Math.max(a.length, b.length), out = new Array(n), i;
        for (i = 0; i < n; i++) {
            out[i] = f(i < a.length ? a[i] : 0, i < b.length ? b[i] : 0);
        }
        return out;
    }
    function each(a, f) {
        var out = new Array(a.length), i;
        for (i = 0; i < a.length; i++) { out[i] = f(a[i]); }
        return out;
    }
    function add(a, b) {
        if (typeof a === 'number' && typeof b === 'number') { return a + b; }
        a = plain(a); b = plain(b);
        return isArray(a) && isArray(b) ? both(a, b, add) : a + b;
    }
    function sub(a, b) {
        if (typeof a === 'number' && typeof b === 'number') { return a - b; }
        a = plain(a); b = plain(b);
        return isArray(a) && isArray(b) ? both(a, b, sub) : a - b;
    }
    function mul(a, b) {
        if (typeof a === 'number' && typeof b === 'number') { return a * b; }
        a = plain(a); b = plain(b);
        if (isArray(a) && typeof b === 'number') { return each(a, function (x) { return mul(x, b); }); }
        if (typeof a === 'number' && isArray(b)) { return each(b, function (x) { return mul(a, x); }); }
        return a * b;
    }
    function div(a, b) {
        if (typeof a === 'number' && typeof b === 'number') { return a / b; }
        a = plain(a); b = plain(b);
        if (isArray(a) && typeof b === 'number') { return each(a, function (x) { return div(x, b); }); }
        return a / b;
    }
    function neg(a) {
        if (typeof a === 'number') { return -a; }
        a = plain(a);
        return isArray(a) ? each(a, neg) : -a;
    }
    function hidden(name, f) {
        Object.defineProperty(G, name, {value: f, writable: false, configurable: false});
    }
    hidden('__add', add);
    hidden('__sub', sub);
    hidden('__mul', mul);
    hidden('__div', div);
    hidden('__neg', neg);

    // ---- the global functions of the language ----
    function vector(v, what) {
        v = plain(v);
        if (typeof v === 'number') { return [v]; }
        if (!isArray(v)) { throw new TypeError(what + ': an array was expected'); }
        return v;
    }
    G.comp = function (name) { return wrap(N.comp(name)); };
    G.radiansToDegrees = function (r) { return plain(r) * 180 / Math.PI; };
    G.degreesToRadians = function (d) { return plain(d) * Math.PI / 180; };
    G.add = add;
    G.sub = sub;
    G.mul = mul;
    G.div = div;
    G.length = function (a, b) {
        var v = vector(a, 'length'), s = 0, i;
        if (b !== undefined) { v = sub(v, vector(b, 'length')); }
        for (i = 0; i < v.length; i++) { s += v[i] * v[i]; }
        return Math.sqrt(s);
    };
    G.dot = function (a, b) {
        a = vector(a, 'dot'); b = vector(b, 'dot');
        var s = 0, i;
        for (i = 0; i < Math.min(a.length, b.length); i++) { s += a[i] * b[i]; }
        return s;
    };
    G.cross = function (a, b) {
        a = vector(a, 'cross'); b = vector(b, 'cross');
        return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]];
    };
    G.normalize = function (a) { return div(vector(a, 'normalize'), G.length(a)); };
    G.clamp = function (v, lo, hi) {
        v = plain(v); lo = plain(lo); hi = plain(hi);
        if (isArray(v)) {
            return each(v, function (x, i) { return Math.min(Math.max(x, lo), hi); });
        }
        return Math.min(Math.max(v, lo), hi);
    };
    G.linear = function (t, tMin, tMax, v1, v2) {
        if (arguments.length === 3) { return G.linear(t, 0, 1, tMin, tMax); }
        t = plain(t); tMin = plain(tMin); tMax = plain(tMax);
        var f = tMax === tMin ? (t < tMin ? 0 : 1) : (t - tMin) / (tMax - tMin);
        f = Math.min(Math.max(f, 0), 1);
        return add(mul(plain(v1), 1 - f), mul(plain(v2), f));
    };

    // ---- running ----
    function Context(comp, layer, prop, time, value) {
        this._comp = comp;
        this._layer = layer;
        this._prop = prop;
        this.time = time;
        this.value = value;
    }
    Context.prototype.comp = function () { return this.c || (this.c = wrap(this._comp)); };
    Context.prototype.layer = function () { return this.l || (this.l = wrap(this._layer)); };
    Context.prototype.prop = function () { return this.p || (this.p = wrap(this._prop)); };
    Context.prototype.layerFn = function (n) {
        var l = this.layer();
        return function () { return l[n].apply(l, arguments); };
    };
    Context.prototype.compFn = function (n) {
        var c = this.comp();
        return function () { return c[n].apply(c, arguments); };
    };
    Context.prototype.propFn = function (n) {
        var p = this.prop();
        return function () { return p[n].apply(p, arguments); };
    };

    hidden('__run', function (fn, comp, layer, prop, time, value) {
        return plain(fn(new Context(comp, layer, prop, time, value)));
    });
}))js";

} // namespace host::expr
