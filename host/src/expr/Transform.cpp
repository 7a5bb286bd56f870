// toWorld / fromWorld: a layer's transform with its parent chain.
//
// A layer maps a point p of its own space into its parent's space (the comp's, without parent) as
//   q = P + R * (S * (p - A))
// with A the anchor point, S the scale (percent / 100 per axis), P the position and R the
// rotation. For a 3D layer R = O * Rx(x rotation) * Ry(y rotation) * Rz(z rotation), the
// orientation O = Rx(ox) * Ry(oy) * Rz(oz): the point is turned about z first, then y, then x,
// then by the orientation. For a 2D layer R = Rz(rotation), and only x and y are transformed (z
// passes through). Coordinates are the host's: x to the right, y down, z away from the viewer;
// a positive rotation about z turns the x axis towards y (clockwise on screen), and the matrices
// are the right-handed ones of these axes:
//   Rz: x' = x cos - y sin, y' = x sin + y cos;   Rx: y' = y cos - z sin, z' = y sin + z cos;
//   Ry: x' = x cos + z sin, z' = -x sin + z cos.
// The world point is the layer's mapping followed by its parent's, and so on up the chain.
// Every value is read after its expression, at the time of each layer.
#include "Engine.h"

#include <cmath>

namespace host::expr {

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Vec {
    double x = 0, y = 0, z = 0;
};

Vec Rotate(const Vec& v, int axis, double degrees, bool inverse) {
    const double r = (inverse ? -degrees : degrees) * kPi / 180.0;
    const double c = std::cos(r);
    const double s = std::sin(r);
    switch (axis) {
    case 0:
        return Vec{v.x, v.y * c - v.z * s, v.y * s + v.z * c};
    case 1:
        return Vec{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    default:
        return Vec{v.x * c - v.y * s, v.x * s + v.y * c, v.z};
    }
}

struct LayerXform {
    bool three_d = false;
    Value anchor, position, scale, orientation;
    double rx = 0, ry = 0, rz = 0;
};

bool Read(Engine& engine, Layer& layer, Stream& stream, const Time& t, Value& out,
          std::string& error) {
    return engine.readValue(LayerTarget(layer, stream), t, out, error);
}

bool ReadXform(Engine& engine, Layer& layer, const Time& t, LayerXform& x, std::string& error) {
    Transform& tr = layer.transform;
    Value rx, ry, rz;
    x.three_d = layer.three_d;
    if (!Read(engine, layer, tr.anchor, t, x.anchor, error) ||
        !Read(engine, layer, tr.position, t, x.position, error) ||
        !Read(engine, layer, tr.scale, t, x.scale, error) ||
        !Read(engine, layer, tr.rotate_z, t, rz, error)) {
        return false;
    }
    x.rz = rz.one_d;
    if (x.three_d) {
        if (!Read(engine, layer, tr.orientation, t, x.orientation, error) ||
            !Read(engine, layer, tr.rotate_x, t, rx, error) ||
            !Read(engine, layer, tr.rotate_y, t, ry, error)) {
            return false;
        }
        x.rx = rx.one_d;
        x.ry = ry.one_d;
    }
    return true;
}

Vec Forward(const LayerXform& x, Vec p) {
    if (!x.three_d) {
        Vec q{(p.x - x.anchor.x) * x.scale.x / 100.0, (p.y - x.anchor.y) * x.scale.y / 100.0, 0};
        q = Rotate(q, 2, x.rz, false);
        return Vec{q.x + x.position.x, q.y + x.position.y, p.z};
    }
    Vec q{(p.x - x.anchor.x) * x.scale.x / 100.0, (p.y - x.anchor.y) * x.scale.y / 100.0,
          (p.z - x.anchor.z) * x.scale.z / 100.0};
    q = Rotate(q, 2, x.rz, false);
    q = Rotate(q, 1, x.ry, false);
    q = Rotate(q, 0, x.rx, false);
    q = Rotate(q, 2, x.orientation.z, false);
    q = Rotate(q, 1, x.orientation.y, false);
    q = Rotate(q, 0, x.orientation.x, false);
    return Vec{q.x + x.position.x, q.y + x.position.y, q.z + x.position.z};
}

bool Backward(const LayerXform& x, Vec q, Vec& p, std::string& error) {
    auto unscale = [&](double v, double s, double a, double& out) {
        if (s == 0) {
            error = "fromWorld: the layer is scaled to 0, so the point has no place in it";
            return false;
        }
        out = v * 100.0 / s + a;
        return true;
    };
    if (!x.three_d) {
        Vec r = Rotate(Vec{q.x - x.position.x, q.y - x.position.y, 0}, 2, x.rz, true);
        p.z = q.z;
        return unscale(r.x, x.scale.x, x.anchor.x, p.x) && unscale(r.y, x.scale.y, x.anchor.y, p.y);
    }
    Vec r{q.x - x.position.x, q.y - x.position.y, q.z - x.position.z};
    r = Rotate(r, 0, x.orientation.x, true);
    r = Rotate(r, 1, x.orientation.y, true);
    r = Rotate(r, 2, x.orientation.z, true);
    r = Rotate(r, 0, x.rx, true);
    r = Rotate(r, 1, x.ry, true);
    r = Rotate(r, 2, x.rz, true);
    return unscale(r.x, x.scale.x, x.anchor.x, p.x) && unscale(r.y, x.scale.y, x.anchor.y, p.y) &&
           unscale(r.z, x.scale.z, x.anchor.z, p.z);
}

} // namespace

bool LayerToWorld(Engine& engine, Layer& layer, const Time& layerTime, double point[3],
                  bool inverse, std::string& error) {
    // The chain from the layer up to its topmost parent, with each layer's transform.
    std::vector<LayerXform> chain;
    const Time compTime = layer.toCompTime(layerTime);
    for (Layer* l = &layer; l != nullptr; l = l->parent) {
        if (chain.size() > 1000) {
            error = "the layer's parents form a loop";
            return false;
        }
        LayerXform x;
        if (!ReadXform(engine, *l, l->toLayerTime(compTime), x, error)) {
            return false;
        }
        chain.push_back(x);
    }
    Vec p{point[0], point[1], point[2]};
    if (!inverse) {
        for (const LayerXform& x : chain) {
            p = Forward(x, p);
        }
    } else {
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            Vec q;
            if (!Backward(*it, p, q, error)) {
                return false;
            }
            p = q;
        }
    }
    point[0] = p.x;
    point[1] = p.y;
    point[2] = p.z;
    return true;
}

} // namespace host::expr
