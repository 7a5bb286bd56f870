/*
 * Walks every composition of the project and, for each layer, its eight transform streams and its
 * effects' parameters from index 1 on, printing only those that carry expression text. For each
 * one, Print evaluates the stream at the layer time matching the comp's current time twice: once
 * as the stream's own value and once through the host's expression evaluation. It prints both
 * values with Text, the expression's first line from Shortened, and any error text the stream
 * holds.
 */
#include "ExpressionList.h"

#include <sstream>
#include <string>

namespace {

// Formats a value by the stream's kind: one number for 1D, and bracketed components for 2D, 3D and
// colour (red, green, blue and alpha floats); any other kind prints "(not shown)".
std::string Text(const host::Stream& s, const host::Value& v) {
    std::ostringstream out;
    switch (s.kind) {
    case host::StreamKind::OneD:
        out << v.one_d;
        break;
    case host::StreamKind::TwoD:
        out << '[' << v.x << ", " << v.y << ']';
        break;
    case host::StreamKind::ThreeD:
        out << '[' << v.x << ", " << v.y << ", " << v.z << ']';
        break;
    case host::StreamKind::Color:
        out << '[' << v.color.redF << ", " << v.color.greenF << ", " << v.color.blueF << ", "
            << v.color.alphaF << ']';
        break;
    default:
        out << "(not shown)";
        break;
    }
    return out.str();
}

// The first line of the text, cut to a readable length.
std::string Shortened(const std::string& text) {
    constexpr std::size_t kMax = 60;
    std::string line = text.substr(0, text.find('\n'));
    // The line is also cut when the text had more lines, so "a\nb" gives "a..." even though "a" is
    // short; a single line of 60 characters or fewer stays whole.
    if (line.size() > kMax || line.size() < text.size()) {
        line = line.substr(0, kMax) + "...";
    }
    return line;
}

void Print(host::Host& host, const host::StreamTarget& target, const std::string& where,
           std::ostream& out) {
    host::Stream& s = *target.stream;
    // A stream without expression text prints nothing, whether or not it is flagged as enabled.
    if (s.expression.empty()) {
        return;
    }
    const host::Time t = target.layer->toLayerTime(target.layer->comp->current_time);
    const host::Value before = s.valueAt(t);
    const host::Value after = host::ValueAfterExpression(host, target, t);
    out << "expression on " << where << " \"" << s.name << "\""
        << (s.expression_enabled ? "" : " (disabled)") << ": " << Shortened(s.expression) << '\n'
        << "    value " << Text(s, before) << " before, " << Text(s, after) << " after\n";
    if (!s.expression_error.empty()) {
        out << "    error: " << s.expression_error << '\n';
    }
}

} // namespace

void PrintExpressions(host::Host& host, std::ostream& out) {
    for (const auto& item : host.project().items) {
        if (!item->comp) {
            continue;
        }
        for (const auto& layer : item->comp->layers) {
            // Layers are numbered from 1 here, as index() plus one.
            const std::string where =
                "layer " + std::to_string(layer->index() + 1) + " \"" + layer->name + "\"";
            host::Transform& tr = layer->transform;
            for (host::Stream* s : {&tr.anchor, &tr.position, &tr.scale, &tr.orientation,
                                    &tr.rotate_x, &tr.rotate_y, &tr.rotate_z, &tr.opacity}) {
                Print(host, host::LayerTarget(*layer, *s), where, out);
            }
            for (const auto& fx : layer->effects) {
                for (std::size_t i = 1; i < fx->params.size(); ++i) {
                    Print(host, host::ParamTarget(*fx, static_cast<int>(i)),
                          where + " effect \"" + fx->name + "\"", out);
                }
            }
        }
    }
}
