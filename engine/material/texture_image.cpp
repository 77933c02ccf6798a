#include "engine/material/texture_image.h"

#include <cstdint>

#include "engine/material/debug_log.h"
#include "engine/material/texture.h"
#include "engine/material/texture_upload.h"
#include "platform/filesystem.h"
#include "platform/image.h"

namespace voxtrel {

namespace {

bool HasAlphaChannel(int format) { return format == PF_RGBA8888 || format == PF_BGRA8888 || format == PF_A8; }

bool IsPow2(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Alpha = mean of the colour, cut to an integer; the single-precision third
// keeps (30, 60, 90) at exactly 60.
void SetAlphaFromColour(Pixmap& rgba) {
    for (int y = 0; y < rgba.height; ++y) {
        uint8_t* p = rgba.PixelPtr(0, y);
        for (int x = 0; x < rgba.width; ++x, p += 4) {
            p[3] = static_cast<uint8_t>(static_cast<float>(p[0] + p[1] + p[2]) * 0.33333334f);
        }
    }
}

// The converted image, or the image itself when it is already RGBA.
std::shared_ptr<Pixmap> ToRgba(const std::shared_ptr<Pixmap>& image) {
    return image->format == PF_RGBA8888 ? image : image->Convert(PF_RGBA8888);
}

// The next mip-map level: each side above 1 halved. With an exact factor of
// two a bilinear sample falls midway between two source pixels on that
// axis, so the bilinear result is the rounded mean of each 2 x 2 (or 2 x 1)
// block; computing it so costs a fraction of a general resize.
std::shared_ptr<Pixmap> HalveImage(const Pixmap& src) {
    const int w = src.width > 1 ? src.width / 2 : 1;
    const int h = src.height > 1 ? src.height / 2 : 1;
    auto out = Pixmap::Create(w, h, PF_RGBA8888);
    const int dx = src.width > 1 ? 4 : 0;   // byte step to the second column of a block
    for (int y = 0; y < h; ++y) {
        const uint8_t* row0 = src.PixelPtr(0, src.height > 1 ? 2 * y : 0);
        const uint8_t* row1 = src.PixelPtr(0, src.height > 1 ? 2 * y + 1 : 0);
        uint8_t* dst = out->PixelPtr(0, y);
        for (int x = 0; x < w; ++x, dst += 4) {
            const uint8_t* a = row0 + (src.width > 1 ? 8 * x : 0);
            const uint8_t* b = row1 + (src.width > 1 ? 8 * x : 0);
            for (int k = 0; k < 4; ++k) {
                dst[k] = static_cast<uint8_t>((a[k] + a[k + dx] + b[k] + b[k + dx] + 2) >> 2);
            }
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<Pixmap> TTexture::ApplyAlpha(const std::shared_ptr<Pixmap>& image) {
    if (!image) return nullptr;
    auto rgba = image->format == PF_RGBA8888 ? image->Convert(PF_RGBA8888) : ToRgba(image);
    if (!rgba) return nullptr;
    SetAlphaFromColour(*rgba);
    return rgba;
}

std::shared_ptr<Pixmap> TTexture::AdjustPixmap(const std::shared_ptr<Pixmap>& image) {
    if (!image || (IsPow2(image->width) && IsPow2(image->height))) return image;
    return image->Resize(Pow2Size(image->width), Pow2Size(image->height));
}

int TTexture::Pow2Size(int n) {
    int size = 1;
    while (size < n && size < (1 << 30)) size <<= 1;
    return size;
}

std::shared_ptr<Pixmap> DecodeTextureImage(const std::string& file, int flags, std::string* error) {
    std::string damage;
    auto image = Pixmap::Load(NormalizePath(file), &damage, error);
    if (!image || image->width < 1 || image->height < 1) return nullptr;
    // Shown whole where the data allows, as other viewers show it; the one
    // line tells a person debugging why a texture looks grey in places.
    if (!damage.empty()) DebugLog("WARNING: Damaged texture: " + file + " (" + damage + ")");
    return PrepareTextureImage(image, flags);
}

std::shared_ptr<Pixmap> PrepareTextureImage(const std::shared_ptr<Pixmap>& image, int flags) {
    const bool had_alpha = HasAlphaChannel(image->format);
    auto rgba = ToRgba(image);
    if (!rgba) return nullptr;
    if (!had_alpha && (flags & TEX_ALPHA)) SetAlphaFromColour(*rgba);
    if (flags & TEX_MASKED) rgba = rgba->Mask(0, 0, 0);
    return rgba;
}

std::vector<FrameRect> LayOutFrames(int image_width, int image_height, int& frame_width, int& frame_height,
                                    int first_frame, int frame_count) {
    if (frame_width == 0 && frame_height == 0) {
        frame_width = image_width;
        frame_height = image_height;
    }
    if (frame_width < 1 || frame_height < 1) return {};
    const int per_row = image_width / frame_width;
    const int rows = image_height / frame_height;
    const int64_t available = int64_t{per_row} * rows;
    if (available < 1 || first_frame < 0 || frame_count < 1 || int64_t{first_frame} + frame_count > available) {
        return {};
    }
    std::vector<FrameRect> frames;
    frames.reserve(frame_count);
    for (int n = first_frame; n < first_frame + frame_count; ++n) {
        frames.push_back({(n % per_row) * frame_width, (n / per_row) * frame_height});
    }
    return frames;
}

UploadedFrame UploadFrame(TextureUploader& uploader, unsigned int target, const std::shared_ptr<Pixmap>& frame,
                          bool mipmapped) {
    auto level_image = TTexture::AdjustPixmap(frame);
    UploadedFrame result{level_image->width, level_image->height, 0};
    uploader.Upload(target, 0, *level_image);
    if (!mipmapped) return result;
    while (level_image->width > 1 || level_image->height > 1) {
        level_image = HalveImage(*level_image);
        uploader.Upload(target, ++result.last_level, *level_image);
    }
    return result;
}

}  // namespace voxtrel
