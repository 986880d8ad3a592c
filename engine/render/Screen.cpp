/*
 * Queues receivers until a frame has been drawn, then reads the pixels once and hands that one
 * picture to all of them in the order they asked.
 */
#include "engine/render/Screen.h"

#include "engine/platform/Log.h"
#include "engine/render/Png.h"

namespace ml {

void Screen::captureToFile(std::string path) {
    // The receiver runs after this call has returned, so it holds its own copies of the path and
    // the log pointer.
    readNextFrame([log = log_, path = std::move(path)](const RgbaImage& frame) {
        std::string error;
        if (frame.empty()) error = "the frame could not be read";
        else savePrivatePng(frame, path, error);
        if (!error.empty() && log) log->line("Screen capture to " + path + " failed: " + error);
    });
}

void Screen::readNextFrame(std::function<void(const RgbaImage&)> receive) { waiting_.push_back(std::move(receive)); }

void Screen::frameDrawn(const std::function<RgbaImage()>& read) {
    if (waiting_.empty()) return;
    // A receiver may ask for another frame; that one is the next frame, not this.
    auto receivers = std::move(waiting_);
    // A moved-from vector has no promised contents; clearing makes it surely empty for new
    // requests.
    waiting_.clear();
    const RgbaImage frame = read();
    for (auto& receive : receivers) receive(frame);
}

}  // namespace ml
