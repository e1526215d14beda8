#include "platform/storage_sync.h"

namespace plat {

void DataFolderWritten() {}

}  // namespace plat
