// The smart pass of "Interpolation mode": between two keyframes of a vertex's Point, the point is
// scaled about a centre (the polygon centroid of all Points, or "Anchor point") so that its
// distance from the centre moves linearly from the earlier key's to the later key's, in the
// direction that the host's own interpolation gives. Outside a segment it is the standard pass.
//
// The reference time of the segment and of its fraction is each key's own time: a keyframe bake
// then follows every point's keys across the range (the current time would give every key the
// same segment and fraction). In the forced bake the key time is the current time.
#include "BakePass.h"

#include <cmath>

namespace {

// A_Time values compared and subtracted without their scales: all are in the comp's scale.
double Difference(const A_Time& a, const A_Time& b) {
    return static_cast<double>(static_cast<long long>(a.value) - b.value);
}

class SmartVertex {
public:
    SmartVertex(const BakeKey& key, int v)
        : key_(key), v_(v), tp_{key.in_data->current_time, key.in_data->time_scale}, tn_(tp_) {}

    void run() {
        const AEGP_StreamSuite9* streams = key_.suites.StreamSuite9();
        AEGP_MaskVertex vertex{};
        A_FloatPoint3 written{};
        {
            velmora::StreamGuard point(streams->AEGP_DisposeStream, key_.err);
            TakeParamStream(key_, PointIndex(v_ + 1), point);
            key_.err([&] {
                return key_.suites.MaskOutlineSuite3()->AEGP_GetMaskOutlineVertexInfo(key_.outline,
                                                                                      v_, &vertex);
            });
            if (point) {
                A_FloatPoint3 p{};
                (void)ReadPoint(key_, point.get(), key_.time, p);
                written = p;
                findSegment(point.get());
                if (found_) {
                    centres();
                    const double dt = Difference(tn_, tp_);
                    f_ = std::fabs(Difference(key_.time, tp_) / (dt == 0.0 ? 0.0001 : dt));
                    double d1 = std::hypot(p.x - gk_.x, p.y - gk_.y);
                    const double dP = std::hypot(kp_.x - gp_.x, kp_.y - gp_.y);
                    const double dN = std::hypot(kn_.x - gn_.x, kn_.y - gn_.y);
                    if (d1 == 0.0) {
                        d1 = 0.0001;
                    }
                    r_ = (dP * (1.0 - f_) + dN * f_) / d1;
                    written = scaled(p);
                }
                const A_FloatPoint3 placed = Placed(key_, written);
                vertex.x = placed.x;
                vertex.y = placed.y;
                key_.written = true;
            }
        }
        tangent(InTangentIndex(v_ + 1), vertex, vertex.tan_in_x, vertex.tan_in_y);
        tangent(OutTangentIndex(v_ + 1), vertex, vertex.tan_out_x, vertex.tan_out_y);
        WriteVertex(key_, v_, vertex);
    }

private:
    // The keyframes around the key time, strictly inside the first and last.
    void findSegment(AEGP_StreamRefH point) {
        const AEGP_KeyframeSuite4* keys = key_.suites.KeyframeSuite4();
        A_long m = 0;
        key_.err([&] { return keys->AEGP_GetStreamNumKFs(point, &m); });
        if (!key_.err.ok() || m <= 1) {
            return;
        }
        auto timeOf = [&](A_long index, A_Time& t) {
            key_.err([&] {
                return keys->AEGP_GetKeyframeTime(point, index, AEGP_LTimeMode_LayerTime, &t);
            });
        };
        A_Time first{0, 1};
        A_Time last{0, 1};
        timeOf(0, first);
        timeOf(m - 1, last);
        const A_long t = key_.time.value;
        if (!key_.err.ok() || !(first.value < t && t < last.value)) {
            return;
        }
        A_long j = 0;
        A_Time next{0, 1};
        for (; j <= m - 2 && key_.err.ok(); ++j) {
            timeOf(j + 1, next);
            if (next.value >= t) {
                break;
            }
        }
        timeOf(j, tp_);
        tn_ = next;
        keyValue(point, j, kp_);
        keyValue(point, j + 1, kn_);
        found_ = true;
    }

