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

// The face test in face-local coordinates, the face's corners (0, 0, 0), (x1, 0, z1) and
// (x2, 0, z2); r is the contact radius.
float faceTime(double r, Vector3 localStart, Vector3 localEnd, double x1, double z1, double x2,
               double z2) {
    const double hS = -double(localStart.y);
    const double hE = -double(localEnd.y);
    if (r > hS)
        return 1.0f; // starts within reach of the plane, or behind it
    if (hS == hE)
        return 1.0f; // runs parallel to the plane
    const float t = float((r - hS) / (hE - hS));
    if (t < 0.0f || t > 1.0f)
        return 1.0f;
    const Vector3 c = localStart + (localEnd - localStart) * t;
    const double cx = c.x, cz = c.z;
    const bool inside =
        (x1 / z1) * cz < cx && x2 + (x1 - x2) * (cz - z2) / (z1 - z2) > cx && cz > 0.0;
    return inside ? t : 1.0f;
}

// The edge test in the coordinates of a standard edge frame, the edge running from the
// origin to (length, 0, 0); ownerNormal is the normal of the edge's face.
float edgeTime(double r, Vector3 localStart, Vector3 localEnd, float length, Vector3 ownerNormal,
               Vector3 displacement) {
    const Vector3& s = localStart;
    const Vector3& en = localEnd;
    if (s.y == en.y && s.z == en.z)
        return 1.0f; // parallel to the edge, or standing still
    const double dy = double(en.y) - double(s.y);
    const double dz = double(en.z) - double(s.z);
    const double a = float(dy * dy + dz * dz);
    const double b = 2.0 * (double(s.y) * dy + double(s.z) * dz);
    const double c = double(s.y) * double(s.y) + double(s.z) * double(s.z) - r * r;
    const double discriminant = b * b - 4.0 * a * c;
    if (discriminant < 0.0)
        return 1.0f;
    const float t = smallerRoot(a, b, discriminant);
    if (t < 0.0f || t > 1.0f)
        return 1.0f; // outside the path, or the centre started within reach of the line
    const float x = float(double(s.x) + (double(en.x) - double(s.x)) * double(t));
    if (x < 0.0f || x > length)
        return 1.0f; // passes beyond an end: the corner test answers there
    if (!(ownerNormal.dot(displacement) <= 0.0))
        return 1.0f; // moving away from the owner face
    return t;
}

// The corner test in world coordinates.
float cornerTime(double r, Vector3 start, Vector3 end, Vector3 position) {
    const Vector3 d = end - start;
    const Vector3 m = start - position;
    const double a = float(d.dot(d));
    const double b = float(2.0 * m.dot(d));
    const double c0 = m.dot(m) - r * r;
    const double discriminant = b * b - 4.0 * a * c0;
    if (discriminant < 0.0)
        return 1.0f;
    if (a == 0.0)
        return 1.0f; // a path of zero length meets nothing
    const float t = smallerRoot(a, b, discriminant);
    if (t < 0.0f || t > 1.0f)
        return 1.0f;
    if (!(d.y <= 0.0f))
        return 1.0f; // rising paths are not caught by corners
    return t;
}
} // namespace

double World::contactRadius() const {
    return double(ball->getRadius()) - double(contactInset);
}

namespace {
// Every triangle 0 to n - 1: the full scan.
struct AllTriangles {
    std::int32_t n;
    std::size_t size() const { return std::size_t(n); }
    std::int32_t operator[](std::size_t k) const { return std::int32_t(k); }
};
} // namespace

ContactFound World::findContact(const Motion& m, Vector3 end) {
    awaitIndex();
    if (broadPhase && contactIndex.query(m.position, end, contactRadius(), candidates))
        return searchOver(m, end, candidates);
    return searchOver(m, end, AllTriangles{triangleCount});
}

// The search over the given triangles' records, taken in rising triangle order: the faces,
// then edges 3i to 3i + 2, then corners 3i to 3i + 2, exactly as the full scan meets them.
// Each record is read from its triangle's compact frames, through the same tests as the full
// records go.
template <class TriangleIds>
ContactFound World::searchOver(const Motion& m, Vector3 end, const TriangleIds& ids) const {
    Earliest faces, edges, corners;
    const std::size_t count = ids.size();
    const double r = contactRadius();

    // Degenerate faces have no normal to answer a contact with; they never catch the ball.
    for (std::size_t k = 0; k < count; ++k) {
        const Triangle& t = *triangles[ids[k]];
        if (t.isDegenerate())
            continue;
        const LocalFrame& f = t.faceToLocal();
        float shift[3];
        f.translation(t.corner(0), shift);
        faces.fold(faceTime(r, f.apply(m.position, shift), f.apply(end, shift), t.faceX1(),
                            t.faceZ1(), t.faceX2(), 0.0f),
                   t);
    }
    faces.finish();

    const Vector3 displacement = end - m.position;
    for (std::size_t k = 0; k < count; ++k) {
        const Triangle& t = *triangles[ids[k]];
        if (t.isDegenerate())
            continue;
        for (int j = 0; j < 3; ++j) {
            const LocalFrame& e = t.edgeToLocal(j);
            float shift[3];
            e.translation(t.corner(j), shift);
            edges.fold(edgeTime(r, e.apply(m.position, shift), e.apply(end, shift), t.edgeLength(j),
                                t.normal(), displacement),
                       t);
        }
    }
    edges.finish();

    for (std::size_t k = 0; k < count; ++k) {
        const Triangle& t = *triangles[ids[k]];
        if (t.isDegenerate())
            continue;
        for (int j = 0; j < 3; ++j)
            corners.fold(cornerTime(r, m.position, end, t.corner(j)), t);
    }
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
    return faceTime(contactRadius(), localStart, localEnd, f.localCorners[1].x, f.localCorners[1].z,
                    f.localCorners[2].x, f.localCorners[2].z);
}

float World::edgeContactTime(Vector3 localStart, Vector3 localEnd, const EdgeFrame& e,
                             Vector3 displacement) const {
    if (e.localStart.x != 0.0f || e.localStart.y != 0.0f || e.localStart.z != 0.0f ||
        e.localEnd.y != 0.0f || e.localEnd.z != 0.0f)
        reportNonStandardEdge(e);
    return edgeTime(contactRadius(), localStart, localEnd, e.localEnd.x, e.owner->normal(),
                    displacement);
}

float World::cornerContactTime(Vector3 start, Vector3 end, const CornerRecord& c) const {
    return cornerTime(contactRadius(), start, end, c.position);
}
