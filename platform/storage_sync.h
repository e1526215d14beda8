#pragma once
// Called once a write to the data folder is complete (a save renamed into place, a queue
// transaction committed). The desktop's files are durable by then; the browser's folder
// lives in memory and starts copying itself to IndexedDB here.
namespace plat {

void DataFolderWritten();

}  // namespace plat
