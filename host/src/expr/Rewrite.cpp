#include "Rewrite.h"

#include <tree_sitter/api.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

extern "C" const TSLanguage* tree_sitter_javascript(void);

namespace host::expr {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// The symbol of the runtime's ERROR nodes.
constexpr TSSymbol kErrorSymbol = static_cast<TSSymbol>(-1);
// Nesting that the rewrite follows at most (it recurses once per level); deeper texts are errors.
constexpr int kMaxNesting = 4000;

// Names bound for the expression when it uses them, with their value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 34> kContext{{
    {"thisComp", "__c.comp()"},
    {"thisLayer", "__c.layer()"},
    {"thisProperty", "__c.prop()"},
    {"time", "__c.time"},
    {"value", "__c.value"},
    {"valueAtTime", "__c.propFn(\"valueAtTime\")"},
    {"numKeys", "__c.prop().numKeys"},
    {"propertyGroup", "__c.propFn(\"propertyGroup\")"},
    {"effect", "__c.layerFn(\"effect\")"},
    {"mask", "__c.layerFn(\"mask\")"},
    {"toWorld", "__c.layerFn(\"toWorld\")"},
    {"fromWorld", "__c.layerFn(\"fromWorld\")"},
    {"toComp", "__c.layerFn(\"toComp\")"},
    {"fromComp", "__c.layerFn(\"fromComp\")"},
    {"layer", "__c.compFn(\"layer\")"},
    {"index", "__c.layer().index"},
    {"name", "__c.layer().name"},
    {"transform", "__c.layer().transform"},
    {"anchorPoint", "__c.layer().anchorPoint"},
    {"position", "__c.layer().position"},
    {"scale", "__c.layer().scale"},
    {"rotation", "__c.layer().rotation"},
    {"orientation", "__c.layer().orientation"},
    {"xRotation", "__c.layer().xRotation"},
    {"yRotation", "__c.layer().yRotation"},
    {"zRotation", "__c.layer().zRotation"},
    {"opacity", "__c.layer().opacity"},
    {"hasParent", "__c.layer().hasParent"},
    {"parent", "__c.layer().parent"},
    {"width", "__c.layer().width"},
    {"height", "__c.layer().height"},
    {"inPoint", "__c.layer().inPoint"},
    {"outPoint", "__c.layer().outPoint"},
    {"startTime", "__c.layer().startTime"},
}};

std::string_view ContextValue(std::string_view name) {
    for (const auto& [n, v] : kContext) {
        if (n == name) {
            return v;
        }
    }
    return {};
}

std::string_view ArithmeticFunction(std::string_view op) {
    if (op == "+" || op == "+=") {
        return "__add";
    }
    if (op == "-" || op == "-=") {
        return "__sub";
    }
    if (op == "*" || op == "*=") {
        return "__mul";
    }
    if (op == "/" || op == "/=") {
        return "__div";
    }
    return {};
}

// The grammar's symbols and fields that the rewrite reads, looked up once.
struct Grammar {
    const TSLanguage* language = tree_sitter_javascript();

    TSSymbol named(const char* name) const {
        return ts_language_symbol_for_name(language, name, static_cast<std::uint32_t>(strlen(name)),
                                           true);
    }
    TSFieldId field(const char* name) const {
        return ts_language_field_id_for_name(language, name,
                                             static_cast<std::uint32_t>(strlen(name)));
    }

    TSSymbol program = named("program");
    TSSymbol comment = named("comment");
    TSSymbol identifier = named("identifier");
    TSSymbol undefined = named("undefined");
    TSSymbol shorthand = named("shorthand_property_identifier");
    TSSymbol shorthandPattern = named("shorthand_property_identifier_pattern");
    TSSymbol propertyIdentifier = named("property_identifier");
    TSSymbol statementIdentifier = named("statement_identifier");
    TSSymbol number = named("number");
    TSSymbol thisSymbol = named("this");
    TSSymbol member = named("member_expression");
    TSSymbol subscript = named("subscript_expression");
    TSSymbol optionalChain = named("optional_chain");
    TSSymbol statementBlock = named("statement_block");
    TSSymbol string = named("string");
    TSSymbol parenthesized = named("parenthesized_expression");
    TSSymbol sequence = named("sequence_expression");
    TSSymbol binary = named("binary_expression");
    TSSymbol unary = named("unary_expression");
    TSSymbol assignment = named("assignment_expression");
    TSSymbol augmented = named("augmented_assignment_expression");
    TSSymbol update = named("update_expression");
    TSSymbol expressionStatement = named("expression_statement");
    TSSymbol forStatement = named("for_statement");
    TSSymbol forIn = named("for_in_statement");
    TSSymbol tryStatement = named("try_statement");
    TSSymbol finallyClause = named("finally_clause");
    TSSymbol returnStatement = named("return_statement");
    TSSymbol functionDeclaration = named("function_declaration");
    TSSymbol generatorDeclaration = named("generator_function_declaration");
    TSSymbol functionExpression = named("function_expression");
    TSSymbol generatorExpression = named("generator_function");
    TSSymbol arrow = named("arrow_function");
    TSSymbol method = named("method_definition");
    TSSymbol metaProperty = named("meta_property");
    // Statements that end at a semicolon the parser may insert.
    std::array<TSSymbol, 8> semicolonEnded{
        named("expression_statement"), named("variable_declaration"), named("lexical_declaration"),
        named("return_statement"),     named("throw_statement"),      named("break_statement"),
        named("continue_statement"),   named("debugger_statement")};

