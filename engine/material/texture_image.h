#pragma once
// The image side of a texture load: decoding and converting a file into the
// RGBA image a texture keeps, laying frames out over it, and uploading one
// frame (with its mip-map chain) through the texture uploader.

#include <memory>
#include <string>
#include <vector>

namespace voxtrel {

class Pixmap;
class TextureUploader;

// The file decoded and prepared as below; null when it does not decode,
// with the decoder's reason in `error` when one is given. A damaged file
// that still decodes (a JPEG cut short) puts one line naming it on the
// debug log.
std::shared_ptr<Pixmap> DecodeTextureImage(const std::string& file, int flags, std::string* error = nullptr);
// A decoded image converted to RGBA: alpha from colour (flag 2) for images
// without an alpha channel, then the black mask (flag 4). May return the
// image itself when it needs nothing.
std::shared_ptr<Pixmap> PrepareTextureImage(const std::shared_ptr<Pixmap>& image, int flags);

struct FrameRect {
    int x = 0;
    int y = 0;
    bool operator==(const FrameRect&) const = default;
};

// Top-left corners of frame_count frames of frame_width x frame_height, read
// row by row from first_frame on, over an image of image_width x image_height
// (0 x 0 frames: the whole image). Empty when the frames do not fit: a frame
// size of 0 on one side only, a frame larger than the image, a negative first
// frame, a count below 1 or frames beyond the last one in the image.
std::vector<FrameRect> LayOutFrames(int image_width, int image_height, int& frame_width, int& frame_height,
                                    int first_frame, int frame_count);

struct UploadedFrame {
    int width = 0;       // of level 0, powers of two
    int height = 0;
    int last_level = 0;  // 0 without mip-maps
};

// Uploads one frame to target (GL_TEXTURE_2D or a cube face of the texture
// bound last): resized to powers of two, then with `mipmapped` every level
// down to 1 x 1, each halving the sides that are above 1.
UploadedFrame UploadFrame(TextureUploader& uploader, unsigned int target, const std::shared_ptr<Pixmap>& frame,
                          bool mipmapped);

}  // namespace voxtrel
