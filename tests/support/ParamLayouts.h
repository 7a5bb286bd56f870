// Where the tests find the effects' parameters (id = index).
#pragma once

// Mask_Velmora's vertex n (1 to 100, 1-based): its in tangent, point and out tangent.
namespace test_support::velmora_layout {

inline int Point(int n) {
    return 3 * n;
}
inline int InTangent(int n) {
    return Point(n) - 1;
}
inline int OutTangent(int n) {
    return Point(n) + 1;
}

} // namespace test_support::velmora_layout

// Mask_Nuvex's group g and hidden pair k (1 to 100, 1-based), which the path probe of the
// expression tests repeats.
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