    TSFieldId left = field("left");
    TSFieldId right = field("right");
    TSFieldId op = field("operator");
    TSFieldId argument = field("argument");
    TSFieldId name = field("name");
    TSFieldId kind = field("kind");
    TSFieldId initializer = field("initializer");
    TSFieldId condition = field("condition");

    bool isFunction(TSSymbol s) const {
        return s == functionDeclaration || s == generatorDeclaration || s == functionExpression ||
               s == generatorExpression || s == arrow || s == method;
    }
    // A name the expression reads or writes (as opposed to a property name or a label).
    bool isReference(TSSymbol s) const {
        return s == identifier || s == undefined || s == shorthand || s == shorthandPattern;
    }
    // The nodes whose children the rewrite finds by their field.
    bool readsFields(TSSymbol s) const {
        return s == binary || s == unary || s == augmented || s == assignment || s == update ||
               s == forIn || s == forStatement || s == functionDeclaration ||
               s == generatorDeclaration;
    }
    bool isSemicolonEnded(TSSymbol s) const {
        return std::find(semicolonEnded.begin(), semicolonEnded.end(), s) != semicolonEnded.end();
    }
};

// Made when the program starts (it reads only the grammar's tables), so that the many look-ups
// per node cost no check of whether it is made yet.
const Grammar kGrammar;

const Grammar& TheGrammar() {
    return kGrammar;
}

// The tree, flattened in document order (a node's children follow it).
struct Node {
    TSSymbol symbol = 0;
    TSFieldId field = 0;
    bool named = false;
    bool missing = false;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t first = kNone; // first child
    std::uint32_t next = kNone;  // next sibling
    std::uint32_t last = kNone;  // last child
    // Where the statement or expression ends for the rewrite: its last token, or, for a statement
    // whose semicolon is inserted before a '}' or the end on the same line, the start of that
    // token (its blanks and comments are then part of it).
    std::uint32_t reach = 0;
};

struct ParserDeleter {
    void operator()(TSParser* p) const { ts_parser_delete(p); }
};
struct TreeDeleter {
    void operator()(TSTree* t) const { ts_tree_delete(t); }
};
class Cursor {
public:
    explicit Cursor(TSNode root) : cursor_(ts_tree_cursor_new(root)) {}
    ~Cursor() { ts_tree_cursor_delete(&cursor_); }
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;
    TSTreeCursor* get() { return &cursor_; }

private:
    TSTreeCursor cursor_;
};

class Tree {
public:
    // A tree with an error keeps every token, as its syntax error names one; in one without, a
    // string is a single token (nothing reads its parts, and they are a sixth of the nodes).
    Tree(std::string_view text, TSNode root) : text_(text), detailed_(ts_node_has_error(root)) {
        const Grammar& g = TheGrammar();
        Cursor cursor(root);
        // About one node for every two bytes of the texts the plug-ins write.
        nodes_.reserve(text.size() / 2 + 16);
        // The nodes whose children are being added, with how many are still to come: knowing
        // the count, the walk goes up after the last child without asking the cursor for one
        // more (a failed step repeats the walk through the hidden nodes in between).
        struct Open {
            std::uint32_t node;
            std::uint32_t left;
        };
        std::vector<Open> open;
        std::uint32_t children = add(cursor.get(), kNone);
        for (;;) {
            if (children > 0) {
                ts_tree_cursor_goto_first_child(cursor.get());
                open.push_back(Open{static_cast<std::uint32_t>(nodes_.size() - 1), children - 1});
                children = add(cursor.get(), open.back().node);
                continue;
            }
            while (!open.empty() && open.back().left == 0) {
                ts_tree_cursor_goto_parent(cursor.get());
                open.pop_back();
            }
            if (open.empty()) {
                break;
            }
            --open.back().left;
            ts_tree_cursor_goto_next_sibling(cursor.get());
            children = add(cursor.get(), open.back().node);
        }
        // Children come after their parent, so backwards every child is done first.
        for (std::size_t i = nodes_.size(); i-- > 0;) {
            Node& n = nodes_[i];
            const std::uint32_t tail = lastToken(n);
            if (tail == kNone) {
                n.reach = n.end;
            } else if (g.isSemicolonEnded(n.symbol) && !isSemicolon(nodes_[tail])) {
                n.reach = insertedSemicolonAt(nodes_[tail].reach);
            } else {
                n.reach = nodes_[tail].reach;
            }
        }
    }

