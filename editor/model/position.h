#pragma once
// Positions and triangle corners of the tile document. A position vector is
// also the base of the grab handles and the selection markers, which move
// their entity along with it (position is virtual for them).

#include <memory>

namespace voxtrel::editor {

// T3dortsvektor: a position vector.
class T3dortsvektor {
public:
    virtual ~T3dortsvektor() = default;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    static std::shared_ptr<T3dortsvektor> neu(float x, float y, float z);
    virtual int position(float px, float py, float pz);
};

// One corner of a triangle: a position with texture coordinates (set 0) and
// the engine vertex made for it by the last renewal.
class T3dvertice : public T3dortsvektor {
public:
    float u = 0.0f;
    float v = 0.0f;
    int id = 0;   // 0-based engine vertex index

    static std::shared_ptr<T3dvertice> neu(float x, float y, float z);
    // A corner at the position of any position vector (a grab handle).
    static std::shared_ptr<T3dvertice> conv_ap(const T3dortsvektor& p);
    int uv(float nu, float nv);
};

using VerticePtr = std::shared_ptr<T3dvertice>;

}  // namespace voxtrel::editor
