#include "platform/storage_sync.h"

#include <emscripten.h>

namespace plat {

void DataFolderWritten() {
    // The page copies the folder to IndexedDB at once (platform/web/page/pawnroll-pre.js).
    EM_ASM({
        if (Module.pawnrollPersist) Module.pawnrollPersist();
    });
}

}  // namespace plat