    const Node& operator[](std::uint32_t i) const { return nodes_[i]; }
    [[nodiscard]] std::uint32_t size() const { return static_cast<std::uint32_t>(nodes_.size()); }
    [[nodiscard]] std::string_view text(const Node& n) const {
        return text_.substr(n.start, n.end - n.start);
    }
    [[nodiscard]] bool isComment(const Node& n) const { return n.symbol == TheGrammar().comment; }

    // The child with the field, or kNone.
    [[nodiscard]] std::uint32_t child(const Node& n, TSFieldId field) const {
        for (std::uint32_t c = n.first; c != kNone; c = nodes_[c].next) {
            if (nodes_[c].field == field) {
                return c;
            }
        }
        return kNone;
    }
    // The text of the child with the field ("" when there is none).
    [[nodiscard]] std::string_view fieldText(const Node& n, TSFieldId field) const {
        const std::uint32_t c = child(n, field);
        return c == kNone ? std::string_view{} : text(nodes_[c]);
    }
    // The first named child that is not a comment, or kNone.
    [[nodiscard]] std::uint32_t firstNamed(const Node& n) const {
        for (std::uint32_t c = n.first; c != kNone; c = nodes_[c].next) {
            if (nodes_[c].named && !isComment(nodes_[c])) {
                return c;
            }
        }
        return kNone;
    }
    // The next sibling that is named and not a comment, or kNone.
    [[nodiscard]] std::uint32_t nextNamed(std::uint32_t c) const {
        for (c = nodes_[c].next; c != kNone; c = nodes_[c].next) {
            if (nodes_[c].named && !isComment(nodes_[c])) {
                return c;
            }
        }
        return kNone;
    }
    // The last child that holds text and is not a comment, or kNone.
    [[nodiscard]] std::uint32_t lastToken(const Node& n) const {
        std::uint32_t found = kNone;
        for (std::uint32_t c = n.first; c != kNone; c = nodes_[c].next) {
            if (nodes_[c].end > nodes_[c].start && !isComment(nodes_[c])) {
                found = c;
            }
        }
        return found;
    }
    [[nodiscard]] bool isSemicolon(const Node& n) const { return !n.named && text(n) == ";"; }

private:
    // Adds the cursor's node; returns the number of its children to add after it.
    std::uint32_t add(TSTreeCursor* cursor, std::uint32_t parent) {
        const TSNode n = ts_tree_cursor_current_node(cursor);
        Node node;
        node.symbol = ts_node_symbol(n);
        // Looking a field up costs a search of the parent's fields: only where it is read.
        if (parent != kNone && TheGrammar().readsFields(nodes_[parent].symbol)) {
            node.field = ts_tree_cursor_current_field_id(cursor);
        }
        node.named = ts_node_is_named(n);
        node.missing = detailed_ && ts_node_is_missing(n);
        node.start = ts_node_start_byte(n);
        node.end = ts_node_end_byte(n);
        const auto index = static_cast<std::uint32_t>(nodes_.size());
        if (parent != kNone) {
            Node& p = nodes_[parent];
            if (p.last == kNone) {
                p.first = index;
            } else {
                nodes_[p.last].next = index;
            }
            p.last = index;
        }
        nodes_.push_back(node);
        return detailed_ || node.symbol != TheGrammar().string ? ts_node_child_count(n) : 0;
    }

    // The end of a statement whose semicolon the parser inserted after `pos`: `pos` when a line
    // ends before the next token, else the start of that token ('}' or the end of the text).
    [[nodiscard]] std::uint32_t insertedSemicolonAt(std::uint32_t pos) const {
        std::size_t p = pos;
        const std::size_t n = text_.size();
        while (p < n) {
            const char ch = text_[p];
            if (ch == '\n' || ch == '\r') {
                return pos;
            }
            if (ch == ' ' || ch == '\t' || ch == '\v' || ch == '\f') {
                ++p;
            } else if (ch == '/' && p + 1 < n && text_[p + 1] == '/') {
                p = std::min(n, text_.find_first_of("\r\n", p));
            } else if (ch == '/' && p + 1 < n && text_[p + 1] == '*') {
                const std::size_t close = text_.find("*/", p + 2);
                const std::size_t after = close == std::string_view::npos ? n : close + 2;
                if (text_.substr(p, after - p).find_first_of("\r\n") != std::string_view::npos) {
                    return pos;
                }
                p = after;
            } else {
                break;
            }
        }
        return static_cast<std::uint32_t>(p);
    }