    void keyValue(AEGP_StreamRefH point, A_long index, A_FloatPoint3& out) {
        const AEGP_StreamSuite9* streams = key_.suites.StreamSuite9();
        velmora::StreamValueGuard value(streams->AEGP_DisposeStreamValue, key_.err);
        key_.err([&] {
            return value.take(key_.suites.KeyframeSuite4()->AEGP_GetNewKeyframeValue(
                plugID, point, index, value.put()));
        });
        if (value.isHeld()) {
            const AEGP_ThreeDVal& v = value.value().val.three_d;
            out = A_FloatPoint3{v.x, v.y, v.z};
        }
    }

    // The parameter's value at the time; `out` keeps what it held when it cannot be read.
    void readParam(int index, const A_Time& time, A_FloatPoint3& out) {
        velmora::StreamGuard stream(key_.suites.StreamSuite9()->AEGP_DisposeStream, key_.err);
        TakeParamStream(key_, index, stream);
        if (stream) {
            (void)ReadPoint(key_, stream.get(), time, out);
        }
    }

    // The area centroid of the polygon of all Points at the time, closed back to Point 1 also
    // for an open mask; z weighted with the same planar products.
    A_FloatPoint3 centroid(const A_Time& time) {
        double s = 0.0;
        double sx = 0.0;
        double sy = 0.0;
        double sz = 0.0;
        A_FloatPoint3 a{};
        A_FloatPoint3 b{};
        const int n = key_.vertexCount;
        for (int e = 0; e < n; ++e) {
            readParam(PointIndex(e + 1), time, a);
            readParam(e == n - 1 ? PointIndex(1) : PointIndex(e + 2), time, b);
            const double c = a.x * b.y - b.x * a.y;
            s += c;
            sx += (a.x + b.x) * c;
            sy += (a.y + b.y) * c;
            sz += (a.z + b.z) * c;
        }
        double area = s / 2.0;
        if (area == 0.0) {
            area = 0.0001;
        }
        return A_FloatPoint3{sx / area / 6.0, sy / area / 6.0, sz / area / 6.0};
    }

    void centres() {
        if (key_.params[MV_INTERPOLATION]->u.pd.value == 2) {
            gk_ = centroid(key_.time);
            gp_ = centroid(tp_);
            gn_ = centroid(tn_);
        } else {
            readParam(MV_ANCHOR_POINT, key_.time, gk_);
            readParam(MV_ANCHOR_POINT, tp_, gp_);
            readParam(MV_ANCHOR_POINT, tn_, gn_);
        }
    }

    [[nodiscard]] A_FloatPoint3 scaled(const A_FloatPoint3& p) const {
        return A_FloatPoint3{(p.x - gk_.x) * r_ + gk_.x, (p.y - gk_.y) * r_ + gk_.y,
                             (p.z - gk_.z) * r_ + gk_.z};
    }

    void tangent(int index, const AEGP_MaskVertex& vertex, double& tx, double& ty) {
        velmora::StreamGuard stream(key_.suites.StreamSuite9()->AEGP_DisposeStream, key_.err);
        TakeParamStream(key_, index, stream);
        if (!stream) {
            return;
        }
        if (key_.withTangents()) {
            A_FloatPoint3 t{};
            if (ReadPoint(key_, stream.get(), key_.time, t)) {
                const A_FloatPoint3 placed = Placed(key_, found_ ? scaled(t) : t);
                tx = placed.x - vertex.x;
                ty = placed.y - vertex.y;
            }
        } else {
            tx = 0.0;
            ty = 0.0;
        }
        key_.written = true;
    }

    const BakeKey& key_;
    int v_;
    bool found_ = false;
    double f_ = 1.0;
    double r_ = 1.0;
    A_Time tp_; // the keyframes around the key time, once found
    A_Time tn_;
    A_FloatPoint3 kp_{};
    A_FloatPoint3 kn_{};
    A_FloatPoint3 gk_{};
    A_FloatPoint3 gp_{};
    A_FloatPoint3 gn_{};
};

} // namespace

void SmartPass(const BakeKey& key) {
    for (int v = 0; v < key.vertexCount; ++v) {
        if (key.selected(v)) {
            SmartVertex(key, v).run();
        }
    }
}
