// The page's file becomes a download: its bytes in a Blob, an <a download>
// clicked on it. The path is handed over as a string argument, never as
// script text.
#include <emscripten.h>

#include "platform/shell/file_offer.h"

namespace lumov {

void OfferFileDownload(const std::string& hostPath) {
  EM_ASM(
      {
        var path = UTF8ToString($0);
        var bytes;
        try {
          bytes = FS.readFile(path);
        } catch (e) {
          return;
        }
        var lower = path.toLowerCase();
        var type = 'application/octet-stream';
        if (lower.endsWith('.gif')) type = 'image/gif';
        if (lower.endsWith('.png')) type = 'image/png';
        var url = URL.createObjectURL(new Blob([bytes], {
          type:
            type
        }));
        var link = document.createElement('a');
        link.href = url;
        link.download = path.substring(path.lastIndexOf('/') + 1);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(
            function() { URL.revokeObjectURL(url); }, 60000);
      },
      hostPath.c_str());
}

}  // namespace lumov
