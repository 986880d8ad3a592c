// Screen capture. A component asks for the next frame; whoever draws the scene calls
// frameDrawn() once the frame is drawn (before it is shown), and only then are pixels read, so
// a capture always holds a whole frame and a frame with nothing asked of it costs nothing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/render/RgbaImage.h"

namespace ml {

class Log;

class Screen {
public:
    explicit Screen(Log* log = nullptr) : log_(log) {}

    // Writes the next drawn frame as a PNG file at `path` (owner-only access). A frame that
    // cannot be read or written leaves no file and one log line.
    void captureToFile(std::string path);
    // Hands the pixels of the next drawn frame to `receive`; an unreadable frame gives an empty
    // picture.
    void readNextFrame(std::function<void(const RgbaImage&)> receive);

    // Whether anything waits for a frame; a runner that draws only on demand draws one then.
    bool wantsFrame() const { return !waiting_.empty(); }
    // For the drawing loop: the frame is drawn. `read` is called once if anything waits.
    void frameDrawn(const std::function<RgbaImage()>& read);

private:
    Log* log_;
    std::vector<std::function<void(const RgbaImage&)>> waiting_;
};

}  // namespace ml
