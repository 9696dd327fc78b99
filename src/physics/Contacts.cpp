// The contact search and response of one sub-step, and the three contact tests (inside of a
// face, edge line, corner point). Every test returns the fraction of the sub-step's path at
// which the ball first touches, 1.0 meaning no contact.
#include <cmath>
#include <cstdlib>
#include <ostream>

#include "core/ConsoleOutput.h"
#include "physics/Ball.h"
#include "physics/World.h"

namespace {
// The ball is caught this far inside its real radius; the push-off puts it back.
constexpr float contactInset = 0.0001f;
// Contacts within this fraction of the best one are taken as simultaneous.
constexpr float sameMoment = 0.0001f;
// How far a ball is pushed off a surface after a contact, along the contact normal.
constexpr float pushOff = 0.0001f;
// Share of the velocity lost in a head-on bounce.
constexpr float headOnLoss = 0.4f;

// The best fraction of one kind of record and the sum of the normals met at that moment.
struct Earliest {
    float best = 1.0f;
    Vector3 normalSum;

    void fold(float t, const Triangle& owner) {
        const double b = best;
        if ((best == 1.0f && t < best) || double(t) < b - double(sameMoment)) {
            best = t;
            normalSum = owner.normal();
        } else if (double(t) > b - double(sameMoment) && double(t) < b + double(sameMoment) &&
                   t != 1.0f) {
            normalSum = normalSum + owner.normal();
        }
    }

    void finish() {
        if (best != 1.0f)
            normalSum.normalize();
    }
};

// The smaller root of a t^2 + b t + c = 0 given its discriminant, rounded to float.
float smallerRoot(double a, double b, double discriminant) {
    const double root = std::sqrt(discriminant);
    const double first = (-b - root) / (2.0 * a);
    const double second = (root - b) / (2.0 * a);
    return float(second < first ? second : first);
}

[[noreturn]] void reportNonStandardEdge(const EdgeFrame& e) {
    std::ostream& report = console::err();
    report << "FATAL: Non-standard edge passed to detection algorithm." << std::endl;
    report << "Vertices: " << std::flush;
    for (const Vector3* v : {&e.localStart, &e.localEnd})
        report << "(" << v->x << ", " << v->y << ", " << v->z << ")" << std::flush;
    std::exit(-1);
}

// A point in a frame's local coordinates, each component rounded as LocalFrame::apply rounds
// it and worked out only when a test reads it: most tests answer from one or two.
struct LocalPoint {
    const LocalFrame& frame;
    const Vector3& point;
    const float* shift;
    float operator[](int i) const { return frame.row(i, point, shift); }
};

// s + (e - s) * t, rounded as Vector3's operations round it.
float along(float s, float e, float t) {
    return float(double(s) + double(float(double(float(double(e) - double(s))) * double(t))));
}

// The face test in face-local coordinates (a Vector3 or a LocalPoint), the face's corners
// (0, 0, 0), (x1, 0, z1) and (x2, 0, z2); slope is x1 / z1, which a caller may keep. r is the
// contact radius.
template <class Point>
float faceTime(double r, const Point& localStart, const Point& localEnd, double x1, double z1,
               double x2, double z2, double slope) {
    const double hS = -double(localStart[1]);
    if (r > hS)
        return 1.0f; // starts within reach of the plane, or behind it
    const double hE = -double(localEnd[1]);
    if (hS == hE)
        return 1.0f; // runs parallel to the plane
    const float t = float((r - hS) / (hE - hS));
    if (t < 0.0f || t > 1.0f)
        return 1.0f;
    const double cx = along(localStart[0], localEnd[0], t);
    const double cz = along(localStart[2], localEnd[2], t);
    // The cheapest comparison first: they only decide together.
    const bool inside = cz > 0.0 && slope * cz < cx && x2 + (x1 - x2) * (cz - z2) / (z1 - z2) > cx;
    return inside ? t : 1.0f;
}

// Whether the ball moves toward an edge's face, or not away from it: an edge meets only such
// a ball. The same for all three edges of a face, so the search asks it once a face.
bool towardFace(const Vector3& ownerNormal, const Vector3& displacement) {
    return ownerNormal.dot(displacement) <= 0.0;
}

// The edge test in the coordinates of a standard edge frame (a Vector3 or a LocalPoint), the
// edge running from the origin to (length, 0, 0), for a ball moving toward the edge's face.
template <class Point>
float edgeTime(double r, const Point& localStart, const Point& localEnd, float length) {
    const float sy = localStart[1], sz = localStart[2];
    const float ey = localEnd[1], ez = localEnd[2];
    if (sy == ey && sz == ez)
        return 1.0f; // parallel to the edge, or standing still
    const double dy = double(ey) - double(sy);
    const double dz = double(ez) - double(sz);
    const double a = float(dy * dy + dz * dz);
    const double b = 2.0 * (double(sy) * dy + double(sz) * dz);
    const double c = double(sy) * double(sy) + double(sz) * double(sz) - r * r;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 1.0f;
    const float t = smallerRoot(a, b, discriminant);
    if (t < 0.0f || t > 1.0f)
        return 1.0f; // outside the path, or the centre started within reach of the line
    const float sx = localStart[0];
    const float x = float(double(sx) + (double(localEnd[0]) - double(sx)) * double(t));
    if (x < 0.0f || x > length)
        return 1.0f; // passes beyond an end: the corner test answers there
    return t;
}

// What the corner tests of one path share: its displacement and the quadratic's first
// coefficient. A corner meets only a path that moves and does not rise.
struct CornerPath {
    Vector3 start;
    Vector3 d; // end - start
    double a;
    bool possible;

