// Mask_Nuvex's parameters (id = index), which the path probe of the expression tests repeats:
// group g (1 to 100) and hidden pair k (1 to 100), both 1-based.
#pragma once

namespace test_support::nuvex_layout {

inline int PointOf(int g) {
    return 4 * g - 2;
}
inline int AngleOf(int g) {
    return 4 * g - 1;
}
inline int PercentOf(int g) {
    return 4 * g;
}
inline int SegmentOf(int g) {
    return 4 * g + 1;
}
inline int HiddenPointOf(int k) {
    return 402 + 2 * k;
}
inline int HiddenAngleOf(int k) {
    return 403 + 2 * k;
}

} // namespace test_support::nuvex_layout