    std::string_view text_;
    bool detailed_;
    std::vector<Node> nodes_;
};

// An ordered set of names (the function head lists them in the order they are first met).
class Names {
public:
    void add(std::string_view name) {
        if (seen_.insert(name).second) {
            order_.push_back(name);
        }
    }
    [[nodiscard]] bool has(std::string_view name) const { return seen_.count(name) != 0; }
    [[nodiscard]] const std::vector<std::string_view>& order() const { return order_; }

private:
    std::unordered_set<std::string_view> seen_;
    std::vector<std::string_view> order_;
};

std::string LineSuffix(std::string_view text, std::uint32_t at) {
    const auto lines = std::count(text.begin(), text.begin() + at, '\n');
    return " (line " + std::to_string(lines + 1) + ")";
}

// The message for the first error in the tree, which has one: "Unexpected token X", "Unexpected
// identifier", "Unexpected number", "Unexpected string" or "Unexpected end of input", with the
// line of the token blamed.
std::string SyntaxError(const Tree& tree, std::string_view text) {
    const Grammar& g = TheGrammar();
    std::uint32_t at = 0;
    while (at < tree.size() && !tree[at].missing && tree[at].symbol != kErrorSymbol) {
        ++at;
    }
    // The token blamed: the first one after a missing token; inside an error, its first one,
    // unless the error is a statement at the end of the text (then the end, or a closing bracket
    // it ends with).
    auto isToken = [&](const Node& n) {
        return n.first == kNone && n.end > n.start && !tree.isComment(n);
    };
    std::uint32_t past = at + 1; // first node after the error's subtree
    while (past < tree.size() && tree[past].start < tree[at].end) {
        ++past;
    }
    std::uint32_t after = past;
    while (after < tree.size() && !isToken(tree[after])) {
        ++after;
    }
    std::uint32_t blamed = kNone;
    if (tree[at].missing) {
        blamed = after;
    } else {
        bool topLevel = at == 0;
        for (std::uint32_t c = tree[0].first; c != kNone && !topLevel; c = tree[c].next) {
            topLevel = c == at;
        }
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
        for (std::uint32_t i = at; i < past; ++i) {
            if (isToken(tree[i])) {
                first = first == kNone ? i : first;
                last = i;
            }
        }
        if (topLevel && after == tree.size()) {
            // A statement left unfinished at the end, unless it ends with one bracket too many.
            const std::string_view closing = last == kNone ? "" : tree.text(tree[last]);
            if (closing == ")" || closing == "]" || closing == "}") {
                blamed = last;
            }
        } else {
            blamed = first;
        }
    }
    if (blamed == kNone || blamed >= tree.size()) {
        return "SyntaxError: Unexpected end of input" +
               LineSuffix(text, static_cast<std::uint32_t>(text.size()));
    }
    const Node& token = tree[blamed];
    std::string what;
    if (g.isReference(token.symbol) || token.symbol == g.propertyIdentifier ||
        token.symbol == g.statementIdentifier) {
        what = "Unexpected identifier";
    } else if (token.symbol == g.number) {
        what = "Unexpected number";
    } else if (!token.named && blamed > 0 && tree[blamed - 1].symbol == g.string) {
        what = "Unexpected string";
    } else {
        what = "Unexpected token " + std::string(tree.text(token));
    }
    return "SyntaxError: " + what + LineSuffix(text, token.start);
}

class Writer {
public:
    Writer(std::string_view text, const Tree& tree) : text_(text), tree_(tree) {
        out_.reserve(text.size() + text.size() / 4);
    }

    bool run(std::string& source, std::string& error) {
        gen(0, true);
        if (illegal_ != kNone) {
            error = illegal_message_ + LineSuffix(text_, tree_[illegal_].start);
            return false;
        }
        source = "function (__c) {var __r";
        source += scopes_.front();
        for (const std::string_view name : assigned_.order()) {
            if (ContextValue(name).empty()) {
                source += ',';
                source += name;
            }
        }
        for (const std::string_view name : used_.order()) {
            const std::string_view value = ContextValue(name);
            if (!value.empty() && !declared_.has(name)) {
                source += ',';
                source += name;
                source += '=';
                source += value;
            }
        }
        // The text starts on the first line, so that error lines are the text's own.
        source += ';';
        source += out_;
        source += "\nreturn __r;}";
        return true;
    }

private:
    void copy(std::uint32_t from, std::uint32_t to) {
        if (to > from) {
            out_.append(text_.substr(from, to - from));
        }
    }

