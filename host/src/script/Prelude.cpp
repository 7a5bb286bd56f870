// The ExtendScript object model, written in ECMAScript over the bridge of Bridge.cpp.
//
// What scripts get (indices are 1-based, times are seconds of comp time):
//   app.project: activeItem (null when none), numItems, item(i); app.beginUndoGroup(name),
//     app.endUndoGroup() (recorded like AEGP_StartUndoGroup/EndUndoGroup; a group the script
//     leaves open is closed when it ends).
//   Items: CompItem, FolderItem, FootageItem (for instanceof), with id (= host::Item::id, the
//     AEGP_GetItemID value), name, typeName. CompItem: numLayers, layer(i or name), layers
//     (addNull(), length), time (settable), workAreaStart and workAreaDuration (settable,
//     kept inside the comp), duration, frameRate, frameDuration, width, height, pixelAspect
//     (always 1), layers.addSolid(colour, name, width, height, pixelAspect, duration).
//   Layers (AVLayer, CameraLayer; both Layer): index, name, parent, threeDLayer, label, shy,
//     enabled, selected, nullLayer, containingComp, moveBefore/moveAfter/moveToBeginning/
//     moveToEnd, Effects and Masks (null on a camera: cameras carry neither), transform and the
//     shortcuts position, scale, anchorPoint, orientation, xRotation, yRotation, zRotation,
//     rotation, opacity; property("Effects" | "Masks" | "Transform" or the ADBE match names).
//   Groups (Effects, Masks, Transform, an effect, a mask) are PropertyGroups: numProperties,
//     property(i or name), and callable: Effects(j) is Effects.property(j). Masks.addProperty
//     ("Mask" or "ADBE Mask Atom") and Effects.addProperty(match name) add a member.
//   Effects: matchName, name (the instance name), enabled, property(i) = parameter i.
//   Masks (MaskPropertyGroup): name, maskShape = property(1), maskMode (MaskMode.*), locked.
//   Properties: name, matchName, value, setValue (an error on a property with keyframes),
//     valueAtTime(t, preExpression), setValueAtTime, numKeys, keyTime, keyValue, addKey,
//     removeKey, keyInTemporalEase, keyOutTemporalEase, setTemporalEaseAtKey (arrays of one
//     KeyframeEase per dimension; one for spatial properties, see Eases.cpp), selected,
//     expression (setting a text with a syntax error throws; the text stays, disabled),
//     expressionEnabled, expressionError (the error of the last evaluation, "" when none),
//     canVaryOverTime, isTimeVarying.
//   Every object: propertyGroup(n), parentProperty, propertyIndex.
//   Values: numbers for one-dimensional properties (popups 1-based), [x, y] and [x, y, z] for
//     points, [r, g, b, a] for colours, a Shape for a mask path, and for a mask choice (path
//     parameter) the 1-based index of the chosen mask on the layer, 0 for none.
//   new Shape() (vertices, inTangents, outTangents, closed), new KeyframeEase(speed, influence),
//   confirm(text) (answered from Records::confirm_answers, then Records::confirm_default),
//   alert(text); both recorded in Records::dialogs. app.effects: the installed effects
//   (displayName, matchName).
// value and valueAtTime(t, false) give the value after the property's expression (host/src/expr/),
// valueAtTime(t, true) the stored one.
#include "Session.h"

