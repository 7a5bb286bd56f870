#include "Engine.h"

#include <cmath>
#include <stdexcept>

namespace host {

namespace expr {

namespace {

constexpr const char* kEngineKey = "\xFF"
                                   "velmoraExprEngine";
constexpr const char* kCacheKey = "\xFF"
                                  "velmoraExprCache";
// Texts (compiled or with their syntax error) kept at most; the cache starts afresh beyond it.
constexpr std::size_t kCacheLimit = 20000;
// Evaluations nested deeper than this end with an error (a chain of expressions, each reading
// the next).
constexpr std::size_t kMaxDepth = 64;
// Bytes the expression heap may allocate.
constexpr std::size_t kMemoryLimit = std::size_t{512} << 20;

void* Alloc(void* udata, duk_size_t size) {
    return static_cast<script::Budget*>(udata)->allocate(size);
}
void* Realloc(void* udata, void* block, duk_size_t size) {
    return static_cast<script::Budget*>(udata)->reallocate(block, size);
}
void Free(void* udata, void* block) {
    static_cast<script::Budget*>(udata)->release(block);
}

struct EngineFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Fatal(void*, const char* message) {
    throw EngineFailure(message ? message : "fatal error");
}

// [thrown] -> [text]
duk_ret_t ErrorText(duk_context* ctx, void*) {
    std::string text = duk_to_string(ctx, -1);
    duk_push_string(ctx, text.c_str());
    return 1;
}

std::string Describe(duk_context* ctx) {
    if (duk_safe_call(ctx, &ErrorText, nullptr, 1, 1) != DUK_EXEC_SUCCESS) {
        duk_pop(ctx);
        return "error";
    }
    duk_size_t n = 0;
    const char* s = duk_get_lstring(ctx, -1, &n);
    std::string text = script::FromEngineText(s, n);
    duk_pop(ctx);
    return text;
}

// [] -> [] : loads the runtime into the global object.
duk_ret_t Load(duk_context* ctx, void* udata) {
    auto* engine = static_cast<Engine*>(udata);
    duk_push_global_object(ctx);
    duk_push_pointer(ctx, engine);
    duk_put_prop_string(ctx, -2, kEngineKey);
    duk_push_object(ctx);
    duk_put_prop_string(ctx, -2, kCacheKey);
    duk_pop(ctx);

    // The runtime is a function of (natives, global).
    duk_push_string(ctx, "runtime");
    duk_compile_string_filename(ctx, 0, kRuntime);
    duk_call(ctx, 0);
    duk_push_object(ctx);
    PushNatives(ctx);
    duk_push_global_object(ctx);
    duk_call(ctx, 2);
    duk_pop(ctx);
    return 0;
}

} // namespace

Engine::~Engine() {
    stop();
}

Engine& Engine::of(duk_context* ctx) {
    duk_push_global_object(ctx);
    duk_get_prop_string(ctx, -1, kEngineKey);
    auto* engine = static_cast<Engine*>(duk_get_pointer(ctx, -1));
    duk_pop_2(ctx);
    return *engine;
}

void Engine::abandon() {
    // After a fatal error the heap's state is unknown: it and its memory are left as they are.
    ctx_ = nullptr;
    static_cast<void>(budget_.release());
}

void Engine::stop() {
    if (ctx_ != nullptr) {
        try {
            duk_destroy_heap(ctx_);
        } catch (const std::exception&) {
            // After a fatal error the heap's state is unknown: its memory is left as it is.
        }
        ctx_ = nullptr;
    }
    budget_.reset();
}

bool Engine::start(std::string& error) {
    if (ctx_ != nullptr) {
        return true;
    }
    budget_ = std::make_unique<script::Budget>(kMemoryLimit);
    // The heap's user data is a script Budget: the engine's execution-time check (a build option
    // shared by every heap, defined in ScriptEngine.cpp) reads its clock.
    budget_->startClock(std::chrono::minutes(1));
    ctx_ = duk_create_heap(&Alloc, &Realloc, &Free, budget_.get(), &Fatal);
    if (ctx_ == nullptr) {
        budget_.reset();
        error = "the expression engine could not start";
        return false;
    }
    bool ok = true;
    try {
        if (duk_safe_call(ctx_, &Load, this, 0, 1) != DUK_EXEC_SUCCESS) {
            error = "the expression engine could not start: " + Describe(ctx_);
            ok = false;
        } else {
            duk_pop(ctx_);
        }
    } catch (const std::exception& e) {
        error = std::string("the expression engine could not start: ") + e.what();
        abandon();
        return false;
    }
    if (!ok) {
        stop();
    }
    return ok;
}

void Engine::enter(std::chrono::milliseconds limit) {
    if (entries_++ == 0 && budget_) {
        budget_->startClock(limit);
    }
}

void Engine::leave() {
    if (--entries_ == 0) {
        nodes_.clear();
        if (budget_ && budget_->timedOut()) {
            // Once out of time the heap stays so (its check keeps failing): start afresh.
            stop();
        }
    }
}

bool Engine::compiled(const std::string& text, std::string& error) {
    duk_context* ctx = ctx_;
    if (cached_ >= kCacheLimit) {
        duk_push_global_object(ctx);
        duk_push_object(ctx);
        duk_put_prop_string(ctx, -2, kCacheKey);
        duk_pop(ctx);
        cached_ = 0;
    }
    duk_push_global_object(ctx);
    duk_get_prop_string(ctx, -1, kCacheKey);
    duk_remove(ctx, -2);
    duk_push_lstring(ctx, text.data(), text.size());
    duk_dup(ctx, -1);
    duk_get_prop(ctx, -3);
    // [cache text entry]: a function, the text of a syntax error, or undefined
    if (duk_is_function(ctx, -1)) {
        duk_remove(ctx, -2);
        duk_remove(ctx, -2);
        return true;
    }
    if (duk_is_string(ctx, -1)) {
        duk_size_t n = 0;
        const char* s = duk_get_lstring(ctx, -1, &n);
        error = script::FromEngineText(s, n);
        duk_pop_3(ctx);
        return false;
    }
    duk_pop(ctx);
    // [cache text]
    bool ok = false;
    std::string source;
    if (rewriter_.rewrite(text, source, error)) {
        // Compiled from our buffer: pushed, the source would be copied and interned first.
        duk_push_string(ctx, "expression");
        if (duk_pcompile_lstring_filename(ctx, DUK_COMPILE_FUNCTION, source.data(),
                                          source.size()) != 0) {
            error = Describe(ctx);
            if (error.rfind("SyntaxError", 0) != 0) {
                error = "SyntaxError: " + error;
            }
        } else {
            ok = true;
            ++compiled_;
        }
    }
    // [cache text] plus the function when ok
    if (!ok) {
        duk_push_string(ctx, error.c_str());
    }
    // [cache text result] -> cache[text] = result
    duk_dup(ctx, -2);
    duk_dup(ctx, -2);
    duk_put_prop(ctx, -5);
    ++cached_;
    if (ok) {
        duk_remove(ctx, -2);
        duk_remove(ctx, -2);
    } else {
        duk_pop_3(ctx);
    }
    return ok;
}

std::string Engine::check(const std::string& text, std::chrono::milliseconds limit) {
    std::string error;
    if (!start(error)) {
        return error;
    }
    enter(limit);
    try {
        if (compiled(text, error)) {
            duk_pop(ctx_);
        }
    } catch (const std::exception& e) {
        error = std::string("the expression engine failed: ") + e.what();
        abandon();
    }
    leave();
    return error;
}

bool Engine::evaluate(const StreamTarget& property, const Time& layerTime,
                      std::chrono::milliseconds limit, Value& out, std::string& error) {
    Stream& stream = *property.stream;
    if (frames_.size() >= kMaxDepth) {
        error = "Error: expressions nested more than " + std::to_string(kMaxDepth) + " deep";
        return false;
    }
    if (!start(error)) {
        return false;
    }
    ++evaluations_;
    enter(limit);
    frames_.push_back(Frame{&stream, property.layer, layerTime, false});
    bool ok = false;
    try {
        duk_context* ctx = ctx_;
        duk_get_global_string(ctx, "__run");
        if (!compiled(stream.expression, error)) {
            duk_pop_2(ctx);
        } else {
            Layer* layer = property.layer;
            Node comp;
            comp.kind = Node::Kind::Comp;
            comp.comp = layer->comp;
            Node lay;
            lay.kind = Node::Kind::Layer;
            lay.layer = layer;
            Node prop;
            prop.kind = Node::Kind::Property;
            prop.comp = layer->comp;
            prop.layer = layer;
            prop.effect = property.effect;
            prop.mask = property.mask;
            prop.prop = property;
            duk_push_number(ctx, idOf(comp));
            duk_push_number(ctx, idOf(lay));
            duk_push_number(ctx, idOf(prop));
            duk_push_number(ctx, layer->toCompTime(layerTime).seconds());
            PushValue(ctx, stream, stream.valueAt(layerTime));
            // [__run fn comp layer prop time value]
            if (duk_pcall(ctx, 6) != DUK_EXEC_SUCCESS) {
                error = budget_->timedOut() ? "Error: the expression ran longer than " +
                                                  std::to_string(limit.count()) + " ms"
                                            : Describe(ctx);
            } else {
                ok = ReadResult(ctx, -1, stream, out, error);
                duk_pop(ctx);
            }
        }
    } catch (const std::exception& e) {
        error = std::string("the expression engine failed: ") + e.what();
        ok = false;
        abandon();
    }
    const Frame done = frames_.back();
    frames_.pop_back();
    if (done.failed) {
        ok = false;
        if (error.empty() || error.find("cycle") == std::string::npos) {
            error = "Error: the expression is part of a cycle of expressions (it reads itself "
                    "through another expression)";
        }
    }
    leave();
    return ok;
}

double Engine::idOf(const Node& node) {
    const std::uint64_t id = next_id_++;
    nodes_.emplace(id, node);
    return static_cast<double>(id);
}

Node* Engine::find(double id) {
    if (!(id >= 1) || id != std::floor(id)) {
        return nullptr;
    }
    auto it = nodes_.find(static_cast<std::uint64_t>(id));
    return it == nodes_.end() ? nullptr : &it->second;
}

bool Engine::readValue(const StreamTarget& property, const Time& layerTime, Value& out,
                       std::string& error) {
    const Stream* s = property.stream;
    if (s->expression_enabled && !s->expression.empty() && !frames_.empty()) {
        // The property whose expression runs reads itself as its pre-expression value (value,
        // thisProperty.valueAtTime(t)), as in the host.
        if (frames_.back().stream == s) {
            out = s->valueAt(layerTime);
            return true;
        }
        // Reached again through another expression: a cycle, and every expression in it ends
        // with an error, whatever it catches.
        for (std::size_t i = 0; i + 1 < frames_.size(); ++i) {
            if (frames_[i].stream == s) {
                for (std::size_t j = i; j < frames_.size(); ++j) {
                    frames_[j].failed = true;
                }
                error = "the expression is part of a cycle of expressions (it reads itself "
                        "through another expression)";
                return false;
            }
        }
    }
    out = ValueAfterExpression(host_, property, layerTime);
    return true;
}

} // namespace expr

// ---- host::Expressions ----

Expressions::Expressions(Host& host) : engine_(std::make_unique<expr::Engine>(host)) {}

Expressions::~Expressions() = default;

std::string Expressions::check(const std::string& text) {
    return engine_->check(text, time_limit_);
}

std::string Expressions::set(Stream& stream, std::string_view text) {
    stream.expression_error.clear();
    // An enabled expression was checked when it was set: the same text again needs no look-up
    // (comparing it costs less than hashing it in the cache).
    if (stream.expression_enabled && !text.empty() && stream.expression == text) {
        return {};
    }
    stream.expression.assign(text);
    if (text.empty()) {
        stream.expression_enabled = false;
        return {};
    }
    std::string error = check(stream.expression);
    stream.expression_enabled = error.empty();
    stream.expression_error = error;
    return error;
}

std::string Expressions::enable(Stream& stream, bool enabled) {
    if (!enabled || stream.expression.empty()) {
        stream.expression_enabled = enabled && !stream.expression.empty();
        return {};
    }
    if (stream.expression_enabled) {
        return {}; // checked when it was set or enabled
    }
    std::string error = check(stream.expression);
    stream.expression_enabled = error.empty();
    if (!error.empty()) {
        stream.expression_error = error;
    }
    return error;
}

Value Expressions::valueAfter(const StreamTarget& property, const Time& layerTime) {
    Stream& stream = *property.stream;
    if (!stream.expression_enabled || stream.expression.empty() || property.layer == nullptr) {
        return stream.valueAt(layerTime);
    }
    switch (stream.kind) {
    case StreamKind::OneD:
    case StreamKind::TwoD:
    case StreamKind::ThreeD:
    case StreamKind::Color:
        break;
    default:
        return stream.valueAt(layerTime); // not evaluated for these kinds
    }
    Value out;
    std::string error;
    if (engine_->evaluate(property, layerTime, time_limit_, out, error)) {
        stream.expression_error.clear();
        return out;
    }
    stream.expression_error = error.empty() ? "Error: the expression failed" : error;
    return stream.valueAt(layerTime);
}

std::size_t Expressions::compiledTexts() const {
    return engine_->compiledTexts();
}
std::size_t Expressions::evaluations() const {
    return engine_->evaluations();
}

Value ValueAfterExpression(Host& host, const StreamTarget& property, const Time& layerTime) {
    const Stream& s = *property.stream;
    if (!s.expression_enabled || s.expression.empty()) {
        return s.valueAt(layerTime);
    }
    return host.expressions().valueAfter(property, layerTime);
}

StreamTarget ParamTarget(EffectInstance& effect, int index) {
    StreamTarget t;
    t.owner = StreamTarget::Owner::EffectParam;
    t.effect = &effect;
    t.param = index;
    t.layer = effect.layer;
    t.stream = &effect.params[static_cast<std::size_t>(index)].stream;
    return t;
}

StreamTarget LayerTarget(Layer& layer, Stream& stream) {
    StreamTarget t;
    t.owner = StreamTarget::Owner::LayerProperty;
    t.layer = &layer;
    t.stream = &stream;
    return t;
}

StreamTarget MaskTarget(Mask& mask) {
    StreamTarget t;
    t.owner = StreamTarget::Owner::MaskOutline;
    t.mask = &mask;
    t.layer = mask.layer;
    t.stream = &mask.outline;
    return t;
}

} // namespace host