    // Skips the brackets around an operand (the rewrite writes its own), but not those of a
    // comma list, which would otherwise become more arguments.
    [[nodiscard]] std::uint32_t unwrap(std::uint32_t i) const {
        const Grammar& g = TheGrammar();
        while (tree_[i].symbol == g.parenthesized) {
            const std::uint32_t inner = tree_.firstNamed(tree_[i]);
            if (inner == kNone || tree_[inner].symbol == g.sequence) {
                break;
            }
            i = inner;
        }
        return i;
    }

    void target(std::uint32_t i) {
        const Node& n = tree_[unwrap(i)];
        const Grammar& g = TheGrammar();
        if (n.symbol == g.identifier || n.symbol == g.undefined) {
            assigned_.add(tree_.text(n));
        }
    }

    // The node's text with its children rewritten, up to where it reaches; returns that end.
    // top: its expression statements are the expression's own (not inside a function).
    std::uint32_t splice(std::uint32_t i, bool top) {
        const Grammar& g = TheGrammar();
        const Node& n = tree_[i];
        const bool function = g.isFunction(n.symbol);
        functions_ += function ? 1 : 0;
        const bool scope = function && n.last != kNone && tree_[n.last].symbol == g.statementBlock;
        if (scope) {
            scopes_.emplace_back();
        }
        std::uint32_t pos = n.start;
        const std::uint32_t reach = n.reach;
        if (i == 0) {
            // The text before the first token and after the last is left out.
            std::uint32_t first = n.first;
            while (first != kNone &&
                   (tree_.isComment(tree_[first]) || tree_[first].end == tree_[first].start)) {
                first = tree_[first].next;
            }
            if (first == kNone) {
                return pos;
            }
            pos = tree_[first].start;
        }
        for (std::uint32_t c = n.first; c != kNone; c = tree_[c].next) {
            const Node& k = tree_[c];
            if (k.start < pos) {
                continue; // taken in by the statement before it
            }
            if (k.start >= reach && k.start > pos) {
                break; // a comment after the end
            }
            const bool childTop = top && !function &&
                                  !(n.symbol == g.tryStatement && k.symbol == g.finallyClause) &&
                                  !(n.symbol == g.forStatement &&
                                    (k.field == g.initializer || k.field == g.condition));
            copy(pos, k.start);
            pos = gen(c, childTop);
        }
        copy(pos, reach);
        functions_ -= function ? 1 : 0;
        if (scope) {
            if (!scopes_.back().empty()) {
                // Before the body's closing brace, after its last statement (whatever ends it),
                // so that a "use strict" at its start still counts.
                const std::string declaration = ";var " + scopes_.back().substr(1) + ';';
                out_.insert(out_.rfind('}'), declaration);
            }
            scopes_.pop_back();
        }
        return std::max(pos, reach);
    }

    std::uint32_t gen(std::uint32_t i, bool top) {
        // A string's parts, left out of the tree, count as the level below it.
        const int levels = tree_[i].symbol == TheGrammar().string ? 2 : 1;
        depth_ += levels;
        std::uint32_t end = tree_[i].reach;
        if (depth_ > kMaxNesting) {
            fail(i, "SyntaxError: the expression is nested too deeply");
        } else {
            end = genNode(i, top);
        }
        depth_ -= levels;
        return end;
    }