namespace host::script {

const char* const kPrelude = R"js((function (H, G) {
    // Scripts do not get these (LanguageLevel.cpp); the object model keeps its own.
    var create = Object.create, define = Object.defineProperty, Guarded = Proxy,
        ownProperty = Object.getOwnPropertyDescriptor, setPrototype = Object.setPrototypeOf,
        protoOf = Object.getPrototypeOf;
    function illegal() { throw new TypeError('Illegal use of constructor'); }
    // Methods are the host's: without a prototype property (H.method).
    function hide(o, name, value) {
        define(o, name, {value: name === 'constructor' ? value : H.method(value), writable: true,
                         configurable: true});
    }
    function klass(name, base) {
        var C = function () { illegal(); };
        if (base) { C.prototype = create(base.prototype); }
        hide(C.prototype, 'constructor', C);
        hide(C.prototype, 'toString', function () { return '[object ' + name + ']'; });
        G[name] = C;
        return C;
    }
    // An attribute read (and written) through the bridge.
    function attr(C, name, key, settable) {
        var d = {enumerable: true, configurable: true,
                 get: function () { return H.get(this._id, key || name); }};
        if (settable) { d.set = function (v) { H.set(this._id, key || name, v); }; }
        define(C.prototype, name, d);
    }
    function getter(C, name, get) {
        define(C.prototype, name, {enumerable: true, configurable: true, get: get});
    }
    // A write reaches the host only through an attribute it models (an accessor with a setter);
    // any other write is an error rather than a property quietly added to the script's object.
    var refuse = {set: function (o, k, v) {
        for (var p = o; p; p = protoOf(p)) {
            var d = ownProperty(p, k);
            if (d) {
                if (d.set) { d.set.call(o, v); return true; }
                break;
            }
        }
        throw new TypeError('cannot set ' + String(k));
    }};
    function guarded(o) { return new Guarded(o, refuse); }
    function idOf(v) {
        if (v !== null && typeof v === 'object' || typeof v === 'function') {
            if (typeof v._id === 'number') { return v._id; }
        }
        throw new TypeError('an object of the project was expected');
    }

    var Project = klass('Project');
    var Item = klass('Item');
    var AVItem = klass('AVItem', Item);
    var CompItem = klass('CompItem', AVItem);
    var FolderItem = klass('FolderItem', Item);
    var FootageItem = klass('FootageItem', AVItem);
    var PropertyBase = klass('PropertyBase');
    var PropertyGroup = klass('PropertyGroup', PropertyBase);
    var Layer = klass('Layer', PropertyGroup);
    var AVLayer = klass('AVLayer', Layer);
    var CameraLayer = klass('CameraLayer', Layer);
    var MaskPropertyGroup = klass('MaskPropertyGroup', PropertyGroup);
    var Property = klass('Property', PropertyBase);
    var LayerCollection = klass('LayerCollection');

    var transformProto = create(PropertyGroup.prototype);
    var protos = {comp: CompItem.prototype, folder: FolderItem.prototype,
                  footage: FootageItem.prototype, avlayer: AVLayer.prototype,
                  camera: CameraLayer.prototype, group: PropertyGroup.prototype,
                  transform: transformProto,
                  effect: PropertyGroup.prototype, mask: MaskPropertyGroup.prototype,
                  property: Property.prototype};
    var wrappers = [];
    // The one script object of a host object (so == compares them as objects).
    function wrap(id) {
        if (!id) { return null; }
        var w = wrappers[id];
        if (w) { return w; }
        var proto = protos[H.kind(id)];
        if (proto === Property.prototype || proto === CompItem.prototype ||
            proto === FolderItem.prototype || proto === FootageItem.prototype) {
            w = create(proto);
        } else {
            // Groups and layers can be called: group(k) is group.property(k).
            w = function (k) { return w.property(k); };
            if (ownProperty(w, 'name')) { delete w.name; }
            setPrototype(w, proto);
        }
        define(w, '_id', {value: id});
        w = guarded(w);
        wrappers[id] = w;
        return w;
    }

    // ---- project and items ----
    var project = guarded(create(Project.prototype));
    getter(Project, 'activeItem', function () { return wrap(H.activeItem()); });
    getter(Project, 'numItems', function () { return H.numItems(); });
    hide(Project.prototype, 'item', function (i) { return wrap(H.item(i)); });

