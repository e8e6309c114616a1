// Animated GIF files: each frame gets a palette of its own, its own colours
// when it has at most 256, else chosen for that frame by a colour quantizer,
// and a delay in hundredths of a second. The file loops forever. Frames of
// another size than the first are cropped or padded (black) to its size.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/pixel_buffer.h"

namespace lumov {

class TGifWriter {
 public:
  virtual ~TGifWriter() = default;
  // Appends one frame shown for delayCs hundredths of a second (at least 1).
  virtual bool AddFrame(TPixelView frame, int32_t delayCs, std::string& error) = 0;
  // Writes the trailer and closes the file.
  virtual bool Close(std::string& error) = 0;
  virtual int64_t FrameCount() const = 0;
};

// Creates the file (host path) for frames of width x height; nothing with the
// reason when it cannot be created.
std::unique_ptr<TGifWriter> CreateGifWriter(const std::string& hostPath, int32_t width,
                                            int32_t height, std::string& error);

// A decoded animation, for tests and tools: every frame composed onto the
// logical screen, with its delay.
struct TGifFrame {
  TPixelBuffer picture;
  int32_t delayCs = 0;
};
bool ReadGifFile(const std::string& hostPath, std::vector<TGifFrame>& frames, std::string& error);

}  // namespace lumov
