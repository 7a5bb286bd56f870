// The host's script engine is at the level of ECMAScript 3: what later editions added is not
// there, and a script that uses it fails (a TypeError for a method, a ReferenceError for a global).
// Duktape has them, so set-up takes them away once the object model, which uses some of them, has
// taken private copies.
#include "Session.h"

namespace host::script {

const char* const kLanguageLevel = R"js((function (G) {
    function cut(o, names) {
        for (var i = 0; i < names.length; i++) { delete o[names[i]]; }
    }
    cut(Object, ['getPrototypeOf', 'setPrototypeOf', 'getOwnPropertyDescriptor',
                 'getOwnPropertyNames', 'getOwnPropertySymbols', 'assign', 'create',
                 'defineProperty', 'defineProperties', 'seal', 'freeze', 'preventExtensions',
                 'isSealed', 'isFrozen', 'isExtensible', 'keys', 'is']);
    cut(Object.prototype, ['__defineGetter__', '__defineSetter__', '__lookupGetter__',
                           '__lookupSetter__']);
    cut(Function.prototype, ['bind']);
    cut(Array, ['isArray', 'from', 'of']);
    cut(Array.prototype, ['indexOf', 'lastIndexOf', 'every', 'some', 'forEach', 'map', 'filter',
                          'reduce', 'reduceRight']);
    cut(String, ['fromCodePoint']);
    cut(String.prototype, ['trim', 'codePointAt', 'repeat', 'startsWith', 'endsWith',
                           'includes']);
    cut(Number, ['EPSILON', 'MAX_SAFE_INTEGER', 'MIN_SAFE_INTEGER', 'parseInt', 'parseFloat',
                 'isFinite', 'isInteger', 'isNaN', 'isSafeInteger']);
    cut(Date, ['now']);
    cut(Date.prototype, ['toISOString', 'toJSON']);
    cut(RegExp.prototype, ['flags']);
    cut(Math, ['cbrt', 'clz32', 'hypot', 'imul', 'log2', 'log10', 'sign', 'trunc']);
    cut(G, ['globalThis', 'JSON', 'CBOR', 'Duktape', 'Proxy', 'Reflect', 'Symbol', 'Promise',
            'Buffer', 'ArrayBuffer', 'DataView', 'Int8Array', 'Uint8Array', 'Uint8ClampedArray',
            'Int16Array', 'Uint16Array', 'Int32Array', 'Uint32Array', 'Float32Array',
            'Float64Array', 'TextEncoder', 'TextDecoder', 'performance']);
}))js";

} // namespace host::script
