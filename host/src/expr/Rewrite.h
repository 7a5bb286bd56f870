// The rewrite of an expression's text into the source of the function that the expression heap
// compiles, done in C++ over tree-sitter's syntax tree. The text around rewritten nodes is copied
// as it is, with its comments and line breaks; within a rewritten operation, the text between its
// operands (the operator, and a comment or line break beside it) is left out:
//   a + b, a - b, a * b, a / b  ->  __add(a,b), __sub(a,b), __mul(a,b), __div(a,b)
//   -a                          ->  __neg(a)          (not for a number literal)
//   x += y (-=, *=, /=)         ->  (x=__add(x,y))  ...  (o.k and o[k] alike when o and k are
//                                                       names or literals)
//   f().k += y                  ->  (__o0=f(),__o0.k=__add(__o0.k,y))
//   a[i++] += y                 ->  (__o0=a,__k0=i++,__o0[__k0]=__add(__o0[__k0],y))
//     (an object or key that reading again could run code with or find changed is held in a
//     temporary, declared in the function that uses it and named unlike the text's own names)
//   E;  (a statement of the expression itself, not of a function in it)  ->  __r=(E);
// and the function is
//   function (__c) {var __r, <its temporaries>, <names the expression assigns without declaring>,
//                   <context names it uses> = <their value from __c>; <rewritten text>
//                   return __r;}
// so every evaluation has its own variables (an expression's variables never leak into the next
// one), and the value is the completion value of the last expression statement executed.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace host::expr {

// Rewrites texts one after another. Each parse starts from the tree of the text before, edited
// where the two differ: the texts a plug-in writes in a row differ in a few characters, and only
// the part around them is parsed again.
class Rewriter {
public:
    Rewriter();
    ~Rewriter();
    Rewriter(const Rewriter&) = delete;
    Rewriter& operator=(const Rewriter&) = delete;

    // As RewriteExpression.
    bool rewrite(std::string_view text, std::string& source, std::string& error);

private:
    struct State;
    std::unique_ptr<State> state_;
};

// The function source for the text in `source`, or false with its syntax error in `error`
// ("SyntaxError: <message> (line N)"). A text that parses may still be one that the engine's
// compiler rejects (it reads ES5 only): that is found when the source is compiled.
bool RewriteExpression(std::string_view text, std::string& source, std::string& error);

} // namespace host::expr
