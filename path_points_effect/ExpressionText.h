// The texts of the path-following expressions: pure text work, no host call.
#pragma once

#include "AE_Effect.h"

#include <string>
#include <string_view>
#include <vector>

// name as the content of a double-quoted literal of the expression language: whatever the name
// holds, the literal ends only where the composed text ends it.
std::string EscapedName(std::string_view name);

// Composes the four expression forms for one mask-effect instance name and vertex count. The
// whole-path chains do not depend on the parameter they are written into, so they are built once
// and copied into every whole-path expression.
class ExpressionComposer {
public:
    ExpressionComposer(A_long numSeg, std::string_view name);

    // Replaces out by the expression of a point (PF_Param_POINT) or angle (PF_Param_ANGLE)
    // parameter: seg >= 1 follows that segment, seg <= 0 the whole closed path; q is the index
    // of the group's percentage. out keeps its capacity from one expression to the next.
    void compose(std::string& out, PF_ParamType type, A_long seg, A_long q);

private:
    void buildChains();
    // p0 = effect("NAME")("Point v"); and its three siblings.
    void appendRef(std::string& out, const char* variable, const char* param,
                   std::string_view number) const;
    void appendSegment(std::string& out, PF_ParamType type, A_long seg, const std::string& q) const;
    void appendWholePath(std::string& out, PF_ParamType type, const std::string& q);

    A_long segments_;
    std::string name_; // escaped
    bool chains_built_ = false;
    std::string branches_; // BRANCH(1) ... BRANCH(S)
    std::string shorts_;   // SHORT(1) ... SHORT(S)
};

// thisProperty.propertyGroup(1).param(target); the visible parameter's read of its hidden
// partner.
std::string ForwardingExpression(A_long target);
