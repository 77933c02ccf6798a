#include "editor/app/view_controls.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/key_codes.h"

namespace voxtrel::editor {

TXYInt GridStep(float rotx, int key) {
    int a = 0, b = 0;
    switch (key) {
        case KEY_LEFT: a = -1; break;
        case KEY_RIGHT: a = 1; break;
        case KEY_UP: b = 1; break;
        case KEY_DOWN: b = -1; break;
        default: return {};
    }
    // Whole degrees toward zero, then the angle in 0..359. A turn that has
    // run beyond int's range (or anywhere odd) still has an angle.
    double r = std::isfinite(rotx) ? std::fmod(std::trunc(static_cast<double>(rotx)), 360.0) : 0.0;
    if (r < 0) r += 360.0;
    TXYInt step;
    if (r <= 45 || r >= 316) {
        step.X = a, step.Y = b;
    } else if (r <= 135) {
        step.X = b, step.Y = -a;
    } else if (r <= 225) {
        step.X = -a, step.Y = -b;
    } else {
        step.X = -b, step.Y = a;
    }
    return step;
}

float NextTransparency(float transparenz) {
    if (transparenz < 0.2f) return 1.0f;
    return transparenz - 0.2f;
}

int ParseRangeField(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulated as a magnitude that stops growing past int's reach.
    constexpr int64_t kLimit = static_cast<int64_t>(INT_MAX) + 1;
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > kLimit) value = kLimit;
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace voxtrel::editor