    std::uint32_t genNode(std::uint32_t i, bool top) {
        const Grammar& g = TheGrammar();
        const Node& n = tree_[i];
        const TSSymbol s = n.symbol;
        if (g.isReference(s)) {
            used_.add(tree_.text(n));
            copy(n.start, n.end);
            return n.reach;
        }
        if (s == g.binary) {
            const std::string_view f = ArithmeticFunction(tree_.fieldText(n, g.op));
            if (!f.empty()) {
                out_ += f;
                out_ += '(';
                gen(unwrap(tree_.child(n, g.left)), top);
                out_ += ',';
                gen(unwrap(tree_.child(n, g.right)), top);
                out_ += ')';
                return n.reach;
            }
        } else if (s == g.unary) {
            const std::uint32_t argument = unwrap(tree_.child(n, g.argument));
            if (tree_.fieldText(n, g.op) == "-" && tree_[argument].symbol != g.number) {
                out_ += "__neg(";
                gen(argument, top);
                out_ += ')';
                return n.reach;
            }
        } else if (s == g.augmented) {
            const std::uint32_t left = tree_.child(n, g.left);
            target(left);
            const std::string_view f = ArithmeticFunction(tree_.fieldText(n, g.op));
            const TSSymbol t = tree_[unwrap(left)].symbol;
            // Another target (a call in brackets) is left as it is: the engine refuses it.
            if (!f.empty() && (g.isReference(t) || t == g.member || t == g.subscript)) {
                compound(unwrap(left), f, tree_.child(n, g.right), top);
                return n.reach;
            }
        } else if (s == g.assignment) {
            target(tree_.child(n, g.left));
        } else if (s == g.update) {
            target(tree_.child(n, g.argument));
        } else if (s == g.forIn) {
            // for (x in o) assigns x; for (var x in o) declares it; for-of is another statement.
            if (tree_.child(n, g.kind) == kNone && tree_.fieldText(n, g.op) == "in") {
                target(tree_.child(n, g.left));
            }
        } else if (s == g.functionDeclaration || s == g.generatorDeclaration) {
            const std::uint32_t name = tree_.child(n, g.name);
            if (top && name != kNone) {
                declared_.add(tree_.text(tree_[name]));
            }
        } else if (s == g.returnStatement && functions_ == 0) {
            fail(i, "SyntaxError: Illegal return statement");
        } else if (s == g.metaProperty && functions_ == 0) {
            fail(i, "SyntaxError: Unexpected identifier"); // new.target outside a function

        } else if (s == g.expressionStatement && top) {
            const std::uint32_t e = tree_.firstNamed(n);
            out_ += "__r=(";
            gen(e, top);
            out_ += ')';
            const std::string_view rest =
                text_.substr(tree_[e].reach, std::max(n.reach, tree_[e].reach) - tree_[e].reach);
            out_ += rest;
            if (rest.find(';') == std::string_view::npos) {
                out_ += ';';
            }
            return std::max(n.reach, tree_[e].reach);
        }
        return splice(i, top);
    }

    // A literal or `this`: no code can change what reading it again gives.
    [[nodiscard]] bool constant(std::uint32_t i) const {
        const TSSymbol s = tree_[i].symbol;
        const Grammar& g = TheGrammar();
        return s == g.thisSymbol || s == g.number || s == g.string;
    }
    // A constant or a name: reading it again runs no code, though code in between may change it.
    [[nodiscard]] bool rereadable(std::uint32_t i) const {
        return constant(i) || TheGrammar().isReference(tree_[i].symbol);
    }

    // The node's rewritten text, taken back out of the output.
    std::string generated(std::uint32_t i, bool top) {
        const std::size_t mark = out_.size();
        gen(i, top);
        std::string text = out_.substr(mark);
        out_.resize(mark);
        return text;
    }

    // `x op= v` with the function f of op. x is read once and written once, its object and key
    // evaluated once, in JavaScript's order: the object, the key, the old value, v, f, the store.
    // An object or key that reading again could run code with or find changed is held in a
    // temporary: (__o0=f(),__o0.x=__add(__o0.x,v)), (__o0=a,__k0=i++,
    // __o0[__k0]=__add(__o0[__k0],v)); else it is read again: (a[i]=__add(a[i],v)).
    void compound(std::uint32_t x, std::string_view f, std::uint32_t value, bool top) {
        const Grammar& g = TheGrammar();
        const Node& n = tree_[x];
        out_ += '(';
        if (n.symbol != g.member && n.symbol != g.subscript) {
            // A name: written twice.
            const std::string written = generated(x, top);
            out_ += written;
            out_ += '=';
            out_ += f;
            out_ += '(';
            out_ += written;
        } else {
            ++depth_; // the target is a level of its own, as where it is written whole
            const std::uint32_t object = tree_.firstNamed(n);
            std::uint32_t key = kNone;
            if (n.symbol == g.subscript) {
                key = tree_.nextNamed(object);
                if (key != kNone && tree_[key].symbol == g.optionalChain) {
                    key = tree_.nextNamed(key);
                }
            }
            // A held key is evaluated before the object is read again: then only a constant
            // object may be read twice.
            const bool holdKey = key != kNone && !rereadable(unwrap(key));
            const bool holdObject =
                !constant(unwrap(object)) && (holdKey || !rereadable(unwrap(object)));
            // Numbered per assignment, so that one nested in another has temporaries of its own.
            const std::uint32_t number = holdObject || holdKey ? temporaries_++ : 0;
            std::string objectText = generated(unwrap(object), top);
            if (holdObject) {
                objectText = hold('o', number, objectText);
            }
            std::string keyText;
            if (key != kNone) {
                keyText = generated(unwrap(key), top);
                if (holdKey && tree_[unwrap(key)].symbol == g.sequence) {
                    keyText = '(' + keyText + ')';
                }
                if (holdKey) {
                    keyText = hold('k', number, keyText);
                }
            }
            // The store keeps the target's text around the object and key (line breaks,
            // comments, a `?.` that the engine refuses); the read is written plainly.
            out_ += objectText;
            if (key == kNone) {
                copy(tree_[object].end, n.end);
            } else {
                copy(tree_[object].end, tree_[key].start);
                out_ += keyText;
                copy(tree_[key].end, n.end);
            }
            out_ += '=';
            out_ += f;
            out_ += '(';
            out_ += objectText;
            if (key == kNone) {
                out_ += '.';
                out_ += tree_.text(tree_[tree_.lastToken(n)]);
            } else {
                out_ += '[';
                out_ += keyText;
                out_ += ']';
            }
            --depth_;
        }
        out_ += ',';
        gen(unwrap(value), top);
        out_ += "))";
    }

