// SolidFixture's "Solid" with Mask_Velmora ("Mask Velmora", the real module) and the path probe
// ("Path Probe", with Mask_Nuvex's parameter layout, PathProbe.cpp), and helpers to set values
// and expressions and to read values after expressions the ways a plug-in or a script reads them.
#pragma once

#include "ParamLayouts.h"
#include "ScopedSuite.h"
#include "SolidFixture.h"
#include "host/Host.h"

#include "AE_EffectSuites.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace expr_test {

// Mask_Velmora's parameters for vertex k (1-based).
inline constexpr auto& PointParam = test_support::velmora_layout::Point;
inline constexpr auto& InParam = test_support::velmora_layout::InTangent;
inline constexpr auto& OutParam = test_support::velmora_layout::OutTangent;

// The path probe's parameters for group g (1-based): Mask_Nuvex's layout.
inline constexpr auto& ProbePoint = test_support::nuvex_layout::PointOf;
inline constexpr auto& ProbeAngle = test_support::nuvex_layout::AngleOf;
inline constexpr auto& ProbePercent = test_support::nuvex_layout::PercentOf;
inline constexpr auto& ProbeSegment = test_support::nuvex_layout::SegmentOf;
inline constexpr auto& ProbeP = test_support::nuvex_layout::HiddenPointOf;
inline constexpr auto& ProbeA = test_support::nuvex_layout::HiddenAngleOf;

using Vec3 = std::array<double, 3>;

template <typename Table> using Suite = test_support::Suite<Table>;

class ExprFixture : public test_support::SolidFixture {
protected:
    ExprFixture()
        : mask_fx(host.applyEffect(
              solid, host.loadEffect(MASK_VELMORA_PATH, "VYN Mask_Velmora", "Mask Velmora"))),
          probe(host.applyEffect(
              solid, host.loadEffect(PATH_PROBE_PATH, "VYN Path Probe", "Path Probe"))) {}

    static host::Stream& StreamOf(host::EffectInstance& fx, int index) {
        return fx.params[static_cast<std::size_t>(index)].stream;
    }
    static void Set3(host::EffectInstance& fx, int index, const Vec3& v) {
        host::Value& value = StreamOf(fx, index).value;
        value.x = v[0];
        value.y = v[1];
        value.z = v[2];
    }
    static void Set1(host::EffectInstance& fx, int index, double v) {
        StreamOf(fx, index).value.one_d = v;
    }
    // Vertex k of the mask effect with its tangents as absolute positions.
    void SetVertex(int k, const Vec3& point, const Vec3& in, const Vec3& out) {
        Set3(mask_fx, PointParam(k), point);
        Set3(mask_fx, InParam(k), in);
        Set3(mask_fx, OutParam(k), out);
    }

    // Sets an expression as AEGP_SetExpression does; the syntax error, "" when none.
    std::string SetExpression(host::EffectInstance& fx, int index, const std::string& text) {
        return host.expressions().set(StreamOf(fx, index), text);
    }
    std::string ErrorOf(host::EffectInstance& fx, int index) {
        return StreamOf(fx, index).expression_error;
    }

    // The value after expressions at the comp's current time.
    host::Value After(host::EffectInstance& fx, int index) {
        return host::ValueAfterExpression(host, host::ParamTarget(fx, index),
                                          solid.toLayerTime(comp.current_time));
    }
    host::Value AfterLayer(host::Layer& layer, host::Stream& stream) {
        return host::ValueAfterExpression(host, host::LayerTarget(layer, stream),
                                          layer.toLayerTime(comp.current_time));
    }

    // Runs a script; its error text ("" when it succeeded) and its result.
    std::string Execute(const std::string& text, std::string* result = nullptr) {
        std::string error;
        const A_Err err = host.scripts().execute(text, result, &error);
        return err == A_Err_NONE ? std::string() : error.empty() ? "failed" : error;
    }

    host::EffectInstance& mask_fx;
    host::EffectInstance& probe;
};

} // namespace expr_test