    attr(Item, 'id');
    attr(Item, 'name', 'name', true);
    attr(Item, 'typeName');
    ['numLayers', 'duration', 'frameRate', 'frameDuration', 'width', 'height'].forEach(
        function (n) { attr(CompItem, n); });
    ['time', 'workAreaStart', 'workAreaDuration'].forEach(
        function (n) { attr(CompItem, n, n, true); });
    hide(CompItem.prototype, 'layer', function (k) { return wrap(H.child(this._id, k)); });
    var collections = [];
    getter(CompItem, 'layers', function () {
        var c = collections[this._id];
        if (!c) {
            c = create(LayerCollection.prototype);
            define(c, '_comp', {value: this._id});
            c = guarded(c);
            collections[this._id] = c;
        }
        return c;
    });
    hide(LayerCollection.prototype, 'addNull', function () { return wrap(H.addNull(this._comp)); });
    hide(LayerCollection.prototype, 'addSolid', function (color, name, width, height, pixelAspect,
                                                          duration) {
        return wrap(H.addSolid(this._comp, color, name, width, height, pixelAspect, duration));
    });
    getter(CompItem, 'pixelAspect', function () { return 1; });
    getter(LayerCollection, 'length', function () { return H.get(this._comp, 'numLayers'); });

    // ---- the property tree ----
    attr(PropertyBase, 'name', 'name', true);
    attr(PropertyBase, 'matchName');
    attr(PropertyBase, 'propertyIndex');
    getter(PropertyBase, 'parentProperty', function () { return wrap(H.get(this._id, 'group')); });
    hide(PropertyBase.prototype, 'propertyGroup', function (n) {
        var p = this;
        for (var i = 0; i < (n === undefined ? 1 : n) && p; i++) { p = wrap(H.get(p._id, 'group')); }
        return p;
    });
    attr(PropertyGroup, 'numProperties');
    hide(PropertyGroup.prototype, 'property', function (k) { return wrap(H.child(this._id, k)); });
    hide(PropertyGroup.prototype, 'addProperty', function (name) {
        return wrap(H.addProperty(this._id, name));
    });
    attr(PropertyGroup, 'enabled', 'enabled', true); // an effect's switch

    ['index', 'nullLayer'].forEach(function (n) { attr(Layer, n); });
    ['label', 'shy', 'enabled', 'selected'].forEach(function (n) { attr(Layer, n, n, true); });
    attr(AVLayer, 'threeDLayer', 'threeDLayer', true);
    getter(Layer, 'containingComp', function () { return wrap(H.get(this._id, 'containingComp')); });
    define(Layer.prototype, 'parent', {enumerable: true, configurable: true,
        get: function () { return wrap(H.get(this._id, 'parent')); },
        set: function (v) { H.set(this._id, 'parent', v === null ? 0 : idOf(v)); }});
    getter(Layer, 'Effects', function () { return this.property('Effects'); });
    getter(Layer, 'effect', function () { return this.property('Effects'); });
    getter(Layer, 'Masks', function () { return this.property('Masks'); });
    getter(Layer, 'mask', function () { return this.property('Masks'); });
    getter(Layer, 'transform', function () { return this.property('Transform'); });
    ['anchorPoint', 'position', 'scale', 'orientation', 'xRotation', 'yRotation', 'zRotation',
     'rotation', 'opacity'].forEach(function (n) {
        define(transformProto, n, {enumerable: true, configurable: true,
            get: function () { return this.property(n); }});
        getter(Layer, n, function () { return this.property('Transform').property(n); });
    });
    hide(Layer.prototype, 'moveBefore', function (l) { H.move(this._id, idOf(l), 'before'); });
    hide(Layer.prototype, 'moveAfter', function (l) { H.move(this._id, idOf(l), 'after'); });
    hide(Layer.prototype, 'moveToBeginning', function () { H.move(this._id, 0, 'top'); });
    hide(Layer.prototype, 'moveToEnd', function () { H.move(this._id, 0, 'bottom'); });

    attr(MaskPropertyGroup, 'maskMode', 'maskMode', true);
    attr(MaskPropertyGroup, 'locked', 'locked', true);
    getter(MaskPropertyGroup, 'maskShape', function () { return this.property(1); });

