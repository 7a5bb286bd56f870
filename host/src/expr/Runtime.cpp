// The expression heap's runtime, in ECMAScript 5 (it runs in Duktape next to Esprima):
//   - __compile(text): parses the text with Esprima and rewrites it from the syntax tree into the
//     source of a function of one argument (the evaluation's context) that returns the
//     expression's value;
//   - __run(fn, comp, layer, property, time, value): runs a compiled expression;
//   - the objects an expression reaches (comp, layer, effect, property, group), over the native
//     functions of Natives.cpp (the object N);
//   - the global functions of the expression language (comp, radiansToDegrees, length, ...) and
//     the array arithmetic that the rewritten text calls (__add, __sub, __mul, __div, __neg).
//
// The rewrite (generated from the tree; the text between rewritten nodes is copied as it is, so
// line numbers and comments stay):
//   a + b, a - b, a * b, a / b  ->  __add(a, b), __sub(a, b), __mul(a, b), __div(a, b)
//   -a                          ->  __neg(a)          (not for a number literal)
//   x += y (-=, *=, /=)         ->  (x = __add(x, y))  ...
//   E;  (a statement of the expression itself, not of a function in it)  ->  __r=(E);
// and the function is
//   function (__c) {var __r, <names the expression assigns without declaring>,
//                   <context names it uses> = <their value from __c>; <rewritten text>
//                   return __r;}
// so every evaluation has its own variables (an expression's variables never leak into the next
// one), and the value is the completion value of the last expression statement executed.
#include "Engine.h"

namespace host::expr {

const char* const kRuntime = R"js((function (N, G) {
    var esprima = G.esprima;

    // ---- rewriting ----
    var OPS = {'+': '__add', '-': '__sub', '*': '__mul', '/': '__div'};
    var ASSIGN_OPS = {'+=': '__add', '-=': '__sub', '*=': '__mul', '/=': '__div'};
    // Names bound for the expression when it uses them, with their value.
    var CONTEXT = {
        thisComp: '__c.comp()', thisLayer: '__c.layer()', thisProperty: '__c.prop()',
        time: '__c.time', value: '__c.value',
        valueAtTime: '__c.propFn("valueAtTime")', numKeys: '__c.prop().numKeys',
        propertyGroup: '__c.propFn("propertyGroup")',
        effect: '__c.layerFn("effect")', mask: '__c.layerFn("mask")',
        toWorld: '__c.layerFn("toWorld")', fromWorld: '__c.layerFn("fromWorld")',
        toComp: '__c.layerFn("toComp")', fromComp: '__c.layerFn("fromComp")',
        layer: '__c.compFn("layer")',
        index: '__c.layer().index', name: '__c.layer().name', transform: '__c.layer().transform',
        anchorPoint: '__c.layer().anchorPoint', position: '__c.layer().position',
        scale: '__c.layer().scale', rotation: '__c.layer().rotation',
        orientation: '__c.layer().orientation', xRotation: '__c.layer().xRotation',
        yRotation: '__c.layer().yRotation', zRotation: '__c.layer().zRotation',
        opacity: '__c.layer().opacity', hasParent: '__c.layer().hasParent',
        parent: '__c.layer().parent', width: '__c.layer().width', height: '__c.layer().height',
        inPoint: '__c.layer().inPoint', outPoint: '__c.layer().outPoint',
        startTime: '__c.layer().startTime'
    };
    var own = Object.prototype.hasOwnProperty;

    function isFunction(node) {
        return node.type === 'FunctionDeclaration' || node.type === 'FunctionExpression' ||
               node.type === 'ArrowFunctionExpression';
    }

    // The child nodes, in text order.
    function childrenOf(node) {
        var out = [], k, v, i;
        for (k in node) {
            if (k === 'range' || !own.call(node, k)) { continue; }
            v = node[k];
            if (v === null || typeof v !== 'object') { continue; }
            if (v instanceof Array) {
                for (i = 0; i < v.length; i++) {
                    if (v[i] !== null && typeof v[i] === 'object' && typeof v[i].type === 'string') {
                        out.push(v[i]);
                    }
                }
            } else if (typeof v.type === 'string' && v.range) {
                out.push(v);
            }
        }
        out.sort(function (a, b) { return a.range[0] - b.range[0]; });
        return out;
    }

