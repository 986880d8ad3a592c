// The desktop's share sheet, drawn in the game: over the whole screen, a card with the shared
// picture, the subject and the text, and three buttons: "Copy text" (to the clipboard; the button
// then says whether it was copied), "Open image" (in the desktop's picture viewer, through the
// address opener) and "Close". Every share is also written to the log. A new share replaces a
// sheet still showing.
//
// Objects, for scripts: ShareSheet, with the buttons CopyText, OpenImage and CloseShare.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/life/Handle.h"
#include "engine/platform/Share.h"

namespace ml {

class GameObject;
class Log;
class Scene;
class Text;
class UrlOpener;

// Copies text to the system clipboard; false when there is none (no video, headless).
bool copyToSystemClipboard(std::string_view text);

// "file://" and the absolute path, escaped so that any file name stays one address.
std::string fileUrl(std::string_view path);

class ShareSheetPanel : public ShareSheet {
public:
    using Clipboard = std::function<bool(std::string_view)>;

    ShareSheetPanel(Log& log, UrlOpener* urls, Clipboard clipboard = copyToSystemClipboard)
        : log_(log), urls_(urls), clipboard_(std::move(clipboard)) {}

    // The scene the sheet shows in; until it is set, shares are only logged.
    void attach(Scene& scene) { scene_ = &scene; }

    void share(const ShareRequest& request) override;
    bool dismiss() override;

    // The sheet on screen, or null.
    GameObject* sheet() const { return sheet_.get(); }

private:
    void build(const ShareRequest& request);
    void copyText(const std::string& text);
    void openImage(const std::string& file);
    void close();

    Log& log_;
    UrlOpener* urls_;
    Clipboard clipboard_;
    Scene* scene_ = nullptr;
    Ref<GameObject> sheet_;
    Ref<Text> copyCaption_;
};

}  // namespace ml