    CornerPath(const Vector3& start, const Vector3& end)
        : start(start), d(end - start), a(float(d.dot(d))), possible(d.y <= 0.0f && a != 0.0) {}
};

// The corner test in world coordinates, for a possible path.
float cornerTime(double r, const CornerPath& path, Vector3 position) {
    const Vector3& d = path.d;
    const Vector3 m = path.start - position;
    const double a = path.a;
    const double b = float(2.0 * m.dot(d));
    const double c0 = m.dot(m) - r * r;
    const double discriminant = b * b - 4.0 * a * c0;
    if (discriminant < 0.0)
        return 1.0f;
    const float t = smallerRoot(a, b, discriminant);
    if (t < 0.0f || t > 1.0f)
        return 1.0f;
    return t;
}
} // namespace

double World::contactRadius() const {
    return double(ball->getRadius()) - double(contactInset);
}

namespace {
// Every triangle 0 to n - 1 (the full scan), or those of a list (the grid's answer). The
// frames' translations are worked out as each record is met; every record is tested.
struct AllTriangles {
    Triangle* const* triangles;
    std::int32_t n;
    std::size_t size() const { return std::size_t(n); }
    std::int32_t id(std::size_t k) const { return std::int32_t(k); }
};
struct ListedTriangles {
    Triangle* const* triangles;
    const std::vector<std::int32_t>& ids;
    std::size_t size() const { return ids.size(); }
    std::int32_t id(std::size_t k) const { return ids[k]; }
};
template <class Ids> struct Plain : Ids {
    const Triangle& triangle(std::size_t k) const { return *this->triangles[this->id(k)]; }
    const float* faceShift(std::size_t k, float buffer[3]) const {
        const Triangle& t = triangle(k);
        t.faceToLocal().translation(t.corner(0), buffer);
        return buffer;
    }
    const float* edgeShift(std::size_t k, int j, float buffer[3]) const {
        const Triangle& t = triangle(k);
        t.edgeToLocal(j).translation(t.corner(j), buffer);
        return buffer;
    }
    double faceSlope(std::size_t k) const {
        return double(triangle(k).faceX1()) / double(triangle(k).faceZ1());
    }
    bool mayMeetEdge(std::size_t, int) const { return true; }
    bool mayMeetCorner(std::size_t, int) const { return true; }
};

// The triangles a Nearby handed over, with their translations worked out before; the index
// tells which of their edges and corners lie beyond reach.
struct NearTriangles {
    const std::vector<const ContactIndex::Near*>& near;
    const ContactIndex::NearPath& path;
    std::size_t size() const { return near.size(); }
    const Triangle& triangle(std::size_t k) const { return *near[k]->triangle; }
    const float* faceShift(std::size_t k, float*) const { return near[k]->faceShift; }
    const float* edgeShift(std::size_t k, int j, float*) const { return near[k]->edgeShift[j]; }
    double faceSlope(std::size_t k) const { return near[k]->faceSlope; }
    bool mayMeetEdge(std::size_t k, int j) const {
        return ContactIndex::mayMeetEdge(*near[k], j, path);
    }
    bool mayMeetCorner(std::size_t k, int j) const {
        return ContactIndex::mayMeetCorner(*near[k], j, path);
    }
};
} // namespace

ContactFound World::findContact(const Motion& m, Vector3 end) {
    awaitIndex();
    if (broadPhase && contactIndex.favoursNearby()) {
        ContactIndex::NearPath path;
        if (contactIndex.queryNear(m.position, end, contactRadius(), nearby, nearCandidates, path))
            return searchOver(m, end, NearTriangles{nearCandidates, path});
    } else if (broadPhase && contactIndex.query(m.position, end, contactRadius(), candidates)) {
        return searchOver(m, end, Plain<ListedTriangles>{{triangles, candidates}});
    }
    return searchOver(m, end, Plain<AllTriangles>{{triangles, triangleCount}});
}