    // Whether the child identifier names something other than a variable (a property name, a
    // key, a label).
    function notReference(parent, child) {
        switch (parent.type) {
        case 'MemberExpression': return !parent.computed && child === parent.property;
        case 'Property': return !parent.computed && !parent.shorthand && child === parent.key;
        case 'LabeledStatement': case 'BreakStatement': case 'ContinueStatement':
            return child === parent.label;
        default: return false;
        }
    }

    function Rewriter(text) {
        this.text = text;
        this.used = {};     // identifiers read or written
        this.assigned = {}; // identifiers assigned
        this.declaredFunctions = {}; // functions the expression itself declares
    }
    Rewriter.prototype.slice = function (node) {
        return this.text.slice(node.range[0], node.range[1]);
    };
    // The node's text with its children rewritten. top: its expression statements are the
    // expression's own (not inside a function).
    Rewriter.prototype.splice = function (node, top) {
        var kids = childrenOf(node), pos = node.range[0], out = '', i, c, childTop;
        for (i = 0; i < kids.length; i++) {
            c = kids[i];
            if (c.range[0] < pos) { continue; } // a node shared by two keys ({a} shorthand)
            childTop = top && !isFunction(node) &&
                       !(node.type === 'TryStatement' && c === node.finalizer);
            out += this.text.slice(pos, c.range[0]) + this.gen(c, childTop, !notReference(node, c));
            pos = c.range[1];
        }
        return out + this.text.slice(pos, node.range[1]);
    };
    Rewriter.prototype.target = function (node) {
        if (node.type === 'Identifier') { this.assigned[node.name] = true; }
    };
    Rewriter.prototype.gen = function (node, top, reference) {
        var op, left;
        switch (node.type) {
        case 'Identifier':
            if (reference) { this.used[node.name] = true; }
            return this.slice(node);
        case 'BinaryExpression':
            op = OPS[node.operator];
            if (op) {
                return op + '(' + this.gen(node.left, top, true) + ',' +
                       this.gen(node.right, top, true) + ')';
            }
            break;
        case 'UnaryExpression':
            if (node.operator === '-' &&
                !(node.argument.type === 'Literal' && typeof node.argument.value === 'number')) {
                return '__neg(' + this.gen(node.argument, top, true) + ')';
            }
            break;
        case 'AssignmentExpression':
            this.target(node.left);
            op = ASSIGN_OPS[node.operator];
            if (op) {
                left = this.gen(node.left, top, true);
                return '(' + left + '=' + op + '(' + left + ',' + this.gen(node.right, top, true) + '))';
            }
            break;
        case 'UpdateExpression':
            this.target(node.argument);
            break;
        case 'ForInStatement':
            this.target(node.left);
            break;
        case 'FunctionDeclaration':
            if (top && node.id) { this.declaredFunctions[node.id.name] = true; }
            break;
        case 'ExpressionStatement':
            if (top) {
                var e = node.expression;
                var rest = this.text.slice(e.range[1], node.range[1]);
                return '__r=(' + this.gen(e, top, true) + ')' +
                       (rest.indexOf(';') >= 0 ? rest : rest + ';');
            }
            break;
        default:
            break;
        }
        return this.splice(node, top);
    };

    // {source} of the function for the text, or {error}: the text's syntax error.
    G.__compile = function (text) {
        var tree;
        try {
            tree = esprima.parseScript(text, {range: true});
        } catch (e) {
            var message = e.description || String(e.message || e);
            return {error: 'SyntaxError: ' + message +
                           (e.lineNumber ? ' (line ' + e.lineNumber + ')' : '')};
        }
        var r = new Rewriter(text);
        var body = r.splice(tree, true);
        var head = 'function (__c) {var __r', name;
        for (name in r.assigned) {
            if (own.call(r.assigned, name) && !own.call(CONTEXT, name)) { head += ',' + name; }
        }
        for (name in r.used) {
            if (own.call(r.used, name) && own.call(CONTEXT, name) &&
                !own.call(r.declaredFunctions, name)) {
                head += ',' + name + '=' + CONTEXT[name];
            }
        }
        // The text starts on the first line, so that error lines are the text's own.
        return {source: head + ';' + body + '\nreturn __r;}'};
    };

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