    // Writes `<temporary>=<text>,` and returns the temporary's name. Temporaries are declared in
    // the function that uses them, so that each call holds its own, and are named unlike any name
    // of the text.
    std::string hold(char kind, std::uint32_t number, const std::string& text) {
        if (prefix_.empty()) {
            // Underscores enough that no name of the text has the temporaries' form.
            std::size_t underscores = 2;
            for (std::uint32_t i = 0; i < tree_.size(); ++i) {
                if (!TheGrammar().isReference(tree_[i].symbol)) {
                    continue;
                }
                const std::string_view name = tree_.text(tree_[i]);
                const std::size_t u = name.find_first_not_of('_');
                if (u != std::string_view::npos && u >= underscores && u + 1 < name.size() &&
                    (name[u] == 'o' || name[u] == 'k') &&
                    name.find_first_not_of("0123456789", u + 1) == std::string_view::npos) {
                    underscores = u + 1;
                }
            }
            prefix_.assign(underscores, '_');
        }
        std::string name = prefix_ + kind + std::to_string(number);
        scopes_.back() += ',';
        scopes_.back() += name;
        out_ += name;
        out_ += '=';
        out_ += text;
        out_ += ',';
        return name;
    }

    void fail(std::uint32_t i, const char* message) {
        if (illegal_ == kNone) {
            illegal_ = i;
            illegal_message_ = message;
        }
    }

    std::string_view text_;
    const Tree& tree_;
    std::string out_;
    Names assigned_; // names assigned (declared or not)
    Names used_;     // names read or written
    Names declared_; // functions the expression itself declares
    int functions_ = 0;
    // The temporaries of each function being written, ",name,name...", the expression's first.
    std::vector<std::string> scopes_{std::string()};
    std::uint32_t temporaries_ = 0;
    std::string prefix_; // of the temporaries' names, chosen when the first is needed
    int depth_ = 0;
    std::uint32_t illegal_ = kNone;
    std::string illegal_message_;
};

TSPoint PointAt(std::string_view text, std::size_t at) {
    const std::string_view before = text.substr(0, at);
    const std::size_t line = before.rfind('\n');
    const auto rows = std::count(before.begin(), before.end(), '\n');
    return TSPoint{static_cast<std::uint32_t>(rows),
                   static_cast<std::uint32_t>(line == std::string_view::npos ? at : at - line - 1)};
}

// A text parsed lately and its tree.
struct Parsed {
    std::unique_ptr<TSTree, TreeDeleter> tree;
    std::string text;
};

// Where a text differs from another: [old_start, old_end) of the one replaced by
// [new_start, new_end) of the other.
struct Change {
    std::size_t old_start = 0;
    std::size_t old_end = 0;
    std::size_t new_start = 0;
    std::size_t new_end = 0;
};

// The changes that turn `before` into `after` when they differ in a few short places (as the
// texts a plug-in writes for one point and the next do: an index here and there); false when
// they differ more than that.
bool Changes(std::string_view before, std::string_view after, std::vector<Change>& out) {
    constexpr std::size_t kReach = 48;  // bytes a change may span on either side
    constexpr std::size_t kAnchor = 12; // bytes alike after a change
    constexpr std::size_t kMostChanges = 64;
    out.clear();
    std::size_t i = 0;
    std::size_t j = 0;
    auto alike = [&](std::size_t x, std::size_t y) {
        const std::size_t n = std::min(kAnchor, before.size() - x);
        if (after.size() - y < n || (n < kAnchor && before.size() - x != after.size() - y)) {
            return false;
        }
        return before.compare(x, n, after.substr(y, n)) == 0;
    };
    while (i < before.size() || j < after.size()) {
        if (i < before.size() && j < after.size() && before[i] == after[j]) {
            ++i;
            ++j;
            continue;
        }
        bool found = false;
        for (std::size_t sum = 1; sum <= 2 * kReach && !found; ++sum) {
            for (std::size_t di = sum > kReach ? sum - kReach : 0; di <= std::min(sum, kReach);
                 ++di) {
                const std::size_t dj = sum - di;
                if (i + di <= before.size() && j + dj <= after.size() && alike(i + di, j + dj)) {
                    out.push_back(Change{i, i + di, j, j + dj});
                    i += di;
                    j += dj;
                    found = true;
                    break;
                }
            }
        }
        if (!found || out.size() > kMostChanges) {
            return false;
        }
    }
    return true;
}