    // ---- properties ----
    function fromHost(v) {
        if (v !== null && typeof v === 'object' && !(v instanceof Array)) {
            var s = new Shape();
            s.vertices = v.vertices;
            s.inTangents = v.inTangents;
            s.outTangents = v.outTangents;
            s.closed = v.closed;
            return s;
        }
        return v;
    }
    // Eases travel as [[speed, influence], ...], one pair per dimension.
    function eases(pairs) {
        var list = [];
        for (var i = 0; i < pairs.length; i++) { list.push(new KeyframeEase(pairs[i][0], pairs[i][1])); }
        return list;
    }
    function pairs(list) {
        if (!(list instanceof Array)) { throw new TypeError('an array of KeyframeEase was expected'); }
        var out = [];
        for (var i = 0; i < list.length; i++) {
            var e = list[i];
            if (e === null || typeof e !== 'object') { throw new TypeError('a KeyframeEase was expected'); }
            out.push([e.speed, e.influence]);
        }
        return out;
    }
    ['numKeys', 'canVaryOverTime', 'expressionError'].forEach(function (n) { attr(Property, n); });
    ['selected', 'expression', 'expressionEnabled'].forEach(function (n) { attr(Property, n, n, true); });
    getter(Property, 'value', function () { return fromHost(H.value(this._id, undefined, false)); });
    getter(Property, 'isTimeVarying', function () { return this.numKeys > 0 || this.expressionEnabled; });
    var methods = {
        setValue: function (v) { H.setValue(this._id, v); },
        valueAtTime: function (t, preExpression) {
            if (typeof t !== 'number') { throw new TypeError('a time in seconds was expected'); }
            return fromHost(H.value(this._id, t, !!preExpression));
        },
        setValueAtTime: function (t, v) {
            if (typeof t !== 'number') { throw new TypeError('a time in seconds was expected'); }
            H.setValueAtTime(this._id, t, v);
        },
        addKey: function (t) {
            if (typeof t !== 'number') { throw new TypeError('a time in seconds was expected'); }
            return H.addKey(this._id, t);
        },
        removeKey: function (k) { H.removeKey(this._id, k); },
        keyTime: function (k) { return H.keyTime(this._id, k); },
        keyValue: function (k) { return fromHost(H.keyValue(this._id, k)); },
        keyInTemporalEase: function (k) { return eases(H.keyEase(this._id, k, true)); },
        keyOutTemporalEase: function (k) { return eases(H.keyEase(this._id, k, false)); },
        setTemporalEaseAtKey: function (k, inEase, outEase) {
            H.setKeyEase(this._id, k, pairs(inEase), pairs(outEase === undefined ? inEase : outEase));
        }
    };
    for (var m in methods) { hide(Property.prototype, m, methods[m]); }

    // ---- values, dialogs, undo ----
    function Shape() {
        this.vertices = [];
        this.inTangents = [];
        this.outTangents = [];
        this.closed = true;
    }
    function KeyframeEase(speed, influence) {
        this.speed = speed;
        this.influence = influence;
    }
    G.Shape = Shape;
    G.KeyframeEase = KeyframeEase;
    G.MaskMode = Object.freeze({NONE: 0, ADD: 1, SUBTRACT: 2, INTERSECT: 3, LIGHTEN: 4,
                                DARKEN: 5, DIFFERENCE: 6});
    G.alert = H.method(function (text) { H.dialog('alert', String(text)); });
    G.confirm = H.method(function (text) { return H.dialog('confirm', String(text)); });
    G.app = guarded({
        project: project,
        beginUndoGroup: H.method(function (name) {
            H.undo(true, name === undefined ? '' : String(name));
        }),
        endUndoGroup: H.method(function () { H.undo(false); }),
        get effects() { return H.effects(); }
    });
    // Called before each run: the ids of host objects are the run's own.
    return function () {
        wrappers = [];
        collections = [];
    };
}))js";

} // namespace host::script