// The search over the given triangles' records, taken in rising triangle order. The faces,
// the edges 3i to 3i + 2 and the corners 3i to 3i + 2 each fold into their own earliest, so
// each kind meets its records in the order the full scan meets them, though one pass reads
// all of a triangle's at once. Each record is read from its triangle's compact frames,
// through the same tests as the full records go.
template <class Triangles>
ContactFound World::searchOver(const Motion& m, Vector3 end, const Triangles& ids) const {
    Earliest faces, edges, corners;
    const std::size_t count = ids.size();
    const double r = contactRadius();
    const Vector3 displacement = end - m.position;

    const CornerPath corner(m.position, end);
    for (std::size_t k = 0; k < count; ++k) {
        const Triangle& t = ids.triangle(k);
        // Degenerate faces have no normal to answer a contact with; they never catch the
        // ball.
        if (t.isDegenerate())
            continue;
        float buffer[3];
        const LocalFrame& f = t.faceToLocal();
        const float* shift = ids.faceShift(k, buffer);
        faces.fold(faceTime(r, LocalPoint{f, m.position, shift}, LocalPoint{f, end, shift},
                            t.faceX1(), t.faceZ1(), t.faceX2(), 0.0f, ids.faceSlope(k)),
                   t);
        // Every test that cannot meet answers 1.0, which folds to nothing: those are skipped.
        if (towardFace(t.normal(), displacement))
            for (int j = 0; j < 3; ++j) {
                if (!ids.mayMeetEdge(k, j))
                    continue;
                const LocalFrame& e = t.edgeToLocal(j);
                shift = ids.edgeShift(k, j, buffer);
                edges.fold(edgeTime(r, LocalPoint{e, m.position, shift}, LocalPoint{e, end, shift},
                                    t.edgeLength(j)),
                           t);
            }
        if (corner.possible)
            for (int j = 0; j < 3; ++j)
                if (ids.mayMeetCorner(k, j))
                    corners.fold(cornerTime(r, corner, t.corner(j)), t);
    }
    faces.finish();
    edges.finish();
    corners.finish();

    ContactFound found{faces.best, faces.normalSum};
    if (edges.best < corners.best) {
        if (edges.best < faces.best)
            found = ContactFound{edges.best, edges.normalSum};
    } else if (corners.best < faces.best) {
        found = ContactFound{corners.best, corners.normalSum};
    }
    return found;
}

void World::collide(Motion& m, Vector3 end) {
    const ContactFound found = findContact(m, end);
    const float t = found.fraction;
    Vector3 n = found.normal;
    if (t == 1.0f) {
        m.timeLeft = 0.0f;
        m.position = end;
        return;
    }

    if (!n.isFinite()) {
        // Opposite normals met at once (both sides of a thin wall) cancel out: send the ball
        // back the way it came.
        n = -m.velocity;
        n.normalize();
        if (!n.isFinite())
            n = Vector3(0.0f, 1.0f, 0.0f);
    }

    const float s = float(double(t) * double(m.timeLeft));
    Vector3 p = m.position + m.velocity * s;
    p = p + n * pushOff;
    const Vector3 mirrored = m.velocity - n * float(2.0 * m.velocity.dot(n));
    Vector3 outDirection = mirrored;
    outDirection.normalize();
    Vector3 normalDirection = n;
    normalDirection.normalize();
    float k = float(1.0 - double(headOnLoss) * outDirection.dot(normalDirection));
    if (!std::isfinite(k))
        k = float(1.0 - double(headOnLoss)); // a velocity too small to have a direction
    const float remaining = float(1.0 - double(t));
    m.timeLeft = float(double(remaining) * double(m.timeLeft));
    m.position = p;
    m.velocity = mirrored * k;
}

float World::faceContactTime(Vector3 localStart, Vector3 localEnd, const FaceFrame& f) const {
    const double x1 = f.localCorners[1].x, z1 = f.localCorners[1].z;
    return faceTime(contactRadius(), localStart, localEnd, x1, z1, f.localCorners[2].x,
                    f.localCorners[2].z, x1 / z1);
}

float World::edgeContactTime(Vector3 localStart, Vector3 localEnd, const EdgeFrame& e,
                             Vector3 displacement) const {
    if (e.localStart.x != 0.0f || e.localStart.y != 0.0f || e.localStart.z != 0.0f ||
        e.localEnd.y != 0.0f || e.localEnd.z != 0.0f)
        reportNonStandardEdge(e);
    if (!towardFace(e.owner->normal(), displacement))
        return 1.0f; // moving away from the owner face
    return edgeTime(contactRadius(), localStart, localEnd, e.localEnd.x);
}

float World::cornerContactTime(Vector3 start, Vector3 end, const CornerRecord& c) const {
    const CornerPath path(start, end);
    if (!path.possible)
        return 1.0f; // a path of zero length meets nothing; rising paths are not caught
    return cornerTime(contactRadius(), path, c.position);
}