TSPoint PointAfter(TSPoint p, std::string_view text) {
    for (const char c : text) {
        if (c == '\n') {
            ++p.row;
            p.column = 0;
        } else {
            ++p.column;
        }
    }
    return p;
}

} // namespace

struct Rewriter::State {
    // Texts kept, most recent first: a plug-in writes a few kinds of text in turn (a position
    // and an angle of one point, then of the next), each like the one of its kind before.
    static constexpr std::size_t kKept = 4;

    std::unique_ptr<TSParser, ParserDeleter> parser{ts_parser_new()};
    // Set once: setting the language again resets the parser for nothing.
    bool ready = parser && ts_parser_set_language(parser.get(), TheGrammar().language);
    std::vector<Parsed> recent;

    // The tree of the text (valid until the next parse): from a kept text that differs from it
    // in a few short places, its tree edited there, or else afresh. `edited` tells which.
    TSTree* parse(std::string_view next, bool afresh, bool& edited) {
        std::size_t best = recent.size();
        std::vector<Change> changes;
        for (std::size_t i = 0; i < recent.size() && !afresh; ++i) {
            if (Changes(recent[i].text, next, changes)) {
                best = i;
                break;
            }
        }
        edited = best < recent.size();
        TSTree* old = nullptr;
        if (edited) {
            const std::string& text = recent[best].text;
            old = recent[best].tree.get();
            // From the last change back, so that each one's offsets are still those of `text`.
            for (auto c = changes.rbegin(); c != changes.rend(); ++c) {
                TSInputEdit edit{};
                edit.start_byte = static_cast<std::uint32_t>(c->old_start);
                edit.old_end_byte = static_cast<std::uint32_t>(c->old_end);
                edit.new_end_byte =
                    static_cast<std::uint32_t>(c->old_start + c->new_end - c->new_start);
                edit.start_point = PointAt(text, c->old_start);
                edit.old_end_point = PointAt(text, c->old_end);
                edit.new_end_point = PointAfter(
                    edit.start_point, next.substr(c->new_start, c->new_end - c->new_start));
                ts_tree_edit(old, &edit);
            }
        }
        Parsed parsed;
        parsed.tree.reset(ts_parser_parse_string(parser.get(), old, next.data(),
                                                 static_cast<std::uint32_t>(next.size())));
        if (edited) {
            recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(best)); // edited: stale
        }
        if (!parsed.tree) {
            ts_parser_reset(parser.get()); // else the next parse would resume this one
            return nullptr;
        }
        if (!recent.empty() && recent.front().text == next) {
            // The same text again, parsed afresh after an edited tree had an error.
            recent.front().tree = std::move(parsed.tree);
            return recent.front().tree.get();
        }
        parsed.text.assign(next);
        recent.insert(recent.begin(), std::move(parsed));
        if (recent.size() > kKept) {
            recent.pop_back();
        }
        return recent.front().tree.get();
    }
};

Rewriter::Rewriter() : state_(std::make_unique<State>()) {}
Rewriter::~Rewriter() = default;

bool Rewriter::rewrite(std::string_view text, std::string& source, std::string& error) {
    if (!state_->ready) {
        error = "SyntaxError: the parser could not start";
        return false;
    }
    bool edited = false;
    TSTree* syntax = state_->parse(text, false, edited);
    // An error is reported as a parse of the text alone finds it (recovery may differ).
    if (syntax != nullptr && edited && ts_node_has_error(ts_tree_root_node(syntax))) {
        syntax = state_->parse(text, true, edited);
    }
    if (syntax == nullptr) {
        error = "SyntaxError: the parser failed";
        return false;
    }
    const TSNode root = ts_tree_root_node(syntax);
    const Tree tree(text, root);
    if (ts_node_has_error(root)) {
        error = SyntaxError(tree, text);
        return false;
    }
    return Writer(text, tree).run(source, error);
}

bool RewriteExpression(std::string_view text, std::string& source, std::string& error) {
    return Rewriter().rewrite(text, source, error);
}

} // namespace host::expr
