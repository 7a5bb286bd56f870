// Evaluates the expressions of properties as the host does (host/src/expr/).
//
// An expression is JavaScript. Its text is parsed by tree-sitter (a real JavaScript parser, in C)
// and rewritten from the syntax tree so that arithmetic on arrays works as
// in the host: + and - of two arrays element by element (the shorter one padded with zeros),
// an array times or divided by a number and a number times an array element by element, and
// unary minus of an array; everything else is plain JavaScript. The value of an expression is
// the completion value of the last statement executed (ECMAScript 5 rules: through if chains and
// try / catch blocks). Each text is parsed and compiled once and kept by its text.
//
// What an expression sees: thisComp, thisLayer, thisProperty, time (comp time, seconds), value
// (the property's pre-expression value), valueAtTime(t), effect(name or index) (callable with a
// parameter name or index), layer(index or name) and comp(name), toWorld / fromWorld / toComp /
// fromComp, the layer's index, name, transform and its properties, propertyGroup(n) and
// param(index) (an effect's parameter i in the numbering of PF_ParamDef indices, group starts
// and ends counted, also for parameters inside a group), radiansToDegrees, degreesToRadians,
// length, add, sub, mul, div, clamp, dot, cross, normalize, linear, Math. Layers, effects and
// parameters are counted from 1. A property in arithmetic stands for its value.
//
// Errors: an expression that throws, gives a value of fewer dimensions than the property or of
// a wrong type (or a number that is not finite), refers to itself or to a cycle of expressions,
// or runs longer than the time limit yields the property's pre-expression value; the error text
// is kept in Stream::expression_error until the next evaluation succeeds. A text with a syntax
// error is found when it is set: it is stored, disabled, with its error.
#pragma once

#include "Handles.h"
#include "Project.h"

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace host {

class Host;

namespace expr {
class Engine;
}

class Expressions {
public:
    explicit Expressions(Host& host);
    ~Expressions();
    Expressions(const Expressions&) = delete;
    Expressions& operator=(const Expressions&) = delete;

    // The syntax error of a text ("" when it compiles). Also compiles it into the cache.
    std::string check(const std::string& text);

    // Sets the property's expression: the text is stored; a text that compiles is enabled
    // (an empty text removes the expression), one with a syntax error is stored disabled with the
    // error. Returns the error ("" when none).
    std::string set(Stream& stream, std::string_view text);
    // Enables or disables the expression. An expression with a syntax error stays disabled;
    // returns its error ("" when none).
    std::string enable(Stream& stream, bool enabled);

    // The property's value at the layer time after its expression: the stored value when it has
    // no enabled expression, or when the expression fails (its error is then recorded).
    Value valueAfter(const StreamTarget& property, const Time& layerTime);

    // Wall-clock time an evaluation (with the evaluations it reads) may take.
    void setTimeLimit(std::chrono::milliseconds limit) { time_limit_ = limit; }
    [[nodiscard]] std::chrono::milliseconds timeLimit() const { return time_limit_; }

    // Texts compiled since the host started (each distinct text once while it stays cached).
    [[nodiscard]] std::size_t compiledTexts() const;
    // Expressions evaluated since the host started.
    [[nodiscard]] std::size_t evaluations() const;

private:
    std::unique_ptr<expr::Engine> engine_;
    std::chrono::milliseconds time_limit_{5000};
};

// The value of a property after its expression, at a layer time (the stored value when it has
// no enabled expression).
Value ValueAfterExpression(Host& host, const StreamTarget& property, const Time& layerTime);

// The property target of an effect's parameter, of a layer's transform stream, and of a mask's
// outline.
StreamTarget ParamTarget(EffectInstance& effect, int index);
StreamTarget LayerTarget(Layer& layer, Stream& stream);
StreamTarget MaskTarget(Mask& mask);

} // namespace host
