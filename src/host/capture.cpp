/*
 * Turns shown frames into a GIF or a PNG and reports each outcome through one notice callback. At
 * most one recording exists, held by gif_: FrameShown feeds it, and StopGif finishes its file,
 * reports the outcome and drops it. Starting another recording, a frame that the recording refuses
 * and destruction all pass through StopGif, so a running recording is closed the same way each
 * time.
 */
#include "host/capture.h"

#include <cstdio>
#include <ctime>

#include "host/gif_recording.h"
#include "platform/fs/host_fs.h"
#include "platform/png/png_codec.h"
#include "platform/shell/file_offer.h"

namespace lumov {

TCapture::TCapture(std::string folder, bool virtualClock, TNotice notice)
    : folder_(std::move(folder)), virtualClock_(virtualClock), notice_(std::move(notice)) {}

void TCapture::Notice(const std::string& lead, const std::string& path, const std::string& rest,
                      bool failed, const std::string* barRest) {
  size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  notice_(lead + path + rest, lead + name + (barRest ? *barRest : rest), failed);
}

TCapture::~TCapture() {
  StopGif();
}

bool TCapture::StartGif(const std::string& hostPath, double maxSeconds) {
  StopGif();
  gif_ = std::make_unique<TGifRecording>(hostPath, virtualClock_,
                                         static_cast<long double>(maxSeconds) * 1000.0L);
  Notice("Recording GIF ", hostPath, "", false);
  return true;
}

bool TCapture::StopGif() {
  if (!gif_) return true;
  std::string error;
  bool ok = gif_->Finish(error);
  lastEncodeMicros_ = gif_->EncodeMicrosPerFrame();
  if (ok) {
    std::string counts = " (" + std::to_string(gif_->WrittenFrames()) + " frames";
    if (gif_->DroppedFrames() > 0) {
      counts += ", " + std::to_string(gif_->DroppedFrames()) + " dropped";
    }
    char cost[48];
    std::snprintf(cost, sizeof cost, ", %.2f ms a frame to encode", lastEncodeMicros_ / 1000.0);
    // The bar says how many frames; the log adds what encoding them cost.
    std::string bar = counts + ")";
    Notice("GIF saved ", gif_->Path(), counts + cost + ")", false, &bar);
    OfferFileDownload(gif_->Path());
  } else {
    Notice("cannot write the GIF ", gif_->Path(), ": " + error, true);
  }
  // The figures and the path above are read from the recording itself, so it may go only after the
  // notice and the download offer.
  gif_.reset();
  return ok;
}

void TCapture::ToggleGif() {
  if (gif_) {
    StopGif();
  } else {
    StartGif(FreshName(".gif"), 0);
  }
}

std::string TCapture::Screenshot(TPixelView picture) {
  std::string path = FreshName(".png");
  std::string png = EncodePngPixels(picture);
  // An empty PNG counts as a failed write; the caller then gets an empty name and no download is
  // offered.
  if (png.empty() || !WriteFileBytes(KernelPathFromHost(path), png)) {
    Notice("cannot write the screenshot ", path, "", true);
    return {};
  }
  Notice("Screenshot saved ", path, "", false);
  OfferFileDownload(path);
  return path;
}

void TCapture::FrameShown(TPixelView picture, long double nowMs) {
  if (gif_ && !gif_->AddFrame(picture, nowMs)) StopGif();
}

// Seconds are the finest part of the stamp, so a second capture within the same second finds its
// name taken and gets -2, the next one -3. The extension is part of the test: a PNG and a GIF may
// share a stamp.
std::string TCapture::FreshName(const std::string& extension) const {
  std::time_t now = std::time(nullptr);
  char stamp[32] = "0";
  if (const std::tm* local = std::localtime(&now)) {
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", local);
  }
  std::string base = folder_ + "/lumov-" + stamp;
  std::string path = base + extension;
  for (int n = 2; FileExists(KernelPathFromHost(path)); ++n) {
    path = base + "-" + std::to_string(n) + extension;
  }
  return path;
}

}  // namespace lumov
