/*
 * Holds plain copyable state for placing and tinting things, and combines position, rotation and
 * scale into one matrix. Fields are public and setters store what they are given, except that
 * Rotation::setAngle wraps the angle into one turn. The non-const getters of GraphicProperties
 * return references into the object, and nothing is cached, so a change made through them shows
 * the next time getMatrix runs. Depth, alpha and reference do not enter the matrix; code that
 * draws has to apply them itself.
 */
#pragma once

#include <string>

// The small value types that place every drawable and every movement.

class Position {
public:
    Position() = default;
    Position(float x, float y) : x(x), y(y) {}
    virtual ~Position() = default;
    Position(const Position&) = default;
    Position& operator=(const Position&) = default;
    virtual std::string getClassName() const { return "Position"; }

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }
    void set(float nx, float ny) { x = nx; y = ny; }
    void translate(float dx, float dy) { x += dx; y += dy; }
    Position plus(const Position& p) const { return Position(x + p.x, y + p.y); }
    Position minus(const Position& p) const { return Position(x - p.x, y - p.y); }
    Position times(float k) const { return Position(k * x, k * y); }
    void subtract(const Position& p) { x -= p.x; y -= p.y; }
    // Exact comparison without tolerance: two results that differ only by rounding are different,
    // and a NaN coordinate makes a position differ even from itself.
    bool equals(const Position& p) const { return x == p.x && y == p.y; }
    bool differs(const Position& p) const { return !equals(p); }
    // Left squared to save the root, so compare it with a squared radius: offsets of 3 and 4 give
    // 25, which is within a radius of 5.
    float squaredDistance(const Position& p) const;
    // Foot of the perpendicular onto the line a-b; inside tells whether it lies between a and b.
    Position projectOnSegment(const Position& a, const Position& b, bool& inside) const;

    float x = 0;
    float y = 0;
};

// An angle in degrees. The constructor and direct writes to the field keep the value as given, so
// Rotation(450) holds 450 while setAngle(450) holds 90; both turn by the same amount, but their
// angles do not compare equal.
class Rotation {
public:
    Rotation() = default;
    explicit Rotation(float angle) : angle(angle) {}
    virtual ~Rotation() = default;
    Rotation(const Rotation&) = default;
    Rotation& operator=(const Rotation&) = default;
    virtual std::string getClassName() const { return "Rotation"; }

    float getAngle() const { return angle; }
    void setAngle(float a);
    // Goes through setAngle so that repeated turns stay within one turn: 350 plus 20 gives 10.
    void rotate(float d) { setAngle(angle + d); }

    float angle = 0;
};

// Factors along the local axes: 1 leaves an axis unchanged, 0 flattens it and a negative value
// mirrors it.
class Scale {
public:
    Scale() = default;
    Scale(float x, float y) : x(x), y(y) {}
    virtual ~Scale() = default;
    Scale(const Scale&) = default;
    Scale& operator=(const Scale&) = default;
    virtual std::string getClassName() const { return "Scale"; }

    float getX() const { return x; }
    float getY() const { return y; }
    void setX(float v) { x = v; }
    void setY(float v) { y = v; }

    float x = 1;
    float y = 1;
};

// Starts with all channels at 0, alpha included, so under ordinary alpha blending a default colour
// shows nothing until its alpha is set.
class Color {
public:
    Color() = default;
    Color(float r, float g, float b, float a) : red(r), green(g), blue(b), alpha(a) {}
    virtual ~Color() = default;
    Color(const Color&) = default;
    Color& operator=(const Color&) = default;
    virtual std::string getClassName() const { return "Color"; }

    void set(float r, float g, float b, float a) { red = r; green = g; blue = b; alpha = a; }
    float getRed() const { return red; }
    float getGreen() const { return green; }
    float getBlue() const { return blue; }
    float getAlpha() const { return alpha; }
    void setRed(float v) { red = v; }
    void setGreen(float v) { green = v; }
    void setBlue(float v) { blue = v; }
    void setAlpha(float v) { alpha = v; }
    bool equals(const Color& c) const
    {
        return red == c.red && green == c.green && blue == c.blue && alpha == c.alpha;
    }
    bool differs(const Color& c) const { return !equals(c); }

    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 0;
};

class GraphicProperties {
public:
    GraphicProperties() = default;
    GraphicProperties(const Position& position, const Rotation& rotation, const Scale& scale,
                      float depth, float alpha, const Position& reference)
        : position(position), rotation(rotation), scale(scale), depth(depth), alpha(alpha),
          reference(reference) {}
    virtual ~GraphicProperties() = default;
    GraphicProperties(const GraphicProperties&) = default;
    GraphicProperties& operator=(const GraphicProperties&) = default;
    virtual std::string getClassName() const { return "GraphicProperties"; }

    Position& getPosition() { return position; }
    const Position& getPosition() const { return position; }
    Rotation& getRotation() { return rotation; }
    const Rotation& getRotation() const { return rotation; }
    Scale& getScale() { return scale; }
    const Scale& getScale() const { return scale; }
    Position& getReference() { return reference; }
    const Position& getReference() const { return reference; }
    void setPosition(float x, float y) { position.set(x, y); }
    // Copies the angle as it stands, without the wrapping that setRotationAngle does.
    void setRotation(const Rotation& r) { rotation.angle = r.angle; }
    void setRotationAngle(float a) { rotation.setAngle(a); }
    void setScale(float x, float y) { scale.x = x; scale.y = y; }
    float getDepth() const { return depth; }
    void setDepth(float d) { depth = d; }
    float getAlpha() const { return alpha; }
    void setAlpha(float a) { alpha = a; }
    void setReference(const Position& p) { reference = p; }
    void setReference(float x, float y) { reference.set(x, y); }

    // Column-major 4x4 matrix of T(position) * R(angle) * S(scale), ready for glMultMatrixf.
    void getMatrix(float m[16]) const;
    // The same map applied to one local point.
    Position transform(const Position& local) const;
    // A point mapped by a column-major matrix of this kind (z ignored).
    static Position map(const float m[16], const Position& local);

    Position position;
    Rotation rotation;
    Scale scale;
    // Pictures pass this as the z of their quad corners; the matrix leaves z alone.
    float depth = 0;
    float alpha = 1.0f;
    // The point of a picture's own rectangle that lands on position and about which it turns and
    // scales. Quads start at -reference, so (50, 20) centres a 100 by 40 picture.
    Position reference;
};
