// The share sheet: hands one file, with a subject and a text, to whatever the device shares
// with. The desktop shows ShareSheetPanel; tests record what was shared.
#pragma once

#include <string>
#include <vector>

namespace ml {

struct ShareRequest {
    std::string file;  // a path in the app's data folder
    std::string subject;
    std::string text;
    friend bool operator==(const ShareRequest&, const ShareRequest&) = default;
};

class ShareSheet {
public:
    virtual ~ShareSheet() = default;
    virtual void share(const ShareRequest& request) = 0;
    // Closes a sheet that shows on the screen, as its own close button would; false when none does.
    virtual bool dismiss() { return false; }
};

class RecordingShareSheet : public ShareSheet {
public:
    void share(const ShareRequest& request) override { shared.push_back(request); }
    std::vector<ShareRequest> shared;
};

}  // namespace ml
