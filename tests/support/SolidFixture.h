// A host with one composition ("Comp", 1920x1080, 25 fps, 10 s, the active item) holding the
// layer "Solid"; a case fails when the host saw a plug-in or a script misuse its calls.
#pragma once

#include "host/Host.h"

#include <gtest/gtest.h>

#include <string>

namespace test_support {

class SolidFixture : public ::testing::Test {
protected:
    SolidFixture()
        : comp(host.project().addComp("Comp", 1920, 1080, 25.0, host::Time{250, 25})),
          solid(host.project().addLayer(comp, "Solid")) {
        host.project().active = comp.item;
    }

    void TearDown() override {
        if (check_violations) {
            EXPECT_TRUE(host.violations().empty()) << Violations();
        }
    }

    std::string Violations() const {
        std::string out;
        for (const std::string& v : host.violations()) {
            out += v + "\n";
        }
        return out;
    }

    host::Host host;
    host::Comp& comp;
    host::Layer& solid;
    bool check_violations = true; // a case that provokes a violation checks it itself
};

} // namespace test_support
